#pragma once

#include <QPointF>

#include <functional>
#include <optional>

// What the drop shelf's pointer watch reads of the whole desktop: the pointer, the left
// button, and the drags of other programs (each change of the drag selection's owner counts
// one; whether that drag offers files). On X11 the platform's PointerWatch and DragWatch
// stand behind it; where a program cannot see outside its windows (Wayland) there is none.
// Each piece is switched on only while the settings ask for it. Main thread.
class DesktopPointer {
public:
    virtual ~DesktopPointer() = default;

    // The pointer in Qt's global coordinates (logical pixels), and the left button.
    struct State {
        QPointF position;
        bool leftDown = false;
    };
    // None when the pointer cannot be read now.
    virtual std::optional<State> state() = 0;
    // Owner changes of the drag selection seen so far (0 while not watched).
    virtual quint64 dragCount() const = 0;
    // Whether the current drag offers files (a file-list type); none while unknown.
    virtual std::optional<bool> dragOffersFiles() const = 0;

    // Watching drags (file drags open the shelf) and the pointer's motion (hover opening).
    virtual void setDragsWatched(bool on) = 0;
    virtual void setMotionWatched(bool on) = 0;
    // Reading the pointer at all (the ticks).
    virtual void setPointerRead(bool on) = 0;

    // Called when another program's drag begins or its offer is known, and on pointer motion.
    std::function<void()> dragChanged;
    std::function<void()> moved;
};
