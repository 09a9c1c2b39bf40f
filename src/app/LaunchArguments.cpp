#include "app/LaunchArguments.h"

#include "platform/LogText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLaunch, "quendo.launch")

namespace LaunchArguments {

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
            if (scheme == QLatin1String("file")) {
                path = QDir::cleanPath(url.toLocalFile());
            } else if (scheme.size() > 1 && !QFileInfo::exists(relative)) {
                // Looks like a link of another scheme, and no file here has that name.
                qCInfo(lcLaunch).noquote() << "not a file or folder, and not a link this program opens:"
                                           << LogText::cut(argument);
                continue;
            }
        }
        if (!QFileInfo::exists(path)) {
            qCInfo(lcLaunch).noquote() << "nothing to show at" << LogText::cut(path);
            continue;
        }
        parsed.paths << path;
    }
    return parsed;
}

QStringList forHandOff(const Parsed &parsed)
{
    QStringList list = parsed.paths;
    for (const QUrl &url : parsed.urls)
        list << url.toString(QUrl::FullyEncoded);
    return list;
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
