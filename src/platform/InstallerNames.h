#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What an installer's file name says: which installed application it belongs to (the
// name spells the app's name followed only by versions, architectures, hashes and filler
// words) and which version it carries; and whether a file carries a download mark. The
// one rule for the folder model's Installers group, Tidy, the Downloads insights and Smart
// Clean. Only `wasDownloaded` reads the disk; any thread.
namespace InstallerMatching {

enum class VersionOrder { ascending, same, descending };

std::optional<QString> versionInName(const QString &fileName);
QList<qint64> versionNumbers(const QString &text);
VersionOrder compareVersions(const QString &a, const QString &b);
bool isNewerVersion(const QString &a, const QString &b);
bool isFillerWords(const QString &text);
bool wordsSpellApp(const QString &appName, const QStringList &words);
bool nameMatchesApp(const QStringList &words, const QString &appName);
// The installed name (lower-cased) a file name refers to: the longest match, the one that
// sorts last among equally long ones; none when the name holds a date.
std::optional<QString> matchingAppName(const QString &fileName, const QSet<QString> &installedNames);
bool nameHoldsDate(const QString &text);
// A Debian version without its epoch ("1:2.3-4" is "2.3-4"): the version as its makers
// and the user know it; any other version stays as it is.
QString withoutEpoch(const QString &version);
// The name an app file goes by without the versions, architectures, hashes and filler
// words after it: "Sketchpad-3.1-x86_64" is "Sketchpad"; a name that is nothing else stays.
QString nameWithoutVersion(const QString &stem);
// True when the file carries a download mark (user.xdg.origin.url or user.xdg.referrer.url,
// which browsers and wget write, or the other platform's where-from and quarantine marks a
// copied file keeps), read on the file itself, never through a link.
bool wasDownloaded(const QString &path);
// Whether a file is a downloaded installer of an installed application: one of this
// platform's package formats, named for an app of `installedNames` (matchingAppName), and
// carrying a download mark, read last and only for such a name. The one rule of the
// Installers group's note, Tidy, the Downloads insights and Smart Clean's ticks.
bool isDownloadedInstallerOf(const QString &fileName, const QString &path, const QSet<QString> &installedNames);
// Whether the name is in one of this platform's package formats (FileCategories).
bool isPackageName(const QString &fileName);
// The pattern of names that say they are a copy ("report 2", "photo copy"), matched
// against a lower-cased base name.
const class QRegularExpression &copyPattern();

}
