#pragma once

#include "shelf/DesktopPointer.h"

class DragWatch;
class PointerWatch;

// The desktop's pointer and drags as X11 shows them (the platform's PointerWatch and
// DragWatch). Made only where those are available.
class X11DesktopPointer final : public DesktopPointer {
public:
    X11DesktopPointer();
    ~X11DesktopPointer() override;

    static bool available();

    std::optional<State> state() override;
    quint64 dragCount() const override;
    std::optional<bool> dragOffersFiles() const override;
    void setDragsWatched(bool on) override;
    void setMotionWatched(bool on) override;
    void setPointerRead(bool on) override;

    PointerWatch &pointer() const { return *m_pointer; }
    DragWatch &drags() const { return *m_drags; }

private:
    PointerWatch *m_pointer;
    DragWatch *m_drags;
    quint64 m_countBase = 0; // counts from earlier watching, so the count never goes back
};
