#pragma once

#include <cstdint>

// Named values of the control's interface. The enums are plain (unscoped) so
// that a host passes them where the members take an Integer:
//     pw.setPaperSize(PwPaper::A4);
//     pw.CellOut(text, 1300, PwAlign::Left, border, 400, true, PwVAlign::Top);

// The last page a document can have. Page texts are 0 (the parameter page)
// … PwPageLimit; a record written on the last page raises the page-limit
// message (PwMessage::Code::PageLimit).
inline constexpr int PwPageLimit = 2000;
// Number of page texts a document and a report file hold.
inline constexpr int PwPageSlots = PwPageLimit + 1;

// Paper codes of the printer driver interface (PaperSize).
namespace PwPaper {
enum Code : int16_t {
    A3 = 8,
    A4 = 9,
    Prc32K = 94,
    User = 256, // user-defined: the sheet is ScaleWidth x ScaleHeight
};
}

// Orientation.
namespace PwOrientation {
enum Code : int16_t {
    Portrait = 1,
    Landscape = 2,
};
}

// Horizontal alignment of TextOut, TitleOut and the cells.
namespace PwAlign {
enum Code : int16_t {
    Left = 0,
    Right = 1,
    Center = 2,
};
}

// Vertical alignment of the cells.
namespace PwVAlign {
enum Code : int16_t {
    Top = 1,
    Middle = 2,
    Bottom = 3,
};
}
