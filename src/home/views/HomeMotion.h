#pragma once

#include "settings/MotionStyle.h"

#include <QEasingCurve>
#include <QColor>
#include <QGraphicsEffect>
#include <QObject>
#include <QPointF>

#include <optional>

class QVariantAnimation;

// One number of the Home page's motion (an opacity, an offset, a slide) that moves to each
// new target: with an animation after an optional delay, or at once without one. A view
// paints value() and repaints on changed(). Main thread.
class HomeTween : public QObject {
    Q_OBJECT
public:
    explicit HomeTween(double value = 0, QObject *parent = nullptr);
    ~HomeTween() override;

    // Moves to `target` from where the value is now; none jumps.
    void animateTo(double target, const std::optional<MotionAnimation> &animation, double delay = 0);
    void animateTo(double target, const QEasingCurve &easing, double seconds, double delay = 0);
    void jumpTo(double target);
    // Ends a running move at its target.
    void finish();

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isRunning() const;

    // Ends every move under `root`: a page that settles at once.
    static void finishAll(QObject *root);

Q_SIGNALS:
    void changed();
    // A move reached its target (also after jumpTo and finish).
    void arrived();

private:
    void setValue(double value);
    void step(double elapsedMs);

    QVariantAnimation *m_animation;
    QEasingCurve m_easing;
    double m_from = 0;
    double m_value = 0;
    double m_target = 0;
    double m_delayMs = 0;
    double m_durationMs = 0;
};

// Draws a widget faded, shifted and scaled about its centre, without moving it in its
// layout (Qt places widgets only upright and whole). At rest it draws the widget as is.
class HomeMotionEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit HomeMotionEffect(QObject *parent = nullptr);

    void setOpacity(double opacity);
    void setOffset(QPointF offset);
    void setScale(double scale);
    double opacity() const { return m_opacity; }
    QPointF offset() const { return m_offset; }
    double scale() const { return m_scale; }
    // Room around the widget the shifted picture may reach into.
    void setReach(int points);
    // A soft shadow under the widget's rounded shape, fading with it.
    void setShadow(const QColor &colour, double radius, QPointF offset, double cornerRadius);
    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    // At rest with no shadow the effect stands aside, so that effects of the widget's
    // children (which Qt cannot nest) still draw.
    void standAsideAtRest();

    double m_opacity = 1;
    QPointF m_offset;
    double m_scale = 1;
    int m_reach = 0;
    QColor m_shadow;
    double m_shadowRadius = 0;
    QPointF m_shadowOffset;
    double m_corner = 0;
};

namespace HomeMotion {

// The plain ease-out the Home page uses for its own changes.
MotionAnimation easeOut(double seconds);
// A spring, or none under Reduce Motion (which the Home stickers and widgets honour).
std::optional<MotionAnimation> springUnlessReduced(double response, double damping);
// An ease-out, or none under Reduce Motion.
std::optional<MotionAnimation> easeOutUnlessReduced(double seconds);

}
