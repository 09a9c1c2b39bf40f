#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One suggestion card of the Downloads folder's insights: installers of applications
// already installed, files that look like copies, or files added long ago. The cards are
// made by the file operations' Downloads rules; the pane model only filters, shows and
// reviews them.
struct DownloadSuggestion {
    enum class Kind : quint8 { installers, duplicates, old };

    Kind kind = Kind::installers;
    QString symbol;
    QString title;
    QString detail;
    QString actionTitle;
    QStringList paths;

    // Stored as "installers", "duplicates", "old".
    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRawValue(const QString &raw);
    // The path bar's title of a review: "Installers already installed", "Likely
    // duplicates", "Older than 90 days".
    static QString reviewName(Kind kind);

    friend bool operator==(const DownloadSuggestion &, const DownloadSuggestion &) = default;
};

inline size_t qHash(DownloadSuggestion::Kind kind, size_t seed = 0) noexcept
{
    return ::qHash(uint(kind), seed);
}
