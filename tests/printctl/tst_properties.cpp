// The control's properties as a host keeps them: a new control's values, the
// setters' side effects and change signal, and the property bag.

#include "PropertyBag.h"
#include "tst_preview_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using Action = std::function<void(Pagewright &)>;
using Getter = std::function<double(Pagewright &)>;
// Exercises Pagewright's persistence. WriteProperties fills a PwPropertyBag in a fixed key order
// and leaves out keys whose value equals their write default. ReadProperties restores a control
// from a bag, giving each missing key its read default through the setters. The tests also check
// which setters emit propertyChanged with their key, that setters reach the output surface, and
// that one bad value refuses the whole bag with a message. They cover the bag's JSON text form and
// its own default handling too. These declarations let Action and Getter lambdas travel as QTest
// data columns.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Getter)

namespace {

// Unparsable text gives a null document, whose object() is empty, so a broken literal here reads
// as an empty bag.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Writes the control into a fresh bag, so a control's whole persisted state can be compared before
// and after a read.
PwPropertyBag bagOf(const Pagewright &pw)
{
    PwPropertyBag bag;
    pw.WriteProperties(bag);
    return bag;
}

} // namespace

class TstProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newControlWritesItsValuesInOrder()
    {
        Pagewright pw;
        const PwPropertyBag bag = bagOf(pw);
        // A new control differs from the write defaults only in its smallest font size.
        QCOMPARE(bag.names(),
                 QStringList({"bottomcellmargin", "bottommargin", "drawstyle", "drawmode", "drawwidth", "font",
                              "forecolor", "leftcellmargin", "leftmargin", "orientation", "rightcellmargin",
                              "rightmargin", "topcellmargin", "topmargin", "currentx", "currenty", "scaleheight",
                              "scalewidth", "papersize", "ToolBarvisible", "fontsizemin"}));
        // 11906 by 16838 twips is the sheet for papersize 9 in orientation 1. fontsizemin appears
        // because the new control's 7 differs from the write default of 6 used in
        // defaultsAreLeftOutAndReadBack.
        QCOMPARE(bag.toJson(), json(R"({"bottomcellmargin": 50, "bottommargin": 850, "drawstyle": 0,
            "drawmode": 13, "drawwidth": 1,
            "font": {"name": "宋体", "size": 12, "bold": false, "italic": false, "underline": false,
                     "strikethrough": false, "weight": 400, "charset": 134},
            "forecolor": 0, "leftcellmargin": 50, "leftmargin": 850, "orientation": 1, "rightcellmargin": 50,
            "rightmargin": 850, "topcellmargin": 50, "topmargin": 850, "currentx": 0, "currenty": 0,
            "scaleheight": 16838, "scalewidth": 11906, "papersize": 9, "ToolBarvisible": true,
            "fontsizemin": 7})"));
        // And the ones left out because they keep their defaults.
        QCOMPARE(pw.RowSpace(), 1.0f);
        QCOMPARE(pw.cellrowspace(), 0.2f);
        QCOMPARE(pw.printlinetimes(), 3.0f);
        QVERIFY(!pw.NumberMulline());
        QVERIFY(pw.DateMulline());
        QCOMPARE(pw.FooterFontName(), QStringLiteral("楷体_GB2312"));
        QCOMPARE(pw.FooterFontSize(), int16_t(9));
        QCOMPARE(pw.Zoom(), int16_t(100));
    }

    // Each row pairs a setter call with the key propertyChanged must carry, and an empty key means
    // no emission. Font name and strikethrough both mark the single font key. Weight, sheet width,
    // position, orientation and a known paper size emit nothing.
    void settersMarkTheirKey_data()
    {
        QTest::addColumn<Action>("set");
        QTest::addColumn<QString>("marked"); // empty: nothing marked

        QTest::newRow("margin") << Action([](Pagewright &p) { p.setBottomMargin(1000); }) << QStringLiteral("bottommargin");
        QTest::newRow("cell margin") << Action([](Pagewright &p) { p.setleftcellmargin(80); }) << QStringLiteral("leftcellmargin");
        QTest::newRow("cell line spacing") << Action([](Pagewright &p) { p.setcellrowspace(0.5f); }) << QStringLiteral("cellrowspace");
        QTest::newRow("line width factor") << Action([](Pagewright &p) { p.setprintlinetimes(2); }) << QStringLiteral("printlinetimes");
        QTest::newRow("date breaking") << Action([](Pagewright &p) { p.setDateMulline(false); }) << QStringLiteral("datemulline");
        QTest::newRow("footer font") << Action([](Pagewright &p) { p.setFooterFontName("黑体"); }) << QStringLiteral("footerfontname");
        QTest::newRow("draw style") << Action([](Pagewright &p) { p.setDrawStyle(2); }) << QStringLiteral("drawstyle");
        QTest::newRow("draw width") << Action([](Pagewright &p) { p.setDrawWidth(3); }) << QStringLiteral("drawwidth");
        QTest::newRow("colour") << Action([](Pagewright &p) { p.setForeColor(255); }) << QStringLiteral("forecolor");
        QTest::newRow("font name") << Action([](Pagewright &p) { p.setFontName("黑体"); }) << QStringLiteral("font");
        QTest::newRow("strikethrough") << Action([](Pagewright &p) { p.setFontStrikethru(true); }) << QStringLiteral("font");
        QTest::newRow("toolbar") << Action([](Pagewright &p) { p.setToolBarvisible(false); }) << QStringLiteral("ToolBarvisible");
        QTest::newRow("zoom") << Action([](Pagewright &p) { p.setZoom(150); }) << QStringLiteral("zoom");
        QTest::newRow("font weight") << Action([](Pagewright &p) { p.setFontWeight(700); }) << QStringLiteral("");
        QTest::newRow("sheet width") << Action([](Pagewright &p) { p.setScaleWidth(10000); }) << QStringLiteral("");
        QTest::newRow("position") << Action([](Pagewright &p) { p.setCurrentX(100); }) << QStringLiteral("");
        QTest::newRow("orientation") << Action([](Pagewright &p) { p.setOrientation(2); }) << QStringLiteral("");
        QTest::newRow("paper size") << Action([](Pagewright &p) { p.setPaperSize(8); }) << QStringLiteral("");
        // An unknown code falls back to A4 and, unlike a known size, marks papersize.
        QTest::newRow("unknown paper, A4 taken") << Action([](Pagewright &p) { p.setPaperSize(4321); }) << QStringLiteral("papersize");
    }
    void settersMarkTheirKey()
    {
        QFETCH(Action, set);
        QFETCH(QString, marked);
        // Dialogs collects the message box that the unknown-paper row raises.
        Dialogs dialogs;
        Pagewright pw;
        QSignalSpy spy(&pw, &Pagewright::propertyChanged);
        set(pw);
        // Exactly one emission is expected, so a setter that marked twice or also marked another
        // key fails.
        QCOMPARE(spy.count(), marked.isEmpty() ? 0 : 1);
        if (!marked.isEmpty())
            QCOMPARE(spy.first().first().toString(), marked);
    }

    void settersApplyToTheOutputSurface()
    {
        Probe pw;
        pw.setDrawStyle(2);
        pw.setDrawMode(7);
        pw.setForeColor(0xFF);
        pw.setFontName(QStringLiteral("黑体"));
        pw.setFontUnderline(true);
        // priv()->out is the surface drawing goes to, and each setter above must have reached it
        // as well as the control's own value.
        const PwSurface *out = pw.priv()->out;
        QCOMPARE(out->drawStyle, 2);
        QCOMPARE(out->drawMode, 7);
        QCOMPARE(out->foreColor, 0xFF);
        QCOMPARE(out->font().name, QStringLiteral("黑体"));
        QVERIFY(out->font().underline);
        // A sheet size of its own makes the paper user-defined.
        pw.setScaleWidth(10000);
        // 256 is what PaperSize reports once the sheet width is set directly; the width itself is
        // kept as given.
        QCOMPARE(pw.PaperSize(), int16_t(256));
        QCOMPARE(pw.ScaleWidth(), 10000.0f);
    }

    // Showing a document's page gives the control that document's margins:
    // not a setting the host made.
    void documentPagesMarkNothing()
    {
        Pagewright pw;
        pw.setLeftMargin(300);
        pw.NewDoc();
        pw.NewPage();
        pw.setLeftMargin(900);
        QSignalSpy spy(&pw, &Pagewright::propertyChanged);
        // EndDoc shows the document's page, which brings back the 300 margin held before the 900
        // was set. That replacement emits no propertyChanged.
        pw.EndDoc();
        QCOMPARE(pw.LeftMargin(), int16_t(300));
        QCOMPARE(spy.count(), 0);
    }

    void defaultsAreLeftOutAndReadBack()
    {
        Pagewright pw;
        pw.setFontSizeMin(6);
        const PwPropertyBag bag = bagOf(pw);
        // None of these keys is written: each keeps its default or, for fontsizemin, was set to
        // its write default of 6.
        for (const char *key : {"rowspace", "cellrowspace", "printlinetimes", "numbermulline", "datemulline",
                                "fontsizemin", "footerfontname", "footerfontsize", "zoom"})
            QVERIFY2(!bag.contains(QLatin1String(key)), key);
        // back is moved off the defaults first, so the read must restore them rather than leave
        // them alone.
        Pagewright back;
        back.setRowSpace(2);
        back.setZoom(50);
        back.setDateMulline(false);
        QVERIFY(back.ReadProperties(bag));
        // Writing back gives exactly the same bag, so the round trip lost or added nothing.
        QCOMPARE(bagOf(back), bag);
        QCOMPARE(back.FontSizeMin(), 6.0f);
        QCOMPARE(back.RowSpace(), 1.0f);
        QCOMPARE(back.Zoom(), int16_t(100));
        QVERIFY(back.DateMulline());
    }

    void changedValuesRoundTrip()
    {
        Pagewright pw;
        pw.setOrientation(2);
        pw.setBottomMargin(1000);
        pw.setcellrowspace(0.7f);
        pw.setprintlinetimes(1.5f);
        pw.setNumberMulline(true);
        pw.setFooterFontSize(12);
        pw.setFontName(QStringLiteral("黑体"));
        pw.setFontSize(10.5f);
        pw.setFontBold(true);
        pw.setDrawStyle(3);
        pw.setToolBarvisible(false);
        pw.setZoom(75);
        const PwPropertyBag bag = bagOf(pw);
        // The float 0.7f is stored as the double 0.7, not its widened binary value of about
        // 0.69999999, so the JSON reads as typed.
        QCOMPARE(bag.ReadProperty(QStringLiteral("cellrowspace")), QJsonValue(0.7));

        Pagewright back;
        QVERIFY(back.ReadProperties(bag));
        QCOMPARE(bagOf(back), bag);
        QCOMPARE(back.Orientation(), int16_t(2));
        QVERIFY(back.ScaleWidth() > back.ScaleHeight()); // the A4 sheet turned
        QCOMPARE(back.cellrowspace(), 0.7f);
        QCOMPARE(back.FontSize(), 10.5f);
        QVERIFY(back.FontBold());
        // FontBold true reads back as weight 700.
        QCOMPARE(back.FontWeight(), 700.0f);
        QVERIFY(!back.ToolBarvisible());
    }

    // A key the bag does not hold takes its read default, which for the page
    // and the top and bottom cell margins is not a new control's value.
    void missingKeysTakeReadDefaults_data()
    {
        // Each row reads one property after a bag holding only drawwidth is read. The page margins
        // read back 1134 where a new control writes 850, and the top and bottom cell margins read
        // 100 where it writes 50.
        QTest::addColumn<Getter>("get");
        QTest::addColumn<double>("value");
        QTest::newRow("bottommargin") << Getter([](Pagewright &p) { return p.BottomMargin(); }) << 1134.0;
        QTest::newRow("leftmargin") << Getter([](Pagewright &p) { return p.LeftMargin(); }) << 1134.0;
        QTest::newRow("topcellmargin") << Getter([](Pagewright &p) { return p.TopCellMargin(); }) << 100.0;
        QTest::newRow("bottomcellmargin") << Getter([](Pagewright &p) { return p.BottomCellMargin(); }) << 100.0;
        QTest::newRow("leftcellmargin") << Getter([](Pagewright &p) { return p.leftcellmargin(); }) << 50.0;
        QTest::newRow("fontsizemin") << Getter([](Pagewright &p) { return p.FontSizeMin(); }) << 6.0;
        QTest::newRow("drawmode") << Getter([](Pagewright &p) { return p.DrawMode(); }) << 13.0;
        QTest::newRow("papersize") << Getter([](Pagewright &p) { return p.PaperSize(); }) << 9.0;
        QTest::newRow("currentx") << Getter([](Pagewright &p) { return p.CurrentX(); }) << 0.0;
    }
    void missingKeysTakeReadDefaults()
    {
        QFETCH(Getter, get);
        QFETCH(double, value);
        // Each property is first moved off its read default, so every row proves the missing key
        // reset it.
        Pagewright pw;
        pw.setBottomMargin(500);
        pw.setLeftMargin(500);
        pw.setleftcellmargin(10);
        pw.setBottomCellMargin(10);
        pw.setTopCellMargin(10);
        pw.setFontSizeMin(9);
        pw.setDrawMode(4);
        pw.setPaperSize(8);
        pw.setCurrentX(77);
        QVERIFY(pw.ReadProperties(PwPropertyBag::fromJson(json(R"({"drawwidth": 2})"))));
        QCOMPARE(get(pw), value);
        // The one key present is applied as given.
        QCOMPARE(pw.DrawWidth(), int16_t(2));
    }

    // The two attribute keys are read but never written: a bag without a font
    // turns both off, and the font of a bag brings its own.
    void strikethroughAndUnderlineKeys()
    {
        Pagewright pw;
        pw.setFontUnderline(true);
        pw.setFontStrikethru(true);
        // An empty bag holds neither attribute key, so both are turned off rather than kept.
        QVERIFY(pw.ReadProperties(PwPropertyBag()));
        QVERIFY(!pw.FontUnderline());
        QVERIFY(!pw.FontStrikethru());

        // A bag with only the strikethrough key turns that attribute on and still clears
        // underline.
        QVERIFY(pw.ReadProperties(PwPropertyBag::fromJson(json("{\"(fontstrikethru\": true}"))));
        QVERIFY(pw.FontStrikethru());
        QVERIFY(!pw.FontUnderline());

        // The font object names only underline, so underline comes on and strikethrough goes off.
        QVERIFY(pw.ReadProperties(PwPropertyBag::fromJson(json(R"({"font": {"name": "黑体", "underline": true}})"))));
        QVERIFY(pw.FontUnderline());
        QVERIFY(!pw.FontStrikethru());
        QCOMPARE(pw.FontName(), QStringLiteral("黑体"));
        QCOMPARE(pw.FontSize(), 12.0f); // not named: the current font's
    }

    void readingGoesThroughTheSetters()
    {
        Pagewright pw;
        QSignalSpy spy(&pw, &Pagewright::propertyChanged);
        // Missing keys are applied too, each through its setter, so propertyChanged fires for keys
        // such as bottommargin and zoom that the bag lacks.
        QVERIFY(pw.ReadProperties(PwPropertyBag::fromJson(json(R"({"papersize": 8, "datemulline": false})"))));
        QCOMPARE(pw.PaperSize(), int16_t(8)); // and its sheet
        // Paper 8 is 16838 twips wide, the height of the A4 sheet.
        QCOMPARE(pw.ScaleWidth(), 16838.0f);
        QVERIFY(!pw.DateMulline());
        QStringList marked;
        for (const QList<QVariant> &args : spy)
            marked << args.first().toString();
        QVERIFY(marked.contains(QStringLiteral("bottommargin")));
        QVERIFY(marked.contains(QStringLiteral("zoom")));
        QVERIFY(!marked.contains(QStringLiteral("datemulline"))); // stored without a mark
    }

    void badValuesChangeNothing_data()
    {
        QTest::addColumn<QString>("bag");
        QTest::addColumn<QString>("error");
        // Builds a row from UTF-8 literals so the JSON and the expected message can hold non-ASCII
        // text.
        const auto row = [](const char *name, const char *bag, const char *error) {
            QTest::newRow(name) << QString::fromUtf8(bag) << QString::fromUtf8(error);
        };
        // The valid topmargin in the same bag is not applied either, because the read refuses the
        // bag as a whole.
        row("text for a margin", R"({"topmargin": 1, "bottommargin": "wide"})",
            R"(属性"bottommargin"应为-32768到32767之间的整数)");
        // 40000 is outside the 16-bit range the message states.
        row("beyond an Integer", R"({"leftmargin": 40000})", R"(属性"leftmargin"应为-32768到32767之间的整数)");
        row("null", R"({"rowspace": null})", R"(属性"rowspace"应为数值)");
        row("number for a text", R"({"footerfontname": 5})", R"(属性"footerfontname"应为文字)");
        row("font as text", R"({"font": "宋体"})", R"(属性"font"应为字体对象)");
        row("font attribute", R"({"font": {"name": "宋体", "colour": 1}})", R"(属性"font"的"colour"不是字体的属性)");
        // Size 0 is refused because the size must be positive.
        row("font size", R"({"font": {"size": 0}})", R"(属性"font"的"size"应为正的字号)");
    }
    void badValuesChangeNothing()
    {
        QFETCH(QString, bag);
        QFETCH(QString, error);
        Pagewright pw;
        const PwPropertyBag before = bagOf(pw);
        QString why;
        // ReadProperties returns false and puts the message in why, and the control's bag must
        // match the one taken before.
        QVERIFY(!pw.ReadProperties(PwPropertyBag::fromJson(json(bag.toUtf8().constData())), &why));
        QCOMPARE(why, error);
        QCOMPARE(bagOf(pw), before);
    }

    void jsonForm()
    {
        Pagewright pw;
        pw.setZoom(80);
        const PwPropertyBag bag = bagOf(pw);
        // toJsonText writes keys in the bag's order, not sorted.
        const QByteArray text = bag.toJsonText();
        // The file keeps the control's order.
        QVERIFY(text.indexOf("\"bottomcellmargin\"") < text.indexOf("\"zoom\""));
        QVERIFY(text.indexOf("\"papersize\"") < text.indexOf("\"fontsizemin\""));
        QString error;
        // fromJsonText returns no bag on failure and fills error.
        const std::optional<PwPropertyBag> back = PwPropertyBag::fromJsonText(text, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(*back, bag);
        // An empty bag's text is an empty object followed by a newline.
        QCOMPARE(PwPropertyBag().toJsonText(), QByteArray("{}\n"));

        // An array parses as JSON but is refused because a bag must be an object.
        QVERIFY(!PwPropertyBag::fromJsonText("[1, 2]", &error));
        QCOMPARE(error, QStringLiteral("属性集应为一个JSON对象"));
        // Truncated text fails to parse; only the start of the message is fixed here.
        QVERIFY(!PwPropertyBag::fromJsonText("{\"zoom\": ", &error));
        QVERIFY(error.startsWith(QStringLiteral("属性集不是有效的JSON")));
    }

    void bagValuesAndDefaults()
    {
        PwPropertyBag bag;
        // The third argument is the default; 80 differs from 100, so it is stored and read back in
        // place of the default.
        bag.WriteProperty(QStringLiteral("zoom"), 80, 100);
        QCOMPARE(bag.ReadProperty(QStringLiteral("zoom"), 100), QJsonValue(80));
        // Back at its default: taken out again.
        bag.WriteProperty(QStringLiteral("zoom"), 100.0, 100);
        QVERIFY(!bag.contains(QStringLiteral("zoom")));
        QCOMPARE(bag.ReadProperty(QStringLiteral("zoom"), 100), QJsonValue(100));
        // Keys are written without a default here and so are stored. Rewriting b keeps its first
        // position, giving b before a.
        bag.WriteProperty(QStringLiteral("b"), 1);
        bag.WriteProperty(QStringLiteral("a"), 2);
        bag.WriteProperty(QStringLiteral("b"), 3);
        QCOMPARE(bag.names(), QStringList({"b", "a"}));
        // The known key list starts with bottomcellmargin, as the new control's bag does, and ends
        // with zoom.
        QCOMPARE(pwPropertyBagKeys().first(), QStringLiteral("bottomcellmargin"));
        QCOMPARE(pwPropertyBagKeys().last(), QStringLiteral("zoom"));
    }
};

QTEST_MAIN(TstProperties)
#include "tst_properties.moc"
