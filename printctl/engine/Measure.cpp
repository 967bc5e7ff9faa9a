#include "Pagewright_p.h"
#include "NumberDate_p.h"

#include <cmath>

// Cell text measuring: heights of n lines, lines in a height, line counts of a
// text in a width and the widths a cell needs.

namespace {

constexpr int MaxLines = 3000;

// Tab → space, LF removed, and CR removed too unless the text may be broken.
QString prepare(const QString &text, bool mulline, bool tabToSpace)
{
    QString s = text;
    if (tabToSpace)
        s.replace(u'\t', u' ');
    s.remove(u'\n');
    if (!mulline)
        s.remove(u'\r');
    return s;
}

} // namespace

bool PagewrightPrivate::isUnbreakable(const QString &text) const
{
    if (!numberMulline && pwIsNumber(text))
        return true;
    return !dateMulline && !text.isEmpty() && text[0].isDigit() && pwIsDate(text);
}

int PagewrightPrivate::linesInWidth(QStringView piece, float limit)
{
    int lines = 1;
    float line = 0;
    bool lineEmpty = true;
    for (qsizetype i = 0; i < piece.size();) {
        const float adv = measure.advance(pwNextCodePoint(piece, i));
        if (line + adv > limit && !lineEmpty) {
            // The character starts a new line; one wider than the whole
            // width stays alone on its line rather than counting without end.
            if (++lines >= MaxLines)
                return MaxLines;
            line = 0;
        }
        line += adv;
        lineEmpty = false;
    }
    return lines;
}

float Pagewright::GetHeightByLine(int16_t lines)
{
    if (lines <= 0)
        return 0;
    const float th = d->lineHeight();
    return float(lines - 1) * th * d->cellRowSpace + float(lines) * th + float(d->topCellMargin)
         + float(d->bottomCellMargin);
}

int16_t Pagewright::GetLineSByHeight(float myh)
{
    for (int a = 1; a <= MaxLines; ++a) {
        if (GetHeightByLine(int16_t(a)) > myh)
            return int16_t(a - 1);
    }
    return 0;
}

int16_t Pagewright::GetStringLines(const QString &str, QStringList &mys)
{
    mys.clear();
    qsizetype start = 0;
    while (true) {
        const qsizetype cr = str.indexOf(u'\r', start);
        mys.append(str.mid(start, cr < 0 ? -1 : cr - start));
        if (cr < 0)
            break;
        if (mys.size() >= MaxLines)
            return MaxLines;
        start = cr + 1;
    }
    return int16_t(mys.size());
}

int16_t Pagewright::GetLineS(const QString &str, float cellwidth, bool mulline)
{
    if (!mulline || str.isEmpty())
        return 1;
    const QString text = prepare(str, true, true);
    if (cellwidth == 0) {
        QStringList pieces;
        return GetStringLines(text, pieces);
    }
    return d->linesOfText(text, cellwidth - float(d->leftCellMargin) - float(d->rightCellMargin));
}

int16_t PagewrightPrivate::linesOfText(QStringView text, float limit)
{
    measure.setFont(out->font());
    int total = 0;
    for (qsizetype start = 0;;) {
        const qsizetype cr = text.indexOf(u'\r', start);
        total += linesInWidth(text.sliced(start, (cr < 0 ? text.size() : cr) - start), limit);
        if (total >= MaxLines)
            return MaxLines;
        if (cr < 0)
            return int16_t(total);
        start = cr + 1;
    }
}

float Pagewright::GetCellHeight(const QString &str, bool mulline, float cellwidth)
{
    if (str.isEmpty())
        return GetHeightByLine(1);
    const QString text = prepare(str, mulline, true);
    if (cellwidth != 0) {
        const float inner = cellwidth - float(d->leftCellMargin) - float(d->rightCellMargin);
        // TextWidth("中"), one character's advance.
        d->measure.setFont(d->out->font());
        if (inner < d->measure.advance(U'中'))
            return GetHeightByLine(1);
        // GetLineS on the text prepared already.
        const int16_t n = !mulline || d->isUnbreakable(text) ? 1 : d->linesOfText(text, inner);
        return GetHeightByLine(n);
    }
    if (!mulline)
        return TextHeight(text) + float(d->topCellMargin) + float(d->bottomCellMargin);
    return GetHeightByLine(int16_t(std::min<qsizetype>(text.count(u'\r') + 1, MaxLines)));
}

float Pagewright::GetCellWidth(const QString &strout, bool mulline)
{
    const QString text = prepare(strout, mulline, false);
    float widest = 0;
    for (QStringView piece : QStringView(text).split(u'\r'))
        widest = std::max(widest, float(std::nearbyint(TextWidth(piece.toString()))));
    return float(d->leftCellMargin) + widest + float(d->rightCellMargin);
}

float Pagewright::GetCellWidthByHeight(const QString &str, float myh, bool mulline)
{
    if (str.isEmpty())
        return 0;
    const QString text = prepare(str, mulline, true);
    if (myh <= GetHeightByLine(1))
        return GetCellWidth(text, mulline);
    if (d->isUnbreakable(text))
        return GetCellWidth(text, false);

    // The first width, in steps of "A" from one "中", at which the text fits
    // in myh. Line counts only fall as the width grows, so the step is found
    // by bisection; past the unbroken width nothing changes any more, which
    // also ends the search for texts whose pieces alone are too many.
    const float w0 = GetCellWidth(QStringLiteral("中"), false);
    const float step = TextWidth(QStringLiteral("A"));
    auto fits = [&](int k) { return GetCellHeight(text, mulline, w0 + float(k) * step) <= myh; };
    if (fits(0) || step <= 0)
        return w0;
    const float unbroken = GetCellWidth(text, mulline);
    int hi = std::max(1, int(std::ceil((unbroken - w0) / step)) + 1);
    if (!fits(hi))
        return w0 + float(hi) * step;
    int lo = 0; // does not fit
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (fits(mid) ? hi : lo) = mid;
    }
    return w0 + float(hi) * step;
}
