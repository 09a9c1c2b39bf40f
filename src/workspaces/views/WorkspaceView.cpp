/*
 * Shows one workspace as a scrolling page with a cover, tabs, content and a changed-lately column,
 * and keeps it in step with the page model, the store, the bookmarks and the settings. Signals do
 * not rebuild anything directly: they set flags and ask `scheduleTurn()` for a turn, and
 * `takeTurn()` either updates the shown cards in place or calls `redraw()`. The `m_built...` lists
 * record what is on screen and the `m_watched...` lists what the store last held; both decide how
 * little work a change needs. Dropped and pasted files go to `dropUrls()`, while a copied link
 * goes to the bookmarks.
 */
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
#include "workspaces/views/PageItem.h"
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
#include <QToolButton>

namespace {

// How often a redraw held back by an open menu or dialog looks again.
constexpr int kRedrawRetryMs = 150;

// Shared by all pages. `redraw()` copies it to the Add button, so an open page shows a change at
// its next redraw.
bool g_pickerInstalled = false;

// Strips only spaces and tabs, so a line break or a no-break space at either end stays. A text of
// blanks alone gives an empty string, because the second loop stops where the first one ended.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

}

QLabel *WorkspaceView::pageLabel(const QString &text, const QFont &font, bool secondary, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Names and other user text can contain markup characters; plain text shows them as they are
    // instead of interpreting them.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ViewColours::secondary(parent));
        label->setPalette(palette);
    }
    return label;
}

namespace {
// The open pages, kept so that `forPane()` can find one. The constructor adds a page and the
// destructor removes it, so the pointers stay valid; the list is made on first use.
QList<WorkspaceView *> &liveWorkspaceViews()
{
    static QList<WorkspaceView *> views;
    return views;
}
}

void WorkspaceView::setPickerInstalled(bool installed)
{
    g_pickerInstalled = installed;
}

bool WorkspaceView::pickerInstalled()
{
    return g_pickerInstalled;
}

// The store and the id are read through `m_page`, because `page` is empty once moved from.
// `m_page` therefore has to be declared before the members that use it.
WorkspaceView::WorkspaceView(ContentState &window, std::unique_ptr<WorkspacePage> page, QWidget *parent)
    : QWidget(parent), m_window(window), m_page(std::move(page)), m_store(m_page->store()),
      m_bookmarksUI(BookmarksUI::shared()), m_bookmarks(m_bookmarksUI.store()), m_id(m_page->workspaceID())
{
    liveWorkspaceViews().append(this);
    m_frameWait = new QTimer(this);
    // One timer holds back facts until the frame is over; being single-shot, it fires once for
    // however many changes arrived meanwhile.
    m_frameWait->setSingleShot(true);
    connect(m_frameWait, &QTimer::timeout, this, &WorkspaceView::takeTurn);
    setObjectName(QStringLiteral("workspaceView"));
    setAcceptDrops(true);
    // The page has to be able to take the focus, or its Space and Paste keys would not reach
    // `keyPressEvent()`.
    setFocusPolicy(Qt::StrongFocus);
    if (const auto w = workspace())
        setAccessibleName(w->name);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *main = new QWidget(this);
    auto *mainColumn = new QVBoxLayout(main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the page"));
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    m_scrolled = scrolled;
    scrolled->setAutoFillBackground(false);
    auto *scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->setContentsMargins(0, 0, 0, 0);
    scrolledColumn->setSpacing(0);
    m_cover = new WorkspaceCover(scrolled);
    m_cover->addAction(coverActions());
    scrolledColumn->addWidget(m_cover);
    // The tab bar; the page's look is chosen in the window's toolbar.
    m_tabBarHolder = new QWidget(scrolled);
    auto *tabRow = new QHBoxLayout(m_tabBarHolder);
    tabRow->setContentsMargins(kPageSide, 14, kPageSide, 0);
    tabRow->setSpacing(16);
    // The bar only passes the pick to the page model; the model's `tabChanged` signal then brings
    // the redraw that shows it.
    m_tabBar = new WorkspaceTabBar([this](WorkspaceTab tab) { m_page->setTab(tab); }, m_tabBarHolder);
    tabRow->addWidget(m_tabBar, 1);
    tabRow->addStretch(0);
    scrolledColumn->addWidget(m_tabBarHolder);
    m_content = new QWidget(scrolled);
    m_content->setObjectName(QStringLiteral("workspaceContent"));
    scrolledColumn->addWidget(m_content);
    scrolledColumn->addStretch(1);
    m_scroll->setWidget(scrolled);
    mainColumn->addWidget(m_scroll);
    row->addWidget(main, 1);

    m_divider = new QWidget(this);
    m_divider->setFixedWidth(1);
    m_divider->setAutoFillBackground(true);
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::Window, ViewColours::withAlpha(ViewColours::primary(this), 0.12));
    m_divider->setPalette(dividerPalette);
    row->addWidget(m_divider);
    m_recentColumn = new WorkspaceRecentColumn([this](const WorkspacePage::Row &r) { reveal(r.url); },
                                               [this](QMenu &menu, const WorkspacePage::Row &r) { fillRowMenu(menu, r); },
                                               this);
    row->addWidget(m_recentColumn);

    m_deleted = new QWidget(this);
    auto *deletedColumn = new QVBoxLayout(m_deleted);
    deletedColumn->addStretch(1);
    auto *deletedSymbol = new QLabel(m_deleted);
    deletedSymbol->setPixmap(Symbols::pixmap(QStringLiteral("square.stack.3d.up.slash"), 44, ViewColours::secondary(this),
                                             devicePixelRatioF()));
    deletedSymbol->setAlignment(Qt::AlignCenter);
    deletedColumn->addWidget(deletedSymbol);
    auto *deletedTitle = pageLabel(tr("This workspace was deleted", "The page of a workspace deleted while it showed"),
                                   WorkspaceLook::font(17, QFont::Bold), false, m_deleted);
    deletedTitle->setAlignment(Qt::AlignCenter);
    deletedTitle->setObjectName(QStringLiteral("deletedTitle"));
    deletedColumn->addWidget(deletedTitle);
    deletedColumn->addStretch(1);
    row->addWidget(m_deleted, 1);
    m_deleted->hide();
    // The toasts of the page's actions show over the page, from the active pane.
    if (DirectoryModel *pane = activePane())
        m_toasts = new ToastOverlay(pane, 12, this);
    // The toast of a pasted link.
    m_linkToast = new LinkToast(m_bookmarksUI, this);

    // Every change the page shows redraws it once, on the next turn.
    // Counts and sizes arrive one folder at a time: the cards take them where they stand.
    connect(m_page.get(), &WorkspacePage::cardsChanged, this, &WorkspaceView::scheduleFacts);
    connect(m_page.get(), &WorkspacePage::filesChanged, this, &WorkspaceView::scheduleFileFacts);
    connect(m_page.get(), &WorkspacePage::recentChanged, this, &WorkspaceView::scheduleRecent);
    // The last facts of a load are not held back for the frame.
    connect(m_page.get(), &WorkspacePage::loadFinished, this, [this] {
        // An active timer means facts are waiting for the frame, so the turn is brought forward.
        // With nothing waiting there is nothing to do.
        if (m_frameWait->isActive())
            scheduleTurn();
    });
    connect(m_page.get(), &WorkspacePage::pinKeysChanged, this, &WorkspaceView::followPinKeys);
    for (auto signal : {&WorkspacePage::resultsChanged, &WorkspacePage::tabChanged, &WorkspacePage::queryChanged})
        connect(m_page.get(), signal, this, &WorkspaceView::scheduleRedraw);
    connect(&m_store, &Workspaces::changed, this, &WorkspaceView::watchStore);
    // Links saved into the workspace, or taken out, show at once.
    connect(&m_bookmarks, &Bookmarks::linksChanged, this, &WorkspaceView::scheduleRedraw);
    AppSettings &settings = m_window.settings();
    for (auto signal : {&AppSettings::showsWorkspaceRecentChanged, &AppSettings::workspaceDocumentsAsTilesChanged,
                        &AppSettings::workspaceTilesAsCardsChanged, &AppSettings::workspaceLinksAsTilesChanged,
                        &AppSettings::workspaceFolderSizeChanged})
        connect(&settings, signal, this, &WorkspaceView::scheduleRedraw);
    // The window's search field edits the page's query.
    connect(&m_window, &ContentState::stateChanged, this, [this] { m_page->setQuery(m_window.searchFieldText()); });
    // The field may already hold text when the page opens, before it signals a change.
    m_page->setQuery(m_window.searchFieldText());

    // Records the state the page starts from. Without it, the first store change, even a new
    // colour, would look like new items to `watchStore()` and refresh the page model. States go in
    // as folders first, then files, the same order used there.
    if (const auto w = workspace()) {
        for (const WorkspaceFolder &f : w->folders) {
            m_watchedFolders.append(f.id);
            m_watchedStates.append(f.state);
        }
        for (const WorkspaceFile &f : w->files) {
            m_watchedFiles.append(f.id);
            m_watchedStates.append(f.state);
        }
        for (const WorkspaceFile &f : w->pins)
            m_watchedPins.append(f.id);
    }
    // The first build runs at once, not on a later turn, so the page normally has its content
    // before it is shown.
    redraw();
}

WorkspaceView::~WorkspaceView()
{
    m_page->stop();
    liveWorkspaceViews().removeAll(this);
}

WorkspaceView *WorkspaceView::forPane(const QObject *pane)
{
    for (WorkspaceView *view : std::as_const(liveWorkspaceViews())) {
        // Both tests are needed: the pane has to be the active one of the view's window, and that
        // window has to be showing this very workspace.
        if (view && view->activePane() == pane && view->m_window.panes().openWorkspace() == view->m_id)
            return view;
    }
    return nullptr;
}

void WorkspaceView::installPasteCommand()
{
    // The first function answers whether the command applies, the second runs it. Both look the
    // view up at the moment of the call, so the command holds no pointer to a page that may have
    // closed.
    CommandHandlers::install(QStringLiteral("pasteIntoWorkspace"),
                             {[](DirectoryModel &pane) {
                                  const WorkspaceView *view = forPane(&pane);
                                  return view && view->canPaste();
                              },
                              [](DirectoryModel &pane) {
                                  if (WorkspaceView *view = forPane(&pane))
                                      view->paste();
                              }});
}

bool WorkspaceView::canPaste() const
{
    return workspace() && (FileClipboard::shared().canPaste() || BookmarksUI::clipboardWebLink());
}

bool WorkspaceView::paste()
{
    if (!workspace())
        return false;
    // Files win over a link: the clipboard is tried as a web link only when it names no file
    // paths. With paths, the result is true whatever becomes of the single items.
    const QStringList paths = FileClipboard::shared().filePaths();
    if (paths.isEmpty())
        return pasteLink();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    dropUrls(urls);
    return true;
}

std::optional<Workspace> WorkspaceView::workspace() const
{
    return m_store.workspace(m_id);
}

QList<Bookmark> WorkspaceView::links() const
{
    return m_bookmarks.linksInWorkspace(m_id);
}

QList<WorkspaceTab> WorkspaceView::tabsShown() const
{
    QMap<WorkspaceTab, int> counts = m_page->tabCounts();
    // Links live in the bookmarks and not in the page model, so their count is added here before
    // deciding which tabs to offer.
    counts.insert(WorkspaceTab::links, int(links().size()));
    return WorkspaceTabs::shown(counts);
}

WorkspaceTab WorkspaceView::tabInForce() const
{
    // The model's tab may no longer be offered, for example after its last item went. The choice
    // is resolved for display only; the model's own tab is not changed here.
    return WorkspaceTabs::resolved(m_page->tab(), tabsShown());
}

bool WorkspaceView::isWide() const
{
    return m_window.settings().showsWorkspaceRecent() && width() >= kWideWidth;
}

QString WorkspaceView::trimmedQuery() const
{
    return trimSpacesAndTabs(m_page->query());
}

bool WorkspaceView::isSearching() const
{
    // Blanks at the ends do not count: " a " is not yet a search, while "ab" is.
    return trimmedQuery().size() >= 2;
}

DirectoryModel *WorkspaceView::activePane() const
{
    return m_window.panes().active();
}

void WorkspaceView::scheduleRedraw()
{
    // Set before asking for a turn, so that a turn already waiting also becomes a full one.
    m_fullRedraw = true;
    scheduleTurn();
}

void WorkspaceView::scheduleFacts()
{
    // Without `m_fullRedraw`, the turn first tries `updateFactsInPlace()`.
    scheduleTurn(false);
}

void WorkspaceView::scheduleFileFacts()
{
    scheduleTurn(false);
}

void WorkspaceView::scheduleRecent()
{
    // Only marks the changed-lately part as stale, so a turn with no other structural change can
    // replace that part alone.
    m_recentPending = true;
    scheduleTurn();
}

// The pin marks in the order of the files last built, which makes the list comparable with
// `m_builtPinned` entry by entry.
QList<bool> WorkspaceView::pinnedLooks() const
{
    QList<bool> looks;
    for (const WorkspacePage::FileEntry &entry : m_builtFiles)
        looks.append(m_page->isPinned(entry.file.url));
    return looks;
}

void WorkspaceView::followPinKeys()
{
    // Keys can arrive without changing whether any shown file counts as pinned; then there is
    // nothing to draw.
    if (pinnedLooks() != m_builtPinned)
        scheduleRedraw();
}

// Counts and sizes come in one folder at a time, often many in a few milliseconds: they are
// taken together, at most once a frame. Anything else is taken on the next turn.
void WorkspaceView::scheduleTurn(bool soon)
{
    // A turn is already on its way and will read the newest state, so a second one is not queued.
    if (m_redrawPending) {
        // Facts held for the frame go with what can't wait.
        if (soon && m_frameWait->isActive()) {
            // The timer is stopped first so that it does not fire as well as the immediate turn.
            m_frameWait->stop();
            QTimer::singleShot(0, this, [this] { takeTurn(); });
        }
        return;
    }
    m_redrawPending = true;
    // If `kFrameMs` were 16 and the last turn began 5 ms ago, facts would wait 11 ms. The first
    // turn, and one after a longer pause, comes out at zero or less and runs on the next pass of
    // the event loop.
    const qint64 wait = !soon && m_lastTurn.isValid() ? kFrameMs - m_lastTurn.elapsed() : 0;
    if (wait > 0)
        m_frameWait->start(int(wait));
    else
        QTimer::singleShot(0, this, [this] { takeTurn(); });
}

void WorkspaceView::takeTurn()
{
    // A direct `redraw()` may have done the work since this call was queued; it clears the flag,
    // and the late call then ends here.
    if (!m_redrawPending)
        return;
    m_frameWait->stop();
    m_lastTurn.start();
    // On failure the pending flag stays set until `redraw()` clears it, so a redraw that has to
    // wait is still remembered.
    if (!m_fullRedraw && updateFactsInPlace()) {
        m_redrawPending = false;
        return;
    }
    redraw();
}

// Only the counts, sizes and dates of the same folders changed: each card shown takes its
// own, and the cover its totals; nothing is built again.
bool WorkspaceView::updateFactsInPlace()
{
    // The checks come first and change nothing, so a false result leaves the page as it was for
    // the full redraw. Only after they have passed are cards, tiles and the built lists touched.
    const std::optional<Workspace> w = workspace();
    if (!w || isSearching())
        return false;
    const QList<WorkspacePage::Card> cards = m_page->cards();
    if (cards.size() != m_builtCards.size())
        return false;
    for (int i = 0; i < cards.size(); ++i) {
        const WorkspacePage::Card &now = cards.at(i);
        const WorkspacePage::Card &built = m_builtCards.at(i);
        // A folder's own symbol and colour come with its facts: the cards draw them again.
        if (now.folder != built.folder || now.place.text != built.place.text || now.place.symbol != built.place.symbol)
            return false;
    }
    const QList<WorkspacePage::FileEntry> &files = m_page->files();
    const bool filesChanged = files != m_builtFiles;
    if (filesChanged) {
        if (!m_filesTakeFacts || files.size() != m_builtFiles.size())
            return false;
        for (int i = 0; i < files.size(); ++i) {
            const WorkspacePage::FileEntry &now = files.at(i);
            const WorkspacePage::FileEntry &built = m_builtFiles.at(i);
            // A change in one of these rebuilds the page; other differences, such as a new size,
            // can be handed to the view already there.
            if (now.file != built.file || now.place.text != built.place.text || now.isOnlyInCloud != built.isOnlyInCloud
                || now.category != built.category || now.isImage != built.isImage) {
                return false;
            }
        }
    }
    // Only the cards and tiles whose facts changed take them: the rest are not drawn again.
    for (int i = 0; i < cards.size(); ++i) {
        const WorkspacePage::Card &card = cards.at(i);
        if (card == m_builtCards.at(i))
            continue;
        // Updaters are keyed by the item's id. An item with no view on the page, for instance
        // because another tab is open, has none and is passed over.
        if (const auto update = m_cardUpdates.constFind(card.folder.id); update != m_cardUpdates.cend())
            (*update)(card);
    }
    // Stored after the loop, because the loop compares against the old list to find what changed.
    m_builtCards = cards;
    if (filesChanged) {
        for (int i = 0; i < files.size(); ++i) {
            const WorkspacePage::FileEntry &entry = files.at(i);
            if (entry == m_builtFiles.at(i))
                continue;
            if (const auto update = m_fileUpdates.constFind(entry.file.id); update != m_fileUpdates.cend())
                (*update)(entry);
        }
        m_builtFiles = files;
    }
    if (m_recentPending) {
        m_recentPending = false;
        if (m_changedLately) {
            // The narrow page's section is made again where it stands.
            auto *column = qobject_cast<QVBoxLayout *>(m_content->layout());
            const int at = column ? column->indexOf(m_changedLately) : -1;
            if (at >= 0) {
                // Deleting the section also takes it out of the layout. The next steps rely on
                // `addChangedLately()` appending at the end: the last item is taken out and put
                // back at the old index, so a section that stood at 2 returns to 2.
                delete m_changedLately;
                addChangedLately(column);
                if (QLayoutItem *added = column->takeAt(column->count() - 1))
                    column->insertItem(at, added);
            }
        }
        if (isWide())
            updateRecentColumn();
    }
    updateCover(*w);
    Q_EMIT factsUpdated();
    return true;
}

void WorkspaceView::updateCover(const Workspace &w)
{
    const QDateTime now = QDateTime::currentDateTime();
    QList<std::optional<qint64>> sizes;
    // Sizes come only from items that were found, while the counts below take in missing ones too:
    // three folders with one missing give a count of 3 but two sizes.
    for (const WorkspacePage::Card &card : m_page->cards())
        if (card.folder.state.isFound())
            sizes.append(card.size);
    for (const WorkspacePage::FileEntry &entry : m_page->files())
        if (entry.file.state.isFound())
            sizes.append(entry.size);
    const QString stats = WorkspaceTexts::coverStats(int(m_page->cards().size()), int(m_page->files().size()), sizes,
                                                     m_page->lastChange(), now, &SizeText::byteCount);
    m_cover->set(w.name, w.colour, w.description, stats, [this] { editWorkspace(); });
}

void WorkspaceView::redrawNow()
{
    // Skips the turn queue, but `redraw()` can still put itself off while a menu, a dialog or a
    // pressed item is in the way.
    redraw();
}

// The change watchers: only the folder and file ids and the items' states refresh the page
// model; new pins read their keys again; a new name, description or colour only redraws.
void WorkspaceView::watchStore()
{
    // The lists stay empty when the workspace is gone, so deleting one that had items counts as a
    // change of ids, and the redraw that follows shows the deleted page.
    QList<QUuid> folders;
    QList<QUuid> files;
    QList<WorkspaceItemState> states;
    QList<QUuid> pins;
    if (const auto w = workspace()) {
        for (const WorkspaceFile &f : w->pins)
            pins.append(f.id);
        for (const WorkspaceFolder &f : w->folders) {
            folders.append(f.id);
            states.append(f.state);
        }
        for (const WorkspaceFile &f : w->files) {
            files.append(f.id);
            states.append(f.state);
        }
    }
    // The remembered lists are replaced before the model is called, so a store signal raised
    // during the refresh does not start the same refresh again.
    if (folders != m_watchedFolders || files != m_watchedFiles || states != m_watchedStates) {
        m_watchedFolders = folders;
        m_watchedFiles = files;
        m_watchedStates = states;
        // Taken over here as well, so that pins which changed together with items do not cause a
        // separate key update at the next signal.
        m_watchedPins = pins;
        m_page->refresh();
    } else if (pins != m_watchedPins) {
        m_watchedPins = pins;
        m_page->updatePinKeys();
    }
    scheduleRedraw();
}

void WorkspaceView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A full redraw on its way places changed lately itself.
    if (isWide() != m_wasWide && !(m_redrawPending && m_fullRedraw))
        followWidth();
    // The overlays stand outside the layout, so their geometry has to follow the page by hand; the
    // toasts are raised after the peek to stay above it.
    if (m_peek)
        m_peek->setGeometry(rect());
    if (m_toasts) {
        m_toasts->setGeometry(rect());
        m_toasts->raise();
    }
    // Shown to the page, even before the page itself is on screen: a toast still up when
    // the page opens must follow its first size.
    if (m_linkToast && !m_linkToast->isHidden())
        m_linkToast->place();
    placeTips();
}

// Wide and narrow pages differ only in where changed lately stands: it moves, nothing
// else is built again.
void WorkspaceView::followWidth()
{
    // Recorded first, so that later resizes on the same side of the limit do not come here again.
    m_wasWide = isWide();
    const std::optional<Workspace> w = workspace();
    if (!w || isSearching() || !m_content->layout()) {
        // Search results, a deleted workspace or a page without content have no section to move,
        // so the general redraw sorts them out.
        scheduleRedraw();
        return;
    }
    if (m_wasWide) {
        // The section in the content and the side column show the same thing, so the one goes
        // before the other is filled. In the other direction the section returns only on Overview,
        // with the setting on and at least one item.
        delete m_changedLately;
        updateRecentColumn();
    } else if (!m_changedLately && tabInForce() == WorkspaceTab::overview && m_window.settings().showsWorkspaceRecent()
               && (!m_page->cards().isEmpty() || !m_page->files().isEmpty())) {
        if (auto *column = qobject_cast<QVBoxLayout *>(m_content->layout()))
            addChangedLately(column);
    }
    m_divider->setVisible(m_wasWide);
    m_recentColumn->setVisible(m_wasWide);
    placeTips();
}

void WorkspaceView::paintEvent(QPaintEvent *)
{
    if (!m_dropTargeted)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), ViewColours::withAlpha(ViewColours::accent(), 0.06));
}

void WorkspaceView::buildDeleted()
{
    // The layout made the scroll area a child of the main column's widget, so hiding that parent
    // takes the cover, tabs and content away together.
    m_scroll->parentWidget()->hide();
    m_divider->hide();
    m_recentColumn->hide();
    m_deleted->show();
    setAcceptDrops(false);
}

void WorkspaceView::redraw()
{
    // A menu or dialog may belong to an item the redraw would replace, and a pressed item may
    // be starting a drag: wait until they are done.
    const QList<PageItem *> items = findChildren<PageItem *>();
    const QList<ImageTile *> tiles = findChildren<ImageTile *>();
    // Both kinds of item are looked up afresh at each redraw, because the content's widgets are
    // replaced and kept pointers could be stale.
    const bool held = std::any_of(items.cbegin(), items.cend(), [](const PageItem *item) { return item->isHeld(); })
        || std::any_of(tiles.cbegin(), tiles.cend(), [](const ImageTile *tile) { return tile->isHeld(); });
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget() || held) {
        // While this stays set, `scheduleTurn()` queues no ordinary turns, and changes that arrive
        // meanwhile ride along with the retry. The retry checks the flag again in case another
        // redraw got through first.
        m_redrawPending = true;
        QTimer::singleShot(kRedrawRetryMs, this, [this] {
            if (m_redrawPending)
                redraw();
        });
        return;
    }
    // Cleared before building, so that a change signalled during the build asks for a turn of its
    // own instead of being taken for part of this one.
    m_redrawPending = false;
    m_fullRedraw = false;
    const std::optional<Workspace> w = workspace();
    if (!w) {
        buildDeleted();
        // Sent on this path too, so a listener waiting for the redraw hears of it even when the
        // workspace is gone.
        Q_EMIT redrawn();
        return;
    }
    setAccessibleName(w->name);
    updateCover(*w);
    if (m_addButton) {
        WorkspaceLook::tintButton(m_addButton, w->colour);
        m_addButton->setEnabled(pickerInstalled());
    }

    const QList<WorkspaceTab> tabs = tabsShown();
    const WorkspaceTab tab = tabInForce();
    m_tabBar->setVisible(!tabs.isEmpty());
    m_tabBarHolder->setVisible(!tabs.isEmpty());
    if (!tabs.isEmpty()) {
        QMap<WorkspaceTab, int> counts = m_page->tabCounts();
        // The same addition as in `tabsShown()`; without it the Links badge would show 0 and
        // Overview's sum would leave the links out.
        counts.insert(WorkspaceTab::links, int(links().size()));
        m_tabBar->set(tabs, counts, tab, w->colour);
    }
    buildContent(*w);
    const bool sample = SampleWorkspace::isSample(w->id, m_window.settings());
    updateTips(sample);
    updateRings(sample);
    // `resizeEvent()` compares against this value, so it has to match the layout just built.
    m_wasWide = isWide();
    m_divider->setVisible(m_wasWide);
    m_recentColumn->setVisible(m_wasWide);
    if (m_wasWide)
        updateRecentColumn();
    Q_EMIT redrawn();
}

void WorkspaceView::updateTips(bool sample)
{
    // The card is made anew at each redraw; `m_tip` and `m_tipsHidden` live in the page, so the
    // chosen tip and the dismissal survive that.
    delete m_tips;
    if (!sample || m_tipsHidden)
        return;
    m_tips = new SampleTipCard(
        m_tip,
        [this](int tip) {
            // These callbacks come from the card itself. Redrawing on a later turn keeps the card
            // from being deleted while its own call is still running.
            m_tip = tip;
            scheduleRedraw();
        },
        [this] {
            m_tipsHidden = true;
            scheduleRedraw();
        },
        this);
    m_tips->show();
    placeTips();
}

// The tips card sits over the main column's bottom-trailing corner, 20 points in.
void WorkspaceView::placeTips()
{
    if (!m_tips)
        return;
    // Brings the card to its content's size first, because the position below is worked out from
    // its width and height.
    m_tips->adjustSize();
    // The main column ends where the changed-lately column begins on a wide page.
    const int right = isWide() ? width() - WorkspaceRecentColumn::kWidth - 1 : width();
    // On a wide page of 1200 points, were the column 300 wide, `right` would be 1200 - 300 - 1 =
    // 899, the 1 being the divider. A card 260 wide would then start at 619.
    m_tips->move(right - 20 - m_tips->width(), height() - 20 - m_tips->height());
    m_tips->raise();
    if (m_toasts)
        m_toasts->raise();
}

void WorkspaceView::updateRecentColumn()
{
    const bool hasItems = !m_page->cards().isEmpty() || !m_page->files().isEmpty();
    m_recentColumn->set(m_page->recent(), hasItems, QDateTime::currentDateTime());
}

QWidget *WorkspaceView::coverActions()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *add = new QPushButton(Symbols::icon(QStringLiteral("plus"), Qt::white), tr("Add", "The Add button on a workspace's cover"), box);
    add->setObjectName(QStringLiteral("addButton"));
    add->setToolTip(tr("Add folders, files, images or links; they stay where they are. %1 on the page pastes a copied link",
                       "Help tag of a workspace's Add button; the value is the Paste key")
                        .arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)));
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, [this] { openPicker(); });
    // Kept so that `redraw()` can tint the button in the workspace's colour and enable it once a
    // picker is installed.
    m_addButton = add;
    row->addWidget(add);
    auto *more = new QToolButton(box);
    more->setObjectName(QStringLiteral("moreButton"));
    more->setIcon(Symbols::icon(QStringLiteral("ellipsis"), ViewColours::primary(this)));
    more->setPopupMode(QToolButton::InstantPopup);
    more->setFixedSize(30, 30);
    more->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 15px; }"
                                       "QToolButton::menu-indicator { image: none; width: 0; }")
                            .arg(ViewColours::withAlpha(ViewColours::primary(this), 0.2).name(QColor::HexArgb)));
    more->setToolTip(tr("Edit, archive or delete this workspace", "Help tag of a workspace's More button"));
    if (const auto w = workspace())
        more->setAccessibleName(tr("More for %1", "Accessibility: a workspace's More button").arg(w->name));
    auto *menu = new QMenu(more);
    // Filled each time it opens, so the entries match the workspace as it is then and not as it
    // was when the cover was built.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        fillMoreMenu(*menu);
    });
    more->setMenu(menu);
    row->addWidget(more);
    m_moreButton = more;
    return box;
}

bool WorkspaceView::event(QEvent *event)
{
    // Paste with files or a web link on the clipboard belongs to the page, ahead of the
    // window's Paste of files into the pane's folder.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the key as an ordinary press instead of running
        // the window's shortcut; `keyPressEvent()` then does the pasting. When there is nothing to
        // paste here, the window's command keeps the key.
        if (key->matches(QKeySequence::Paste) && canPaste()) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void WorkspaceView::keyPressEvent(QKeyEvent *event)
{
    // The key is consumed only when `togglePeek()` or, below, `paste()` reports that it did
    // something; otherwise it goes on to the base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && workspace() && togglePeek())
        return;
    if (event->matches(QKeySequence::Paste) && workspace() && paste())
        return;
    QWidget::keyPressEvent(event);
}

void WorkspaceView::dragEnterEvent(QDragEnterEvent *event)
{
    // Left unaccepted, the drag is refused here, so a deleted workspace or a drag without URLs
    // also gets no tint.
    if (!workspace() || !event->mimeData()->hasUrls())
        return;
    // Items are only referred to: the drop is a link, never a move.
    event->setDropAction(Qt::LinkAction);
    event->accept();
    m_dropTargeted = true;
    update();
}

void WorkspaceView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // Set again on each move, because a move event carries its own proposed action and the choice
    // made on entering does not carry over.
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void WorkspaceView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropTargeted = false;
    update();
    QWidget::dragLeaveEvent(event);
}

void WorkspaceView::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the tint has to be taken off here as well,
    // before the drop is examined.
    m_dropTargeted = false;
    update();
    if (!event->mimeData()->hasUrls())
        return;
    event->setDropAction(Qt::LinkAction);
    event->accept();
    dropUrls(event->mimeData()->urls());
}

bool WorkspaceView::pasteLink()
{
    if (!workspace())
        return false;
    // On the window's Edit › Undo, as any paste there.
    DirectoryModel *pane = activePane();
    // Without an active pane there is no undo stack to record on, and a null pointer is passed.
    // The result goes back through `paste()`, so a paste that was not carried out leaves the key
    // to others.
    return m_bookmarksUI.pasteLink(std::nullopt, m_id, pane ? pane->actions().undoStack() : nullptr);
}
