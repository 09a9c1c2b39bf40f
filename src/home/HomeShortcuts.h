#pragma once

#include "platform/DefaultsRecords.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class Defaults;

// The built-in pages and actions a Home shortcut can stand for; the raw value is what is
// stored.
enum class HomeAction : quint8 { freeUpSpace, tidyDownloads, bookmarks, installed, agents, aboutComputer };

namespace HomeActions {
inline constexpr HomeAction kAll[] = {HomeAction::freeUpSpace, HomeAction::tidyDownloads, HomeAction::bookmarks,
                                      HomeAction::installed,   HomeAction::agents,        HomeAction::aboutComputer};
QString rawValue(HomeAction action);
// None for a value this version does not know.
std::optional<HomeAction> fromRawValue(const QString &raw);
QString title(HomeAction action);
// The symbol name of the action's tool tile and Add menu item.
QString symbol(HomeAction action);
}

// One tile of the Shortcuts row: a folder, a workspace, a built-in page or action, or a
// saved Home search.
struct HomeShortcut {
    enum class Type : quint8 { folder, workspace, action, search };
    struct Kind {
        Type type = Type::folder;
        QString path;                       // folder: absolute, cleaned
        std::optional<QByteArray> bookmark; // folder
        QUuid workspace;
        HomeAction action = HomeAction::freeUpSpace;
        QString search;

        static Kind folder(const QString &path, std::optional<QByteArray> bookmark = std::nullopt);
        static Kind ofWorkspace(const QUuid &id);
        static Kind ofAction(HomeAction action);
        static Kind ofSearch(const QString &text);
        bool operator==(const Kind &other) const;
    };

    QUuid id;
    Kind kind;
    QString title;

    bool operator==(const HomeShortcut &) const = default;

    // A new shortcut with a new id.
    static HomeShortcut make(const Kind &kind, const QString &title);
    // A folder shortcut for `path`: its cleaned path, a file bookmark when one can be made,
    // and the folder's name as title. Reads the disk.
    static HomeShortcut makeFolder(const QString &path);
    // The duplicate rule: same kind and the same folder path, workspace, action, or search
    // text regardless of case and accents. Titles and bookmarks do not matter.
    static bool sameTarget(const HomeShortcut &a, const HomeShortcut &b);
};

// The user's Home shortcuts in tile order, stored as JSON under "homeShortcuts": at most
// kLimit of them and never two with the same target. Decoded record by record: a damaged
// record, or one a newer version wrote (an unknown action or kind), is skipped, and the
// stored value is then kept aside under a key of its own before the first save replaces it.
// Main thread only; the disk checks of resolve() and lookForMissing() run on a worker.
class HomeShortcuts : public QObject {
    Q_OBJECT
public:
    using StartingList = std::function<QList<HomeShortcut>()>;

    static HomeShortcuts &shared();
    explicit HomeShortcuts(Defaults &defaults, StartingList startingList = {}, QObject *parent = nullptr);

    static constexpr int kLimit = 12;
    static inline const QString kKey = QStringLiteral("homeShortcuts");

    const QList<HomeShortcut> &all() const { return m_all; }
    void setAll(const QList<HomeShortcut> &all);
    const QSet<QUuid> &missing() const { return m_missing; }
    void setMissing(const QSet<QUuid> &missing);
    bool isLooking() const { return m_isLooking; }

    // Makes `list` the shortcuts, drops missing marks of shortcuts gone, and writes it.
    void save(const QList<HomeShortcut> &list);
    void remove(const QUuid &id);
    // A blank name (after trimming) changes nothing.
    void rename(const QUuid &id, const QString &name);
    bool hasSameTarget(const HomeShortcut &shortcut) const;
    std::optional<HomeShortcut> find(const QUuid &id) const;

    // `list` with `shortcut` appended; none when the list is full or holds the same target.
    static std::optional<QList<HomeShortcut>> adding(const HomeShortcut &shortcut, const QList<HomeShortcut> &list);
    // `list` with `moved` taken out and put where `target` was.
    static QList<HomeShortcut> moving(const QUuid &moved, const QUuid &target, const QList<HomeShortcut> &list);
    // The shortcuts shown before the user changed anything: Downloads, Documents, Desktop, the
    // workspace if given, Free Up Space and Tidy Downloads.
    static QList<HomeShortcut> startingSet(const QString &downloads, const QString &documents,
                                           const QString &desktop, const std::optional<QPair<QUuid, QString>> &workspace);

    // Finds the folder of a folder shortcut (its bookmark first, then its path) off the main
    // thread; `done` gets the folder's path, or none, on the main thread. A folder found at
    // another path becomes the shortcut's new path and bookmark.
    void resolve(const HomeShortcut &shortcut, std::function<void(std::optional<QString>)> done);
    // Marks the folder shortcuts whose path is gone, unless a look is running.
    void lookForMissing();

    // The JSON of a list, and a list read from JSON (skipped records are counted in `skipped`).
    static QByteArray encode(const QList<HomeShortcut> &list);
    static std::optional<HomeShortcut> decode(const QJsonValue &value);

    QString keptAsideKey() const { return m_records.keptAsideKey(); }

Q_SIGNALS:
    void allChanged();
    void missingChanged();
    void lookFinished();

private:
    bool load();
    QList<HomeShortcut> defaultStartingList() const;

    DefaultsRecords m_records;
    QList<HomeShortcut> m_all;
    QSet<QUuid> m_missing;
    bool m_isLooking = false;
};
