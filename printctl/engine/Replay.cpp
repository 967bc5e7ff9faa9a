// The replay of recorded pages: one record loop that draws a page text onto
// the output surface, whatever it is (page picture, printer, PDF, image), and
// the scope it runs in.

#include "Pagewright_p.h"
#include "Picture_p.h"
#include "ReplayScope_p.h"
#include "Records.h"

#include <QLoggingCategory>

#include <array>

Q_DECLARE_LOGGING_CATEGORY(lcPagewrightEngine)

namespace {

enum class Op {
    None, PaperSize, Orientation, TopMargin, BottomMargin, LeftMargin, RightMargin, X, Y, FontName, FontSize,
    Bold, Underline, Italic, Color, Style, Width, Mode, Line, Box, FilledBox, Circle, Dot, Text, Picture
};

// Codes are compared without regard to case: a host may write "PaperSize".
Op opFor(QStringView code)
{
    if (code.size() == 1) {
        switch (code.front().toLower().unicode()) {
        case 'x': return Op::X;
        case 'y': return Op::Y;
        case 'f': return Op::FontName;
        case 's': return Op::FontSize;
        case 'b': return Op::Bold;
        case 'u': return Op::Underline;
        case 'a': return Op::Italic;
        case 'c': return Op::Color;
        case 'd': return Op::Style;
        case 'w': return Op::Width;
        case 'm': return Op::Mode;
        case 't': return Op::Text;
        case 'l': return Op::Line;
        case 'e': return Op::Box;
        case 'p': return Op::Picture;
        default: return Op::None;
        }
    }
    static constexpr std::pair<std::u16string_view, Op> names[] = {
        {u"papersize", Op::PaperSize},   {u"orientation", Op::Orientation}, {u"topmargin", Op::TopMargin},
        {u"bottommargin", Op::BottomMargin}, {u"leftmargin", Op::LeftMargin}, {u"rightmargin", Op::RightMargin},
        {u"currentx", Op::X},            {u"currenty", Op::Y},              {u"fontname", Op::FontName},
        {u"fontsize", Op::FontSize},     {u"fontbold", Op::Bold},           {u"fontundline", Op::Underline},
        {u"fontitalic", Op::Italic},     {u"forecolor", Op::Color},         {u"drawstyle", Op::Style},
        {u"drawwidth", Op::Width},       {u"drawmode", Op::Mode},           {u"lineout", Op::Line},
        {u"boxout", Op::Box},            {u"filledboxout", Op::FilledBox},  {u"circleout", Op::Circle},
        {u"dotout", Op::Dot},            {u"linetextout", Op::Text},        {u"mypictureout", Op::Picture},
    };
    for (const auto &[name, op] : names) {
        if (code.size() == qsizetype(name.size())
            && code.compare(QStringView(name.data(), qsizetype(name.size())), Qt::CaseInsensitive) == 0)
            return op;
    }
    return Op::None;
}

// Splits a record into its fields (at most eight; anything after an eighth
// TAB is not read), in one pass over its characters.
std::array<QStringView, 8> fieldsOf(QStringView record)
{
    std::array<QStringView, 8> f{};
    const char16_t *text = record.utf16();
    const qsizetype n = record.size();
    qsizetype start = 0;
    int i = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (text[k] != u'\t')
            continue;
        f[size_t(i++)] = QStringView(text + start, k - start);
        if (i == 8)
            return f;
        start = k + 1;
    }
    f[size_t(i)] = QStringView(text + start, n - start);
    return f;
}

} // namespace

// The records change the drawing state directly, never through the control's
// setters: those would record, show messages or reach a host's slots.
void PagewrightPrivate::replayRecords(int16_t page)
{
    if (page < 0 || page >= PwPageSlots)
        return;
    // The page text is copied: replaying page 0 may not change it, but nothing
    // reached from the walk may pull it from under it either.
    const QString text = pages[page];
    pw::forEachRecord(text, [this](QStringView record) {
        const std::array<QStringView, 8> f = fieldsOf(record);
        const auto single = [&f](int i) { return pw::parseSingle(f[i]); };
        const auto integer = [&f](int i) { return pw::parseInteger(f[i]); };
        switch (opFor(f[0])) {
        case Op::PaperSize:
            // An unknown code falls back to A4, as setting PaperSize does, without its message.
            if (integer(1) != 0 && !setSheet(integer(1)))
                setSheet(PwPaper::A4);
            break;
        case Op::Orientation: setSheetOrientation(integer(1)); break;
        case Op::TopMargin: topMargin = integer(1); break;
        case Op::BottomMargin: bottomMargin = integer(1); break;
        case Op::LeftMargin: leftMargin = integer(1); break;
        case Op::RightMargin: rightMargin = integer(1); break;
        case Op::X: currentX = single(1); break;
        case Op::Y: currentY = single(1); break;
        case Op::FontName: font.name = f[1].toString(); applyFontToSurface(); break;
        case Op::FontSize:
            font.size = pwRoundFontSize(float(pw::parseFontSize(f[1])));
            applyFontToSurface();
            break;
        case Op::Bold:
            font.bold = pw::parseBool(f[1]);
            font.weight = font.bold ? 700 : 400;
            applyFontToSurface();
            break;
        case Op::Underline: font.underline = pw::parseBool(f[1]); applyFontToSurface(); break;
        case Op::Italic: font.italic = pw::parseBool(f[1]); applyFontToSurface(); break;
        case Op::Color: out->foreColor = foreColor = pw::parseLong(f[1]); break;
        case Op::Style: out->drawStyle = drawStyle = integer(1); break;
        case Op::Width:
            drawWidth = integer(1);
            out->drawWidth = surfaceDrawWidth();
            break;
        case Op::Mode: out->drawMode = drawMode = integer(1); break;
        case Op::Line: drawLine(single(1), single(2), single(3), single(4)); break;
        case Op::Box: drawBox(single(1), single(2), single(3), single(4), pw::parseLong(f[5]), false); break;
        case Op::FilledBox: drawBox(single(1), single(2), single(3), single(4), pw::parseLong(f[5]), true); break;
        case Op::Circle:
            drawCircle(single(1), single(2), single(3), pw::parseLong(f[4]), single(5), single(6), single(7));
            break;
        case Op::Dot: drawDot(single(1), single(2), pw::parseLong(f[3])); break;
        case Op::Text: drawTextLine(f[1].toString()); break;
        case Op::Picture: pwReplayPicture(this, pw::parseLong(f[1]), single(2), single(3), single(4), single(5)); break;
        case Op::None: qCDebug(lcPagewrightEngine) << "record ignored:" << f[0]; break;
        }
    });
}

// Through the setters: this is the one place where a page's records are meant
// to change the control (and an unknown paper code is worth telling).
void PagewrightPrivate::applyParameterPage()
{
    // The document's own page, not a setting of the host: nothing is marked changed.
    ++quietMarks;
    pw::forEachRecord(pages[0], [this](QStringView record) {
        const std::array<QStringView, 8> f = fieldsOf(record);
        const int16_t v = pw::parseInteger(f[1]);
        switch (opFor(f[0])) {
        case Op::PaperSize: q->setPaperSize(v); break;
        case Op::Orientation: q->setOrientation(v); break;
        case Op::TopMargin: q->setTopMargin(v); break;
        case Op::BottomMargin: q->setBottomMargin(v); break;
        case Op::LeftMargin: q->setLeftMargin(v); break;
        case Op::RightMargin: q->setRightMargin(v); break;
        default: break;
        }
    });
    --quietMarks;
}

PwReplayScope::PwReplayScope(PagewrightPrivate *d, PwSurface *onto, int16_t zoom)
    : d(d)
    , m_drawing(*d)
    , m_recorded(*d)
    , m_out(d->out)
    , m_zoom(d->zoom)
    , m_recording(d->recording)
{
    d->out = onto;
    d->zoom = zoom;
    d->recording = false;
    d->applyFontToSurface();
    d->applyPenToSurface();
}

PwReplayScope::~PwReplayScope()
{
    static_cast<PwDrawingState &>(*d) = m_drawing;
    static_cast<PwRecordedState &>(*d) = m_recorded;
    d->out = m_out;
    d->zoom = m_zoom;
    d->recording = m_recording;
    d->applyFontToSurface();
    d->applyPenToSurface();
}
