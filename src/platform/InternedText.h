#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringBuilder>

// A text of a small set that repeats in every record of a listing (a kind, a MIME type
// name): one pointer into a table that keeps each distinct text once for the program's
// life. Only texts of a bounded set belong here; two equal texts are the same pointer, so
// they compare at once. Reads as a QString; thread-safe.
class InternedText {
public:
    InternedText() = default;
    InternedText(const QString &text) : m_text(text.isEmpty() ? nullptr : find(text)) { }
    InternedText &operator=(const QString &text)
    {
        m_text = text.isEmpty() ? nullptr : find(text);
        return *this;
    }

    const QString &text() const { return m_text ? *m_text : empty(); }
    operator const QString &() const { return text(); }
    bool isEmpty() const { return !m_text; }
    qsizetype size() const { return text().size(); }
    bool startsWith(QLatin1StringView prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return text().startsWith(prefix, cs);
    }

    friend bool operator==(const InternedText &a, const InternedText &b) { return a.m_text == b.m_text; }
    friend bool operator==(const InternedText &a, const QString &b) { return a.text() == b; }
    friend bool operator==(const InternedText &a, QLatin1StringView b) { return a.text() == b; }
    friend size_t qHash(const InternedText &text, size_t seed = 0) { return qHash(text.text(), seed); }

private:
    static const QString *find(const QString &text);
    static const QString &empty();
    const QString *m_text = nullptr;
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
