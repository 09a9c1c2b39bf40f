/*
 * Settles how a pane groups and sorts a folder, and which folder serves as Downloads. Stored texts
 * are parsed into optionals, and each missing or unreadable choice lets the next fallback decide.
 * A Downloads folder is tested by isProtectedPlace() when it is picked and again when the stored
 * path is used. That test first rewrites a path under a linked home to the home's own path, then
 * compares cleaned paths as text.
 */
#include "browser/model/ViewChoices.h"

#include "platform/Defaults.h"
#include "platform/ProcessInfo.h"
#include "platform/SharedInstances.h"
#include "platform/UserDirs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

namespace ViewChoices {

QString sortChoiceText(const SortOrder &order)
{
    // Only the first comparator is written, so later keys of a longer order are not stored. An
    // empty order gives an empty text, which parseSortChoice() refuses.
    const std::optional<SortField> field = SortOrders::fieldOf(order);
    if (!field)
        return {};
    return SortFields::rawValue(*field) + u':'
           + (order.first().ascending ? QStringLiteral("up") : QStringLiteral("down"));
}

std::optional<SortOrder> parseSortChoice(const QString &text)
{
    // Empty pieces are dropped, so a text such as "size:" has one piece and is refused.
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<SortField> field = SortFields::fromRawValue(pieces.at(0));
    if (!field)
        return std::nullopt;
    // Any second piece other than "up" reads as descending.
    return SortOrders::comparators(*field, pieces.at(1) == QLatin1String("up"));
}

// A null store, a missing key and a text that does not parse all give none, so the caller needs a
// single fallback.
std::optional<SortOrder> storedSortOrder(const Defaults *store, const QString &key)
{
    if (!store)
        return std::nullopt;
    const std::optional<QString> text = store->text(key);
    if (!text)
        return std::nullopt;
    return parseSortChoice(*text);
}

Settled settle(bool isDownloads, const Defaults *store, std::optional<GroupMode> folderMode,
               const SortOrder &currentSortOrder)
{
    Settled settled;
    std::optional<GroupMode> shared;
    if (store) {
        if (const std::optional<QString> text = store->text(QLatin1String(kGroupModeEverywhere)))
            shared = GroupModes::fromRawValue(*text);
    }
    // The choice for everywhere beats the folder's own, in Downloads too. The built-in default
    // counts only when neither exists.
    if (shared)
        settled.groupMode = *shared;
    else if (folderMode)
        settled.groupMode = *folderMode;
    else
        settled.groupMode = isDownloads ? GroupMode::kind : GroupMode::off;

    // Downloads uses its own stored order or newest added first. It takes neither the order for
    // everywhere nor the one the pane had before.
    if (isDownloads) {
        settled.sortOrder = storedSortOrder(store, QLatin1String(kSortDownloads))
                                .value_or(SortOrders::comparators(SortField::dateAdded, false));
    } else if (const std::optional<SortOrder> everywhere = storedSortOrder(store, QLatin1String(kSortEverywhere))) {
        settled.sortOrder = *everywhere;
    } else if (SortOrders::fieldOf(currentSortOrder) == SortField::dateAdded
               || SortOrders::fieldOf(currentSortOrder) == SortField::trashedFrom) {
        // The Downloads default does not follow the pane out of Downloads, nor the Trash's
        // order by where items were out of the Trash.
        settled.sortOrder = SortOrders::byName();
    } else {
        // With nothing stored, the pane carries its order along from folder to folder. An empty
        // order has no field, so it also ends up here.
        settled.sortOrder = currentSortOrder;
    }
    return settled;
}

std::optional<GroupMode> folderGroupMode(const Defaults &standard, const QString &folder)
{
    // The path is cleaned so that /data/x/ and /data/x look up the same key.
    const std::optional<QString> text =
        standard.text(QLatin1String(kGroupModePrefix) + QDir::cleanPath(folder));
    if (!text)
        return std::nullopt;
    return GroupModes::fromRawValue(*text);
}

std::optional<QString> customDownloadsFolderPath()
{
    // A test run reads no stored choice, so its results do not depend on the user's settings.
    if (ProcessInfo::isRunningTests())
        return std::nullopt;
    return Defaults::shared().text(QLatin1String(kDownloadsFolder));
}

QString downloadsFolderPath(const std::optional<QString> &chosen, const QString &systemDownloads)
{
    // A stored path can be unset, empty or protected; each case falls back to the system folder.
    if (chosen && !chosen->isEmpty() && !isProtectedPlace(*chosen, QDir::homePath()))
        return QDir::cleanPath(*chosen);
    // No alias files here: the system folder is taken as it is.
    return QDir::cleanPath(systemDownloads);
}

QString systemDownloadsPath()
{
    const QString xdg = UserDirs::folder(QStringLiteral("DOWNLOAD"));
    return QDir::cleanPath(xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/Downloads") : xdg);
}

QString systemDocumentsPath()
{
    const QString xdg = UserDirs::folder(QStringLiteral("DOCUMENTS"));
    return QDir::cleanPath(xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : xdg);
}

QString downloadsInUse()
{
    return downloadsFolderPath(customDownloadsFolderPath(), systemDownloadsPath());
}

QString downloadsToCheck()
{
    // Unlike downloadsInUse(), this adds no Downloads folder under the home. With no usable choice
    // and no DOWNLOAD folder reported, the result is empty.
    return downloadsFolderPath(customDownloadsFolderPath(), UserDirs::folder(QStringLiteral("DOWNLOAD")));
}

bool isDownloadsFolder(const QString &path)
{
    // Compared with the system's folder only, not with a chosen one.
    return QDir::cleanPath(path) == systemDownloadsPath();
}

namespace {

// The home as its links resolve, read once per home (the home's links do not move in a run).
QString resolvedHome(const QString &home)
{
    // Never destroyed: workers may still ask as the program ends.
    static auto &mutex = *new QMutex;
    static auto &resolved = *new QHash<QString, QString>;
    // Held until the result has been copied out, since another thread's insert could invalidate
    // the iterator.
    const QMutexLocker lock(&mutex);
    auto found = resolved.constFind(home);
    if (found == resolved.constEnd()) {
        // The canonical path is empty when the home does not exist; the path as given is then
        // remembered instead.
        const QString canonical = QFileInfo(home).canonicalFilePath();
        found = resolved.insert(home, canonical.isEmpty() ? home : canonical);
    }
    return *found;
}

// Expects cleaned paths with the home's links already accounted for, because it compares text
// only.
bool isProtectedFor(const QString &path, const QString &homePath)
{
    if (path.isEmpty() || path == QLatin1String("/") || path == homePath)
        return true;
    // A folder that holds the home, wherever the home lives.
    if (!homePath.isEmpty() && homePath.startsWith(path + u'/'))
        return true;
    if (!homePath.isEmpty() && path.startsWith(homePath + u'/')) {
        // Inside the home: its configuration folders and its standard folders but Downloads.
        static const char *const homeFolders[] = {".config", ".local", ".cache"};
        for (const char *folder : homeFolders) {
            const QString inside = homePath + u'/' + QString::fromLatin1(folder);
            // The slash limits the match to whole folder names: .config/x is protected, .configs
            // is not.
            if (path == inside || path.startsWith(inside + u'/'))
                return true;
        }
        const QString downloads = systemDownloadsPath();
        // Matched by exact path, so a folder inside a standard folder may serve. Returning here
        // also keeps the system list below, which contains /home, from protecting everything in
        // the home.
        const QStringList kept = UserDirs::keptInPlace();
        return kept.contains(path) && path != downloads;
    }
    static const char *const systemFolders[] = {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64",
                                                "/libx32", "/proc", "/root", "/run", "/sbin", "/srv", "/sys",
                                                "/usr", "/var", "/opt", "/media", "/mnt", "/home"};
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // A folder on a drive may serve; the drive's root may not.
    const bool onDrive = (parts.value(0) == QLatin1String("media") && parts.size() > 3)
                         || (parts.value(0) == QLatin1String("mnt") && parts.size() > 2)
                         || (parts.value(0) == QLatin1String("run") && parts.value(1) == QLatin1String("media")
                             && parts.size() > 4);
    // Must come before the list, which contains /media, /mnt and /run and would refuse these
    // folders.
    if (onDrive)
        return false;
    for (const char *folder : systemFolders) {
        const QString system = QString::fromLatin1(folder);
        if (path == system || path.startsWith(system + u'/'))
            return true;
    }
    return false;
}

}

std::optional<QString> acceptedDownloadsFolder(const QString &picked)
{
    // Links are resolved before the test, so a link is judged by where it leads. A path that does
    // not exist resolves to an empty text and is refused.
    const QString resolved = QFileInfo(picked).canonicalFilePath();
    if (resolved.isEmpty() || isProtectedPlace(resolved, QDir::homePath()))
        return std::nullopt;
    return resolved;
}

bool isProtectedPlace(const QString &given, const QString &home)
{
    QString path = QDir::cleanPath(given);
    const QString homePath = QDir::cleanPath(home);
    // A home reached through a link (say /home/ada leading to /var/home/ada): the candidate,
    // already resolved, is judged against where the home leads, as the same folder under
    // the home's own path.
    const QString real = homePath.isEmpty() ? QString() : resolvedHome(homePath);
    if (!real.isEmpty() && real != homePath) {
        // The real home itself, or a folder that holds it.
        if (path == real || real.startsWith(path + u'/'))
            return true;
        // With /home/ada leading to /var/home/ada, the path /var/home/ada/Music becomes
        // /home/ada/Music. Left as it was, it would count as part of /var and be protected.
        if (path.startsWith(real + u'/'))
            path = homePath + path.mid(real.size());
    }
    return isProtectedFor(path, homePath);
}

}

// Created on the first call. The registered reset deletes it and clears the pointer, so the next
// call makes a new one and a reference must not be kept across a reset.
ViewChoicesNotifier &ViewChoicesNotifier::shared()
{
    static ViewChoicesNotifier *instance = nullptr;
    if (!instance) {
        instance = new ViewChoicesNotifier;
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}
