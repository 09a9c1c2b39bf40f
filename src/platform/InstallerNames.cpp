/*
 * Judges file names: which version one carries, which installed application it is an installer of,
 * and what remains of it without its version. Matching cuts the name into words, lets the first
 * ones spell the application's name and accepts the rest if it is versions, architectures, hashes
 * or filler. Versions are compared as lists of numbers. Words and installed names are compared
 * case-sensitively; matchingAppName() lowers the file name itself, so the installed names must
 * come in lower case. wasDownloaded() asks the file on disk for its attributes.
 */
#include "platform/InstallerNames.h"

#include "platform/FileCategory.h"
#include "platform/Xattr.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// In this order: "macos" is tried before "mac", so "macosx" is not filler.
const QStringList &installerNamesFillerWords()
{
    // Built on first use and kept until the process ends, like the patterns below, so no static
    // destructor can remove it under a running thread. isFillerWords() takes the first word that
    // fits, so a longer word must stand before its own beginning: with "install" ahead of
    // "installer", "er" would be left over.
    static const QStringList &words = *new QStringList{
        QStringLiteral("installer"), QStringLiteral("install"),  QStringLiteral("setup"),   QStringLiteral("latest"),
        QStringLiteral("stable"),    QStringLiteral("release"),  QStringLiteral("full"),    QStringLiteral("macos"),
        QStringLiteral("mac"),       QStringLiteral("osx"),      QStringLiteral("os"),      QStringLiteral("darwin"),
        QStringLiteral("apple"),     QStringLiteral("silicon"),  QStringLiteral("intel"),   QStringLiteral("universal"),
        QStringLiteral("arm"),       QStringLiteral("for"),      QStringLiteral("app"),     QStringLiteral("copy"),
        QStringLiteral("version"),   QStringLiteral("ver"),      QStringLiteral("build"),   QStringLiteral("signed"),
        QStringLiteral("desktop"),   QStringLiteral("client"),
        // This platform's packages name their system and architecture too.
        QStringLiteral("linux"),     QStringLiteral("current"),  QStringLiteral("noarch"),  QStringLiteral("all")};
    return words;
}

// A system's version must go before the name's own is sought: "App-macos11.0-2.1" would otherwise
// give 11.0 instead of 2.1.
const QRegularExpression &installerNamesSystemVersionPattern()
{
    static const QRegularExpression &pattern = *new QRegularExpression(QStringLiteral("(mac ?os ?x?|os ?x|darwin)[-_ ]*v?\\d+(\\.\\d+)*"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Unanchored, so it also finds an architecture inside a longer word such as "linuxamd64". In
// versionInName() its removal keeps "x86_64" from being read as version 86.64.
const QRegularExpression &installerNamesArchitecturePattern()
{
    static const QRegularExpression &pattern = *new QRegularExpression(QStringLiteral("x86[-_]?64|amd64|arm64|aarch64|x64|i386|i686|armhf"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Matches one whole lower-case word that may follow a name. Words are split at "_", so "x86_64"
// arrives as "x86" and "64" and passes as two words.
const QRegularExpression &installerNamesTrailingWordPattern()
{
    static const QRegularExpression &pattern = *new QRegularExpression(QStringLiteral(
        "^((v|r|b|build)?\\d+|arm64|aarch64|x64|x86|x8664|amd64|i386|i686|armhf|m[1-9]|(macos|osx|mac)\\d+)$"));
    return pattern;
}

QString installerNamesRemovingAll(QString text, const QRegularExpression &pattern)
{
    return text.remove(pattern);
}

// Everything but letters, digits and combining marks separates: "foo-bar_2.1" gives foo, bar, 2,
// 1. Marks stay in the word, so a decomposed accent does not split it.
QStringList installerNamesWordsOf(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isMark()) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

// Expects a whole file name: "tool-1.2.deb" gives "tool-1.2", but a bare "tool-1.2" would lose its
// ".2". A leading dot starts no extension.
QString installerNamesDropLastExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

}

namespace InstallerMatching {

// The suffix a file manager gives a copy, such as " (2)" or " copy 2". It is anchored to the end,
// so the extension must be gone before it is matched.
const QRegularExpression &copyPattern()
{
    static const QRegularExpression &pattern = *new QRegularExpression(
        QStringLiteral("( \\(\\d+\\)| (copy|kopie|copie|copia)( \\d+)?| ?(\u306E\u30B3\u30D4\u30FC|\u526F\u672C)( \\d+)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Strips what only looks like a version, then tries the patterns from the surest to the weakest.
// "tool_2.4_amd64.deb" is reduced to "tool_2.4_" and gives "2.4"; "Tool_1_2.zip" gives "1.2".
std::optional<QString> versionInName(const QString &fileName)
{
    QString rest = installerNamesDropLastExtension(fileName);
    rest = installerNamesRemovingAll(rest, installerNamesSystemVersionPattern());
    rest = installerNamesRemovingAll(rest, installerNamesArchitecturePattern());
    const QRegularExpressionMatch copy = copyPattern().match(rest);
    // Without this "Tool (2).deb", a second download, would be read as version 2.
    if (copy.hasMatch())
        rest.remove(copy.capturedStart(), copy.capturedLength());
    static const QRegularExpression &dotted = *new QRegularExpression(QStringLiteral("\\d+(\\.\\d+)+"));
    static const QRegularExpression &underscored = *new QRegularExpression(QStringLiteral("\\d+(_\\d+)+"));
    // A lone number counts with at most three digits and no letter or dot after it: "tool-7" gives
    // 7, while the year in "tool-2024" and the 7 of "7zip" give nothing.
    static const QRegularExpression &lone = *new QRegularExpression(QStringLiteral("(?<![\\d.])\\d{1,3}(?![0-9A-Za-z.])"));
    for (const QRegularExpression *pattern : {&dotted, &underscored, &lone}) {
        const QRegularExpressionMatch match = pattern->match(rest);
        if (match.hasMatch())
            return match.captured(0).replace(u'_', u'.');
    }
    return std::nullopt;
}

// Each dot-separated part counts by its leading digits: "2.4rc1.7" gives 2, 4, 7. A part without
// leading digits, or too large for qint64, becomes 0 and keeps its place, so the parts after it
// still line up.
QList<qint64> versionNumbers(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &part : text.split(u'.', Qt::SkipEmptyParts)) {
        qsizetype digits = 0;
        while (digits < part.size() && part.at(digits) >= u'0' && part.at(digits) <= u'9')
            ++digits;
        bool ok = false;
        const qint64 value = part.left(digits).toLongLong(&ok);
        numbers.append(ok ? value : 0);
    }
    return numbers;
}

// Compares just the parts both have, as numbers: "2.10" is above "2.9", and "3.1" is the same as
// "3.1.4". A caller that needs the longer one to win uses isNewerVersion().
VersionOrder compareVersions(const QString &a, const QString &b)
{
    const QList<qint64> left = versionNumbers(a);
    const QList<qint64> right = versionNumbers(b);
    for (qsizetype i = 0; i < std::min(left.size(), right.size()); ++i) {
        if (left.at(i) < right.at(i))
            return VersionOrder::ascending;
        if (left.at(i) > right.at(i))
            return VersionOrder::descending;
    }
    return VersionOrder::same;
}

bool isNewerVersion(const QString &a, const QString &b)
{
    switch (compareVersions(a, b)) {
    case VersionOrder::descending: return true;
    case VersionOrder::ascending: return false;
    case VersionOrder::same: break;
    }
    const QList<qint64> left = versionNumbers(a);
    const QList<qint64> right = versionNumbers(b);
    // The shared parts are equal, so `a` is newer only by a further part that is not zero: "3.1.4"
    // is newer than "3.1", "3.1.0" is not.
    for (qsizetype i = right.size(); i < left.size(); ++i)
        if (left.at(i) != 0)
            return true;
    return false;
}

// Whether the text is filler words run together, as in "macosinstaller". Each round cuts the first
// listed word that fits and does not go back on that choice. Empty text counts as filler.
bool isFillerWords(const QString &text)
{
    QStringView rest(text);
    while (!rest.isEmpty()) {
        bool cut = false;
        for (const QString &word : installerNamesFillerWords()) {
            if (rest.startsWith(word)) {
                rest = rest.mid(word.size());
                cut = true;
                break;
            }
        }
        if (!cut)
            return false;
    }
    return true;
}

// Whether the words spell the application's name from the first word on, with nothing but version,
// architecture, hash or filler after it. The name is reduced to its letters and digits, so "foo
// bar" is spelled by "foo", "bar" as well as by "foobar".
bool wordsSpellApp(const QString &appName, const QStringList &words)
{
    QString key;
    for (const QChar c : appName)
        if (c.isLetterOrNumber())
            key += c;
    // A name of one or two characters would fit too many files, so it matches none.
    if (key.size() <= 2)
        return false;
    qsizetype i = 0;
    bool usedUp = false;
    for (; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (key.startsWith(word) && !word.isEmpty()) {
            // The word covers the next piece of the name; what is left must be spelled by the
            // words that follow.
            key = key.mid(word.size());
        } else if (word.startsWith(key)) {
            // The word finishes the name and goes on: "foobar3" and "foobarsetup" are accepted for
            // "foobar", "foobarista" is not.
            const QString rest = word.mid(key.size());
            const bool digitsOnly = std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            if (!digitsOnly && !isFillerWords(rest))
                return false;
            key.clear();
        } else {
            return false;
        }
        if (key.isEmpty()) {
            usedUp = true;
            break;
        }
    }
    // The words ran out first: "foo" alone does not spell "foo bar".
    if (!usedUp)
        return false;
    static const QRegularExpression &hexWord = *new QRegularExpression(QStringLiteral("^[0-9a-f]{6,}$"));
    // Starts past the word that finished the name, whose own tail was judged above.
    for (++i; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (installerNamesTrailingWordPattern().match(word).hasMatch())
            continue;
        // A hash must hold a digit, or an ordinary word of the letters a to f, such as "facade",
        // would pass for one.
        const bool hasDigit = std::any_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (hasDigit && hexWord.match(word).hasMatch())
            continue;
        if (isFillerWords(word))
            continue;
        return false;
    }
    return true;
}

bool nameMatchesApp(const QStringList &words, const QString &appName)
{
    if (wordsSpellApp(appName, words))
        return true;
    // An application named with a dotted ending also matches without it: "tool-2.deb" fits
    // "tool.app" through "tool".
    const qsizetype dot = appName.indexOf(u'.');
    return dot >= 0 && wordsSpellApp(appName.left(dot), words);
}

// Finds a lone year, eight digits starting with 19 or 20, or a full date in either order. A year
// with a dot beside it is left to be a version, so "tool-2024.1" holds no date while
// "tool-2024.01.31" does.
bool nameHoldsDate(const QString &text)
{
    static const std::array<QRegularExpression, 4> &patterns = *new std::array<QRegularExpression, 4>{
        QRegularExpression(QStringLiteral("(?<![\\d.])(19|20)\\d\\d(?![\\d.])")),
        QRegularExpression(QStringLiteral("(?<!\\d)(19|20)\\d{6}(?!\\d)")),
        QRegularExpression(QStringLiteral("(?<!\\d)\\d{1,2}[._-]\\d{1,2}[._-](19|20)\\d\\d(?!\\d)")),
        QRegularExpression(QStringLiteral("(?<!\\d)(19|20)\\d\\d[._-](0[1-9]|1[0-2])[._-](0[1-9]|[12]\\d|3[01])(?!\\d)")),
    };
    for (const QRegularExpression &pattern : patterns)
        if (pattern.match(text).hasMatch())
            return true;
    return false;
}

std::optional<QString> matchingAppName(const QString &fileName, const QSet<QString> &installedNames)
{
    const QString base = installerNamesDropLastExtension(fileName).toLower();
    // A dated name is more likely a document or a backup than an installer, so it matches no
    // application.
    if (nameHoldsDate(base))
        return std::nullopt;
    const QStringList words = installerNamesWordsOf(base);
    std::optional<QString> best;
    for (const QString &name : installedNames) {
        if (!nameMatchesApp(words, name))
            continue;
        // The longest name wins: with "tool" and "tool 2" installed, "tool-2.deb" belongs to "tool
        // 2". The tie-break by text makes the answer independent of the set's iteration order.
        if (!best || name.size() > best->size() || (name.size() == best->size() && name > *best))
            best = name;
    }
    return best;
}

// Drops the number and colon that may precede a Debian version: "1:2.3-4" gives "2.3-4". Left in,
// versionNumbers() would read "1:2" as 1. Text without digits right before its first colon comes
// back unchanged.
QString withoutEpoch(const QString &version)
{
    qsizetype digits = 0;
    while (digits < version.size() && version.at(digits).isDigit())
        ++digits;
    return digits > 0 && digits < version.size() && version.at(digits) == u':' ? version.mid(digits + 1) : version;
}

QString nameWithoutVersion(const QString &stem)
{
    // Cut at the first separated word from which every word on is a version, an
    // architecture, a hash with a digit or filler: "Sketchpad-3.1-x86_64" → "Sketchpad".
    static const QRegularExpression &hexWord = *new QRegularExpression(QStringLiteral("^[0-9a-f]{6,}$"));
    // `start` is the word's place in the stem, so the cut can be made in the original text
    // although `text` is lowered for matching.
    struct Word {
        qsizetype start;
        QString text;
    };
    QList<Word> words;
    for (qsizetype i = 0; i < stem.size();) {
        if (!stem.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < stem.size() && stem.at(i).isLetterOrNumber())
            ++i;
        words.append({start, stem.mid(start, i - start).toLower()});
    }
    qsizetype keep = words.size();
    // Walks back from the end while the words can be dropped; the first word stays whatever it
    // looks like, so a name is left.
    while (keep > 1) {
        const QString &word = words.at(keep - 1).text;
        const bool hasDigit = std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
        if (!installerNamesTrailingWordPattern().match(word).hasMatch() && !(hasDigit && hexWord.match(word).hasMatch())
            && !(installerNamesArchitecturePattern().match(word).hasMatch()) && !isFillerWords(word))
            break;
        --keep;
    }
    if (keep == words.size() || keep == 0)
        return stem;
    // A lone number may be the name's own ("Tool-2", "Half-Life 2"): only a dotted version,
    // an architecture, a hash or filler says the rest is not the name.
    static const QRegularExpression &dotted = *new QRegularExpression(QStringLiteral("\\d[._]\\d"));
    const QString rest = stem.mid(words.at(keep).start);
    bool saysVersion = dotted.match(rest).hasMatch() || installerNamesArchitecturePattern().match(rest).hasMatch();
    // One dropped word that is not purely digits is enough: "Tool 2 setup" becomes "Tool" because
    // of "setup", while "Tool 2" stays whole.
    for (qsizetype i = keep; i < words.size() && !saysVersion; ++i) {
        const QString &word = words.at(i).text;
        const bool allDigits = std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
        saysVersion = !allDigits;
    }
    if (!saysVersion)
        return stem;
    QString name = stem.left(words.at(keep).start);
    // Removes the separator before the cut, as the "-" left by "Sketchpad-3.1". Underscores become
    // spaces only in a name that was cut; a stem returned whole keeps them.
    while (!name.isEmpty() && !name.back().isLetterOrNumber())
        name.chop(1);
    name.replace(u'_', u' ');
    return name.isEmpty() ? stem : name;
}

// Goes by the last extension, in lower case: "Tool.DEB" is asked as "deb", "tool.tar.gz" as "gz".
bool isPackageName(const QString &fileName)
{
    // A name that only starts with a dot has no extension.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 && FileCategories::isPackageExtension(fileName.mid(dot + 1).toLower());
}

bool isDownloadedInstallerOf(const QString &fileName, const QString &path, const QSet<QString> &installedNames)
{
    // The tests on the name come first, so the file's attributes are read just for a package that
    // matches an installed application.
    return !installedNames.isEmpty() && isPackageName(fileName) && matchingAppName(fileName, installedNames)
        && wasDownloaded(path);
}

// The presence of one attribute that browsers or macOS leave on a download is enough; its value is
// not looked at. False means no such trace was found: a copy through a file system without
// extended attributes loses them.
bool wasDownloaded(const QString &path)
{
    for (const char *name : {"xdg.origin.url", "xdg.referrer.url", "com.apple.metadata:kMDItemWhereFroms", "com.apple.quarantine"})
        if (Xattr::read(path, QString::fromLatin1(name), Xattr::Links::NoFollow))
            return true;
    return false;
}

}
