#include "browser/sidebar/SavedFolders.h"

#include "browser/model/ViewChoices.h"
#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "platform/PathProbe.h"
#include "platform/ProcessInfo.h"
#include "platform/SharedInstances.h"
#include "platform/Trash.h"
#include "platform/UserDirs.h"
#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <algorithm>

namespace {

constexpr double kStaleSeconds = 30;
const char *const kKeys[] = {"sidebarFavorites", "shelfFolders", "quickAccessFolders"};

SavedFolders *g_lists[3] = {nullptr, nullptr, nullptr};

SavedFolders &list(int which)
{
    if (!g_lists[which]) {
        std::optional<QStringList> seed;
        if (which != 0)
            seed = QStringList();
        g_lists[which] = new SavedFolders(Defaults::shared(), QString::fromLatin1(kKeys[which]), seed,
                                          Trash::homeTrash() + QStringLiteral("/files"));
        SharedInstances::registerReset([which] {
            delete g_lists[which];
            g_lists[which] = nullptr;
        });
    }
    return *g_lists[which];
}

// The bookmark: which folder it was, by device and inode, so a folder put in its place
// under the same name is told apart.
QByteArray bookmarkOf(const SavedFolders::FolderStat &stat)
{
    return QByteArrayLiteral("dev=") + QByteArray::number(stat.device) + QByteArrayLiteral(" ino=")
        + QByteArray::number(stat.inode);
}

std::optional<std::pair<quint64, quint64>> parseBookmark(const QByteArray &bookmark)
{
    const QList<QByteArray> parts = bookmark.split(' ');
    if (parts.size() != 2 || !parts.at(0).startsWith("dev=") || !parts.at(1).startsWith("ino="))
        return std::nullopt;
    bool deviceOk = false;
    bool inodeOk = false;
    const quint64 device = parts.at(0).mid(4).toULongLong(&deviceOk);
    const quint64 inode = parts.at(1).mid(4).toULongLong(&inodeOk);
    if (!deviceOk || !inodeOk)
        return std::nullopt;
    return std::make_pair(device, inode);
}

QString followLinks(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        return target.isEmpty() ? path : target;
    }
    return path;
}

QStringList defaultFolders()
{
    QStringList folders;
    const QString home = QDir::homePath();
    const std::pair<const char *, const char *> keys[] = {{"DESKTOP", "Desktop"}, {"DOCUMENTS", "Documents"},
                                                          {"DOWNLOAD", "Downloads"}};
    for (const auto &[key, fallback] : keys) {
        const QString folder = UserDirs::folder(QString::fromLatin1(key));
        folders << (folder.isEmpty() ? home + u'/' + QString::fromLatin1(fallback) : folder);
    }
    return folders;
}

}

// ---- Favorite

QString SavedFolders::Favorite::name() const
{
    const QString clean = QDir::cleanPath(path);
    return clean == QLatin1String("/") ? clean : clean.section(u'/', -1);
}

QString SavedFolders::Favorite::resolvedPath() const
{
    if (ViewChoices::isDownloadsFolder(path))
        return ViewChoices::downloadsInUse();
    return path;
}

bool SavedFolders::Favorite::missing() const
{
    const QString resolved = QDir::cleanPath(resolvedPath());
    if (resolved != QDir::cleanPath(path))
        return !QFileInfo(resolved).isDir();
    return isMissing;
}

// ---- The three lists

SavedFolders &SavedFolders::sidebar()
{
    return list(0);
}

SavedFolders &SavedFolders::shelf()
{
    return list(1);
}

SavedFolders &SavedFolders::quickAccess()
{
    return list(2);
}

QString SavedFolders::defaultsKey(int which)
{
    return which >= 0 && which < 3 ? QString::fromLatin1(kKeys[which]) : QString();
}

SavedFolders::SavedFolders(Defaults &defaults, const QString &key, const std::optional<QStringList> &seed,
                           const QString &trash, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_key(key)
    , m_records(defaults, key)
    , m_trash(QDir::cleanPath(trash))
{
    load(seed);
}

void SavedFolders::load(const std::optional<QStringList> &seed)
{
    const std::optional<QJsonDocument> document = m_records.read();
    if (document && document->isArray()) {
        // Record by record: a damaged record is skipped, the others are kept, and the
        // stored value stays as it is until the user changes the list.
        const QJsonArray records = document->array();
        int skipped = 0;
        for (const QJsonValue &value : records) {
            const QJsonObject record = value.toObject();
            const QUuid id = QUuid::fromString(record.value(QStringLiteral("id")).toString());
            const QString path = record.value(QStringLiteral("path")).toString();
            const QJsonValue bookmark = record.value(QStringLiteral("bookmark"));
            const bool badBookmark = !bookmark.isUndefined() && !bookmark.isString();
            if (!value.isObject() || id.isNull() || !QDir::isAbsolutePath(path) || badBookmark
                || path.size() > DefaultsRecords::kLongestPath) {
                ++skipped;
                continue;
            }
            if (bookmark.isString())
                m_bookmarks.insert(id, QByteArray::fromBase64(bookmark.toString().toLatin1()));
            else
                m_bookmarks.remove(id);
            m_records.unknown().keep(id, record, {"id", "path", "bookmark"});
            m_favorites.append({id, QDir::cleanPath(path), false, false});
        }
        if (skipped > 0)
            m_records.noteLoss(QStringLiteral("skipped %1 damaged records").arg(skipped));
        if (ProcessInfo::isRunningTests())
            apply(resolve(checks(), currentMachine(m_trash)));
        else
            refresh();
        return;
    }
    if (document)
        m_records.noteLoss(QStringLiteral("the stored value is not a list"));
    // A value that cannot be read shows the defaults, but only the user's own change
    // writes over it (after keeping it aside); the seed never does.
    m_seeding = true;
    for (const QString &folder : seed.value_or(defaultFolders()))
        add({folder});
    m_seeding = false;
}

void SavedFolders::setFavorites(const QList<Favorite> &favorites)
{
    if (favorites == m_favorites)
        return;
    m_favorites = favorites;
    Q_EMIT favoritesChanged();
}

std::optional<SavedFolders::Favorite> SavedFolders::favorite(const QUuid &id) const
{
    for (const Favorite &entry : m_favorites)
        if (entry.id == id)
            return entry;
    return std::nullopt;
}

int SavedFolders::add(const QStringList &paths, std::optional<int> index)
{
    int at = std::clamp(index.value_or(int(m_favorites.size())), 0, int(m_favorites.size()));
    QList<Favorite> next = m_favorites;
    int added = 0;
    for (const QString &given : paths) {
        const QString path = QDir::cleanPath(followLinks(followLinks(given)));
        const std::optional<FolderStat> stat = statPath(path);
        if (!stat || !stat->isDirectory || contains(path))
            continue;
        bool again = false;
        for (int i = 0; i < at; ++i)
            again = again || (next.at(i).path == path && !next.at(i).isMissing);
        for (qsizetype i = at; i < next.size(); ++i)
            again = again || (next.at(i).path == path && !next.at(i).isMissing);
        if (again)
            continue;
        const QUuid id = QUuid::createUuid();
        m_bookmarks.insert(id, bookmarkOf(*stat));
        next.insert(at, {id, path, false, false});
        ++at;
        ++added;
    }
    if (added > 0) {
        setFavorites(next);
        userChanged();
    }
    return added;
}

bool SavedFolders::contains(const QString &path) const
{
    const QString clean = QDir::cleanPath(path);
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    for (const Favorite &entry : m_favorites) {
        if (entry.isMissing)
            continue;
        if (entry.path == clean)
            return true;
        if (!canonical.isEmpty() && QFileInfo(entry.path).canonicalFilePath() == canonical)
            return true;
    }
    return false;
}

void SavedFolders::remove(const QUuid &id)
{
    QList<Favorite> next = m_favorites;
    next.removeIf([&](const Favorite &entry) { return entry.id == id; });
    m_bookmarks.remove(id);
    setFavorites(next);
    userChanged();
}

void SavedFolders::move(const QList<int> &from, int to)
{
    QList<int> offsets = from;
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    offsets.removeIf([&](int i) { return i < 0 || i >= m_favorites.size(); });
    if (offsets.isEmpty())
        return;
    to = std::clamp(to, 0, int(m_favorites.size()));
    QList<Favorite> moving;
    QList<Favorite> rest;
    int before = 0;
    for (int i = 0; i < m_favorites.size(); ++i) {
        if (offsets.contains(i)) {
            moving.append(m_favorites.at(i));
            if (i < to)
                ++before;
        } else {
            rest.append(m_favorites.at(i));
        }
    }
    const int insertAt = to - before;
    for (int i = 0; i < moving.size(); ++i)
        rest.insert(insertAt + i, moving.at(i));
    if (rest == m_favorites)
        return;
    setFavorites(rest);
    userChanged();
}

void SavedFolders::relink(const QUuid &id, const QString &path)
{
    const std::optional<FolderStat> stat = statPath(path);
    if (!stat || !stat->isDirectory || !favorite(id))
        return;
    m_bookmarks.insert(id, bookmarkOf(*stat));
    QList<Favorite> next = m_favorites;
    for (Favorite &entry : next) {
        if (entry.id == id) {
            entry.path = QDir::cleanPath(path);
            entry.isMissing = false;
        }
    }
    setFavorites(next);
    userChanged();
}

void SavedFolders::userChanged()
{
    if (m_seeding && m_records.keepsAside())
        return;
    write();
}

void SavedFolders::save()
{
    // Only the user's own change writes over a stored value that was not read whole.
    if (!m_records.keepsAside())
        write();
}

void SavedFolders::write()
{
    QJsonArray records;
    for (const Favorite &entry : std::as_const(m_favorites)) {
        QJsonObject record;
        record.insert(QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces).toUpper());
        const QByteArray bookmark = m_bookmarks.value(entry.id);
        if (!bookmark.isEmpty())
            record.insert(QStringLiteral("bookmark"), QString::fromLatin1(bookmark.toBase64()));
        record.insert(QStringLiteral("path"), entry.path);
        m_records.unknown().addTo(entry.id, record);
        records.append(record);
    }
    m_records.write(QJsonDocument(records).toJson(QJsonDocument::Compact));
}

// ---- Checks

QList<SavedFolders::Check> SavedFolders::checks() const
{
    QList<Check> list;
    for (const Favorite &entry : m_favorites)
        list.append({entry.id, m_bookmarks.value(entry.id), entry.path});
    return list;
}

SavedFolders::Machine SavedFolders::currentMachine(const QString &trash)
{
    Machine machine;
    machine.trash = trash;
    machine.user = Volumes::shared().user();
    for (const Volume &volume : Volumes::shared().volumes())
        machine.mountPoints << volume.mountPoint;
    return machine;
}

void SavedFolders::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const QList<Check> list = checks();
    const Machine machine = m_machine ? m_machine() : currentMachine(m_trash);
    const StatFunction stat = m_stat;
    QPointer<SavedFolders> self(this);
    (void)QtConcurrent::run([self, list, machine, stat] {
        const QList<Found> found = resolve(list, machine, stat);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, found] {
            if (!self)
                return;
            self->apply(found);
            self->m_refreshing = false;
        }, Qt::QueuedConnection);
    });
}

bool SavedFolders::refreshIfStale(const QDateTime &now)
{
    if (m_refreshedAt && m_refreshedAt->msecsTo(now) < qint64(kStaleSeconds * 1000))
        return false;
    m_refreshedAt = now;
    refresh();
    return true;
}

QList<SavedFolders::Found> SavedFolders::resolve(const QList<Check> &checks, const Machine &machine,
                                                 const StatFunction &stat, std::chrono::milliseconds timeout)
{
    const StatFunction look = stat ? stat : StatFunction(&SavedFolders::statPath);
    const QString trash = QDir::cleanPath(machine.trash);
    QList<Found> results;
    for (const Check &check : checks) {
        Found found;
        found.id = check.id;
        found.notConnected = isOnAbsentVolume(check.path, machine.mountPoints, machine.user);
        if (found.notConnected) {
            // Nothing to look at: the drive folder is empty or gone.
            found.missing = true;
            results.append(found);
            continue;
        }
        const QString path = check.path;
        const auto answer = PathProbe::run<std::optional<FolderStat>>([look, path] { return look(path); }, timeout);
        if (!answer) {
            // No answer in time: a share that hangs is away, as an unplugged drive is.
            found.notConnected = true;
            found.missing = true;
            results.append(found);
            continue;
        }
        const std::optional<FolderStat> &seen = *answer;
        const bool inTrash = !trash.isEmpty() && (path == trash || path.startsWith(trash + u'/'));
        found.missing = !seen || !seen->isDirectory || inTrash;
        if (!found.missing) {
            found.path = path;
            const auto known = parseBookmark(check.bookmark);
            const bool stale = !known || known->first != seen->device || known->second != seen->inode;
            if (stale)
                found.bookmark = bookmarkOf(*seen);
        }
        results.append(found);
    }
    return results;
}

void SavedFolders::apply(const QList<Found> &found)
{
    QList<Favorite> next = m_favorites;
    bool changed = false;
    for (const Found &result : found) {
        for (Favorite &entry : next) {
            if (entry.id != result.id)
                continue;
            if (result.path && QDir::cleanPath(*result.path) != entry.path) {
                entry.path = QDir::cleanPath(*result.path);
                changed = true;
            }
            if (!result.bookmark.isEmpty() && m_bookmarks.value(entry.id) != result.bookmark) {
                m_bookmarks.insert(entry.id, result.bookmark);
                changed = true;
            }
            if (result.missing != entry.isMissing) {
                entry.isMissing = result.missing;
                changed = true;
            }
            entry.isNotConnected = result.notConnected;
            break;
        }
    }
    setFavorites(next);
    if (changed)
        save();
}

// ---- Pure tests

std::optional<SavedFolders::FolderStat> SavedFolders::statPath(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FolderStat{S_ISDIR(info.st_mode), quint64(info.st_dev), quint64(info.st_ino)};
}

bool SavedFolders::isFolder(const QString &path)
{
    const auto stat = statPath(path);
    return stat && stat->isDirectory;
}

bool SavedFolders::isOnAbsentVolume(const QString &path, const QStringList &mountPoints, const QString &user)
{
    const QString drive = Volumes::driveRootOf(path, user);
    if (drive.isEmpty())
        return false;
    for (const QString &point : mountPoints)
        if (QDir::cleanPath(point) == drive)
            return false;
    return true;
}

QByteArray SavedFolders::makeBookmark(const QString &path)
{
    const auto stat = statPath(path);
    return stat ? bookmarkOf(*stat) : QByteArray();
}
