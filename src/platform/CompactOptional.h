#pragma once

#include <QDateTime>

#include <compare>
#include <limits>
#include <memory>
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

// A large value most records lack (a folder's summary among files), kept behind a shared
// pointer that copies of the record share. It is read-only: a change assigns a new value.
template <typename T>
class BoxedOptional {
public:
    using value_type = T;

    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) { }
    BoxedOptional(const T &value) : m_value(std::make_shared<const T>(value)) { }
    BoxedOptional(const std::optional<T> &value) : m_value(value ? std::make_shared<const T>(*value) : nullptr) { }

    BoxedOptional &operator=(std::nullopt_t)
    {
        reset();
        return *this;
    }

    bool has_value() const { return bool(m_value); }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    const T &value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    template <typename U>
    T value_or(U &&otherwise) const
    {
        return m_value ? *m_value : T(std::forward<U>(otherwise));
    }
    void reset() { m_value.reset(); }
    template <typename... Args>
    const T &emplace(Args &&...args)
    {
        m_value = std::make_shared<const T>(T(std::forward<Args>(args)...));
        return *m_value;
    }

    operator std::optional<T>() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

    friend bool operator==(const BoxedOptional &a, const BoxedOptional &b)
    {
        if (a.m_value == b.m_value)
            return true;
        return a.m_value && b.m_value && *a.m_value == *b.m_value;
    }
    friend bool operator==(const BoxedOptional &a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const BoxedOptional &a, const std::optional<T> &b)
    {
        return a.has_value() == b.has_value() && (!b || *a.m_value == *b);
    }
    friend bool operator==(const BoxedOptional &a, const T &b) { return a.m_value && *a.m_value == b; }

private:
    std::shared_ptr<const T> m_value;
};
