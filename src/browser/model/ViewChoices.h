#pragma once

#include "browser/model/FileGroups.h"
#include "browser/model/SortOrder.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class Defaults;

// The view choices a pane remembers between folders and launches: files first, the sort
// order (one for the Downloads folder, one everywhere else) and the group mode (shared by
// every pane, or per folder when a pane has no shared store, as under a test host).
namespace ViewChoices {

// Keys of the shared store and of the standard store.
inline constexpr char kFilesFirst[] = "filesFirst";
inline constexpr char kSortEverywhere[] = "sortEverywhere";
inline constexpr char kSortDownloads[] = "sortDownloads";
inline constexpr char kGroupModeEverywhere[] = "groupModeEverywhere";
inline constexpr char kGroupModePrefix[] = "groupMode:";
inline constexpr char kDownloadsFolder[] = "downloadsFolder";

// "size:down": the first comparator's field, a colon, "up" or "down". Empty when the order
// is empty.
QString sortChoiceText(const SortOrder &order);
// Split at every colon (empty pieces dropped): valid only with exactly two pieces and a
// field first; "up" is ascending, anything else descending.
std::optional<SortOrder> parseSortChoice(const QString &text);
// The stored choice under `key`; none without a store, key or valid text.
std::optional<SortOrder> storedSortOrder(const Defaults *store, const QString &key);

struct Settled {
    GroupMode groupMode = GroupMode::off;
    SortOrder sortOrder;
};
// The group mode and sort order a pane takes in a folder.
Settled settle(bool isDownloads, const Defaults *store, std::optional<GroupMode> folderGroupMode,
               const SortOrder &currentSortOrder);

// The folder's own stored group mode ("groupMode:" + path in `standard`).
std::optional<GroupMode> folderGroupMode(const Defaults &standard, const QString &folder);

// The Downloads folder chosen in settings; none under a test host or when unset.
std::optional<QString> customDownloadsFolderPath();
// The chosen path when set and allowed to serve as the Downloads folder, else the
// system's Downloads folder.
QString downloadsFolderPath(const std::optional<QString> &chosen, const QString &systemDownloads);
// The user's Downloads folder (XDG), else ~/Downloads.
QString systemDownloadsPath();
// The user's Documents folder (XDG), else ~/Documents.
QString systemDocumentsPath();
// The Downloads folder in use.
QString downloadsInUse();
// The Downloads folder the access check opens: the chosen one, else the user-folder entry;
// empty when neither is set (nothing to check).
QString downloadsToCheck();
// True when `path` is the user's standard Downloads folder (plain path equality after
// cleaning; the setting is ignored).
bool isDownloadsFolder(const QString &path);
// True for places that may not serve as the Downloads folder: the root and system
// folders, volume roots, the home folder and its standard folders other than Downloads,
// and the home's configuration folders.
bool isProtectedPlace(const QString &path, const QString &home);
// The folder a picked Downloads folder stands for, judged by where a link leads; none when
// it is gone or may not serve as Downloads (isProtectedPlace).
std::optional<QString> acceptedDownloadsFolder(const QString &picked);

}

// The announcement that a pane changed a shared view choice ("QuendoViewChoicesChanged").
// Every pane whose shared store is `store` applies it, the sender included.
class ViewChoicesNotifier : public QObject {
    Q_OBJECT
public:
    static ViewChoicesNotifier &shared();
    void post(Defaults *store) { Q_EMIT changed(store); }

Q_SIGNALS:
    void changed(Defaults *store);
};
