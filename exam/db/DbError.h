#pragma once

#include <QString>

#include <exception>

// The one error type of the database layer. message() carries the engine's
// text (or the layer's own Chinese text for bad input), ready to be shown by
// the command frame. Every failing database operation throws it.
class DbError : public std::exception
{
public:
    explicit DbError(QString message, int code = 0);

    const QString &message() const { return m_message; }
    // SQLite's result code, 0 when the layer itself refused the operation.
    int code() const { return m_code; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_code = 0;
};
