/*
 * Answers the desktop's file manager calls on the session bus. Each call's URIs go through take(),
 * which turns them into local paths or replies with an error, and the paths then go to the hook
 * for that call. publish() makes the object reachable and requests the service name.
 */
#include "integration/FileManagerBus.h"

#include "platform/AppBus.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

FileManagerBus::FileManagerBus(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

QStringList FileManagerBus::localPaths(const QStringList &uris)
{
    QStringList paths;
    for (const QString &uri : uris) {
        QString path;
        // Tested before the URL checks, which would drop a URI that is not a local file; a match
        // is replaced by the home trash's files folder.
        if (Trash::namesTrash(uri)) {
            path = Trash::homeFilesFolder();
        } else {
            const QUrl url(uri, QUrl::StrictMode);
            if (!url.isValid() || !url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
                continue;
            path = PathText::pathOfUrl(url);
            if (!QDir::isAbsolutePath(path))
                continue;
        }
        paths.append(QDir::cleanPath(path));
        // The limit counts accepted paths, so skipped URIs don't use it up.
        if (paths.size() >= kMostItems)
            break;
    }
    return paths;
}

QStringList FileManagerBus::take(const QStringList &uris, const QString &)
{
    const QStringList paths = localPaths(uris);
    // An error reply needs a bus call to answer; a direct caller just gets the empty list. One
    // usable URI is enough to avoid the error.
    if (paths.isEmpty() && calledFromDBus())
        sendErrorReply(AppBus::kInvalidArgs,
                       QCoreApplication::translate("FileManagerBus", "Only files on this computer (file: URIs) can be shown."));
    return paths;
}

void FileManagerBus::ShowFolders(const QStringList &uris, const QString &startupId)
{
    const QStringList paths = take(uris, startupId);
    // Calling an unset std::function would throw, so a missing hook makes the call do nothing.
    if (!paths.isEmpty() && m_hooks.showFolders)
        m_hooks.showFolders(paths);
}

void FileManagerBus::ShowItems(const QStringList &uris, const QString &startupId)
{
    const QStringList paths = take(uris, startupId);
    if (!paths.isEmpty() && m_hooks.showItems)
        m_hooks.showItems(paths);
}

void FileManagerBus::ShowItemProperties(const QStringList &uris, const QString &startupId)
{
    const QStringList paths = take(uris, startupId);
    if (!paths.isEmpty() && m_hooks.showItemProperties)
        m_hooks.showItemProperties(paths);
}

void FileManagerBus::publish(QDBusConnection bus, FileManagerBus *object, bool replace, std::function<void(bool owned)> done)
{
    // The object goes up before the name is requested, so whoever calls the name once it is owned
    // finds the object there. If that fails, the name is not requested at all.
    if (!AppBus::publishObject(bus, AppBus::kFileManagerPath, object)) {
        if (done)
            done(false);
        return;
    }
    // Another file manager started later may take it over, as ours takes it over.
    const uint flags = uint(AppBus::allowReplacement) | (replace ? uint(AppBus::replaceExisting) : 0u);
    // Holding the name already counts as success like gaining it now; any other answer reports
    // false.
    AppBus::requestName(bus, AppBus::kFileManagerService, flags, object, [done](AppBus::NameAnswer answer) {
        if (done)
            done(answer == AppBus::NameAnswer::primaryOwner || answer == AppBus::NameAnswer::alreadyOwner);
    });
}
