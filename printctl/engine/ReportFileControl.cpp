// SaveReport and OpenReport: the document to and from a report file.

#include "Pagewright_p.h"
#include "PwMessage.h"
#include "ReportFile.h"
#include "ReportFileDialog.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPagewrightEngine)

namespace {

const QString ReportFilter = QStringLiteral("报表文件(*.rpf)|*.rpf");
const QString InfoTitle = QStringLiteral("提示信息");

bool isBlank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// ResetForReport: the document is emptied for the report's content.
void resetForReport(PagewrightPrivate *d)
{
    d->recording = false;
    d->reportMode = true;
    d->setPagePictureVisible(false);
    d->setScrollBarsVisible(false);
    d->printing = false;
    for (QString &page : d->pages)
        page.clear();
    d->pictures = {QByteArray()};
    d->pictureCount = 0;
    d->pictureCache.clear();
    d->saveDrawingState();
    d->setBusy(true);
    d->setIndicator(QStringLiteral("正在处理第%1页").arg(d->currentPage + 1));
}

} // namespace

// Asks for a file to write; an existing one only after the operator agreed.
QString pwChooseFileToWrite(const QString &title, const QString &filter)
{
    const QString name = pwChooseFile({PwFileRequest::Kind::Save, title, filter, QString()});
    if (name.isEmpty())
        return {};
    if (QFileInfo::exists(name)
        && pwMessage(QStringLiteral("文件") + name + QStringLiteral("已经存在,是否覆盖?"), InfoTitle,
                     PwMessage::Buttons::YesNo, PwMessage::Icon::Question)
               != PwMessage::Answer::Yes)
        return {};
    return name;
}

bool Pagewright::SaveReport(const QString &filen, const QString &themm)
{
    Q_UNUSED(themm);
    if (isBlank(d->pages[0]))
        return false;
    QString path = filen;
    if (isBlank(path)) {
        path = pwChooseFileToWrite(QStringLiteral("请选择要保存的报表文件"), ReportFilter);
        if (path.isEmpty())
            return false;
    }
    ReportContent content;
    content.pageCount = d->pageCount;
    for (int i = 0; i < PwPageSlots; ++i)
        content.pages[i] = d->pages[i];
    content.pictures = d->pictures.mid(0, qsizetype(d->pictureCount) + 1);
    content.pictures.resize(qsizetype(d->pictureCount) + 1);
    content.pictures[0].clear();
    QString error;
    // Written whole or not at all: a failed save leaves an older file intact
    // and is reported instead of passing for success.
    if (!ReportFile::write(path, content, &error)) {
        qCInfo(lcPagewrightEngine) << "saving" << path << "failed:" << error;
        pwMessage(QStringLiteral("保存报表文件失败\r") + error, InfoTitle);
        return false;
    }
    return true;
}

bool Pagewright::OpenReport(const QString &filename)
{
    QString path = filename;
    if (isBlank(path)) {
        path = pwChooseFile({PwFileRequest::Kind::Open, QString(), ReportFilter, QString()});
        if (isBlank(path))
            return false;
    }
    if (!QFileInfo(path).isFile())
        return false;
    d->reportFileName = path;

    // Read and check the whole file in memory first: no working copy is
    // written, so a report opens from a read-only folder too.
    const ReportReadResult r = ReportFile::read(path);
    resetForReport(d.get());
    if (!r.ok) {
        qCInfo(lcPagewrightEngine) << "opening" << path << "failed:" << r.error;
        d->setBusy(false);
        pwMessage(QStringLiteral("打开报表文件失败,可能是不正确的报表文件格式\r") + r.error,
                  QStringLiteral("打开文件失败"));
        d->reportMode = false;
        d->pageCount = 0;
        EndDoc();
        ClearDoc();
        return false;
    }
    for (int i = 0; i < PwPageSlots; ++i)
        d->pages[i] = r.content.pages[i];
    d->pageCount = r.content.pageCount;
    d->pictures = r.content.pictures;
    d->pictureCount = r.content.pictureCount();
    d->setBusy(false);
    EndDoc();
    return true;
}

int32_t Pagewright::pictureCount() const
{
    return d->pictureCount;
}
