#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <optional>

// A small, bounded picture of what lies inside one folder: its subfolders two levels deep
// with their item counts, how many were left out and how many files it holds; and the short
// trail of places above a folder. Plain file-system reads, no state: build() may run on any
// thread and gives up as soon as it is cancelled.
struct FolderTree {
    struct Node {
        QString path;
        QString name;
        std::optional<int> itemCount; // none: not listed, or the listing failed
        QList<Node> children;         // a first-level node's own subfolders; empty below
        int moreFolders = 0;
        // Written out: a defaulted comparison cannot see through the list of its own type.
        bool operator==(const Node &other) const;
    };

    struct Crumb {
        enum class Kind : quint8 { home, disk, folder };
        QString path;
        QString name;
        Kind kind = Kind::folder;
        bool operator==(const Crumb &) const = default;
    };

    struct Crumbs {
        QList<Crumb> crumbs;
        bool clipped = false; // crumbs were left out at the start
        bool operator==(const Crumbs &) const = default;
    };

    struct Listed {
        int entryCount = 0;
        QStringList subfolders; // paths, in name order
    };

    QList<Node> folders;
    int moreFolders = 0;
    int fileCount = 0;   // entries that are not listed as subfolders
    bool isPartial = false; // the listing budget ran out
    bool operator==(const FolderTree &) const = default;

    // The preview's reading: the most folder listings, and the most subfolders kept per folder.
    static constexpr int kBudget = 200;
    static constexpr int kLimit = 50;

    // None when cancelled, when the budget is below 1, or when the root cannot be listed.
    static std::optional<FolderTree> build(const QString &root, int budget, int limit,
                                           const std::atomic_bool *cancelled = nullptr);
    // One listing of a folder, hidden entries left out; none when it fails.
    static std::optional<Listed> subfolders(const QString &folder);
    // The first-level folders shown open at first: none with more than 8, else those with children.
    static QSet<QString> openByDefault(const QList<Node> &nodes);
    // The trail above `folder`, at most `limit` crumbs. `home` starts the trail for a folder
    // below it; a folder on a drive starts at the drive; anything else at the startup disk.
    static Crumbs crumbs(const QString &folder, const QString &home, const QString &startup, int limit,
                         const QString &user);
    // The name a crumb shows: the startup disk's own name for "/", else the folder's name.
    static QString crumbName(const QString &path, Crumb::Kind kind, const QString &startupName = {});
};
