/*
 * Keeps one set of requests for the whole program, where each observed setter stores the new value
 * before it signals and stays silent when nothing changed.
 */
#include "app/ShelfRequests.h"

#include "platform/SharedInstances.h"

ShelfRequests &ShelfRequests::shared()
{
    static ShelfRequests *instance = nullptr;
    if (!instance) {
        instance = new ShelfRequests;
        // After a reset the next shared() builds a new object and registers again.
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

void ShelfRequests::setPendingOpen(const std::optional<QUrl> &url)
{
    if (url == m_pendingOpen)
        return;
    m_pendingOpen = url;
    Q_EMIT pendingOpenChanged();
}

void ShelfRequests::setPendingWorkspace(const std::optional<QUuid> &id)
{
    if (id == m_pendingWorkspace)
        return;
    m_pendingWorkspace = id;
    Q_EMIT pendingWorkspaceChanged();
}

void ShelfRequests::setPicking(bool picking)
{
    if (picking == m_isPicking)
        return;
    m_isPicking = picking;
    Q_EMIT pickingChanged();
}

void ShelfRequests::stopPicking()
{
    // Cleared first, so a slot on pickingChanged finds both flags off.
    m_wantsFolders = false;
    setPicking(false);
}
