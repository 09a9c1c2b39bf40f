/*
 * Slides and fades a toast with a single phase, from 0 (below the host's edge) to 1 (in place).
 * follow decides whether the toast enters, changes or leaves, moveTo animates the phase, and place
 * turns it into geometry and opacity. A leaving toast stays visible until the animation finishes,
 * so m_leaving tells it apart from a shown one.
 */
#include "settings/views/ToastMotion.h"

#include "settings/views/ToastView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

ToastMotion::ToastMotion(QWidget *host, std::function<int()> bottom)
    : QObject(host)
    , m_host(host)
    , m_bottom(std::move(bottom))
    , m_view(new ToastView(host))
    , m_motion(new QVariantAnimation(this))
{
    m_view->hide();
    m_view->setGraphicsEffect(new QGraphicsOpacityEffect(m_view));
    m_motion->setDuration(kAnimationMs);
    m_motion->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toDouble();
        place();
    });
    connect(m_motion, &QVariantAnimation::finished, this, [this] {
        // An entering move finishes here as well; only a leaving one hides the view.
        if (m_leaving) {
            m_view->hide();
            m_leaving = false;
        }
    });
    host->installEventFilter(this);
}

bool ToastMotion::isShowing() const
{
    return m_view->isVisible() && !m_leaving;
}

bool ToastMotion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void ToastMotion::moveTo(double end)
{
    m_motion->stop();
    // Starting from the current phase lets a toast turned back midway reverse without a jump.
    m_motion->setStartValue(m_phase);
    m_motion->setEndValue(end);
    m_motion->start();
}

void ToastMotion::follow(const std::optional<Toast> &toast)
{
    if (toast) {
        // Read before m_leaving is cleared and the view shown, since both would make it false.
        const bool entering = !m_view->isVisible() || m_leaving;
        m_view->setToast(*toast);
        m_view->adjustSize();
        m_leaving = false;
        m_view->show();
        m_view->raise();
        // Only a toast that appears moves in; a replaced one changes in place.
        if (entering)
            moveTo(1.0);
        // A replaced toast starts no animation, so its new size is placed here.
        place();
    } else if (m_view->isVisible() && !m_leaving) {
        m_leaving = true;
        moveTo(0.0);
    }
}

void ToastMotion::place()
{
    const int bottom = m_bottom();
    // The width keeps 24 points free in the host but may not be capped below 200: a host of 500
    // allows 476, one of 150 still allows 200.
    QSize size = m_view->sizeHint().boundedTo(QSize(std::max(200, m_host->width() - 24), 400));
    // A narrowed toast may take a second line rather than cut what it says.
    if (m_view->hasHeightForWidth())
        size.setHeight(std::clamp(m_view->heightForWidth(size.width()), size.height(), 400));
    // With a host 600 high, a toast of 60 and a bottom of 20, travel is 80: y is 600 at phase 0,
    // just out of view, 560 at 0.5 and 520 at 1.
    const int travel = size.height() + bottom;
    const int y = m_host->height() - bottom - size.height() + int((1 - m_phase) * travel);
    m_view->setGeometry((m_host->width() - size.width()) / 2, y, size.width(), size.height());
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect()))
        fade->setOpacity(m_phase);
}
