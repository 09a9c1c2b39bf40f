#pragma once

#include "platform/CompactOptional.h"
#include "platform/FileCategory.h"
#include "platform/FolderContents.h"
#include "platform/InternedText.h"
#include "platform/SharedText.h"

#include <QCollatorSortKey>
#include <QDateTime>
#include <QSharedDataPointer>
#include <QString>
#include <QUrl>

#include <optional>

// The raw values a listing reads for one entry before the item is built (what the other
// platform calls the 14 prefetched resource values). An absent value is a missing
// optional / empty text; FileItem::make never fails on missing values.
struct FileResourceValues {
    std::optional<bool> isDirectory;
    std::optional<bool> isPackage;          // no packages here: always false when read
    std::optional<bool> isHidden;           // a leading "." here
    QString localizedName;                  // empty: the file name is used
    QString typeDescription;                // the localized kind ("PDF document"); empty: absent
    QString contentType;                    // MIME type name; empty: absent
    std::optional<QDateTime> modified;
    std::optional<QDateTime> created;       // birth time
    std::optional<QDateTime> added;         // birth time, else change time
    std::optional<qint64> fileSize;
    std::optional<qint64> totalAllocatedSize;
    std::optional<qint64> allocatedSize;
    std::optional<bool> isSymbolicLink;
    std::optional<bool> isAlias;            // no aliases here
    // The category of a file of this name and type when the listing already classified it
    // (it caches that per extension); ignored for folders.
    std::optional<FileCategory> category;
};

// The figures only a folder has: what the pane model measured inside it (itemCount,
// lastAdded, contents, onThisComputer) and what the user picked for it (colour, symbol).
struct FolderFigures {
    CompactOptional<int> itemCount;          // entries inside (not hidden)
    CompactOptional<quint32, CompactNoneColour> pickedColour; // 0xRRGGBB the user picked
    CompactOptional<QDateTime> lastAdded;    // newest date added inside
    std::optional<FolderContents> contents;  // kinds inside
    QString pickedSymbol;                    // the symbol the user picked; empty when none
    CompactOptional<qint64> onThisComputer;  // bytes the tree takes on this computer

    static const FolderFigures &none();
    friend bool operator==(const FolderFigures &, const FolderFigures &) = default;
};

// One listed file or folder: a plain value, built once per listing on a worker and
// compared field by field. To stay small it keeps its parent folder's path (shared by
// every item of one listing) and its own name instead of a URL: path() and url() build
// the full location on demand. The pane model writes the folder statistics (size,
// onThisComputer, itemCount, lastAdded, contents) and isScreenshot into the copies it shows.
// Dates are UTC QDateTimes (cheap: no allocation).
struct FileItem {
    SharedText folder;                       // parent folder path, no trailing "/" (except "/"); one text a listing
    QString name;                            // the file name as shown
    // One bit each: a listing holds 100,000 of these.
    bool isFolder : 1 = false;               // a directory (no packages here)
    bool isDirectoryOnDisk : 1 = false;
    bool isHidden : 1 = false;
    bool isScreenshot : 1 = false;           // a picture that is a screen capture; category stays images
    bool isSymbolicLink : 1 = false;         // shown with a link mark; kind and size are its target's
private:
    // Where created() is kept (CreatedKept), in the bits beside the flags.
    quint8 m_createdKept : 2 = 0;
public:
    FileCategory category = FileCategory::other;
    // Kinds and type names repeat across a listing: each is kept once, program-wide (a
    // number each, packed beside the flags).
    InternedText kind;                       // the localized type description, else "Folder" / "Document"
    InternedText contentType;                // MIME type name; empty when unknown
private:
    // Bytes on disk (allocated()) in the four bytes beside the kinds when below 4 GiB, as
    // most files are; else in the rare values.
    quint32 m_allocated = kNoAllocated;
public:
    // Optional values kept compact: a listing holds 100,000 of these.
    CompactOptional<QDateTime> modified;
private:
    // The date added; the birth time too when it is the same, as it is wherever the disk
    // keeps birth times (and where it keeps none, there is no birth time): one date for two.
    CompactOptional<QDateTime> m_added;
public:
    CompactOptional<qint64> size;            // files: logical bytes (never absent); folders: measured total

    // Collation key of `name` (SortKeys), filled by the listing or SortKeys::ensureNameKeys;
    // derived from `name`, so it takes no part in equality.
    OptionalSortKey nameKey;

    // Builds the record from the values a listing read. Never fails.
    static FileItem make(const QString &folder, const QString &fileName, const FileResourceValues &values);
    // Reads the values of one path now (statx, MIME type by name) and builds the record;
    // a path that cannot be read still gives a record named by its last component.
    static FileItem fromPath(const QString &path);

    QString path() const;
    QUrl url() const; // file URL of path(); builds a QUrl each call
    bool isLinkToFolder() const { return !linkedFolder().isEmpty(); }

    // Sort keys: modified, else the distant past; added, else created, else the distant
    // past; size, else -1.
    QDateTime dateModified() const;
    QDateTime dateAdded() const;
    qint64 sortSize() const { return size.value_or(-1); }

    // The folder a symbolic link leads to: its canonical path when the target is a folder
    // other than the link itself; empty for links to files, broken links and non-links.
    static QString resolveLinkedFolder(const QString &path);
    // The same for a link moved away from where it was (into a trash): a relative target is
    // read from `wasIn`, the folder it lay in, where it leads again once put back.
    static QString resolveLinkedFolder(const QString &path, const QString &wasIn);
    // Shows this link as the link to `target` it is: its kind says so and the link's own
    // length is no size.
    void showAsLinkTo(const QString &target);

    // The earliest date sort keys use for a missing date.
    static QDateTime distantPast();

    // The folder's picked symbol attribute: 1 to 255 bytes of UTF-8, else empty.
    static QString readPickedSymbol(const QString &path);
    // The folder's picked colour attribute: exactly six hexadecimal characters, else none.
    static std::optional<quint32> readPickedColour(const QString &path);

    // Birth time; none when the disk keeps none.
    CompactOptional<QDateTime> created() const
    {
        switch (CreatedKept(m_createdKept)) {
        case CreatedKept::none:
            return std::nullopt;
        case CreatedKept::asAdded:
            return m_added;
        case CreatedKept::elsewhere:
            break;
        }
        return m_rare->created;
    }
    // Birth time, else change time (the date it came into its folder); none when unknown.
    const CompactOptional<QDateTime> &added() const { return m_added; }
    void setCreated(CompactOptional<QDateTime> date);
    void setAdded(CompactOptional<QDateTime> date);

    // Files: bytes on disk (blocks × 512); none for folders.
    CompactOptional<qint64> allocated() const
    {
        if (m_allocated == kNoAllocated)
            return std::nullopt;
        return m_allocated == kAllocatedElsewhere ? m_rare->allocated : qint64(m_allocated);
    }
    void setAllocated(CompactOptional<qint64> bytes);

    // Texts most items lack: a symbolic link to a folder: the folder's canonical path; an
    // item of a trash: where it was before. Empty otherwise.
    const QString &linkedFolder() const { return m_rare ? m_rare->linkedFolder : noText(); }
    const QString &trashOrigin() const { return m_rare ? m_rare->trashOrigin : noText(); }
    void setLinkedFolder(const QString &path);
    void setTrashOrigin(const QString &path);

    // The figures only folders have (FolderFigures); none on a file.
    const CompactOptional<int> &itemCount() const { return figures().itemCount; }
    const CompactOptional<quint32, CompactNoneColour> &pickedColour() const { return figures().pickedColour; }
    const CompactOptional<QDateTime> &lastAdded() const { return figures().lastAdded; }
    const std::optional<FolderContents> &contents() const { return figures().contents; }
    const QString &pickedSymbol() const { return figures().pickedSymbol; }
    const CompactOptional<qint64> &onThisComputer() const { return figures().onThisComputer; }
    void setItemCount(CompactOptional<int> value);
    void setPickedColour(CompactOptional<quint32, CompactNoneColour> value);
    void setLastAdded(CompactOptional<QDateTime> value);
    void setContents(std::optional<FolderContents> value);
    void setPickedSymbol(const QString &value);
    void setOnThisComputer(CompactOptional<qint64> value);
    const FolderFigures &figures() const { return m_rare ? m_rare->figures : FolderFigures::none(); }

    bool operator==(const FileItem &other) const;
    bool operator!=(const FileItem &other) const { return !(*this == other); }

private:
    struct Rare : QSharedData {
        FolderFigures figures;
        QString linkedFolder;
        QString trashOrigin;
        qint64 allocated = 0; // when m_allocated says so: 4 GiB and more
        CompactOptional<QDateTime> created; // when m_createdKept says so: another date than added
    };
    enum class CreatedKept : quint8 { none, asAdded, elsewhere };
    static constexpr quint32 kNoAllocated = 0xffffffffu;
    static constexpr quint32 kAllocatedElsewhere = 0xfffffffeu;
    static const QString &noText();
    // This item's own copy of its rare values (made on first write).
    Rare &ownRare();
    // Most items of a listing (files, not links, not trashed) hold none: one pointer instead
    // of the folder figures' 40 bytes and two texts.
    QSharedDataPointer<Rare> m_rare;
};

size_t qHash(const FileItem &item, size_t seed = 0);
