#include "browser/views/ToastOverlay.h"

#include "browser/model/DirectoryModel.h"
#include "settings/views/ToastView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

ToastOverlay::ToastOverlay(DirectoryModel *pane, int bottom, QWidget *host)
    : QObject(host)
    , m_pane(pane)
    , m_host(host)
    , m_bottom(bottom)
{
    m_view = new ToastView(host);
    m_view->hide();
    m_view->setGraphicsEffect(new QGraphicsOpacityEffect(m_view));
    connect(m_view, &ToastView::undoRequested, this, [this] {
        if (m_pane)
            m_pane->undoFromToast();
    });
    connect(m_view, &ToastView::closeRequested, this, [this] {
        if (m_pane)
            m_pane->clearToast();
    });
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
    if (pane)
        connect(pane, &DirectoryModel::toastChanged, this, &ToastOverlay::follow);
    follow();
}

bool ToastOverlay::isShowing() const
{
    return m_view->isVisible() && !m_leaving;
}

void ToastOverlay::raise()
{
    m_view->raise();
}

void ToastOverlay::setGeometry(const QRect &)
{
    place();
}

bool ToastOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void ToastOverlay::follow()
{
    const std::optional<PaneToast> toast = m_pane ? m_pane->toast() : std::nullopt;
    if (toast) {
        Toast shown(toast->message, toast->detail, toast->canUndo);
        shown.id = toast->id;
        shown.isError = toast->isError;
        shown.redoes = toast->redoes;
        const bool entering = !m_view->isVisible() || m_leaving;
        m_view->setToast(shown);
        m_view->adjustSize();
        m_leaving = false;
        m_view->show();
        m_view->raise();
        if (entering) {
            // Only a toast that appears moves in; a replaced one changes in place.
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

void ToastOverlay::place()
{
    const QSize size = m_view->sizeHint().boundedTo(QSize(std::max(200, m_host->width() - 24), 400));
    const int travel = size.height() + m_bottom;
    const int y = m_host->height() - m_bottom - size.height() + int((1 - m_phase) * travel);
    m_view->setGeometry((m_host->width() - size.width()) / 2, y, size.width(), size.height());
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect()))
        fade->setOpacity(m_phase);
}
