#include "browser/model/NameIndex.h"

#include "platform/Trash.h"

#include <QHashFunctions>

#include <bit>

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

quint32 hashOf(QStringView key)
{
    const size_t hash = qHash(key, size_t(0));
    return quint32(hash ^ (quint64(hash) >> 32));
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

NameIndex NameIndex::of(const QList<FileItem> &items, const QString &folder)
{
    NameIndex index;
    if (items.isEmpty())
        return index;
    // Rows count from 1 (0 is an empty slot); at least a quarter of the slots stay empty.
    index.m_rowBits = std::bit_width(quint64(items.size()));
    const size_t slots = std::bit_ceil(size_t(items.size()) + size_t(items.size()) / 3 + 1);
    std::vector<quint32> table(slots, 0);
    const size_t mask = slots - 1;
    const int tagBits = 31 - index.m_rowBits;
    const quint32 rowMask = kRowMask(index.m_rowBits);
    const quint32 tagMask = tagBits > 0 ? ((quint32(1) << tagBits) - 1) << index.m_rowBits : 0;

    QString lastFolder;
    bool elsewhere = false;
    QString homeFiles;
    QString path;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const FileItem &item = items.at(i);
        // Items of one listing share their folder's text: only a new one is looked at.
        if (item.folder.constData() != lastFolder.constData()) {
            lastFolder = item.folder;
            elsewhere = isDrivesTrashFiles(item.folder, homeFiles);
        }
        if (!elsewhere && !folder.isEmpty() && item.folder != folder)
            continue;
        if (elsewhere)
            path = item.path();
        const QStringView key = elsewhere ? QStringView(path) : QStringView(item.name);
        const quint32 hash = hashOf(key);
        const quint32 tag = (hash << index.m_rowBits) & tagMask;
        const quint32 slot = quint32(i + 1) | tag | (elsewhere ? kByPath : 0);
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const quint32 there = table[at];
            if (there == 0) {
                table[at] = slot;
                ++index.m_count;
                break;
            }
            // The first of a name wins.
            if ((there & ~rowMask) == (slot & ~rowMask)) {
                const FileItem &other = items.at(qsizetype(there & rowMask) - 1);
                if (elsewhere ? isPathOf(other, key) : other.name == key)
                    break;
            }
        }
    }
    index.m_table = std::make_shared<const std::vector<quint32>>(std::move(table));
    return index;
}

int NameIndex::value(const QList<FileItem> &items, QStringView key) const
{
    if (!m_table)
        return -1;
    const std::vector<quint32> &table = *m_table;
    const size_t mask = table.size() - 1;
    const int tagBits = 31 - m_rowBits;
    const quint32 rowMask = kRowMask(m_rowBits);
    const quint32 tagMask = tagBits > 0 ? ((quint32(1) << tagBits) - 1) << m_rowBits : 0;
    const quint32 hash = hashOf(key);
    const quint32 tag = (hash << m_rowBits) & tagMask;
    // A name never holds "/": a key with one is a path.
    const bool byPath = key.contains(u'/');
    const quint32 wanted = tag | (byPath ? kByPath : 0);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const quint32 there = table[at];
        if (there == 0)
            return -1;
        if ((there & ~rowMask) != wanted)
            continue;
        const qsizetype row = qsizetype(there & rowMask) - 1;
        if (row >= items.size())
            continue;
        const FileItem &item = items.at(row);
        if (byPath ? isPathOf(item, key) : item.name == key)
            return int(row);
    }
}
