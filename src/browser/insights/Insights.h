#pragma once

#include "browser/model/FileGroups.h"
#include "platform/FileItem.h"

#include <QList>
#include <QString>

#include <optional>

// What a listing's space goes to: the folder's total, the part stored on this computer,
// the bytes of its hidden items and the biggest subfolders and kinds of loose files.
// Pure functions of the values they are given; any thread.
namespace Insights {

// What a row of the space list opens: a subfolder (by its path) or a kind group (by its id).
struct Target {
    enum class Kind : quint8 { folder, group };
    Kind kind = Kind::folder;
    QString value;
    friend bool operator==(const Target &, const Target &) = default;
};

// One row of the space list: "folder:<path>" or "group:<id>".
struct Entry {
    QString id;
    QString title;
    qint64 bytes = 0;
    Target target;
    friend bool operator==(const Entry &, const Entry &) = default;
};

struct Entries {
    QList<Entry> entries;
    int more = 0; // how many did not fit
    friend bool operator==(const Entries &, const Entries &) = default;
};

// The bytes one item stands for, as every size on screen counts it (FileGroup::bytesOf).
std::optional<qint64> countedBytes(const FileItem &item);
// The same rule for the part stored here: a folder's measured on-disk part, a file's
// allocated size (else its size).
std::optional<qint64> storedBytes(const FileItem &item);

// None while sizes are being added up or while any item's bytes are unknown.
std::optional<qint64> total(const QList<FileItem> &items, bool computing);
std::optional<qint64> onThisComputer(const QList<FileItem> &items, bool computing);
// None when there are no hidden items; a hidden folder not yet measured adds nothing.
std::optional<qint64> hiddenBytes(const QList<FileItem> &items);

// One kind of loose file in a listing, as its kind group counts it, without the files.
struct KindTotal {
    QString id;    // the kind group's id
    QString title; // and its title
    int count = 0;
    qint64 bytes = 0;
    friend bool operator==(const KindTotal &, const KindTotal &) = default;
};
// The kinds of the loose files of `listed` (folders left out), in the order of its kind
// groups (largest first, still downloading last, equal totals in category order). One pass,
// no copies of the files.
QList<KindTotal> kindTotals(const QList<FileItem> &listed);

Entry folderEntry(const FileItem &folder);
Entry groupEntry(const FileGroup &group, qint64 bytes);
Entry kindEntry(const KindTotal &kind);
// The list's order: more bytes first, then the smaller title in plain code-unit order.
bool comesBefore(const Entry &a, const Entry &b);
// Measured, non-empty folders and non-empty groups, biggest first (stable), cut to `limit`.
Entries entries(const QList<FileItem> &folders, const QList<FileGroup> &groups, int limit);

// The panel shows at most this many rows.
constexpr int kEntryLimit = 6;

}
