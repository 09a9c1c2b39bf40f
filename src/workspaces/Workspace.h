#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <optional>

// What the last check found of a workspace item. Never stored: every item is found when it
// is loaded or added, until a check or a relink says otherwise.
struct WorkspaceItemState {
    enum class Kind : quint8 { found, missing, notConnected };
    Kind kind = Kind::found;
    QString drive; // notConnected: the name of the drive that is away

    static WorkspaceItemState found() { return {}; }
    static WorkspaceItemState missing() { return {Kind::missing, {}}; }
    static WorkspaceItemState notConnected(const QString &drive) { return {Kind::notConnected, drive}; }
    bool isFound() const { return kind == Kind::found; }
    bool operator==(const WorkspaceItemState &) const = default;
};

// A folder, file or pin a workspace refers to. `id` is the entry's identity (the same file
// pinned in two workspaces has two ids) and the key of its bookmark.
struct WorkspaceItem {
    using State = WorkspaceItemState;

    QUuid id;
    QUrl url; // a local file URL, no trailing slash
    State state;

    QString path() const { return url.toLocalFile(); }
    bool operator==(const WorkspaceItem &) const = default;
};
using WorkspaceFolder = WorkspaceItem;
using WorkspaceFile = WorkspaceItem;

// A project's folders, files and pins, gathered without moving anything.
struct Workspace {
    QUuid id;
    QString name;
    QString description;
    quint32 colour = 0; // 0xRRGGBB
    QList<WorkspaceFolder> folders;
    QList<WorkspaceFile> files; // at most kMaxFiles, in the order added
    std::optional<QDateTime> archived;
    QList<WorkspaceFile> pins; // at most kMaxPins, in the order pinned

    bool isArchived() const { return archived.has_value(); }
    bool operator==(const Workspace &) const = default;

    static constexpr int kMaxFiles = 200;
    static constexpr int kMaxPins = 6;
    static constexpr int kMaxNameLength = 40;
    static constexpr int kMaxDescriptionLength = 120;
};

// The eight colours offered for workspaces (and folders), with their names.
namespace WorkspaceSwatches {
inline constexpr std::array<quint32, 8> kColours = {0x6B56DC, 0xD97706, 0x0F9D8A, 0xD9467A,
                                                    0x2F6FDB, 0x2E9E5B, 0xE5484D, 0x6B7280};
// The localised name of the swatch at `index` ("Purple" … "Grey"); empty out of range.
QString name(int index);
// The index of a colour among the swatches, or -1.
int indexOf(quint32 colour);
}
