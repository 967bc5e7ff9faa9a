/*
 * Keeps a page range of min, from, to and max, and passes margins and the chosen range between the
 * host and the page-setup and print dialogs. Each range setter clamps its value at 0, then moves
 * the other bounds so that min ≤ from ≤ to ≤ max still holds, if it held before.
 */
#include "PageSetup.h"

#include "PrintingDialog_p.h"

#include <algorithm>
#include <cmath>

myprintset::myprintset(QPrinter *printer) : m_printer(printer) {}

// Rounds to the nearest whole millimetre. Under the default rounding mode, ties go to even, so
// 12.5 becomes 12 and 13.5 becomes 14.
int32_t myprintset::wholeMm(double mm)
{
    return int32_t(std::nearbyint(mm));
}

void myprintset::setMin(int16_t v)
{
    // Example: from 2, to 5, max 9, then setMin(4) gives min 4, from 4, to 5, max 9.
    m_min = std::max<int16_t>(v, 0);
    m_from = std::max(m_from, m_min);
    m_to = std::max(m_to, m_min);
    m_max = std::max(m_max, m_min);
}

void myprintset::setFromPage(int16_t v)
{
    m_from = std::max<int16_t>(v, 0);
    m_to = std::max(m_to, m_from);
    m_max = std::max(m_max, m_from);
    m_min = std::min(m_min, m_from);
}

void myprintset::setToPage(int16_t v)
{
    m_to = std::max<int16_t>(v, 0);
    m_max = std::max(m_max, m_to);
    m_from = std::min(m_from, m_to);
    m_min = std::min(m_min, m_to);
}

void myprintset::setMax(int16_t v)
{
    m_max = std::max<int16_t>(v, 0);
    m_to = std::min(m_to, m_max);
    m_from = std::min(m_from, m_max);
    m_min = std::min(m_min, m_max);
}

bool myprintset::ShowPageSet()
{
    double mm[4];
    for (int i = 0; i < 4; ++i)
        mm[i] = m_margins[i];
    // If the dialog is cancelled, the stored margins stay as they were.
    if (!pwShowPageSetup(m_printer, mm))
        return false;
    for (int i = 0; i < 4; ++i)
        m_margins[i] = wholeMm(mm[i]);
    return true;
}

bool myprintset::ShowPrinter()
{
    m_errorNumber = 0;
    m_errorDescription.clear();
    PwPrintRequest request{m_printer, m_max};
    if (!pwShowPrintDialog(request)) {
        // Only when CancelError is set does a cancel leave an error number and description.
        if (CancelError) {
            m_errorNumber = 32755;
            m_errorDescription = QStringLiteral("Cancel.");
        }
        return false;
    }
    m_from = int16_t(request.fromPage);
    m_to = int16_t(request.toPage);
    return true;
}
