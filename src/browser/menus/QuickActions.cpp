#include "browser/menus/QuickActions.h"

#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "platform/SharedInstances.h"

namespace {
QuickActions *g_sharedQuickActions = nullptr;
}

QuickActions &QuickActions::shared()
{
    return SharedInstances::held(g_sharedQuickActions, [] { return new QuickActions(Defaults::shared()); });
}

QuickActions::QuickActions(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(&defaults)
{
    m_layout = ContextMenuLayout::standard();
    const QString key = QLatin1String(kKey);
    if (!defaults.contains(key))
        return;
    // Stored as data; text holding the same JSON is read too.
    QByteArray data;
    if (const auto bytes = defaults.data(key))
        data = *bytes;
    else if (const auto text = defaults.text(key))
        data = text->toUtf8();
    const ContextMenuLayout::Decoded decoded = ContextMenuLayout::fromJson(data);
    m_layout = decoded.layout;
    m_setAsidePending = decoded.dropped;
}

void QuickActions::setLayout(const ContextMenuLayout &layout)
{
    assignChanged(this, m_layout, layout, &QuickActions::layoutChanged);
}

void QuickActions::apply(const ContextMenuLayout &layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    Q_EMIT layoutChanged();
    if (!m_defaults)
        return;
    if (m_setAsidePending) {
        // What this version could not read stays in the store, untouched.
        m_keptAsideKey = DefaultsRecords::keepAside(*m_defaults, QLatin1String(kKey), m_defaults->value(QLatin1String(kKey)));
        m_setAsidePending = false;
    }
    m_defaults->setData(QLatin1String(kKey), m_layout.toJson());
}

void QuickActions::move(MenuEntry entry, MenuEntry target)
{
    apply(m_layout.move(entry, target));
}

void QuickActions::toggleHidden(MenuEntry entry)
{
    ContextMenuLayout next = m_layout;
    if (!next.hidden.remove(entry))
        next.hidden.insert(entry);
    apply(next);
}

void QuickActions::resetMenu()
{
    ContextMenuLayout next = m_layout;
    next.groups = ContextMenuLayout::standardGroups();
    next.hidden.clear();
    apply(next);
}

void QuickActions::addToBar(MenuEntry entry)
{
    apply(m_layout.addToBar(entry));
}

void QuickActions::removeFromBar(MenuEntry entry)
{
    apply(m_layout.removeFromBar(entry));
}

void QuickActions::moveInBar(MenuEntry entry, MenuEntry target)
{
    apply(m_layout.moveInBar(entry, target));
}

void QuickActions::resetBar()
{
    ContextMenuLayout next = m_layout;
    next.bar = ContextMenuLayout::standardBar();
    apply(next);
}

void QuickActions::setOpensOnHold(bool on)
{
    ContextMenuLayout next = m_layout;
    next.opensOnHold = on;
    apply(next);
}

void QuickActions::setOnMenuTop(bool on)
{
    ContextMenuLayout next = m_layout;
    next.onMenuTop = on;
    apply(next);
}
