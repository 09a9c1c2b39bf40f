#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

// What the window reads of the app-wide stores of other features (workspaces, bookmark
// collections, attached phones) to name and fill its titles and menus. Each feature
// installs its lookups when it starts; until then a lookup finds nothing, and the window
// shows what it shows for a missing item. Main thread only.
struct StoreLookups {
    struct WorkspacePin {
        QUrl url;
        bool found = true; // false: missing or not connected
    };
    struct WorkspaceFolder {
        QUuid id;
        QString path;
        bool found = true; // false: missing or not connected
    };
    struct WorkspaceInfo {
        QUuid id;
        QString name;
        quint32 colour = 0;
        QList<WorkspacePin> pins;    // pinned files, in the order of their keys
        QList<WorkspacePin> folders; // the workspace's folders
    };
    // A saved web link as the quick switcher lists it.
    struct LinkInfo {
        QUrl url;
        QString title;                  // the shown title
        std::optional<QString> siteName;
        QStringList tags;
    };

    // The workspace with an id among active and archived ones.
    std::function<std::optional<WorkspaceInfo>(const QUuid &)> workspace;
    // The workspaces not archived, in stored order.
    std::function<QList<WorkspaceInfo>()> activeWorkspaces;
    // The colour for a new workspace.
    std::function<quint32()> nextWorkspaceColour;
    // The folders of a workspace, in the user's order.
    std::function<QList<WorkspaceFolder>(const QUuid &)> workspaceFolders;
    // Calls `changed` on the main thread after every change of the workspaces, until
    // `context` is destroyed; unset while no store exists.
    std::function<void(QObject *context, std::function<void()> changed)> watchWorkspaces;
    // The name of a bookmark collection.
    std::function<std::optional<QString>(const QUuid &)> collectionName;
    // The name of an attached phone by its identifier.
    std::function<std::optional<QString>(const QString &)> phoneName;
    // Calls `changed` after every change of the attached phones (a name learnt, a phone
    // come or gone), until `context` is destroyed; unset while no phone browser exists.
    std::function<void(QObject *context, std::function<void()> changed)> watchPhones;
    // A workspace's description.
    std::function<QString(const QUuid &)> workspaceDescription;
    // The saved web links, in stored order.
    std::function<QList<LinkInfo>()> savedLinks;
    // The folders visited lately, most recent first.
    std::function<QStringList()> recentFolders;

    static StoreLookups &shared();

    std::optional<WorkspaceInfo> findWorkspace(const QUuid &id) const;
    QList<WorkspaceInfo> active() const;
    quint32 newWorkspaceColour() const;
    std::optional<QString> findCollectionName(const QUuid &id) const;
    std::optional<QString> findPhoneName(const QString &id) const;
    QString descriptionOf(const QUuid &workspace) const;
    QList<LinkInfo> links() const;
    QStringList recentFolderPaths() const;
};
