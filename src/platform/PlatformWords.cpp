#include "platform/PlatformWords.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString g_osReleasePath = QStringLiteral("/etc/os-release");
QMutex g_mutex;

// A phrase of the other platform and the word that stands for it here. Whole phrases
// come before the single words they contain, so "About This Mac" wins over "Mac".
struct Word {
    const char *theirs;
    const char *ours; // nullptr: this system's name
};

constexpr Word kWords[] = {
    {"Finder and Folders", "Files and Folders"},
    // The other platform's byte formatter says "Zero KB"; this desktop's file managers, "0 bytes".
    {"Zero KB", "0 bytes"},
    // The system's own file index is, here, the program's search index.
    {"Spotlight is off", "The search index is off"},
    {"with Spotlight, macOS's own index", "with its own search index"},
    {"Turn Spotlight on in System Settings › Spotlight, then try again.",
     "It is still being built or could not be opened; try again in a moment."},
    {"looked with Spotlight", "looked with its search index"},
    {"Folders Spotlight doesn't index", "Hidden folders, the system's folders"},
    {"Spotlight", "the search index"},
    {"System Settings", "Settings"},
    {"System Preferences", "Settings"},
    {"About This Mac", "About This Computer"},
    {"this Mac", "this computer"},
    {"This Mac", "This Computer"},
    {"your Mac", "your computer"},
    {"Your Mac", "Your computer"},
    {"the Mac", "the computer"},
    {"a Mac", "a computer"},
    {"macOS", nullptr},
    // Here the item's own folder opens in the window, as this desktop's file managers say it.
    {"Show in Finder", "Open Item Location"},
    // Inside the file manager itself, a dialog to browse for items is simply "Browse…".
    {"Browse in Finder", "Browse"},
    // The other platform's alias file is a symbolic link here.
    {"Make Alias", "Make Link"},
    {"Made %1 aliases", "Made %1 links"},
    {"Couldn't make an alias of:", "Couldn't make a link to:"},
    {"Alias", "Link"},
    {"Finder", "file manager"},
    {"Quick Look", "Peek"},
    {"Archive Utility", "the archive manager"},
    {"Macs", "computers"},
    {"Mac", "computer"},
    // Screens here have no notch: the shelf comes out of the top centre of the screen.
    {"come out of the notch at the top of the screen, from any app. No notch? They come out of the top centre.",
     "come out of the top centre of the screen, from any app."},
    {"rests on the notch", "rests at the top centre of the screen"},
    {"not the notch, a drag", "not the top of the screen, a drag"},
    // The other platform's terminal program, in the phrases that name it.
    {"in Terminal’s path", "in the terminal’s path"},
    {"in Terminal's path", "in the terminal's path"},
    {"in Terminal runs", "in a terminal runs"},
    {"in Terminal when", "in a terminal when"},
    {"in Terminal to remove", "in a terminal to remove"},
    {"in Terminal.", "in a terminal."},
    {"In Terminal:", "In a terminal:"},
    {"paste it in Terminal", "paste it in a terminal"},
    {"paste this in Terminal", "paste this in a terminal"},
};

QString unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) && value.endsWith(value.front()))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Every phrase in one pattern, longest first, so one search finds the earliest phrase and,
// of those starting there, the longest: the same choice as trying each phrase in turn, for
// one pattern to compile and run instead of one per phrase.
struct Compiled {
    QRegularExpression pattern;
    QHash<QString, QString> replacements; // by the phrase as written there
};

Compiled compile()
{
    Compiled compiled;
    QStringList phrases;
    for (const Word &word : kWords) {
        const QString theirs = QString::fromUtf8(word.theirs);
        phrases << theirs;
        compiled.replacements.insert(theirs, word.ours ? QString::fromUtf8(word.ours) : PlatformWords::systemName());
    }
    std::stable_sort(phrases.begin(), phrases.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString &phrase : std::as_const(phrases))
        escaped << QRegularExpression::escape(phrase);
    compiled.pattern = QRegularExpression(QStringLiteral("(?<![\\w.])(?:") + escaped.join(u'|') + QStringLiteral(")(?!\\w)"));
    return compiled;
}

}

QString PlatformWords::statusArea(const QString &text)
{
    QString adapted = adapt(text);
    adapted.replace(QStringLiteral("menu bar"), QStringLiteral("system tray"));
    adapted.replace(QStringLiteral("Menu bar"), QStringLiteral("System tray"));
    adapted.replace(QStringLiteral("Menu Bar"), QStringLiteral("System Tray"));
    return adapted;
}

QString PlatformWords::osReleaseField(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString prefix = key + u'=';
    // os-release is a few lines; a larger file is not one.
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(prefix))
            return unquote(text.mid(prefix.size()));
    }
    return {};
}

QString PlatformWords::systemNameFrom(const QString &path)
{
    if (const QString pretty = osReleaseField(path, QStringLiteral("PRETTY_NAME")); !pretty.isEmpty())
        return pretty;
    if (const QString name = osReleaseField(path, QStringLiteral("NAME")); !name.isEmpty())
        return name;
    return QStringLiteral("Linux");
}

QString PlatformWords::systemName()
{
    // Read without the lock: the word table is compiled under it and asks for this name.
    return systemNameFrom(g_osReleasePath);
}

namespace {
std::shared_ptr<const Compiled> &compiledWords()
{
    static std::shared_ptr<const Compiled> words;
    return words;
}
}

void PlatformWords::setOsReleasePathForTesting(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_osReleasePath = path;
    compiledWords().reset();
}

QString PlatformWords::adapt(const QString &text)
{
    if (!text.contains(QLatin1String("Mac")) && !text.contains(QLatin1String("mac"))
        && !text.contains(QLatin1String("Finder")) && !text.contains(QLatin1String("System"))
        && !text.contains(QLatin1String("Quick Look")) && !text.contains(QLatin1String("Spotlight"))
        && !text.contains(QLatin1String("Archive Utility")) && !text.contains(QLatin1String("Terminal"))
        && !text.contains(QLatin1String("notch")) && !text.contains(QLatin1String("lias"))
        && !text.contains(QLatin1String("Zero KB")))
        return text;
    std::shared_ptr<const Compiled> compiled;
    {
        QMutexLocker lock(&g_mutex);
        if (!compiledWords())
            compiledWords() = std::make_shared<const Compiled>(compile());
        compiled = compiledWords();
    }
    // Replace in one left-to-right pass so a replacement is never matched again.
    QString result;
    qsizetype position = 0;
    QRegularExpressionMatchIterator matches = compiled->pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(position, match.capturedStart() - position);
        result += compiled->replacements.value(match.captured());
        position = match.capturedEnd();
    }
    result += QStringView(text).mid(position);
    return result;
}
