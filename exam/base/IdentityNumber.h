#pragma once

#include <QChar>
#include <QStringView>

// The 18-character resident identity number: six digits of the region, eight
// of the birth date (yyyyMMdd), three of the order (odd for men, even for
// women) and a check character computed from the first seventeen (ISO 7064
// MOD 11-2): '0' to '9' or 'X'.
namespace IdentityNumber {

// The check character of seventeen digits; a null QChar when first17 is not
// seventeen digits.
QChar checkCharacter(QStringView first17);

// Whether text is eighteen characters with seventeen digits, a valid birth
// date and the right check character (a lower-case 'x' is accepted).
bool isValid(QStringView text);

} // namespace IdentityNumber
