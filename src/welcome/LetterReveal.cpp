/*
 * Opacity follows from the elapsed time and a glyph's running index alone, so nothing is kept
 * between frames. The drawing pass walks lines, runs and glyphs in layout order, asks for each
 * glyph's opacity and paints it as a run of one.
 */
#include "welcome/LetterReveal.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

double LetterReveal::opacity(int k) const
{
    const double since = elapsed - k * gap;
    if (duration <= 0)
        return since > 0 ? 1.0 : 0.0;
    const double p = std::clamp(since / duration, 0.0, 1.0);
    return p * p * (3 - 2 * p);
}

int LetterReveal::draw(QPainter *painter, const QTextLayout &layout, const QPointF &origin) const
{
    int k = 0;
    const double before = painter->opacity();
    for (int line = 0; line < layout.lineCount(); ++line) {
        const QList<QGlyphRun> runs = layout.lineAt(line).glyphRuns();
        for (const QGlyphRun &run : runs) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g, ++k) {
                const double shown = opacity(k);
                // A hidden glyph still counts: the loop header moves k on, so later glyphs keep
                // their start times.
                if (shown <= 0)
                    continue;
                QGlyphRun one = run;
                one.setGlyphIndexes({indexes.at(g)});
                one.setPositions({positions.value(g)});
                // Multiplied by the painter's own opacity, so a fading caller fades the letters
                // too.
                painter->setOpacity(before * shown);
                painter->drawGlyphRun(origin, one);
            }
        }
    }
    painter->setOpacity(before);
    return k;
}
