/*
 * Turns the kind of a suggestion into its stored text and its translated review title, and reads
 * the stored text back.
 */
#include "browser/model/DownloadSuggestion.h"

#include <QCoreApplication>

// These texts are stored, so changing one makes values saved earlier read back as none.
QString DownloadSuggestion::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::installers:
        return QStringLiteral("installers");
    case Kind::duplicates:
        return QStringLiteral("duplicates");
    case Kind::old:
        return QStringLiteral("old");
    }
    return {};
}

std::optional<DownloadSuggestion::Kind> DownloadSuggestion::fromRawValue(const QString &raw)
{
    // Compares through rawValue, so both directions share one set of texts. A new kind must join
    // this list too, or its text gives none. The match is exact: "Old" gives none.
    for (Kind kind : {Kind::installers, Kind::duplicates, Kind::old})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QString DownloadSuggestion::reviewName(Kind kind)
{
    switch (kind) {
    case Kind::installers:
        return QCoreApplication::translate("DownloadSuggestion", "Installers already installed",
                                           "The path bar's title while reviewing installers of apps already installed");
    case Kind::duplicates:
        return QCoreApplication::translate("DownloadSuggestion", "Likely duplicates",
                                           "The path bar's title while reviewing files that look like copies");
    case Kind::old:
        return QCoreApplication::translate("DownloadSuggestion", "Older than 90 days",
                                           "The path bar's title while reviewing files added more than 90 days ago");
    }
    return {};
}
