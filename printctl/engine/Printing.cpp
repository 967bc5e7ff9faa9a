// Printing: the recorded pages replayed onto the printer, or onto a PDF file.

#include "Printing_p.h"

#include "Pagewright_p.h"
#include "PrintingDialog_p.h"
#include "PwMessage.h"
#include "SaveWhole_p.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QScopeGuard>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcPagewrightEngine)

QString pwChooseFileToWrite(const QString &title, const QString &filter);

namespace {

const QString InfoTitle = QStringLiteral("提示信息");

// The control's printer, created on first use: constructing it asks the print
// system for its default printer, which a document that is only previewed never needs.
class PrinterHolder : public QObject
{
public:
    // The object name is what printer() searches for among the control's direct children, so each
    // control keeps a single holder.
    explicit PrinterHolder(QObject *parent) : QObject(parent) { setObjectName(name()); }
    static QString name() { return QStringLiteral("pagewright-printer"); }
    QPrinter printer{QPrinter::HighResolution};
};

// Sets up the job's painter on the first sheet actually printed, so that a
// job without pages sends nothing to the printer.
bool startSheets(PagewrightPrivate *d, PwPrintJob &job)
{
    // After the first sheet, each page starts a new sheet and the calibration transform is set
    // again on it. A failed newPage stops the job.
    if (job.started) {
        if (!job.printer->newPage())
            return false;
        job.painter.setWorldTransform(job.calibration);
        return true;
    }
    if (!job.painter.begin(job.printer))
        return false;
    job.started = true;
    job.painter.setWorldTransform(job.calibration);
    const QRect area = job.printer->pageLayout().paintRectPixels(job.printer->resolution());
    // Surface size in twips: 1440 / resolution twips per device pixel. At 600 dpi that is 2.4, so
    // a printable area 4800 pixels wide becomes 11520 twips.
    const float perPixel = 1440.0f / float(job.printer->resolution());
    job.surface.usePainter(&job.painter, float(area.width()) * perPixel, float(area.height()) * perPixel);
    // Font and pen are applied once, after the surface is bound to the painter for the first time.
    d->applyFontToSurface();
    d->applyPenToSurface();
    return true;
}

// No printer chosen, and no file for a PDF printer: what Qt gives when no
// printer is installed (a PDF printer without a file).
bool printsNowhere(const QPrinter *pr)
{
    // A native printer needs a name; any other output format needs a file name.
    return pr->outputFormat() == QPrinter::NativeFormat ? pr->printerName().isEmpty()
                                                        : pr->outputFileName().isEmpty();
}

void printerUnavailable()
{
    pwMessage(QStringLiteral("您选择的打印机当前不可用\r请确定您选择的打印是否开机,或者与打印机相联的计算机已开机\r"
                             "如果是使用网络打印机,请确认网络是否正常"),
              QStringLiteral("不能打印"));
}

} // namespace

QString pwPdfSavedText()
{
    return QStringLiteral("报表导出为PDF文件成功");
}

QPageLayout::Orientation pwQtOrientation(int orientation)
{
    // Any value other than Landscape maps to Portrait.
    return orientation == PwOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The paper of the document as Qt names it (portrait dimensions).
QPageSize pwPageSizeOf(const PagewrightPrivate *d)
{
    // A paper code other than User that Qt recognises is used directly. Anything else becomes a
    // custom size.
    if (d->paperSize != PwPaper::User) {
        const QPageSize::PageSizeId id = QPageSize::id(d->paperSize);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    // Twips / 20 gives points, with the shorter side as the width so the size stays portrait. For
    // example, 11906 x 16838 twips gives about 595.3 x 841.9 pt.
    const float w = std::min(d->scaleWidth, d->scaleHeight);
    const float h = std::max(d->scaleWidth, d->scaleHeight);
    return QPageSize(QSizeF(w / 20.0, h / 20.0), QPageSize::Point, QString(), QPageSize::ExactMatch);
}

std::optional<QTransform> pwCalibrationTransform(const PwCalibration &c, double dpiX, double dpiY)
{
    const bool finite = std::isfinite(c.dxMm) && std::isfinite(c.dyMm) && std::isfinite(c.sx) && std::isfinite(c.sy);
    // Non-finite values, non-positive scales and non-positive resolutions give no transform, so
    // the caller uses the fixed margin shift instead.
    if (!finite || !(c.sx > 0) || !(c.sy > 0) || !(dpiX > 0) || !(dpiY > 0))
        return std::nullopt;
    // Stretched from the corner first, then moved: a point p lands at p·s + d.
    return QTransform(c.sx, 0, 0, c.sy, c.dxMm / 25.4 * dpiX, c.dyMm / 25.4 * dpiY);
}

void Pagewright::setCalibrationLookup(PwCalibrationLookup lookup)
{
    d->calibrationLookup = std::move(lookup);
}

QPrinter *Pagewright::printer()
{
    // Only direct children are searched. The first call creates the holder, and later calls return
    // the same printer.
    auto *holder = dynamic_cast<PrinterHolder *>(
        findChild<QObject *>(PrinterHolder::name(), Qt::FindDirectChildrenOnly));
    if (!holder)
        holder = new PrinterHolder(this);
    return &holder->printer;
}

int16_t PagewrightPrivate::surfaceDrawWidth() const
{
    // The preview keeps the document's width as it is.
    if (!printing)
        return drawWidth;
    // printlinetimes 0 leaves the printer's width as it is.
    if (printLineTimes == 0)
        return out->drawWidth;
    // When printing, the width is scaled and clamped to 1..32767. For example, width 3 with
    // printlinetimes 2.5 gives 7.5, which rounds to 8.
    return int16_t(std::clamp<long>(std::lround(float(drawWidth) * printLineTimes), 1, 32767));
}

// PreparePrinter: the printer takes the document's orientation and paper.
static bool preparePrinter(PagewrightPrivate *d, QPrinter *pr)
{
    // A printer that cannot take the orientation is reported as unavailable, the same as one with
    // no output.
    if (printsNowhere(pr) || !pr->isValid() || !pr->setPageOrientation(pwQtOrientation(d->orientation))) {
        printerUnavailable();
        return false;
    }
    // A paper size the printer rejects gets its own message, and nothing is printed.
    if (!pr->setPageSize(pwPageSizeOf(d))) {
        pwMessage(QStringLiteral("对不起,当前打印机 ") + pr->printerName()
                      + QStringLiteral(" 不支持当前设置的打印纸类型,打印失败\r请通过页面设置来查看当前设置的纸型,改变纸型后再试着打印"),
                  InfoTitle);
        return false;
    }
    // The sheet's origin is the printer's printable area, as the margin
    // offsets of printing expect.
    pr->setFullPage(false);
    // The page margins are set to the printer's minimum margins.
    pr->setPageMargins(pr->pageLayout().minimumMargins(), pr->pageLayout().units());
    return true;
}

void Pagewright::StartPrint(int16_t pagefrom, int16_t pageto, bool showprint)
{
    QPrinter *pr = printer();
    int first = 0;
    int last = 0;
    // The check runs only when the dialog would be shown. After offering a PDF export, printing
    // ends either way.
    if (showprint && printsNowhere(pr)) {
        // The print dialog would list no printer and its Print button do nothing.
        const auto answer = pwMessage(QStringLiteral("没有可用的打印机,不能打印。\r\r您要把报表导出为PDF文件吗?"
                                                     "单击'是'按钮选择PDF文件,单击'否'按钮取消打印"),
                                      QStringLiteral("不能打印"), PwMessage::Buttons::YesNo, PwMessage::Icon::Warning);
        if (answer == PwMessage::Answer::Yes && SavePdf(QString()))
            pwMessage(pwPdfSavedText(), InfoTitle);
        return;
    }
    if (showprint) {
        // The dialog opens with the document's paper and orientation already set.
        pr->setPageSize(pwPageSizeOf(d.get()));
        pr->setPageOrientation(pwQtOrientation(d->orientation));
        PwPrintRequest request{pr, d->pageCount};
        if (!pwShowPrintDialog(request))
            return;
        first = request.fromPage;
        last = request.toPage;
        const QPageLayout chosen = pr->pageLayout();
        const int chosenPaper = chosen.pageSize().windowsId();
        const int chosenOrientation = chosen.orientation() == QPageLayout::Landscape ? PwOrientation::Landscape : PwOrientation::Portrait;
        // A paper change counts only when the document's paper is not User and Qt reports a
        // positive code for the chosen size. A change of orientation always counts.
        const bool paperKnown = d->paperSize != PwPaper::User && chosenPaper > 0;
        if ((paperKnown && chosenPaper != d->paperSize) || chosenOrientation != d->orientation) {
            if (d->reportMode) {
                const auto answer = pwMessage(
                    QStringLiteral("当前要打印的是打开的报表文件,纸张大小和方向设置将不起作用,程序按该报表文件保存时的打印参数进行打印"
                                   "\r\r您要打印吗?单击'是'按钮开始打印,单击'否'按钮取消打印"),
                    InfoTitle, PwMessage::Buttons::YesNo);
                // An opened report keeps its saved settings, so the user may only continue or
                // cancel.
                if (answer != PwMessage::Answer::Yes)
                    return;
            } else {
                if (chosenPaper > 0)
                    setPaperSize(int16_t(chosenPaper));
                setOrientation(int16_t(chosenOrientation));
                // The document is rebuilt for the new sheet, so the page count can change; the
                // last page is clamped to the new count.
                MyRefresh();
                first = request.fromPage;
                last = std::min<int>(request.toPage, d->pageCount);
            }
        }
    } else {
        // Without the dialog, 0 or negative bounds mean the first and last page. The start page is
        // not clamped, so a start past the end prints nothing.
        first = pagefrom <= 0 ? 1 : pagefrom;
        last = pageto <= 0 ? d->pageCount : pageto;
        last = std::min<int>(last, d->pageCount);
    }
    if (!preparePrinter(d.get(), pr))
        return;

    // The margins are saved before the fixed shift below, and the restore guard puts them back.
    const int16_t margins[4] = {d->leftMargin, d->topMargin, d->bottomMargin, d->rightMargin};
    PwPrintJob job;
    job.printer = pr;
    // A calibrated printer prints through its calibration instead of the fixed shift.
    std::optional<QTransform> calibration;
    // A lookup that returns a calibration the transform rejects is logged, and the fixed shift is
    // used instead.
    if (d->calibrationLookup) {
        if (const std::optional<PwCalibration> c = d->calibrationLookup(*pr)) {
            calibration = pwCalibrationTransform(*c, pr->logicalDpiX(), pr->logicalDpiY());
            if (!calibration)
                qCInfo(lcPagewrightEngine) << "calibration of" << pr->printerName() << "ignored: scale"
                                           << c->sx << c->sy << "offsets" << c->dxMm << c->dyMm;
        }
    }
    // Put back whatever way the loop ends.
    const auto restore = qScopeGuard([&] {
        if (job.started && job.painter.isActive())
            job.painter.end();
        d->printJob = nullptr;
        d->setPagePictureVisible(true);
        d->setBusy(false);
        d->out = &d->pagePicture;
        d->printing = false;
        d->applyPenToSurface();
        pr->setCopyCount(1);
        d->leftMargin = margins[0];
        d->topMargin = margins[1];
        d->bottomMargin = margins[2];
        d->rightMargin = margins[3];
    });
    if (calibration) {
        job.calibration = *calibration;
    } else {
        // Fixed shifts in twips, used only when there is no calibration.
        d->leftMargin -= 100;
        d->topMargin -= 250;
        d->bottomMargin += 250;
        d->rightMargin -= 100;
    }
    d->printJob = &job;
    d->out = &job.surface;
    d->printing = true;
    d->setBusy(true);
    // Each sheet is started before its page is drawn, so MyShowPage replays onto job.surface.
    for (int page = first;; ++page) {
        if (page > last)
            break;
        if (!startSheets(d.get(), job)) {
            qCInfo(lcPagewrightEngine) << "printer refused page" << page;
            printerUnavailable();
            break;
        }
        MyShowPage(int16_t(page));
        // abortIfTextOffSheet can clear printing partway through a page; the remaining pages are
        // then skipped.
        if (!d->printing)
            break;
    }
}

bool PagewrightPrivate::abortIfTextOffSheet(float devTop, float lineHeight)
{
    // This acts only during a printer job; a PDF export has no printJob. For example, with a sheet
    // 16000 high, devTop 15900 and lineHeight 200 reach 16100, which aborts the job.
    if (!printing || !printJob || devTop + lineHeight <= out->height())
        return false;
    pwMessage(QStringLiteral("警告:可能是页面下边距设置值太小,无法打印,请增大页面下边距后重新打印。\r打印终止"),
              QStringLiteral("打印终止"));
    printing = false;
    printJob->printer->abort();
    // Output goes back to the preview picture, so the rest of the page's replay lands there and
    // the caller sees true.
    out = &pagePicture;
    applyFontToSurface();
    applyPenToSurface();
    return true;
}

bool Pagewright::SavePdf(const QString &filen, int16_t pagefrom, int16_t pageto)
{
    // With no pages, or with an empty range after clamping, nothing is written and the result is
    // false.
    if (d->pageCount <= 0)
        return false;
    QString path = filen;
    if (path.trimmed().isEmpty()) {
        // A blank name asks the user for a file; cancelling the chooser returns false.
        path = pwChooseFileToWrite(QStringLiteral("请选择要保存的PDF文件"), QStringLiteral("PDF文件(*.pdf)|*.pdf"));
        if (path.isEmpty())
            return false;
    }
    const int first = pagefrom <= 0 ? 1 : pagefrom;
    const int last = std::min<int>(pageto <= 0 ? d->pageCount : pageto, d->pageCount);
    if (first > last)
        return false;

    // Written whole or not at all: a failed export leaves an older file intact
    // and is reported instead of passing for success.
    const auto writePages = [&](QIODevice &file) {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Pagewright"));
        // A printer's resolution, so that line widths come out as on paper.
        writer.setResolution(600);
        // Zero margins: the sheet fills the PDF page, unlike the printer, which keeps its minimum
        // margins.
        writer.setPageLayout(QPageLayout(pwPageSizeOf(d.get()), pwQtOrientation(d->orientation), QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        PwSurface surface;
        // The surface takes the sheet's size in twips.
        surface.usePainter(&painter, d->scaleWidth, d->scaleHeight);
        const auto restore = qScopeGuard([&] {
            d->out = &d->pagePicture;
            d->printing = false;
            d->applyPenToSurface();
            d->setBusy(false);
        });
        d->out = &surface;
        // printing routes MyShowPage onto this surface instead of the preview picture. The guard
        // turns it off again, even after a failure.
        d->printing = true;
        d->setBusy(true);
        d->applyFontToSurface();
        d->applyPenToSurface();
        for (int page = first; page <= last; ++page) {
            // Every page but the first starts a new PDF page.
            if (page != first)
                writer.newPage();
            MyShowPage(int16_t(page));
        }
        surface.release();
        // The result of end() decides whether pwSaveWhole keeps the file.
        return painter.end();
    };
    QString error;
    if (!pwSaveWhole(path, writePages, &error)) {
        qCInfo(lcPagewrightEngine) << "saving" << path << "failed:" << error;
        pwMessage(QStringLiteral("保存PDF文件失败,不能写入文件") + path + QLatin1Char('\r') + error, InfoTitle);
        return false;
    }
    return true;
}
