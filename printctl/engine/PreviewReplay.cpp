// The replay of recorded pages: one record loop that draws a page text onto
// the output surface, whatever it is (page picture, printer, PDF, image).

#include "Pagewright_p.h"
#include "Preview_p.h"
#include "PwMessage.h"
#include "Records.h"

#include <QGuiApplication>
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

void replayPicture(PagewrightPrivate *d, int32_t index, float x, float y, float w, float h)
{
    if (index < 1 || index >= d->pictures.size()) {
        pwMessage(QStringLiteral("输出图片失败") + QStringLiteral("图片序号%1不存在").arg(index));
        return;
    }
    // Entries carry one zero byte after the picture file.
    QByteArray bytes = d->pictures[index];
    QImage img;
    if (!img.loadFromData(bytes) && bytes.endsWith('\0')) {
        bytes.chop(1);
        img.loadFromData(bytes);
    }
    if (img.isNull())
        return;
    const float z = d->z();
    d->out->picture(img, QRectF(d->devX(x), d->devY(y), w * z, h * z));
}

} // namespace

void PagewrightPrivate::replayRecords(int16_t page)
{
    if (page < 0 || page >= PwPageSlots)
        return;
    // The page text is copied: replaying page 0 may not change it, but a host's
    // slot reached from a setter must not pull it from under the walk.
    const QString text = pages[page];
    pw::forEachRecord(text, [this](QStringView record) {
        std::array<QStringView, 8> f{};
        qsizetype start = 0;
        for (int i = 0; i < 8; ++i) {
            const qsizetype tab = record.indexOf(u'\t', start);
            f[i] = record.mid(start, tab < 0 ? record.size() - start : tab - start);
            if (tab < 0)
                break;
            start = tab + 1;
        }
        const auto single = [&f](int i) { return pw::parseSingle(f[i]); };
        switch (opFor(f[0])) {
        case Op::PaperSize: q->setPaperSize(pw::parseInteger(f[1])); break;
        case Op::Orientation: q->setOrientation(pw::parseInteger(f[1])); break;
        case Op::TopMargin: q->setTopMargin(pw::parseInteger(f[1])); break;
        case Op::BottomMargin: q->setBottomMargin(pw::parseInteger(f[1])); break;
        case Op::LeftMargin: q->setLeftMargin(pw::parseInteger(f[1])); break;
        case Op::RightMargin: q->setRightMargin(pw::parseInteger(f[1])); break;
        case Op::X: currentX = single(1); break;
        case Op::Y: currentY = single(1); break;
        case Op::FontName: q->setFontName(f[1].toString()); break;
        case Op::FontSize: q->setFontSize(float(pw::parseFontSize(f[1]))); break;
        case Op::Bold: q->setFontBold(pw::parseBool(f[1])); break;
        case Op::Underline: q->setFontUnderline(pw::parseBool(f[1])); break;
        case Op::Italic: q->setFontitalic(pw::parseBool(f[1])); break;
        case Op::Color: q->setForeColor(pw::parseLong(f[1])); break;
        case Op::Style: q->setDrawStyle(pw::parseInteger(f[1])); break;
        case Op::Width: q->setDrawWidth(pw::parseInteger(f[1])); break;
        case Op::Mode: q->setDrawMode(pw::parseInteger(f[1])); break;
        case Op::Line: q->LineOut(single(1), single(2), single(3), single(4)); break;
        case Op::Box: q->BoxOut(single(1), single(2), single(3), single(4), pw::parseLong(f[5])); break;
        case Op::FilledBox: q->FilledBoxOut(single(1), single(2), single(3), single(4), pw::parseLong(f[5])); break;
        case Op::Circle:
            q->CircleOut(single(1), single(2), single(3), pw::parseLong(f[4]), single(5), single(6), single(7));
            break;
        case Op::Dot: q->DotOut(single(1), single(2), pw::parseLong(f[3])); break;
        case Op::Text: drawTextLine(f[1].toString()); break;
        case Op::Picture:
            replayPicture(this, pw::parseLong(f[1]), single(2), single(3), single(4), single(5));
            break;
        case Op::None: qCDebug(lcPagewrightEngine) << "record ignored:" << f[0]; break;
        }
    });
}

bool PagewrightPrivate::recordOnly()
{
    if (out != &pagePicture)
        return false;
    // Page 0 holds the sheet's parameters, and pages beyond the last page text
    // keep no records to draw from: those are drawn at once.
    if (recording && !reportMode && !printing && currentPage >= 1 && currentPage < PwPageSlots) {
        pictureBehind = true;
        return true;
    }
    catchUpPicture();
    return false;
}

void PagewrightPrivate::catchUpPicture()
{
    if (!pictureBehind)
        return;
    pictureBehind = false;
    // The replay runs through the drawing calls: everything they change, the
    // document being recorded needs back as it was.
    const Snapshot savedSnapshot = snapshot;
    const Recorded savedLast = last;
    PwSurface *savedOut = out;
    const bool savedRecording = recording;
    const float savedX = currentX;
    const float savedY = currentY;
    out = &pagePicture;
    pagePicture.clear();
    recording = false;
    saveDrawingState();
    applyFontToSurface();
    applyPenToSurface();
    currentX = 0;
    currentY = 0;
    replayRecords(currentPage);
    restoreDrawingState();
    snapshot = savedSnapshot;
    last = savedLast;
    out = savedOut;
    recording = savedRecording;
    currentX = savedX;
    currentY = savedY;
    applyFontToSurface();
    applyPenToSurface();
}

// DrawMarginMarks: eight short blue lines at the corners of the printable area.
static void drawMarginMarks(PagewrightPrivate *d)
{
    PwSurface *s = d->out;
    const int16_t savedWidth = s->drawWidth;
    s->drawWidth = 2;
    const float z = pwZoomFactor(d->zoom);
    const float c = d->zoom == 0 ? 100 : d->zoom;
    const float W = s->width();
    const float H = s->height();
    const float L = d->leftMargin * z, T = d->topMargin * z, R = d->rightMargin * z, B = d->bottomMargin * z;
    const int32_t blue = pwRgb(0, 0, 255);
    s->line(c, T, L, T, blue);
    s->line(L, c, L, T, blue);
    s->line(W - R, T, W - c, T, blue);
    s->line(W - R, c, W - R, T, blue);
    s->line(c, H - B, L, H - B, blue);
    s->line(L, H - B, L, H - c, blue);
    s->line(W - R, H - B, W - c, H - B, blue);
    s->line(W - R, H - B, W - R, H - c, blue);
    s->drawWidth = savedWidth;
}

void Pagewright::MyShowPage(int16_t thelw)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    d->recording = false;
    d->pictureBehind = false;
    d->saveDrawingState();
    if (!d->printing) {
        const float z = pwZoomFactor(d->zoom);
        // Paging through a document keeps its sheet size: clear the picture
        // rather than allocating a new one for every page shown.
        PwSurface &picture = d->pagePicture;
        if (picture.isImage() && picture.width() == z * d->scaleWidth && picture.height() == z * d->scaleHeight)
            picture.clear();
        else
            picture.useImage(z * d->scaleWidth, z * d->scaleHeight);
        d->applyFontToSurface();
        d->applyPenToSurface();
        if (d->preview)
            d->preview->p->setShownPage(-1);
    }
    d->currentX = 0;
    d->currentY = 0;
    if (thelw < 0 || thelw >= PwPageSlots || d->pages[thelw].isEmpty()) {
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    d->replayRecords(thelw);
    if (!d->printing) {
        drawMarginMarks(d.get());
        if (d->preview)
            d->preview->p->setShownPage(thelw);
    }
    QGuiApplication::restoreOverrideCursor();
    d->restoreDrawingState();
}

// Replays a page onto a painter of any device. As a preview the zoom applies
// and the margin marks are drawn (the sharp copy of the page picture);
// otherwise the sheet is drawn at its size, as on paper.
void pwReplayOnto(PagewrightPrivate *d, int16_t page, QPainter &painter, bool asPreview)
{
    PwSurface surface;
    const float z = asPreview ? pwZoomFactor(d->zoom) : 1.0f;
    surface.usePainter(&painter, z * d->scaleWidth, z * d->scaleHeight);
    PwSurface *savedOut = d->out;
    const int16_t savedZoom = d->zoom;
    const bool savedRecording = d->recording;
    const float savedX = d->currentX;
    const float savedY = d->currentY;
    if (!asPreview)
        d->zoom = 100;
    d->out = &surface;
    d->recording = false;
    d->saveDrawingState();
    d->applyFontToSurface();
    d->applyPenToSurface();
    d->currentX = 0;
    d->currentY = 0;
    d->replayRecords(page);
    if (asPreview)
        drawMarginMarks(d);
    d->restoreDrawingState();
    d->out = savedOut;
    d->zoom = savedZoom;
    d->recording = savedRecording;
    d->currentX = savedX;
    d->currentY = savedY;
    surface.release();
}

void Pagewright::paintPage(int16_t page, QPainter &painter)
{
    pwReplayOnto(d.get(), page, painter, false);
}
