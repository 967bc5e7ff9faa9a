// The print control's scripting host: a JSON script sets the control's
// properties, builds named grids and calls the control's members by name
// with their parameters by name, so that a host, a test or an operator can
// drive every drawing, cell, grid and page member without C++. The whole
// script is checked before anything runs: a bad one is refused with the call
// and the key, and no file is written.

#include "CliScript.h"

#include "base/CliVerbs.h"
#include "base/SaveWhole.h"

#include "Pagewright.h"
#include "PropertyBag.h"
#include "PwGrid.h"

#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <functional>
#include <map>
#include <memory>

namespace {

using Grids = std::map<QString, std::unique_ptr<PwMSHFlexGrid>>;

// The arguments of one call or one object. Reading an argument checks its
// type; finish() refuses keys nobody read. In checking mode the members are
// not called.
class Args
{
public:
    // grids is held by reference, so grid() sees every grid already added to the caller's map.
    Args(const QJsonObject &o, QString where, Grids &grids)
        : m_o(o), m_where(std::move(where)), m_grids(grids)
    {
    }

    // Holds only the first failure, as where: "key" what; empty means no failure so far.
    QString error;

    double num(const QString &key, double def)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return def;
        if (!v.isDouble())
            fail(key, QStringLiteral("应为数值"));
        return v.toDouble(def);
    }
    // Same rules as num, for true and false only: "flag": 1 fails and gives def.
    bool flag(const QString &key, bool def)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            fail(key, QStringLiteral("应为true或false"));
        return v.toBool(def);
    }
    // A missing key gives def, which is the empty string unless given; a non-string fails and also
    // gives def.
    QString str(const QString &key, const QString &def = QString())
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return def;
        if (!v.isString())
            fail(key, QStringLiteral("应为文字"));
        return v.toString(def);
    }
    // The key is required. A missing key, a non-string or a name not yet in the grid map fails and
    // gives nullptr; names are matched exactly as written.
    PagewrightGrid *grid(const QString &key)
    {
        const QJsonValue v = take(key);
        if (!v.isString()) {
            fail(key, v.isUndefined() ? QStringLiteral("缺少表格") : QStringLiteral("应为表格名"));
            return nullptr;
        }
        const auto it = m_grids.find(v.toString());
        if (it == m_grids.end()) {
            fail(key, QStringLiteral("没有名为%1的表格").arg(v.toString()));
            return nullptr;
        }
        return it->second.get();
    }
    // Marks the key read without checking its type, for callers that test the value themselves.
    QJsonValue any(const QString &key) { return take(key); }

    // Refuses every key of the object that no reader took. For TextOut, whose op is removed
    // beforehand, {"title":"A","colour":1} fails at "colour". Returns true only when no failure
    // was recorded.
    bool finish()
    {
        for (auto it = m_o.constBegin(); it != m_o.constEnd(); ++it) {
            if (!m_read.contains(it.key()))
                fail(it.key(), QStringLiteral("未知的参数"));
        }
        return error.isEmpty();
    }
    // Later failures are dropped, so the message names the first bad key of the call or object.
    void fail(const QString &key, const QString &what)
    {
        if (error.isEmpty())
            error = QStringLiteral("%1: \"%2\" %3").arg(m_where, key, what);
    }

private:
    // The key is recorded even when absent, so an optional key that is not given never troubles
    // finish().
    QJsonValue take(const QString &key)
    {
        m_read.insert(key);
        return m_o.value(key);
    }

    QJsonObject m_o;
    QString m_where;
    Grids &m_grids;
    // Keys read so far; finish() compares them with the object's keys.
    QSet<QString> m_read;
};

// -- properties ---------------------------------------------------------------------------

using Setter = std::function<void(Pagewright &, Args &, const QString &)>;

// Only keys present in the object reach a setter, so the default 0 is never used. The setter is
// skipped once any error is recorded in a, including one from an earlier key. The double is cast
// to T, so for an integral T a value of 12.7 becomes 12.
template<class T>
Setter number(void (Pagewright::*set)(T))
{
    return [set](Pagewright &pw, Args &a, const QString &k) {
        const double v = a.num(k, 0);
        if (a.error.isEmpty())
            (pw.*set)(T(v));
    };
}

// A non-string value fails the call and leaves the property untouched.
Setter text(void (Pagewright::*set)(const QString &))
{
    return [set](Pagewright &pw, Args &a, const QString &k) {
        const QString v = a.str(k);
        if (a.error.isEmpty())
            (pw.*set)(v);
    };
}

// Only JSON true or false is accepted; 0 and 1 fail.
Setter boolean(void (Pagewright::*set)(bool))
{
    return [set](Pagewright &pw, Args &a, const QString &k) {
        const bool v = a.flag(k, false);
        if (a.error.isEmpty())
            (pw.*set)(v);
    };
}

const std::map<QString, Setter> &properties()
{
    // Maps a script name to its setter and is built once, on first use. Lookup is exact, so names
    // keep the case written here: "leftcellmargin" and "Rightcellmargin" are not "LeftCellMargin".
    static const std::map<QString, Setter> table = {
        {QStringLiteral("PaperSize"), number(&Pagewright::setPaperSize)},
        {QStringLiteral("Orientation"), number(&Pagewright::setOrientation)},
        {QStringLiteral("LeftMargin"), number(&Pagewright::setLeftMargin)},
        {QStringLiteral("RightMargin"), number(&Pagewright::setRightMargin)},
        {QStringLiteral("TopMargin"), number(&Pagewright::setTopMargin)},
        {QStringLiteral("BottomMargin"), number(&Pagewright::setBottomMargin)},
        {QStringLiteral("leftcellmargin"), number(&Pagewright::setleftcellmargin)},
        {QStringLiteral("Rightcellmargin"), number(&Pagewright::setRightcellmargin)},
        {QStringLiteral("TopCellMargin"), number(&Pagewright::setTopCellMargin)},
        {QStringLiteral("BottomCellMargin"), number(&Pagewright::setBottomCellMargin)},
        {QStringLiteral("FontName"), text(&Pagewright::setFontName)},
        {QStringLiteral("FontSize"), number(&Pagewright::setFontSize)},
        {QStringLiteral("FontSizeMin"), number(&Pagewright::setFontSizeMin)},
        {QStringLiteral("FontWeight"), number(&Pagewright::setFontWeight)},
        {QStringLiteral("FontBold"), boolean(&Pagewright::setFontBold)},
        {QStringLiteral("Fontitalic"), boolean(&Pagewright::setFontitalic)},
        {QStringLiteral("FontUnderline"), boolean(&Pagewright::setFontUnderline)},
        {QStringLiteral("FontStrikethru"), boolean(&Pagewright::setFontStrikethru)},
        {QStringLiteral("NumberMulline"), boolean(&Pagewright::setNumberMulline)},
        {QStringLiteral("DateMulline"), boolean(&Pagewright::setDateMulline)},
        {QStringLiteral("CurrentX"), number(&Pagewright::setCurrentX)},
        {QStringLiteral("CurrentY"), number(&Pagewright::setCurrentY)},
        {QStringLiteral("DrawWidth"), number(&Pagewright::setDrawWidth)},
        {QStringLiteral("DrawStyle"), number(&Pagewright::setDrawStyle)},
        {QStringLiteral("DrawMode"), number(&Pagewright::setDrawMode)},
        {QStringLiteral("ForeColor"), number(&Pagewright::setForeColor)},
        {QStringLiteral("RowSpace"), number(&Pagewright::setRowSpace)},
        {QStringLiteral("cellrowspace"), number(&Pagewright::setcellrowspace)},
        {QStringLiteral("printlinetimes"), number(&Pagewright::setprintlinetimes)},
        {QStringLiteral("FooterFontName"), text(&Pagewright::setFooterFontName)},
        {QStringLiteral("FooterFontSize"), number(&Pagewright::setFooterFontSize)},
    };
    return table;
}

// Sets every key of `o` as a property of pw; false, with the error in `a`,
// at the first unknown name or wrong type.
bool setProperties(Pagewright &pw, const QJsonObject &o, Args &a)
{
    // Keys are applied in the order QJsonObject iterates them, which is sorted by key, not the
    // order written in the script. A failure stops at that key and leaves the earlier ones already
    // set on pw.
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const auto p = properties().find(it.key());
        if (p == properties().end()) {
            a.any(it.key());
            a.fail(it.key(), QStringLiteral("不是控件的属性"));
            return false;
        }
        p->second(pw, a, it.key());
        if (!a.error.isEmpty())
            return false;
    }
    return true;
}

// -- calls --------------------------------------------------------------------------------

// A member: reads its arguments and, when pw is given, calls it. Returns the
// member's result when it has one.
using Member = std::function<std::optional<double>(Pagewright *, Args &)>;

// Shorthands that take C-string keys; each reads and type-checks one argument through a.
QString S(Args &a, const char *k, const QString &def = QString()) { return a.str(QLatin1String(k), def); }
double N(Args &a, const char *k, double def = 0) { return a.num(QLatin1String(k), def); }
bool B(Args &a, const char *k, bool def) { return a.flag(QLatin1String(k), def); }
PagewrightGrid *G(Args &a, const char *k) { return a.grid(QLatin1String(k)); }

// The cell options of the two picture cell members.
struct PictureCell
{
    // Reads the six cell options with their defaults: border "1111", both alignments 2, autoresize
    // true, width and height 0. Both picture members share them.
    explicit PictureCell(Args &a)
        : width(float(N(a, "cellwidth", 0)))
        , halign(int16_t(N(a, "halignment", 2)))
        , border(S(a, "border", QStringLiteral("1111")))
        , height(float(N(a, "cellheight", 0)))
        , valign(int16_t(N(a, "valign", 2)))
        , autoresize(B(a, "autoresize", true))
    {
    }
    float width;
    int16_t halign;
    QString border;
    float height;
    int16_t valign;
    bool autoresize;
};

const std::map<QString, Member> &members()
{
    using R = std::optional<double>;
    // Every entry reads all its arguments before testing pw. The checking pass, which passes null,
    // therefore still types every key and lets finish() refuse unknown ones; only with a control
    // does the member run. An entry with a result returns it. NewPage takes no keys. IsNewpage and
    // CheckNewPage return -1 for true and 0 for false. NewCellRow's Tspace defaults to 0 and
    // Newrow's LSpace to -10000.
    static const std::map<QString, Member> table = {
        {QStringLiteral("NewPage"), [](Pagewright *pw, Args &) -> R { if (pw) pw->NewPage(); return {}; }},
        {QStringLiteral("TextOut"),
         [](Pagewright *pw, Args &a) -> R {
             const QString t = S(a, "title");
             // Alignment defaults to 0 here, while TitleOut's defaults to 2 and its font size to
             // 12.
             const double al = N(a, "alignment", 0);
             if (pw) pw->TextOut(t, int16_t(al));
             return {};
         }},
        {QStringLiteral("TitleOut"),
         [](Pagewright *pw, Args &a) -> R {
             const QString t = S(a, "title");
             const double fs = N(a, "tFontSize", 12), al = N(a, "alignment", 2);
             if (pw) pw->TitleOut(t, float(fs), int16_t(al));
             return {};
         }},
        {QStringLiteral("CellOut"),
         [](Pagewright *pw, Args &a) -> R {
             const QString s = S(a, "strout");
             const double w = N(a, "cellwidth", 0), h = N(a, "halignment", 2);
             const QString border = S(a, "border", QStringLiteral("1111"));
             const double ch = N(a, "cellheight", 0);
             const bool ml = B(a, "mulline", true);
             const double v = N(a, "valignment", 2);
             const bool ov = B(a, "myoverflow", true);
             // mysmallfontsize defaults to -1. The float casts keep fractional widths; the int16_t
             // casts drop any fraction of the alignments.
             const double small = N(a, "mysmallfontsize", -1);
             const bool more = B(a, "isMorePageprint", true);
             if (!pw) return {};
             // CellOut's result is returned, so the run prints it as "CellOut=value".
             return pw->CellOut(s, float(w), int16_t(h), border, float(ch), ml, int16_t(v), ov, float(small), more);
         }},
        {QStringLiteral("CellOutPicture"),
         [](Pagewright *pw, Args &a) -> R {
             // The file is read in the checking pass as well, so a missing or unreadable picture
             // refuses the script before anything runs; the run pass reads it again.
             QImageReader reader(S(a, "pic"));
             reader.setAutoTransform(true);
             const QImage pic = reader.read();
             if (pic.isNull())
                 a.fail(QStringLiteral("pic"), QStringLiteral("不能读取图片文件"));
             // The cell options are read even after a picture failure, so finish() still counts
             // them as taken.
             const PictureCell c(a);
             if (!pw) return {};
             return pw->CellOutPicture(pic, c.width, c.halign, c.border, c.height, c.valign, c.autoresize);
         }},
        {QStringLiteral("CellOutPictureName"),
         [](Pagewright *pw, Args &a) -> R {
             // Only the name is passed on; no file is opened here, so the check does not test
             // whether it can be read.
             const QString file = S(a, "picname");
             const PictureCell c(a);
             if (!pw) return {};
             return pw->CellOutPictureName(file, c.width, c.halign, c.border, c.height, c.valign, c.autoresize);
         }},
        {QStringLiteral("PictureNameOut"),
         [](Pagewright *pw, Args &a) -> R {
             const QString file = S(a, "picturename");
             // Position and size default to 0, and center to false.
             const double x = N(a, "X"), y = N(a, "Y"), w = N(a, "width1"), h = N(a, "height1");
             const bool c = B(a, "center", false);
             if (pw) pw->PictureNameOut(file, float(x), float(y), float(w), float(h), c);
             return {};
         }},
        {QStringLiteral("HeaderOut"),
         [](Pagewright *pw, Args &a) -> R {
             const QString l = S(a, "strLeft"), c = S(a, "strCenter"), r = S(a, "strRight");
             if (pw) pw->HeaderOut(l, c, r);
             return {};
         }},
        {QStringLiteral("FooterOut"),
         [](Pagewright *pw, Args &a) -> R {
             const QString l = S(a, "strLeft"), c = S(a, "strCenter"), r = S(a, "strRight");
             if (pw) pw->FooterOut(l, c, r);
             return {};
         }},
        {QStringLiteral("NewCellRow"),
         [](Pagewright *pw, Args &a) -> R { const double t = N(a, "Tspace", 0); if (pw) pw->NewCellRow(float(t)); return {}; }},
        {QStringLiteral("Newrow"),
         [](Pagewright *pw, Args &a) -> R { const double t = N(a, "LSpace", -10000); if (pw) pw->Newrow(float(t)); return {}; }},
        {QStringLiteral("LineOut"),
         [](Pagewright *pw, Args &a) -> R {
             const double l = N(a, "Left"), t = N(a, "Top"), r = N(a, "Right"), b = N(a, "Bottom");
             if (pw) pw->LineOut(float(l), float(t), float(r), float(b));
             return {};
         }},
        {QStringLiteral("BoxOut"),
         [](Pagewright *pw, Args &a) -> R {
             // Color is cast to int32_t, dropping any fraction.
             const double l = N(a, "Left"), t = N(a, "Top"), r = N(a, "Right"), b = N(a, "Bottom"), c = N(a, "Color");
             if (pw) pw->BoxOut(float(l), float(t), float(r), float(b), int32_t(c));
             return {};
         }},
        {QStringLiteral("FilledBoxOut"),
         [](Pagewright *pw, Args &a) -> R {
             const double l = N(a, "Left"), t = N(a, "Top"), r = N(a, "Right"), b = N(a, "Bottom"), c = N(a, "Color");
             if (pw) pw->FilledBoxOut(float(l), float(t), float(r), float(b), int32_t(c));
             return {};
         }},
        {QStringLiteral("CircleOut"),
         [](Pagewright *pw, Args &a) -> R {
             // aspect defaults to 1, and every other value to 0.
             const double x = N(a, "X"), y = N(a, "Y"), r = N(a, "bradius"), c = N(a, "mycolor"),
                          s = N(a, "startx"), e = N(a, "endx"), asp = N(a, "aspect", 1);
             if (pw) pw->CircleOut(float(x), float(y), float(r), int32_t(c), float(s), float(e), float(asp));
             return {};
         }},
        {QStringLiteral("DotOut"),
         [](Pagewright *pw, Args &a) -> R {
             const double x = N(a, "X"), y = N(a, "Y"), c = N(a, "Color");
             if (pw) pw->DotOut(float(x), float(y), int32_t(c));
             return {};
         }},
        {QStringLiteral("IsNewpage"),
         [](Pagewright *pw, Args &a) -> R { const double h = N(a, "theheight"); if (!pw) return {}; return pw->IsNewpage(float(h)) ? -1 : 0; }},
        {QStringLiteral("CheckNewPage"),
         [](Pagewright *pw, Args &a) -> R { const double h = N(a, "theheight"); if (!pw) return {}; return pw->CheckNewPage(float(h)) ? -1 : 0; }},
        {QStringLiteral("GetHeightByLine"),
         [](Pagewright *pw, Args &a) -> R { const double n = N(a, "lines", 1); if (!pw) return {}; return pw->GetHeightByLine(int16_t(n)); }},
        {QStringLiteral("GetCellHeight"),
         [](Pagewright *pw, Args &a) -> R {
             const QString s = S(a, "str");
             // mulline defaults to false here, unlike GetCellWidth and GetCellWidthByHeight, where
             // it defaults to true.
             const bool ml = B(a, "mulline", false);
             const double w = N(a, "cellwidth", 0);
             if (!pw) return {};
             return pw->GetCellHeight(s, ml, float(w));
         }},
        {QStringLiteral("GetCellWidth"),
         [](Pagewright *pw, Args &a) -> R {
             const QString s = S(a, "strout");
             const bool ml = B(a, "mulline", true);
             if (!pw) return {};
             return pw->GetCellWidth(s, ml);
         }},
        {QStringLiteral("GetCellWidthByHeight"),
         [](Pagewright *pw, Args &a) -> R {
             const QString s = S(a, "str");
             const double h = N(a, "myh");
             const bool ml = B(a, "mulline", true);
             if (!pw) return {};
             return pw->GetCellWidthByHeight(s, float(h), ml);
         }},
        {QStringLiteral("GetTitleHeight"),
         [](Pagewright *pw, Args &a) -> R {
             const double fs = N(a, "tFontSize", 12);
             // includeblankline defaults to false and tFontSize to 12.
             const bool bl = B(a, "includeblankline", false);
             if (!pw) return {};
             return pw->GetTitleHeight(float(fs), bl);
         }},
        {QStringLiteral("GetPrintWidth"), [](Pagewright *pw, Args &) -> R { if (!pw) return {}; return pw->GetPrintWidth(); }},
        {QStringLiteral("GetPrintHeight"), [](Pagewright *pw, Args &) -> R { if (!pw) return {}; return pw->GetPrintHeight(); }},
        {QStringLiteral("FormateMSHFLEXHeight"),
         [](Pagewright *pw, Args &a) -> R {
             // In the checking pass a bad grid name fails here and g is null, but pw is null too,
             // so nothing is called. In the run pass every name was already found.
             PagewrightGrid *g = G(a, "obj");
             const bool ml = B(a, "mulline", true);
             const double fr = N(a, "fieldrows", 0);
             const bool inc = B(a, "includefieldrow", true);
             if (pw) pw->FormateMSHFLEXHeight(g, ml, int16_t(fr), inc);
             return {};
         }},
        {QStringLiteral("FormateMSHFLEXHeightFix"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "obj");
             const double fh = N(a, "fixheight"), fr = N(a, "fieldrows", 0);
             const bool inc = B(a, "includefieldrow", true);
             if (pw) pw->FormateMSHFLEXHeightFix(g, float(fh), int16_t(fr), inc);
             return {};
         }},
        {QStringLiteral("FormateMSHFLEXWidthNotMerge"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "obj");
             // This entry reads "includefieldrows" (plural), where the height formatters read
             // "includefieldrow"; a script must use the key each entry reads.
             const bool inc = B(a, "includefieldrows", true);
             const double fr = N(a, "fieldrows", 0);
             const bool ml = B(a, "mulline", true);
             if (pw) pw->FormateMSHFLEXWidthNotMerge(g, inc, int16_t(fr), ml);
             return {};
         }},
        {QStringLiteral("FormateMSHFLEXWidth"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "obj");
             // The two width formatters that are not NotMerge read "includefixed" instead.
             const bool inc = B(a, "includefixed", true);
             const double fr = N(a, "fieldrows", 0);
             const bool ml = B(a, "mulline", true);
             if (pw) pw->FormateMSHFLEXWidth(g, inc, int16_t(fr), ml);
             return {};
         }},
        {QStringLiteral("VSFlexFormateHeight"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "obj");
             const bool ml = B(a, "mulline", true), inc = B(a, "includefieldrow", true);
             if (pw) pw->VSFlexFormateHeight(g, ml, inc);
             return {};
         }},
        {QStringLiteral("VSFlexFormateHeightFix"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "obj");
             const double fh = N(a, "fixheight");
             const bool inc = B(a, "includefieldrow", true);
             if (pw) pw->VSFlexFormateHeightFix(g, float(fh), inc);
             return {};
         }},
        {QStringLiteral("VSFlexFormateWidth"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "obj");
             const bool inc = B(a, "includefixed", true), ml = B(a, "mulline", true);
             if (pw) pw->VSFlexFormateWidth(g, inc, ml);
             return {};
         }},
        {QStringLiteral("PrintMshflexgrid"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "objtoprint");
             const QString title = S(a, "title");
             const double fs = N(a, "tFontSize", 12), al = N(a, "alignment", 0);
             // Defaults differ between the two grid printers. Here mulline is false, mulpage true
             // and colspace 20; VSFlexPrint uses mulline true, mulpage false and colspace 0.
             const bool rep = B(a, "Repfirstrow", true), ar = B(a, "autoresize", false), ml = B(a, "mulline", false);
             const QString border = S(a, "myborder", QStringLiteral("1111"));
             const bool mp = B(a, "mulpage", true), mpr = B(a, "mulpageresize", false);
             const double cpp = N(a, "colperpage", 1), cs = N(a, "colspace", 20);
             const QString lt = S(a, "lefttitle"), mt = S(a, "middletitle"), rt = S(a, "righttitle");
             const QString bl = S(a, "bl"), bm = S(a, "bm"), br = S(a, "br");
             const bool af = B(a, "autoformat", false), rt2 = B(a, "reptitle", false);
             if (!pw) return {};
             return pw->PrintMshflexgrid(g, title, float(fs), int16_t(al), rep, ar, ml, border, mp, mpr,
                                         int16_t(cpp), float(cs), lt, mt, rt, bl, bm, br, af, rt2);
         }},
        {QStringLiteral("VSFlexPrint"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "objtoprint");
             const QString title = S(a, "title");
             const double fs = N(a, "tFontSize", 12), al = N(a, "alignment", 0);
             const bool rep = B(a, "Repfirstrow", true), ar = B(a, "autoresize", false), ml = B(a, "mulline", true);
             const QString border = S(a, "myborder", QStringLiteral("1111"));
             const bool mp = B(a, "mulpage", false), mpr = B(a, "mulpageresize", false);
             const double cpp = N(a, "colperpage", 1), cs = N(a, "colspace", 0);
             const QString lt = S(a, "lefttitle"), mt = S(a, "middletitle"), rt = S(a, "righttitle");
             const QString bl = S(a, "bl"), bm = S(a, "bm"), br = S(a, "br");
             // ignoreleftcols is read only by VSFlexPrint.
             const double ign = N(a, "ignoreleftcols", 0);
             const bool af = B(a, "autoformat", false), rt2 = B(a, "reptitle", false);
             if (!pw) return {};
             return pw->VSFlexPrint(g, title, float(fs), int16_t(al), rep, ar, ml, border, mp, mpr, int16_t(cpp),
                                    float(cs), lt, mt, rt, bl, bm, br, int16_t(ign), af, rt2);
         }},
        {QStringLiteral("PrintMshflexgridGZ1"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "objtoprint");
             const QString title = S(a, "title");
             const double fs = N(a, "tFontSize", 12), al = N(a, "alignment", 0);
             // Repfirstrow defaults to false for GZ1. GZ2 reads no such key, so giving it there is
             // refused.
             const bool rep = B(a, "Repfirstrow", false), ar = B(a, "autoresize", false), ml = B(a, "mulline", false);
             const double ls = N(a, "linespace", 1);
             const QString border = S(a, "border", QStringLiteral("1111"));
             const bool bk = B(a, "brokenline", false), all = B(a, "isallmsflex", false);
             if (!pw) return {};
             return pw->PrintMshflexgridGZ1(g, title, float(fs), int16_t(al), rep, ar, ml, float(ls), border, bk, all);
         }},
        {QStringLiteral("PrintMshflexgridGZ2"),
         [](Pagewright *pw, Args &a) -> R {
             PagewrightGrid *g = G(a, "objtoprint");
             const QString title = S(a, "title");
             const double fs = N(a, "tFontSize", 12), al = N(a, "alignment", 0);
             const bool ar = B(a, "autoresize", false), ml = B(a, "mulline", false);
             // linespace defaults to 1 in both GZ members, and their border key is "border" rather
             // than "myborder".
             const double ls = N(a, "linespace", 1);
             const QString border = S(a, "border", QStringLiteral("1111"));
             const bool bk = B(a, "brokenline", false), all = B(a, "isallmsflex", false);
             if (!pw) return {};
             return pw->PrintMshflexgridGZ2(g, title, float(fs), int16_t(al), ar, ml, float(ls), border, bk, all);
         }},
    };
    return table;
}

// -- grids --------------------------------------------------------------------------------

PwGridFont fontFrom(const QJsonObject &o, PwGridFont f)
{
    // A key that is absent or of the wrong type keeps f's value, because each toX(def) falls back
    // to def; nothing here is reported.
    f.name = o.value(QStringLiteral("name")).toString(f.name);
    f.size = float(o.value(QStringLiteral("size")).toDouble(f.size));
    f.bold = o.value(QStringLiteral("bold")).toBool(f.bold);
    f.italic = o.value(QStringLiteral("italic")).toBool(f.italic);
    f.underline = o.value(QStringLiteral("underline")).toBool(f.underline);
    f.strikethrough = o.value(QStringLiteral("strikethrough")).toBool(f.strikethrough);
    // weight follows bold only: {"bold":true} gives 700, anything else 400, whatever weight f had.
    f.weight = int16_t(f.bold ? 700 : 400);
    return f;
}

QJsonObject fontTo(const PwGridFont &f)
{
    // No weight is written; fontFrom recomputes it from bold when the object is read back.
    return {{QStringLiteral("name"), f.name},           {QStringLiteral("size"), f.size},
            {QStringLiteral("bold"), f.bold},           {QStringLiteral("italic"), f.italic},
            {QStringLiteral("underline"), f.underline}, {QStringLiteral("strikethrough"), f.strikethrough}};
}

bool isArrayOf(const QJsonValue &v, bool (QJsonValue::*test)() const)
{
    // A non-array fails. An empty array passes, because no element is tested.
    if (!v.isArray())
        return false;
    for (const QJsonValue &e : v.toArray()) {
        if (!(e.*test)())
            return false;
    }
    return true;
}

// Builds a grid from its script object; an error names the grid and the key.
std::unique_ptr<PwMSHFlexGrid> gridFrom(const QString &name, const QJsonObject &o, Grids &grids, QString &error)
{
    // Errors are prefixed "表格NAME", so a refusal names the grid.
    Args a(o, QStringLiteral("表格%1").arg(name), grids);
    // kind defaults to the base grid. An unknown kind is recorded and g stays null, but cells is
    // still taken and checked.
    const QString kind = a.str(QStringLiteral("kind"), QStringLiteral("MSHFlexGrid"));
    std::unique_ptr<PwMSHFlexGrid> g;
    if (kind == u"VSFlexGrid")
        g = std::make_unique<PwVSFlexGrid>();
    else if (kind == u"MSHFlexGrid")
        g = std::make_unique<PwMSHFlexGrid>();
    else
        a.fail(QStringLiteral("kind"), QStringLiteral("只能是MSHFlexGrid或VSFlexGrid"));
    auto *vs = dynamic_cast<PwVSFlexGrid *>(g.get());
    const QJsonValue cells = a.any(QStringLiteral("cells"));
    // cells must be an array of arrays; the elements are checked below.
    if (!cells.isUndefined() && !isArrayOf(cells, &QJsonValue::isArray))
        a.fail(QStringLiteral("cells"), QStringLiteral("应为各行文字的数组"));
    if (g && cells.isArray()) {
        const QJsonArray rows = cells.toArray();
        // The column count is the longest row: [["a","b","c"],["d"]] makes 2 rows and 3 columns,
        // and the cells beyond a short row are not written.
        qsizetype cols = 0;
        for (const QJsonValue &r : rows)
            cols = std::max(cols, r.toArray().size());
        g->setrows(int32_t(rows.size()));
        g->setcols(int32_t(cols));
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows[r].toArray();
            for (qsizetype c = 0; c < row.size(); ++c) {
                // Numbers are accepted and written as text, 3 as "3" and 2.5 as "2.5". Any other
                // value records a failure, and the grid is later refused.
                if (!row[c].isString() && !row[c].isDouble())
                    a.fail(QStringLiteral("cells"), QStringLiteral("第%1行第%2列应为文字").arg(r).arg(c));
                g->setTextMatrix(int32_t(r), int32_t(c),
                                 row[c].isDouble() ? QString::number(row[c].toDouble()) : row[c].toString());
            }
        }
    }
    // Without a grid nothing else can be set, so the first error is returned at once.
    if (!g)
        return error = a.error, nullptr;
    // Set after the size, so the fixed counts apply to the grid that cells has already sized; they
    // default to 0.
    g->setFixedRows(int32_t(a.num(QStringLiteral("FixedRows"), 0)));
    g->setFixedCols(int32_t(a.num(QStringLiteral("FixedCols"), 0)));
    g->setMergeCells(int16_t(a.num(QStringLiteral("MergeCells"), 0)));
    // Each given font is applied over the grid's current one, so absent attributes keep the grid's
    // values.
    for (const char *key : {"Font", "FixedFont"}) {
        const QJsonValue f = a.any(QLatin1String(key));
        if (f.isUndefined())
            continue;
        if (!f.isObject())
            a.fail(QLatin1String(key), QStringLiteral("应为字体对象"));
        else if (qstrcmp(key, "Font") == 0)
            g->setFont(fontFrom(f.toObject(), g->Font()));
        else
            g->setFontFixed(fontFrom(f.toObject(), g->FontFixed()));
    }
    // Per-column and per-row arrays; a value beyond the grid fails the grid's access.
    const auto perIndex = [&a](const char *key, bool (QJsonValue::*test)() const, auto apply) {
        const QJsonValue v = a.any(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!isArrayOf(v, test))
            return a.fail(QLatin1String(key), QStringLiteral("类型有误"));
        const QJsonArray arr = v.toArray();
        // The array position is the index: "colwidth": [1000, 800] sets columns 0 and 1. An index
        // the grid lacks is caught by g->error() below.
        for (qsizetype i = 0; i < arr.size(); ++i)
            apply(int32_t(i), arr[i]);
    };
    perIndex("colwidth", &QJsonValue::isDouble, [&g](int32_t i, const QJsonValue &v) { g->setcolwidth(i, float(v.toDouble())); });
    perIndex("RowHeight", &QJsonValue::isDouble, [&g](int32_t i, const QJsonValue &v) { g->setRowHeight(i, float(v.toDouble())); });
    perIndex("MergeCol", &QJsonValue::isBool, [&g](int32_t i, const QJsonValue &v) { g->setMergeCol(i, v.toBool()); });
    perIndex("MergeRow", &QJsonValue::isBool, [&g](int32_t i, const QJsonValue &v) { g->setMergeRow(i, v.toBool()); });
    perIndex("ColAlignment", &QJsonValue::isDouble, [&g](int32_t i, const QJsonValue &v) { g->setColAlignment(i, int16_t(v.toInt())); });
    // Only a PwVSFlexGrid has a fixed column alignment; on the base grid the key is refused.
    perIndex("ColAlignmentFixed", &QJsonValue::isDouble, [&g, vs, &a](int32_t i, const QJsonValue &v) {
        if (vs)
            vs->setColAlignmentFixed(i, int16_t(v.toInt()));
        else
            a.fail(QStringLiteral("ColAlignmentFixed"), QStringLiteral("只用于VSFlexGrid"));
    });
    const auto perCell = [&a, &g](const char *key, auto apply) {
        const QJsonValue v = a.any(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!isArrayOf(v, &QJsonValue::isArray))
            return a.fail(QLatin1String(key), QStringLiteral("应为各行数值的数组"));
        const QJsonArray rows = v.toArray();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows[r].toArray();
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (!row[c].isDouble())
                    return a.fail(QLatin1String(key), QStringLiteral("应为数值"));
                // The current cell is moved before each value, because the cell setters act on the
                // current cell. "CellAlignment": [[4,4],[1]] sets (0,0), (0,1) and (1,0).
                g->setRow(int32_t(r));
                g->setCol(int32_t(c));
                apply(row[c].toInt());
            }
        }
    };
    perCell("CellAlignment", [&g](int v) { g->setCellAlignment(int16_t(v)); });
    // CellChecked, too, is refused on the base grid.
    perCell("CellChecked", [vs, &a](int v) {
        if (vs)
            vs->setCellChecked(int16_t(v));
        else
            a.fail(QStringLiteral("CellChecked"), QStringLiteral("只用于VSFlexGrid"));
    });
    const auto perObject = [&a, &g](const char *key, auto apply) {
        const QJsonValue v = a.any(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!isArrayOf(v, &QJsonValue::isObject))
            return a.fail(QLatin1String(key), QStringLiteral("应为对象的数组"));
        for (const QJsonValue &e : v.toArray()) {
            const QJsonObject cell = e.toObject();
            // A missing "row" or "col" gives 0, so an object without them targets the top-left
            // cell.
            g->setRow(cell.value(QStringLiteral("row")).toInt());
            g->setCol(cell.value(QStringLiteral("col")).toInt());
            apply(cell);
        }
    };
    perObject("CellPicture", [&g, &a](const QJsonObject &cell) {
        // The picture file is loaded now; an unreadable one refuses the grid.
        const QImage pic(cell.value(QStringLiteral("file")).toString());
        if (pic.isNull())
            return a.fail(QStringLiteral("CellPicture"), QStringLiteral("不能读取图片文件"));
        g->setCellPicture(pic);
        g->setCellPictureAlignment(int16_t(cell.value(QStringLiteral("alignment")).toInt()));
    });
    // The object's row and col keys sit beside the font keys; fontFrom reads only the font keys.
    perObject("CellFont", [&g](const QJsonObject &cell) { g->setCellFont(fontFrom(cell, g->CellFont())); });
    // Redraw defaults to true and is set after every other setting of the grid.
    const bool redraw = a.flag(QStringLiteral("Redraw"), true);
    g->setRedraw(redraw);
    // Any out-of-range access the grid recorded is reported against "cells", whichever key caused
    // it.
    if (g->error())
        a.fail(QStringLiteral("cells"), QStringLiteral("行列超出表格"));
    // finish() refuses keys no step took, and the error returned is the first failure of the whole
    // object.
    if (!a.finish())
        return error = a.error, nullptr;
    // The grid is handed over with row 0, column 0 current, not the last cell a setter touched.
    g->setRow(0);
    g->setCol(0);
    return g;
}

QJsonObject gridTo(PwMSHFlexGrid &g)
{
    // Writes the keys gridFrom reads, adding the two keys only a PwVSFlexGrid has; cell pictures
    // and cell fonts are not written.
    auto *vs = dynamic_cast<PwVSFlexGrid *>(&g);
    QJsonArray cells, widths, heights, mergeCol, mergeRow, colAlign, colAlignFixed, cellAlign, checked;
    for (int32_t c = 0; c < g.cols(); ++c) {
        widths.append(g.colwidth(c));
        mergeCol.append(g.MergeCol(c));
        colAlign.append(g.ColAlignment(c));
        if (vs)
            colAlignFixed.append(vs->ColAlignmentFixed(c));
    }
    for (int32_t r = 0; r < g.rows(); ++r) {
        heights.append(g.RowHeight(r));
        mergeRow.append(g.MergeRow(r));
        QJsonArray texts, aligns, checks;
        for (int32_t c = 0; c < g.cols(); ++c) {
            // Text and alignment belong to the current cell, so the loop moves it, and the grid is
            // left with its last cell current.
            g.setRow(r);
            g.setCol(c);
            texts.append(g.Text());
            aligns.append(g.CellAlignment());
            if (vs)
                checks.append(vs->CellChecked());
        }
        cells.append(texts);
        cellAlign.append(aligns);
        if (vs)
            checked.append(checks);
    }
    QJsonObject o{{QStringLiteral("kind"), vs ? QStringLiteral("VSFlexGrid") : QStringLiteral("MSHFlexGrid")},
                  {QStringLiteral("FixedRows"), g.FixedRows()},
                  {QStringLiteral("FixedCols"), g.FixedCols()},
                  {QStringLiteral("MergeCells"), g.MergeCells()},
                  {QStringLiteral("Font"), fontTo(g.Font())},
                  {QStringLiteral("FixedFont"), fontTo(g.FontFixed())},
                  {QStringLiteral("cells"), cells},
                  {QStringLiteral("colwidth"), widths},
                  {QStringLiteral("RowHeight"), heights},
                  {QStringLiteral("MergeCol"), mergeCol},
                  {QStringLiteral("MergeRow"), mergeRow},
                  {QStringLiteral("ColAlignment"), colAlign},
                  {QStringLiteral("CellAlignment"), cellAlign},
                  {QStringLiteral("Redraw"), g.Redraw()}};
    if (vs) {
        o.insert(QStringLiteral("ColAlignmentFixed"), colAlignFixed);
        o.insert(QStringLiteral("CellChecked"), checked);
    }
    return o;
}

QString formatResult(double v)
{
    // Prints ten significant digits: 1440 as "1440" and 1/3 as "0.3333333333".
    return QString::number(v, 'g', 10);
}

} // namespace

// Checks the whole script on scratch and in a checking pass, then runs it on pw and writes the
// requested outputs. It exits with 2 on bad words, 1 on any refusal and 0 otherwise.
int runReportScript(CliContext &ctx)
{
    CliOptions opt;
    const QStringList valued{QStringLiteral("rpf"), QStringLiteral("pdf"), QStringLiteral("grid-out"),
                             QStringLiteral("bag-out")};
    // The words are "script SCRIPT.json"; all outputs are optional.
    if (!opt.parse(ctx, valued, {}) || opt.words.size() != 2) {
        ctx.err << "usage: kvo-cli report script SCRIPT.json [--rpf OUT.rpf] [--pdf OUT.pdf] [--grid-out OUT.json] "
                   "[--bag-out OUT.json]\n";
        return 2;
    }
    QFile file(opt.words[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err << "kvo-cli report script: 不能打开 " << opt.words[1] << "\n";
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse error or a top-level array is refused, and nothing is written.
    if (!doc.isObject()) {
        ctx.err << "kvo-cli report script: 脚本不是一个JSON对象: " << parseError.errorString() << "\n";
        return 1;
    }
    const QJsonObject script = doc.object();
    Grids grids;
    Pagewright pw;
    Pagewright scratch; // properties are tried on it while the script is checked
    // Prints the reason and gives exit code 1 for every refusal.
    const auto refuse = [&ctx](const QString &why) {
        ctx.err << "kvo-cli report script: " << why << "\n";
        return 1;
    };

    // Everything is checked first: a bad script writes nothing.
    for (auto it = script.constBegin(); it != script.constEnd(); ++it) {
        // Only the four sections are allowed; a misspelt section is refused instead of ignored.
        if (it.key() != u"bag" && it.key() != u"properties" && it.key() != u"grids" && it.key() != u"calls")
            return refuse(QStringLiteral("脚本: \"%1\" 未知的项").arg(it.key()));
    }
    // The property bag, as a host reads it when it loads the control.
    const QJsonValue bagValue = script.value(QStringLiteral("bag"));
    // An absent bag is read from an empty object; a bag that is not an object is refused.
    if (!bagValue.isUndefined() && !bagValue.isObject())
        return refuse(QStringLiteral("bag: 应为对象"));
    const PwPropertyBag bag = PwPropertyBag::fromJson(bagValue.toObject());
    {
        const QStringList keys = pwPropertyBagKeys();
        // Keys must come from the control's bag key list. The whole bag is then read into scratch,
        // so its values are checked as the run will read them.
        for (const QString &key : bag.names()) {
            if (!keys.contains(key))
                return refuse(QStringLiteral("bag: \"%1\" 不是控件属性集的键").arg(key));
        }
        QString error;
        if (!scratch.ReadProperties(bag, &error))
            return refuse(QStringLiteral("bag: ") + error);
    }
    // A missing or non-object properties section is taken as empty.
    const QJsonObject props = script.value(QStringLiteral("properties")).toObject();
    {
        Args a(props, QStringLiteral("properties"), grids);
        // The setters run on scratch, so wrong property values are found without touching pw.
        if (!setProperties(scratch, props, a))
            return refuse(a.error);
    }
    const QJsonObject gridObjects = script.value(QStringLiteral("grids")).toObject();
    // Grids are built here once and used again by the run. QJsonObject gives them in key order,
    // and a refusal names the grid.
    for (auto it = gridObjects.constBegin(); it != gridObjects.constEnd(); ++it) {
        QString error;
        if (!it.value().isObject())
            return refuse(QStringLiteral("表格%1: 应为对象").arg(it.key()));
        std::unique_ptr<PwMSHFlexGrid> g = gridFrom(it.key(), it.value().toObject(), grids, error);
        if (!g)
            return refuse(error);
        // Later calls name grids by these keys.
        grids[it.key()] = std::move(g);
    }
    const QJsonArray calls = script.value(QStringLiteral("calls")).toArray();
    for (qsizetype i = 0; i < calls.size(); ++i) {
        // A call that is not an object gives an empty op; no member has that name, so the call is
        // refused.
        const QJsonObject call = calls[i].toObject();
        const QString op = call.value(QStringLiteral("op")).toString();
        // Calls are numbered from 1 in messages, so the third call, a TextOut, is "第3个调用 TextOut".
        const QString where = QStringLiteral("第%1个调用 %2").arg(i + 1).arg(op);
        QJsonObject rest = call;
        rest.remove(QStringLiteral("op"));
        Args a(rest, where, grids);
        if (op == u"set") {
            // set is checked on scratch too. setProperties refuses unknown names itself, so no
            // finish() call is needed.
            if (!setProperties(scratch, rest, a))
                return refuse(a.error);
            continue;
        }
        const auto m = members().find(op);
        if (m == members().end())
            return refuse(QStringLiteral("%1: \"op\" 不是控件的成员").arg(where));
        // A null control: the arguments are read and typed, but nothing is drawn.
        m->second(nullptr, a);
        if (!a.finish())
            return refuse(a.error);
    }

    // Run.
    if (!bagValue.isUndefined())
        pw.ReadProperties(bag);
    {
        Args a(props, QStringLiteral("properties"), grids);
        // The same properties are applied again, now on pw; the check already ruled out their
        // errors.
        setProperties(pw, props, a);
    }
    // Calls run between NewDoc and EndDoc, in script order.
    pw.NewDoc();
    for (qsizetype i = 0; i < calls.size(); ++i) {
        QJsonObject call = calls[i].toObject();
        const QString op = call.value(QStringLiteral("op")).toString();
        call.remove(QStringLiteral("op"));
        // Errors are not looked at here, because each call passed the check with the same
        // arguments.
        Args a(call, op, grids);
        if (op == u"set") {
            setProperties(pw, call, a);
            continue;
        }
        // at() finds every op, since each was found while checking; a member with a result prints
        // "op=value".
        if (const std::optional<double> r = members().at(op)(&pw, a))
            ctx.out << op << "=" << formatResult(*r) << "\n";
    }
    pw.EndDoc();

    // Written after the calls, from the grids as they then stand.
    if (opt.given(QStringLiteral("grid-out"))) {
        QJsonObject out;
        for (auto &[name, g] : grids)
            out.insert(name, gridTo(*g));
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
        // as it was.
        QSaveFile f(opt.value(QStringLiteral("grid-out")));
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(QJsonObject{{QStringLiteral("grids"), out}}).toJson()) < 0
            || !f.commit())
            return refuse(QStringLiteral("不能写入 ") + opt.value(QStringLiteral("grid-out")));
    }
    if (opt.given(QStringLiteral("bag-out"))) {
        PwPropertyBag out;
        pw.WriteProperties(out);
        // The control's bag after the run is written whole through saveWhole.
        if (!saveWhole(opt.value(QStringLiteral("bag-out")), [&out](QIODevice &f) { return f.write(out.toJsonText()) >= 0; }))
            return refuse(QStringLiteral("不能写入 ") + opt.value(QStringLiteral("bag-out")));
    }
    // The report file is written even with no pages. A PDF is written only when there is at least
    // one page; with none, --pdf is skipped and the exit code stays 0.
    if (opt.given(QStringLiteral("rpf")) && !pw.SaveReport(opt.value(QStringLiteral("rpf"))))
        return refuse(QStringLiteral("不能写入 ") + opt.value(QStringLiteral("rpf")));
    if (opt.given(QStringLiteral("pdf")) && pw.GetPages() > 0 && !pw.SavePdf(opt.value(QStringLiteral("pdf"))))
        return refuse(QStringLiteral("不能写入 ") + opt.value(QStringLiteral("pdf")));
    return 0;
}
