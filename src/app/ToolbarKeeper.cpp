/*
 * Keeps one toolbar and the stored arrangement in step in both directions. check() puts the stored
 * layout on the toolbar, while sheetEnded() and displayModeChanged() write the user's changes
 * back. Neither writes until check() has adopted the toolbar, so a toolbar that has not yet
 * received the stored layout cannot overwrite it.
 */
#include "app/ToolbarKeeper.h"

#include "app/ToolbarButtons.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

ToolbarKeeper::ToolbarKeeper(ToolbarHost &toolbar, Defaults &defaults, QObject *parent)
    : QObject(parent), m_toolbar(toolbar), m_defaults(defaults)
{
}

void ToolbarKeeper::setOn(bool on)
{
    m_on = on;
}

void ToolbarKeeper::check()
{
    if (!m_on || !ToolbarButtons::isMainToolbar(m_toolbar.identifier()) || m_toolbar.isCustomizing())
        return;
    if (!m_adopted)
        adopt();
    const QSet<QString> allowed = m_toolbar.allowedIdentifiers();
    if (allowed != m_lastAvailable) {
        m_lastAvailable = allowed;
        if (const auto stored = ToolbarButtons::storedLayout(m_defaults))
            ToolbarButtons::apply(*stored, m_toolbar);
    }
    ToolbarButtons::ensureSearchItem(m_toolbar);
}

void ToolbarKeeper::adopt()
{
    m_adopted = true;
    // Only one arrangement is kept; a per-toolbar record of the other platform is dropped.
    m_defaults.remove(QStringLiteral("NSToolbar Configuration ") + m_toolbar.identifier());
    // Recorded here so that check(), which compares right after adopting, does not apply the same
    // layout twice.
    m_lastAvailable = m_toolbar.allowedIdentifiers();
    if (const auto stored = ToolbarButtons::storedLayout(m_defaults))
        ToolbarButtons::apply(*stored, m_toolbar);
}

void ToolbarKeeper::sheetEnded()
{
    if (m_on && m_adopted)
        saveIfChanged();
}

void ToolbarKeeper::displayModeChanged()
{
    if (m_on && m_adopted)
        ToolbarButtons::saveDisplayMode(m_toolbar, m_defaults);
}

void ToolbarKeeper::saveIfChanged()
{
    if (m_toolbar.isCustomizing())
        return;
    // With an apply() at 10.0, a call at 10.6 counts as its echo and one at 11.0 goes on to the
    // comparison.
    if (Clock::shared().monotonic() - ToolbarButtons::lastApplied() < ToolbarButtons::kEchoWindow)
        return;
    const ToolbarButtons::Layout current = ToolbarButtons::currentLayout(m_toolbar);
    if (const auto stored = ToolbarButtons::storedLayout(m_defaults)) {
        // Compared in the form this toolbar would get, so items the window does not offer are not
        // mistaken for the user's removals.
        const bool sameItems = m_toolbar.identifiers() == ToolbarButtons::expected(stored->items, m_toolbar);
        const bool sameMode = stored->displayMode == current.displayMode;
        if (sameItems && sameMode)
            return;
    }
    ToolbarButtons::save(m_toolbar, m_defaults);
}
