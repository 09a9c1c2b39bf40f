/*
 * Builds the record of one file or folder from the values read for it, and keeps the values few
 * items have in a block, Rare, that copies share until one is written. fromPath() splits a path
 * and feeds make(), whose later steps read fields that earlier ones set. The setters for texts and
 * figures compare before they write, so they make or copy a block only for a real change. Equality
 * and hashing go through the accessors, so where a value is stored makes no difference.
 */
#include "platform/FileItem.h"

#include "platform/FolderAttributes.h"
#include "platform/Listing.h"
#include "platform/PathText.h"
#include "platform/Screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHashFunctions>

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString documentKind()
{
    //: The kind of a file the system knows nothing about.
    return QCoreApplication::translate("FileItem", "Document");
}

QString folderLinkKind()
{
    //: The kind of a symbolic link that leads to a folder, as the file managers of this desktop say it.
    return QCoreApplication::translate("FileItem", "Link to Folder");
}

}

FileItem FileItem::make(const QString &folder, const QString &fileName, const FileResourceValues &values)
{
    FileItem item;
    item.folder = folder;
    item.name = values.localizedName.isEmpty() ? fileName : values.localizedName;
    const bool isDirectory = values.isDirectory.value_or(false);
    const bool isPackage = values.isPackage.value_or(false);
    // A directory is settled first, so the link branch is never tried for one. A package is a
    // directory on disk that does not count as a folder, and a missing flag counts as false.
    if (isDirectory) {
        item.isFolder = !isPackage;
        item.isDirectoryOnDisk = true;
    } else if (values.isSymbolicLink.value_or(false) || values.isAlias.value_or(false)) {
        item.isSymbolicLink = true;
        item.setLinkedFolder(resolveLinkedFolder(item.path()));
    }
    item.isHidden = values.isHidden.value_or(fileName.startsWith(QLatin1Char('.')));
    if (!values.typeDescription.isEmpty())
        item.kind = values.typeDescription;
    else
        item.kind = isDirectory ? Listing::folderKind() : documentKind();
    item.contentType = values.contentType;
    // Reads isFolder and contentType, so both must be set by now. A category passed in wins for
    // anything but a folder.
    item.category = values.category && !item.isFolder
        ? *values.category
        : FileCategories::classify(fileName, item.contentType, item.isFolder);
    if (item.category == FileCategory::images) {
        item.isScreenshot = Screenshots::hasScreenshotName(fileName) || Screenshots::isInScreenshotsFolder(item.path())
            || Screenshots::hasScreenCaptureAttribute(item.path());
    }
    item.modified = values.modified;
    // Added goes in before created: setCreated() then finds an equal birth time already there and
    // needs no Rare block for a second date.
    item.setAdded(values.added);
    item.setCreated(values.created);
    if (isDirectory) {
        if (!isPackage) {
            const QString path = item.path();
            item.setPickedSymbol(readPickedSymbol(path));
            item.setPickedColour(readPickedColour(path));
        }
    } else {
        item.size = values.fileSize; // none when it could not be read: unknown, never 0 bytes
        // Falls back from the total to the plain allocated size, then to the file size, then to 0:
        // with only a file size of 700 the item gets 700. A directory keeps none.
        item.setAllocated(values.totalAllocatedSize ? *values.totalAllocatedSize
                                                    : values.allocatedSize.value_or(values.fileSize.value_or(0)));
    }
    // Has to come last, because it replaces the kind, size and allocated bytes set above. The
    // target is passed as a copy, since linkedFolder() returns a reference into the very block
    // that the call may write to.
    if (item.isLinkToFolder())
        item.showAsLinkTo(QString(item.linkedFolder()));
    return item;
}

FileItem FileItem::fromPath(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return make(QString(), clean, Listing::read(QString(), clean));
    // The root has no parent: it is kept as an empty folder with the name "/", which path() gives
    // back unchanged.
    if (clean == QLatin1String("/"))
        return make(QString(), clean, Listing::read(QString(), clean));
    // A slash at position 0 is itself the parent: "/etc" becomes "/" and "etc", where left(0)
    // would give an empty folder.
    const QString folder = slash == 0 ? QStringLiteral("/") : clean.left(slash);
    const QString name = clean.mid(slash + 1);
    return make(folder, name, Listing::read(folder, name));
}

QString FileItem::path() const
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QUrl FileItem::url() const
{
    return QUrl::fromLocalFile(path());
}

QDateTime FileItem::distantPast()
{
    static const QDateTime date(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

QDateTime FileItem::dateModified() const
{
    return modified ? *modified : distantPast();
}

QDateTime FileItem::dateAdded() const
{
    if (m_added)
        return *m_added;
    const CompactOptional<QDateTime> birth = created();
    return birth ? *birth : distantPast();
}

QString FileItem::resolveLinkedFolder(const QString &path)
{
    const QByteArray file = PathText::encode(path);
    struct stat link;
    if (::lstat(file.constData(), &link) != 0 || S_ISDIR(link.st_mode) || !S_ISLNK(link.st_mode))
        return {};
    char resolved[PATH_MAX];
    if (!::realpath(file.constData(), resolved))
        return {}; // broken or looping link
    const QString target = PathText::decode(resolved);
    if (target == QDir::cleanPath(path))
        return {};
    struct stat status;
    // realpath() also succeeds for a file, so the target's type is checked before it counts as a
    // folder.
    if (::stat(resolved, &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return target;
}

QString FileItem::resolveLinkedFolder(const QString &path, const QString &wasIn)
{
    const QByteArray file = PathText::encode(path);
    struct stat link;
    if (::lstat(file.constData(), &link) != 0 || !S_ISLNK(link.st_mode) || wasIn.isEmpty())
        return {};
    char text[PATH_MAX];
    const ssize_t length = ::readlink(file.constData(), text, sizeof text);
    // readlink() cuts a long target without an error and adds no terminating zero, so a full
    // buffer is taken as cut off and the bytes are copied by length.
    if (length <= 0 || size_t(length) >= sizeof text)
        return {};
    const QByteArray target(text, qsizetype(length));
    if (target.startsWith('/'))
        return resolveLinkedFolder(path);
    char resolved[PATH_MAX];
    // A link holding "../music" that lay in "/home/a/docs" is resolved from
    // "/home/a/docs/../music", which gives "/home/a/music" when no part of that is itself a link.
    const QByteArray from = PathText::encode(wasIn) + '/' + target;
    if (!::realpath(from.constData(), resolved))
        return {};
    struct stat status;
    if (::stat(resolved, &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return PathText::decode(resolved);
}

void FileItem::showAsLinkTo(const QString &target)
{
    setLinkedFolder(target);
    kind = folderLinkKind();
    size.reset();
    setAllocated(0);
}

QString FileItem::readPickedSymbol(const QString &path)
{
    return FolderAttributes::readSymbol(path).value_or(QString());
}

std::optional<quint32> FileItem::readPickedColour(const QString &path)
{
    return FolderAttributes::readColour(path);
}

bool FileItem::operator==(const FileItem &other) const
{
    // Items that share one block, or both have none, skip the comparison of its contents.
    // Otherwise the accessors supply empty defaults, so an item with an empty block equals one
    // with no block. Rare is not compared whole, because an old date or byte count can linger
    // there unread.
    return name == other.name && folder == other.folder && isFolder == other.isFolder
        && isDirectoryOnDisk == other.isDirectoryOnDisk && isHidden == other.isHidden
        && isScreenshot == other.isScreenshot && isSymbolicLink == other.isSymbolicLink && category == other.category
        && kind == other.kind && contentType == other.contentType && modified == other.modified
        && created() == other.created() && added() == other.added() && size == other.size && allocated() == other.allocated()
        && (m_rare == other.m_rare || (figures() == other.figures() && linkedFolder() == other.linkedFolder()
                                       && trashOrigin() == other.trashOrigin()));
}

const FolderFigures &FolderFigures::none()
{
    static const FolderFigures empty;
    return empty;
}

const QString &FileItem::noText()
{
    static const QString none;
    return none;
}

FileItem::Rare &FileItem::ownRare()
{
    if (!m_rare)
        m_rare = new Rare;
    return *m_rare; // detaches from the copies sharing it
}

void FileItem::setAllocated(CompactOptional<qint64> bytes)
{
    // The two highest 32-bit values are markers, so 4,294,967,293 is the largest count kept
    // inline; anything above it, and a negative count, goes to Rare.
    if (!bytes) {
        m_allocated = kNoAllocated;
    } else if (*bytes >= 0 && *bytes < qint64(kAllocatedElsewhere)) {
        m_allocated = quint32(*bytes);
    } else {
        ownRare().allocated = *bytes;
        m_allocated = kAllocatedElsewhere;
    }
}

void FileItem::setCreated(CompactOptional<QDateTime> date)
{
    if (!date) {
        m_createdKept = quint8(CreatedKept::none);
    } else if (date == m_added) {
        // Only a marker is stored, so from here on created() reads m_added; whoever changes that
        // date must save the birth time first, as setAdded() does.
        m_createdKept = quint8(CreatedKept::asAdded);
    } else {
        ownRare().created = std::move(date);
        m_createdKept = quint8(CreatedKept::elsewhere);
    }
}

void FileItem::setAdded(CompactOptional<QDateTime> date)
{
    // Taken out before m_added changes, because it may be kept as the same date. With both on 1
    // May and a new added date of 5 May, setCreated() finds them different and moves 1 May into
    // Rare; otherwise created() would answer 5 May.
    CompactOptional<QDateTime> birth = created();
    m_added = std::move(date);
    setCreated(std::move(birth));
}

void FileItem::setLinkedFolder(const QString &path)
{
    // A link that leads to no folder passes an empty text, which equals the default, so no block
    // is made for it.
    if (linkedFolder() != path)
        ownRare().linkedFolder = path;
}

void FileItem::setTrashOrigin(const QString &path)
{
    if (trashOrigin() != path)
        ownRare().trashOrigin = path;
}

// A write that changes nothing makes no copy of the figures.
void FileItem::setItemCount(CompactOptional<int> value)
{
    if (!(figures().itemCount == value))
        ownRare().figures.itemCount = value;
}

void FileItem::setPickedColour(CompactOptional<quint32, CompactNoneColour> value)
{
    if (!(figures().pickedColour == value))
        ownRare().figures.pickedColour = value;
}

void FileItem::setLastAdded(CompactOptional<QDateTime> value)
{
    if (!(figures().lastAdded == value))
        ownRare().figures.lastAdded = std::move(value);
}

void FileItem::setContents(std::optional<FolderContents> value)
{
    if (figures().contents != value)
        ownRare().figures.contents = std::move(value);
}

void FileItem::setOnThisComputer(CompactOptional<qint64> value)
{
    if (!(figures().onThisComputer == value))
        ownRare().figures.onThisComputer = value;
}

void FileItem::setPickedSymbol(const QString &value)
{
    if (figures().pickedSymbol != value)
        ownRare().figures.pickedSymbol = value;
}

namespace {

template <typename Optional>
size_t hashOptional(const Optional &value, size_t seed)
{
    // Presence goes in first, so an unknown size and a size of 0 take different steps.
    seed = qHash(value.has_value(), seed);
    return value ? qHash(*value, seed) : seed;
}

}

// Equal items must hash alike, so nothing goes in here that operator== does not compare. The
// reverse is allowed: isSymbolicLink is compared but not hashed, which can only cost a collision.
size_t qHash(const FileItem &item, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, item.folder);
    seed = combine(seed, item.name);
    seed = combine(seed, item.isFolder);
    seed = combine(seed, item.isDirectoryOnDisk);
    seed = combine(seed, item.linkedFolder());
    seed = combine(seed, item.trashOrigin());
    seed = combine(seed, item.isHidden);
    seed = combine(seed, item.kind);
    seed = combine(seed, item.contentType);
    seed = combine(seed, uint(item.category));
    seed = hashOptional(item.modified, seed);
    seed = hashOptional(item.created(), seed);
    seed = hashOptional(item.added(), seed);
    seed = hashOptional(item.size, seed);
    seed = hashOptional(item.allocated(), seed);
    const FolderFigures &figures = item.figures();
    seed = hashOptional(figures.itemCount, seed);
    seed = hashOptional(figures.lastAdded, seed);
    seed = qHash(figures.contents.has_value(), seed);
    if (figures.contents) {
        for (int count : figures.contents->kinds)
            seed = combine(seed, count);
        seed = combine(seed, figures.contents->folders);
        seed = combine(seed, figures.contents->isProject);
        seed = combine(seed, figures.contents->unreadable);
    }
    seed = combine(seed, figures.pickedSymbol);
    seed = hashOptional(figures.pickedColour, seed);
    seed = hashOptional(figures.onThisComputer, seed);
    seed = combine(seed, item.isScreenshot);
    return seed;
}
