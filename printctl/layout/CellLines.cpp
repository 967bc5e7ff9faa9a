#include "Cell_p.h"

#include "TextMeasure_p.h"

QString pwCellText(const QString &text, bool mulline)
{
    QString s = text;
    if (!mulline)
        s.remove(u'\r');
    s.replace(u'\t', u' ');
    s.remove(u'\n');
    return s;
}

namespace {

// whole, when given, is the text itself: a text that makes one line whole
// comes back shared.
template<class Advance>
QStringList breakCellLines(QStringView text, float available, Advance &&advance, const QString *whole)
{
    QStringList lines;
    // A line is a piece of the text; it is copied out once it is complete.
    qsizetype lineStart = 0;
    float width = 0;
    // Widths add up (no kerning), so the growing line is measured one
    // character at a time instead of again and again as a whole.
    const auto store = [&](qsizetype end, qsizetype next) {
        lines.append(text.mid(lineStart, end - lineStart).toString());
        lineStart = next;
        width = 0;
        return lines.size() < PwMaxCellLines;
    };
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        const char32_t ch = pwNextCodePoint(text, i);
        if (ch == U'\r') {
            if (!store(start, i))
                return lines;
            continue;
        }
        const float adv = advance(ch);
        if (width + adv > available && start > lineStart && !store(start, start))
            return lines;
        width += adv;
    }
    if (lineStart == 0 && whole)
        lines.append(*whole);
    else
        lines.append(text.mid(lineStart).toString());
    return lines;
}

} // namespace

QStringList pwBreakCellLines(QStringView text, float available, const std::function<float(char32_t)> &advance)
{
    return breakCellLines(text, available, advance, nullptr);
}

QStringList pwBreakCellLines(const QString &text, float available, PwTextMeasure &measure)
{
    return breakCellLines(text, available, [&measure](char32_t ch) { return measure.advance(ch); }, &text);
}

std::array<int, 4> pwBorderWidths(const QString &mask)
{
    std::array<int, 4> w{0, 0, 0, 0};
    if (mask.size() < 4)
        return w;
    for (int i = 0; i < 4; ++i) {
        const QChar c = mask[i];
        w[i] = c.isDigit() && c.unicode() < 128 ? c.digitValue() : 1;
    }
    return w;
}

QString pwColumnBoxBorder(bool hsplit, int index, int count, bool outer, bool inner)
{
    if (outer && inner)
        return QStringLiteral("1111");
    if (!outer && !inner)
        return QStringLiteral("0000");
    // Rows: first, middle, last box; columns: outer only, inner only.
    static const char *const sideBySide[3][2] = {{"1101", "0010"}, {"0101", "1010"}, {"0111", "1000"}};
    static const char *const stacked[3][2] = {{"1110", "0001"}, {"1010", "0101"}, {"1011", "0100"}};
    const int position = index == 0 ? 0 : (index == count - 1 ? 2 : 1);
    const auto &table = hsplit ? sideBySide : stacked;
    return QLatin1String(table[position][outer ? 0 : 1]);
}

QString pwFitColumnText(const QString &strout, int n, bool fillOrCutLeft)
{
    if (strout.size() > n)
        return fillOrCutLeft ? strout.right(n) : strout.left(n);
    const QString pad(n - strout.size(), u' ');
    return fillOrCutLeft ? pad + strout : strout + pad;
}
