#pragma once

#include "platform/FileItem.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <bit>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Each item of a list by its name, the first of a name winning; an item listed from
// another folder (a drive's trash in the Trash) by its path. The index keeps only row
// numbers in an open-addressing table keyed by the name's hash (about 5 bytes an item,
// where a hash of names took 45): a lookup reads the name from the list it is given,
// which must be the list the index was made from or one with the same names in the same
// rows (the same list with other figures). Copies share the table; immutable, so
// workers may read it.
class NameIndex {
public:
    NameIndex() = default;
    // With `folder`, only the items that lie in it (and those listed from a drive's trash).
    static NameIndex of(const QList<FileItem> &items, const QString &folder = {});

    // The same over a view's rows, which are no one list: `itemAt(row)` gives a row's item,
    // null for a row that is none; only the items that lie in `folder` are indexed.
    template <typename ItemAt>
    static NameIndex ofRows(qsizetype count, ItemAt itemAt, const QString &folder)
    {
        return build(
            count,
            [&](qsizetype row, QString &) -> std::optional<std::pair<QStringView, bool>> {
                const FileItem *item = itemAt(row);
                if (!item || !(item->folder == folder))
                    return std::nullopt;
                return std::pair(QStringView(item->name), false);
            },
            [&](qsizetype row, QStringView key, bool) {
                const FileItem *item = itemAt(row);
                return item && item->name == key;
            });
    }
    // The row of the item named `name` among `count` rows indexed by ofRows(); -1 when none.
    template <typename ItemAt>
    int valueInRows(qsizetype count, ItemAt itemAt, QStringView name) const
    {
        return find(name, false, count, [&](qsizetype row, QStringView key, bool) {
            const FileItem *item = itemAt(row);
            return item && item->name == key;
        });
    }

    bool isEmpty() const { return m_count == 0; }
    qsizetype size() const { return m_count; }
    // The row of the item `key` names in `items` (a name, or a path for an item listed from
    // another folder); -1 when none.
    int value(const QList<FileItem> &items, QStringView key) const;
    bool contains(const QList<FileItem> &items, QStringView key) const { return value(items, key) >= 0; }
    bool isSharedWith(const NameIndex &other) const { return m_table == other.m_table; }
    void clear() { *this = NameIndex(); }

    // Calls visit(row, byPath) for each indexed row, in no particular order: the key is the
    // row's name, or its path when byPath.
    template <typename Visit>
    void forEach(Visit visit) const
    {
        if (!m_table)
            return;
        for (const quint32 slot : *m_table)
            if (slot & kRowMask(m_rowBits))
                visit(int((slot & kRowMask(m_rowBits)) - 1), (slot & kByPath) != 0);
    }

private:
    static constexpr quint32 kByPath = 0x80000000u;
    static constexpr quint32 kRowMask(int bits) { return (quint32(1) << bits) - 1; }
    quint32 tagMask() const
    {
        const int tagBits = 31 - m_rowBits;
        return tagBits > 0 ? ((quint32(1) << tagBits) - 1) << m_rowBits : 0;
    }
    static quint32 hashOf(QStringView key);
    // The first slot a hash looks at, spread over any number of slots (no power of two).
    static size_t startOf(quint32 hash, size_t slots) { return size_t((quint64(hash) * slots) >> 32); }

    // `keyOf(row, scratch)` gives a row's key (its name, or its path made in `scratch`) and
    // whether it is a path, or none to leave the row out; `isKeyOf(row, key, byPath)` says
    // whether a row has that key. The first row of a key wins.
    template <typename KeyOf, typename IsKeyOf>
    static NameIndex build(qsizetype count, KeyOf keyOf, IsKeyOf isKeyOf)
    {
        NameIndex index;
        if (count <= 0)
            return index;
        // Rows count from 1 (0 is an empty slot); a quarter of the slots stay empty.
        index.m_rowBits = std::bit_width(quint64(count));
        const size_t slots = size_t(count) + size_t(count) / 3 + 1;
        std::vector<quint32> table(slots, 0);
        const quint32 rowMask = kRowMask(index.m_rowBits);
        const quint32 tags = index.tagMask();
        QString scratch;
        for (qsizetype i = 0; i < count; ++i) {
            const std::optional<std::pair<QStringView, bool>> key = keyOf(i, scratch);
            if (!key)
                continue;
            const quint32 hash = hashOf(key->first);
            const quint32 slot = quint32(i + 1) | ((hash << index.m_rowBits) & tags) | (key->second ? kByPath : 0);
            for (size_t at = startOf(hash, slots);; at = at + 1 == slots ? 0 : at + 1) {
                const quint32 there = table[at];
                if (there == 0) {
                    table[at] = slot;
                    ++index.m_count;
                    break;
                }
                if ((there & ~rowMask) == (slot & ~rowMask)
                    && isKeyOf(qsizetype(there & rowMask) - 1, key->first, key->second))
                    break;
            }
        }
        index.m_table = std::make_shared<const std::vector<quint32>>(std::move(table));
        return index;
    }
    template <typename IsKeyOf>
    int find(QStringView key, bool byPath, qsizetype count, IsKeyOf isKeyOf) const
    {
        if (!m_table)
            return -1;
        const std::vector<quint32> &table = *m_table;
        const size_t slots = table.size();
        const quint32 rowMask = kRowMask(m_rowBits);
        const quint32 hash = hashOf(key);
        const quint32 wanted = ((hash << m_rowBits) & tagMask()) | (byPath ? kByPath : 0);
        for (size_t at = startOf(hash, slots);; at = at + 1 == slots ? 0 : at + 1) {
            const quint32 there = table[at];
            if (there == 0)
                return -1;
            if ((there & ~rowMask) != wanted)
                continue;
            const qsizetype row = qsizetype(there & rowMask) - 1;
            if (row < count && isKeyOf(row, key, byPath))
                return int(row);
        }
    }

    // Each slot: 0 when empty, else row + 1 in the low m_rowBits bits, then as many bits of
    // the key's hash as fit (most misses end without reading an item), then kByPath.
    std::shared_ptr<const std::vector<quint32>> m_table;
    qsizetype m_count = 0;
    int m_rowBits = 0;
};
