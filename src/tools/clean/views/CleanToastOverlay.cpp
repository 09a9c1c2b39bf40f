#include "tools/clean/views/CleanToastOverlay.h"

#include "settings/views/ToastView.h"
#include "tools/clean/BrushUpModel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

CleanToastOverlay::CleanToastOverlay(BrushUpModel &model, QWidget *host)
    : QObject(host), m_model(model), m_host(host)
{
    m_view = new ToastView(host);
    m_view->setObjectName(QStringLiteral("cleanToast"));
    m_view->hide();
    m_view->setGraphicsEffect(new QGraphicsOpacityEffect(m_view));
    connect(m_view, &ToastView::undoRequested, this, [this] { m_model.undoFromToast(); });
    connect(m_view, &ToastView::closeRequested, this, [this] { m_model.setToast(std::nullopt); });
    m_motion = new QVariantAnimation(this);
    m_motion->setDuration(kAnimationMs);
    m_motion->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toDouble();
        place();
    });
    connect(m_motion, &QVariantAnimation::finished, this, [this] {
        if (m_leaving) {
            m_view->hide();
            m_leaving = false;
        }
    });
    host->installEventFilter(this);
    connect(&model, &BrushUpModel::toastChanged, this, &CleanToastOverlay::follow);
    connect(&model, &BrushUpModel::reviewingChanged, this, &CleanToastOverlay::place);
    follow();
}

bool CleanToastOverlay::isShowing() const
{
    return m_view->isVisible() && !m_leaving;
}

bool CleanToastOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void CleanToastOverlay::follow()
{
    const std::optional<Toast> &toast = m_model.toast();
    if (toast) {
        const bool entering = !m_view->isVisible() || m_leaving;
        m_view->setToast(*toast);
        m_view->adjustSize();
        m_leaving = false;
        m_view->show();
        m_view->raise();
        if (entering) {
            m_motion->stop();
            m_motion->setStartValue(m_phase);
            m_motion->setEndValue(1.0);
            m_motion->start();
        }
        place();
    } else if (m_view->isVisible() && !m_leaving) {
        m_leaving = true;
        m_motion->stop();
        m_motion->setStartValue(m_phase);
        m_motion->setEndValue(0.0);
        m_motion->start();
    }
}

void CleanToastOverlay::place()
{
    // Clear of the review bar while a review shows.
    const int bottom = m_model.reviewing() ? 78 : 16;
    const QSize size = m_view->sizeHint().boundedTo(QSize(std::max(200, m_host->width() - 24), 400));
    const int travel = size.height() + bottom;
    const int y = m_host->height() - bottom - size.height() + int((1 - m_phase) * travel);
    m_view->setGeometry((m_host->width() - size.width()) / 2, y, size.width(), size.height());
    m_view->raise();
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect()))
        fade->setOpacity(m_phase);
}
