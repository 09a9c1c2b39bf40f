#pragma once

#include "browser/panes/SavedLayouts.h"
#include "browser/lookups/StoreLookups.h"
#include "platform/ComputerSearch.h"
#include "platform/FileCategory.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One result row of the quick switcher: a workspace, one of its folders, a folder or file
// found in the home folder, a saved link, a saved layout, a recent search, the row that
// searches inside files, or a page of the window (Applications, Installed, AI Agents). A
// plain value; rows may be built on any thread.
struct QuickSwitchItem {
    // What the row stands for; the payload opening it needs is in path, text, url or layout.
    enum class Kind : quint8 { folder, place, searchInside, recent, file, link, layout, workspace, page };
    // The kind filter chips, in the order they are drawn and Tab walks.
    enum class Chip : quint8 { all, workspaces, folders, images, videos, music, documents, bookmarks };

    Kind kind = Kind::searchInside;
    QString path;    // folder, place, file
    QString text;    // searchInside, recent; page: the page's key (PanesPage::key)
    QUrl url;        // link
    QUuid layout;    // layout
    QUuid workspace; // folder and workspace rows; the null UUID otherwise
    QString title;
    QString detail;
    quint32 colour = 0; // 0xRRGGBB of the badge; 0: none
    QString symbol;     // page: the symbol its sidebar row shows
    std::optional<QString> key;
    std::optional<QString> snippet;
    std::optional<FileCategory> category;
    std::optional<QDateTime> changed;

    // The row's identity: views key and scroll by it.
    QString id() const;
    bool operator==(const QuickSwitchItem &) const = default;
};

// The three ways a row is picked.
enum class QuickSwitchAction : quint8 { open, alternate, peek };

// The rows' vocabulary, builders and matching. Pure; any thread.
namespace QuickSwitch {

using Item = QuickSwitchItem;
using Chip = QuickSwitchItem::Chip;

// The violet of found places, files and searches.
inline constexpr quint32 kFoundColour = 0x6B56DC;
// Folder rows offered for a query, and for recent folders with nothing typed.
inline constexpr int kFolderRows = 20;
inline constexpr int kRecentFolderRows = 6;

// ---- Chips
const QList<Chip> &chips();
QString title(Chip chip);
Chip next(Chip chip);
Chip previous(Chip chip);
bool admits(Chip chip, const Item &item);
std::optional<QColor> dotColour(Chip chip);

// ---- Texts
// A path with the home folder written "~" (only when the home is followed by "/" or equal).
QString shortPath(const QString &path, const QString &home);
// "1 folder", "3 folders"
QString foldersText(int count);
// "1 result", "3 results"
QString resultsText(qint64 count);
// What a screen reader speaks for a row.
QString accessibilityLabel(const Item &item);

// ---- Matching
// The title split at white space, "-" and "_".
QStringList titleWords(const QString &foldedTitle);
// The rows holding every word in their title, detail or extra text, best first: the title
// begins with the words (0), a title word begins with the first word (1), the title holds
// it (2), else (3); equal scores keep the given order. `extra` is keyed by row position.
QList<Item> ranked(const QList<Item> &rows, const QStringList &foldedWords, const QList<QString> &extra = {});

// ---- Builders
struct WorkspaceRows {
    QList<Item> workspaces;
    QList<Item> folders;
};
// `description` is the workspace's own (StoreLookups::descriptionOf).
Item workspaceItem(int position, const StoreLookups::WorkspaceInfo &workspace, const QString &description = {});
WorkspaceRows workspaceItems(const QString &query, const QList<StoreLookups::WorkspaceInfo> &workspaces,
                             const std::optional<QUuid> &current, const QStringList &recentFolders,
                             const QString &home, const QList<QString> &descriptions = {});
Item linkItem(const StoreLookups::LinkInfo &link);
QList<Item> linkItems(const QString &query, const QList<StoreLookups::LinkInfo> &links);
QList<Item> layoutItems(const QString &query, const QList<SavedLayout> &layouts);
// A page of the window the switcher offers by its name.
struct PageInfo {
    QString key; // PanesPage::key
    QString title;
    QString symbol;
};
QList<Item> pageItems(const QString &query, const QList<PageInfo> &pages);
QList<Item> placeItems(const QList<ComputerSearch::Hit> &hits, const QString &home);
QList<Item> fileItems(const QList<ComputerSearch::Hit> &hits, const QHash<QString, QString> &snippets,
                      const QHash<QString, FileCategory> &categories, const QString &home);
// Images, screenshots, videos, audio, PDFs, documents, archives, installers, then the rest;
// each group in its incoming order.
QList<Item> byCategory(const QList<Item> &rows);
Item searchInside(const QString &text);
Item showAllFiles(const QString &text);

}
