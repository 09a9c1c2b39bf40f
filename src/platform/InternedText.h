#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringBuilder>

#include <cstdint>

// A text of a small set that repeats in every record of a listing (a kind, a MIME type
// name): a number in a table that keeps each distinct text once for the program's life.
// Only texts of a bounded set belong here; two equal texts are the same number, so they
// compare at once. Reads as a QString; thread-safe.
class InternedText {
public:
    InternedText() = default;
    InternedText(const QString &text) : m_number(text.isEmpty() ? 0 : find(text)) { }
    InternedText &operator=(const QString &text)
    {
        m_number = text.isEmpty() ? 0 : find(text);
        return *this;
    }

    const QString &text() const { return m_number ? at(m_number) : empty(); }
    operator const QString &() const { return text(); }
    bool isEmpty() const { return m_number == 0; }
    qsizetype size() const { return text().size(); }
    bool startsWith(QLatin1StringView prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return text().startsWith(prefix, cs);
    }

    friend bool operator==(const InternedText &a, const InternedText &b) { return a.m_number == b.m_number; }
    friend bool operator==(const InternedText &a, const QString &b) { return a.text() == b; }
    friend bool operator==(const InternedText &a, QLatin1StringView b) { return a.text() == b; }
    friend size_t qHash(const InternedText &text, size_t seed = 0) { return qHash(text.text(), seed); }

private:
    // 0 is the empty text; the others count from 1.
    static std::uint32_t find(const QString &text);
    static const QString &at(std::uint32_t number);
    static const QString &empty();
    std::uint32_t m_number = 0;
};

// Joins with + as a QString does.
template <>
struct QConcatenable<InternedText> : private QAbstractConcatenable {
    using type = InternedText;
    using ConvertTo = QString;
    enum { ExactSize = true };
    static qsizetype size(const InternedText &text) { return text.size(); }
    static void appendTo(const InternedText &text, QChar *&out) { QConcatenable<QString>::appendTo(text.text(), out); }
};
