#pragma once

#include "PwCalibration.h"

#include <QString>
#include <QStringList>

#include <optional>

class Connection;
class Pagewright;

// The calibration of each printer that prints onto pre-printed forms: offsets
// in millimetres and a scale per axis (PwCalibration), measured on the
// calibration page and kept per printer name in the installation's settings.
// The print control asks for it when it prints on a printer of the system;
// the preview and PDF files stay true to the layout, and a printer without a
// calibration prints with the control's fixed shift.
//
//   PrinterCalibration::set(c, "HP LaserJet", PrinterCalibration::parse("1.5", "-2", "", ""));
//   PrinterCalibration::install(myp, c);   // myp's printing now uses it
namespace PrinterCalibration {

// The calibration stored for printer; none when it has none.
std::optional<PwCalibration> get(Connection &c, const QString &printer);
// Stores the calibration of printer (its name as the system gives it). An
// empty name or a value out of range throws KvoError and stores nothing.
void set(Connection &c, const QString &printer, const PwCalibration &calibration);
// Drops the calibration of printer: it prints with the fixed shift again.
void remove(Connection &c, const QString &printer);
// The printers with a stored calibration, sorted.
QStringList calibrated(Connection &c);

// The four values as the operator types them: offsets in millimetres (right
// and down positive), scale factors (empty: 1). Throws KvoError naming the
// value that is not a number or out of range.
PwCalibration parse(const QString &dx, const QString &dy, const QString &sx, const QString &sy);
// The values in one line, "dx, dy, sx, sy" (commas or blanks between; the
// two scales may be left out), as the program's input box takes them.
PwCalibration parseLine(const QString &line);
// The four values as parseLine reads them back.
QString toLine(const PwCalibration &calibration);
// For the operator: "横向 +1.50 毫米，纵向 -2.00 毫米，比例 1.0100 × 0.9900".
QString describe(const PwCalibration &calibration);

// The printers of the system and its default printer ("" when none).
QStringList installedPrinters();
QString defaultPrinter();

// Makes myp print on each printer of the system with the calibration stored
// in c for it (c must outlive myp's printing). Output to a file never is.
void install(Pagewright &myp, Connection &c);

} // namespace PrinterCalibration
