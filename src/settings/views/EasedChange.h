#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class EaseWhenMoving;
class QGraphicsOpacityEffect;
class QLabel;
class QWidget;

// A part of a view whose content changes as a moving value (a number, a row that shows
// while something is read): the new content is there at once (readers and the layout see it
// whole) and comes in from faint, eased over the given duration when a motion style is in
// force (0.1 s under reduce motion); with no style, or for the first value, it simply shows.
// Main thread.
class EasedChange : public QObject {
    Q_OBJECT
public:
    EasedChange(QWidget *part, double seconds);

    // The part now stands for `value`; a change from the last one eases it in.
    void follow(double value);
    // Sets the text of a label part, then follows `value`.
    void setText(const QString &text, double value);
    // How many changes were eased in.
    int moves() const;

private:
    void fade();

    QPointer<QWidget> m_part;
    EaseWhenMoving *m_ease;
    std::optional<double> m_value;
    QPointer<QGraphicsOpacityEffect> m_fade;
};
