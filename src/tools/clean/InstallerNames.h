#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What an installer's file name says: which installed application it belongs to (the
// name spells the app's name followed only by versions, architectures, hashes and filler
// words) and which version it carries. Reads no files; any thread.
namespace BrushUp {

enum class VersionOrder { ascending, same, descending };

std::optional<QString> versionInName(const QString &fileName);
QList<qint64> versionNumbers(const QString &text);
VersionOrder compareVersions(const QString &a, const QString &b);
bool isNewerVersion(const QString &a, const QString &b);
QString installerChip(const std::optional<QString> &nameVersion, const std::optional<QString> &installedVersion);
bool isFillerWords(const QString &text);
bool wordsSpellApp(const QString &appName, const QStringList &words);
bool nameMatchesApp(const QStringList &words, const QString &appName);
// The installed name (lower-cased) a file name refers to: the longest match, the one that
// sorts last among equally long ones; none when the name holds a date.
std::optional<QString> matchingAppName(const QString &fileName, const QSet<QString> &installedNames);
bool nameHoldsDate(const QString &text);
// The pattern of names that say they are a copy ("report 2", "photo copy"), matched
// against a lower-cased base name.
const class QRegularExpression &copyPattern();

}
