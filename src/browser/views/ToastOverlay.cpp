/*
 * Connects one pane's toast to the widget that shows it. The pane's file actions hold the toast,
 * and each change signal makes follow() read it again and hand a copy to the motion object, while
 * button presses travel back to the same actions.
 */
#include "browser/views/ToastOverlay.h"

#include "browser/model/DirectoryModel.h"
#include "settings/views/ToastMotion.h"
#include "settings/views/ToastView.h"

#include <QWidget>

ToastOverlay::ToastOverlay(DirectoryModel *pane, int bottom, QWidget *host)
    : QObject(host)
    , m_pane(pane)
    , m_motion(new ToastMotion(host, [bottom] { return bottom; }))
{
    // The buttons can outlive the pane, so both handlers test the guarded pointer at the moment of
    // the click.
    connect(m_motion->view(), &ToastView::undoRequested, this, [this] {
        if (m_pane)
            m_pane->actions().undoFromToast();
    });
    connect(m_motion->view(), &ToastView::closeRequested, this, [this] {
        if (m_pane)
            m_pane->actions().clearToast();
    });
    if (pane)
        connect(&pane->actions(), &PaneFileActions::toastChanged, this, &ToastOverlay::follow);
    // A toast raised before this overlay existed sends no further signal, so it is picked up here.
    follow();
}

ToastView *ToastOverlay::view() const
{
    return m_motion->view();
}

bool ToastOverlay::isShowing() const
{
    return m_motion->isShowing();
}

void ToastOverlay::raise()
{
    m_motion->view()->raise();
}

void ToastOverlay::setGeometry(const QRect &)
{
    m_motion->place();
}

void ToastOverlay::follow()
{
    // A destroyed pane counts as having no toast.
    const std::optional<PaneToast> toast = m_pane ? m_pane->actions().toast() : std::nullopt;
    if (!toast) {
        m_motion->follow(std::nullopt);
        return;
    }
    Toast shown(toast->message, toast->detail, toast->canUndo);
    shown.id = toast->id;
    shown.isError = toast->isError;
    shown.redoes = toast->redoes;
    shown.isNotice = toast->isNotice;
    m_motion->follow(shown);
}
