// The calibration page of a printer: crosses at known distances from the
// paper's corner and two millimetre rulers, drawn on A4 with zero margins so
// that every position is measured from the paper's top-left corner, as the
// certificates' positions are.

#include "arrange/ExamAdmin.h"

#include "Pagewright.h"

namespace {

struct Cross
{
    int x; // millimetres from the paper's left edge
    int y; // and from its top edge
};

// Top-left first: the offsets are read there. The others are 130 mm apart
// across and 220 mm down, for the scales.
constexpr Cross Crosses[] = {{40, 50}, {170, 50}, {40, 270}, {170, 270}, {105, 160}};

const char16_t *const Instructions[] = {
    u"校准方法(先校准比例，再校准偏移):",
    u"1. 用要校准的打印机按实际大小打印本页(A4，不缩放)。",
    u"2. 用直尺量出左右两个十字中心的间距和上下两个十字中心的间距(毫米)。",
    u"   横向比例 = 现有横向比例 × 130 ÷ 量得的左右间距；",
    u"   纵向比例 = 现有纵向比例 × 220 ÷ 量得的上下间距。",
    u"3. 量出左上角十字中心到纸张左边缘、上边缘的距离(毫米)。",
    u"   横向偏移 = 现有横向偏移 + 40 − 量得的左边距离(向右为正)；",
    u"   纵向偏移 = 现有纵向偏移 + 50 − 量得的上边距离(向下为正)。",
    u"4. 在“设置 → 打印机校准...”中输入，或运行",
    u"   kvo-cli printer calibrate 打印机名称 --dx 偏移 --dy 偏移 --sx 比例 --sy 比例",
    u"没有校准的打印机按横向偏移 -1.76、纵向偏移 -4.41 毫米，比例 1 打印；",
    u"预览和PDF文件总是按版面本来的位置显示。",
};

} // namespace

DocumentOutcome ExamAdmin::PrintCalibrationPage()
{
    Pagewright &p = control();
    const auto mm = [&p](double v) { return p.MmtoTwips(float(v)); };
    const auto textAt = [&p](const QString &text, float x, float y) {
        p.setCurrentX(x);
        p.setCurrentY(y);
        p.TextOut(text);
    };
    p.setPaperSize(PwPaper::A4);
    p.setOrientation(PwOrientation::Portrait);
    p.setLeftMargin(0);
    p.setTopMargin(0);
    p.setRightMargin(0);
    p.setBottomMargin(0);
    p.NewDoc();
    p.NewPage();
    p.setFontName(QStringLiteral("宋体"));
    p.setDrawWidth(1);
    p.setDrawStyle(0);

    p.setFontSize(16);
    p.setFontBold(true);
    p.setCurrentX(0);
    p.setCurrentY(mm(8));
    p.TextOut(QStringLiteral("打印机校准页"), PwAlign::Center);
    p.setFontBold(false);

    // Rulers along the top and the left edge, a tick every millimetre.
    p.setFontSize(7);
    const double top = 22;
    const double left = 12;
    p.LineOut(mm(left), mm(top), mm(200), mm(top));
    for (int x = int(left); x <= 200; ++x) {
        const double len = x % 10 == 0 ? 5 : x % 5 == 0 ? 3 : 1.5;
        p.LineOut(mm(x), mm(top), mm(x), mm(top + len));
        if (x % 10 == 0 && x > left) {
            const QString label = QString::number(x);
            textAt(label, mm(x) - p.TextWidth(label) / 2, mm(top + 5.5));
        }
    }
    p.LineOut(mm(left), mm(top), mm(left), mm(287));
    for (int y = int(top); y <= 287; ++y) {
        const double len = y % 10 == 0 ? 5 : y % 5 == 0 ? 3 : 1.5;
        p.LineOut(mm(left), mm(y), mm(left + len), mm(y));
        if (y % 10 == 0 && y > top + 10) // clear of the top ruler's numbers
            textAt(QString::number(y), mm(left + 6), mm(y) - p.TextHeight(QStringLiteral("0")) / 2);
    }

    p.setFontSize(9);
    for (const Cross &c : Crosses) {
        p.LineOut(mm(c.x - 6), mm(c.y), mm(c.x + 6), mm(c.y));
        p.LineOut(mm(c.x), mm(c.y - 6), mm(c.x), mm(c.y + 6));
        p.CircleOut(mm(c.x), mm(c.y), mm(2));
        textAt(QStringLiteral("(%1, %2)").arg(c.x).arg(c.y), mm(c.x + 2), mm(c.y + 2));
    }

    p.setFontSize(10);
    double y = 190;
    for (const char16_t *line : Instructions) {
        textAt(QString::fromUtf16(line), mm(30), mm(y));
        y += 5.5;
    }
    p.EndDoc();
    return DocumentOutcome::Printed;
}
