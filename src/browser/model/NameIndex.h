#pragma once

#include "platform/FileItem.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Each item of a list by its name, the first of a name winning; an item listed from
// another folder (a drive's trash in the Trash) by its path. The index keeps only row
// numbers in an open-addressing table keyed by the name's hash (about 10 bytes an item,
// where a hash of names took 45): a lookup reads the name from the list it is given,
// which must be the list the index was made from or one with the same names in the same
// rows (the same list with other figures). Copies share the table; immutable, so
// workers may read it.
class NameIndex {
public:
    NameIndex() = default;
    // With `folder`, only the items that lie in it (and those listed from a drive's trash).
    static NameIndex of(const QList<FileItem> &items, const QString &folder = {});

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

    // Each slot: 0 when empty, else row + 1 in the low m_rowBits bits, then as many bits of
    // the key's hash as fit (most misses end without reading an item), then kByPath.
    std::shared_ptr<const std::vector<quint32>> m_table;
    qsizetype m_count = 0;
    int m_rowBits = 0;
};
