#pragma once

#include <QObject>

class QVariantAnimation;

// A number that eases to each new target (a bar's length, a divider's place) when a
// motion style is in force: ease-out over the given duration, 0.1 s under reduce motion;
// with no style it jumps. A view paints value() and repaints on changed(). Main thread.
class EaseWhenMoving : public QObject {
    Q_OBJECT
public:
    explicit EaseWhenMoving(double seconds, double value = 0, QObject *parent = nullptr);

    void setTarget(double target);
    // Stands at `value` at once, as for a view's first value.
    void jump(double value);
    // How many changes were animated.
    int moves() const { return m_moves; }
    double target() const { return m_target; }
    double value() const { return m_value; }

Q_SIGNALS:
    void changed();

private:
    void setValue(double value);

    double m_seconds;
    double m_value;
    double m_target;
    QVariantAnimation *m_animation;
    int m_moves = 0;
};
