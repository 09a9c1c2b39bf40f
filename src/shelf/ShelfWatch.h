#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

class AppSettings;
class ClockTimer;
class DesktopPointer;
class ShelfModel;

// The drop shelf's watch on the pointer and on other programs' drags: it opens the shelf
// when a file drag starts anywhere (notch catcher on) or when the pointer rests at the top
// centre of a screen (hover opening on), closes a hover-opened shelf once the pointer has
// left it, and lets the catchers take drops only during a file drag.
//
// It reads the desktop through a DesktopPointer (none: nothing outside the program can be
// seen, and the watch only follows the shelf's own state). A 0.15 s tick runs only while
// something needs watching; the desktop's pieces are switched on only while the settings
// ask for them, and nothing they see is logged or kept. Time comes from the shared Clock.
// Main thread.
class ShelfWatch : public QObject {
    Q_OBJECT
public:
    // A hover zone and the screen (index in the screen list) it opens the shelf on.
    struct Zone {
        QRectF rect;
        std::optional<int> screen;
    };
    // What the watch asks of the shelf's windows.
    struct Host {
        // The hover zones, one per screen that has one, in Qt's global coordinates.
        std::function<QList<Zone>()> hoverZones;
        // The visible panel's tray grown by 12 points; none without a visible panel.
        std::function<std::optional<QRectF>()> keepArea;
        // The catchers take drops (during a file drag with the catcher on) or not.
        std::function<void(bool)> catchersTakeDrops;
        // The screen the next opening uses (none: the one under the pointer).
        std::function<void(std::optional<int>)> setNextScreen;
        // The program is the active application.
        std::function<bool()> appActive;
        // The point (Qt's global coordinates) lies over one of the program's own windows.
        std::function<bool(const QPointF &)> overOwnWindow;
    };
    struct PointerState {
        bool shown = false;
        bool dragging = false;
        bool buttonDown = false;
        bool nearZone = false;
        bool appActive = false;
        bool atNotch = false;
        bool hoverActive = false;
    };

    static constexpr double kTickSeconds = 0.15;
    static constexpr double kRestSeconds = 0.2;
    static constexpr double kLeaveSeconds = 0.35;
    static constexpr double kNearPoints = 60;

    ShelfWatch(ShelfModel &model, AppSettings &settings, DesktopPointer *pointer, Host host,
               QObject *parent = nullptr);
    ~ShelfWatch() override;

    // Decides whether the tick runs and which pieces of the desktop are watched.
    void refresh(bool fromTick = false);
    void tick();
    // A left button press or release in the program's own windows.
    void localButton(bool released);
    // The controller took the shelf away: hovering opens it again only after the pointer
    // has left every zone.
    void dismissed();
    // The catchers' callbacks.
    void catcherEntered(int screen);
    void catcherDropped(const QStringList &paths);

    PointerState pointerState();
    bool isTicking() const;
    bool dragging() const { return m_dragging; }
    bool restingArmed() const { return m_restingArmed; }
    DesktopPointer *pointer() const { return m_pointer; }

private:
    bool atNotch() const;
    bool hoverOn() const;
    void dragBegan();
    void dragEnded();
    void tickShown(const QPointF &pointer);
    void tickHidden(bool leftDown, const QPointF &pointer);
    void applyWatches(bool hoverActive);

    ShelfModel &m_model;
    AppSettings &m_settings;
    DesktopPointer *m_pointer;
    Host m_host;
    ClockTimer *m_timer;
    quint64 m_idleDragCount = 0;
    bool m_dragging = false;
    // A file drag over one of the program's windows: the shelf comes once it leaves them.
    bool m_dragWaits = false;
    std::optional<double> m_restingSince;
    bool m_restingArmed = true;
    std::optional<double> m_outsideSince;
    QPointF m_lastPosition;
};
