#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one error type of failures shown to the operator: message() is the
// text in the operator's language, ready for the command frame's message box
// or the command line's stderr; what() is the same text in UTF-8. Errors of
// the database derive from it (DbError); every other layer throws it itself.
class KvoError : public std::exception
{
public:
    explicit KvoError(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
