#pragma once

#include <QPointF>

class QPainter;
class QTextLayout;

// Writes a laid-out text one glyph at a time: glyph k starts at k × gap seconds and fades
// in over `duration` with a smoothstep. The text keeps its full size from the start. The
// caller's clock passes `elapsed`; the same value always draws the same picture.
struct LetterReveal {
    double elapsed = 0;
    double gap = 0.03;
    double duration = 0.55;

    // Opacity of glyph k (0 … 1). A duration of 0 or less shows the glyph at once when its
    // start has passed (never at the start itself).
    double opacity(int k) const;
    // Draws every line of `layout` at `origin`, counting glyphs over the whole text.
    // Returns the number of glyphs.
    int draw(QPainter *painter, const QTextLayout &layout, const QPointF &origin) const;
};
