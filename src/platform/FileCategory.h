#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The program's one vocabulary for the kind of a file, in this order everywhere
// (grouping, Tidy, home search, Smart Clean). Classification never yields
// `screenshots`: a screen capture is `images` with FileItem::isScreenshot set.
enum class FileCategory : quint8 {
    folders,
    pdfs,
    images,
    screenshots,
    installers,
    archives,
    videos,
    audio,
    documents,
    other,
    downloading,
};

// A fixed colour with one 0xRRGGBB value for the light appearance and one for the dark.
struct AppearanceColour {
    quint32 light = 0;
    quint32 dark = 0;

    QColor resolved(bool darkAppearance) const;
    // The value for the application's current appearance (dark when the palette's
    // window colour is dark). Main thread.
    QColor color() const;
    // Whether the application's appearance is dark now, for colours resolved elsewhere. Main thread.
    static bool darkNow();
    friend bool operator==(const AppearanceColour &, const AppearanceColour &) = default;
};

inline AppearanceColour appearanceColour(quint32 light, quint32 dark) { return {light, dark}; }

namespace FileCategories {

constexpr int count = 11;

// Every case, in declaration order.
const std::array<FileCategory, count> &all();

QString rawValue(FileCategory category);
// Exactly the eleven raw values (case-sensitive); anything else gives none.
std::optional<FileCategory> fromRawValue(const QString &raw);

// The localized display text ("PDFs", "Still downloading").
QString title(FileCategory category);
// The same text untranslated: the key of Tidy's folder names.
QString folderKey(FileCategory category);
// A symbol name for Symbols ("doc.richtext").
QString symbol(FileCategory category);
AppearanceColour tint(FileCategory category);

// Classifies an item: `name` is its file name (the extension is read from it),
// `contentType` its MIME type name when the caller has one (empty: looked up from the
// name's extension). First match wins: folder, the extension sets (still downloading,
// installers including this platform's package formats, documents), then the type.
// Thread-safe.
FileCategory classify(const QString &name, const QString &contentType, bool isFolder);

// Lower-case extension sets, built once.
bool isDownloadingExtension(const QString &lowerExtension);
bool isInstallerExtension(const QString &lowerExtension);
// This platform's package formats (deb, rpm, AppImage, Flatpak, Snap, .run): the installers
// that can have installed an app here. Another platform's installer is an installer all the
// same, but never one of an app installed on this computer.
bool isPackageExtension(const QString &lowerExtension);
bool isDocumentExtension(const QString &lowerExtension);

// The localized name of the Tidy folder for `key` in `folder`: the translated name when
// such a folder exists or when no folder named `key` exists, else `key` (a folder made
// earlier under the English name is reused).
QString tidyFolderName(const QString &key, const QString &folder);

}

inline size_t qHash(FileCategory category, size_t seed = 0) noexcept
{
    return ::qHash(uint(category), seed);
}
