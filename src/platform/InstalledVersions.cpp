/*
 * Reads entry owners, package versions and sizes out of dpkg's own files, and versions out of
 * Flatpak metainfo and snap.yaml. dpkg() compares a fresh stamp of the database with the one kept
 * beside the last table; on a difference it builds a new table in two passes, the lists for owners
 * and the status file for packages. That kept table is the state threads share, and its mutex is
 * held to compare and to store, not during the reading. flatpak() and snap() keep nothing and read
 * the disk on each call. The parsers work on bytes alone.
 */
#include "platform/InstalledVersions.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QXmlStreamReader>

#include <sys/stat.h>

namespace {

// Caps on what is read of untrusted files.
constexpr qint64 kVersionsStatusCap = 64LL * 1024 * 1024;
// A list above this is passed over whole, while the status file and the small files are cut at
// their caps.
constexpr qint64 kVersionsListCap = 16LL * 1024 * 1024;
constexpr qint64 kVersionsSmallFileCap = 1024 * 1024;

// Gives the first `cap` bytes of a longer file, so the parsers must cope with text that stops
// mid-line. A file that cannot be opened gives the same empty result as an empty one.
QByteArray versionsReadCapped(const QString &path, qint64 cap)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return {};
    return file.read(cap);
}

// Desktop-file paths of the system's folders → the Debian package that installed them.
QHash<QString, QString> versionsDpkgEntryOwners(const QString &dpkgFolder)
{
    QHash<QString, QString> owners;
    QDirIterator lists(dpkgFolder + QStringLiteral("/info"), {QStringLiteral("*.list")}, QDir::Files);
    while (lists.hasNext()) {
        const QString listPath = lists.next();
        // completeBaseName() drops just the last suffix, so a package with a dot in its name
        // survives: "foo1.2.list" gives "foo1.2", where baseName() would give "foo1".
        QString package = QFileInfo(listPath).completeBaseName();
        package = package.section(u':', 0, 0); // "libfoo:amd64" → "libfoo"
        QFile file;
        if (!RegularFile::open(file, listPath) || file.size() > kVersionsListCap)
            continue;
        const QByteArray text = file.read(kVersionsListCap);
        qsizetype at = 0;
        while (at < text.size()) {
            qsizetype end = text.indexOf('\n', at);
            // The last line may lack its newline; it then runs to the end of the text.
            if (end < 0)
                end = text.size();
            const QByteArrayView line(text.constData() + at, end - at);
            // The test runs on the raw bytes, so the many lines for other files are dropped
            // without being decoded. "/usr/share/applications/foo.desktop" passes, the folder's
            // own line "/usr/share/applications" does not. If two packages list one path, the list
            // read last wins.
            if (line.endsWith(".desktop") && line.contains("/applications/"))
                owners.insert(PathText::decode(line.toByteArray()), package);
            at = end + 1;
        }
    }
    return owners;
}

// What says the database changed: dpkg writes its status file anew (another inode, time
// or size) and adds or replaces lists in its info folder (that folder's time).
struct DpkgStamp {
    QString folder;
    // Whether the status file could be examined; without it the fields below stay zero and the
    // stamp still compares equal to another of a missing file.
    bool read = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec status{};
    timespec lists{};
    // The times are compared by seconds and nanoseconds because timespec has no comparison of its
    // own.
    bool operator==(const DpkgStamp &other) const
    {
        return folder == other.folder && read == other.read && device == other.device && inode == other.inode
            && size == other.size && status.tv_sec == other.status.tv_sec && status.tv_nsec == other.status.tv_nsec
            && lists.tv_sec == other.lists.tv_sec && lists.tv_nsec == other.lists.tv_nsec;
    }
};

// Costs two stat calls however large the database is, which is what makes asking on every call
// cheap. A file or folder that is missing leaves its fields at zero, so its later appearance
// changes the stamp.
DpkgStamp versionsDpkgStamp(const QString &folder)
{
    DpkgStamp stamp;
    stamp.folder = folder;
    struct stat status;
    if (::stat(PathText::encode(QString(folder + QStringLiteral("/status"))).constData(), &status) == 0) {
        stamp.read = true;
        stamp.device = status.st_dev;
        stamp.inode = status.st_ino;
        stamp.size = status.st_size;
        stamp.status = status.st_mtim;
    }
    struct stat lists;
    if (::stat(PathText::encode(QString(folder + QStringLiteral("/info"))).constData(), &lists) == 0)
        stamp.lists = lists.st_mtim;
    return stamp;
}

// `stamp` describes the database `table` was read from: the two are replaced together under
// `lock`, or a later call would match the wrong table.
struct DpkgKept {
    QMutex lock;
    DpkgStamp stamp;
    std::shared_ptr<const InstalledVersions::DpkgTable> table;
};

DpkgKept &versionsDpkgKept()
{
    // Never destroyed: a reading on a worker may still keep its table as the program ends.
    static auto *kept = new DpkgKept;
    return *kept;
}

}

namespace InstalledVersions {

// The result is never null: a missing database gives a table with both hashes empty. Callers may
// hold it as long as they like, since a newer reading replaces the kept pointer and leaves the old
// table untouched.
std::shared_ptr<const DpkgTable> dpkg(const QString &dpkgFolder, bool fresh)
{
    DpkgKept &kept = versionsDpkgKept();
    // The stamp is taken before the reading, so a change made while it reads is seen next time.
    const DpkgStamp stamp = versionsDpkgStamp(dpkgFolder);
    {
        const QMutexLocker locker(&kept.lock);
        // The folder is part of the stamp, so asking in turn about two folders reads each time.
        if (!fresh && kept.table && kept.stamp == stamp)
            return kept.table;
    }
    auto table = std::make_shared<DpkgTable>();
    table->owners = versionsDpkgEntryOwners(dpkgFolder);
    table->packages = InstalledApplications::parseDpkgPackages(
        versionsReadCapped(dpkgFolder + QStringLiteral("/status"), kVersionsStatusCap));
    // The lock was free during the reading, so two threads may both have read and the last to
    // store wins. If that one holds the older stamp, the next call sees a difference and reads
    // again.
    const QMutexLocker locker(&kept.lock);
    kept.stamp = stamp;
    kept.table = table;
    return table;
}

std::optional<QString> flatpak(const QStringList &flatpakFolders, const QString &id)
{
    for (const QString &folder : flatpakFolders) {
        const QString files = folder + QStringLiteral("/app/") + id + QStringLiteral("/current/active/files/share/");
        for (const QString &name : {QStringLiteral("metainfo/%1.metainfo.xml"), QStringLiteral("metainfo/%1.appdata.xml"),
                                    QStringLiteral("appdata/%1.appdata.xml")}) {
            const QByteArray xml = versionsReadCapped(files + name.arg(id), kVersionsSmallFileCap);
            if (xml.isEmpty())
                continue;
            // A file without a versioned release does not end the search: the next file name is
            // tried, then the next installation.
            if (auto version = InstalledApplications::parseMetainfoVersion(xml))
                return version;
        }
    }
    return std::nullopt;
}

std::optional<QString> snap(const QString &snapFolder, const QString &name)
{
    return InstalledApplications::parseSnapVersion(
        versionsReadCapped(snapFolder + u'/' + name + QStringLiteral("/current/meta/snap.yaml"), kVersionsSmallFileCap));
}

// Judged by the path's text alone, so the entry need not exist; a link elsewhere that leads into
// the exports does not count.
bool isFlatpakExport(const QString &entryPath)
{
    return entryPath.contains(QLatin1String("/flatpak/exports/share/applications/"));
}

bool isSnapExport(const QString &entryPath)
{
    return entryPath.contains(QLatin1String("/snapd/desktop/applications/"));
}

}

namespace InstalledApplications {

// Packages without a version are left out, so a key found here has a non-empty value.
QHash<QString, QString> parseDpkgStatus(const QByteArray &text)
{
    QHash<QString, QString> versions;
    const QHash<QString, DpkgPackage> packages = parseDpkgPackages(text);
    for (auto it = packages.constBegin(); it != packages.constEnd(); ++it)
        if (!it->version.isEmpty())
            versions.insert(it.key(), it->version);
    return versions;
}

// Walks the status file's paragraphs, one per package, gathering fields until an empty line closes
// each. Field names are matched at the start of a line, so the indented continuation lines of a
// description cannot pass for fields. Of two installed paragraphs with one name, as for two
// architectures, the later stays.
QHash<QString, DpkgPackage> parseDpkgPackages(const QByteArray &text)
{
    QHash<QString, DpkgPackage> packages;
    QString name;
    DpkgPackage package;
    bool installed = false;
    // Stores the paragraph if it named an installed package, then resets everything, so no field
    // leaks into the next one. Calling it twice in a row does no harm, as the name is then empty.
    auto finish = [&] {
        if (!name.isEmpty() && installed)
            packages.insert(name, package);
        name.clear();
        package = {};
        installed = false;
    };
    qsizetype at = 0;
    while (at <= text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView line(text.constData() + at, end - at);
        if (line.isEmpty()) {
            finish();
        } else if (line.startsWith("Package: ")) {
            name = QString::fromUtf8(line.sliced(9).trimmed());
        } else if (line.startsWith("Version: ")) {
            package.version = QString::fromUtf8(line.sliced(9).trimmed());
        } else if (line.startsWith("Status: ")) {
            // The leading space matters: "install ok installed" passes, while "not-installed" and
            // "half-installed" do not.
            installed = line.endsWith(" installed");
        } else if (line.startsWith("Installed-Size: ")) {
            bool ok = false;
            const qint64 kib = line.sliced(16).trimmed().toLongLong(&ok);
            // The bound keeps the product within qint64: below 2^40 KiB it stays below 2^50 bytes.
            // A size of 2048 becomes 2097152; an unreadable or negative one leaves the size unset.
            if (ok && kib >= 0 && kib < (qint64(1) << 40))
                package.installedBytes = kib * 1024;
        } else if (line.startsWith("Essential: ")) {
            package.system = package.system || line.sliced(11).trimmed() == "yes";
        } else if (line.startsWith("Priority: ")) {
            const QByteArrayView priority = line.sliced(10).trimmed();
            // "important" is only what every Debian installs (vim-common, for one): apt removes it.
            package.system = package.system || priority == "required";
        }
        at = end + 1;
    }
    // Closes a last paragraph whose text ends without a newline, as the loop then meets no empty
    // line after it.
    finish();
    return packages;
}

// Takes the first unindented "version:" line with a value, so nested keys are not mistaken for it.
// "version: '1.2'" gives "1.2".
std::optional<QString> parseSnapVersion(const QByteArray &snapYaml)
{
    for (const QByteArray &raw : snapYaml.split('\n')) {
        if (!raw.startsWith("version:"))
            continue;
        QByteArray value = raw.mid(8).trimmed();
        // Quotes go only as a matching pair; the length test keeps a lone quote from being taken
        // for both ends.
        if (value.size() >= 2 && (value.startsWith('\'') || value.startsWith('"')) && value.endsWith(value.at(0)))
            value = value.mid(1, value.size() - 2);
        if (!value.isEmpty())
            return QString::fromUtf8(value);
    }
    return std::nullopt;
}

// The reader goes element by element, so a release that stands before an XML error or before the
// cut at the cap is still found.
std::optional<QString> parseMetainfoVersion(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("release"))
            continue;
        const QString version = reader.attributes().value(QLatin1String("version")).toString();
        if (!version.isEmpty())
            return version; // releases are listed newest first
    }
    return std::nullopt;
}

}
