#pragma once

#include "DrawingState_p.h"

#include <cstdint>

class PagewrightPrivate;
class PwSurface;

// While a page is replayed onto a surface: the replay changes the drawing
// state as the records say (fonts, pens, positions, margins, the sheet), and
// this scope puts back exactly that, with the output surface, the zoom and
// recording, when it ends. Every output (page picture, printer, PDF, image)
// replays inside one, so drawing a page leaves the control as it was.
class PwReplayScope
{
public:
    // onto: the surface to draw on; zoom: the zoom the replay draws at.
    PwReplayScope(PagewrightPrivate *d, PwSurface *onto, int16_t zoom);
    ~PwReplayScope();
    PwReplayScope(const PwReplayScope &) = delete;
    PwReplayScope &operator=(const PwReplayScope &) = delete;

private:
    PagewrightPrivate *d;
    PwDrawingState m_drawing;
    PwRecordedState m_recorded;
    PwSurface *m_out;
    int16_t m_zoom;
    bool m_recording;
};
