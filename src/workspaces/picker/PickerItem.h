#pragma once

#include "browser/panes/WindowDrafts.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <functional>
#include <optional>

struct Bookmark;

// One folder, file, image or saved link the Add to Workspace picker can list and tick. A
// plain value: equal when every field is.
struct PickerItem {
    // The kinds share the picker request's enum, so a request's filter is a kind as it is.
    using Kind = WorkspacePickerRequest::Kind;
    static constexpr std::array<Kind, 4> kKinds = {Kind::folder, Kind::file, Kind::image, Kind::link};

    Kind kind = Kind::file;
    QString name;                    // a file's last path component, or a link's title
    QUrl url;                        // the file URL, or the saved link's address
    std::optional<QUuid> link;       // the saved link's id; none for files and folders
    std::optional<QDateTime> date;   // modified, last used, or saved
    bool isDownloading = false;      // a file whose name marks it as still downloading
    bool isOnlyInCloud = false;      // never set here: no cloud placeholders on this platform
    QString site;                    // a link's site; empty for files and folders

    bool operator==(const PickerItem &) const = default;

    // The identity of a pick: "path:" and the standardized path, or "link:" and the link's
    // id, so the same file reached from two places is one pick.
    QString id() const;
    // The standardized path of a file item (no "." or "..", links kept).
    QString path() const;

    static PickerItem fromLink(const Bookmark &link);
    // Folders before everything else, then names as the file manager orders them.
    static bool listOrder(const PickerItem &a, const PickerItem &b);
    // How many items have each kind; a kind with none has no entry.
    static QHash<Kind, int> kindCounts(const QList<PickerItem> &items);
    // "Folders", "Files", "Images", "Links".
    static QString kindTitle(Kind kind);
};

// What ticking an item may do, in this order.
enum class PickerState : quint8 { canTick, alreadyIn, downloading, full };

// Where the picker lists from.
struct PickerPlace {
    enum class Type : quint8 { recent, folder, links };
    Type type = Type::recent;
    QString folder; // a folder place's path, as given

    static PickerPlace recent() { return {Type::recent, {}}; }
    static PickerPlace links() { return {Type::links, {}}; }
    static PickerPlace folderAt(const QString &path) { return {Type::folder, path}; }
    bool isFolder() const { return type == Type::folder; }
    bool operator==(const PickerPlace &) const = default;
};
size_t qHash(const PickerPlace &place, size_t seed = 0);

// One row of the picker's side list.
struct PickerPlaceRow {
    PickerPlace place;
    QString title;
    QString symbol;          // a symbol name; empty: a folder icon
    bool isLocation = false; // a drive rather than a standard folder
    bool operator==(const PickerPlaceRow &) const = default;
};

// One step of the picker's path line.
struct PickerCrumb {
    QString title;
    PickerPlace place;
    bool operator==(const PickerCrumb &) const = default;
};

// The result of listing one folder: at most the asked number of items in list order, and
// how many entries became items before the limit. A listing handed out in runs gives each
// run's new items, with the total as far as known then.
struct PickerFolder {
    QList<PickerItem> items;
    int total = 0;
    // Standardized path to the same-item key (links resolved), for the items and any path
    // the lister was asked about: worked out beside the listing, so ticking states never
    // wait on the disk.
    QHash<QString, QString> resolved;
};

// Takes the runs of a listing as they are ready, in list order, on the listing's thread.
using PickerBatches = std::function<void(const PickerFolder &batch)>;
