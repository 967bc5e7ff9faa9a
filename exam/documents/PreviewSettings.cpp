#include "PreviewSettings.h"

#include "db/InstallationSettings.h"

#include "Pagewright.h"
#include "PropertyBag.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPreviewSettings, "kvo.documents.preview", QtWarningMsg)

void applyPreviewSettings(Pagewright &myp)
{
    // A sheet size of its own would make the paper user-defined: the A4 code
    // comes last and gives the sheet its exact size in twips.
    myp.setScaleWidth(11902);
    myp.setScaleHeight(16830);
    myp.setOrientation(PwOrientation::Portrait);
    myp.setPaperSize(PwPaper::A4);
    myp.setLeftMargin(567);
    myp.setRightMargin(567);
    myp.setTopMargin(850);
    myp.setBottomMargin(850);
    myp.setleftcellmargin(50);
    myp.setRightcellmargin(50);
    myp.setTopCellMargin(50);
    myp.setBottomCellMargin(50);
    myp.setFontName(QStringLiteral("宋体"));
    myp.setFontSize(12);
    myp.setFontSizeMin(7);
    myp.setForeColor(0);
    myp.setDrawStyle(0);
    myp.setDrawMode(13);
    myp.setDrawWidth(1);
    myp.setCurrentX(0);
    myp.setCurrentY(0);
    myp.setToolBarvisible(true);
}

namespace PreviewSettings {

namespace {

const QString Key = QStringLiteral("打印预览控件属性");

} // namespace

PwPropertyBag stored(Connection &c)
{
    const QVariant v = InstallationSettings::value(c, Key);
    if (v.isNull())
        return {};
    QString error;
    std::optional<PwPropertyBag> bag = PwPropertyBag::fromJsonText(v.toString().toUtf8(), &error);
    if (!bag) {
        qCWarning(lcPreviewSettings) << "stored preview settings ignored:" << error;
        return {};
    }
    return *bag;
}

bool readOver(Pagewright &myp, const PwPropertyBag &over, QString *error)
{
    // Reading a bag gives every key it lacks its default: the control's own
    // bag carries the values it has, `over` goes on top, and a null takes the
    // key out so that it reads as its default.
    PwPropertyBag bag;
    myp.WriteProperties(bag);
    for (const QString &name : over.names()) {
        const QJsonValue v = over.ReadProperty(name);
        if (v.isNull())
            bag.remove(name);
        else
            bag.WriteProperty(name, v);
    }
    return myp.ReadProperties(bag, error);
}

void apply(Pagewright &myp, Connection &c)
{
    applyPreviewSettings(myp);
    const PwPropertyBag kept = stored(c);
    QString error;
    if (!kept.isEmpty() && !readOver(myp, kept, &error))
        qCWarning(lcPreviewSettings) << "stored preview settings ignored:" << error;
}

void store(Connection &c, const Pagewright &myp, const QStringList &keys)
{
    PwPropertyBag kept = stored(c);
    PwPropertyBag now;
    myp.WriteProperties(now);
    for (const QString &key : keys) {
        // A key the control leaves out of its bag is at its default, which
        // the preset need not be: null keeps that.
        kept.WriteProperty(key, now.ReadProperty(key, QJsonValue::Null));
    }
    InstallationSettings::setValue(c, Key, QString::fromUtf8(kept.toJsonText()));
}

void forget(Connection &c)
{
    InstallationSettings::setValue(c, Key, QVariant());
}

} // namespace PreviewSettings
