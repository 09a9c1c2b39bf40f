#pragma once

#include <QSharedData>
#include <QString>
#include <QStringBuilder>

// A text that whole runs of records hold alike (the folder of a listing's items): one
// pointer to one counted copy, which equal texts made one after another on a thread share.
// Reads as a QString; an empty text holds nothing.
class SharedText {
public:
    SharedText() = default;
    SharedText(const QString &text);
    SharedText &operator=(const QString &text)
    {
        *this = SharedText(text);
        return *this;
    }

    const QString &text() const { return m_box ? m_box->text : empty(); }
    operator const QString &() const { return text(); }
    bool isEmpty() const { return !m_box; }
    qsizetype size() const { return text().size(); }
    const QChar *constData() const { return text().constData(); }
    bool endsWith(QChar c) const { return text().endsWith(c); }
    bool startsWith(const QString &prefix) const { return text().startsWith(prefix); }

    friend bool operator==(const SharedText &a, const SharedText &b) { return a.m_box == b.m_box || a.text() == b.text(); }
    friend bool operator==(const SharedText &a, const QString &b) { return a.text() == b; }
    friend bool operator==(const SharedText &a, QLatin1StringView b) { return a.text() == b; }
    friend bool operator==(const SharedText &a, QStringView b) { return QStringView(a.text()) == b; }
    friend size_t qHash(const SharedText &text, size_t seed = 0) { return qHash(text.text(), seed); }

private:
    struct Box : QSharedData {
        explicit Box(const QString &value) : text(value) { }
        QString text;
    };
    static const QString &empty();
    QExplicitlySharedDataPointer<const Box> m_box;
};

// Joins with + as a QString does.
template <>
struct QConcatenable<SharedText> : private QAbstractConcatenable {
    using type = SharedText;
    using ConvertTo = QString;
    enum { ExactSize = true };
    static qsizetype size(const SharedText &text) { return text.size(); }
    static void appendTo(const SharedText &text, QChar *&out) { QConcatenable<QString>::appendTo(text.text(), out); }
};
