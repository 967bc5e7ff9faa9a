/*
 * Keeps a bag as a list of name/value pairs searched one by one, so names stay in the order they
 * were first written. toJsonText writes the pairs out in that order as indented JSON text.
 * fromJsonText and fromJson rebuild a bag from a QJsonObject, which iterates its keys sorted, so a
 * bag read back has its names in key order rather than file order. WriteProperty with a default
 * drops a pair equal to that default, so a later read with the same default gets the same value
 * back.
 */
#include "PropertyBag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

QJsonValue PwPropertyBag::ReadProperty(const QString &name, const QJsonValue &defaultValue) const
{
    // Returns the first pair with that name; WriteProperty replaces pairs in place, so it never
    // adds a second pair under a name.
    for (const auto &[key, value] : m_pairs) {
        if (key == name)
            return value;
    }
    return defaultValue;
}

void PwPropertyBag::WriteProperty(const QString &name, const QJsonValue &value, const QJsonValue &defaultValue)
{
    // An undefined default means no default, and then the value is always stored.
    if (!defaultValue.isUndefined() && value == defaultValue) {
        remove(name);
        return;
    }
    for (auto &[key, stored] : m_pairs) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    m_pairs.append({name, value});
}

bool PwPropertyBag::contains(const QString &name) const
{
    for (const auto &pair : m_pairs) {
        if (pair.first == name)
            return true;
    }
    return false;
}

void PwPropertyBag::remove(const QString &name)
{
    // Removes every pair with the name; an absent name leaves the bag unchanged.
    m_pairs.removeIf([&name](const QPair<QString, QJsonValue> &p) { return p.first == name; });
}

QStringList PwPropertyBag::names() const
{
    QStringList out;
    out.reserve(m_pairs.size());
    for (const auto &pair : m_pairs)
        out << pair.first;
    return out;
}

QJsonObject PwPropertyBag::toJson() const
{
    QJsonObject o;
    for (const auto &[key, value] : m_pairs)
        o.insert(key, value);
    return o;
}

PwPropertyBag PwPropertyBag::fromJson(const QJsonObject &object)
{
    PwPropertyBag bag;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        bag.m_pairs.append({it.key(), it.value()});
    return bag;
}

namespace {

// One JSON value as compact text (QJsonDocument only writes arrays and objects).
QByteArray jsonText(const QJsonValue &v)
{
    // Wrapping the value in an array gives "[v]" with JSON escaping applied; cutting the first and
    // last character leaves the value's own text.
    const QByteArray inArray = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return inArray.mid(1, inArray.size() - 2);
}

} // namespace

QByteArray PwPropertyBag::toJsonText() const
{
    // Written by hand so that the file keeps the order of the pairs.
    QByteArray text = "{";
    for (qsizetype i = 0; i < m_pairs.size(); ++i) {
        text += i == 0 ? "\n    " : ",\n    ";
        text += jsonText(m_pairs[i].first) + ": " + jsonText(m_pairs[i].second);
    }
    // An empty bag is written as "{}" followed by a newline.
    text += m_pairs.isEmpty() ? "}\n" : "\n}\n";
    return text;
}

std::optional<PwPropertyBag> PwPropertyBag::fromJsonText(const QByteArray &text, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                ? QStringLiteral("属性集不是有效的JSON: %1").arg(parseError.errorString())
                : QStringLiteral("属性集应为一个JSON对象");
        return std::nullopt;
    }
    return fromJson(doc.object());
}

bool PwPropertyBag::operator==(const PwPropertyBag &other) const
{
    // Compared as objects, so two bags with the same pairs in a different order are equal.
    return toJson() == other.toJson();
}
