#include "platform/SortKeys.h"

#include "platform/FileItem.h"
#include "platform/ParallelSlices.h"

#include <QCollator>
#include <QLocale>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

QCollator SortKeys::nameCollator()
{
    QLocale locale;
    // The C locale collates by code point and knows no numeric order.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

namespace {

QCollator &threadCollator()
{
    static thread_local QCollator collator = SortKeys::nameCollator();
    return collator;
}

// The ICU collator QCollator sets up for nameCollator(), opened the same way (its locale,
// normalization on, case ignored by the secondary strength, numbers by value, punctuation
// kept): its keys order names exactly as the QCollator's do. One per thread, as ICU's
// collators are not to be shared.
class IcuNameCollator {
public:
    IcuNameCollator()
    {
        const QCollator reference = SortKeys::nameCollator();
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open(reference.locale().bcp47Name().replace(u'-', u'_').toLatin1().constData(), &status);
        if (U_FAILURE(status)) {
            m_collator = nullptr;
            return;
        }
        const std::pair<UColAttribute, UColAttributeValue> attributes[] = {
            {UCOL_NORMALIZATION_MODE, UCOL_ON},
            {UCOL_STRENGTH, UCOL_SECONDARY},
            {UCOL_NUMERIC_COLLATION, UCOL_ON},
            {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE},
        };
        for (const auto &[attribute, value] : attributes) {
            status = U_ZERO_ERROR;
            ucol_setAttribute(m_collator, attribute, value, &status);
        }
    }
    ~IcuNameCollator()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    IcuNameCollator(const IcuNameCollator &) = delete;
    IcuNameCollator &operator=(const IcuNameCollator &) = delete;

    OptionalSortKey key(const QString &text) const
    {
        if (!m_collator)
            return fallback(text);
        const auto *chars = reinterpret_cast<const UChar *>(text.utf16());
        const int length = int(text.size());
        char stack[256];
        int size = ucol_getSortKey(m_collator, chars, length, reinterpret_cast<uint8_t *>(stack), int(sizeof stack));
        if (size <= 0)
            return fallback(text);
        if (size <= int(sizeof stack))
            return OptionalSortKey::fromBytes(stack, size_t(size));
        std::vector<char> large(static_cast<size_t>(size));
        size = ucol_getSortKey(m_collator, chars, length, reinterpret_cast<uint8_t *>(large.data()), size);
        return OptionalSortKey::fromBytes(large.data(), size_t(size));
    }

private:
    // Without ICU's collator the text's code units stand for their order, never a zero byte.
    static OptionalSortKey fallback(const QString &text)
    {
        QByteArray bytes;
        for (const QChar c : text) {
            bytes += char(0x01 + (c.unicode() >> 9));
            bytes += char(0x01 + ((c.unicode() >> 2) & 0x7F));
            bytes += char(0x01 + (c.unicode() & 0x03));
        }
        return OptionalSortKey::fromBytes(bytes.constData(), size_t(bytes.size()) + 1);
    }

    UCollator *m_collator = nullptr;
};

const IcuNameCollator &threadIcuCollator()
{
    static thread_local IcuNameCollator collator;
    return collator;
}

}

namespace {

// The page this thread fills with the keys it makes; its own count goes with the thread.
struct KeyPageWriter {
    OptionalSortKey::Page *page = nullptr;
    size_t used = 0;
    KeyPageWriter() = default;
    KeyPageWriter(const KeyPageWriter &) = delete;
    KeyPageWriter &operator=(const KeyPageWriter &) = delete;
    ~KeyPageWriter()
    {
        if (page)
            OptionalSortKey::release(page);
    }
};

thread_local KeyPageWriter t_keyPages;

OptionalSortKey::Page *newKeyPage(size_t span)
{
    void *memory = std::aligned_alloc(OptionalSortKey::kPageSize, span);
    if (!memory)
        throw std::bad_alloc();
    auto *page = static_cast<OptionalSortKey::Page *>(memory);
    new (&page->references) std::atomic<int>(1);
    return page;
}

}

const char *OptionalSortKey::place(const char *bytes, size_t size)
{
    static_assert(sizeof(Page) <= kPageHeader);
    if (kPageHeader + size > kPageSize) {
        // Longer than a page: a page of its own, which no other key shares.
        Page *page = newKeyPage((kPageHeader + size + kPageSize - 1) / kPageSize * kPageSize);
        char *out = reinterpret_cast<char *>(page) + kPageHeader;
        std::memcpy(out, bytes, size);
        return out;
    }
    KeyPageWriter &writer = t_keyPages;
    if (!writer.page || writer.used + size > kPageSize) {
        if (writer.page)
            release(writer.page);
        writer.page = newKeyPage(kPageSize);
        writer.used = kPageHeader;
    }
    char *out = reinterpret_cast<char *>(writer.page) + writer.used;
    std::memcpy(out, bytes, size);
    writer.used += size;
    writer.page->references.fetch_add(1, std::memory_order_relaxed);
    return out;
}

void OptionalSortKey::freePage(Page *page)
{
    page->references.~atomic();
    std::free(page);
}

QString SortFields::rawValue(SortField field)
{
    switch (field) {
    case SortField::name: return QStringLiteral("name");
    case SortField::dateModified: return QStringLiteral("dateModified");
    case SortField::dateAdded: return QStringLiteral("dateAdded");
    case SortField::size: return QStringLiteral("size");
    case SortField::kind: return QStringLiteral("kind");
    case SortField::trashedFrom: return QStringLiteral("trashedFrom");
    }
    return {};
}

std::optional<SortField> SortFields::fromRawValue(const QString &raw)
{
    for (SortField field : {SortField::name, SortField::dateModified, SortField::dateAdded, SortField::size,
                            SortField::kind, SortField::trashedFrom}) {
        if (rawValue(field) == raw)
            return field;
    }
    return std::nullopt;
}

QCollatorSortKey SortKeys::key(const QString &text)
{
    return threadCollator().sortKey(text);
}

OptionalSortKey SortKeys::nameKey(const QString &text)
{
    return threadIcuCollator().key(text);
}

int SortKeys::compareTexts(const QString &a, const QString &b)
{
    const int order = threadCollator().compare(a, b);
    if (order != 0)
        return order;
    return a.compare(b); // only identical texts are equal
}

int SortKeys::compareNames(const FileItem &a, const FileItem &b)
{
    if (a.nameKey && b.nameKey) {
        const int order = a.nameKey.compare(b.nameKey);
        if (order != 0)
            return order;
        return a.name.compare(b.name);
    }
    return compareTexts(a.name, b.name);
}

void SortKeys::ensureNameKeys(QList<FileItem> &items)
{
    // A list that has every key stays shared: copying a long list costs more than a sort.
    if (std::all_of(items.cbegin(), items.cend(), [](const FileItem &item) { return item.nameKey.has_value(); }))
        return;
    FileItem *data = items.data(); // detaches once, here
    ParallelSlices::forEach(items.size(), [data](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            if (!data[i].nameKey)
                data[i].nameKey = nameKey(data[i].name);
        }
    });
}

namespace {

// One position with the first eight bytes of its name key as a number and the key itself:
// most comparisons end in the number, so a sort of many names reads neither the items nor
// their keys' blocks, which lie all over the heap.
struct NameEntry {
    quint64 prefix;
    const char *key;
    int position;
};

quint64 keyPrefix(const char *key)
{
    quint64 prefix = 0;
    int i = 0;
    for (; i < 8 && key[i]; ++i)
        prefix = (prefix << 8) | quint64(static_cast<unsigned char>(key[i]));
    return i == 0 ? 0 : (i == 8 ? prefix : prefix << (8 * (8 - i)));
}

// <0, 0 or >0 as the keys compare, the same as strcmp on the whole keys (`key` points past
// the bytes every key shares).
int compareKeys(const NameEntry &a, const NameEntry &b)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    if ((a.prefix & 0xFF) == 0)
        return 0; // both keys ended inside the equal prefix
    return std::strcmp(a.key + 8, b.key + 8);
}

}

void SortKeys::sortPositionsByName(const FileItem *items, std::vector<int> &positions, bool ascending)
{
    if (positions.empty())
        return;
    // The bytes every key begins with (a folder of "IMG_0001.jpg" … shares many) decide
    // nothing: the number is taken from the bytes after them.
    const char *first = items[positions.front()].nameKey.bytes();
    Q_ASSERT(first);
    size_t common = std::strlen(first);
    for (const int position : positions) {
        const char *key = items[position].nameKey.bytes();
        size_t same = 0;
        while (same < common && key[same] == first[same])
            ++same;
        common = same;
        if (common == 0)
            break;
    }
    std::vector<NameEntry> entries(positions.size());
    ParallelSlices::forEach(qsizetype(positions.size()), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const int position = positions[size_t(i)];
            const char *key = items[position].nameKey.bytes() + common;
            entries[size_t(i)] = {keyPrefix(key), key, position};
        }
    });
    ParallelSlices::sort(entries, [items, ascending](const NameEntry &a, const NameEntry &b) {
        int result = compareKeys(a, b);
        if (result == 0)
            result = items[a.position].name.compare(items[b.position].name);
        if (result == 0)
            return a.position < b.position;
        return ascending ? result < 0 : result > 0;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        positions[i] = entries[i].position;
}

void SortKeys::sortByName(QList<FileItem> &items, bool ascending)
{
    ensureNameKeys(items);
    // Sort positions, not the records: moving a record is far dearer than moving an int.
    // Names tie only across folders; the position settles those, so the order is the
    // stable one.
    std::vector<int> order(size_t(items.size()));
    std::iota(order.begin(), order.end(), 0);
    sortPositionsByName(items.constData(), order, ascending);
    if (std::is_sorted(order.cbegin(), order.cend()))
        return; // already in order: the list stays shared
    QList<FileItem> sorted;
    sorted.reserve(items.size());
    if (items.isDetached()) {
        for (int index : order)
            sorted.append(std::move(items[index]));
    } else {
        for (int index : order)
            sorted.append(items.at(index)); // others hold it: one copy, not a detach and a copy
    }
    items = std::move(sorted);
}
