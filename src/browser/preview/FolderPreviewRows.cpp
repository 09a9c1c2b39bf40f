/*
 * Flattens two levels of a folder tree into rows, each with the guides that draw its branch lines.
 * An open folder is followed by its children and its remainder row; the top-level remainder and
 * the files come last. Each row's guide depends on whether another row follows at its depth.
 */
#include "browser/preview/FolderPreviewRows.h"

namespace FolderPreviewRows {

QList<Row> rows(const FolderTree &tree, const QSet<QString> &open, const QString &folder)
{
    QList<Row> out;
    const int more = tree.moreFolders;
    const int files = tree.fileCount;
    for (int i = 0; i < tree.folders.size(); ++i) {
        const FolderTree::Node &node = tree.folders.at(i);
        // With 2 folders and 3 files, the second folder still gets a plain elbow, because the
        // files row follows it.
        const bool lastTop = i == tree.folders.size() - 1 && more < 1 && files < 1;
        Row row;
        row.id = node.path;
        row.node = node;
        row.canOpen = !node.children.isEmpty();
        row.guides = {lastTop ? Guide::lastElbow : Guide::elbow};
        out.append(row);
        if (!open.contains(node.path))
            continue;
        // Below the last top-level row the outer line has ended, so its children get a blank
        // there.
        const Guide through = lastTop ? Guide::blank : Guide::line;
        for (int j = 0; j < node.children.size(); ++j) {
            const bool lastChild = j == node.children.size() - 1 && node.moreFolders < 1;
            Row child;
            child.id = node.children.at(j).path;
            child.node = node.children.at(j);
            child.guides = {through, lastChild ? Guide::lastElbow : Guide::elbow};
            out.append(child);
        }
        if (node.moreFolders >= 1) {
            Row rest;
            rest.id = node.path + QStringLiteral("#more");
            rest.kind = Row::Kind::more;
            rest.count = node.moreFolders;
            rest.in = node.path;
            rest.guides = {through, Guide::lastElbow};
            out.append(rest);
        }
    }
    if (more >= 1) {
        Row rest;
        rest.id = QStringLiteral("#more");
        rest.kind = Row::Kind::more;
        rest.count = more;
        rest.in = folder;
        rest.guides = {files == 0 ? Guide::lastElbow : Guide::elbow};
        out.append(rest);
    }
    if (files > 0) {
        Row row;
        row.id = QStringLiteral("#files");
        row.kind = Row::Kind::files;
        row.count = files;
        row.guides = {Guide::lastElbow};
        out.append(row);
    }
    return out;
}

std::optional<int> rootCount(std::optional<int> itemCount, const std::optional<FolderTree> &tree)
{
    if (itemCount)
        return itemCount;
    // Children of the listed folders are not counted: 3 folders, 2 left out and 4 files give 9.
    if (tree)
        return int(tree->folders.size()) + tree->moreFolders + tree->fileCount;
    return std::nullopt;
}

}
