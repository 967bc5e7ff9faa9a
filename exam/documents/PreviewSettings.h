#pragma once

#include <QStringList>

class Connection;
class Pagewright;
class PwPropertyBag;

// The settings the preview window gives its control when it is created; the
// command line's control starts from them as well.
void applyPreviewSettings(Pagewright &myp);

// What the operator changes on the preview window's control (margins, line
// width factor, line style, zoom, toolbar, header and footer font, cell
// settings) is kept in the database, so that the settings for the printer at
// hand survive a restart: the changed properties of the control's property
// bag, as JSON under the setting "打印预览控件属性" (null for a property at the
// control's default).
namespace PreviewSettings {

// The stored properties (an empty bag when none are, or when the stored text
// cannot be read).
PwPropertyBag stored(Connection &c);
// Reads the properties of `over` into myp, the others keeping their values (a
// null gives its key the control's default). A wrong value changes nothing
// and gives false, with the key and the reason in *error.
bool readOver(Pagewright &myp, const PwPropertyBag &over, QString *error);
// applyPreviewSettings, then the stored properties over it.
void apply(Pagewright &myp, Connection &c);
// Stores the properties under the bag keys `keys` as myp has them now, over
// the ones stored. Throws KvoError when the database refuses.
void store(Connection &c, const Pagewright &myp, const QStringList &keys);
// Forgets the stored properties: the preview starts from its preset again.
void forget(Connection &c);

} // namespace PreviewSettings
