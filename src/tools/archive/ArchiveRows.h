#pragma once

#include "platform/Archive.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// An archive's tree as the flat rows of a list: folders open in place, and a query turns
// the list into search hits, each with the folder it lies in. Pure functions; any thread.
namespace ArchiveRows {

struct Row {
    // The entry within its listing, which the row keeps alive: rows share the listing's
    // nodes (a keystroke over 20,000 hits copies no entry).
    std::shared_ptr<const Archive::Node> node;
    int depth = 0;          // 0 at the top level; always 0 for a search hit
    bool isOpen = false;    // a folder whose children follow it
    std::optional<QString> place; // a search hit's folders joined by " › "; none at the top
    QString id() const { return node->id; }
    // Equal entries are equal rows, whichever listing holds them.
    friend bool operator==(const Row &a, const Row &b)
    {
        return a.depth == b.depth && a.isOpen == b.isOpen && a.place == b.place
            && (a.node == b.node || (a.node && b.node && *a.node == *b.node));
    }
};

// Every node of a listing depth first, with its place, and the names folded (case and
// diacritics away) in one array: made once per listing, so a search keystroke folds only
// the query and reads the names in one sweep of memory.
struct Index {
    struct Entry {
        const Archive::Node *node = nullptr;
        std::optional<QString> place;
    };
    std::shared_ptr<const QList<Archive::Node>> nodes; // what the pointers point into
    QList<Entry> entries;
    QString folded;            // each entry's folded name followed by U+0000, in their order
    QList<qsizetype> starts;   // where each entry's name begins in `folded`
};
std::shared_ptr<const Index> index(const QList<Archive::Node> &nodes);

// Tree rows for an empty query (spaces and tabs only count as empty); search hits
// otherwise, found through `index` when given (it must be of the same nodes).
QList<Row> rows(const QList<Archive::Node> &nodes, const QSet<QString> &open, const QString &query,
                const Index *index = nullptr);

// The folders open at first: the top level's only node when it is a folder.
QSet<QString> initiallyOpen(const QList<Archive::Node> &nodes);

// "9 files in 3 folders · 63 MB unpacked"; `bytes` writes a size as the lists do.
QString summary(int fileCount, int folderCount, std::optional<qint64> unpackedSize,
                const std::function<QString(qint64)> &bytes);

// A name as it is shown: bytes that are not UTF-8 as U+FFFD, control and direction
// characters as visible escapes ("\u{202E}"), so no name can disguise itself.
QString shownName(const QString &name);

// The entry picked when an archive is first read: through single top folders, the first
// file of the level reached; none when that level holds only folders.
std::optional<Archive::Node> firstFile(const QList<Archive::Node> &nodes);

// The node with `id` in the tree; none when it is not there.
std::optional<Archive::Node> find(const QList<Archive::Node> &nodes, const QString &id);

// The preview pane list's height for `count` rows: 27 a row and 12, at most 340.
int paneListHeight(int count);

}
