/*
 * Keeps each window's showing state as a dynamic property on the window itself and announces
 * changes through one shared signal, which followers filter by window.
 */
#include "browser/views/WindowShowing.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *kShowingProperty = "quendoWindowShowing";

}

WindowShowing &WindowShowing::shared()
{
    static WindowShowing instance;
    return instance;
}

void WindowShowing::set(QWidget *window, bool showing)
{
    // An unreported window already reads as showing, so a first report of true is dropped without
    // a signal.
    if (!window || of(window) == showing)
        return;
    // Stored before the signal, so a follower calling of() sees the new state.
    window->setProperty(kShowingProperty, showing);
    Q_EMIT shared().reported(window, showing);
}

bool WindowShowing::of(const QWidget *view)
{
    if (!view)
        return true;
    const QVariant said = view->window()->property(kShowingProperty);
    return !said.isValid() || said.toBool();
}

void WindowShowing::follow(QWidget *view, std::function<void(bool showing)> changed)
{
    connect(&shared(), &WindowShowing::reported, view,
            [view, changed = std::move(changed)](QWidget *window, bool showing) {
                // The window is looked up at each report, so a view moved to another window
                // follows that one.
                if (view->window() == window)
                    changed(showing);
            });
}
