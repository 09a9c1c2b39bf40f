#include "shelf/ShelfWatch.h"

#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "shelf/DesktopPointer.h"
#include "shelf/ShelfModel.h"

ShelfWatch::ShelfWatch(ShelfModel &model, AppSettings &settings, DesktopPointer *pointer, Host host,
                       QObject *parent)
    : QObject(parent), m_model(model), m_settings(settings), m_pointer(pointer), m_host(std::move(host)),
      m_timer(new ClockTimer(this))
{
    m_timer->setInterval(kTickSeconds);
    m_timer->setRepeating(true);
    connect(m_timer, &ClockTimer::timeout, this, &ShelfWatch::tick);
    if (m_pointer) {
        m_pointer->dragChanged = [this] { refresh(); };
        m_pointer->moved = [this] {
            // Motion matters only to start the tick near a zone; a running tick reads it itself.
            if (!m_timer->isActive())
                refresh();
        };
        m_idleDragCount = m_pointer->dragCount();
    }
}

ShelfWatch::~ShelfWatch()
{
    if (m_pointer) {
        m_pointer->dragChanged = nullptr;
        m_pointer->moved = nullptr;
    }
}

bool ShelfWatch::atNotch() const
{
    return m_settings.shelfEnabled() && m_settings.shelfAtNotch();
}

bool ShelfWatch::hoverOn() const
{
    return m_settings.shelfEnabled() && m_settings.shelfOnHover();
}

bool ShelfWatch::isTicking() const
{
    return m_timer->isActive();
}

ShelfWatch::PointerState ShelfWatch::pointerState()
{
    PointerState s;
    s.shown = m_model.isShown();
    s.dragging = m_dragging;
    s.appActive = m_host.appActive && m_host.appActive();
    s.atNotch = atNotch();
    const QList<Zone> zones = m_host.hoverZones ? m_host.hoverZones() : QList<Zone>();
    s.hoverActive = hoverOn() && !zones.isEmpty() && m_pointer;
    if (m_pointer && (s.atNotch || s.hoverActive)) {
        if (const std::optional<DesktopPointer::State> now = m_pointer->state()) {
            s.buttonDown = now->leftDown;
            m_lastPosition = now->position;
            for (const Zone &zone : zones)
                if (zone.rect.adjusted(-kNearPoints, -kNearPoints, kNearPoints, kNearPoints).contains(now->position))
                    s.nearZone = true;
        }
    }
    return s;
}

void ShelfWatch::applyWatches(bool hoverActive)
{
    if (!m_pointer)
        return;
    // Each piece of the desktop is read only while a setting asks for it.
    m_pointer->setPointerRead(atNotch() || hoverOn());
    m_pointer->setDragsWatched(atNotch());
    m_pointer->setMotionWatched(hoverActive);
}

void ShelfWatch::refresh(bool fromTick)
{
    const PointerState s = pointerState();
    applyWatches(s.hoverActive);
    // Without a view of the desktop a tick could see no drag and no pointer: a program left
    // in front would wake for nothing.
    const bool needed = s.shown || s.dragging
        || (m_pointer && (s.atNotch || s.hoverActive)
            && (s.appActive || (s.buttonDown && s.atNotch) || (s.nearZone && s.hoverActive)));
    if (!needed) {
        if (m_timer->isActive()) {
            m_timer->stop();
            m_restingSince.reset();
            m_restingArmed = true;
        }
        return;
    }
    if (m_timer->isActive())
        return;
    m_timer->start();
    if (!fromTick)
        tick();
}

void ShelfWatch::localButton(bool released)
{
    if (released && m_pointer)
        m_idleDragCount = m_pointer->dragCount();
    refresh();
}

void ShelfWatch::tick()
{
    std::optional<DesktopPointer::State> now = m_pointer ? m_pointer->state() : std::nullopt;
    const bool leftDown = now && now->leftDown;
    if (now)
        m_lastPosition = now->position;
    const quint64 count = m_pointer ? m_pointer->dragCount() : 0;
    bool dragState = false;
    if (!leftDown)
        m_idleDragCount = count;
    else if (count != m_idleDragCount)
        dragState = m_pointer->dragOffersFiles().value_or(false);
    if (dragState != m_dragging) {
        m_dragging = dragState;
        m_model.setFileDragUnderway(dragState);
        if (m_host.catchersTakeDrops)
            m_host.catchersTakeDrops(dragState && atNotch());
        m_dragWaits = dragState;
        if (!dragState)
            dragEnded();
    }
    // A drag between the program's own panes keeps the window clear: the shelf slides out
    // only once the drag is elsewhere on the desktop.
    if (m_dragging && m_dragWaits
        && !(now && m_host.overOwnWindow && m_host.overOwnWindow(now->position))) {
        m_dragWaits = false;
        dragBegan();
    }
    if (m_model.isShown()) {
        m_restingSince.reset();
        tickShown(m_lastPosition);
    } else {
        tickHidden(leftDown, m_lastPosition);
    }
    refresh(true);
}

void ShelfWatch::dragBegan()
{
    if (!atNotch() || m_model.isShown())
        return;
    if (m_host.setNextScreen)
        m_host.setNextScreen(std::nullopt);
    m_model.show(ShelfModel::Opening::drag);
}

void ShelfWatch::dragEnded()
{
    if (!m_model.isShown() || m_model.shownBy() != ShelfModel::Opening::drag)
        return;
    if (m_model.droppedSinceShown())
        m_model.keepOpenAsHover();
    else
        m_model.hide();
}

void ShelfWatch::tickShown(const QPointF &pointer)
{
    const std::optional<QRectF> area = m_host.keepArea ? m_host.keepArea() : std::nullopt;
    if (m_model.shownBy() != ShelfModel::Opening::hover || m_model.draggingOut() || !area) {
        m_outsideSince.reset();
        return;
    }
    if (area->contains(pointer)) {
        m_outsideSince.reset();
        return;
    }
    const double now = Clock::shared().monotonic();
    if (!m_outsideSince)
        m_outsideSince = now;
    else if (now - *m_outsideSince > kLeaveSeconds)
        m_model.hide();
}

void ShelfWatch::tickHidden(bool leftDown, const QPointF &pointer)
{
    const QList<Zone> zones = m_host.hoverZones ? m_host.hoverZones() : QList<Zone>();
    for (const Zone &zone : zones) {
        if (!zone.rect.contains(pointer))
            continue;
        if (hoverOn() && m_restingArmed && !leftDown && !m_dragging) {
            const double now = Clock::shared().monotonic();
            if (!m_restingSince) {
                m_restingSince = now;
            } else if (now - *m_restingSince >= kRestSeconds - 1e-9) {
                m_restingSince.reset();
                if (m_host.setNextScreen)
                    m_host.setNextScreen(zone.screen);
                m_model.show(ShelfModel::Opening::hover);
            }
        } else {
            m_restingSince.reset();
        }
        return;
    }
    m_restingSince.reset();
    m_restingArmed = true;
}

void ShelfWatch::dismissed()
{
    m_outsideSince.reset();
    m_restingArmed = false;
}

void ShelfWatch::catcherEntered(int screen)
{
    if (!atNotch() || m_model.isShown())
        return;
    if (m_host.setNextScreen)
        m_host.setNextScreen(screen);
    m_model.show(ShelfModel::Opening::drag);
}

void ShelfWatch::catcherDropped(const QStringList &paths)
{
    if (!atNotch() || m_model.draggingOut() || paths.isEmpty())
        return;
    m_model.hold(paths);
}
