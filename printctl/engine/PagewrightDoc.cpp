/*
 * Writes the records that describe a document, page by page, and runs its lifecycle. Every write
 * goes to the current page's slot, and only while records are kept. The change records compare the
 * drawing state with `last` and write only what differs. NewDoc clears the document, writes the
 * paper and margin records on page 0 and saves the drawing state. Each NewPage then starts a page
 * with a full state record, and EndDoc has the host draw headers and footers on every page,
 * restores the drawing state and shows page 1.
 */
#include "Grid_p.h"
#include "Pagewright_p.h"
#include "PwMessage.h"
#include "Records.h"
#include "Records_p.h"

#include <QCoreApplication>
#include <QLoggingCategory>

// Only declared here; it is defined alongside the control's constructor.
Q_DECLARE_LOGGING_CATEGORY(lcPagewrightEngine)

namespace {

// Writes a change record when the current value differs from the last
// recorded one, or that one is not known; the current value becomes it.
template<typename T, typename Last, typename Format>
void recordChange(PagewrightPrivate *d, QStringView code, const T &current, Last &last, Format format)
{
    // When `last` is an empty optional, this comparison is false, so a value that is not known
    // always produces a record.
    if (last == current)
        return;
    if (d->keepsRecords())
        d->write(code, format(current));
    // `last` follows the current value even when no record is written, such as during a replay.
    last = current;
}

// recordChange of a position.
void recordSingleChange(PagewrightPrivate *d, const char *code, float current, float &last)
{
    // Positions are forgotten by setting -1, so the next x or y is written unless the position
    // really is -1.
    if (last == current)
        return;
    if (d->keepsRecords())
        d->write(pw::RecordLine(QLatin1StringView(code)).single(current));
    last = current;
}

QString asIs(const QString &s)
{
    return s;
}

// Widens the 16-bit width to fit the shared long formatter.
QString formatWidth(int16_t w)
{
    return pw::formatLong(w);
}

} // namespace

// -- records --------------------------------------------------------------------------

QString *PagewrightPrivate::recordPage()
{
    if (currentPage >= 0 && currentPage < PwPageSlots)
        return &pages[size_t(currentPage)];
    qCDebug(lcPagewrightEngine) << "record dropped on page" << currentPage;
    return nullptr;
}

void PagewrightPrivate::notePageLimit()
{
    // This runs after every write, so each record written at or past PwPageLimit raises the
    // message again.
    if (currentPage >= PwPageLimit) {
        PwMessage m;
        m.text = pwPageLimitText();
        m.code = PwMessage::Code::PageLimit;
        pwMessage(m);
    }
}

void PagewrightPrivate::write(const QString *fields, int count)
{
    if (!keepsRecords())
        return;
    if (QString *page = recordPage())
        pw::appendRecord(*page, fields, count);
    // The note is given even when the record itself was dropped for lack of a slot.
    notePageLimit();
}

void PagewrightPrivate::write(const pw::RecordLine &line)
{
    if (!keepsRecords())
        return;
    if (QString *page = recordPage())
        page->append(line.text());
    notePageLimit();
}

void PagewrightPrivate::write(QStringView code, QStringView value)
{
    if (!keepsRecords())
        return;
    if (QString *page = recordPage())
        pw::appendRecord(*page, code, value);
    notePageLimit();
}

void Pagewright::MyWrite(const QString &s1, const QString &s2, const QString &s3, const QString &s4,
                         const QString &s5, const QString &s6, const QString &s7, const QString &s8)
{
    // MyWrite checks recording itself. d->write also checks reportMode, so nothing is written
    // while a report is shown.
    if (!d->recording)
        return;
    // Only the first field goes through shortCode, and all eight fields are always written,
    // including empty ones.
    const QString fields[8] = {pw::shortCode(s1), s2, s3, s4, s5, s6, s7, s8};
    d->write(fields, 8);
}

void Pagewright::MyWritePageCS()
{
    // Writes the full state as it stands, whatever `last` says. The position is written as 0
    // because NewPage has just moved it there.
    const PwFont &f = d->font;
    d->write(QStringLiteral("f"), f.name);
    d->write(QStringLiteral("s"), pw::formatFontSize(f.size));
    d->write(QStringLiteral("b"), pw::formatBool(f.bold));
    d->write(QStringLiteral("u"), pw::formatBool(f.underline));
    d->write(QStringLiteral("a"), pw::formatBool(f.italic));
    d->write(QStringLiteral("c"), pw::formatLong(d->foreColor));
    d->write(QStringLiteral("d"), pw::formatLong(d->drawStyle));
    d->write(QStringLiteral("m"), pw::formatLong(d->drawMode));
    d->write(QStringLiteral("w"), pw::formatLong(d->drawWidth));
    d->write(QStringLiteral("x"), QStringLiteral("0"));
    d->write(QStringLiteral("y"), QStringLiteral("0"));
}

void PagewrightPrivate::recordStateChanges()
{
    // Order: position, then font, then pen. A replay reads these records in the order they were
    // written.
    recordSingleChange(this, "x", currentX, last.x);
    recordSingleChange(this, "y", currentY, last.y);
    recordChange(this, u"f", font.name, last.fontName, asIs);
    recordChange(this, u"s", font.size, last.fontSize, pw::formatFontSize);
    recordChange(this, u"b", font.bold, last.bold, pw::formatBool);
    recordChange(this, u"u", font.underline, last.underline, pw::formatBool);
    recordChange(this, u"a", font.italic, last.italic, pw::formatBool);
    // A text line's pen records come colour first, unlike a shape's.
    recordChange(this, u"c", foreColor, last.color, pw::formatLong);
    recordChange(this, u"d", drawStyle, last.drawStyle, pw::formatLong);
    recordChange(this, u"m", drawMode, last.drawMode, pw::formatLong);
    recordChange(this, u"w", drawWidth, last.drawWidth, formatWidth);
}

void PagewrightPrivate::recordShapeState(bool withColor)
{
    // Order of a shape's change records: style, colour, mode, width.
    recordChange(this, u"d", drawStyle, last.drawStyle, pw::formatLong);
    // Points pass false, so a point's colour is never recorded here.
    if (withColor)
        recordChange(this, u"c", foreColor, last.color, pw::formatLong);
    recordChange(this, u"m", drawMode, last.drawMode, pw::formatLong);
    recordChange(this, u"w", drawWidth, last.drawWidth, formatWidth);
}

void PagewrightPrivate::setLastToCurrent()
{
    // Makes `last` match the state just written in full, so that later change records list only
    // what differs from it.
    last.color = foreColor;
    last.drawStyle = drawStyle;
    last.drawMode = drawMode;
    last.drawWidth = drawWidth;
    last.x = currentX;
    last.y = currentY;
    last.fontName = font.name;
    last.fontSize = font.size;
    last.bold = font.bold;
    last.underline = font.underline;
    last.italic = font.italic;
}

// -- drawing-state snapshot ---------------------------------------------------------------

void PagewrightPrivate::copyFont(const PwFont &from, std::optional<PwFont> &to)
{
    // Copies only into an optional that already holds a font, which is why saveDrawingState
    // engages it first.
    if (to)
        *to = from;
}

void PagewrightPrivate::saveDrawingState()
{
    if (!snapshot.font)
        snapshot.font.emplace();
    copyFont(font, snapshot.font);
    snapshot.drawWidth = drawWidth;
    snapshot.drawStyle = drawStyle;
    snapshot.drawMode = drawMode;
    snapshot.foreColor = foreColor;
    snapshot.leftCellMargin = leftCellMargin;
    snapshot.rightCellMargin = rightCellMargin;
    snapshot.topCellMargin = topCellMargin;
    snapshot.bottomCellMargin = bottomCellMargin;
    snapshot.rowSpace = rowSpace;
    snapshot.cellRowSpace = cellRowSpace;
    snapshot.printLineTimes = printLineTimes;
}

void PagewrightPrivate::restoreDrawingState()
{
    // The font goes back only if it was ever saved, and is pushed to the surface. The pen is
    // restored in the fields only and is not applied to the surface.
    if (snapshot.font) {
        font = *snapshot.font;
        applyFontToSurface();
    }
    drawWidth = snapshot.drawWidth;
    drawStyle = snapshot.drawStyle;
    drawMode = snapshot.drawMode;
    foreColor = snapshot.foreColor;
    leftCellMargin = snapshot.leftCellMargin;
    rightCellMargin = snapshot.rightCellMargin;
    topCellMargin = snapshot.topCellMargin;
    bottomCellMargin = snapshot.bottomCellMargin;
    rowSpace = snapshot.rowSpace;
    cellRowSpace = snapshot.cellRowSpace;
    printLineTimes = snapshot.printLineTimes;
}

// -- document lifecycle -------------------------------------------------------------------

void Pagewright::NewDoc()
{
    // NewDoc turns recording on and printing off, then clears every page slot before it writes
    // anything.
    d->recording = true;
    d->printing = false;
    d->setScrollBarsVisible(false);
    d->reportMode = false;
    d->setPagePictureVisible(false);
    d->currentPage = 0;
    for (QString &page : d->pages)
        page = QString();
    d->pictureCount = 0;
    // The picture store starts again with a single empty entry, the same state ClearDoc leaves.
    d->pictures = QList<QByteArray>{QByteArray()};
    d->pictureCache.clear(); // the old document's images go with it
    // currentPage is 0 here, so these parameter records go to page 0, which is the page
    // MyShowPage(0) reads back.
    d->write(QStringLiteral("papersize"), pw::formatLong(d->paperSize));
    d->write(QStringLiteral("orientation"), pw::formatLong(d->orientation));
    d->write(QStringLiteral("leftmargin"), pw::formatLong(d->leftMargin));
    d->write(QStringLiteral("topmargin"), pw::formatLong(d->topMargin));
    d->write(QStringLiteral("bottommargin"), pw::formatLong(d->bottomMargin));
    d->write(QStringLiteral("rightmargin"), pw::formatLong(d->rightMargin));
    // Saved before any page exists, so EndDoc can undo whatever drawing state the document
    // changes.
    d->saveDrawingState();
    d->setBusy(true);
    d->out = &d->pagePicture;
    // The image is resized to the sheet size as it is now, which may have changed since the
    // control was built.
    d->pagePicture.useImage(d->scaleWidth, d->scaleHeight);
    d->pictureBehind = false;
    d->pictureOwed = -1;
    d->pageCount = 0;
    d->setIndicator(QStringLiteral("正在处理第1页"));
    d->applyFontToSurface();
    d->applyPenToSurface();
}

void Pagewright::NewPage()
{
    // Example: with pageCount 3 and CurrentPage set back to 1, NewPage moves to page 2 and leaves
    // the count at 3.
    if (d->currentPage < d->pageCount) {
        // The host went back with CurrentPage: continue on the next existing page.
        ++d->currentPage;
        d->out = &d->pagePicture;
        d->currentX = d->currentY = 0;
        MyWritePageCS();
    } else {
        // At INT16_MAX, neither the count nor the page moves, so further records are added to the
        // same page.
        if (d->currentPage < INT16_MAX) {
            ++d->pageCount;
            ++d->currentPage;
        }
        Q_EMIT NewPageEvent();
        d->currentX = d->currentY = 0;
        MyWritePageCS();
        d->out = &d->pagePicture;
        // A page being recorded is drawn on the picture only when looked at.
        if (!d->recordOnly())
            d->pagePicture.clear();
    }
    d->applyFontToSurface();
    d->applyPenToSurface();
    // Must come after MyWritePageCS and the apply calls, so that the change records compare
    // against the state this page starts with.
    d->setLastToCurrent();
    // The one yielding point of a document run: the host may cancel here.
    QCoreApplication::processEvents();
    d->setIndicator(QStringLiteral("正在处理第%1页").arg(d->currentPage));
    QCoreApplication::processEvents();
}

void Pagewright::EndDoc()
{
    if (!d->reportMode) {
        // Pages run from 1 to pageCount and page 0 is left out. The page number is clamped, so it
        // stays within 16 bits.
        for (int32_t i = 1; i <= d->pageCount; ++i) {
            d->currentPage = int16_t(std::min<int32_t>(i, INT16_MAX));
            // What the handlers draw lands after page i's own records, whose
            // state differs from the one recorded last (on another page).
            d->last.forget();
            // The footer is drawn before the header on each page, and both get the page number and
            // the page count.
            Q_EMIT PrintFooter(i, d->pageCount);
            Q_EMIT PrintHeader(i, d->pageCount);
        }
    }
    pwgrid::releaseWorkGrids(*this);
    // The drawing state returns to what NewDoc saved, so state changes made during the document do
    // not outlast it.
    d->restoreDrawingState();
    d->setBusy(false);
    // Showing page 0 gives the control the paper, orientation and margins recorded there, before
    // page 1 is shown.
    MyShowPage(0);
    d->currentPage = 1;
    d->showCurrentPage();
    d->updateNavigationButtons();
    d->setIndicator(QStringLiteral("共%1页 第%2页").arg(d->pageCount).arg(d->currentPage));
    d->layoutWindow();
}

void Pagewright::ClearDoc()
{
    // Unlike NewDoc, ClearDoc leaves recording, the drawing state and the output surface alone,
    // and writes no parameter records.
    d->currentPage = 0;
    d->pagePicture.clear();
    d->pictureBehind = false;
    d->pictureOwed = -1;
    d->setPagePictureVisible(false);
    for (QString &page : d->pages)
        page = QString();
    d->pictureCount = 0;
    d->pictures = QList<QByteArray>{QByteArray()};
    d->pictureCache.clear(); // the old document's images go with it
    d->pageCount = 0;
}

void Pagewright::setCurrentPage(int16_t page)
{
    // The records written last may belong to another page, whose state is
    // not the one this page's records leave in effect.
    if (page != d->currentPage)
        d->last.forget();
    d->currentPage = page;
    // The position is forgotten even when the page stays the same, so the next text record writes
    // x and y again.
    d->last.x = -1;
    d->last.y = -1;
}

int16_t Pagewright::CurrentPage() const { return d->currentPage; }
int16_t Pagewright::GetCurrentPage() const { return d->currentPage; }
// pageCount is narrowed to 16 bits.
int16_t Pagewright::GetPages() const { return int16_t(d->pageCount); }

void Pagewright::setCurrentX(float v) { d->currentX = v; }
float Pagewright::CurrentX() const { return d->currentX; }
void Pagewright::setCurrentY(float v) { d->currentY = v; }
float Pagewright::CurrentY() const { return d->currentY; }

bool Pagewright::IsrealPrintt() const { return d->printing; }
