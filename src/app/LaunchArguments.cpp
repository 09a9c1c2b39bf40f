#include "app/LaunchArguments.h"

#include "platform/LogText.h"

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

}
