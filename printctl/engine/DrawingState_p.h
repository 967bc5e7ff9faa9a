#pragma once

#include "PwFont_p.h"
#include "PwTypes.h"

#include <QString>

#include <cstdint>
#include <optional>

// The drawing state: the properties that position and style what is drawn,
// and the sheet they are drawn on. A replay changes exactly these (and the
// recorded-state part below), which is why they sit together: a replay scope
// saves and restores them as one value.
struct PwDrawingState
{
    float currentX = 0;
    float currentY = 0;
    PwFont font;
    int32_t foreColor = 0;
    int32_t drawStyle = 0;
    int32_t drawMode = 13;
    int16_t drawWidth = 1;
    int16_t leftMargin = 850, topMargin = 850, rightMargin = 850, bottomMargin = 850;
    int16_t leftCellMargin = 50, rightCellMargin = 50, topCellMargin = 50, bottomCellMargin = 50;
    float rowSpace = 1.0f;
    float cellRowSpace = 0.2f;
    float printLineTimes = 3.0f;
    int16_t paperSize = PwPaper::A4;
    int16_t orientation = PwOrientation::Portrait;
    float scaleWidth = 11906; // A4, twips
    float scaleHeight = 16838;

    // Cell text rules and the footer's font.
    bool numberMulline = false;
    bool dateMulline = true;
    float fontSizeMin = 7.0f;
    QString footerFontName = QStringLiteral("楷体_GB2312");
    int16_t footerFontSize = 9;
};

// What the records of the current page last said, so that only changes are
// written, and the drawing-state snapshot of SaveDrawingState /
// RestoreDrawingState. A value that is not known (another page's records were
// written last) is always recorded; -1 marks a position not yet recorded.
struct PwRecordedState
{
    struct Recorded
    {
        float x = -1;
        float y = -1;
        std::optional<QString> fontName = QStringLiteral("宋体");
        std::optional<double> fontSize = 12;
        std::optional<bool> bold = false;
        std::optional<bool> underline = false;
        std::optional<bool> italic = false;
        std::optional<int32_t> color = 0;
        std::optional<int32_t> drawStyle = 0;
        std::optional<int32_t> drawMode = 13;
        std::optional<int16_t> drawWidth = 1;

        // Nothing is known: the next text or shape records its whole state.
        void forget() { *this = Recorded{-1, -1, {}, {}, {}, {}, {}, {}, {}, {}, {}}; }
    } last;

    struct Snapshot
    {
        std::optional<PwFont> font;
        int16_t drawWidth = 1;
        int32_t drawStyle = 0;
        int32_t drawMode = 13;
        int32_t foreColor = 0;
        int16_t leftCellMargin = 50, rightCellMargin = 50, topCellMargin = 50, bottomCellMargin = 50;
        float rowSpace = 1.0f;
        float cellRowSpace = 0.2f;
        float printLineTimes = 3.0f;
    } snapshot;
};
