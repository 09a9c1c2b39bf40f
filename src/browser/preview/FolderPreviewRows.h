#pragma once

#include "browser/sidebar/FolderTree.h"

#include <QList>
#include <QSet>
#include <QString>

// The rows of the folder preview's tree below its root row: the listed folders, with the
// children of the open branches, then what was left out ("more folders") and the files.
namespace FolderPreviewRows {

enum class Guide : quint8 { blank, line, elbow, lastElbow };

struct Row {
    enum class Kind : quint8 { folder, more, files };
    QString id;          // a folder's path; "<path>#more", "#more" or "#files"
    Kind kind = Kind::folder;
    FolderTree::Node node; // folder
    bool canOpen = false;  // folder: a first-level folder with a branch
    int count = 0;         // more, files
    QString in;            // more: the folder that holds the rest
    QList<Guide> guides;   // one per depth, leftmost first
    bool operator==(const Row &) const = default;
};

QList<Row> rows(const FolderTree &tree, const QSet<QString> &open, const QString &folder);

// The root row's count: the folder's own when known, else what the tree holds.
std::optional<int> rootCount(std::optional<int> itemCount, const std::optional<FolderTree> &tree);

}
