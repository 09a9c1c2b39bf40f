/*
 * Lays out a strip of column panels, one for each folder of the chain, then one for a selected
 * folder or an opened group, then a preview of a selected file. Signals from the pane, the
 * listings and the settings lead to refresh(), which asks m_columns what should stand, reuses
 * panels by key, drops the others and reorders the layout. Clicks, drags, drops and menus come
 * back through the callbacks each panel is given, and keys through keyPressEvent(); both change
 * the pane or m_columns, and the next refresh shows the result. The rename field and the
 * accessibility state are synced last, once the panels are in place.
 */
#include "browser/views/ColumnsView.h"

#include "browser/fileops/FileClipboard.h"
#include "browser/model/ColumnListings.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ArrivalFrame.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/DragUrls.h"
#include "browser/views/ItemDrag.h"
#include "browser/views/RenameField.h"
#include "browser/views/ViewAccessibility.h"
#include "browser/views/ViewLook.h"
#include "settings/ArrivalMotion.h"
#include "settings/MotionStyle.h"
#include "settings/views/WindowCrossFade.h"
#include "settings/AppSettings.h"
#include "settings/ThemeTypeface.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>


namespace {
// A folder column's key is its path. The prefix keeps a group's key apart from those, as one
// lookup finds the panels and one store keeps the widths for both: a group with the id "x" gets
// "group:x".
const QString kGroupKey = QStringLiteral("group:");

}

// Members are initialised in the order the class declares them, not the order written here, so
// m_listings has to stay declared ahead of m_columns, which is handed the pointer.
ColumnsView::ColumnsView(DirectoryModel *pane, const QString &home, QWidget *parent)
    : QScrollArea(parent)
    , m_pane(pane)
    , m_listings(new ColumnListings(this))
    , m_columns(pane, m_listings, home)
    , m_controller(pane)
{
    setObjectName(QStringLiteral("ColumnsView"));
    // Items cut and not yet pasted are drawn dimmed; they brighten as the cut goes.
    connect(&FileClipboard::shared(), &FileClipboard::cutPathsChanged, this, [this] {
        // Looked up at each change, because columns come and go with the chain and a list kept
        // from here would go stale.
        for (QAbstractItemView *column : findChildren<QAbstractItemView *>())
            column->viewport()->update();
    });
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    m_strip = new QWidget;
    m_layout = new QHBoxLayout(m_strip);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch takes the spare width and so keeps the columns at the left. Panels and preview
    // are inserted at counted slots before it, so it must stay the last entry.
    m_layout->addStretch(1);
    setWidget(m_strip);

    connect(m_listings, &ColumnListings::listingsChanged, this, &ColumnsView::refresh);
    // The cached items are marked stale before the refresh, which reads them at once; the other
    // way round the columns would show the old rows.
    const auto again = [this] {
        m_columns.invalidateItems();
        refresh();
    };
    connect(pane, &DirectoryModel::shownItemsReset, this, again);
    // The cheaper path for items changed in place: the order by name is kept, so a size arriving
    // does not sort the column again.
    connect(pane, &DirectoryModel::shownItemsPatched, this, [this] {
        m_columns.patchItems();
        refresh();
    });
    connect(pane, &DirectoryModel::groupedRowsChanged, this, &ColumnsView::refresh);
    connect(&pane->history(), &PaneHistory::columnsStartChanged, this, &ColumnsView::refresh);
    connect(pane, &DirectoryModel::showHiddenChanged, this, &ColumnsView::refresh);
    connect(pane, &DirectoryModel::groupModeChanged, this, &ColumnsView::refresh);
    connect(pane, &DirectoryModel::openedChanged, this, &ColumnsView::refresh);
    // The controller settles its own state for the new folder first, since refresh() asks it for
    // the chain, the open group and the scroll key.
    connect(&pane->history(), &PaneHistory::currentFolderChanged, this, [this] {
        m_columns.folderChanged();
        refresh();
    });
    // Same order as for a folder change: the open group can depend on the selection, so the
    // controller hears of it before the columns are built.
    connect(&pane->selection(), &PaneSelection::changed, this, [this] {
        m_columns.selectionChanged();
        refresh();
    });
    m_controller.followKeys(this, [this] { refresh(); });
    AppSettings &settings = AppSettings::shared();
    connect(&settings, &AppSettings::fitsNameColumnChanged, this, &ColumnsView::refresh);
    // These settings change how things look and not which rows stand, so the strip is repainted
    // without a refresh. The empty qOverload picks the update() that takes no arguments.
    for (auto signal : {&AppSettings::accentColourChanged, &AppSettings::appearanceChanged,
                        &AppSettings::folderStyleChanged, &AppSettings::folderColourChanged})
        connect(&settings, signal, m_strip, qOverload<>(&QWidget::update));
    refresh();
}

ColumnsView::~ColumnsView() = default;

// Passing no value hands the choice back to the app setting.
void ColumnsView::setFitsNamesOverride(std::optional<bool> fits)
{
    m_fitsOverride = fits;
    refresh();
}

// An override of false still counts as a value: with the setting on and the override false, the
// columns do not fit their names.
bool ColumnsView::fitting() const
{
    return m_fitsOverride.value_or(AppSettings::shared().fitsNameColumn());
}

// ---- Widths ----

qreal ColumnsView::fitColumnWidth(const QStringList &names)
{
    // Names are measured at 13 times the typeface's scale, so a scale of 1.2 measures at 15.6. A
    // theme without a typeface counts as scale 1.
    const ThemePalette palette = ThemePalette::current();
    const double scale = palette.typeface ? palette.typeface->scale : 1.0;
    return ColumnFitting::fitColumnWidth(names, ThemeFonts::systemFont(13 * scale));
}

// The names come as a function and are not gathered here, which leaves it to m_widths whether and
// when to build the list. This is called for every column on each refresh.
qreal ColumnsView::columnWidth(const QString &key, const std::function<QStringList()> &names)
{
    return m_widths.columnWidth(key, fitting(), names, &ColumnsView::fitColumnWidth);
}

// The width is stored and not applied here; the refresh reads it back through columnWidth() and
// sets it on the panel.
void ColumnsView::setColumnWidth(const QString &key, qreal width)
{
    m_widths.setColumnWidth(key, width);
    refresh();
}

// ---- Building ----

Columns::Column *ColumnsView::column(const QString &key) const
{
    // m_panels is replaced near the end of refresh(), so a panel made during a pass is not found
    // here until that pass has gone through.
    for (Columns::Column *panel : m_panels) {
        if (panel->key() == key)
            return panel;
    }
    return nullptr;
}

// Returns the panel already standing under the key, or makes one. When a selected folder is
// entered, its listing column has the same path as key, so the same widget stays and just changes
// its role to current.
Columns::Column *ColumnsView::takePanel(Columns::Column::Role role, const QString &key)
{
    Columns::Column *found = column(key);
    if (!found) {
        found = new Columns::Column(role, key, m_strip);
        // The callbacks are set once for the panel's life. They ask for its role when they run, so
        // a later change of role needs no new wiring.
        found->setCallbacks(callbacksFor(found));
        QPointer<Columns::Column> guard(found);
        found->setDropHandler([this, guard](QDropEvent *event, const QString &folder) {
            ItemDrag::drop(m_pane, event, folder);
        });
        // Scrolling moves the row out from under an open rename field, so the field is placed
        // again.
        connect(found->list()->verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnsView::syncRenameField);
    }
    found->setRole(role);
    return found;
}

void ColumnsView::showListing(Columns::Column *panel, const QString &folder)
{
    // No value means the folder has not been read yet, which differs from a value that is an empty
    // list. Both give a column without rows; the note tells them apart.
    const std::optional<QList<FileItem>> listing = m_listings->listing(folder);
    panel->setRows(listing.value_or(QList<FileItem>()));
    // A folder that could not be read says so; one not read yet says nothing.
    panel->setNote(m_listings->isUnreadable(folder) ? tr("Couldn't open this folder")
                       : listing && listing->isEmpty() ? tr("Empty")
                                                       : QString());
    const QList<FileItem> items = listing.value_or(QList<FileItem>());
    // The width is stored under the folder's path, the key the current column uses too, so a
    // folder keeps its width when it turns from a listing into the current column. The items are
    // captured by value and do not depend on this call's variables.
    panel->setColumnWidth(int(columnWidth(folder, [items] {
        QStringList names;
        for (const FileItem &item : items)
            names.append(item.name);
        return names;
    })));
}

void ColumnsView::refresh()
{
    // Building the columns can raise signals that lead back here. Such a nested call returns at
    // once, so m_panels and the layout are not changed halfway through a pass.
    if (!m_pane || m_refreshing)
        return;
    m_refreshing = true;
    // The needed listings are asked for before the columns read them below.
    syncListings();
    const QStringList chain = m_columns.chain();
    // Gathers the panels from left to right while m_panels still holds the previous set, as both
    // are needed to find the ones to drop.
    QList<Columns::Column *> wanted;
    // The folders of the chain; the last is the current folder.
    for (int i = 0; i < chain.size(); ++i) {
        const QString &folder = chain.at(i);
        // With the chain /a, /a/b, /a/b/c the first two become listings read from m_listings, and
        // /a/b/c becomes the current column, filled from the pane itself.
        const bool current = i == chain.size() - 1;
        Columns::Column *panel = takePanel(current ? Columns::Column::Role::current : Columns::Column::Role::listing, folder);
        panel->setFolder(folder);
        if (current) {
            if (m_pane->showsGroups()) {
                const QList<FileGroup> groups = m_columns.groups();
                // The heading stands above the group rows, so without groups there is none. A mode
                // other than kind is headed as date added.
                const QString header = groups.isEmpty() ? QString()
                    : m_pane->groupMode() == GroupMode::kind ? tr("BY KIND") : tr("BY DATE ADDED");
                panel->setRows(m_columns.groupedFolders(), header, groups);
                // A reused panel may still carry the note of an earlier state, such as an empty
                // folder, so it is cleared.
                panel->setNote(QString());
            } else {
                // The rows go over in the pane's order together with the list of indexes that
                // sorts them by name, which saves a sorted copy on each refresh.
                panel->setRows(m_columns.shownItems(), {}, {}, m_columns.nameOrder());
                // An empty column has two causes: with no search text the folder has nothing to
                // show, with one nothing matched it.
                panel->setNote(m_columns.currentCount() > 0 ? QString()
                                   : m_pane->searchText().isEmpty() ? tr("Empty")
                                                                    : tr("Nothing called that"));
            }
            panel->setColumnWidth(int(columnWidth(folder, [this] { return m_columns.currentColumnNames(); })));
        } else {
            showListing(panel, folder);
        }
        wanted.append(panel);
    }
    // The column right of the current one: a selected folder's listing, or an opened group.
    if (const auto folder = m_columns.selectedFolder()) {
        // The path serves as both key and folder, so this panel can be kept when the folder is
        // entered and joins the chain.
        const QString path = folder->path();
        Columns::Column *panel = takePanel(Columns::Column::Role::listing, path);
        panel->setFolder(path);
        showListing(panel, path);
        wanted.append(panel);
    } else if (const auto group = m_columns.openFileGroup()) {
        const QString key = kGroupKey + group->id;
        Columns::Column *panel = takePanel(Columns::Column::Role::group, key);
        // A group shows part of the pane's own folder, so its column carries that folder, and a
        // drop on its free space goes there.
        panel->setFolder(m_pane->currentFolder());
        const QList<FileItem> items = m_columns.groupColumnItems();
        panel->setRows(items);
        panel->setNote(QString());
        panel->setColumnWidth(int(columnWidth(key, [items] {
            QStringList names;
            for (const FileItem &item : items)
                names.append(item.name);
            return names;
        })));
        wanted.append(panel);
    }

    // Panels no longer wanted go; the rest stand in order.
    for (Columns::Column *panel : std::as_const(m_panels)) {
        // A refresh can start inside a callback of the very panel that goes, for instance on a
        // click, so the panel is deleted later from the event loop. Until then it is out of the
        // layout and hidden, and takes no room.
        if (!wanted.contains(panel)) {
            m_layout->removeWidget(panel);
            panel->hide();
            panel->deleteLater();
        }
    }
    m_panels = wanted;
    for (int i = 0; i < m_panels.size(); ++i) {
        // Inserting a widget the layout already holds moves it. Filling the slots from 0 upwards
        // thus puts kept and new panels in order and pushes the preview and the stretch behind
        // them.
        m_layout->insertWidget(i, m_panels.at(i));
        m_panels.at(i)->show();
        // Highlights are worked out from the selection and the chain while a list paints, so a
        // list whose rows did not change still has to repaint.
        m_panels.at(i)->list()->viewport()->update();
    }
    // The preview pane is made once and kept: it follows the pane's selection itself, so a
    // pick of another file only shows it again.
    const bool showsPreview = m_columns.selectedFile().has_value();
    if (showsPreview && !m_preview) {
        // Without a maker there is no preview. A maker that returns nothing has its frame deleted
        // and m_preview stays null, so the next refresh with a selected file tries again.
        if (const auto &maker = BrowserHooks::columnPreviewMaker(); maker && m_pane) {
            // It comes into view with the window's arrival for a side pane.
            ArrivalMotion::Options options;
            options.onAppear = true;
            options.crossFadesBesideTables = true;
            // The function below is kept in the options and may run after the pane is gone, hence
            // the guarded pointer.
            QPointer<DirectoryModel> pane = m_pane;
            options.showsTable = [pane] {
                return pane && MotionStyles::paneShowsTable(pane->opened() && pane->opened()->kind == OpenedPlace::Kind::search,
                                                            pane->viewMode() == ViewMode::icons);
            };
            options.make = [](std::optional<MotionStyle> style) { return MotionStyles::sidePaneArrival(style); };
            auto *frame = new ArrivalFrame(options, m_strip);
            frame->setObjectName(QStringLiteral("columnPreviewFrame"));
            m_preview = maker(m_pane, frame);
            if (m_preview) {
                m_preview->setObjectName(QStringLiteral("columnPreview"));
                m_preview->setFixedWidth(kPreviewWidth);
                frame->setFixedWidth(kPreviewWidth);
                frame->setChild(m_preview);
                frame->arrival()->setCrossFade(WindowCrossFade::forView(this));
                // Hidden until the block below shows it, so that the first appearance goes through
                // the same arrival as later ones.
                frame->hide();
                m_previewFrame = frame;
            } else {
                delete frame;
            }
        }
    }
    if (m_preview) {
        // Just the change from hidden to shown counts as an arrival. Going from one file to
        // another leaves m_previewShown true, and no motion starts.
        const bool arrives = showsPreview && !m_previewShown;
        m_previewShown = showsPreview;
        if (showsPreview) {
            if (arrives)
                m_previewFrame->arrival()->appeared(); // before it shows: a cross-fade takes the look without it
            // The slot after the last column: with three panels in slots 0 to 2 the frame goes to
            // slot 3, ahead of the stretch.
            m_layout->insertWidget(int(m_panels.size()), m_previewFrame);
            m_previewFrame->show();
        } else {
            m_layout->removeWidget(m_previewFrame);
            m_previewFrame->hide();
        }
    }
    const QString scrollKey = m_columns.scrollKey();
    // The strip jumps to its right end when the scroll key changes and not on each refresh;
    // otherwise a patched size would undo the user's own sideways scrolling.
    if (scrollKey != m_scrollKey) {
        m_scrollKey = scrollKey;
        scrollToEnd();
    }
    // Must be cleared before syncRenameField(), which does nothing while the flag is set.
    m_refreshing = false;
    syncRenameField();
    syncAccessibility();
}

void ColumnsView::syncListings()
{
    // Refreshes are frequent, so the listings are synced when this key changes and not each time.
    // Whatever should cause a new sync therefore has to be part of the key, including whether
    // hidden files show.
    const QString key = m_columns.listingTaskKey();
    if (key == m_listingKey)
        return;
    m_listingKey = key;
    m_listings->sync(m_columns.foldersToList(), m_pane && m_pane->showHidden());
}

void ColumnsView::scrollToEnd()
{
    QPointer<ColumnsView> self(this);
    // The scroll range still belongs to the old columns at this point. Waiting for the event loop
    // and then sizing the strip gives a maximum that counts the new ones.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->widget()->adjustSize();
        self->horizontalScrollBar()->setValue(self->horizontalScrollBar()->maximum());
    });
}

void ColumnsView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Runs at the first show only; hiding and showing the view again keeps its scroll position and
    // leaves the focus alone. The controller's appeared() comes first so that the refresh sees
    // what it set.
    if (!m_appeared) {
        m_appeared = true;
        m_columns.appeared();
        refresh();
        scrollToEnd();
        setFocus(Qt::OtherFocusReason);
    }
}

void ColumnsView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    syncRenameField();
}

// ---- Rows ----

Columns::Highlight ColumnsView::highlightFor(const Columns::Column *panel, const Columns::Row &row) const
{
    if (!m_pane)
        return Columns::Highlight::none;
    // A group row is lit when its column is open. It counts as on the path once one of its items
    // is selected, since the selection then lies one column further right, and as selected while
    // none is.
    if (row.kind == Columns::Row::Kind::group) {
        const auto open = m_columns.openFileGroup();
        if (!open || open->id != row.group().id)
            return Columns::Highlight::none;
        for (const FileItem &item : row.group().items) {
            if (m_pane->selection().contains(item.path()))
                return Columns::Highlight::onPath;
        }
        return Columns::Highlight::selected;
    }
    if (row.kind != Columns::Row::Kind::item)
        return Columns::Highlight::none;
    const QString path = row.item().path();
    // A listing lights the one row that leads to the next column: with the chain /a, /a/b the
    // column /a lights /a/b. The column of a selected folder is not in the chain, gets index -1
    // and lights nothing.
    if (panel->role() == Columns::Column::Role::listing) {
        const QStringList chain = m_columns.chain();
        const int index = int(chain.indexOf(panel->folder()));
        if (index >= 0 && index + 1 < chain.size() && chain.at(index + 1) == path)
            return Columns::Highlight::onPath;
        return Columns::Highlight::none;
    }
    return m_pane->selection().contains(path) ? Columns::Highlight::selected : Columns::Highlight::none;
}

Columns::ColumnCallbacks ColumnsView::callbacksFor(Columns::Column *panel)
{
    Columns::ColumnCallbacks callbacks;
    callbacks.highlight = [this, panel](const Columns::Row &row) { return highlightFor(panel, row); };
    // Uses the same conditions as syncRenameField(), so a row counts as being renamed here when
    // the field is this view's to show.
    callbacks.isRenaming = [this](const Columns::Row &row) {
        return m_pane && row.kind == Columns::Row::Kind::item && !m_pane->actions().renamesInPane()
            && m_pane->actions().renaming() == row.item().path();
    };
    callbacks.clickRow = [this, panel](const Columns::Row &row, int clickCount, Qt::KeyboardModifiers modifiers) {
        if (!m_pane)
            return;
        if (row.kind == Columns::Row::Kind::group) {
            m_columns.clickGroup(row.group().id);
            // Opening a group changes m_columns, which is no QObject and sends no signal, so the
            // columns are refreshed by hand.
            refresh();
            return;
        }
        if (row.kind != Columns::Row::Kind::item)
            return;
        // Copied before acting, because a click can lead to a refresh that replaces the panel's
        // rows, and the row passed in may refer to them.
        const FileItem item = row.item();
        switch (panel->role()) {
        case Columns::Column::Role::listing:
            m_columns.clickListingRow(item, panel->folder(), clickCount);
            break;
        case Columns::Column::Role::current:
            // The controller is given the items this column shows, in their order. While grouped
            // these are the folders alone, as the group rows are not items.
            m_controller.click(item, clickCount, modifiers,
                               m_pane->showsGroups() ? m_columns.groupedFolders() : m_columns.currentItems());
            break;
        case Columns::Column::Role::group:
            m_controller.click(item, clickCount, modifiers, m_columns.groupColumnItems());
            break;
        }
    };
    callbacks.clickEmpty = [this, panel] {
        if (panel->role() == Columns::Column::Role::current)
            m_controller.emptyClick();
    };
    callbacks.beginBand = [this](bool keep) { m_controller.beginBand(keep); };
    callbacks.updateBand = [this](const QSet<QString> &touched) { m_controller.updateBand(touched); };
    callbacks.endBand = [this] { m_controller.endBand(); };
    callbacks.dragRow = [this, panel](const Columns::Row &row) {
        if (!m_pane)
            return;
        const QString path = row.item().path();
        const bool rowIsFolder = row.item().isFolder;
        // The pane knows its own items but not those of earlier folders, so the pressed row
        // answers from its own flag, copied above. Another path is looked up in the pane, and one
        // not found there counts as no folder.
        const auto isFolder = [this, path, rowIsFolder](const QString &dragged) {
            if (dragged == path)
                return rowIsFolder;
            const FileItem *listed = m_pane ? m_pane->findItem(dragged) : nullptr;
            return listed && listed->isFolder;
        };
        QStringList shown;
        // The current and group columns show items of the pane, so a drag there may take the
        // selection along. A listing's rows are outside the selection, and a drag from it carries
        // the pressed row alone.
        if (panel->role() != Columns::Column::Role::listing) {
            for (int i = 0; i < panel->rowsModel()->itemCount(); ++i)
                shown.append(panel->rowsModel()->itemAt(i).path());
            ItemDrag::start(this, DragUrls::forPress(path, m_pane->selection().paths(), shown), isFolder);
        } else {
            ItemDrag::start(this, {path}, isFolder);
        }
    };
    callbacks.dropFolder = [this, panel](const std::optional<Columns::Row> &row) -> QString {
        // A folder row takes the drop itself whatever column it stands in; a file row, a group row
        // or free space falls through to the rule for the column.
        if (row && row->kind == Columns::Row::Kind::item && row->item().isFolder)
            return row->item().path();
        // Only folder rows take drops in the other columns; the current column's space
        // takes them into the pane's folder.
        if (panel->role() == Columns::Column::Role::listing || !m_pane)
            return {};
        return m_pane->currentFolder();
    };
    callbacks.contextMenu = [this, panel](const std::optional<Columns::Row> &row, const QPoint &globalPos) {
        const auto &filler = BrowserHooks::menuFiller();
        if (!filler || !m_pane)
            return;
        // Stays empty for a click on the current column's free space, so the filler gets no paths.
        // Group rows, and free space in other columns, return without a menu.
        QSet<QString> paths;
        if (row) {
            if (row->kind != Columns::Row::Kind::item)
                return;
            const QString path = row->item().path();
            // A row of the current folder (or its group) becomes the one selected; an earlier
            // folder's row is not part of the selection, so its menu acts on it alone.
            if (panel->role() == Columns::Column::Role::listing) {
                paths = {path};
            } else {
                paths = m_controller.menuTargets(path);
            }
        } else if (panel->role() != Columns::Column::Role::current) {
            return;
        }
        QMenu menu(this);
        filler(menu, m_pane, paths);
        if (!menu.isEmpty())
            menu.exec(globalPos);
    };
    callbacks.setWidth = [this, panel](qreal width) { setColumnWidth(panel->key(), width); };
    // Measures the items as they are now and returns the width without storing it; storing goes
    // through setWidth.
    callbacks.fitWidth = [panel] {
        QStringList names;
        for (int i = 0; i < panel->rowsModel()->itemCount(); ++i)
            names.append(panel->rowsModel()->itemAt(i).name);
        return fitColumnWidth(names);
    };
    return callbacks;
}

// Gives the row's place in this view's coordinates, or an empty rectangle when the column does not
// stand or has no such row.
QRect ColumnsView::rowRect(const QString &panelKey, const QString &path) const
{
    Columns::Column *found = column(panelKey);
    if (!found)
        return {};
    const int row = found->rowsModel()->rowOfPath(path);
    if (row < 0)
        return {};
    const QRect rect = found->rowRect(row);
    return QRect(found->mapTo(this, rect.topLeft()), rect.size());
}

// ---- Rename field ----

void ColumnsView::syncRenameField()
{
    if (m_refreshing)
        return;
    const QString renaming = m_pane && !m_pane->actions().renamesInPane() ? m_pane->actions().renaming() : QString();
    Columns::Column *host = nullptr;
    int row = -1;
    if (!renaming.isEmpty()) {
        // Listings are passed over because a rename belongs to an item of the pane. In a grouped
        // pane a file has no row in the current column and is found in the group's column, if that
        // is open.
        for (Columns::Column *panel : std::as_const(m_panels)) {
            if (panel->role() == Columns::Column::Role::listing)
                continue;
            row = panel->rowsModel()->rowOfPath(renaming);
            if (row >= 0) {
                host = panel;
                break;
            }
        }
    }
    // The field goes when its row is no longer shown, when another item is renamed or when the
    // item now stands in another column. Otherwise it is kept and just moved, so the typed text
    // and the focus outlast scrolling, resizing and refreshes.
    if (!host || (m_renameField && (m_renameField->path() != renaming || m_renameField->parentWidget() != host))) {
        if (m_renameField) {
            m_renameField->hide();
            m_renameField->deleteLater();
            m_renameField = nullptr;
        }
        if (!host)
            return;
    }
    if (!m_renameField) {
        host->list()->scrollTo(host->rowsModel()->index(row, 0));
        const std::optional<Columns::Row> item = host->rowsModel()->rowAt(row);
        m_renameField = new RenameField(m_pane, item->item(), 13, false, host);
        m_renameField->show();
        m_renameField->setFocus(Qt::OtherFocusReason);
    }
    const QRect name = host->nameRect(row);
    const int height = m_renameField->sizeHint().height();
    // Centred on the name's line: with the centre at y 50 and a height of 22 the top edge is at
    // 39.
    m_renameField->setGeometry(name.left(), name.center().y() - height / 2, name.width(), height);
    m_renameField->raise();
}

// ---- Accessibility ----

void ColumnsView::syncAccessibility()
{
    // Only while a reader listens: a name set even when none does builds the widget's
    // accessibility interface, and the columns' teardown then fails at exit.
    if (!QAccessible::isActive() || !m_pane)
        return;
    // Each column's list is named by the folder (or group) it lists.
    const auto group = m_columns.openFileGroup();
    for (Columns::Column *panel : std::as_const(m_panels)) {
        const QString name = panel->role() == Columns::Column::Role::group && group
            ? group->title
            : ViewAccessibility::folderName(panel->folder());
        // Set on a real change only, so that a refresh does not make a reader hear the same name
        // again.
        if (panel->list()->accessibleName() != name)
            panel->list()->setAccessibleName(name);
    }
    if (accessibleName() != ViewAccessibility::folderName(m_pane->currentFolder()))
        setAccessibleName(ViewAccessibility::folderName(m_pane->currentFolder()));
    // The columns draw their highlights themselves and leave the lists' selections empty;
    // readers learn a row's highlight from that selection, so it is kept while one listens.
    const QStringList chain = m_columns.chain();
    for (Columns::Column *panel : std::as_const(m_panels)) {
        Columns::RowsModel *rows = panel->rowsModel();
        QItemSelection lit;
        const auto light = [&](int r) {
            if (r >= 0)
                lit.select(rows->index(r, 0), rows->index(r, 0));
        };
        // At most one row of a listing can be lit, so it is looked up by path instead of asking
        // highlightFor() for each row. The result must match what that method paints.
        if (panel->role() == Columns::Column::Role::listing) {
            const int at = int(chain.indexOf(panel->folder()));
            if (at >= 0 && at + 1 < chain.size())
                light(rows->rowOfPath(chain.at(at + 1)));
        } else {
            for (int r = 0, count = rows->rowCount(); r < count; ++r) {
                const std::optional<Columns::Row> row = rows->rowAt(r);
                if (row && highlightFor(panel, *row) != Columns::Highlight::none)
                    light(r);
            }
        }
        QItemSelectionModel *selection = panel->list()->selectionModel();
        // Compared first because refreshes are frequent and a reader is told of each new
        // selection.
        if (selection->selection() != lit)
            selection->select(lit, QItemSelectionModel::ClearAndSelect);
    }
    // The row under the cursor has the focus while the columns have it.
    const QString cursor = hasFocus() ? m_pane->selection().cursor() : QString();
    if (cursor == m_announcedCursor)
        return;
    m_announcedCursor = cursor;
    for (Columns::Column *panel : std::as_const(m_panels)) {
        // A listing is ruled out because the cursor belongs to the pane's items. The first column
        // that has the row gets the event, and the search ends there.
        const int row = panel->role() == Columns::Column::Role::listing ? -1 : panel->rowsModel()->rowOfPath(cursor);
        if (row >= 0) {
            QAccessibleEvent focus(panel->list(), QAccessible::Focus);
            focus.setChild(row);
            QAccessible::updateAccessibility(&focus);
            return;
        }
    }
}

// ---- Keys ----

void ColumnsView::showInCurrentColumn(const QString &path)
{
    for (Columns::Column *panel : std::as_const(m_panels)) {
        if (panel->role() != Columns::Column::Role::current)
            continue;
        // A path without a row in this column scrolls nothing.
        const int row = panel->rowsModel()->rowOfPath(path);
        if (row >= 0)
            panel->list()->scrollTo(panel->rowsModel()->index(row, 0));
    }
}

bool ColumnsView::typeAheadGrouped(QKeyEvent *event)
{
    // Within an open group's column its items are picked; else the current column's rows,
    // its folders and then its groups, a group picked opening as its column.
    const QList<FileItem> groupItems = m_columns.groupColumnItems();
    const QSet<QString> &selection = m_pane->selection().paths();
    // Decides which list the typed letters search: one selected item inside the open group is
    // enough to stay in its column.
    const bool inGroup = std::any_of(groupItems.cbegin(), groupItems.cend(),
                                     [&selection](const FileItem &item) { return selection.contains(item.path()); });
    std::optional<int> picked;
    if (inGroup) {
        picked = m_controller.typeAhead(
            event, int(groupItems.size()), [&groupItems](int i) -> const QString & { return groupItems.at(i).name; },
            [&groupItems](int i) { return groupItems.at(i).path(); });
        // No value means the key was not used for type-ahead; a negative index means it was used
        // but picked nothing. That is why the scroll tests the index and the return value does
        // not.
        if (picked && *picked >= 0)
            showInCurrentColumn(groupItems.at(*picked).path());
        return picked.has_value();
    }
    const QList<FileItem> folders = m_columns.groupedFolders();
    const QList<FileGroup> groups = m_columns.groups();
    const int folderCount = int(folders.size());
    // Folders and groups share one run of indexes: with 3 folders and 2 groups, 0 to 2 are folders
    // and index 4 is the second group. A group has no path to select, so it gives an empty one and
    // is opened below.
    picked = m_controller.typeAhead(
        event, folderCount + int(groups.size()),
        [&](int i) -> const QString & { return i < folderCount ? folders.at(i).name : groups.at(i - folderCount).title; },
        [&](int i) { return i < folderCount ? folders.at(i).path() : QString(); });
    if (picked && *picked >= folderCount) {
        // The group is set before the selection is cleared, so a refresh set off by that change
        // already knows it. The call to refresh() covers a selection that was empty before and may
        // report no change.
        m_columns.setOpenGroup(groups.at(*picked - folderCount).id);
        m_pane->selection().set({});
        refresh();
    }
    return picked.has_value();
}

void ColumnsView::keyPressEvent(QKeyEvent *event)
{
    // The controller has the first say; a key it settles reaches neither the arrows nor type-ahead
    // and does not end a running search.
    if (m_controller.settlesKey(event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool handled = false;
    bool typed = false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Left unhandled, so the key goes on to the parent. On macOS Qt reports the Command key as
        // this modifier.
        if (modifiers & Qt::ControlModifier)
            break;
        const auto key = event->key() == Qt::Key_Left ? GridNavigation::ArrowKey::Left
            : event->key() == Qt::Key_Right            ? GridNavigation::ArrowKey::Right
            : event->key() == Qt::Key_Up               ? GridNavigation::ArrowKey::Up
                                                       : GridNavigation::ArrowKey::Down;
        handled = m_columns.moveSelection(key, modifiers & Qt::ShiftModifier);
        // A move can change which group is open without changing the selection, and then no signal
        // would bring the columns up to date.
        if (handled)
            refresh();
        break;
    }
    case Qt::Key_Space:
        // Peek needs something picked here; the shared rule decides the rest.
        if (!m_pane->selection().isEmpty())
            handled = m_controller.space(modifiers);
        break;
    default:
        if (m_pane->showsGroups()) {
            handled = typeAheadGrouped(event);
            typed = true;
        } else {
            const std::optional<int> picked = m_controller.typeAhead(
                event, m_columns.currentCount(), [this](int i) -> const QString & { return m_columns.currentAt(i).name; },
                [this](int i) { return m_columns.currentAt(i).path(); });
            if (picked && *picked >= 0)
                showInCurrentColumn(m_columns.currentAt(*picked).path());
            handled = picked.has_value();
            typed = true;
        }
        break;
    }
    // A key other than typing ends the running search, so the next letter begins a new one instead
    // of adding to the old text.
    if (!typed)
        m_controller.endTypeAhead();
    // An ignored key event travels on to the parent widget, which lets shortcuts outside the
    // columns have it.
    if (handled)
        event->accept();
    else
        event->ignore();
}
