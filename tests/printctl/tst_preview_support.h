/*
 * Shared fixtures for the preview and printing tests. Probe exposes a Pagewright's private state.
 * Dialogs replaces the library's message and file-dialog hooks with queued answers for as long as
 * it lives, and records what was shown. The inline helpers draw a busy page or replay a stored
 * page onto a white 96-dpi image. A test creates Dialogs before anything that may show a message,
 * queues answers or file names first, and reads said and requests afterwards.
 */
#pragma once

// Fixtures of the preview, report file and printing tests.

#include "Pagewright.h"
#include "PagewrightTest_p.h"
#include "Preview_p.h"
#include "PrintingDialog.h"
#include "PwMessage.h"
#include "ReportFileDialog.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <deque>

// The control with its inner state in reach.
class Probe : public Pagewright
{
public:
    using Pagewright::Pagewright;
    // Goes through PagewrightTestAccess so tests can read and set private fields such as out,
    // printing and pages directly; ui returns the preview widget kept there.
    PagewrightPrivate *priv() { return PagewrightTestAccess::d(*this); }
    PwPreview *ui() { return priv()->preview; }
};

// Answers the library's messages and file dialogs from queues and records them.
class Dialogs
{
public:
    struct Said
    {
        QString text;
        QString title;
        PwMessage::Buttons buttons;
    };

    // Both setters return the hook that was active before, and the destructor puts it back. Each
    // message is appended to said before onMessage runs, so a callback sees it already counted.
    Dialogs()
    {
        m_message = pwSetMessageHook([this](const PwMessage &m) {
            said.append({m.text, m.title, m.buttons});
            if (onMessage)
                onMessage(m);
            // With no queued answer, a YesNo message gets Yes and any other message gets Ok, so a
            // test only queues the answers it wants to differ.
            if (answers.empty())
                return m.buttons == PwMessage::Buttons::YesNo ? PwMessage::Answer::Yes : PwMessage::Answer::Ok;
            const PwMessage::Answer a = answers.front();
            answers.pop_front();
            return a;
        });
        // Logs each request's title and hands out the queued file names in order; once the queue
        // is empty it returns an empty QString.
        m_file = pwSetFileDialogHook([this](const PwFileRequest &r) {
            requests.append(r.title);
            if (files.empty())
                return QString();
            const QString f = files.front();
            files.pop_front();
            return f;
        });
    }
    // Restores the hooks saved at construction, so several Dialogs objects unwind correctly only
    // when destroyed in reverse order of creation.
    ~Dialogs()
    {
        pwSetMessageHook(m_message);
        pwSetFileDialogHook(m_file);
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Said &s : said)
            out << s.text;
        return out;
    }

    QList<Said> said;
    std::deque<PwMessage::Answer> answers;
    std::deque<QString> files;
    QStringList requests;
    std::function<void(const PwMessage &)> onMessage;

private:
    PwMessageHook m_message;
    PwFileDialogHook m_file;
};

// One page with a record of every kind that draws, in several states.
inline void drawEveryKind(Pagewright &pw, int page)
{
    pw.setFontName(QStringLiteral("宋体"));
    pw.setFontSize(10.5f);
    pw.TextOut(QStringLiteral("准考证 第%1页 Admission").arg(page));
    pw.Newrow();
    pw.setFontBold(true);
    pw.setFontUnderline(true);
    pw.setFontName(QStringLiteral("黑体"));
    pw.setFontSize(16);
    pw.TextOut(QStringLiteral("考生姓名：张三"), 2);
    pw.Newrow();
    pw.setFontitalic(true);
    pw.setFontBold(false);
    pw.setFontUnderline(false);
    pw.setFontName(QStringLiteral("楷体_GB2312"));
    pw.setFontSize(12);
    pw.setForeColor(pwRgb(200, 0, 0));
    pw.TextOut(QStringLiteral("考场 101 座位 07"), 1);
    pw.setForeColor(0);
    pw.LineOut(0, 1500, 9000, 1500);
    pw.setDrawStyle(1);
    pw.LineOut(0, 1700, 9000, 1800);
    pw.setDrawStyle(0);
    pw.setDrawWidth(3);
    pw.BoxOut(100, 2000, 4000, 3500, pwRgb(0, 0, 255));
    pw.setDrawWidth(1);
    pw.FilledBoxOut(4500, 2000, 6000, 3000, pwRgb(0, 160, 0));
    pw.CircleOut(8000, 2700, 600, pwRgb(120, 0, 120));
    pw.CircleOut(8000, 4500, 600, 0, 30, 200, 0.5f);
    pw.DotOut(300, 4000, pwRgb(255, 0, 0));
    pw.setDrawMode(7);
    pw.FilledBoxOut(5000, 2500, 7000, 4000, pwRgb(255, 255, 0));
    pw.setDrawMode(13);
    pw.setCurrentX(200);
    pw.setCurrentY(5000);
    pw.TextOut(QStringLiteral("签名________"));
}

// A white image of the sheet at 96 dpi, the page picture's form at zoom 100.
inline QImage sheetImage(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    // 96 dots per inch divided by 0.0254 m per inch is about 3779.5, rounded to 3780 dots per
    // metre, so a painter on this image works at 96 dpi like the page picture.
    const int dpm = int(96.0 / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    return img;
}

// Paints the stored page through paintPage onto a fresh white sheet; the painter is ended before
// returning so the image is complete and no longer tied to a painter.
inline QImage replayed(Pagewright &pw, int page, const QSize &size)
{
    QImage img = sheetImage(size);
    QPainter painter(&img);
    pw.paintPage(int16_t(page), painter);
    painter.end();
    return img;
}
