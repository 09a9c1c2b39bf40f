#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

// A folder or a workspace that a panel (the drop shelf, the menu-bar panel) or a desktop
// action leaves for the browser window to open. The key window takes the value, clears
// it and opens it. The drop shelf's model is the one implementation, installed at start-up.
class FolderHandOff : public QObject {
    Q_OBJECT
public:
    virtual const std::optional<QUrl> &pendingOpen() const = 0;
    virtual void setPendingOpen(const std::optional<QUrl> &url) = 0;
    virtual const std::optional<QUuid> &pendingWorkspace() const = 0;
    virtual void setPendingWorkspace(const std::optional<QUuid> &id) = 0;

Q_SIGNALS:
    // Emitted only on a real change.
    void pendingOpenChanged();
    void pendingWorkspaceChanged();

protected:
    using QObject::QObject;
};

// A running pick of folders for Quick Access: while it runs, a browser window shows its pick
// bar; a one-shot request asks the window to leave any page for a folder view. The
// Quick Access picker is the one implementation, installed at start-up.
class FolderPick : public QObject {
    Q_OBJECT
public:
    virtual bool isPicking() const = 0;
    // Reads the one-shot request and clears it.
    virtual bool takeWantsFolders() = 0;
    // Ends the pick (the last browser window went).
    virtual void finish() = 0;

Q_SIGNALS:
    void pickingChanged();
    // A new request for a folder view was made.
    void wantsFoldersChanged();

protected:
    using QObject::QObject;
};

// Where a browser window finds the hand-offs of the features above it. Installed once at
// start-up, before the first window (registerShelfParts); none before.
namespace WindowHandOffs {

struct Installed {
    FolderHandOff *handOff = nullptr;
    FolderPick *pick = nullptr;
    // Told the active pane's folder when a window first shows it and on every change.
    std::function<void(const QString &folder)> noteFolder;
};
void install(const Installed &installed);
FolderHandOff *handOff();
FolderPick *pick();
void noteFolder(const QString &folder);

}
