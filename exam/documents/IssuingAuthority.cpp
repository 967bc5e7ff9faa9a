/*
 * Keeps the issuing authority name as one installation setting. get falls back to the preset when
 * nothing is stored, and set trims the name and refuses an empty one.
 */
#include "IssuingAuthority.h"

#include "base/KvoError.h"
#include "db/InstallationSettings.h"

namespace {

const QString Key = QStringLiteral("发证机关");

} // namespace

namespace IssuingAuthority {

QString preset()
{
    return QStringLiteral("澄霁市财政局");
}

QString get(Connection &c)
{
    const QVariant v = InstallationSettings::value(c, Key);
    return v.isNull() ? preset() : v.toString();
}

void set(Connection &c, const QString &name)
{
    const QString value = name.trimmed();
    // A name of only spaces trims to empty and is refused too.
    if (value.isEmpty())
        throw KvoError(QStringLiteral("发证机关不能为空"));
    InstallationSettings::setValue(c, Key, value);
}

} // namespace IssuingAuthority
