#pragma once

#include <QFont>
#include <QHash>
#include <QString>

// Cut texts kept for one font, width and cut: a grid repaints every card at each scroll step,
// and shaping a name to cut it is as dear as drawing it. A new font or width starts over; a
// renamed item is a new text, so it is cut afresh.
class ElidedTexts
{
public:
    explicit ElidedTexts(Qt::TextElideMode mode) : m_mode(mode) {}

    struct Text {
        QString shown;
        qreal advance = -1; // the shown text's width; -1 until asked
    };

    // `text` cut to `width` in `font`, as QFontMetricsF::elidedText cuts it. A shared copy:
    // a later call may start the set over.
    QString elided(const QString &text, const QFont &font, qreal width);
    // The width of elided(text, font, width).
    qreal advance(const QString &text, const QFont &font, qreal width);

    int size() const { return int(m_texts.size()); }

private:
    Text &entry(const QString &text, const QFont &font, qreal width);

    Qt::TextElideMode m_mode;
    QFont m_font;
    qreal m_width = -1;
    QHash<QString, Text> m_texts;
};
