/*
 * Presents the X11 pointer and drag watchers through the DesktopPointer interface, passing calls
 * down and their signals up as callbacks. It owns both watchers and keeps a running drag count
 * across pauses in watching.
 */
#include "shelf/X11DesktopPointer.h"

#include "platform/DragWatch.h"
#include "platform/PointerWatch.h"

#include <QObject>

X11DesktopPointer::X11DesktopPointer() : m_pointer(new PointerWatch), m_drags(new DragWatch)
{
    // The watcher is its own context, so the connection ends when the destructor deletes it.
    QObject::connect(m_drags, &DragWatch::changed, m_drags, [this] {
        if (dragChanged)
            dragChanged();
    });
    QObject::connect(m_pointer, &PointerWatch::moved, m_pointer, [this] {
        if (moved)
            moved();
    });
}

X11DesktopPointer::~X11DesktopPointer()
{
    delete m_pointer;
    delete m_drags;
}

bool X11DesktopPointer::available()
{
    return PointerWatch::available();
}

std::optional<DesktopPointer::State> X11DesktopPointer::state()
{
    const std::optional<PointerWatch::State> now = m_pointer->state();
    if (!now)
        return std::nullopt;
    return State{now->position, now->leftDown};
}

quint64 X11DesktopPointer::dragCount() const
{
    return m_countBase + m_drags->changes();
}

std::optional<bool> X11DesktopPointer::dragOffersFiles() const
{
    return m_drags->offersFiles();
}

void X11DesktopPointer::setDragsWatched(bool on)
{
    // The changes seen so far move into the base before watching stops; the isWatched() test keeps
    // a repeated "off" from adding them twice.
    if (!on && m_drags->isWatched())
        m_countBase += m_drags->changes();
    m_drags->setWatched(on);
}

void X11DesktopPointer::setMotionWatched(bool on)
{
    m_pointer->setMotionWatched(on);
}

void X11DesktopPointer::setPointerRead(bool on)
{
    m_pointer->setReading(on);
}
