/*
 * Keeps windows, frame included, within the free area of their screen. fitted() does the
 * arithmetic alone; fit() applies it to a window where it stands, and centreOn() to one about to
 * be shown over another. One shared Fitter listens to a single window through follow() or to the
 * whole application through install(), and calls fit() on the first show, on exposure and at the
 * window manager's placement. Its state sits in dynamic properties on the windows: kFitted stays
 * once set, while kPlacing lasts until that placement.
 */
#include "app/window/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowFit {

namespace {

constexpr const char *kFitted = "windowFitDone";
// Until the window manager has placed the window.
constexpr const char *kPlacing = "windowFitPlacing";

// Tells whether this is a window that the window manager places, not whether it has been placed
// yet. The type is compared exactly, so tool windows and popups fail the test.
bool isPlaced(const QWidget &window)
{
    if (!window.isWindow() || window.testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    const Qt::WindowFlags flags = window.windowFlags();
    return !(flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::BypassWindowManagerHint));
}

// Null margins mean that the frame is not known yet, either because there is no native window or
// because none has been reported. The event handling below relies on that.
QMargins frameOf(const QWidget &window)
{
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

// Every path of the filter returns false, so it watches events and never holds one back.
class Fitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Expose goes to the QWindow and not to the widget, which is why the filter is also
        // installed on the window handle below.
        if (type == QEvent::Expose && watched->isWindowType()) {
            exposed(static_cast<QWindow *>(watched));
            return false;
        }
        if ((type != QEvent::Show && type != QEvent::Move) || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        // The mark is set before fitting and never cleared, so a window that is hidden and shown
        // again stays where the user left it.
        if (type == QEvent::Show && !window->property(kFitted).toBool()) {
            window->setProperty(kFitted, true);
            fit(*window);
            if (isPlaced(*window) && window->windowHandle()) {
                window->setProperty(kPlacing, true);
                window->windowHandle()->setProperty(kPlacing, true);
                window->windowHandle()->installEventFilter(this);
            }
        } else if (type == QEvent::Move && event->spontaneous() && window->property(kPlacing).isValid()
                   && !frameOf(*window).isNull()) {
            // The window manager framed and placed the window: fitted again, its frame known.
            // That was its placement; a later move is the user's and stays.
            stopFollowing(*window);
            // Following has already ended at this point because fit() may move the window itself,
            // and the report of that move must not count as another placement.
            fit(*window);
        }
        return false;
    }

private:
    // Mapped, the window's frame may be known without a move (a frame drawn around it where
    // it stood): fitted when it sticks out, the placement still awaited.
    void exposed(QWindow *handle)
    {
        // Expose is also sent when a window stops being visible, and under install() it arrives
        // for windows that are not being followed; both kinds stop here.
        if (!handle->property(kPlacing).isValid() || !handle->isExposed())
            return;
        if (QWidget *window = QWidget::find(handle->winId()); window && !frameOf(*window).isNull())
            fit(*window);
    }

    void stopFollowing(QWidget &window)
    {
        // Setting an invalid QVariant removes a dynamic property, so the isValid() tests fail from
        // now on.
        window.setProperty(kPlacing, QVariant());
        if (QWindow *handle = window.windowHandle()) {
            handle->setProperty(kPlacing, QVariant());
            handle->removeEventFilter(this);
        }
    }
};

Fitter &fitter()
{
    // Made on first use as a child of the application object, which must therefore exist by then.
    static Fitter *instance = new Fitter(QCoreApplication::instance());
    return *instance;
}

}

Fit fitted(const QRect &window, const QMargins &frame, const QSize &minimum, const QSize &maximum,
           const QRect &available)
{
    // At least 1 by 1, so a frame larger than the area cannot lead to an empty or negative size.
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    // Equal limits mean a fixed size, which is kept even if it does not fit. A resizable window
    // with a least size of 800 by 600 in a room of 640 by 480 has that least size lowered to 640
    // by 480.
    const bool fixed = minimum == maximum;
    const QSize least = fixed ? minimum : minimum.boundedTo(room);
    const QSize size = window.size().boundedTo(room).expandedTo(least).boundedTo(maximum);
    const QSize outer = size.grownBy(frame);
    // Goes from the window's corner to its frame's corner, which is then clamped. In an area of
    // 1920 by 1080 at 0,0, a 400 by 300 window at 1800,900 with a frame of 30 on top and 1
    // elsewhere has its frame at 1799,870 and measures 402 by 331 outside, so it moves to
    // 1518,749. The + 1 is there because QRect::right() is left + width - 1, and the inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    const QPoint at = window.topLeft() - QPoint(frame.left(), frame.top());
    // Too large for the area even so (a fixed size): its top left shows, where its title is.
    const QPoint inside(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())),
                        std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
    return {QRect(inside, outer), size, least};
}

void fit(QWidget &window)
{
    // A maximized, full-screen or minimized window has its geometry from that state and is left
    // alone.
    if (!isPlaced(window) || window.isMaximized() || window.isFullScreen() || window.isMinimized())
        return;
    QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const Fit place = fitted(window.geometry(), frameOf(window), window.minimumSize(), window.maximumSize(),
                             screen->availableGeometry());
    // The least size is lowered before the resize, because a widget does not shrink below its
    // minimum. Each step runs only on a difference, so a window that already fits is not touched.
    if (place.minimum != window.minimumSize())
        window.setMinimumSize(place.minimum);
    if (place.size != window.size())
        window.resize(place.size);
    // A window's position is its frame's.
    if (place.frame.topLeft() != window.frameGeometry().topLeft())
        window.move(place.frame.topLeft());
}

void centreOn(QWidget &window, const QWidget &over)
{
    QScreen *screen = over.screen();
    if (!screen)
        return;
    window.setScreen(screen);
    const QRect available = screen->availableGeometry();
    // The same window manager frames both alike.
    const QMargins frame = frameOf(over);
    // This first pass is for the size alone, so the position passed in is just the area's corner.
    // The second pass below centres that size and moves it inside: over a frame centred at
    // 100,100, an outer size of 400 by 300 starts at -100,-50 and ends at 0,0 when the area begins
    // there.
    const Fit sized = fitted(QRect(available.topLeft(), window.size()), frame, window.minimumSize(),
                             window.maximumSize(), available);
    const QSize outer = sized.size.grownBy(frame);
    const QPointF centre = QRectF(over.frameGeometry()).center();
    const QPoint at = (centre - QPointF(outer.width() / 2.0, outer.height() / 2.0)).toPoint();
    // fitted() expects the window's own rectangle, so the frame's left and top are added to the
    // outer corner; it takes them off again.
    const Fit place = fitted(QRect(at + QPoint(frame.left(), frame.top()), sized.size), frame, window.minimumSize(),
                             window.maximumSize(), available);
    if (place.minimum != window.minimumSize())
        window.setMinimumSize(place.minimum);
    window.resize(place.size);
    window.move(place.frame.topLeft());
}

void follow(QWidget &window)
{
    // Has to happen before the window shows, or its first Show event is missed.
    window.installEventFilter(&fitter());
}

void install()
{
    static bool installed = false;
    // Without an application object the call returns before the flag is set, so a later call can
    // still install the filter.
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(&fitter());
}

}
