#include "app/LaunchArguments.h"

#include "platform/LogText.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcLaunch, "quendo.launch")

namespace LaunchArguments {

bool exists(const QString &path)
{
    struct stat status;
    return ::stat(PathText::encode(path).constData(), &status) == 0;
}

bool isFolder(const QString &path)
{
    struct stat status;
    return ::stat(PathText::encode(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QStringList fromArgv(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << PathText::decode(QByteArray(argv[i]));
    return arguments;
}

// After "--" every argument is a path; before it, a name with a colon is a path when such
// a file exists, and only then may it be taken for a link of another scheme.
Parsed parse(const QStringList &arguments, const QString &workingFolder)
{
    Parsed parsed;
    bool onlyPaths = false; // after "--" every argument is a path, whatever it looks like
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (!onlyPaths && argument == QLatin1String("--")) {
            onlyPaths = true;
            continue;
        }
        if (!onlyPaths && argument.startsWith(QLatin1Char('-')))
            continue;
        const QString relative = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
        QString path = relative;
        if (!onlyPaths) {
            const QUrl url(argument, QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if (scheme == QLatin1String("quendo")) {
                parsed.urls << url;
                continue;
            }
            if (Trash::namesTrash(argument)) {
                path = Trash::homeFilesFolder();
            } else if (scheme == QLatin1String("file")) {
                path = QDir::cleanPath(PathText::pathOfUrl(url));
            } else if (scheme.size() > 1 && !exists(relative)) {
                // Looks like a link of another scheme, and no file here has that name.
                qCInfo(lcLaunch).noquote() << "not a file or folder, and not a link this program opens:"
                                           << LogText::cut(argument);
                continue;
            }
        }
        // The Trash opens even before anything was ever trashed.
        if (!exists(path) && path != Trash::homeFilesFolder()) {
            qCInfo(lcLaunch).noquote() << "nothing to show at" << LogText::cut(PathText::shown(path));
            if (!parsed.missing.contains(path))
                parsed.missing << path;
            continue;
        }
        parsed.paths << path;
    }
    return parsed;
}

QStringList forHandOff(const Parsed &parsed)
{
    // The hand-off is text: a path holding a byte that is not UTF-8 goes as a file URL, which
    // carries its bytes. A missing path goes too, for the running program to say so.
    QStringList list;
    for (const QString &path : parsed.paths + parsed.missing)
        list << (PathText::hasKeptBytes(path) ? PathText::fileUrl(path).toString(QUrl::FullyEncoded) : path);
    for (const QUrl &url : parsed.urls)
        list << url.toString(QUrl::FullyEncoded);
    return list;
}

std::optional<MissingNotice> missingNotice(const QStringList &missing)
{
    if (missing.isEmpty())
        return std::nullopt;
    const QString first = PathText::shown(missing.first());
    const QString name = first.section(QLatin1Char('/'), -1);
    if (missing.size() == 1)
        return MissingNotice{QCoreApplication::translate("LaunchArguments", "Couldn't open “%1”").arg(name),
                             QCoreApplication::translate("LaunchArguments", "There is nothing at “%1”.").arg(first)};
    const QString title = QCoreApplication::translate("LaunchArguments", "Couldn't open %1 items").arg(missing.size());
    if (missing.size() == 2)
        return MissingNotice{title, QCoreApplication::translate("LaunchArguments", "There is nothing at “%1” nor at one more place asked for.").arg(first)};
    return MissingNotice{title, QCoreApplication::translate("LaunchArguments", "There is nothing at “%1” nor at %2 more places asked for.")
                                    .arg(first, QString::number(missing.size() - 1))};
}

HandOffEnd afterHandOff(qsizetype handed, const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return {};
    const QString items = LogText::cut(leftOut.join(QLatin1Char(' ')));
    //: Printed by a second start of the program; the values are the items left out (cut) and
    //: how many it was asked to open
    const QString line = leftOut.size() == 1
        ? QCoreApplication::translate("LaunchArguments",
                                      "Quendo is already running, but this item was too long to hand over and was "
                                      "not opened (1 of %2): %1")
              .arg(items)
              .arg(handed)
        : QCoreApplication::translate("LaunchArguments",
                                      "Quendo is already running, but %1 items were too long to hand over and were "
                                      "not opened (of %2): %3")
              .arg(leftOut.size())
              .arg(handed)
              .arg(items);
    return {1, line};
}

}
