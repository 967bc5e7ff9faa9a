#pragma once

#include "pagewright_export.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// A property bag: the name–value pairs in which a host keeps the control's
// properties between runs (Pagewright::WriteProperties fills one,
// Pagewright::ReadProperties takes one back). Values are JSON values: numbers,
// true/false, texts, and the font as one object
//     {"name": "宋体", "size": 12, "bold": false, "italic": false,
//      "underline": false, "strikethrough": false, "weight": 400, "charset": 134}.
// The pairs keep the order in which they were written (read from the JSON
// form, the order of the names).
//
//     PwPropertyBag bag;
//     control.WriteProperties(bag);
//     file.write(bag.toJsonText());               // … a later run:
//     if (auto bag = PwPropertyBag::fromJsonText(file.readAll(), &error))
//         control.ReadProperties(*bag, &error);
class PAGEWRIGHT_EXPORT PwPropertyBag
{
public:
    // The value stored under name, or defaultValue when the bag has none.
    QJsonValue ReadProperty(const QString &name, const QJsonValue &defaultValue = QJsonValue()) const;
    // Stores value under name; a value equal to defaultValue is left out (and
    // an earlier one under that name removed), so that a bag holds only what
    // differs from the defaults. Without a default every value is kept.
    void WriteProperty(const QString &name, const QJsonValue &value,
                       const QJsonValue &defaultValue = QJsonValue(QJsonValue::Undefined));

    bool contains(const QString &name) const;
    void remove(const QString &name);
    // The names, in the order they were first written.
    QStringList names() const;
    bool isEmpty() const { return m_pairs.isEmpty(); }

    // The JSON form: one object of the pairs.
    QJsonObject toJson() const;
    static PwPropertyBag fromJson(const QJsonObject &object);
    // The same as the text of a file (UTF-8, the pairs in their order); a text
    // that is not one JSON object gives nothing, with the reason in *error.
    QByteArray toJsonText() const;
    static std::optional<PwPropertyBag> fromJsonText(const QByteArray &text, QString *error = nullptr);

    // The same pairs, in any order.
    bool operator==(const PwPropertyBag &other) const;

private:
    QList<QPair<QString, QJsonValue>> m_pairs;
};

// The keys Pagewright::ReadProperties reads, in its order.
PAGEWRIGHT_EXPORT QStringList pwPropertyBagKeys();
