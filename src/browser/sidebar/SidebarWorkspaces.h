#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>

class DirectoryModel;
class Panes;
class QObject;

// What the sidebar's Workspaces section reads of the workspace store and asks of it. The
// workspaces feature fills these in when it starts; while `all` is unset the section shows
// no workspace and the rows' commands are disabled. Main thread only.
struct SidebarWorkspaces {
    struct Folder {
        QUuid id;
        QString path;
        bool found = true; // false: missing or not connected
        bool operator==(const Folder &) const = default;
    };
    struct Workspace {
        QUuid id;
        QString name;
        QString description;
        quint32 colour = 0;
        QList<Folder> folders;
        bool archived = false;
        bool operator==(const Workspace &) const = default;
    };
    // One of the preset colours, with its shown name.
    struct Swatch {
        quint32 colour = 0;
        QString name;
    };

    // Every workspace in stored order: the active ones ahead of the archived ones.
    std::function<QList<Workspace>()> all;
    // Calls `changed` after every change of the workspaces, until `context` goes.
    std::function<void(QObject *context, std::function<void()> changed)> watch;
    // The preset colours in menu order.
    QList<Swatch> swatches;
    // Sets a workspace's colour and saves; nothing when it already has it. No Undo.
    std::function<void(const QUuid &workspace, quint32 colour)> setColour;
    // Archive, restore and delete, each with its Undo and its toast on `pane`.
    std::function<void(const QUuid &workspace, DirectoryModel &pane)> archive;
    std::function<void(const QUuid &workspace, DirectoryModel &pane)> restore;
    // Adds dropped files and folders (read off the main thread), then says so on `pane`.
    std::function<void(const QList<QUrl> &urls, const QUuid &workspace, DirectoryModel &pane)> add;
    // Moves the workspaces at `positions` of the stored list before `destination`; saves.
    std::function<void(const QList<int> &positions, int destination)> move;
    // Also closes the window's page of the workspace when it shows it.
    std::function<void(const QUuid &workspace, DirectoryModel &pane, Panes &panes)> remove;

    static SidebarWorkspaces &shared();
};
