/*
 * Computes and checks the identity number's check character.
 */
#include "IdentityNumber.h"

#include <QDate>

namespace IdentityNumber {

QChar checkCharacter(QStringView first17)
{
    static constexpr int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char16_t characters[] = u"10X98765432";
    if (first17.size() != 17)
        return {};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = first17[i];
        if (c < u'0' || c > u'9')
            return {};
        // Example: seventeen '0' digits sum to 0 and give characters[0], '1'; a leading '1' with
        // sixteen zeros sums to 7 and gives '5'.
        sum += (c.unicode() - u'0') * weights[i];
    }
    return QChar(characters[sum % 11]);
}

bool isValid(QStringView text)
{
    if (text.size() != 18)
        return false;
    const QChar check = checkCharacter(text.first(17));
    // Characters 6 to 13 must form a real calendar date.
    if (check.isNull() || QDate::fromString(text.mid(6, 8).toString(), QStringLiteral("yyyyMMdd")).isNull())
        return false;
    return text[17].toUpper() == check;
}

} // namespace IdentityNumber
