/*
 * Keeps a calibration for each printer, two millimetre offsets and two scales, as an installation
 * setting. Its key is a prefix plus the printer name, and its value is four numbers joined by ';'.
 * parse and parseLine turn operator text into a checked PwCalibration; set checks and writes it.
 * get reads it back and treats any value it cannot read as no calibration. install gives the
 * control a lookup that finds the calibration for the native printer it prints to.
 */
#include "PrinterCalibration.h"

#include "base/KvoError.h"
#include "db/InstallationSettings.h"

#include "Pagewright.h"

#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

// calibrated() strips this prefix from the keys to recover the printer names.
const QString KeyPrefix = QStringLiteral("打印机校准:");

// A printer this far off is not fed badly but set up wrongly: the paper, or
// printing scaled to fit, needs changing rather than a calibration.
constexpr double MaxOffsetMm = 100;
constexpr double MinScale = 0.5;
constexpr double MaxScale = 2.0;

QString number(double v)
{
    // Ten significant digits, with no grouping, so the stored text reads back through readNumber's
    // C-locale parse.
    return QString::number(v, 'g', 10);
}

double readNumber(const QString &text, const QString &what, double ifEmpty)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        // A NaN default marks a required field: the offsets must be given, while an empty scale
        // becomes 1.
        if (std::isnan(ifEmpty))
            throw KvoError(QStringLiteral("请输入%1").arg(what));
        return ifEmpty;
    }
    bool ok = false;
    // A leading '+' is removed before converting, so "+1.5" reads as 1.5.
    const double v = QLocale::c().toDouble(t.startsWith(u'+') ? t.mid(1) : t, &ok);
    // Text that converts to infinity or NaN is refused like text that is not a number.
    if (!ok || !std::isfinite(v))
        throw KvoError(QStringLiteral("%1“%2”不是数字").arg(what, t));
    return v;
}

void check(const PwCalibration &c)
{
    const auto offset = [](double v, const QString &what) {
        // The test is written negated so that NaN fails it too. For example, 100 passes and 100.5
        // throws.
        if (!(std::fabs(v) <= MaxOffsetMm))
            throw KvoError(QStringLiteral("%1必须在 -%2 到 %2 毫米之间").arg(what).arg(MaxOffsetMm));
    };
    const auto scale = [](double v, const QString &what) {
        // Same form: NaN, 0.49 or 2.01 throw; 0.5 and 2.0 pass.
        if (!(v >= MinScale && v <= MaxScale))
            throw KvoError(QStringLiteral("%1必须在 %2 到 %3 之间").arg(what).arg(MinScale).arg(MaxScale));
    };
    offset(c.dxMm, QStringLiteral("横向偏移"));
    offset(c.dyMm, QStringLiteral("纵向偏移"));
    scale(c.sx, QStringLiteral("横向比例"));
    scale(c.sy, QStringLiteral("纵向比例"));
}

} // namespace

namespace PrinterCalibration {

std::optional<PwCalibration> get(Connection &c, const QString &printer)
{
    const QVariant v = InstallationSettings::value(c, KeyPrefix + printer);
    if (v.isNull())
        return std::nullopt;
    const QStringList f = v.toString().split(u';');
    // A value without exactly four fields is not one set() wrote, so the printer counts as not
    // calibrated.
    if (f.size() != 4)
        return std::nullopt;
    try {
        const PwCalibration cal = parse(f[0], f[1], f[2], f[3]);
        return cal;
    } catch (const KvoError &) {
        // Not written by set(): the printer counts as not calibrated.
        return std::nullopt;
    }
}

void set(Connection &c, const QString &printer, const PwCalibration &calibration)
{
    // Only the emptiness check trims the name; the key uses the name as given.
    if (printer.trimmed().isEmpty())
        throw KvoError(QStringLiteral("打印机名称不能为空"));
    check(calibration);
    InstallationSettings::setValue(c, KeyPrefix + printer,
                                   QStringList{number(calibration.dxMm), number(calibration.dyMm),
                                               number(calibration.sx), number(calibration.sy)}
                                       .join(u';'));
}

void remove(Connection &c, const QString &printer)
{
    InstallationSettings::remove(c, KeyPrefix + printer);
}

QStringList calibrated(Connection &c)
{
    QStringList out;
    // names gives the keys that start with the prefix, so each entry is one printer that has a
    // stored value.
    for (const QString &key : InstallationSettings::names(c, KeyPrefix))
        out << key.mid(KeyPrefix.size());
    return out;
}

PwCalibration parse(const QString &dx, const QString &dy, const QString &sx, const QString &sy)
{
    PwCalibration c;
    c.dxMm = readNumber(dx, QStringLiteral("横向偏移"), std::nan(""));
    c.dyMm = readNumber(dy, QStringLiteral("纵向偏移"), std::nan(""));
    c.sx = readNumber(sx, QStringLiteral("横向比例"), 1);
    c.sy = readNumber(sy, QStringLiteral("纵向比例"), 1);
    check(c);
    return c;
}

PwCalibration parseLine(const QString &line)
{
    static const QRegularExpression between(QStringLiteral("[,，;；\\s]+"));
    // Fields may be split by ASCII or full-width commas or semicolons, or by whitespace. Empty
    // parts are dropped, so "1.5，-2" gives two fields.
    const QStringList f = line.trimmed().split(between, Qt::SkipEmptyParts);
    if (f.size() != 2 && f.size() != 4)
        throw KvoError(QStringLiteral("请输入横向偏移、纵向偏移(毫米)，以及可省略的横向比例、纵向比例，用逗号隔开，"
                                      "例如 1.5, -2 或 1.5, -2, 1.01, 0.99"));
    // With only two fields, value(2) and value(3) are empty, so both scales become 1.
    return parse(f[0], f[1], f.value(2), f.value(3));
}

QString toLine(const PwCalibration &c)
{
    // Joined with ", " so parseLine can read the text back.
    return QStringList{number(c.dxMm), number(c.dyMm), number(c.sx), number(c.sy)}.join(QStringLiteral(", "));
}

QString describe(const PwCalibration &c)
{
    // Non-negative offsets get a '+': 1.5 shows as "+1.50" and -2 as "-2.00".
    const auto mm = [](double v) -> QString { return (v >= 0 ? QStringLiteral("+") : QString()) + QString::number(v, 'f', 2); };
    return QStringLiteral("横向 %1 毫米，纵向 %2 毫米，比例 %3 × %4")
        .arg(mm(c.dxMm), mm(c.dyMm), QString::number(c.sx, 'f', 4), QString::number(c.sy, 'f', 4));
}

QStringList installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

void install(Pagewright &myp, Connection &c)
{
    // The lookup keeps only a pointer, so the Connection must outlive the control's use of it.
    Connection *conn = &c;
    myp.setCalibrationLookup([conn](const QPrinter &printer) -> std::optional<PwCalibration> {
        // Output that is not a native printer, or has no printer name, gets no calibration.
        if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
            return std::nullopt;
        try {
            // A database error while reading becomes no calibration instead of stopping the print
            // job.
            return get(*conn, printer.printerName());
        } catch (const KvoError &) {
            // The database cannot be read now: the printer prints as an uncalibrated one.
            return std::nullopt;
        }
    });
}

} // namespace PrinterCalibration
