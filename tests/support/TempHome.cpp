#include "TempHome.h"

#include "platform/InstalledApplications.h"
#include "platform/SharedInstances.h"
#include "platform/TreeRemover.h"
#include "platform/Trash.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
const char *const kVariables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME",
                                  "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

// What the test's system data folder borrows from the machine: the type database and the
// sound theme the project installs. Applications, thumbnailers, menus and icons stay out
// (the icon themes are the test process's own: see HermeticEnvironment).
const char *const kSharedData[] = {"mime", "sounds/freedesktop"};
}

namespace {
QString machineData()
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quendo-test-share-XXXXXX"));
    static const bool made = [] {
        QDir(folder.path()).mkpath(QStringLiteral("sounds"));
        for (const char *shared : kSharedData) {
            const QByteArray target = QByteArray("/usr/share/") + shared;
            ::symlink(target.constData(), QFile::encodeName(folder.path() + QLatin1Char('/') + QLatin1String(shared)).constData());
        }
        return true;
    }();
    (void)made;
    return folder.path();
}
}

TempHome::TempHome()
{
    for (const char *name : kVariables) {
        if (qEnvironmentVariableIsSet(name))
            m_saved.insert(name, qgetenv(name));
        else
            m_unset << name;
    }
    // Named as the temporary folder is, so the home keeps a long, unique name of its own.
    m_home = m_dir.path() + QLatin1Char('/') + QFileInfo(m_dir.path()).fileName();
    QDir().mkpath(m_home);
    const QString root = m_home;
    QDir(root).mkpath(QStringLiteral(".config"));
    QDir(root).mkpath(QStringLiteral(".local/share"));
    QDir(root).mkpath(QStringLiteral(".cache"));
    QDir(root).mkpath(QStringLiteral(".local/state"));
    QDir(root).mkpath(QStringLiteral(".runtime"));
    ::chmod(QFile::encodeName(root + QStringLiteral("/.runtime")).constData(), 0700);
    qputenv("HOME", QFile::encodeName(root));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/.cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/.local/state")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/.runtime")));
    QDir(root).mkpath(QStringLiteral(".system/share/sounds"));
    QDir(root).mkpath(QStringLiteral(".system/etc/xdg"));
    // The machine's type database and sounds come from one folder that lives as long as the
    // process: Qt keeps reading the type database from the folder it first found it in, and a
    // folder of an earlier home would be gone by then.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData() + QLatin1Char(':') + machineData()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemConfig()));
    // The drives whose trashes the Trash lists are the test's own (FixtureDrives), none
    // until it makes one.
    file(QStringLiteral(".system/mountinfo"));
    Trash::useMountTable(path(QStringLiteral(".system/mountinfo")));
    // The package databases (dpkg, Flatpak, snap) are the fixture's, empty until a test fills them.
    InstalledApplications::useSystemRoot(path(QStringLiteral(".system")));
    SharedInstances::resetAll();
}

TempHome::~TempHome()
{
    Trash::useMountTable({});
    InstalledApplications::useSystemRoot({});
    SharedInstances::resetAll();
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
        qputenv(it.key().constData(), it.value());
    for (const QByteArray &name : m_unset)
        qunsetenv(name.constData());
    // A test may have taken the write bit off a fixture folder, or made names that are
    // not UTF-8, which QTemporaryDir cannot remove.
    TreeRemover::Options removal;
    removal.opensOwnFolders = true;
    TreeRemover::remove(m_dir.path(), removal);
}

QString TempHome::path(const QString &relative) const
{
    return QDir(m_home).filePath(relative);
}

QString TempHome::systemData() const
{
    return path(QStringLiteral(".system/share"));
}

QString TempHome::systemConfig() const
{
    return path(QStringLiteral(".system/etc/xdg"));
}

QString TempHome::file(const QString &relative, const QByteArray &content)
{
    const QString absolute = path(relative);
    QDir().mkpath(QFileInfo(absolute).absolutePath());
    QFile file(absolute);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return absolute;
}

QString TempHome::folder(const QString &relative)
{
    const QString absolute = path(relative);
    QDir().mkpath(absolute);
    return absolute;
}

QString TempHome::link(const QString &relative, const QString &target)
{
    const QString absolute = path(relative);
    QDir().mkpath(QFileInfo(absolute).absolutePath());
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(absolute).constData()) != 0)
        return {};
    return absolute;
}

void TempHome::setModified(const QString &absolutePath, const QDateTime &time)
{
    const qint64 seconds = time.toSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = seconds;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(absolutePath).constData(), times, AT_SYMLINK_NOFOLLOW);
}
