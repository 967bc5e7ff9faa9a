#pragma once

#include "pagewright_export.h"

#include <QString>
#include <QStringView>

#include <cstdint>

// The command records of a page text, in one place for writing (MyWrite) and
// reading (page replay, report files). A record is TAB TAB, the code, and its
// further fields each after one TAB. Numbers are written and read in one fixed
// form, whatever the locale.
namespace pw {

// "lineout" → "l", "currentx" → "x", …; other codes keep their letters.
PAGEWRIGHT_EXPORT QString shortCode(const QString &code);
// Number of fields of a record with this code, the code included.
PAGEWRIGHT_EXPORT int fieldCount(QStringView code);
// Appends the record to page: TAB TAB, then the first fieldCount(code) fields
// joined with TAB; an empty field is written as one space.
PAGEWRIGHT_EXPORT void appendRecord(QString &page, const QString *fields, int available);

// Plain decimal, at most 7 significant digits, "." as decimal point: 1417.5, 0.2, -850, 0.
PAGEWRIGHT_EXPORT QString formatSingle(float v);
// Up to four decimals: "12", "10.5".
PAGEWRIGHT_EXPORT QString formatFontSize(double v);
PAGEWRIGHT_EXPORT QString formatLong(int32_t v);
inline QString formatBool(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// Inverses. A field that is not a number reads as its leading number, or 0.
PAGEWRIGHT_EXPORT float parseSingle(QStringView s);
PAGEWRIGHT_EXPORT double parseFontSize(QStringView s);
// Integers round half to even and saturate at the type's range.
PAGEWRIGHT_EXPORT int32_t parseLong(QStringView s);
PAGEWRIGHT_EXPORT int16_t parseInteger(QStringView s);
// True only for exactly "1".
inline bool parseBool(QStringView s) { return s == u"1"; }

// Walks the records of a page text as the replay reads them: records start
// after the first TAB TAB; the walk stops at the first empty record. fn gets
// each record's text (fields separated by single TABs).
template<typename Fn>
void forEachRecord(QStringView page, Fn &&fn)
{
    if (page.size() < 2)
        return;
    // A plain scan for the TAB pair: a page is read on every replay.
    const char16_t *text = page.utf16();
    const qsizetype n = page.size();
    qsizetype start = 2;
    while (start < n) {
        qsizetype end = start;
        while (end + 1 < n && !(text[end] == u'\t' && text[end + 1] == u'\t'))
            ++end;
        if (end + 1 >= n)
            end = n;
        if (end == start)
            return;
        fn(QStringView(text + start, end - start));
        start = end + 2;
    }
}

} // namespace pw
