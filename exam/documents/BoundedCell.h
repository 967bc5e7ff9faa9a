#pragma once

#include <QString>

#include <cstdint>

class Pagewright;

// A top-aligned, multi-line cell of fixed height whose text never leaves it,
// for the cells of the tickets and sign-in tables that hold data: a text too
// long for the cell is drawn smaller, down to the control's smallest font
// size (FontSizeMin), and what still does not fit is cut at the cell's bottom
// edge. The text may reach that edge (the bottom cell margin gives way first),
// so a text that fits is drawn exactly as a plain CellOut draws it. Returns
// CellOut's result.
float boundedCellOut(Pagewright &p, const QString &text, float width, int16_t halignment, const QString &border,
                     float height);
