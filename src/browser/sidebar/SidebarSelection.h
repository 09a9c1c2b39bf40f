#pragma once

#include "browser/panes/PanesPage.h"

#include <QString>
#include <QUuid>

// The identity of one sidebar row. Every row carries one; the highlight is the selection
// worked out from what the window shows, and a click hands the row's one to the sidebar.
struct SidebarSelection {
    enum class Kind : quint8 {
        home, brushUp, workspace, workspaceFolder, packages, agents, agentsRunning, apps, aboutComputer, bookmarks,
        favorite, location, iPhone
    };
    Kind kind = Kind::home;
    QUuid id;            // workspace, workspaceFolder (the workspace), favorite
    QUuid folder;        // workspaceFolder
    BookmarkScope scope; // bookmarks
    QString text;        // location (its cleaned path), iPhone (the device id)

    static SidebarSelection of(Kind kind) { return {kind, {}, {}, {}, {}}; }
    static SidebarSelection workspace(const QUuid &id) { return {Kind::workspace, id, {}, {}, {}}; }
    static SidebarSelection workspaceFolder(const QUuid &workspace, const QUuid &folder)
    {
        return {Kind::workspaceFolder, workspace, folder, {}, {}};
    }
    static SidebarSelection bookmarks(const BookmarkScope &scope) { return {Kind::bookmarks, {}, {}, scope, {}}; }
    static SidebarSelection favorite(const QUuid &id) { return {Kind::favorite, id, {}, {}, {}}; }
    static SidebarSelection location(const QString &path) { return {Kind::location, {}, {}, {}, path}; }
    static SidebarSelection iPhone(const QString &id) { return {Kind::iPhone, {}, {}, {}, id}; }

    // Rows that stand for a folder on disk rather than a page.
    bool isFolderLike() const
    {
        return kind == Kind::workspaceFolder || kind == Kind::favorite || kind == Kind::location;
    }
    bool isPage() const
    {
        switch (kind) {
        case Kind::bookmarks: case Kind::iPhone: case Kind::home: case Kind::packages: case Kind::agents:
        case Kind::agentsRunning: case Kind::apps: case Kind::aboutComputer:
            return true;
        default:
            return false;
        }
    }

    bool operator==(const SidebarSelection &other) const
    {
        if (kind != other.kind)
            return false;
        switch (kind) {
        case Kind::workspace: case Kind::favorite: return id == other.id;
        case Kind::workspaceFolder: return id == other.id && folder == other.folder;
        case Kind::bookmarks: return scope == other.scope;
        case Kind::location: case Kind::iPhone: return text == other.text;
        default: return true;
        }
    }
};
