#include "app/window/WindowFit.h"

#include "platform/Clock.h"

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
constexpr const char *kShownAt = "windowFitShownAt";
// How long after its first show a move of the window system's counts as the window manager
// placing it: it places a window once it is mapped, which may be after Qt knows its frame.
constexpr double kPlacingSeconds = 2;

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

QMargins frameOf(const QWidget &window)
{
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

class Fitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Move) || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        if (type == QEvent::Show && !window->property(kFitted).toBool()) {
            window->setProperty(kFitted, true);
            fit(*window);
            if (isPlaced(*window))
                window->setProperty(kShownAt, Clock::shared().monotonic());
        } else if (type == QEvent::Move && event->spontaneous() && window->property(kShownAt).isValid()) {
            // The window manager placed or framed the window: fitted again, the frame known.
            const double since = Clock::shared().monotonic() - window->property(kShownAt).toDouble();
            if (since > kPlacingSeconds)
                window->setProperty(kShownAt, QVariant());
            else if (!frameOf(*window).isNull())
                fit(*window);
        }
        return false;
    }
};

Fitter &fitter()
{
    static Fitter *instance = new Fitter(QCoreApplication::instance());
    return *instance;
}

}

Fit fitted(const QRect &window, const QMargins &frame, const QSize &minimum, const QSize &maximum,
           const QRect &available)
{
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    const bool fixed = minimum == maximum;
    const QSize least = fixed ? minimum : minimum.boundedTo(room);
    const QSize size = window.size().boundedTo(room).expandedTo(least).boundedTo(maximum);
    const QSize outer = size.grownBy(frame);
    const QPoint at = window.topLeft() - QPoint(frame.left(), frame.top());
    // Too large for the area even so (a fixed size): its top left shows, where its title is.
    const QPoint inside(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())),
                        std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
    return {QRect(inside, outer), size, least};
}

void fit(QWidget &window)
{
    if (!isPlaced(window) || window.isMaximized() || window.isFullScreen() || window.isMinimized())
        return;
    QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const Fit place = fitted(window.geometry(), frameOf(window), window.minimumSize(), window.maximumSize(),
                             screen->availableGeometry());
    if (place.minimum != window.minimumSize())
        window.setMinimumSize(place.minimum);
    if (place.size != window.size())
        window.resize(place.size);
    // A window's position is its frame's.
    if (place.frame.topLeft() != window.frameGeometry().topLeft())
        window.move(place.frame.topLeft());
}

void follow(QWidget &window)
{
    window.installEventFilter(&fitter());
}

void install()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(&fitter());
}

}
