#pragma once

#include "Surface_p.h"

#include <cstdint>

class PwPreview;

// The preview: its window parts, the zoom and the page picture `p`.
struct PwPreviewState
{
    // The toolbar, the viewport and the page picture's widget; children of the
    // control, created by createPreview() from its constructor.
    PwPreview *preview = nullptr;
    int16_t zoom = 100;
    // The fitting zoom the operator chose last ("整页" / "页宽"): kept, and the
    // page fitted again when the window's size changes, until a percentage.
    enum class Fit : uint8_t { None, WholePage, PageWidth };
    Fit fit = Fit::None;
    bool toolBarVisible = true;
    PwSurface pagePicture; // the page picture `p`
    // While a document is recorded the hidden page picture is not drawn on:
    // the page's records draw it when somebody looks at it (catchUpPicture).
    bool pictureBehind = false;
    // A page shown while the page picture's view is hidden (a document made
    // for a file, or before its window opens): MyShowPage leaves it to
    // catchUpPicture, like a page being recorded. -1: none.
    int16_t pictureOwed = -1;
};
