#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// How a Markdown file opens: with a chosen application, with the system's default
// application, or in the program's own Markdown page. Stored as the application's
// standardised path, "mac" or "quendo"; two values are equal when their stored forms are.
class MarkdownOpener {
public:
    enum class Kind : quint8 { app, desktopDefault, quendo };

    MarkdownOpener() = default; // the system's default application
    static MarkdownOpener app(const QUrl &applicationUrl);
    static MarkdownOpener desktopDefault() { return MarkdownOpener(); }
    static MarkdownOpener quendo();
    // Lowercased file extensions that mean Markdown: what the opener decides about.
    static const QSet<QString> &fileExtensions();

    // Absent or "mac": system default; "quendo": own page; a text beginning with "/": that
    // application; anything else: system default. Exact, case-sensitive comparisons.
    static MarkdownOpener fromStoredValue(const std::optional<QString> &stored);
    QString storedValue() const;

    Kind kind() const { return m_kind; }
    // The application's file URL for Kind::app, else empty.
    QUrl applicationUrl() const { return m_app; }

    bool operator==(const MarkdownOpener &other) const { return storedValue() == other.storedValue(); }

private:
    Kind m_kind = Kind::desktopDefault;
    QUrl m_app;
};

size_t qHash(const MarkdownOpener &opener, size_t seed = 0);
