// Selection: clicks, ranges over the display rows, the selected items, and how the
// selection survives hiding and folding.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Defaults.h"
#include "platform/FirstFrame.h"
#include "platform/ProcessInfo.h"

// Keeps the selection in step with a listing that changes under it, and answers what is selected
// and how large it is. After each listing followListing drops vanished paths, carries out wishes
// stored earlier, such as selecting everything or a pending item, and only then starts the
// measuring. Selected items may lie in the listing, in folders opened in place or among a search's
// results, so the lookups go through all three. Very large selections are kept as spans of rows,
// and the code uses m_shown.rowsOf to avoid building a path for each row.
void DirectoryModel::selectionDidChange()
{
    const QString only = m_selection.only();
    if (!only.isEmpty())
        m_statistics.measureFirst(only);
}

void DirectoryModel::followListing(const QString &folder, bool quiet)
{
    // A path survives if the listing has it or a folder opened in place holds it. Removal is
    // gathered first because the selection must not change while it is walked.
    if (!m_selection.isEmpty()) {
        QSet<QString> gone;
        for (const QString &path : m_selection) {
            if (positionOf(path) < 0 && !m_inPlace.holdsNested(path))
                gone.insert(path);
        }
        m_selection.remove(gone);
    }

    m_inPlace.sync();
    // The exchange clears the wish even when it named another folder, so a select-all asked for
    // elsewhere cannot strike on a later visit.
    if (!m_selectAllWhenListed.isEmpty() && std::exchange(m_selectAllWhenListed, QString()) == folder)
        selectAll();

    if (!m_actions.renaming().isEmpty() && positionOf(m_actions.renaming()) < 0)
        m_actions.endRename();
    PaneSelection::Pending &pending = m_selection.pending();
    // A pending item whose parent is open in place is left waiting, because its position cannot be
    // found in this listing. Otherwise it is taken now and forgotten, even if the listing turns
    // out not to have it.
    if (!pending.path.isEmpty() && !m_inPlace.isOpenInPlace(PaneModel::parentPath(pending.path))) {
        const QString path = std::exchange(pending.path, QString());
        const QSet<QString> alongside = std::exchange(pending.alongside, {});
        if (positionOf(path) >= 0) {
            QSet<QString> picked{path};
            for (const QString &item : alongside)
                if (positionOf(item) >= 0)
                    picked.insert(item);
            m_selection.set(picked);
            // The views scroll to the cursor.
            m_selection.setCursor(path);
            if (std::exchange(pending.peek, false)) {
                // togglePeek would close a Peek that is already open, so it is closed first; the
                // toggle then opens one on the new selection.
                m_opening.closePeek();
                m_opening.togglePeek();
            }
            if (pending.rename)
                m_actions.startRename(QString(), false);
        }
    }
    pending.peek = false;
    // The wish to rename lasts as long as its path is still waiting; the wish to peek does not
    // outlive this call.
    if (pending.path.isEmpty())
        pending.rename = false;

    // The free space and the folders' sizes are read once the first window is drawn: its
    // first frame waits for neither.
    FirstFrame::whenDrawn(this, [this, folder, quiet, generation = m_listing.generation()] {
        // The generation was captured when the callback was made, so a mismatch means another
        // listing came in before the first window was drawn.
        if (generation != m_listing.generation())
            return; // a later listing measures its own
        m_statistics.readAvailableSpace(folder);
        m_statistics.start(m_listing.items(), quiet, m_listing.takeStaleFolders(generation));
        selectionDidChange(); // a folder selected alone is measured first
    });
    m_screenshots.listed(Clock::shared().now());
}

void DirectoryModel::selectRange(const QString &path, bool adding, const std::optional<QList<FileItem>> &rows)
{
    const QList<FileItem> list = rows ? *rows : displayRows();
    // Rows that are an arrangement with its positions: no path made for each row.
    if (const std::optional<PaneSelection::Rows> indexed = m_shown.rowsOf(list))
        m_selection.selectRange(path, adding, *indexed);
    else
        m_selection.selectRange(path, adding, list);
}

void DirectoryModel::selectAll()
{
    // Everything means the whole folder: it is selected once its listing is in.
    if (firstRowsWhole()) {
        m_selectAllWhenListed = currentFolder();
        return;
    }
    // Folders are left out while they are shown folded, which also rules out the span below: one
    // span from first to last row would include them.
    QSet<QString> all;
    const bool withoutFolders = foldersShownFolded();
    const QList<FileItem> shown = shownItems();
    // Many rows are selected as one span of the arrangement.
    if (!withoutFolders && shown.size() >= PaneSelection::kSpansFrom) {
        if (const std::optional<PaneSelection::Rows> rows = m_shown.rowsOf(shown)) {
            // Both ends are inclusive, hence size - 1.
            m_selection.setRows(*rows, 0, shown.size() - 1);
            return;
        }
    }
    for (const FileItem &item : shown)
        if (!(withoutFolders && item.isFolder))
            all.insert(item.path());
    m_selection.set(all);
}

// Collects from the listing, then from folders opened in place, then from a search's results.
// Order within the listing is kept; the folders opened in place come in the hash's order, which is
// not a sorted one.
QList<FileItem> DirectoryModel::selectedItems() const
{
    QList<FileItem> selected;
    if (m_selection.isEmpty())
        return selected;
    // The listing first, in its order, through the position index.
    QList<int> positions;
    for (const QString &path : m_selection) {
        const int index = positionOf(path);
        if (index >= 0)
            positions.append(index);
    }
    // The selection is not walked in listing order, so sorting the positions restores it.
    std::sort(positions.begin(), positions.end());
    for (int index : std::as_const(positions))
        selected.append(m_listing.items().at(index));
    // Parents of the selected paths let whole nested listings be skipped when nothing in them is
    // selected.
    QSet<QString> parents;
    for (const QString &path : m_selection)
        parents.insert(PaneModel::parentPath(path));
    const QHash<QString, QList<FileItem>> &nested = m_inPlace.nested();
    for (auto it = nested.cbegin(); it != nested.cend(); ++it) {
        if (!parents.contains(it.key()))
            continue;
        for (const FileItem &item : *it)
            if (m_selection.contains(PaneModel::joinPath(it.key(), item.name)))
                selected.append(item);
    }
    if (m_opened && m_opened->kind == OpenedPlace::Kind::search)
        for (const FileItem &item : m_found)
            if (m_selection.contains(item.path()))
                selected.append(item);
    return selected;
}

std::optional<qint64> DirectoryModel::selectedTotalSize() const
{
    // Two levels of optional: an empty outer one means not added up yet, while an empty inner one
    // is a finished answer, that no selected item has a known size. Both kinds of answer are kept,
    // so the sum is not repeated on each call.
    if (!m_selectedTotal)
        m_selectedTotal = addUpSelectedSizes();
    return *m_selectedTotal;
}

std::optional<qint64> DirectoryModel::addUpSelectedSizes() const
{
    qint64 total = 0;
    // Tells a total of zero from no known size: sizes 100 and unknown give 100, a single empty
    // file gives 0, and all unknown gives nothing.
    bool any = false;
    const auto add = [&](const FileItem &item) {
        if (item.size) {
            total += *item.size;
            any = true;
        }
    };
    std::optional<PaneSelection::RowSpans> spans;
    const QList<FileItem> shown = m_selection.isSpans() ? shownItems() : QList<FileItem>();
    if (m_selection.isSpans())
        if (const std::optional<PaneSelection::Rows> rows = m_shown.rowsOf(shown))
            spans = m_selection.rowSpans(*rows);
    // Without spans, or when the shown rows have no arrangement to match them against, the
    // selected items are collected one by one.
    if (!spans) {
        for (const FileItem &item : selectedItems())
            add(item);
        return any ? std::optional(total) : std::nullopt;
    }
    // One pointer walks the switched-off rows alongside the spans, which relies on both being in
    // ascending order. For a span 0 to 5 with rows 2 and 4 off, rows 0, 1, 3 and 5 are added.
    auto off = spans->offRows.cbegin();
    for (const auto &[first, last] : std::as_const(spans->spans)) {
        for (qsizetype row = first; row <= last; ++row) {
            while (off != spans->offRows.cend() && *off < row)
                ++off;
            if (off != spans->offRows.cend() && *off == row)
                continue;
            add(shown.at(row));
        }
    }
    // Paths selected apart from the spans are added by lookup; those no longer found are skipped.
    for (const QString &path : std::as_const(spans->on))
        if (const FileItem *item = findItem(path))
            add(*item);
    return any ? std::optional(total) : std::nullopt;
}

std::optional<FileItem> DirectoryModel::selectedItem() const
{
    if (m_selection.size() != 1)
        return std::nullopt;
    const QList<FileItem> selected = selectedItems();
    // The selection can still name one path that no list holds any more, so a size of 1 does not
    // promise an item.
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first();
}

void DirectoryModel::pruneHiddenSelection()
{
    if (m_selection.isEmpty())
        return;
    QSet<QString> visible;
    const QList<FileItem> shown = shownItems();
    // A search's result still being made prunes the selection when it is shown: the earlier
    // result may lack rows the new text shows.
    if (m_shown.isFiltering())
        return;
    // The arrangement's positions answer for its rows, else a set of every shown path.
    const std::optional<PaneSelection::Rows> rows = m_shown.rowsOf(shown);
    if (!rows)
        for (const FileItem &item : shown)
            visible.insert(item.path());
    // Children of folders opened in place are not among the shown rows checked above, so they are
    // added here, hidden ones only while hidden files are shown. This does not apply while a
    // search, group or review is open.
    if (!m_opened && m_inPlace.canOpenInPlace()) {
        const QHash<QString, QList<FileItem>> &nested = m_inPlace.nested();
        for (const QString &open : m_inPlace.openInPlace()) {
            const auto listing = nested.constFind(open);
            if (listing == nested.cend())
                continue;
            for (const FileItem &child : *listing)
                if (m_showHidden || !child.isHidden)
                    visible.insert(child.path());
        }
    }
    m_selection.keepOnly(
        [&](const QString &path) { return (rows && rows->rowOf(path) >= 0) || visible.contains(path); });
}

void DirectoryModel::setFoldersFolded(bool folded)
{
    if (PaneModel::assign(this, m_foldersFolded, folded, &DirectoryModel::foldersFoldedChanged))
        m_shown.resetRows(PaneShown::Rows::display);
    // Folded folders are out of sight, so they leave the selection. Anchor and cursor are cleared
    // too when they stand on a folder; otherwise the next range or key press would start from a
    // row that is not visible.
    if (folded) {
        QSet<QString> folders;
        const QList<FileItem> all = allItems();
        for (const FileItem &item : all)
            if (item.isFolder)
                folders.insert(item.path());
        m_selection.remove(folders);
        if (folders.contains(m_selection.anchor()))
            m_selection.setAnchor(QString());
        if (folders.contains(m_selection.cursor()))
            m_selection.setCursor(QString());
    }
    // Tests stop here so that they do not write to the stored settings.
    if (ProcessInfo::isRunningTests())
        return;
    const QString key = PaneModel::foldedKey(currentFolder());
    // Unfolded is the default and is stored as the absence of the key, so just the folded folders
    // take up an entry.
    if (folded)
        Defaults::shared().setBoolean(key, true);
    else
        Defaults::shared().remove(key);
}
