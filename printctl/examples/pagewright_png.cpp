// A small host of the library: builds a two-page document with a title, text,
// a table of boxes and some shapes, then renders every page to a PNG file.
//
//   pagewright-example [output folder]
#include <Pagewright.h>
#include <PwMessage.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

void buildDocument(Pagewright &pw)
{
    pw.NewDoc();
    pw.NewPage();
    pw.TitleOut(QStringLiteral("会计从业资格无纸化考试\r\n准考证"), 18);

    pw.setFontSize(12);
    pw.TextOut(QStringLiteral("姓名：张三\t考号：2010010001"));
    pw.Newrow();
    pw.TextOut(QStringLiteral("考生须知：请携带本准考证和有效身份证件，提前三十分钟到达考场，"
                              "考试开始后不得进入考场，不得携带通讯工具。"));
    pw.Newrow(200);

    // A small table drawn with boxes; the text sits inside each box.
    const float top = pw.CurrentY();
    const float widths[] = {1800, 2600, 2600, 2000};
    const QString heads[] = {QStringLiteral("科目"), QStringLiteral("日期"), QStringLiteral("时间"),
                             QStringLiteral("考场")};
    float x = 0;
    for (int i = 0; i < 4; ++i) {
        pw.BoxOut(x, top, x + widths[i], top + 420);
        pw.setCurrentX(x + 100);
        pw.setCurrentY(top + 90);
        pw.TextOut(heads[i]);
        x += widths[i];
    }
    pw.FilledBoxOut(0, top + 420, x, top + 480, 0x00C0C0C0);

    pw.setDrawWidth(2);
    pw.setForeColor(0x000000FF); // red
    pw.CircleOut(8000, 600, 500);
    pw.CircleOut(8000, 600, 350, 0x00FF0000, 0, 180);
    pw.setDrawStyle(1);
    pw.setDrawWidth(1);
    pw.LineOut(0, top + 800, pw.GetPrintWidth(), top + 800);
    pw.setDrawStyle(0);
    pw.setForeColor(0);

    pw.NewPage();
    pw.TitleOut(QStringLiteral("第二页"), 14, PwAlign::Left);
    for (int i = 1; i <= 10; ++i) {
        pw.TextOut(QStringLiteral("第%1行：右对齐的文字").arg(i), PwAlign::Right);
        pw.Newrow();
    }
    pw.DotOut(500, 8000, 0x00008000);
    pw.EndDoc();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    // Messages of the library go to the console here instead of dialogs.
    pwSetMessageHook([](const PwMessage &m) {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return PwMessage::Answer::Ok;
    });

    Pagewright pw;
    buildDocument(pw);

    // Sheet in twips, images at 150 dpi.
    const double dpi = 150;
    const QSize size(int(pw.ScaleWidth() / 1440.0 * dpi), int(pw.ScaleHeight() / 1440.0 * dpi));
    for (int16_t page = 1; page <= pw.GetPages(); ++page) {
        QImage image(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(dpi / 0.0254));
        image.setDotsPerMeterY(int(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        pw.paintPage(page, painter);
        painter.end();
        const QString file = dir.filePath(QStringLiteral("page%1.png").arg(page));
        if (!image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
