/*
 * Sorts files into a fixed set of kinds and supplies the name, title, symbol and colours of each
 * kind. One table holds the constant data, and the lookups index it by enum value, so table and
 * enum must stay in step. Classification goes from cheap to costly: folder flag, then extension
 * sets, then the MIME type, whose answer is remembered per thread. Titles are translated at each
 * call, while the untranslated title serves as the key from which a Tidy folder name is chosen.
 */
#include "platform/FileCategory.h"

#include "platform/Listing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPalette>
#include <QSet>

namespace {

// One kind's constant data. The strings are literals that live as long as the program, and both
// colours are 0xRRGGBB.
struct CategoryRow {
    FileCategory category;
    const char *raw;
    const char *title;
    const char *symbol;
    quint32 light;
    quint32 dark;
};

// In declaration order; the title doubles as Tidy's untranslated folder key.
constexpr CategoryRow kFileCategoryRows[FileCategories::count] = {
    {FileCategory::folders,     "folders",     QT_TRANSLATE_NOOP("FileCategory", "Folders"),           "folder",            0x6B56DC, 0xA897F3},
    {FileCategory::pdfs,        "pdfs",        QT_TRANSLATE_NOOP("FileCategory", "PDFs"),              "doc.richtext",      0xC53030, 0xF0605D},
    {FileCategory::images,      "images",      QT_TRANSLATE_NOOP("FileCategory", "Images"),            "photo",             0xD97706, 0xF2A54A},
    {FileCategory::screenshots, "screenshots", QT_TRANSLATE_NOOP("FileCategory", "Screenshots"),       "camera.viewfinder", 0x15803D, 0x4ADE80},
    {FileCategory::installers,  "installers",  QT_TRANSLATE_NOOP("FileCategory", "Installers"),        "shippingbox",       0x4B5563, 0xA3A9B3},
    {FileCategory::archives,    "archives",    QT_TRANSLATE_NOOP("FileCategory", "Archives"),          "archivebox",        0x78716C, 0xB3ACA6},
    {FileCategory::videos,      "videos",      QT_TRANSLATE_NOOP("FileCategory", "Videos"),            "film",              0x0E7490, 0x2CC0D6},
    {FileCategory::audio,       "audio",       QT_TRANSLATE_NOOP("FileCategory", "Audio"),             "music.note",        0xBE185D, 0xF05FA0},
    {FileCategory::documents,   "documents",   QT_TRANSLATE_NOOP("FileCategory", "Documents"),         "doc.text",          0x1E6FD9, 0x5B9BF5},
    {FileCategory::other,       "other",       QT_TRANSLATE_NOOP("FileCategory", "Other"),             "ellipsis",          0x8E8E93, 0xA1A1A8},
    {FileCategory::downloading, "downloading", QT_TRANSLATE_NOOP("FileCategory", "Still downloading"), "arrow.down.circle", 0x8E8E93, 0xA1A1A8},
};

// Finds the row by position, without a search or a bounds check. A new enum value therefore needs
// its row at the same position, and a value cast from outside the enum would read past the table.
const CategoryRow &row(FileCategory category)
{
    return kFileCategoryRows[size_t(category)];
}

QSet<QString> makeSet(std::initializer_list<const char *> values)
{
    QSet<QString> set;
    for (const char *value : values)
        set.insert(QString::fromLatin1(value));
    return set;
}

// Partial downloads of browsers and download managers.
const QSet<QString> &downloadingExtensions()
{
    // The set is allocated once and never freed, so it stays usable while other static objects are
    // being destroyed at exit. The first call builds it, and the language makes that step safe
    // across threads. The other sets here follow the same pattern.
    static const QSet<QString> &set = *new QSet<QString>(makeSet({"crdownload", "download", "part", "partial", "opdownload", "fdmdownload"}));
    return set;
}

// This platform's package formats: what can have installed an app here.
const QSet<QString> &packageExtensions()
{
    static const QSet<QString> &set = *new QSet<QString>(makeSet({"deb", "rpm", "appimage", "flatpak", "flatpakref", "snap", "run"}));
    return set;
}

// The other platform's installers, then this platform's package formats. A plain
// executable is not an installer.
const QSet<QString> &installerExtensions()
{
    // The union is taken once, when this set is first built, so a format added to the package set
    // becomes an installer as well.
    static const QSet<QString> &set = *new QSet<QString>(makeSet({"dmg", "pkg", "mpkg"}) + packageExtensions());
    return set;
}

const QSet<QString> &documentExtensions()
{
    static const QSet<QString> &set = *new QSet<QString>(makeSet({"doc", "docx", "pages", "key", "ppt", "pptx", "xls", "xlsx", "numbers",
                                              "txt", "md", "rtf", "csv", "odt", "ods", "odp", "epub"}));
    return set;
}

QString fileCategoryLowerExtension(const QString &name)
{
    // Only the last dot counts: "a.tar.gz" gives "gz" and ".profile" gives "profile". A name
    // without a dot, or ending in one, gives an empty string.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1).toLower();
}

bool isDiskImage(const QString &type)
{
    // Compared by exact name, unlike the archive test, which also follows parent types.
    static const QSet<QString> &set = *new QSet<QString>(makeSet({"application/x-apple-diskimage", "application/x-cd-image",
                                              "application/x-iso9660-image", "application/x-raw-disk-image"}));
    return set.contains(type);
}

bool isArchive(const QMimeType &mime)
{
    static const char *const kArchives[] = {
        "application/zip", "application/x-tar", "application/gzip", "application/x-bzip", "application/x-bzip2",
        "application/x-xz", "application/x-7z-compressed", "application/vnd.rar", "application/x-rar",
        "application/zstd", "application/x-lzma", "application/x-lzip", "application/x-compress",
        "application/x-archive", "application/x-cpio", "application/x-lha", "application/x-arj",
    };
    for (const char *name : kArchives) {
        // inherits() also accepts types derived from the listed one, so a format built on zip
        // counts as an archive even though its own name is not listed.
        if (mime.inherits(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

// What the other platform files under text, presentation, spreadsheet, composite content
// and rich text.
bool isDocumentType(const QMimeType &mime, const QString &type)
{
    // The name test still works when the database does not know the type; the inheritance test
    // adds text formats whose names lie outside "text/".
    if (type.startsWith(QLatin1String("text/")) || mime.inherits(QStringLiteral("text/plain")))
        return true;
    static const char *const kPrefixes[] = {
        "application/vnd.oasis.opendocument.", "application/vnd.openxmlformats-officedocument.",
        "application/vnd.ms-excel", "application/vnd.ms-powerpoint", "application/msword", "application/rtf",
        "application/vnd.apple.", "application/x-iwork-", "application/epub+zip", "application/xhtml+xml",
    };
    // Prefixes cover whole families: "application/vnd.ms-excel" also matches
    // "application/vnd.ms-excel.sheet.macroenabled.12".
    for (const char *prefix : kPrefixes) {
        if (type.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

FileCategory classifyType(const QString &type)
{
    if (type.isEmpty())
        return FileCategory::other;
    // Being per thread, the cache needs no lock. It gains one entry for each distinct type name,
    // including those that end as other.
    static thread_local QHash<QString, FileCategory> cache; // QMimeDatabase serialises its callers
    const auto cached = cache.constFind(type);
    if (cached != cache.constEnd())
        return *cached;
    FileCategory category = FileCategory::other;
    const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
    // The order decides types that fit several tests. "image/svg+xml" derives from XML and so from
    // plain text, yet it becomes images because the image test runs before the document test.
    if (type == QLatin1String("application/pdf") || mime.inherits(QStringLiteral("application/pdf")))
        category = FileCategory::pdfs;
    else if (type.startsWith(QLatin1String("image/")))
        category = FileCategory::images;
    else if (isDiskImage(type))
        category = FileCategory::installers;
    else if (mime.isValid() && isArchive(mime))
        category = FileCategory::archives;
    else if (type.startsWith(QLatin1String("video/")))
        category = FileCategory::videos;
    else if (type.startsWith(QLatin1String("audio/")))
        category = FileCategory::audio;
    else if (isDocumentType(mime, type))
        category = FileCategory::documents;
    cache.insert(type, category);
    return category;
}

}

QColor AppearanceColour::resolved(bool darkAppearance) const
{
    // Each channel is one byte of the value: 0x6B56DC gives red 107, green 86 and blue 220.
    const quint32 value = darkAppearance ? dark : light;
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

bool AppearanceColour::darkNow()
{
    // Without a GUI application there is no palette to ask, so the answer is light. Lightness runs
    // from 0 to 255, and 127 is the highest value that still counts as dark.
    return qGuiApp && QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor AppearanceColour::color() const
{
    // The appearance is looked up at each call, so a colour kept by the caller does not follow a
    // later theme change.
    return resolved(darkNow());
}

const std::array<FileCategory, FileCategories::count> &FileCategories::all()
{
    // Filled from the table on first use, so the order returned is the table's own.
    static const std::array<FileCategory, count> cases = [] {
        std::array<FileCategory, count> result {};
        for (int i = 0; i < count; ++i)
            result[size_t(i)] = kFileCategoryRows[i].category;
        return result;
    }();
    return cases;
}

QString FileCategories::rawValue(FileCategory category)
{
    return QString::fromLatin1(row(category).raw);
}

std::optional<FileCategory> FileCategories::fromRawValue(const QString &raw)
{
    // A linear search with an exact comparison: "pdfs" is found, "PDFs" is a title and gives none.
    for (const CategoryRow &entry : kFileCategoryRows) {
        if (raw == QLatin1String(entry.raw))
            return entry.category;
    }
    return std::nullopt;
}

QString FileCategories::title(FileCategory category)
{
    // The context string must equal the one in the table's QT_TRANSLATE_NOOP marks, or the lookup
    // falls back to the English text.
    return QCoreApplication::translate("FileCategory", row(category).title);
}

QString FileCategories::folderKey(FileCategory category)
{
    // Changing a title in the table changes this key too, and folders made under the former key
    // would no longer be matched by tidyFolderName().
    return QString::fromLatin1(row(category).title);
}

QString FileCategories::symbol(FileCategory category)
{
    return QString::fromLatin1(row(category).symbol);
}

AppearanceColour FileCategories::tint(FileCategory category)
{
    return {row(category).light, row(category).dark};
}

// The argument must already be in lower case and without its dot, as the sets are compared
// exactly: "part" matches, ".part" and "PART" do not. The same holds for the three tests below.
bool FileCategories::isDownloadingExtension(const QString &fileCategoryLowerExtension)
{
    return downloadingExtensions().contains(fileCategoryLowerExtension);
}

bool FileCategories::isInstallerExtension(const QString &fileCategoryLowerExtension)
{
    return installerExtensions().contains(fileCategoryLowerExtension);
}

bool FileCategories::isPackageExtension(const QString &fileCategoryLowerExtension)
{
    return packageExtensions().contains(fileCategoryLowerExtension);
}

bool FileCategories::isDocumentExtension(const QString &fileCategoryLowerExtension)
{
    return documentExtensions().contains(fileCategoryLowerExtension);
}

FileCategory FileCategories::classify(const QString &name, const QString &contentType, bool isFolder)
{
    if (isFolder)
        return FileCategory::folders;
    const QString extension = fileCategoryLowerExtension(name);
    if (!extension.isEmpty()) {
        // The partial-download test comes first, and only the last extension is seen:
        // "film.mp4.part" is downloading, not videos. A match in these sets outranks the caller's
        // content type.
        if (downloadingExtensions().contains(extension))
            return FileCategory::downloading;
        if (installerExtensions().contains(extension))
            return FileCategory::installers;
        if (documentExtensions().contains(extension))
            return FileCategory::documents;
    }
    // A type given by the caller settles the matter, even when the result is other; the name is
    // not consulted again.
    if (!contentType.isEmpty())
        return classifyType(contentType);
    if (extension.isEmpty())
        return FileCategory::other;
    // Reached for names such as "photo.png" with no type given: the extension is in none of the
    // sets, so the type is derived from the name.
    return classifyType(Listing::typeForName(name).contentType);
}

QString FileCategories::tidyFolderName(const QString &key, const QString &folder)
{
    // `key` is the text from folderKey(). With no translation installed, both names are the same.
    const QString translated = QCoreApplication::translate("FileCategory", key.toUtf8().constData());
    const QDir dir(folder);
    // The translated folder is tested first, so it wins when both folders exist.
    if (QFileInfo(dir.filePath(translated)).isDir())
        return translated;
    const QFileInfo english(dir.filePath(key));
    // A plain file that bears the English name cannot serve as the folder, so the translated name
    // is used then as well.
    if (english.exists())
        return english.isDir() ? key : translated;
    return translated;
}
