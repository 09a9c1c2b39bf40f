#include "home/views/HomeGlass.h"

#include "platform/X11Connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

namespace HomeGlass {

QString unavailableReason(bool x11, bool compositorRunning)
{
    if (x11 && !compositorRunning)
        return QCoreApplication::translate("HomeView", "Needs a desktop that draws windows with transparency");
    return {};
}

QString unavailableReason()
{
    const bool x11 = X11Connection::sessionIsX11();
    return unavailableReason(x11, x11 && X11Connection::compositorRunning());
}

}

HomeGlassWindow *HomeGlassWindow::of(QWidget *window)
{
    if (!window)
        return nullptr;
    window = window->window();
    if (auto *found = window->findChild<HomeGlassWindow *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new HomeGlassWindow(window);
}

HomeGlassWindow::HomeGlassWindow(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("homeGlassWindow"));
}

bool HomeGlassWindow::hasAlpha() const
{
    return m_window && m_window->testAttribute(Qt::WA_TranslucentBackground);
}

void HomeGlassWindow::giveAlpha()
{
    if (!m_window || hasAlpha())
        return;
    QWidget *window = m_window;
    window->installEventFilter(this);
    window->setAttribute(Qt::WA_TranslucentBackground);
    if (!window->testAttribute(Qt::WA_WState_Created))
        return; // made with the alpha channel when it is made
    // The alpha channel is chosen when the native window is made: make it anew, once.
    // QWidget does that in create(); both it and destroy() are protected, reached here
    // through a class that makes them public.
    struct NativeWindow : QWidget {
        using QWidget::create;
        using QWidget::destroy;
    };
    // A window still being shown for the first time is not on screen yet: it is made anew
    // quietly and shown as it was going to be. One on screen is hidden and shown again in
    // its place.
    const bool onScreen = window->windowHandle() && window->windowHandle()->isVisible();
    const QRect geometry = window->windowHandle() ? window->windowHandle()->geometry() : window->geometry();
    const Qt::WindowStates states = window->windowState();
    if (onScreen)
        window->hide();
    (window->*(&NativeWindow::destroy))(true, true);
    (window->*(&NativeWindow::create))(0, true, true);
    if (onScreen) {
        window->setGeometry(geometry);
        window->setWindowState(states);
        window->show();
    }
}

void HomeGlassWindow::setGlass(bool on)
{
    if (on)
        giveAlpha();
    if (on == m_glass)
        return;
    m_glass = on;
    if (!m_toolbar && m_window)
        m_toolbar = m_window->findChild<QToolBar *>(QStringLiteral("mainToolbar"));
    if (m_toolbar) {
        // Only while the glass shows: the toolbar lets it reach the window's top.
        if (on) {
            m_toolbarSheet = m_toolbar->styleSheet();
            m_toolbar->setStyleSheet(m_toolbarSheet + QStringLiteral(" QToolBar#mainToolbar { background: transparent; border: none; }"));
        } else {
            m_toolbar->setStyleSheet(m_toolbarSheet);
        }
    }
    if (m_window)
        m_window->update();
}

bool HomeGlassWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Paint && hasAlpha()) {
        // A window with an alpha channel draws no background of its own: paint it here,
        // clear where the glass shows and opaque everywhere else.
        QPainter painter(m_window);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        QColor background = m_window->palette().color(QPalette::Window);
        if (m_glass)
            background.setAlphaF(HomeGlass::kOpacity);
        painter.fillRect(m_window->rect(), background);
    }
    return QObject::eventFilter(watched, event);
}
