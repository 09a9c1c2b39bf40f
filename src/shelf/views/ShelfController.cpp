/*
 * Turns the shelf model's state into windows: one panel that holds the tray, and a drop catcher
 * for each screen. Signals from the model, settings, pinned folders and held files queue apply(),
 * which sets the hot key and then presents or dismisses the panel. The pointer watch reaches the
 * windows through a set of host callbacks, and gets the program's own clicks from an application
 * event filter. Geometry is worked out in bottom-left space and flipped to Qt's coordinates before
 * it reaches a window. start() must run once before any of this takes effect.
 */
#include "shelf/views/ShelfController.h"

#include "app/window/BrowserWindows.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/Clock.h"
#include "platform/QueuedOnce.h"
#include "platform/SharedInstances.h"
#include "platform/X11Connection.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"
#include "shelf/DesktopPointer.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfModel.h"
#include "shelf/ShelfWatch.h"
#include "shelf/X11DesktopPointer.h"
#include "shelf/views/NotchCatcher.h"
#include "shelf/views/ShelfLook.h"
#include "shelf/views/ShelfPanel.h"
#include "shelf/views/ShelfView.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

ShelfController &ShelfController::shared()
{
    static ShelfController *instance = nullptr;
    if (!instance) {
        // Stays null where the X11 pointer is not available; the code below then falls back to
        // QCursor and a drag count of 0.
        std::unique_ptr<DesktopPointer> pointer;
        if (X11DesktopPointer::available())
            pointer = std::make_unique<X11DesktopPointer>();
        instance = new ShelfController(ShelfModel::shared(), AppSettings::shared(), SavedFolders::shelf(),
                                       HeldFiles::shared(), std::move(pointer));
        SharedInstances::registerReset([] {
            // Clearing the pointer after the delete lets the next shared() build a new controller,
            // which needs its own start().
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

ShelfController::ShelfController(ShelfModel &model, AppSettings &settings, SavedFolders &pinned, HeldFiles &holding,
                                 std::unique_ptr<DesktopPointer> pointer, QObject *parent)
    : QObject(parent), m_model(model), m_settings(settings), m_pinned(pinned), m_holding(holding),
      m_pointer(std::move(pointer))
{
    m_hotKey = std::make_unique<HotKey>(HotKey::shelf, [guard = QPointer<ShelfController>(this)] {
        if (guard)
            guard->toggle();
    });
    ShelfWatch::Host host;
    // Zones come from the catchers' stored spots, so a hidden catcher counts as well. The spots
    // are in bottom-left space and the watch gets Qt coordinates.
    host.hoverZones = [this] {
        QList<ShelfWatch::Zone> zones;
        const ShelfGeometry::Flip toQt = flip();
        for (const QPointer<NotchCatcher> &catcher : std::as_const(m_catchers)) {
            if (!catcher)
                continue;
            if (const auto zone = ShelfGeometry::hoverZone(catcher->spot(), catcher->screenFrame(),
                                                           int(m_holding.items().size())))
                zones.append({toQt(*zone), catcher->screenIndex()});
        }
        return zones;
    };
    host.keepArea = [this]() -> std::optional<QRectF> {
        if (!m_panel || !m_panel->isVisible())
            return std::nullopt;
        const ShelfGeometry::Flip toQt = flip();
        // The panel's Qt rectangle is flipped to bottom-left for trayArea() and its answer flipped
        // back; the same Flip serves both ways.
        return toQt(ShelfGeometry::trayArea(toQt(QRectF(m_panel->geometry()))));
    };
    host.catchersTakeDrops = [this](bool take) { setCatchersShown(take); };
    host.setNextScreen = [this](std::optional<int> screen) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        // An index that is absent or out of range clears the choice, and present() then takes the
        // screen under the pointer.
        m_nextScreen = screen && *screen >= 0 && *screen < screens.size() ? screens.at(*screen) : nullptr;
    };
    // Active with a window of ours focused: a platform that keeps the state after its last
    // window went away would otherwise keep the tick running for nothing.
    host.appActive = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive && QGuiApplication::focusWindow();
    };
    // The program's own windows, the shelf's panel and catchers aside.
    host.overOwnWindow = [this](const QPointF &point) {
        const QPoint at = point.toPoint();
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [this, at](const QWidget *window) {
            if (!window->isVisible() || window->isMinimized() || window == m_panel.data()
                || qobject_cast<const NotchCatcher *>(window) || window->windowType() == Qt::ToolTip)
                return false;
            return window->geometry().contains(at);
        });
    };
    // The watch gets a bare pointer to m_pointer's object, which the controller owns, so the watch
    // has to be deleted before that member goes.
    m_watch = new ShelfWatch(model, settings, m_pointer.get(), host, this);
}

ShelfController::~ShelfController()
{
    // The application object may already be gone when the controller is deleted late. The filter
    // goes first, so no click arrives while the parts below are taken down.
    if (qApp)
        qApp->removeEventFilter(this);
    // The host callbacks read the catchers and the panel, so the watch that calls them goes before
    // either.
    delete m_watch;
    m_watch = nullptr;
    // Catchers and panel are top-level windows without a parent, so nothing else deletes them with
    // the controller.
    for (const QPointer<NotchCatcher> &catcher : std::as_const(m_catchers))
        delete catcher.data();
    delete m_panel.data();
}

QList<NotchCatcher *> ShelfController::catchers() const
{
    QList<NotchCatcher *> list;
    for (const QPointer<NotchCatcher> &catcher : m_catchers)
        if (catcher)
            list.append(catcher);
    return list;
}

void ShelfController::start()
{
    // A second call would connect every signal again and run each handler twice.
    if (m_started)
        return;
    m_started = true;
    makePanel();
    apply();
    // Any change of what the shelf shows or how it opens runs apply() on the next turn.
    for (auto signal : {&ShelfModel::shownChanged})
        connect(&m_model, signal, this, &ShelfController::scheduleApply);
    connect(&m_model, &FolderHandOff::pendingOpenChanged, this, &ShelfController::scheduleApply);
    for (auto signal : {&AppSettings::shelfShortcutChanged, &AppSettings::shelfEnabledChanged,
                        &AppSettings::shelfAtNotchChanged, &AppSettings::shelfOnHoverChanged})
        connect(&m_settings, signal, this, &ShelfController::scheduleApply);
    connect(&m_pinned, &SavedFolders::favoritesChanged, this, &ShelfController::scheduleApply);
    connect(&m_holding, &HeldFiles::itemsChanged, this, &ShelfController::scheduleApply);
    rebuildCatchers();
    // The shelf out takes the drops itself: its catchers stand aside, never over it.
    connect(&m_model, &ShelfModel::shownChanged, this, [this] { setCatchersShown(m_catchersWanted); });
    connect(qApp, &QGuiApplication::screenAdded, this, &ShelfController::rebuildCatchers);
    connect(qApp, &QGuiApplication::screenRemoved, this, &ShelfController::rebuildCatchers);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { m_watch->refresh(); });
    // The program's own clicks: the pointer watch's local monitor and the outside-click watch.
    qApp->installEventFilter(this);
    m_watch->refresh();
}

// apply() can itself change the model and so set off the signals that lead here. Queuing the run
// keeps apply() from starting inside itself.
void ShelfController::scheduleApply()
{
    QueuedOnce::ask(this, m_applyQueued, [this] { apply(); });
}

void ShelfController::apply()
{
    // Comes first, so that a shelf just switched off is seen as hidden further down and dismissed
    // in this same run.
    if (m_model.isShown() && !m_settings.shelfEnabled())
        m_model.hide();

    // The hot key: registered while the shelf is on, again when its shortcut changes.
    const std::optional<ShelfShortcut> wanted =
        m_settings.shelfEnabled() ? std::optional<ShelfShortcut>(m_settings.shelfShortcut()) : std::nullopt;
    if (wanted != m_registered) {
        // Stored even if the registration then fails, so a refused shortcut is not tried again on
        // every apply(), only once the setting changes or the shelf is switched off and on.
        m_registered = wanted;
        if (wanted) {
            const bool available = HotKey::isAvailable();
            const bool taken = available && m_hotKey->registerKey(*wanted);
            // Refused means that hot keys work here but this one was not granted; where they are
            // not available at all, nothing is reported.
            m_model.setShortcutRefused(available && !taken);
        } else {
            m_hotKey->release();
            m_model.setShortcutRefused(false);
        }
    }

    if (m_model.isShown())
        present();
    else
        dismiss();

    // apply() runs for many reasons, so the last value is remembered and the main window comes up
    // once per request. Recording the return to none lets the same request count as new later.
    if (m_model.pendingOpen() != m_lastOpen) {
        m_lastOpen = m_model.pendingOpen();
        if (m_lastOpen)
            BrowserWindows::showMainWindow();
    }
    m_watch->refresh();
}

void ShelfController::toggle()
{
    if (m_model.isShown()) {
        m_model.hide();
        return;
    }
    // Chosen before show(), since present() runs later and the pointer may have moved to another
    // screen by then.
    m_nextScreen = screenUnderPointer();
    m_model.show(ShelfModel::Opening::shortcut);
}

ShelfGeometry::Flip ShelfController::flip() const
{
    // The lowest edge of all screens is the zero line of bottom-left space. One screen from 0 to
    // 1080 beside another that starts at 200 and is 1200 high gives 1400. It changes with the
    // screens, so callers ask anew instead of keeping it.
    double bottom = 0;
    for (QScreen *screen : QGuiApplication::screens())
        bottom = std::max(bottom, double(screen->geometry().y() + screen->geometry().height()));
    return {bottom};
}

ShelfController::ScreenPlace ShelfController::placeOf(QScreen *screen) const
{
    const ShelfGeometry::Flip toBottomLeft = flip();
    ScreenGeometry geometry;
    geometry.frame = toBottomLeft(QRectF(screen->geometry()));
    geometry.visibleFrame = toBottomLeft(QRectF(screen->availableGeometry()));
    return {NotchSpot::of(geometry), geometry.frame};
}

QScreen *ShelfController::screenUnderPointer() const
{
    QPointF pointer = QCursor::pos();
    if (m_pointer)
        if (const std::optional<DesktopPointer::State> state = m_pointer->state())
            pointer = state->position;
    if (QScreen *screen = QGuiApplication::screenAt(pointer.toPoint()))
        return screen;
    // The pointer can lie in a gap between screens of unequal size. With no screen at all this is
    // null too, which present() checks.
    return QGuiApplication::primaryScreen();
}

QSizeF ShelfController::traySize() const
{
    // Before the first presentation there is no spot, and 12 stands in for its inset. present()
    // sets the spot before it asks for this size.
    const double top = m_model.spot() ? ShelfGeometry::topInset(*m_model.spot()) : 12;
    return ShelfGeometry::contentSize(int(m_pinned.favorites().size()), int(m_holding.items().size()), top);
}

void ShelfController::makePanel()
{
    // Both start() and present() call this; the panel is made once and made again only if it has
    // been deleted.
    if (m_panel)
        return;
    m_panel = new ShelfPanel;
    m_view = new ShelfView(m_model, m_pinned);
    m_tray = new TrayContainer(m_view, m_panel);
    // On X11 without a compositor the clear part of the window would show black, so the tray cuts
    // the window to its shape.
    m_tray->setCutsWindow(X11Connection::sessionIsX11() && !X11Connection::compositorRunning());
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tray);
    // A shelf that holds the keyboard closes when it loses it.
    connect(m_panel, &ShelfPanel::deactivated, this, [this] {
        if (m_model.isShown() && m_model.shownBy() == ShelfModel::Opening::shortcut)
            m_model.hide();
    });
    connect(m_view, &ShelfView::sizeChanged, this, [this] {
        // Until the tray has been opened present() does the sizing itself, so changes of size
        // before that are left alone.
        if (m_model.isShown() && m_trayOut)
            relayout(true);
    });
}

void ShelfController::present()
{
    // The shelf came back before the delayed hide ran. The panel is still visible, so it keeps its
    // screen and the tray opens again from where it is.
    if (m_dismissTask) {
        Clock::shared().cancel(m_dismissTask);
        m_dismissTask = 0;
    }
    makePanel();
    const bool reduce = ShelfLook::reduceMotion();
    // present() runs on every apply() while the shelf is out, so the screen is picked and the tray
    // reset only when the panel was hidden; otherwise a change of contents would make the shelf
    // jump to the pointer's screen.
    if (!m_panel->isVisible()) {
        QScreen *screen = m_nextScreen ? m_nextScreen.data() : screenUnderPointer();
        if (!screen)
            return; // no screen: the next apply tries again
        const ScreenPlace place = placeOf(screen);
        m_model.setSpot(place.spot);
        const ShelfGeometry::Flip toQt = flip();
        m_panel->setGeometry(toQt(ShelfGeometry::panelFrame(place.spot, place.frame, traySize())).toRect());
        m_tray->reset(ShelfGeometry::closedSize(place.spot));
        m_trayOut = false;
    }
    // Used up: left in place, it would decide the screen of a later opening as well.
    m_nextScreen = nullptr;
    m_panel->show();
    m_panel->raise();
    if (m_model.spot()) {
        if (m_trayOut) {
            relayout(true);
        } else {
            // The window takes its full size at once, and only then does the tray grow inside it.
            relayout(false);
            m_tray->open(traySize(), reduce);
            m_trayOut = true;
        }
    }
    // Only a shelf opened by its shortcut takes the keyboard.
    if (m_model.shownBy() == ShelfModel::Opening::shortcut) {
        m_panel->activateWindow();
        if (m_view)
            m_view->setFocus(Qt::ActiveWindowFocusReason);
    }
    m_model.setOpen(true);
    // Clicks outside count only from here on; dismiss() turns this off again.
    m_clickWatch = true;
}

void ShelfController::dismiss()
{
    m_clickWatch = false;
    // Forgets a press whose release has not come yet, so it cannot close the shelf after the next
    // opening.
    m_clickDragCount.reset();
    m_model.setOpen(false);
    m_watch->dismissed();
    if (!m_panel || !m_panel->isVisible())
        return;
    // dismiss() also runs on each apply() while the shelf is away; m_trayOut lets the closing
    // movement start once.
    if (m_trayOut && m_model.spot()) {
        m_tray->close(ShelfGeometry::closedSize(*m_model.spot()), ShelfLook::reduceMotion());
        m_trayOut = false;
    }
    // One hide is pending at a time: a further apply() during the closing starts the wait of
    // kOrderOut afresh.
    if (m_dismissTask)
        Clock::shared().cancel(m_dismissTask);
    m_dismissTask = Clock::shared().after(kOrderOut, this, [this] {
        m_dismissTask = 0;
        // Asked again when the time is up, since the model may be shown by then with its apply()
        // still queued.
        if (!m_model.isShown() && m_panel)
            m_panel->hide();
    });
}

void ShelfController::relayout(bool animated)
{
    if (!m_model.spot() || !m_panel)
        return;
    const NotchSpot spot = *m_model.spot();
    std::optional<ScreenPlace> place;
    for (QScreen *screen : QGuiApplication::screens()) {
        const ScreenPlace candidate = placeOf(screen);
        // The spot stays where the shelf was opened, and its screen is found by the spot's centre.
        // If no screen holds that point any more, the panel is left as it is.
        if (candidate.frame.contains(spot.rect.center())) {
            place = candidate;
            break;
        }
    }
    if (!place)
        return;
    const ShelfGeometry::Flip toQt = flip();
    const QRect frame = toQt(ShelfGeometry::panelFrame(spot, place->frame, traySize())).toRect();
    const bool reduce = ShelfLook::reduceMotion();
    if (animated && m_tray && traySize() != m_tray->size())
        m_tray->reshape(traySize(), 28, 0.45, !reduce, true);
    if (frame == m_panel->geometry())
        return;
    // A waiting shrink carries a frame worked out earlier, which would overwrite the one set
    // below.
    if (m_shrinkTask) {
        Clock::shared().cancel(m_shrinkTask);
        m_shrinkTask = 0;
    }
    // From 300 high to 200 the window waits for kShrink, or it would cut off the tray while that
    // still shrinks. From 200 to 300 it changes at once, so the tray has room to grow.
    if (animated && frame.height() < m_panel->height()) {
        // The tray shrinks inside the larger window first.
        m_shrinkTask = Clock::shared().after(kShrink, this, [this, frame] {
            m_shrinkTask = 0;
            if (m_panel && m_panel->isVisible())
                m_panel->setGeometry(frame);
        });
        return;
    }
    m_panel->setGeometry(frame);
}

void ShelfController::rebuildCatchers()
{
    // Deleted by the event loop rather than on the spot, so a catcher that is handling an event
    // can finish it.
    for (const QPointer<NotchCatcher> &catcher : std::as_const(m_catchers))
        if (catcher)
            catcher->deleteLater();
    m_catchers.clear();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const ShelfGeometry::Flip toQt = flip();
    // The index is the screen's place in this list, and setNextScreen looks it up in the list
    // again. That is why screens coming or going rebuild all catchers instead of adding or
    // removing one.
    for (int i = 0; i < screens.size(); ++i) {
        const ScreenPlace place = placeOf(screens.at(i));
        QPointer<ShelfController> self(this);
        auto *catcher = new NotchCatcher(
            m_model, i, place.spot, place.frame,
            [self, i] {
                if (self)
                    self->m_watch->catcherEntered(i);
            },
            [self](const QStringList &paths) {
                if (self)
                    self->m_watch->catcherDropped(paths);
            });
        catcher->setGeometry(toQt(ShelfGeometry::catcherFrame(place.spot, place.frame)).toRect());
        catcher->setCutsWindow(X11Connection::sessionIsX11() && !X11Connection::compositorRunning());
        // Screens can change in the middle of a file drag; the new catchers then come up at once
        // without waiting for the watch to ask again.
        if (m_catchersWanted && !m_model.isShown())
            catcher->show();
        m_catchers.append(catcher);
    }
    // Every rebuild passes over all screens, and the unique connection keeps a screen from being
    // connected twice, which would double the rebuilds on each change of geometry.
    for (QScreen *screen : screens)
        connect(screen, &QScreen::geometryChanged, this, &ShelfController::rebuildCatchers, Qt::UniqueConnection);
    m_watch->refresh();
}

void ShelfController::setCatchersShown(bool shown)
{
    // The catchers are mapped only during a file drag, while the shelf is not out.
    m_catchersWanted = shown;
    for (const QPointer<NotchCatcher> &catcher : std::as_const(m_catchers)) {
        if (!catcher)
            continue;
        if (shown && !m_model.isShown()) {
            catcher->show();
            catcher->raise();
        } else {
            catcher->hide();
        }
    }
}

void ShelfController::clickOutside(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const quint64 count = m_pointer ? m_pointer->dragCount() : 0;
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // The count at the press is compared with that at the release: 7 and 7 is a click and
        // closes the shelf, 7 and 8 means a drag began and it stays. Without a pointer both are 0,
        // so every left click counts as a plain one.
        m_clickDragCount = count;
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        // A press that became a drag does not close the shelf.
        if (m_clickDragCount && *m_clickDragCount == count)
            m_model.hide();
        m_clickDragCount.reset();
    } else if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        // The right button closes on the press, with no drag to wait for.
        m_model.hide();
    }
}

bool ShelfController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Each click reaches its window once before any widget: the local monitor looks there.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && watched->isWindowType()) {
        auto *window = static_cast<QWindow *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Left presses and releases go to the watch wherever they land, in the shelf too; the test
        // for outside comes after.
        if (mouse->button() == Qt::LeftButton)
            m_watch->localButton(type == QEvent::MouseButtonRelease);
        // Popups count as part of the shelf, so a click in an open menu does not close it.
        const bool inShelf = (m_panel && window == m_panel->windowHandle()) || window->type() == Qt::Popup;
        if (m_clickWatch && !inShelf)
            clickOutside(event);
    }
    // The event is only looked at and goes on to its window, so the click that closes the shelf
    // still does its work there.
    return QObject::eventFilter(watched, event);
}
