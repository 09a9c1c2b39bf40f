#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class EaseWhenMoving;
class QGraphicsOpacityEffect;
class QLabel;

// A label whose number changes as a moving value: the new text is set at once (readers and
// the layout see it whole) and comes in from faint, eased over the given duration when a
// motion style is in force (0.1 s under reduce motion); with no style, or for the first
// number, it simply shows. Main thread.
class EasedNumberText : public QObject {
    Q_OBJECT
public:
    EasedNumberText(QLabel *label, double seconds);

    // Shows `text`; a change of `value` from the last one eases it in.
    void setText(const QString &text, double value);
    // How many changes were eased in.
    int moves() const;

private:
    void follow();

    QPointer<QLabel> m_label;
    EaseWhenMoving *m_ease;
    std::optional<double> m_value;
    QPointer<QGraphicsOpacityEffect> m_fade;
};
