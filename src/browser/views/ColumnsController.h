#pragma once

#include "browser/model/FileGroups.h"
#include "browser/views/GridNavigation.h"
#include "platform/FileItem.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class ColumnListings;
class DirectoryModel;

// The state and the keyboard of a column browser, apart from its widgets: which folders
// stand as columns, what the current column lists (the pane's items by name), which group
// is open as a column, and how arrow keys, clicks on other columns and group rows change
// the pane. Tested without pixels; main thread.
class ColumnsController {
public:
    ColumnsController(DirectoryModel *pane, ColumnListings *listings, const QString &home);

    DirectoryModel *pane() const { return m_pane; }
    QString home() const { return m_home; }

    // The id of the group opened as a column (empty: none).
    QString openGroup() const { return m_openGroup; }
    void setOpenGroup(const QString &id) { m_openGroup = id; }

    // The folders shown as columns, root first, ending with the pane's folder.
    QStringList chain() const;
    // The current column's items: the pane's shown items by name (folders and files mixed),
    // as the shown list and the order its items stand in by name (no item is copied). Put
    // in order once per change of the pane's rows.
    const QList<FileItem> &shownItems() const;
    const QList<int> &nameOrder() const;
    int currentCount() const;
    const FileItem &currentAt(int row) const;
    // The same items copied into one list in name order.
    QList<FileItem> currentItems() const;
    void invalidateItems() { m_itemsValid = false; }
    // Items changed in place (sizes, summaries, marks): the name order stands, so it is kept.
    void patchItems();
    // How many times the current column was put in name order.
    int sortCount() const { return m_sortCount; }
    // The current column's rows while grouped: the folders by name (the groups follow).
    QList<FileItem> groupedFolders() const;
    QList<FileGroup> groups() const;

    std::optional<FileItem> selectedFolder() const;
    std::optional<FileItem> selectedFile() const;
    // The group shown as a column: the opened one, else the group of the single selected item.
    std::optional<FileGroup> openFileGroup() const;
    // The items of the open group column, by name.
    QList<FileItem> groupColumnItems() const;
    // The folders whose listings the columns need: the chain without its last folder, then
    // a selected folder.
    QStringList foldersToList() const;
    QString listingTaskKey() const;
    QString scrollKey() const;
    // The names the current column is fitted to (group rows as "title  count").
    QStringList currentColumnNames() const;

    // Keys; each returns whether it was handled.
    bool moveSelection(GridNavigation::ArrowKey key, bool extend);
    bool moveSelectionGrouped(GridNavigation::ArrowKey key);

    // A click on a row of a column left of the current one (or of the selected folder's
    // column): that column becomes the current one with the item selected; a double-click
    // opens the item.
    void clickListingRow(const FileItem &item, const QString &columnFolder, int clickCount);
    // A click on a group row opens its column.
    void clickGroup(const QString &id);

    // Hooks: the view appears; the pane moves to another folder; the selection changes.
    void appeared();
    void folderChanged();
    void selectionChanged();

private:
    QPointer<DirectoryModel> m_pane;
    QPointer<ColumnListings> m_listings;
    QString m_home;
    QString m_openGroup;
    void ensureItems() const;
    mutable QList<FileItem> m_shown;
    mutable QList<int> m_order;
    mutable bool m_itemsValid = false;
    mutable int m_sortCount = 0;
    int m_rowHint = -1; // the row the last Up or Down key went to
};
