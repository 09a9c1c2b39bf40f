#pragma once

#include "browser/model/DownloadSuggestion.h"
#include "browser/model/PaneTypes.h"
#include "browser/model/PathComponent.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct FileItem;
class MarkdownOpener;

// The saved-folder lists a pane's quick actions add to.
enum class SavedFolderList : quint8 { sidebarFavorites, shelfFolders, quickAccessFolders };

// What a pane's model asks of the window and of subsystems built elsewhere. The pane set
// fills these in; an empty hook leaves its action disabled (its can… test answers false)
// rather than pretending it was done. The model never reaches for a window.
struct PaneServices {
    // Interface sounds and the folder-open click (nothing plays while unset).
    std::function<void(PaneSound)> sound;
    std::function<void()> openClick;

    // Hands a file to the system (the platform Opener) the given way; returns why it could
    // not be opened, for the user, or an empty text. And whether opening a file would start
    // a program, which needs the user's answer first. These three read the disk and start
    // programs: the pane calls them on its file-opening worker, never the main thread.
    std::function<QString(const QString &path, OpenWay way)> openWithSystem;
    std::function<bool(const QString &path)> isLaunchRisk;
    // Opens a file with a chosen application (a .desktop file); false when it cannot.
    std::function<bool(const QString &path, const QString &application)> openWithApplication;

    // Markdown files: the window's Markdown page, and the current choice of opener.
    std::function<void(const QString &path)> opensMarkdown;
    std::function<MarkdownOpener()> markdownOpener;
    // Opens the uninstaller for an application.
    std::function<void(const QString &path)> opensUninstall;
    // The version of an application file (a desktop entry, an AppImage) as the Applications
    // page shows it; none when unknown. Reads the disk: called off the main thread, from
    // any thread. Unset: no version is shown.
    std::function<std::optional<QString>(const QString &path)> applicationVersion;

    // Unpacks an archive beside itself; `openWithSystemOnFailure` hands it to the system
    // when unpacking fails. Unset: archives open with the system.
    std::function<void(const QString &path, bool openWithSystemOnFailure)> unpack;

    // Adds folders to a saved-folder list, reading them off the main thread; `done` gets how
    // many were new, later, on the main thread. Unset: Add to Sidebar, Pin to Drop Shelf and
    // Add to Quick Access are disabled.
    std::function<void(SavedFolderList list, const QStringList &folders, std::function<void(int added)> done)>
        addToSavedFolders;
    // Whether the program shows a list (the sidebar does; the Drop Shelf and Quick Access
    // only once their features exist). Unset: no list is shown.
    std::function<bool(SavedFolderList list)> showsSavedFolders;
    // The Drop Shelf's hot key as text ("Ctrl+Alt+Space").
    std::function<QString()> shelfShortcutText;

    // Tidy: builds the plan for the listing and, when it would move anything, shows it for
    // confirmation and returns true. Unset: Tidy is disabled.
    std::function<bool(const QList<FileItem> &items, const QString &folder)> proposeTidy;

    // The Downloads suggestion cards for a listing. Unset: no cards.
    std::function<QList<DownloadSuggestion>(const QList<FileItem> &items, const QDateTime &now)> downloadSuggestions;

    // The path bar's trail of a folder from the sidebar's places. Unset: the home and
    // root trail of PathComponent::defaultTrail.
    std::function<QList<PathComponent>(const QString &folder)> pathTrail;

    // Stops a running search inside file contents.
    std::function<void()> cancelFind;

    // Puts text on the clipboard. Unset: the application clipboard.
    std::function<void(const QString &text)> setClipboardText;
};

// The platform's opener behind PaneServices::openWithSystem: opens `path` the given way and
// returns why it could not, or an empty text.
QString openWithPlatform(const QString &path, OpenWay way);
