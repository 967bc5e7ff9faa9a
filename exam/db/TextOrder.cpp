#include "TextOrder.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <cstring>

namespace {

QCollator chineseCollator()
{
    QCollator c(QLocale(QLocale::Chinese, QLocale::China));
    c.setCaseSensitivity(Qt::CaseSensitive);
    // A run of digits counts by its value ("2" before "10", "A9" before
    // "A10"); exam numbers, all of one length, keep their digit order.
    c.setNumericMode(true);
    return c;
}

int tieBroken(int r, QStringView a, QStringView b)
{
    // The collation may call different texts equal (width, compatibility
    // forms); their code points decide then.
    return r != 0 ? r : a.compare(b);
}

int compareUtf8(void *arg, int n1, const void *s1, int n2, const void *s2)
{
    if (n1 == n2 && std::memcmp(s1, s2, size_t(n1)) == 0)
        return 0;
    const QString a = QString::fromUtf8(static_cast<const char *>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char *>(s2), n2);
    const auto *collator = static_cast<const QCollator *>(arg);
    const int r = tieBroken(collator->compare(a, b), a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void destroyCollator(void *arg)
{
    delete static_cast<QCollator *>(arg);
}

} // namespace

namespace TextOrder {

QString collationName()
{
    return QStringLiteral("Pinyin");
}

int compare(QStringView a, QStringView b)
{
    thread_local const QCollator collator = chineseCollator();
    return tieBroken(collator.compare(a, b), a, b);
}

bool install(sqlite3 *db)
{
    // One collator per connection: a connection is used by one thread at a time.
    auto *collator = new QCollator(chineseCollator());
    const QByteArray name = collationName().toUtf8();
    return sqlite3_create_collation_v2(db, name.constData(), SQLITE_UTF8, collator, compareUtf8, destroyCollator)
           == SQLITE_OK;
}

} // namespace TextOrder
