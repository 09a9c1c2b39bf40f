#pragma once

#include <QDateTime>
#include <QSharedData>
#include <QString>

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>

// Optional values for records kept by the hundred thousand (a listing's items): each reads
// and writes like std::optional, but costs no more than its value where the value has a
// state it never takes, and a pointer for a rare large value.

// "None" kept in a value the type never takes: the lowest number, an invalid date.
template <typename T>
struct CompactNone {
    static constexpr T none() { return std::numeric_limits<T>::min(); }
    static constexpr bool isNone(const T &value) { return value == none(); }
};
template <>
struct CompactNone<QDateTime> {
    static QDateTime none() { return QDateTime(); }
    static bool isNone(const QDateTime &value) { return !value.isValid(); }
};
// Colours are 0xRRGGBB: the top byte is never set.
struct CompactNoneColour {
    static constexpr quint32 none() { return 0xffffffffu; }
    static constexpr bool isNone(quint32 value) { return value == none(); }
};

template <typename T, typename None = CompactNone<T>>
class CompactOptional {
public:
    using value_type = T;

    CompactOptional() : m_value(None::none()) { }
    CompactOptional(std::nullopt_t) : CompactOptional() { }
    CompactOptional(const T &value) : m_value(value) { }
    CompactOptional(T &&value) : m_value(std::move(value)) { }
    CompactOptional(const std::optional<T> &value) : m_value(value ? *value : None::none()) { }

    CompactOptional &operator=(std::nullopt_t)
    {
        reset();
        return *this;
    }

    bool has_value() const { return !None::isNone(m_value); }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return m_value; }
    T &operator*() { return m_value; }
    const T *operator->() const { return &m_value; }
    T *operator->() { return &m_value; }
    const T &value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_value;
    }
    template <typename U>
    T value_or(U &&otherwise) const
    {
        return has_value() ? m_value : T(std::forward<U>(otherwise));
    }
    void reset() { m_value = None::none(); }
    template <typename... Args>
    T &emplace(Args &&...args)
    {
        m_value = T(std::forward<Args>(args)...);
        return m_value;
    }

    operator std::optional<T>() const { return has_value() ? std::optional<T>(m_value) : std::nullopt; }

    friend bool operator==(const CompactOptional &a, const CompactOptional &b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == b.m_value);
    }
    friend bool operator==(const CompactOptional &a, std::nullopt_t) { return !a.has_value(); }
    // Written out so that std::optional's own templates, which take this as a plain value,
    // are never chosen: none equals none.
    friend bool operator==(const CompactOptional &a, const std::optional<T> &b) { return a == CompactOptional(b); }
    friend bool operator==(const CompactOptional &a, const T &b) { return a == CompactOptional(b); }
    // As std::optional: none orders before every value.
    friend bool operator<(const CompactOptional &a, const CompactOptional &b)
    {
        return b.has_value() && (!a.has_value() || a.m_value < b.m_value);
    }
    friend bool operator<(const CompactOptional &a, const std::optional<T> &b) { return a < CompactOptional(b); }
    friend bool operator<(const std::optional<T> &a, const CompactOptional &b) { return CompactOptional(a) < b; }

private:
    T m_value;
};

// A large value most records lack (a folder's summary among files), kept behind one shared
// pointer that copies of the record share. It is read-only: a change assigns a new value.
template <typename T>
class BoxedOptional {
public:
    using value_type = T;

    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) { }
    BoxedOptional(const T &value) : m_box(new Box(value)) { }
    BoxedOptional(const std::optional<T> &value) : m_box(value ? new Box(*value) : nullptr) { }

    BoxedOptional &operator=(std::nullopt_t)
    {
        reset();
        return *this;
    }

    bool has_value() const { return bool(m_box); }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return m_box->value; }
    const T *operator->() const { return &m_box->value; }
    const T &value() const
    {
        if (!m_box)
            throw std::bad_optional_access();
        return m_box->value;
    }
    template <typename U>
    T value_or(U &&otherwise) const
    {
        return m_box ? m_box->value : T(std::forward<U>(otherwise));
    }
    void reset() { m_box.reset(); }
    template <typename... Args>
    const T &emplace(Args &&...args)
    {
        m_box = new Box(T(std::forward<Args>(args)...));
        return m_box->value;
    }

    operator std::optional<T>() const { return m_box ? std::optional<T>(m_box->value) : std::nullopt; }

    friend bool operator==(const BoxedOptional &a, const BoxedOptional &b)
    {
        if (a.m_box == b.m_box)
            return true;
        return a.m_box && b.m_box && a.m_box->value == b.m_box->value;
    }
    friend bool operator==(const BoxedOptional &a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const BoxedOptional &a, const std::optional<T> &b)
    {
        return a.has_value() == b.has_value() && (!b || a.m_box->value == *b);
    }
    friend bool operator==(const BoxedOptional &a, const T &b) { return a.m_box && a.m_box->value == b; }

private:
    // One pointer with its count beside the value (a std::shared_ptr is two).
    struct Box : QSharedData {
        explicit Box(const T &given) : value(given) { }
        explicit Box(T &&given) : value(std::move(given)) { }
        T value;
    };
    QExplicitlySharedDataPointer<const Box> m_box;
};

// A text most records leave empty (a link's target folder, a picked symbol): one pointer,
// which copies of the record share; an empty text holds nothing at all. Reads as a QString.
class RareText {
public:
    RareText() = default;
    explicit RareText(const QString &text)
    {
        if (!text.isEmpty())
            m_box = new Box(text);
    }
    RareText &operator=(const QString &text)
    {
        *this = RareText(text);
        return *this;
    }

    const QString &text() const { return m_box ? m_box->text : empty(); }
    operator const QString &() const { return text(); }
    bool isEmpty() const { return !m_box; }

    friend bool operator==(const RareText &a, const RareText &b) { return a.text() == b.text(); }
    friend bool operator==(const RareText &a, const QString &b) { return a.text() == b; }
    friend size_t qHash(const RareText &text, size_t seed = 0) { return qHash(text.text(), seed); }

private:
    struct Box : QSharedData {
        explicit Box(const QString &value) : text(value) { }
        QString text;
    };
    static const QString &empty()
    {
        static const QString none;
        return none;
    }
    QExplicitlySharedDataPointer<const Box> m_box;
};

// A collation key or none in one pointer to its bytes (an ICU sort key, compared as a
// zero-ended byte string). A listing holds one per item, so keys made one after another on
// a thread are packed into shared pages: a key costs its bytes, not an allocation of its
// own. Each page counts the keys in it (found from a key's address, as pages are aligned
// to their size) and goes when the last one does.
class OptionalSortKey {
public:
    OptionalSortKey() = default;
    OptionalSortKey(std::nullopt_t) { }
    // The key's bytes, ending in their one zero byte (`size` counts it).
    static OptionalSortKey fromBytes(const char *bytes, size_t size)
    {
        OptionalSortKey key;
        key.m_bytes = place(bytes, size);
        return key;
    }
    OptionalSortKey(const OptionalSortKey &other) : m_bytes(other.m_bytes)
    {
        if (m_bytes)
            pageOf(m_bytes)->references.fetch_add(1, std::memory_order_relaxed);
    }
    OptionalSortKey(OptionalSortKey &&other) noexcept : m_bytes(std::exchange(other.m_bytes, nullptr)) { }
    OptionalSortKey &operator=(const OptionalSortKey &other)
    {
        if (this != &other) {
            OptionalSortKey copy(other);
            swap(copy);
        }
        return *this;
    }
    OptionalSortKey &operator=(OptionalSortKey &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ~OptionalSortKey() { reset(); }

    bool has_value() const { return m_bytes != nullptr; }
    explicit operator bool() const { return has_value(); }
    // <0, 0 or >0 as the texts collate; both keys must be there.
    int compare(const OptionalSortKey &other) const { return std::strcmp(m_bytes, other.m_bytes); }
    const char *bytes() const { return m_bytes; }
    void reset()
    {
        if (m_bytes)
            release(pageOf(m_bytes));
        m_bytes = nullptr;
    }
    void swap(OptionalSortKey &other) noexcept { std::swap(m_bytes, other.m_bytes); }

    // Bytes a page spans, its count included; a key longer than a page has a page of its own.
    static constexpr size_t kPageSize = 16384;
    struct Page {
        std::atomic<int> references; // the keys in it, and the thread still filling it
    };
    static constexpr size_t kPageHeader = 8;
    static void release(Page *page)
    {
        if (page->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            freePage(page);
    }

private:
    static Page *pageOf(const char *bytes)
    {
        return reinterpret_cast<Page *>(reinterpret_cast<std::uintptr_t>(bytes) & ~std::uintptr_t(kPageSize - 1));
    }
    // Copies the bytes into this thread's page (a new one when they do not fit), counted.
    static const char *place(const char *bytes, size_t size);
    static void freePage(Page *page);

    const char *m_bytes = nullptr;
};
