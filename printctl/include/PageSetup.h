#pragma once

#include "pagewright_export.h"

#include <QString>

#include <cstdint>

class QPrinter;

// The page setup and print dialogs of the control, one instance per use.
// Margins are whole millimetres (a value set is rounded half to even); the
// page range keeps 0 <= Min <= FromPage <= ToPage <= Max, a value set moving
// the others as needed.
class PAGEWRIGHT_EXPORT myprintset
{
public:
    // printer: the control's printer, which the dialogs show and change.
    explicit myprintset(QPrinter *printer);

    // Handed to the print dialog; after either dialog, what it returned.
    int32_t FLAGS = 0;
    // When true, cancelling the print dialog sets the dialog-cancel error.
    bool CancelError = false;

    int16_t Min() const { return m_min; }
    void setMin(int16_t v);
    int16_t Max() const { return m_max; }
    void setMax(int16_t v);
    int16_t FromPage() const { return m_from; }
    void setFromPage(int16_t v);
    int16_t ToPage() const { return m_to; }
    void setToPage(int16_t v);

    float LeftMargin() const { return float(m_margins[0]); }
    void setLeftMargin(float mm) { m_margins[0] = wholeMm(mm); }
    float TopMargin() const { return float(m_margins[1]); }
    void setTopMargin(float mm) { m_margins[1] = wholeMm(mm); }
    float RightMargin() const { return float(m_margins[2]); }
    void setRightMargin(float mm) { m_margins[2] = wholeMm(mm); }
    float BottomMargin() const { return float(m_margins[3]); }
    void setBottomMargin(float mm) { m_margins[3] = wholeMm(mm); }

    // The page setup dialog with the four margins; true when confirmed (the
    // margins then hold the dialog's, the printer its paper and orientation).
    bool ShowPageSet();
    // The print dialog for pages 1 … Max; true when confirmed (FromPage and
    // ToPage then hold the chosen range). Cancelled with CancelError set, the
    // error number becomes 32755 ("Cancel.").
    bool ShowPrinter();

    // The dialog-cancel error of the last ShowPrinter, 0 / "" when none.
    int32_t errorNumber() const { return m_errorNumber; }
    QString errorDescription() const { return m_errorDescription; }

private:
    static int32_t wholeMm(double mm);

    QPrinter *m_printer;
    int16_t m_min = 0, m_max = 0, m_from = 0, m_to = 0;
    int32_t m_margins[4] = {0, 0, 0, 0}; // left, top, right, bottom
    int32_t m_errorNumber = 0;
    QString m_errorDescription;
};
