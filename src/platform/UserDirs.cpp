#include "platform/UserDirs.h"

#include "platform/BaseDirs.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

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
QHash<QString, QString> readConfig()
{
    QHash<QString, QString> dirs;
    const QString home = QDir::homePath();
    QFile file(configFile());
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
