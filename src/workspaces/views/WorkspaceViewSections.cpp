// The page's sections: folders, documents, images, links, what changed lately and search results.
#include "workspaces/views/WorkspaceView.h"

#include "app/ContentState.h"
#include "app/FileCommands.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "browser/fileops/FileClipboard.h"
#include "browser/model/DirectoryModel.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/views/SizeText.h"
#include "browser/views/Spinner.h"
#include "browser/views/ToastOverlay.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/SampleWorkspace.h"
#include "workspaces/WorkspaceLinks.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/AddItemsCard.h"
#include "workspaces/views/ArchivedBanner.h"
#include "workspaces/views/DocumentList.h"
#include "workspaces/views/DocumentTiles.h"
#include "workspaces/views/FolderList.h"
#include "workspaces/views/ImageShelf.h"
#include "workspaces/views/PinnedFilesRow.h"
#include "workspaces/views/SampleViews.h"
#include "workspaces/views/SideCard.h"
#include "workspaces/views/WorkspaceCover.h"
#include "workspaces/views/WorkspaceFolderCard.h"
#include "workspaces/views/WorkspaceGrid.h"
#include "workspaces/views/WorkspaceLinkViews.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspaceRecentColumn.h"
#include "workspaces/views/WorkspaceRows.h"
#include "workspaces/views/WorkspaceTabBar.h"
#include "workspaces/views/WorkspaceViewPickers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int kContentSpacing = 24;

// Names where a search looks, for use in resultsTitle. A workspace called “Taxes” gives “TAXES” on
// the overview; on another tab “ › ” and that tab's title in capitals follow.
QString capitalsPlace(const Workspace &workspace, WorkspaceTab tab)
{
    const QString name = workspace.name.toUpper();
    if (tab == WorkspaceTab::overview)
        return name;
    return name + QStringLiteral(" › ") + WorkspaceTabs::title(tab).toUpper();
}

// Each tab has its own whole sentence, so a translation can order the words freely instead of
// fitting a tab name into a shared one.
QString emptySearchText(WorkspaceTab tab, const QString &query)
{
    switch (tab) {
    case WorkspaceTab::overview:
        return WorkspaceView::tr("Nothing in this workspace matches “%1”.", "A workspace search without hits").arg(query);
    case WorkspaceTab::folders:
        return WorkspaceView::tr("Nothing in this workspace’s folders matches “%1”.", "A workspace search without hits")
            .arg(query);
    case WorkspaceTab::images:
        return WorkspaceView::tr("Nothing in this workspace’s images matches “%1”.", "A workspace search without hits")
            .arg(query);
    case WorkspaceTab::documents:
        return WorkspaceView::tr("Nothing in this workspace’s documents matches “%1”.", "A workspace search without hits")
            .arg(query);
    case WorkspaceTab::links:
        return WorkspaceView::tr("Nothing in this workspace’s links matches “%1”.", "A workspace search without hits")
            .arg(query);
    }
    // Reached only by a value outside the listed tabs. The switch has no default, which lets a
    // compiler warn when a new tab is added without its sentence.
    return {};
}

// One hit reads "1 RESULT", never "1 RESULTS".
QString resultsTitle(int count, const QString &place)
{
    if (count == 1)
        return WorkspaceView::tr("1 RESULT IN %1", "All-capitals title of a workspace search with one hit; the value is where")
            .arg(place);
    // The count fills %1 and the place then fills %2. The place goes in last, so a workspace name
    // that itself contains “%1” is not taken for a marker.
    return WorkspaceView::tr("%1 RESULTS IN %2", "All-capitals title of a workspace search; the values are how many and where")
        .arg(count)
        .arg(place);
}

}

// Throws away the page's content and builds it anew for the tab in force. Banners come first, then
// either search results or the pins and sections. The functions it calls fill m_cardUpdates,
// m_fileUpdates and m_ringTargets, so these are reset before any of them runs.
void WorkspaceView::buildContent(const Workspace &workspace)
{
    // The old layout must go first, since a widget that still has a layout does not accept
    // another. Deleting a layout leaves its widgets alive, so they are deleted next.
    delete m_content->layout();
    // Direct children only: deleting a child deletes its descendants too, so a recursive list
    // would soon hold pointers to widgets already gone.
    for (QWidget *child : m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    // The updaters belong to widgets that were just deleted. The sections add new ones, keyed by
    // folder id and file id, while they build.
    m_cardUpdates.clear();
    // The cards, files and pins as they stand at this build are kept next to the widgets drawn
    // from them.
    m_builtCards = m_page->cards();
    m_fileUpdates.clear();
    m_builtFiles = m_page->files();
    m_builtPinned = pinnedLooks();
    // Starts true and is only lowered while building: by the pins below, and by documentsView for
    // the list and the cards. It stays true when the file views on the page can take new facts in
    // place.
    m_filesTakeFacts = true;
    m_recentPending = false;
    for (QPointer<QWidget> &target : m_ringTargets)
        target = nullptr;
    // Set after the loop that empties the targets. The index is the tip number that updateRings
    // looks up: 0 is the folders, 1 the pins, 2 the links and 4 this button. A target left null
    // gets no ring.
    m_ringTargets[4] = m_moreButton;
    auto *column = new QVBoxLayout(m_content);
    const bool tabBar = !tabsShown().isEmpty();
    column->setContentsMargins(kPageSide, tabBar ? 22 : 34, kPageSide, 24);
    column->setSpacing(kContentSpacing);
    const WorkspaceTab tab = tabInForce();

    if (workspace.isArchived())
        column->addWidget(new ArchivedBanner(workspace.colour, [this] { restoreWorkspace(); }, m_content));
    if (SampleWorkspace::isSample(workspace.id, m_window.settings()))
        column->addWidget(new SampleBanner([this] { removeSample(); }, [this] { startOwnWorkspace(); }, m_content));
    // Results take the place of pins and sections but stay below the banners. Returning here
    // leaves the folder and file updaters empty.
    if (isSearching()) {
        addSearchResults(column, workspace, tab);
        return;
    }
    if (tab == WorkspaceTab::overview && !workspace.pins.isEmpty()) {
        // Looks the date up in the page's files when it is called. A pin whose URL is not among
        // them, or whose file has no date yet, gives no value.
        auto modified = [this](const WorkspaceFile &pin) -> std::optional<qint64> {
            for (const WorkspacePage::FileEntry &entry : m_page->files())
                if (entry.file.url == pin.url && entry.modified)
                    return entry.modified->toSecsSinceEpoch();
            return std::nullopt;
        };
        // Opening and revealing go by URL, while removing a pin goes by the pin's own id within
        // this workspace.
        auto *pins = new PinnedFilesRow(
            workspace.pins, modified, [this](const WorkspaceFile &pin) { openFile(pin.url); },
            [this](const QUrl &url) { reveal(url); },
            [this](const WorkspaceFile &pin) { m_store.removePin(pin.id, m_id); }, m_content);
        column->addWidget(pins);
        m_ringTargets[1] = pins;
        // No updater is registered for the pins, so a new date has to reach them through another
        // build.
        m_filesTakeFacts = false; // the pins show their files' dates
    }
    addSections(column, workspace, tab);
}

// A title with its count beside it. The two labels differ in font size, so they are aligned on the
// baseline. The count follows the locale, so 1234 may read “1,234”, and the accessible name is the
// title without the count.
QWidget *WorkspaceView::sectionTitle(const QString &title, int count)
{
    auto *row = new QWidget(m_content);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    layout->addWidget(WorkspaceView::pageLabel(title, WorkspaceLook::font(13, QFont::DemiBold), false, row), 0, Qt::AlignBaseline);
    QFont countFont = WorkspaceLook::font(12);
    layout->addWidget(WorkspaceView::pageLabel(QLocale().toString(count), countFont, true, row), 0, Qt::AlignBaseline);
    layout->addStretch(1);
    row->setAccessibleName(title);
    return row;
}

// Adds the sections that belong to the tab, with the overview taking every kind in turn. Images,
// documents and links are skipped when there are none; the folder section always goes in, since
// folderView also supplies the add card of an empty workspace. Titles with counts appear on the
// overview alone.
void WorkspaceView::addSections(QVBoxLayout *column, const Workspace &workspace, WorkspaceTab tab)
{
    const bool overview = tab == WorkspaceTab::overview;
    // Each section's title sits 12 points over its view inside the 24-point stack.
    auto section = [&](QWidget *title, QWidget *view) {
        auto *box = new QWidget(m_content);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        if (title)
            layout->addWidget(title);
        layout->addWidget(view);
        column->addWidget(box);
    };
    if (overview || tab == WorkspaceTab::folders) {
        // Folders get a title on the overview once the workspace also has files. With folders
        // alone there is nothing to tell them apart from.
        QWidget *title = overview && !m_page->files().isEmpty()
                             ? sectionTitle(tr("Folders", "The title of a workspace page's folders"), int(m_page->cards().size()))
                             : nullptr;
        QWidget *folders = folderView(workspace);
        // Taken before the add card is wrapped in below, so the sample's ring goes around the
        // folders without that card.
        m_ringTargets[0] = folders;
        // An entirely empty workspace already gets the add card from folderView, so the test for
        // folders keeps a second one from appearing under it.
        if (tab == WorkspaceTab::folders && !workspace.folders.isEmpty()) {
            // The folders tab ends with its add card, as the images tab ends with its add tile.
            auto *box = new QWidget(m_content);
            auto *layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(16);
            layout->addWidget(folders);
            layout->addWidget(addFolderCard(), 0, Qt::AlignLeft);
            folders = box;
        }
        section(title, folders);
    }
    const QList<WorkspacePage::FileEntry> images = m_page->images();
    if ((overview || tab == WorkspaceTab::images) && !images.isEmpty()) {
        // The shelf's add action is an empty function when no picker is installed, and the add
        // cards found in the shelf are disabled as well, so they cannot be pressed.
        auto *shelf = new ImageShelf(
            images, m_selectedFile, tab == WorkspaceTab::images,
            [this](const WorkspacePage::FileEntry &e) { selectFile(e.file.id); },
            [this](const WorkspacePage::FileEntry &e) { openOrLocateFile(e.file); },
            pickerInstalled() ? std::function<void()>([this] { openPicker(WorkspacePickerRequest::Kind::image); })
                              : std::function<void()>(),
            [this](QMenu &menu, const WorkspacePage::FileEntry &e) { fillFileMenu(menu, e); }, m_content);
        if (!pickerInstalled())
            for (auto *add : shelf->findChildren<AddItemsCard *>())
                add->setEnabled(false);
        for (ImageTile *tile : shelf->tiles())
            m_fileUpdates.insert(tile->entry().file.id, [tile = QPointer<ImageTile>(tile)](const WorkspacePage::FileEntry &e) {
                // The updater may be called after the tile is gone. The QPointer is null by then
                // and the call does nothing.
                if (tile)
                    tile->setFacts(e);
            });
        section(overview ? sectionTitle(tr("Images", "The title of a workspace page's images"), int(images.size())) : nullptr,
                shelf);
    }
    const QList<WorkspacePage::FileEntry> documents = m_page->documents();
    if ((overview || tab == WorkspaceTab::documents) && !documents.isEmpty())
        section(overview ? sectionTitle(tr("Documents", "The title of a workspace page's files that aren't images"),
                                        int(documents.size()))
                         : nullptr,
                documentsView(documents));
    // Links come from the bookmarks through links(), not from the page model, so they register no
    // updater in m_fileUpdates.
    const QList<Bookmark> saved = links();
    if ((overview || tab == WorkspaceTab::links) && !saved.isEmpty()) {
        QWidget *view = linksView(saved);
        m_ringTargets[2] = view;
        section(overview ? sectionTitle(tr("Links", "The title of a workspace page's saved links"), int(saved.size())) : nullptr,
                view);
    }
    // On a wide page this section is left out of the stack. A narrow overview shows it last, and
    // only when the workspace has a folder or file that could have changed.
    if (overview && m_window.settings().showsWorkspaceRecent() && !isWide() &&
        (!m_page->cards().isEmpty() || !m_page->files().isEmpty()))
        addChangedLately(column);
}

// Shared by the end of the folders tab and the empty workspace in folderView. Without an installed
// picker the card still shows, but disabled.
AddItemsCard *WorkspaceView::addFolderCard()
{
    auto *card = AddItemsCard::folders(m_content);
    card->setEnabled(pickerInstalled());
    connect(card, &QAbstractButton::clicked, this, [this] { openPicker(); });
    return card;
}

// Returns one of four views: the add card for a workspace with neither folders nor files,
// otherwise side cards, a list or tiles according to the settings. The last three register
// updaters in m_cardUpdates, so new counts, sizes and dates can reach widgets that already stand.
QWidget *WorkspaceView::folderView(const Workspace &workspace)
{
    AppSettings &settings = m_window.settings();
    const IconSize size = settings.workspaceFolderSize();
    const QDateTime now = QDateTime::currentDateTime();
    if (workspace.folders.isEmpty() && workspace.files.isEmpty())
        return addFolderCard();
    const QList<WorkspacePage::Card> cards = m_page->cards();
    // Both settings are needed for cards. The cards setting may still be on while tiles are off,
    // and that case falls through to the list below.
    if (settings.workspaceDocumentsAsTiles() && settings.workspaceTilesAsCards()) {
        auto *grid = new WorkspaceGrid(WorkspaceGrid::Mode::columns, SideCard::columnMinimum(size), 100000, 16, 16, m_content);
        for (const WorkspacePage::Card &card : cards) {
            // Copied because the callbacks outlive this loop and the local list of cards that the
            // reference points into.
            const WorkspaceFolder folder = card.folder;
            // documentsView passes a select action first and an open action second. A folder opens
            // on the first action and leaves the second empty, as folders are not selected here.
            auto *side = new SideCard([this, folder] { openOrLocateFolder(folder); }, {},
                                      [this, card](QMenu &menu) { fillFolderMenu(menu, card, false); });
            const bool found = folder.state.isFound();
            const QString name = WorkspaceTexts::displayName(folder.path());
            // "Empty", or the count and, once measured, the size.
            const auto foundLines = [name, colour = workspace.colour, size](const WorkspacePage::Card &c, const QDateTime &at) {
                SideCard::Lines lines;
                lines.name = name;
                lines.place = c.place.text;
                // This card is never shown. It exists to word the count and size just as the
                // folder tiles do, and it is gone when the lambda returns.
                WorkspaceFolderCard probe({}, {});
                probe.set(c, colour, size, at);
                // A count not yet known is not equal to 0, so it takes countText, and the next
                // test treats it as 0 and adds no size. A count of 12 with a measured size gives
                // the count text, “ · ” and the size caption; a count of 0 gives the size caption
                // alone.
                lines.detail = c.itemCount == 0 ? probe.sizeCaption() : probe.countText();
                if (c.itemCount.value_or(0) > 0 && c.size)
                    lines.detail += QStringLiteral(" · ") + probe.sizeCaption();
                if (c.changed)
                    lines.when = WorkspaceTexts::changedAgo(*c.changed, at);
                return lines;
            };
            SideCard::Lines lines;
            lines.name = name;
            if (found) {
                lines = foundLines(card, now);
                side->setToolTip(folder.path());
                side->setAccessibleName(tr("%1, folder, %2", "Accessibility: a workspace folder card").arg(name, lines.detail));
            } else if (folder.state.kind == WorkspaceItemState::Kind::missing) {
                // A missing folder can be found again, so the card gets a locate action. Its
                // detail line says what is wrong, and the place line comes from the folder's
                // state.
                lines.detail = tr("Can’t find it", "A workspace folder that has gone missing");
                lines.place = placeCellText(folder.state, card.place);
                side->setMissing([this, folder] { locate(folder, true); });
                side->setToolTip(tr("Can’t find “%1”. Click to locate it.", "Help tag of a missing workspace folder").arg(name));
                side->setAccessibleName(tr("%1, folder, can’t be found", "Accessibility: a workspace folder that can't be reached").arg(name));
            } else {
                // Every state other than found or missing ends here. There is no locate action,
                // since the folder returns with its drive. The state's own text moves to the
                // detail line, marked as a warning.
                lines.place = tr("Plug it in to see what’s inside", "The place of a workspace folder on an unplugged drive");
                lines.detail = placeCellText(folder.state, card.place);
                lines.detailWarns = true;
                side->setToolTip(tr("Plug in the drive to see “%1”.", "Help tag of a workspace folder on an unplugged drive").arg(name));
                side->setAccessibleName(tr("%1, folder, can’t be found", "Accessibility: a workspace folder that can't be reached").arg(name));
            }
            // A reachable folder takes its own colour if it has one, else the workspace's. An
            // unreachable one is grey and drops its symbol. The pixel ratio is the one in force at
            // this build, while the flat style is read at each drawing.
            const auto iconOf = [size, colour = workspace.colour, ratio = devicePixelRatioF()](const WorkspacePage::Card &c) {
                const bool found = c.folder.state.isFound();
                FolderIcon icon;
                icon.width = SideCard::iconColumn(size);
                icon.palette = FolderPalette::fromBase(found ? c.colour.value_or(colour) : WorkspaceLook::kUnreachableGrey);
                if (found && c.symbol)
                    icon.symbol = *c.symbol;
                icon.flat = ThemePalette::current().flatFolders;
                icon.devicePixelRatio = ratio;
                return icon.pixmap();
            };
            // The last two arguments say that the folder cannot be reached and that the card is
            // selected. Folders here are never selected.
            side->set(size, iconOf(card), lines, !found, false);
            // Only found folders register, because the updater writes the texts of a found folder.
            // The drawn card sits behind a shared pointer because a lambda's captures are const,
            // and the updater has to remember what it drew from one call to the next.
            if (found)
                m_cardUpdates.insert(folder.id, [side = QPointer<SideCard>(side), foundLines, iconOf, size, name,
                                                 drawn = std::make_shared<WorkspacePage::Card>(card),
                                                 this](const WorkspacePage::Card &c) {
                    if (!side)
                        return;
                    const SideCard::Lines now = foundLines(c, QDateTime::currentDateTime());
                    // The icon is drawn again only for a new colour or symbol, not for a count.
                    const bool sameIcon = c.colour == drawn->colour && c.symbol == drawn->symbol;
                    *drawn = c;
                    // The comparison above is made before the remembered card is overwritten; the
                    // other way round, it would always find the icon unchanged. A count going from
                    // 12 to 13 reuses the pixmap, while a new colour draws it again.
                    side->set(size, sameIcon ? side->icon() : iconOf(c), now, false, false);
                    side->setAccessibleName(tr("%1, folder, %2", "Accessibility: a workspace folder card").arg(name, now.detail));
                });
            grid->addItem(side);
        }
        return grid;
    }
    if (!settings.workspaceDocumentsAsTiles()) {
        auto *list = new FolderList(
            cards, workspace.colour, now, [this](const WorkspacePage::Card &c) { openOrLocateFolder(c.folder); },
            [this](const WorkspacePage::Card &c) { locate(c.folder, true); },
            [this](QMenu &menu, const WorkspacePage::Card &c) { fillFolderMenu(menu, c, true); }, m_content);
        // Every folder's updater leads to the same list, which receives the whole card as its new
        // facts.
        for (const WorkspacePage::Card &card : cards)
            m_cardUpdates.insert(card.folder.id, [list = QPointer<FolderList>(list)](const WorkspacePage::Card &c) {
                if (list)
                    list->setFacts(c, QDateTime::currentDateTime());
            });
        return list;
    }
    // The same width is passed twice, where the side cards pass a minimum and then 100000, so
    // folder tiles keep their width instead of growing with the page.
    auto *grid = new WorkspaceGrid(WorkspaceGrid::Mode::columns, WorkspaceFolderCard::tileWidth(size),
                                   WorkspaceFolderCard::tileWidth(size), 8, 8, m_content);
    for (const WorkspacePage::Card &card : cards) {
        const WorkspaceFolder folder = card.folder;
        auto *tile = new WorkspaceFolderCard([this, folder] { openOrLocateFolder(folder); },
                                             [this, card](QMenu &menu) { fillFolderMenu(menu, card, false); });
        tile->set(card, workspace.colour, size, now);
        // Unlike the side cards, tiles register whatever the folder's state, as set takes the
        // whole card and is also what drew it the first time.
        m_cardUpdates.insert(folder.id, [tile = QPointer<WorkspaceFolderCard>(tile), colour = workspace.colour,
                                         size](const WorkspacePage::Card &c) {
            if (tile)
                tile->set(c, colour, size, QDateTime::currentDateTime());
        });
        grid->addItem(tile);
    }
    auto *holder = new QWidget(m_content);
    auto *layout = new QVBoxLayout(holder);
    // Negative margins make the grid larger than its holder: it starts 21 to the left and 10
    // above, and ends 10 below. The page's spacing is measured from the holder, so the tiles sit
    // closer to the title and to the next section.
    layout->setContentsMargins(-21, -10, 0, -10);
    layout->addWidget(grid);
    return holder;
}

// Shows the documents as a list, tiles or cards, with the same actions for each. The tiles alone
// register updaters, and they do so as each tile is made, not when the page is built.
QWidget *WorkspaceView::documentsView(const QList<WorkspacePage::FileEntry> &documents)
{
    AppSettings &settings = m_window.settings();
    // These actions capture nothing but the view, so they can be copied into callbacks that run
    // long after this function has returned.
    const auto select = [this](const WorkspacePage::FileEntry &e) { selectFile(e.file.id); };
    const auto open = [this](const WorkspacePage::FileEntry &e) { openOrLocateFile(e.file); };
    const auto isPinned = [this](const WorkspacePage::FileEntry &e) { return m_page->isPinned(e.file.url); };
    const auto pin = [this](const WorkspacePage::FileEntry &e) { togglePin(e.file.url); };
    const auto menu = [this](QMenu &m, const WorkspacePage::FileEntry &e) { fillFileMenu(m, e); };
    // Only the tiles take new facts where they stand; the list and the cards are built again.
    m_filesTakeFacts = m_filesTakeFacts && settings.workspaceDocumentsAsTiles() && !settings.workspaceTilesAsCards();
    if (!settings.workspaceDocumentsAsTiles())
        return new DocumentList(
            documents, m_selectedFile, QDateTime::currentDateTime(), select, open, isPinned, pin,
            [this](const WorkspacePage::FileEntry &e) { locate(e.file, false); }, menu, m_content);
    const IconSize size = settings.workspaceFolderSize();
    const QDateTime now = QDateTime::currentDateTime();
    if (!settings.workspaceTilesAsCards()) {
        auto *tiles = new WorkspaceGrid(WorkspaceGrid::Mode::columns, 220, 100000, 10, 10, m_content);
        tiles->setObjectName(QStringLiteral("documentTiles"));
        // Tiles are made as they come into view, from the page's facts of that moment.
        for (const WorkspacePage::FileEntry &listed : documents) {
            const QUuid id = listed.file.id;
            // The maker runs when the tile is needed, so it captures everything by value; a
            // reference to the loop's entry would be dangling by then. The tile's height is passed
            // along because there is no tile to measure yet.
            tiles->addLazyItem(
                [this, id, listed, select, open, pin, menu, isPinned] {
                    // Starts from the entry as listed and prefers the page's present one with the
                    // same id. If a file's size was measured after the page was built, a tile
                    // scrolled into view later shows it at once. A file no longer on the page
                    // keeps the listed facts.
                    WorkspacePage::FileEntry entry = listed;
                    for (const WorkspacePage::FileEntry &e : m_page->files())
                        if (e.file.id == id) {
                            entry = e;
                            break;
                        }
                    DocumentRow::Actions actions;
                    actions.select = [select, entry] { select(entry); };
                    actions.open = [open, entry] { open(entry); };
                    actions.togglePin = [pin, entry] { pin(entry); };
                    actions.menu = [menu, entry](QMenu &m) { menu(m, entry); };
                    const WorkspaceFile file = entry.file;
                    // The selection and the pin are also read at this moment, not when the page
                    // was built.
                    auto *tile = new DocumentTile(entry, m_selectedFile == id, isPinned(entry), QDateTime::currentDateTime(),
                                                  std::move(actions), [this, file] { locate(file, false); });
                    // Registered with the tile itself. A tile not yet made needs no updater, since
                    // it reads the current facts when it is created.
                    m_fileUpdates.insert(id, [tile = QPointer<DocumentTile>(tile)](const WorkspacePage::FileEntry &e) {
                        if (tile)
                            tile->setFacts(e, QDateTime::currentDateTime());
                    });
                    return tile;
                },
                DocumentTile::kHeight);
        }
        return tiles;
    }
    auto *grid = new WorkspaceGrid(WorkspaceGrid::Mode::columns, SideCard::columnMinimum(size), 100000, 16, 16, m_content);
    for (const WorkspacePage::FileEntry &entry : documents) {
        // The entry is copied into each callback, because the reference points into the caller's
        // list.
        auto *card = new SideCard([select, entry] { select(entry); }, [open, entry] { open(entry); },
                                  [menu, entry](QMenu &m) { menu(m, entry); });
        const bool found = entry.file.state.isFound();
        SideCard::Lines lines;
        lines.name = QFileInfo(entry.file.path()).fileName();
        // A found file shows where it lives, and any other shows the text of its state. For an
        // unplugged drive the lines below replace that text with a hint and move it to the detail
        // line as a warning.
        lines.place = found ? entry.place.text : placeCellText(entry.file.state, entry.place);
        if (entry.file.state.kind == WorkspaceItemState::Kind::notConnected) {
            // The drive is away, not the file: say so, and how to see it again.
            lines.place = tr("Plug it in to see it", "The place of a workspace document on an unplugged drive");
            lines.detail = placeCellText(entry.file.state, entry.place);
            lines.detailWarns = true;
        }
        if (found) {
            // Never shown, like the probe card in folderView. It lends its wording of the size and
            // date so that cards read like the rows of the list.
            DocumentRow probe(entry, false, false, now, {});
            lines.detail = QFileInfo(entry.file.path()).suffix().toUpper();
            // The separator goes in only when there is an extension before it. “report.pdf” with a
            // known size gives “PDF · ” and the size, “README” gives the size alone, and
            // “report.pdf” without a size gives “PDF”.
            if (entry.size)
                lines.detail += (lines.detail.isEmpty() ? QString() : QStringLiteral(" · ")) + probe.sizeText();
            if (entry.modified)
                lines.when = probe.changedText();
        }
        const int side = int(SideCard::documentIcon(size));
        // The icon is looked up by file name alone, so a document that cannot be reached still
        // gets one. The pixel ratio keeps it sharp on dense screens.
        const QPixmap icon = SystemFolderIcon::fileIconForName(lines.name).pixmap(QSize(side, side), devicePixelRatioF());
        card->set(size, icon, lines, !found, m_selectedFile == entry.file.id);
        // A found document can be pinned and a missing one located. One on an unplugged drive gets
        // neither.
        if (found)
            card->setPin(isPinned(entry), WorkspaceTexts::displayName(entry.file.path()), [pin, entry] { pin(entry); });
        else if (entry.file.state.kind == WorkspaceItemState::Kind::missing)
            card->setMissing([this, file = entry.file] { locate(file, false); });
        card->setToolTip(entry.file.path());
        card->setDragUrl(PathText::fileUrl(entry.file.path()));
        card->setAccessibleName(lines.name + QStringLiteral(", ") + lines.place);
        grid->addItem(card);
    }
    return grid;
}

// Serves both the links section and the link search, which passes the matching links only. The
// choice between list and tiles follows the links' own setting, which the toolbar picker writes
// together with the documents' one. Cards need that setting as well as the cards setting.
QWidget *WorkspaceView::linksView(const QList<Bookmark> &links)
{
    AppSettings &settings = m_window.settings();
    LinkViewActions actions;
    actions.open = [this](const Bookmark &link) { openLink(link); };
    actions.menu = [this](QMenu &menu, const Bookmark &link) { fillLinkMenu(menu, link); };
    const QDateTime now = QDateTime::currentDateTime();
    if (!settings.workspaceLinksAsTiles())
        return new WorkspaceLinkList(links, now, actions, m_bookmarksUI, m_content);
    if (settings.workspaceTilesAsCards())
        return new LinkSideCards(links, settings.workspaceFolderSize(), now, actions, m_bookmarksUI, m_content);
    return new WorkspaceLinkTiles(links, now, actions, m_bookmarksUI, m_content);
}

// The sample's rings: while its tips show, the part the current tip speaks of is outlined.
void WorkspaceView::updateRings(bool sample)
{
    // A ring that was deleted with its parent in buildContent has left a null pointer here, and
    // deleting null does nothing.
    for (const QPointer<QWidget> &ring : std::as_const(m_rings))
        delete ring.data();
    m_rings.clear();
    // No ring is drawn outside the sample, once the tips are hidden, or for a tip number without a
    // slot in m_ringTargets.
    if (!sample || m_tipsHidden || m_tip < 0 || m_tip >= int(std::size(m_ringTargets)))
        return;
    // The target is null when its part is not on the page, as with tip 1 when nothing is pinned.
    // The ring's parent is m_content, except for the more button, whose ring is placed in
    // m_scrolled.
    if (QWidget *target = m_ringTargets[m_tip])
        m_rings.append(new SampleRing(target, target == m_moreButton ? m_scrolled : m_content));
}

void WorkspaceView::addChangedLately(QVBoxLayout *column)
{
    auto *box = new QWidget(m_content);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(WorkspaceView::pageLabel(tr("CHANGED LATELY, IN THIS WORKSPACE", "All-capitals title of the files changed lately in a workspace's folders"),
                                WorkspaceLook::font(11, QFont::DemiBold), true, box));
    const auto &recent = m_page->recent();
    // Three states are told apart: no value means the answer is still awaited and shows a spinner,
    // an empty list says that nothing has changed, and anything else is listed.
    if (!recent) {
        auto *spinner = new Spinner(box, 14, 2);
        spinner->setFixedSize(16, 28);
        layout->addWidget(spinner);
    } else if (recent->isEmpty()) {
        auto *label = WorkspaceView::pageLabel(tr("Nothing has changed in these folders lately.", "Changed lately on a narrow workspace page"),
                                font(), true, box);
        label->setContentsMargins(0, 6, 0, 6);
        layout->addWidget(label);
    } else {
        layout->addWidget(new WorkspaceRowList(
            *recent, QDateTime::currentDateTime(), [this](const WorkspacePage::Row &r) { reveal(r.url); },
            [this](QMenu &menu, const WorkspacePage::Row &r) { fillRowMenu(menu, r); }, box));
    }
    column->addWidget(box);
    m_changedLately = box;
}

// Fills the page with one box: a title that counts the hits, then the hits or a sentence saying
// there are none. Until the page model has results, a title and a spinner stand in, except on the
// links tab, which needs no waiting.
void WorkspaceView::addSearchResults(QVBoxLayout *column, const Workspace &workspace, WorkspaceTab tab)
{
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("searchResults"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QString place = capitalsPlace(workspace, tab);
    const QFont capitals = WorkspaceLook::font(11, QFont::DemiBold);
    const QString query = trimmedQuery();
    const auto &results = m_page->results();
    // The links tab comes this way even when the model has results, because its hits are worked
    // out here from the bookmarks.
    if (tab == WorkspaceTab::links || !results) {
        if (tab == WorkspaceTab::links) {
            // Links are filtered at once; the page model's results are not theirs.
            const QList<Bookmark> matching = WorkspaceLinks::matching(links(), query);
            auto *title = WorkspaceView::pageLabel(resultsTitle(int(matching.size()), place), capitals, true, box);
            title->setObjectName(QStringLiteral("resultsTitle"));
            layout->addWidget(title);
            // The title above already reads “0 RESULTS” for this case; the sentence repeats the
            // query so the reader sees what was looked for.
            if (matching.isEmpty()) {
                auto *empty = WorkspaceView::pageLabel(emptySearchText(tab, query), font(), true, box);
                empty->setObjectName(QStringLiteral("resultsEmpty"));
                empty->setContentsMargins(0, 6, 0, 6);
                layout->addWidget(empty);
            } else {
                layout->addWidget(linksView(matching));
            }
        } else {
            //: All-capitals title while a workspace search runs; the value is where
            layout->addWidget(WorkspaceView::pageLabel(tr("SEARCHING %1…").arg(place), capitals, true, box));
            auto *spinner = new Spinner(box, 14, 2);
            spinner->setFixedSize(16, 28);
            layout->addWidget(spinner);
        }
        column->addWidget(box);
        return;
    }
    // The absolute paths of the workspace's images go to WorkspacePage::rows with the tab, to
    // narrow the raw results to that tab's rows.
    QSet<QString> imagePaths;
    for (const WorkspacePage::FileEntry &entry : m_page->images())
        imagePaths.insert(QFileInfo(entry.file.path()).absoluteFilePath());
    const QList<WorkspacePage::Row> rows = WorkspacePage::rows(*results, tab, imagePaths);
    // Counts the rows that are listed below, not the raw results, so the title and the list agree.
    auto *title = WorkspaceView::pageLabel(resultsTitle(int(rows.size()), place), capitals, true, box);
    title->setObjectName(QStringLiteral("resultsTitle"));
    layout->addWidget(title);
    if (rows.isEmpty()) {
        auto *empty = WorkspaceView::pageLabel(emptySearchText(tab, query), font(), true, box);
        empty->setObjectName(QStringLiteral("resultsEmpty"));
        empty->setContentsMargins(0, 6, 0, 6);
        layout->addWidget(empty);
    } else {
        // Choosing a hit reveals it, as in the changed-lately list, and both lists take their menu
        // from fillRowMenu.
        layout->addWidget(new WorkspaceRowList(
            rows, QDateTime::currentDateTime(), [this](const WorkspacePage::Row &r) { reveal(r.url); },
            [this](QMenu &menu, const WorkspacePage::Row &r) { fillRowMenu(menu, r); }, box));
    }
    column->addWidget(box);
    m_changedLately = box;
}
