#pragma once

#include "platform/FileCategory.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

struct FolderContents;

// Why a folder got its automatic symbol; the symbol picker shows the reason's text under
// its "Automatic" choice.
struct SymbolReason {
    enum class Kind : quint8 {
        specialFolder, // a standard folder of the home folder, the home or Applications
        fromName,      // a word of its name
        codeProject,
        onlyFolders,
        emptyFolder,
        mixedFiles,
        cannotOpen,
        mostly, // at least 60 % of its files are of `category`
        more,   // more files of `category` than of any other kind
    };
    Kind kind = Kind::emptyFolder;
    FileCategory category = FileCategory::other; // for mostly and more

    bool operator==(const SymbolReason &) const = default;

    QString text() const;
};

// The symbol a folder shows when the user picked none: from the standard folders, its name
// and a summary of what it holds. Tables are built once; safe on the main thread.
namespace FolderSymbols {

// "house" for the home folder, "app.dashed" for /Applications and ~/Applications, and the
// standard folders directly in the home folder ("Downloads" → "arrow.down.circle" …). `home`
// none means the current user's home.
std::optional<QString> specialFolderSymbol(const QUrl &url, const std::optional<QString> &home = std::nullopt);
// The first entry of the name-words table that holds a word of the name.
std::optional<QString> symbolFromName(const QString &name);
// The kind that makes up at least 60 % of three or more files, unless it is other or
// still downloading.
std::optional<FileCategory> dominantCategory(const FolderContents &contents);
// The symbol and its reason, first rule that applies; no symbol when nothing is known of the
// contents and neither the place nor the name decides.
std::pair<std::optional<QString>, SymbolReason> automaticFolderSymbol(const std::optional<QUrl> &url,
                                                                     const QString &name,
                                                                     const std::optional<FolderContents> &contents);

}
