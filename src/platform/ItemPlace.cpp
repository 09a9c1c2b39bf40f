/*
 * Keeps hold of the folder an item lies in, as an open descriptor, next to the item's name, so
 * later questions about the item go to that same folder even if its path is renamed or replaced
 * meanwhile. open walks the path one folder at a time and decides at each whether a link may be
 * followed; inFolder starts from a folder already open. A failed place has no descriptor and keeps
 * the error number, which stat hands back through errno.
 */
#include "platform/ItemPlace.h"

#include "platform/PathText.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

std::mutex &itemPlaceHookLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(const char *, const QByteArray &)> &itemPlaceHook()
{
    static std::function<void(const char *, const QByteArray &)> hook;
    return hook;
}

ItemPlace::Identity itemPlaceIdentityOf(const struct statx &status)
{
    return {quint64(makedev(status.stx_dev_major, status.stx_dev_minor)), quint64(status.stx_ino)};
}

}

ItemPlace::~ItemPlace()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

ItemPlace::ItemPlace(ItemPlace &&other) noexcept
    : m_folder(other.m_folder), m_error(other.m_error), m_name(std::move(other.m_name)), m_path(std::move(other.m_path))
{
    // The descriptor has one owner: left here, both destructors would close the same number, which
    // may by then belong to another file.
    other.m_folder = -1;
}

ItemPlace &ItemPlace::operator=(ItemPlace &&other) noexcept
{
    if (this != &other) {
        if (m_folder >= 0)
            ::close(m_folder);
        m_folder = other.m_folder;
        m_error = other.m_error;
        m_name = std::move(other.m_name);
        m_path = std::move(other.m_path);
        other.m_folder = -1;
    }
    return *this;
}

ItemPlace ItemPlace::open(const QString &path, Links links)
{
    return open(PathText::encode(path), links);
}

ItemPlace ItemPlace::open(const QByteArray &given, Links links)
{
    ItemPlace place;
    QList<QByteArray> parts = given.split('/');
    parts.removeAll(QByteArray());
    parts.removeAll(QByteArrayLiteral("."));
    const bool absolute = given.startsWith('/');
    // "/" and "." leave no name to hold, and ".." is refused rather than worked out. Empty and "."
    // parts are already gone, so "/a//b/./c" is kept as "/a/b/c".
    if (parts.isEmpty() || parts.contains(QByteArrayLiteral(".."))) {
        place.m_error = EINVAL;
        return place;
    }
    place.m_name = parts.takeLast();
    place.m_path = (absolute ? QByteArrayLiteral("/") : QByteArray()) + (parts.isEmpty() ? QByteArray() : parts.join('/') + '/')
        + place.m_name;
    // Links above the home (a home reached as /home → /data/home) are the user's own set-up.
    const QByteArray home = links == Links::onlyToHome ? PathText::encode(QDir::cleanPath(QDir::homePath())) : QByteArray();
    int folder = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QByteArray sofar;
    for (const QByteArray &part : std::as_const(parts)) {
        if (folder < 0)
            break;
        sofar += '/' + part;
        // With the home at /home/user, links are followed at /home and /home/user but not at
        // /home/user/docs; the added slash keeps /home/us from passing as a parent of the home.
        const bool follows = links == Links::followed || (absolute && (home == sofar || home.startsWith(QByteArray(sofar + '/'))));
        const int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | (follows ? 0 : O_NOFOLLOW));
        // Kept aside because close may change errno, which the check after the loop reads.
        const int error = errno;
        ::close(folder);
        folder = next;
        if (folder < 0)
            errno = error;
    }
    if (folder < 0) {
        place.m_error = errno ? errno : ENOENT;
        return place;
    }
    place.m_folder = folder;
    step("opened", place.m_path);
    return place;
}

ItemPlace ItemPlace::inFolder(int folderFd, const QByteArray &name, const QByteArray &path)
{
    ItemPlace place;
    place.m_name = name;
    place.m_path = path;
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) {
        place.m_error = EINVAL;
        return place;
    }
    // A duplicate, so the place closes its own descriptor and the caller keeps `folderFd`.
    place.m_folder = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (place.m_folder < 0)
        place.m_error = errno;
    return place;
}

QByteArray ItemPlace::folderPath() const
{
    const qsizetype slash = m_path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : m_path.left(slash);
}

QByteArray ItemPlace::folderPathNow() const
{
    if (m_folder < 0)
        return {};
    char target[PATH_MAX + 1];
    // The kernel's link names the folder where it is now, even after a rename; folderPath only
    // cuts the text of the path as it was opened.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_folder);
    const ssize_t length = ::readlink(link.constData(), target, PATH_MAX);
    if (length <= 0)
        return folderPath();
    return QByteArray(target, length);
}

bool ItemPlace::stat(struct statx *status, unsigned mask) const
{
    if (m_folder < 0) {
        // EBADF covers a place without a recorded error, such as one moved from after opening
        // well.
        errno = m_error ? m_error : EBADF;
        return false;
    }
    return ::statx(m_folder, m_name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, status) == 0;
}

std::optional<ItemPlace::Identity> ItemPlace::identity() const
{
    struct statx status {};
    if (!stat(&status, STATX_INO))
        return std::nullopt;
    return itemPlaceIdentityOf(status);
}

std::optional<ItemPlace::Identity> ItemPlace::folderIdentity() const
{
    struct statx status {};
    // The empty name with AT_EMPTY_PATH asks about the held folder itself, not something inside
    // it.
    if (m_folder < 0 || ::statx(m_folder, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO, &status) != 0)
        return std::nullopt;
    return itemPlaceIdentityOf(status);
}

void ItemPlace::setStepHookForTests(std::function<void(const char *, const QByteArray &)> hook)
{
    const std::lock_guard<std::mutex> guard(itemPlaceHookLock());
    itemPlaceHook() = std::move(hook);
}

void ItemPlace::step(const char *name, const QByteArray &path)
{
    std::function<void(const char *, const QByteArray &)> hook;
    {
        const std::lock_guard<std::mutex> guard(itemPlaceHookLock());
        // Copied under the lock but called outside it, so a hook may itself reach step or replace
        // the hook without a deadlock.
        hook = itemPlaceHook();
    }
    if (hook)
        hook(name, path);
}
