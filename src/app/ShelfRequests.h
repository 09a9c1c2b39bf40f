#pragma once

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <optional>

// What the drop shelf, the menu-bar panel and the Quick Access picker leave for the main
// window: a folder to open, a workspace to open, and the running Quick Access pick. Their
// features fill these; the window takes them. Main thread only.
class ShelfRequests : public QObject {
    Q_OBJECT
public:
    static ShelfRequests &shared();

    const std::optional<QUrl> &pendingOpen() const { return m_pendingOpen; }
    void setPendingOpen(const std::optional<QUrl> &url);
    const std::optional<QUuid> &pendingWorkspace() const { return m_pendingWorkspace; }
    void setPendingWorkspace(const std::optional<QUuid> &id);

    // A Quick Access pick is running (observed) and wants a window to show its folders (plain).
    bool isPicking() const { return m_isPicking; }
    void setPicking(bool picking);
    bool wantsFolders() const { return m_wantsFolders; }
    void setWantsFolders(bool wants) { m_wantsFolders = wants; }
    // Ends a pick: not picking, no folders wanted.
    void stopPicking();

Q_SIGNALS:
    void pendingOpenChanged();
    void pendingWorkspaceChanged();
    void pickingChanged();

private:
    std::optional<QUrl> m_pendingOpen;
    std::optional<QUuid> m_pendingWorkspace;
    bool m_isPicking = false;
    bool m_wantsFolders = false;
};
