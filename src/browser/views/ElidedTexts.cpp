/*
 * Both public calls go through entry(), which finds or cuts the text and empties the set when the
 * font or width differs from the last call. Alternating between two widths therefore keeps
 * nothing.
 */
#include "browser/views/ElidedTexts.h"

#include <QFontMetricsF>

namespace {
// About forty screens of the largest grid; past it the set starts over rather than grow.
constexpr int kMostTexts = 8192;
}

ElidedTexts::Text &ElidedTexts::entry(const QString &text, const QFont &font, qreal width)
{
    if (width != m_width || font != m_font) {
        m_texts.clear();
        m_font = font;
        m_width = width;
    }
    auto it = m_texts.find(text);
    if (it != m_texts.end())
        return *it;
    if (m_texts.size() >= kMostTexts)
        m_texts.clear();
    // The reference points into the hash, so it must be used before the next entry() call.
    return *m_texts.insert(text, Text{QFontMetricsF(font).elidedText(text, m_mode, width), -1});
}

QString ElidedTexts::elided(const QString &text, const QFont &font, qreal width)
{
    return entry(text, font, width).shown;
}

qreal ElidedTexts::advance(const QString &text, const QFont &font, qreal width)
{
    Text &kept = entry(text, font, width);
    if (kept.advance < 0)
        kept.advance = QFontMetricsF(font).horizontalAdvance(kept.shown);
    return kept.advance;
}
