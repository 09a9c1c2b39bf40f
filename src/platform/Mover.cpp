#include "platform/Mover.h"

#include "platform/Copier.h"
#include "platform/PathText.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool lies_inside(const QString &path, const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return path.startsWith(clean + QLatin1Char('/'));
}

// For file systems without RENAME_NOREPLACE: take the name with a placeholder that only
// succeeds when the name is free, then move over our own placeholder.
int moveOverPlaceholder(const QByteArray &from, const QByteArray &to, bool isDirectory)
{
    if (isDirectory) {
        if (::mkdir(to.constData(), 0700) != 0)
            return errno;
    } else {
        const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) != 0) {
        const int error = errno;
        if (isDirectory)
            ::rmdir(to.constData());
        else
            ::unlink(to.constData());
        return error;
    }
    return 0;
}

}

bool Mover::isFree(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) != 0 && errno == ENOENT;
}

namespace {

enum class Across : quint8 { copy, refuse };

std::function<void(const QString &)> &beforeRemovingHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// The source of a move is whole at its new place: it takes a hidden noted name before a
// removal that may be long, so a kill meanwhile leaves no half item under its name (a half
// emptied folder, a Trash item half put back), and the next start ends the removal. What
// can't be removed goes back under its own name, to be seen.
void removeMovedSource(const QString &from, const TreeRemover::Options &removal, Mover::Report &report)
{
    const QByteArray source = PathText::encode(from);
    const QString aside = Copier::setAsideMovedSource(from);
    if (beforeRemovingHook())
        beforeRemovingHook()(aside.isEmpty() ? from : aside);
    if (aside.isEmpty()) {
        report.stayed = TreeRemover::remove(source, removal);
        return;
    }
    const QByteArray asideBytes = PathText::encode(aside);
    report.stayed = TreeRemover::remove(asideBytes, removal);
    if (!report.stayed.whole() && Mover::moveWithoutCopy(aside, from) == 0) {
        for (TreeRemover::Left &left : report.stayed.left) {
            if (left.path == asideBytes || left.path.startsWith(QByteArray(asideBytes + '/')))
                left.path = source + left.path.mid(asideBytes.size());
        }
        Copier::forgetMovedSource(aside);
    } else if (report.stayed.whole()) {
        Copier::forgetMovedSource(aside);
    }
}

Mover::Report moveItem(const QString &from, const QString &to, Across across, const Copier::Options &options,
                       const TreeRemover::Options &removal)
{
    Mover::Report report;
    const QByteArray source = PathText::encode(from);
    const QByteArray target = PathText::encode(to);
    struct stat status;
    if (::lstat(source.constData(), &status) != 0) {
        report.error = errno;
        return report;
    }
    const bool isDirectory = S_ISDIR(status.st_mode);
    if (isDirectory && lies_inside(QDir::cleanPath(to), from)) {
        report.error = EINVAL; // a folder cannot go inside itself
        return report;
    }
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return report;
    const int error = errno;
    if (error == EXDEV) {
        if (across == Across::refuse) {
            report.error = EXDEV;
            return report;
        }
        if (!Mover::isFree(to)) {
            report.error = EEXIST;
            return report;
        }
        // All of the source must be removable before any of it is copied.
        report.stayed = TreeRemover::check(source, removal);
        if (!report.stayed.whole()) {
            report.error = report.stayed.error();
            return report;
        }
        if ((report.error = Copier::copy(from, to, options)) != 0)
            return report;
        report.acrossFileSystems = true;
        removeMovedSource(from, removal, report);
        return report;
    }
    if (error != EINVAL) {
        report.error = error;
        return report;
    }
    // The file system does not know RENAME_NOREPLACE.
    if (!isDirectory) {
        if (::link(source.constData(), target.constData()) == 0) {
            report.error = ::unlink(source.constData()) == 0 ? 0 : errno;
            return report;
        }
        if (errno == EEXIST) {
            report.error = EEXIST;
            return report;
        }
    }
    report.error = moveOverPlaceholder(source, target, isDirectory);
    return report;
}

}

Mover::Report Mover::moveReporting(const QString &from, const QString &to, const Copier::Options &options,
                                   const TreeRemover::Options &removal)
{
    return moveItem(from, to, Across::copy, options, removal);
}

int Mover::move(const QString &from, const QString &to, const Copier::Options &options)
{
    const Report report = moveItem(from, to, Across::copy, options, {});
    return report.error ? report.error : report.stayed.error();
}

int Mover::moveWithoutCopy(const QString &from, const QString &to)
{
    return moveItem(from, to, Across::refuse, {}, {}).error;
}

void Mover::setBeforeRemovingSourceForTests(std::function<void(const QString &source)> hook)
{
    beforeRemovingHook() = std::move(hook);
}

int Mover::rename(const QString &path, const QString &newName, QString *newPath)
{
    if (newName.isEmpty() || newName == QLatin1String(".") || newName == QLatin1String("..")
        || newName.contains(QLatin1Char('/')) || newName.contains(QChar(0)))
        return EINVAL;
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? clean.left(slash + 1) : clean.left(slash);
    const QString target = folder.isEmpty() ? newName
        : folder.endsWith(QLatin1Char('/')) ? QString(folder + newName) : QString(folder + QLatin1Char('/') + newName);
    if (newPath)
        *newPath = target;
    if (target == clean)
        return 0;
    return move(clean, target);
}
