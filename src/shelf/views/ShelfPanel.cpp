/*
 * Animates and paints the tray, and sets up the window that carries it. Each change of shape runs
 * from the shape now shown to a target, and every step goes through show(), which stores the
 * shape, clips the content to it and asks for a repaint. Two further animations fade the content
 * alone or, with reduced motion, the whole window. reset() stops all three and puts the tray in
 * its closed state, ready for open(). The panel itself holds no shelf logic: it reports the loss
 * of activation by a signal.
 */
#include "shelf/views/ShelfPanel.h"

#include "shelf/NotchSpot.h"
#include "shelf/views/ShelfLook.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// A spring of small bounce: a little past the end, then back.
QEasingCurve traySpringCurve()
{
    // The curve rises above 1 before it settles, so whoever uses it must expect a progress beyond
    // the end.
    QEasingCurve curve(QEasingCurve::OutBack);
    curve.setOvershoot(0.9);
    return curve;
}

double trayMix(double a, double b, double t)
{
    return a + (b - a) * t;
}

}

TrayContainer::TrayContainer(QWidget *host, QWidget *parent)
    : QWidget(parent), m_host(host), m_shape(new QVariantAnimation(this)), m_contentFade(new QVariantAnimation(this)),
      m_wholeFade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("trayContainer"));
    host->setParent(this);
    setContentOpacity(0);
    m_shape->setStartValue(0.0);
    m_shape->setEndValue(1.0);
    connect(m_shape, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        Shape shape;
        // The spring's overshoot is kept in the size alone: from height 0 to 200, a progress of
        // 1.05 gives 210. The lower bound of 0 keeps the outline from getting a negative size.
        // Radius and shadow use the clamped progress, so they stay between their two ends.
        shape.size = QSizeF(std::max(0.0, trayMix(m_from.size.width(), m_to.size.width(), t)),
                            std::max(0.0, trayMix(m_from.size.height(), m_to.size.height(), t)));
        shape.radius = trayMix(m_from.radius, m_to.radius, std::clamp(t, 0.0, 1.0));
        shape.shadow = trayMix(m_from.shadow, m_to.shadow, std::clamp(t, 0.0, 1.0));
        show(shape);
    });
    connect(m_contentFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setContentOpacity(value.toDouble()); });
    // Lands exactly on the end value. At 1 that also removes the effect; at 0 the effect stays and
    // keeps the content hidden.
    connect(m_contentFade, &QVariantAnimation::finished, this,
            [this] { setContentOpacity(m_contentFade->endValue().toDouble()); });
    // The whole tray fades as its window: the content keeps no second effect.
    connect(m_wholeFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { window()->setWindowOpacity(value.toDouble()); });
}

void TrayContainer::setContentOpacity(double opacity)
{
    // The effect lives only while the content is fading: a fully shown content paints as
    // itself (an effect renders every child through one picture).
    if (opacity >= 1) {
        // The widget owns its effect and deletes it when another, or none, is set, so the pointer
        // must not be used afterwards.
        if (m_host->graphicsEffect())
            m_host->setGraphicsEffect(nullptr);
        m_contentOpacity = nullptr;
        return;
    }
    if (!m_contentOpacity) {
        m_contentOpacity = new QGraphicsOpacityEffect(m_host);
        m_host->setGraphicsEffect(m_contentOpacity);
    }
    m_contentOpacity->setOpacity(opacity);
}

double TrayContainer::contentOpacity() const
{
    // No effect means fully shown, which gives close() the right start both during a fade and
    // after it.
    return m_contentOpacity ? m_contentOpacity->opacity() : 1.0;
}

bool TrayContainer::isAnimating() const
{
    return m_shape->state() == QAbstractAnimation::Running;
}

void TrayContainer::show(const Shape &shape)
{
    m_shown = shape;
    clipHost();
    update();
}

void TrayContainer::clipHost()
{
    // The content shows only inside the tray's shape.
    const QPainterPath outline = ShelfGeometry::trayOutline(m_shown.size, m_shown.radius, width() / 2.0);
    // The outline is in the tray's coordinates while a widget's mask is in its own, hence the
    // shift by the host's position.
    const QRegion region(outline.toFillPolygon().toPolygon());
    m_host->setMask(region.translated(-m_host->pos()));
    // Without a compositor a translucent window shows black where it is clear: the window
    // itself is cut to the tray then (its shadow goes).
    if (m_cutWindow && window()) {
        // A tray without size has an empty region; a single pixel stands in for it, so the window
        // still gets a mask.
        if (region.isEmpty())
            window()->setMask(QRegion(0, 0, 1, 1));
        else
            window()->setMask(region.translated(mapTo(window(), QPoint(0, 0))));
    }
}

void TrayContainer::setCutsWindow(bool cut)
{
    m_cutWindow = cut;
    // clipHost() sets the window's mask but does not clear it, so an earlier cut has to be lifted
    // here.
    if (!cut && window())
        window()->clearMask();
    clipHost();
}

void TrayContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The host goes to its new place before clipHost() runs, because the mask is worked out from
    // its position. The tray hangs from the top edge, so only the horizontal place changes.
    m_host->move(int((width() - m_host->width()) / 2.0), 0);
    clipHost();
}

void TrayContainer::reset(const QSizeF &size)
{
    // All three animations stop first, so no late step can overwrite the closed state set below.
    // The window's opacity goes back to 1 because a close with reduced motion leaves it at 0.
    m_shape->stop();
    m_contentFade->stop();
    m_wholeFade->stop();
    window()->setWindowOpacity(1);
    setContentOpacity(0);
    m_size = size;
    m_from = m_to = {size, 10, 0};
    show(m_to);
}

void TrayContainer::reshape(const QSizeF &size, double radius, double shadow, bool animated, bool spring)
{
    m_size = size;
    m_from = m_shown; // from the shape on screen
    m_to = {size, radius, shadow};
    m_shape->stop();
    if (!animated) {
        show(m_to);
        return;
    }
    m_shape->setDuration(spring ? kSpringMs : kEaseMs);
    // The spring is for growing; other animated changes start slowly and speed up, without going
    // past the target.
    m_shape->setEasingCurve(spring ? traySpringCurve() : QEasingCurve(QEasingCurve::InQuad));
    m_shape->start();
}

void TrayContainer::open(const QSizeF &size, bool reduceMotion)
{
    m_contentFade->stop();
    if (!reduceMotion) {
        window()->setWindowOpacity(1);
        reshape(size, 28, 0.45, true, true);
        // The content fades in a moment after the tray starts to grow.
        setContentOpacity(0);
        m_contentFade->setStartValue(0.0);
        m_contentFade->setEndValue(1.0);
        m_contentFade->setDuration(320);
        // Until the progress reaches 0.31 the content stays at 0, so the tray has begun to grow
        // before anything shows in it.
        m_contentFade->setKeyValueAt(0.31, 0.0);
        m_contentFade->setEasingCurve(QEasingCurve::OutQuad);
        m_contentFade->start();
        return;
    }
    // With reduced motion the shape and content jump to their open state, and only the window's
    // opacity moves.
    reshape(size, 28, 0.45, false, false);
    setContentOpacity(1);
    m_wholeFade->stop();
    m_wholeFade->setStartValue(0.0);
    m_wholeFade->setEndValue(1.0);
    m_wholeFade->setDuration(kFadeMs);
    m_wholeFade->start();
}

void TrayContainer::close(const QSizeF &size, bool reduceMotion)
{
    if (!reduceMotion) {
        m_contentFade->stop();
        m_contentFade->setStartValue(contentOpacity());
        // An invalid value takes out the key point that open() put at 0.31. Left in, it would pull
        // the content to 0 at that point instead of fading evenly from its present opacity.
        m_contentFade->setKeyValueAt(0.31, QVariant());
        m_contentFade->setEndValue(0.0);
        m_contentFade->setDuration(100);
        m_contentFade->start();
        reshape(size, 10, 0, true, false);
        return;
    }
    // The shape stays open while the window fades; starting from the present opacity lets a close
    // interrupt an opening fade without a jump.
    m_wholeFade->stop();
    m_wholeFade->setStartValue(window()->windowOpacity());
    m_wholeFade->setEndValue(0.0);
    m_wholeFade->setDuration(kFadeMs);
    m_wholeFade->start();
}

void TrayContainer::paintEvent(QPaintEvent *)
{
    if (m_shown.size.height() <= 0 || m_shown.size.width() <= 0)
        return; // a closed tray without a notch draws nothing and casts no shadow
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = ShelfGeometry::trayOutline(m_shown.size, m_shown.radius, width() / 2.0);
    if (m_shown.shadow > 0) {
        // A soft shadow 8 points down, about 18 points wide.
        for (int i = 6; i >= 1; --i) {
            QColor shade(0, 0, 0, int(255 * m_shown.shadow * 0.06));
            painter.setPen(QPen(shade, i * 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(outline.translated(0, 8));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.fillPath(outline, ShelfLook::trayFill());
    painter.setPen(QPen(QColor(255, 255, 255, 20), 1));
    painter.drawPath(outline);
}

// ---- Panel

ShelfPanel::ShelfPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("shelfPanel"));
    setWindowTitle(QCoreApplication::translate("ShelfPanel", "Drop Shelf"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing must not delete the panel, since the same window is shown again later.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(false);
}

bool ShelfPanel::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        Q_EMIT deactivated();
    return QWidget::event(event);
}
