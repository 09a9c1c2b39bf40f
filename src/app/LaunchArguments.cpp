#include "app/LaunchArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLaunch, "quendo.launch")

namespace LaunchArguments {

Parsed parse(const QStringList &arguments, const QString &workingFolder)
{
    Parsed parsed;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        QString path;
        if (scheme == QLatin1String("quendo")) {
            parsed.urls << url;
            continue;
        }
        if (scheme == QLatin1String("file"))
            path = url.toLocalFile();
        else if (scheme.size() > 1)
            continue; // other URLs are not ours to open
        else
            path = QDir(workingFolder).absoluteFilePath(argument);
        path = QDir::cleanPath(path);
        if (!QFileInfo::exists(path)) {
            qCInfo(lcLaunch) << "nothing to show at" << path;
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
