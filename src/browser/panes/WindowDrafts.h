#pragma once

#include <QList>
#include <QStringList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// The window-level requests a browser window keeps for the sidebar's in-place card, the
// add-link bar and the Add to Workspace picker. Their own features fill and consume them;
// the window only holds them.

// The New Workspace / New Collection card's draft. A draft is the same card when its id is.
struct SidebarDraft {
    enum class Kind : quint8 { workspace, collection };
    enum class Start : quint8 { empty, folders, link };
    QUuid id;
    Kind kind = Kind::workspace;
    QString name;
    QString description;
    quint32 colour = 0;
    QString symbol;
    Start start = Start::empty;
    QList<QUrl> folders; // the workspace's chosen folders
    std::optional<QUrl> link; // a collection's first link

    bool operator==(const SidebarDraft &) const = default;
};

// A request for the add-link bar.
struct AddLinkRequest {
    QUuid id;
    std::optional<QUuid> collection;
    std::optional<QUuid> workspace;
    bool operator==(const AddLinkRequest &) const = default;
};

// A request for the Add to Workspace picker.
struct WorkspacePickerRequest {
    enum class Kind : quint8 { folder, file, image, link };
    QUuid workspace;
    std::optional<Kind> kind;
    bool operator==(const WorkspacePickerRequest &) const = default;
};

// A pane's request for the New / Edit Workspace sheet: with `renaming` it edits that
// workspace, else it makes a new one from `folders`.
struct WorkspaceSheetRequest {
    QUuid id;
    std::optional<QUuid> renaming;
    QStringList folders;
    bool operator==(const WorkspaceSheetRequest &) const = default;
};
