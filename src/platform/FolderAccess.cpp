/*
 * Finds why a folder can't be read. probe() opens and lists it and gives an errno; explain(path,
 * error) stats the folder and its parents and hands that chain, with currentUser(), to
 * explain(chain, user, error), which decides from the facts alone. reasonText() turns the finding
 * into a sentence. The errno has to come from a failed attempt, since explain() takes 0 to mean
 * the folder opened and looks no further.
 */
#include "platform/FolderAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace FolderAccess {

namespace {

QString accessTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FolderAccess", text, comment);
}

// The three permission bits (r, w, x as 4, 2, 1) that apply to the user.
int accessBits(const PathFacts &facts, const User &user)
{
    // The first class that fits decides, as in the kernel: an owner of mode 0070 gets 0 here, even
    // when the group's bits would give 7.
    if (facts.owner == user.uid)
        return (facts.mode >> 6) & 7;
    if (user.groups.contains(facts.group))
        return (facts.mode >> 3) & 7;
    return facts.mode & 7;
}

// stat() follows links, so the facts are the target's. When it fails, for whatever reason, exists
// stays false and only the path is filled in.
PathFacts accessStat(const QString &path)
{
    PathFacts facts;
    facts.path = path;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return facts;
    facts.exists = true;
    facts.isFolder = S_ISDIR(st.st_mode);
    facts.owner = st.st_uid;
    facts.group = st.st_gid;
    facts.mode = st.st_mode;
    return facts;
}

QString accessOwnerName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString accessGroupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

}

QString modeText(mode_t mode, bool isFolder)
{
    QString text(10, u'-');
    text[0] = isFolder ? u'd' : S_ISLNK(mode) ? u'l' : u'-';
    const char letters[] = "rwxrwxrwx";
    // 0400 >> i runs from the owner's r (i = 0) to the others' x (i = 8). A folder with mode 0754
    // gives "drwxr-xr--", and the sticky bit on top makes it "drwxr-xr-T".
    for (int i = 0; i < 9; ++i) {
        if (mode & (0400 >> i))
            text[1 + i] = QLatin1Char(letters[i]);
    }
    // The special bits take the place of the x letters, upper-case when x is off.
    auto special = [&text, mode](int index, mode_t bit, mode_t execute, char on, char off) {
        if (mode & bit)
            text[index] = QLatin1Char((mode & execute) ? on : off);
    };
    special(3, S_ISUID, S_IXUSR, 's', 'S');
    special(6, S_ISGID, S_IXGRP, 's', 'S');
    special(9, S_ISVTX, S_IXOTH, 't', 'T');
    return text;
}

QString lsText(const Finding &finding)
{
    return modeText(finding.facts.mode, finding.facts.isFolder) + u' '
        + (finding.ownerName.isEmpty() ? QString::number(finding.facts.owner) : finding.ownerName) + u' '
        + (finding.groupName.isEmpty() ? QString::number(finding.facts.group) : finding.groupName);
}

// The checks go from the outside in: closed parents, a missing folder, errors that aren't about
// permission, and last the folder's own mode. Say user 1000 gets EACCES on a folder of user 1001,
// outside its group: mode 0711 leaves the user 1, without r, so otherOwner; mode 0755 leaves 5, so
// policyRefused.
Finding explain(const QList<PathFacts> &chain, const User &user, int error)
{
    Finding finding;
    finding.error = error;
    if (error == 0)
        return finding;
    // Without a chain only the errno can tell, and last() below needs an entry.
    if (chain.isEmpty()) {
        finding.reason = error == ENOENT || error == ENOTDIR ? Reason::missing : Reason::failed;
        return finding;
    }
    const PathFacts &folder = chain.last();
    // A parent that can't be searched hides everything under it, even the folder's facts.
    if (user.uid != 0) {
        // The last entry is left out, as parents are judged by x and the folder itself by r. This
        // has to come before the missing check: stat() fails below a closed parent, so the folder
        // would look absent.
        for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
            const PathFacts &parent = chain.at(i);
            if (parent.exists && parent.isFolder && !(accessBits(parent, user) & 1)) {
                finding.reason = Reason::parentClosed;
                finding.facts = parent;
                return finding;
            }
        }
    }
    finding.facts = folder;
    if (error == ENOENT || error == ENOTDIR || !folder.exists || !folder.isFolder) {
        finding.reason = Reason::missing;
        return finding;
    }
    if (error != EACCES && error != EPERM) {
        finding.reason = Reason::failed;
        return finding;
    }
    // Listing needs r; root passes any mode, so a refusal there is the policy's.
    if (user.uid != 0 && !(accessBits(folder, user) & 4))
        finding.reason = folder.owner == user.uid ? Reason::ownModeClosed : Reason::otherOwner;
    else
        finding.reason = Reason::policyRefused;
    return finding;
}

Finding explain(const QString &path, int error)
{
    if (error == 0)
        return {};
    QList<PathFacts> chain;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    chain.append(accessStat(QStringLiteral("/")));
    qsizetype from = 1;
    // For "/srv/media" the cuts fall at 4 and at the end, so the chain is "/", "/srv",
    // "/srv/media". The root is already in it, and the second condition keeps it from being added
    // twice.
    while (from <= clean.size() && clean != QLatin1String("/")) {
        const qsizetype slash = clean.indexOf(u'/', from);
        const QString prefix = slash < 0 ? clean : clean.left(slash);
        chain.append(accessStat(prefix));
        if (slash < 0)
            break;
        from = slash + 1;
    }
    Finding finding = explain(chain, currentUser(), error);
    // The ids of a path that doesn't exist are still 0 and would be looked up as root's.
    if (finding.facts.exists) {
        finding.ownerName = accessOwnerName(finding.facts.owner);
        finding.groupName = accessGroupName(finding.facts.group);
    }
    return finding;
}

QString reasonText(const Finding &finding)
{
    switch (finding.reason) {
    case Reason::none:
        return {};
    case Reason::missing:
        return accessTr("There is no folder there.");
    case Reason::parentClosed:
        // Both values go in with one arg() call, so a "%2" inside the folder's own name is left as
        // it is.
        return accessTr("The folder above it, “%1”, can’t be passed through (%2).", "a path, then ls -ld text")
            .arg(finding.facts.path, lsText(finding));
    case Reason::otherOwner:
        return accessTr("It belongs to %1, and its permissions keep others out (%2).", "a user name, then ls -ld text")
            .arg(finding.ownerName.isEmpty() ? QString::number(finding.facts.owner) : finding.ownerName,
                 lsText(finding));
    case Reason::ownModeClosed:
        // Its owner can open it again: say how, as this desktop does it.
        return accessTr("It’s yours, but its permissions keep it closed (%1). You can open it again in its "
                        "Properties › Permissions, or with “chmod u+rwx” and its path in a terminal.",
                        "ls -ld text")
            .arg(lsText(finding));
    case Reason::policyRefused:
        return accessTr("Its permissions allow it (%1), but the system’s security policy refused.", "ls -ld text")
            .arg(lsText(finding));
    case Reason::notAnswering:
        return accessTr("It isn’t answering: the drive it is on may be gone or hung.");
    case Reason::failed:
        return accessTr("It couldn’t be read: %1.").arg(QString::fromLocal8Bit(std::strerror(finding.error)));
    }
    return {};
}

int probe(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // One block of entries proves the folder lists; its size never matters.
    alignas(8) char block[4096];
    const long read = ::syscall(SYS_getdents64, fd, block, sizeof block);
    // errno is taken before close(), which may overwrite it. A read of zero bytes counts as
    // success too.
    const int error = read < 0 ? errno : 0;
    ::close(fd);
    return error;
}

User currentUser()
{
    User user;
    // The effective ids are the ones access is checked by. The effective group is added by hand
    // because getgroups() may or may not list it; contains() below keeps it from appearing twice.
    user.uid = ::geteuid();
    user.groups.append(::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(count), gid_t(0));
        // If this second call fails, got is −1, the loop doesn't run and the effective group
        // stands alone.
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i) {
            if (!user.groups.contains(groups[size_t(i)]))
                user.groups.append(groups[size_t(i)]);
        }
    }
    return user;
}

}
