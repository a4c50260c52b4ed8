// The navigator's button faces, drawn with QPainter so they need no image files.
#pragma once

#include "DBCtrls.h"

class QPainter;
class QRect;
class QColor;

// Draws the glyph of `button` centred in `area` with the given ink.
void drawNavigatorGlyph(QPainter &painter, TNavigateBtn button, const QRect &area, const QColor &ink);
