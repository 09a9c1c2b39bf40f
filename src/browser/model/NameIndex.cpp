#include "browser/model/NameIndex.h"

#include "platform/Trash.h"

#include <QHashFunctions>

namespace {

// The files folder of a drive's trash, whose items the Trash lists beside the home trash's.
bool isDrivesTrashFiles(const QString &folder, QString &homeFiles)
{
    if (!folder.endsWith(QLatin1String("/files")))
        return false;
    if (homeFiles.isEmpty())
        homeFiles = Trash::homeFilesFolder();
    return folder != homeFiles && Trash::filesFolderHolding(folder) == folder;
}

// True when `key` is item.path(), without making the path.
bool isPathOf(const FileItem &item, QStringView key)
{
    const QString &folder = item.folder;
    if (folder.isEmpty())
        return key == item.name;
    const qsizetype nameAt = folder.endsWith(u'/') ? folder.size() : folder.size() + 1;
    return key.size() == nameAt + item.name.size() && key.startsWith(folder)
        && (nameAt == folder.size() || key.at(folder.size()) == u'/') && key.sliced(nameAt) == item.name;
}

}

quint32 NameIndex::hashOf(QStringView key)
{
    const size_t hash = qHash(key, size_t(0));
    return quint32(hash ^ (quint64(hash) >> 32));
}

NameIndex NameIndex::of(const QList<FileItem> &items, const QString &folder)
{
    QString lastFolder;
    bool elsewhere = false;
    QString homeFiles;
    return build(
        items.size(),
        [&](qsizetype i, QString &path) -> std::optional<std::pair<QStringView, bool>> {
            const FileItem &item = items.at(i);
            // Items of one listing share their folder's text: only a new one is looked at.
            if (item.folder.constData() != lastFolder.constData()) {
                lastFolder = item.folder;
                elsewhere = isDrivesTrashFiles(item.folder, homeFiles);
            }
            if (elsewhere) {
                path = item.path();
                return std::pair(QStringView(path), true);
            }
            if (!folder.isEmpty() && item.folder != folder)
                return std::nullopt;
            return std::pair(QStringView(item.name), false);
        },
        [&](qsizetype row, QStringView key, bool byPath) {
            const FileItem &item = items.at(row);
            return byPath ? isPathOf(item, key) : item.name == key;
        });
}

int NameIndex::value(const QList<FileItem> &items, QStringView key) const
{
    // A name never holds "/": a key with one is a path.
    const bool byPath = key.contains(u'/');
    return find(key, byPath, items.size(), [&](qsizetype row, QStringView wanted, bool path) {
        const FileItem &item = items.at(row);
        return path ? isPathOf(item, wanted) : item.name == wanted;
    });
}
