#include "platform/UserDirs.h"

#include "platform/BaseDirs.h"
#include "platform/RegularFile.h"

#include "platform/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <mutex>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Each key with the folder the XDG user-dirs defaults give it: without the file (never set
// up), these folders are still the user's folders and are kept in place.
struct UserFolder {
    const char *key;
    const char *defaultName;
};
constexpr UserFolder kFolders[] = {{"DESKTOP", "Desktop"},     {"DOCUMENTS", "Documents"}, {"DOWNLOAD", "Downloads"},
                                   {"MUSIC", "Music"},         {"PICTURES", "Pictures"},   {"PUBLICSHARE", "Public"},
                                   {"TEMPLATES", "Templates"}, {"VIDEOS", "Videos"}};

QString configFile()
{
    return BaseDirs::configHome() + QStringLiteral("/user-dirs.dirs");
}

// XDG_DESKTOP_DIR="$HOME/Desktop": the value is either absolute or starts with $HOME/.
QHash<QString, QString> parseConfig(const QString &path, const QString &home)
{
    QHash<QString, QString> dirs;
    QFile file(path);
    if (!file.exists()) {
        // Never set up (xdg-user-dirs-update not run): the standard folders still count.
        for (const UserFolder &folder : kFolders)
            dirs.insert(QString::fromLatin1(folder.key),
                        QDir::cleanPath(home + u'/' + QString::fromLatin1(folder.defaultName)));
        return dirs;
    }
    // Only a regular file: a FIFO in its place would hold whoever asks for a folder.
    if (!RegularFile::open(file, configFile(), QIODevice::Text))
        return dirs;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('#')) || !line.startsWith(QLatin1String("XDG_")))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || !line.mid(equals).contains(QLatin1Char('"')))
            continue;
        QString key = line.left(equals).mid(4);
        if (!key.endsWith(QLatin1String("_DIR")))
            continue;
        key.chop(4);
        QString value = line.mid(equals + 1);
        if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
            continue;
        value = value.mid(1, value.size() - 2).replace(QLatin1String("\\\""), QLatin1String("\""));
        if (value.startsWith(QLatin1String("$HOME")))
            value = home + value.mid(5);
        else if (!value.startsWith(QLatin1Char('/')))
            continue;
        value = QDir::cleanPath(value);
        if (value == QDir::cleanPath(home))
            continue; // a folder set to the home itself means "unset"
        dirs.insert(key, value);
    }
    return dirs;
}

// The file read once, for its path and home, and read again after anything changed in its
// folder: an inotify descriptor of its own, looked at (never waited on) at each ask, tells.
// So asking costs one read of that descriptor, never a disk call. Any thread.
struct Cache {
    std::mutex mutex;
    QString path;
    QString home;
    std::optional<QHash<QString, QString>> dirs;
    int changes = -1;   // the inotify descriptor
    int watch = -1;     // its watch of the file's folder
    QString watched;
};

Cache &cache()
{
    static auto *made = new Cache; // never destroyed: workers may ask as the program ends
    return *made;
}

// Whether the folder of `path` changed since the last look (or cannot be watched). Under
// the cache's lock.
bool changedSinceLastLook(Cache &c, const QString &path)
{
    if (c.changes < 0)
        c.changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (c.changes < 0)
        return true;
    const QString folder = QFileInfo(path).path();
    bool changed = false;
    if (c.watched != folder || c.watch < 0) {
        if (c.watch >= 0)
            ::inotify_rm_watch(c.changes, c.watch);
        c.watch = ::inotify_add_watch(c.changes, PathText::encode(folder).constData(),
                                      IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
                                          | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
        c.watched = c.watch >= 0 ? folder : QString();
        changed = true; // watched only from now on
    }
    alignas(struct inotify_event) char events[4096];
    while (::read(c.changes, events, sizeof events) > 0)
        changed = true;
    return changed || c.watch < 0;
}

QHash<QString, QString> readConfig()
{
    const QString path = configFile();
    const QString home = QDir::homePath();
    Cache &c = cache();
    {
        const std::lock_guard guard(c.mutex);
        const bool changed = changedSinceLastLook(c, path);
        if (!changed && c.dirs && c.path == path && c.home == home)
            return *c.dirs;
    }
    QHash<QString, QString> dirs = parseConfig(path, home);
    {
        const std::lock_guard guard(c.mutex);
        c.path = path;
        c.home = home;
        c.dirs = dirs;
    }
    return dirs;
}

}

QString UserDirs::folder(const QString &key)
{
    return readConfig().value(key);
}

QHash<QString, QString> UserDirs::folders()
{
    return readConfig();
}

QStringList UserDirs::keptInPlace()
{
    const QHash<QString, QString> dirs = readConfig();
    QStringList result;
    for (const UserFolder &folder : kFolders) {
        const QString value = dirs.value(QString::fromLatin1(folder.key));
        if (!value.isEmpty() && !result.contains(value))
            result.append(value);
    }
    result.append(QDir::cleanPath(QDir::homePath()));
    return result;
}

bool UserDirs::isKeptInPlace(const QString &path)
{
    return keptInPlace().contains(QDir::cleanPath(path));
}
