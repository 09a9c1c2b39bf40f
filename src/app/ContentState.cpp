#include "app/ContentState.h"

#include "app/WindowHandOffs.h"
#include "app/WindowCommands.h"
#include "app/WindowRequests.h"
#include "app/WindowTitles.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneUndo.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/search/PaneFind.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

#include <utility>

namespace {

// One view giving way to another inside the window's own rules: the history hears only of
// the view that comes (nests).
class QuietPlace {
public:
    explicit QuietPlace(bool &flag) : m_flag(flag), m_was(std::exchange(flag, true)) {}
    ~QuietPlace() { m_flag = m_was; }
    QuietPlace(const QuietPlace &) = delete;
    QuietPlace &operator=(const QuietPlace &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

}

ContentState::ContentState(AppSettings &settings, const QString &startFolder, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_panes(std::make_unique<Panes>(settings, startFolder)),
      m_commands(new WindowCommands(this)),
      m_windowToken(QUuid::createUuid()),
      m_previewDelay(new ClockTimer(this))
{
    m_commands->toggleSidebar = [this] { toggleSidebar(); };
    m_commands->search = [this] { focusSearch(); };
    m_commands->showSmartClean = [this] { setSmartClean(true); };
    m_commands->quickSwitch = [this] { quickSwitch(); };

    connect(m_previewDelay, &ClockTimer::timeout, this, &ContentState::previewTick);

    // One view at a time: a page, a workspace page and Smart Clean exclude each other.
    connect(m_panes.get(), &Panes::pageChanged, this, &ContentState::pageShown);
    connect(m_panes.get(), &Panes::openWorkspaceChanged, this,
            [this] { openWorkspacePage(m_panes->openWorkspace()); });
    for (auto signal : {&Panes::markdownChanged, &Panes::arrangementChanged, &Panes::sidebarDraftChanged,
                        &Panes::addingLinkChanged, &Panes::workspacePickerChanged})
        connect(m_panes.get(), signal, this, &ContentState::stateChanged);
    connect(m_panes.get(), &Panes::sidebarDraftChanged, this, &ContentState::draftShown);
    connect(m_panes.get(), &Panes::activeIndexChanged, this, &ContentState::watchActivePane);
    connect(m_panes.get(), &Panes::modelsChanged, this, [this] {
        watchActivePane();
        watchPaneFolders();
    });

    // Requests left elsewhere wake the window on the next turn, so clearing one holder
    // lets the next waiting value be taken then.
    auto take = [this] { takeRequests(); };
    connect(&WindowRequests::shared(), &WindowRequests::pendingChanged, this, take, Qt::QueuedConnection);
    if (FolderHandOff *handOff = WindowHandOffs::handOff()) {
        connect(handOff, &FolderHandOff::pendingOpenChanged, this, take, Qt::QueuedConnection);
        connect(handOff, &FolderHandOff::pendingWorkspaceChanged, this, take, Qt::QueuedConnection);
    }
    if (FolderPick *pick = WindowHandOffs::pick()) {
        connect(pick, &FolderPick::pickingChanged, this, take, Qt::QueuedConnection);
        connect(pick, &FolderPick::wantsFoldersChanged, this, take, Qt::QueuedConnection);
    }

    connect(&m_settings, &AppSettings::showsInsightsChanged, this, &ContentState::stateChanged);

    watchActivePane();
    watchPaneFolders();
    startsHere();
}

ContentState::~ContentState()
{
    // The panes' models go before the state that watches them.
    for (const QMetaObject::Connection &c : std::as_const(m_activeConnections))
        disconnect(c);
    m_panes.reset();
}

// ---- Watching the panes

void ContentState::watchActivePane()
{
    DirectoryModel *pane = active();
    if (pane == m_watchedActive) {
        Q_EMIT stateChanged();
        return;
    }
    for (const QMetaObject::Connection &c : std::as_const(m_activeConnections))
        disconnect(c);
    m_activeConnections.clear();
    m_watchedActive = pane;
    // The history of places goes on in the pane that is active now.
    m_settledFolder = pane->currentFolder();
    pane->history().setOver(m_settledPlace.over);
    pane->history().setWorkspaceOver(m_settledPlace.workspace);
    m_activeConnections << connect(&pane->history(), &PaneHistory::stepped, this, &ContentState::historyStepped);
    m_activeConnections << connect(&pane->selection(), &PaneSelection::changed, this, [this] { updatePreview(true); });
    m_activeConnections << connect(pane, &DirectoryModel::showPreviewChanged, this, [this] { updatePreview(false); });
    m_activeConnections << connect(&pane->history(), &PaneHistory::currentFolderChanged, this,
                                   &ContentState::noteActiveFolder);
    noteActiveFolder();
    for (auto signal : {&PaneHistory::currentFolderChanged, &PaneHistory::backStackChanged,
                        &PaneHistory::forwardStackChanged})
        m_activeConnections << connect(&pane->history(), signal, this, &ContentState::paneChanged);
    m_activeConnections << connect(&pane->selection(), &PaneSelection::changed, this, &ContentState::paneChanged);
    for (auto signal : {&DirectoryModel::searchTextChanged, &DirectoryModel::searchesContentsChanged,
                        &DirectoryModel::stateChanged, &DirectoryModel::itemsChanged,
                        &DirectoryModel::groupModeChanged, &DirectoryModel::sortOrderChanged,
                        &DirectoryModel::filesFirstChanged, &DirectoryModel::showHiddenChanged,
                        &DirectoryModel::showPreviewChanged, &DirectoryModel::openedChanged})
        m_activeConnections << connect(pane, signal, this, &ContentState::paneChanged);
    Q_EMIT stateChanged();
}

// A pane sends many signals for one change (a listing's patches while folder sizes are
// measured, a selection and its history): the window reads its state once for all of them,
// when this turn of the event loop ends.
void ContentState::paneChanged()
{
    if (m_paneChangeQueued)
        return;
    m_paneChangeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_paneChangeQueued = false;
            Q_EMIT stateChanged();
        },
        Qt::QueuedConnection);
}

void ContentState::watchPaneFolders()
{
    for (DirectoryModel *pane : m_panes->models()) {
        // Unique connections: a pane that stays keeps one of each.
        connect(&pane->history(), &PaneHistory::currentFolderChanged, this, &ContentState::paneFoldersChanged,
                Qt::UniqueConnection);
        // A change of view is the user's and shows at once (an arrival after it knows what it
        // leaves); the rest come in bursts.
        connect(pane, &DirectoryModel::viewModeChanged, this, &ContentState::stateChanged, Qt::UniqueConnection);
        for (auto signal : {&DirectoryModel::openedChanged, &DirectoryModel::arrivalChanged})
            connect(pane, signal, this, &ContentState::paneChanged, Qt::UniqueConnection);
        connect(&pane->opening(), &PaneOpening::peekChanged, this, &ContentState::paneChanged, Qt::UniqueConnection);
        connect(&pane->actions(), &PaneFileActions::toastChanged, this, &ContentState::paneChanged,
                Qt::UniqueConnection);
    }
    paneFoldersChanged();
}

// Any change of a pane's folder stores the folders, leaves Smart Clean and any page (the
// user who picks a folder sees it) and settles the workspace page that belongs on screen.
void ContentState::paneFoldersChanged()
{
    QStringList folders;
    for (DirectoryModel *pane : m_panes->models())
        folders << pane->currentFolder();
    const QStringList old = m_paneFolders;
    m_paneFolders = folders;
    if (old.isEmpty() || old == folders) {
        paneChanged();
        return;
    }
    m_panes->persist();
    const qsizetype activeAt = m_panes->models().indexOf(active());
    const bool activeMoved = old.size() == folders.size() && activeAt >= 0 && old.at(activeAt) != folders.at(activeAt);
    if (activeMoved && m_steppedPlace) {
        // Back or Forward: the stop's place shows again (a page, Smart Clean, a workspace).
        showPlace({active()->history().over(), active()->history().workspaceOver()});
    } else {
        setSmartClean(false);
        m_panes->setPage(std::nullopt);
        if (old.size() != folders.size()) {
            m_panes->setOpenWorkspace(std::nullopt);
        } else {
            for (int i = 0; i < folders.size(); ++i)
                if (old.at(i) != folders.at(i))
                    m_panes->showWorkspace(m_panes->models().at(i));
        }
    }
    if (activeMoved)
        placeChanged();
    Q_EMIT stateChanged();
}

// ---- Window state

void ContentState::setWindowShowing(bool showing)
{
    if (m_windowIsShowing == showing)
        return;
    m_windowIsShowing = showing;
    Q_EMIT windowShowingChanged(showing);
}

void ContentState::setKey(bool key)
{
    if (key == m_isKey)
        return;
    m_isKey = key;
    takeRequests();
}

void ContentState::setSmartClean(bool shown)
{
    if (shown == m_showsSmartClean)
        return;
    m_showsSmartClean = shown;
    smartCleanChanged();
    placeChanged();
    Q_EMIT stateChanged();
}

void ContentState::smartCleanChanged()
{
    if (!m_showsSmartClean)
        return;
    const QuietPlace quiet(m_quietPlace);
    m_panes->setOpenWorkspace(std::nullopt);
    m_panes->setPage(std::nullopt);
}

void ContentState::pageShown()
{
    const auto page = m_panes->page();
    if (page) {
        const QuietPlace quiet(m_quietPlace);
        m_panes->setOpenWorkspace(std::nullopt);
        setSmartClean(false);
    }
    placeChanged();
    if (m_markdownFullScreen && (!page || page->kind != PanesPage::Kind::markdown))
        toggleMarkdownFullScreen();
    // A phone's search ends when its page goes: it is gone on return.
    if (!page || page->kind != PanesPage::Kind::iPhone)
        sharedQueries().remove(QStringLiteral("iPhone"));
    Q_EMIT stateChanged();
}

void ContentState::openWorkspacePage(const std::optional<QUuid> &id)
{
    if (!id || !StoreLookups::shared().findWorkspace(*id)) {
        if (m_workspacePage) {
            m_workspacePage.reset();
            placeChanged();
            Q_EMIT stateChanged();
        }
        return;
    }
    {
        const QuietPlace quiet(m_quietPlace);
        setSmartClean(false);
        m_panes->setPage(std::nullopt);
    }
    m_workspacePage = id;
    ++m_workspacePageToken;
    m_workspaceQuery.clear();
    placeChanged();
    Q_EMIT stateChanged();
}

void ContentState::setSidebarShown(bool shown)
{
    if (shown == m_sidebarShown)
        return;
    m_sidebarShown = shown;
    m_commands->setSidebarShown(shown);
    Q_EMIT sidebarShownChanged();
}

void ContentState::setShowsSwitcher(bool shown)
{
    assignChanged(this, m_showsSwitcher, shown, &ContentState::switcherChanged);
}

// ---- What the window shows

DirectoryModel *ContentState::active() const
{
    return m_panes->active();
}

bool ContentState::showsFolderView() const
{
    const DetailRouting::View view = detailView();
    return view == DetailRouting::View::folder || view == DetailRouting::View::panes;
}

DirectoryModel *ContentState::commandPane() const
{
    return showsFolderView() && !m_showsSmartClean ? active() : nullptr;
}

bool ContentState::showsToastsOf(const DirectoryModel *pane) const
{
    if (!pane)
        return false;
    if (detailView() == DetailRouting::View::panes && m_panes->models().size() > 1)
        return m_panes->models().contains(const_cast<DirectoryModel *>(pane));
    return pane == active();
}

DirectoryModel *ContentState::toastModel() const
{
    QList<DirectoryModel *> candidates{active()};
    if (const auto next = m_panes->nextPaneIndex())
        candidates << m_panes->models().at(*next);
    for (DirectoryModel *pane : candidates)
        if (pane->actions().toast())
            return pane;
    return nullptr;
}

DirectoryModel *ContentState::peekModel() const
{
    if (m_showsSmartClean || m_panes->page() || m_workspacePage)
        return nullptr;
    for (DirectoryModel *pane : m_panes->models())
        if (pane->opening().peek())
            return pane;
    return active();
}

DetailRouting::Inputs ContentState::detailInputs() const
{
    DetailRouting::Inputs in;
    in.page = m_panes->page();
    in.markdownOpen = m_panes->markdown().has_value();
    in.showsSmartClean = m_showsSmartClean;
    in.workspacePageOpen = m_workspacePage.has_value();
    in.workspacePageToken = m_workspacePageToken;
    for (DirectoryModel *pane : m_panes->models()) {
        const auto opened = pane->opened();
        in.panes << DetailRouting::PaneFacts{pane->viewMode() == ViewMode::icons,
                                             opened && opened->kind == OpenedPlace::Kind::search,
                                             pane->showsPreviousFolder()};
    }
    return in;
}

DetailRouting::View ContentState::detailView() const
{
    return DetailRouting::route(detailInputs());
}

QString ContentState::detailKey() const
{
    return DetailRouting::detailKey(detailInputs());
}

namespace {
WindowTitles::Inputs titleInputs(const ContentState &state, const std::optional<QUuid> &workspacePage)
{
    WindowTitles::Inputs in;
    in.showsSmartClean = state.showsSmartClean();
    in.page = state.panes().page();
    if (state.panes().markdown())
        in.markdownDocument = state.panes().markdown()->url;
    if (workspacePage) {
        if (const auto workspace = StoreLookups::shared().findWorkspace(*workspacePage))
            in.workspaceName = workspace->name;
    }
    in.activeFolderPath = state.active()->currentFolder();
    in.activeSearchesContents = state.active()->searchesContents();
    return in;
}
}

QString ContentState::windowTitle() const
{
    return WindowTitles::windowTitle(titleInputs(*this, m_workspacePage));
}

QString ContentState::searchPrompt() const
{
    return WindowTitles::searchPrompt(titleInputs(*this, m_workspacePage));
}

bool ContentState::insightsShown() const
{
    if (!m_settings.showsInsights())
        return false;
    // The results of a search stand in for the folder: its totals beside them would describe
    // files the page does not show.
    if (active()->opened() && active()->opened()->kind == OpenedPlace::Kind::search)
        return false;
    // A long folder's first screenful already takes the panel's room, so its rows stay put.
    return (active()->state().isLoaded() || active()->firstRowsWhole()) && !active()->items().isEmpty();
}

ContentState::SidePanel ContentState::sidePanel() const
{
    const DirectoryModel *pane = active();
    // The panes of a window of several keep their room: no side panel sits in a grid pane
    // (the toolbar greys both buttons there).
    if (pane->viewMode() == ViewMode::columns || panes().models().size() > 1)
        return SidePanel::none;
    if (pane->showPreview() && m_isPreviewShown)
        return SidePanel::preview;
    if (insightsShown())
        return SidePanel::insights;
    return SidePanel::none;
}

bool ContentState::showsFolderTools(const std::optional<PanesPage> &page, bool showsSmartClean)
{
    return !showsSmartClean && !page;
}

// ---- Requests

void ContentState::takeRequests()
{
    if (!m_isKey)
        return;
    FolderHandOff *shelf = WindowHandOffs::handOff();
    FolderPick *pick = WindowHandOffs::pick();
    if (pick && pick->takeWantsFolders()) {
        setSmartClean(false);
        m_panes->setPage(std::nullopt);
        m_panes->setOpenWorkspace(std::nullopt);
    }
    const std::optional<WindowRequest> request = WindowRequests::shared().pending();
    WindowRequests::shared().setPending(std::nullopt);
    if (!request) {
        if (!shelf)
            return;
        if (const auto workspace = shelf->pendingWorkspace()) {
            shelf->setPendingWorkspace(std::nullopt);
            setSmartClean(false);
            m_panes->setPage(std::nullopt);
            m_panes->setOpenWorkspace(workspace);
        } else if (const auto folder = shelf->pendingOpen()) {
            shelf->setPendingOpen(std::nullopt);
            setSmartClean(false);
            m_panes->setPage(std::nullopt);
            m_panes->setOpenWorkspace(std::nullopt);
            active()->navigate(folder->toLocalFile());
        }
        return;
    }
    switch (request->kind) {
    case WindowRequest::Kind::page:
        setSmartClean(false);
        m_panes->setOpenWorkspace(std::nullopt);
        m_panes->setPage(request->page);
        break;
    case WindowRequest::Kind::reveal:
        setSmartClean(false);
        m_panes->setPage(std::nullopt);
        m_panes->setOpenWorkspace(std::nullopt);
        active()->goTo(request->url.toLocalFile());
        break;
    case WindowRequest::Kind::smartClean:
        setSmartClean(true);
        break;
    case WindowRequest::Kind::newWorkspace:
        m_panes->setSidebarDraft(SidebarDrafts::newWorkspace({}, StoreLookups::shared().newWorkspaceColour()));
        break;
    case WindowRequest::Kind::search:
        setSmartClean(false);
        m_panes->setPage(std::nullopt);
        m_panes->setOpenWorkspace(std::nullopt);
        if (DirectoryModel *pane = active())
            PaneFind::of(pane)->findInContents(request->text, std::nullopt);
        break;
    }
}

void ContentState::windowAppeared(QUndoStack *undoStack)
{
    {
        const QuietPlace quiet(m_quietPlace); // the window's first place is what this leaves on screen
        for (DirectoryModel *pane : m_panes->models())
            pane->actions().setUndoStack(undoStack);
        // A new window opens on Home while that setting is on, once the Home page exists.
        if (m_parts.homePage && m_settings.opensOnHome() && !m_opensForFolder && !m_panes->page() && !m_workspacePage
            && !m_showsSmartClean)
            m_panes->setPage(PanesPage::of(PanesPage::Kind::home));
        m_shown = true;
        noteActiveFolder();
        takeRequests();
    }
    // What the window opens on is its first place, with nothing behind it.
    startsHere();
}

// The folders opened lately: the active pane's folder once the window shows, then each change.
void ContentState::noteActiveFolder()
{
    if (!m_shown)
        return;
    const QString folder = active()->currentFolder();
    if (folder == m_notedFolder)
        return;
    m_notedFolder = folder;
    WindowHandOffs::noteFolder(folder);
}

void ContentState::windowDisappeared()
{
    // Later, once the closing window has left the window list.
    auto anyLeft = m_services.anyBrowserWindow;
    QTimer::singleShot(0, qApp, [anyLeft] {
        if (anyLeft && !anyLeft())
            if (FolderPick *pick = WindowHandOffs::pick())
                pick->finish();
    });
}

// ---- Preview timing

void ContentState::setPreviewShown(bool shown)
{
    if (shown == m_isPreviewShown)
        return;
    m_isPreviewShown = shown;
    Q_EMIT previewShownChanged();
    Q_EMIT stateChanged();
}

void ContentState::updatePreview(bool fromSelection)
{
    m_previewDelay->stop();
    const DirectoryModel *pane = active();
    if (pane->showPreview() && !pane->selection().isEmpty()) {
        if (m_isPreviewShown)
            return;
        if (fromSelection && !insightsShown())
            startPreviewDelay();
        else
            setPreviewShown(true);
        return;
    }
    setPreviewShown(false);
}

void ContentState::startPreviewDelay()
{
    // A double-click that opens the item never flashes the preview pane.
    m_previewThreshold = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0 + kPreviewExtraDelay;
    m_previewStart = Clock::shared().monotonic();
    m_previewDelay->start(m_previewThreshold);
}

void ContentState::previewTick()
{
    // A press held on an item (a drag about to start) keeps the pane closed.
    const bool held = QGuiApplication::mouseButtons() & Qt::LeftButton;
    if (held || Clock::shared().monotonic() - m_previewStart < m_previewThreshold) {
        m_previewDelay->start(kPreviewPollStep);
        return;
    }
    const DirectoryModel *pane = active();
    if (pane->showPreview() && !pane->selection().isEmpty())
        setPreviewShown(true);
}

// ---- Full screen, sidebar, search and switcher

void ContentState::toggleMarkdownFullScreen()
{
    m_markdownFullScreen = !m_markdownFullScreen;
    if (m_markdownFullScreen) {
        m_sidebarBeforeFullScreen = m_sidebarShown;
        setSidebarShown(false);
    } else {
        setSidebarShown(m_sidebarBeforeFullScreen);
    }
    Q_EMIT fullScreenWanted(m_markdownFullScreen);
    Q_EMIT stateChanged();
}

void ContentState::fullScreenEnded()
{
    if (!m_markdownFullScreen)
        return;
    m_markdownFullScreen = false;
    setSidebarShown(m_sidebarBeforeFullScreen);
    Q_EMIT stateChanged();
}

void ContentState::toggleSidebar()
{
    setSidebarShown(!m_sidebarShown);
}

void ContentState::focusSearch()
{
    ++m_searchRequests;
    Q_EMIT searchRequestsChanged();
}

void ContentState::quickSwitch()
{
    const auto page = m_panes->page();
    if (page && page->kind == PanesPage::Kind::home && !m_showsSmartClean && !m_showsSwitcher)
        focusSearch();
    else
        setShowsSwitcher(!m_showsSwitcher);
}

void ContentState::openSearch()
{
    const auto page = m_panes->page();
    if (page && page->kind == PanesPage::Kind::home && !m_showsSmartClean)
        focusSearch();
    else
        setShowsSwitcher(true);
}

void ContentState::openSmartClean()
{
    // One act: the page gives way to Smart Clean, which Back leaves for the page again.
    {
        const QuietPlace quiet(m_quietPlace);
        m_panes->setPage(std::nullopt);
    }
    setSmartClean(true);
}

void ContentState::revealFromPage(const QString &path)
{
    m_panes->setPage(std::nullopt);
    active()->showInEnclosingFolder(path);
}

void ContentState::openFolderFromPage(const QString &path)
{
    m_panes->setPage(std::nullopt);
    active()->navigate(path);
}

void ContentState::showItems(const QString &given, const QStringList &items)
{
    setSmartClean(false);
    m_panes->setPage(std::nullopt);
    m_panes->setOpenWorkspace(std::nullopt);
    disconnect(m_selectWhenListed);
    disconnect(m_selectWhenItems);
    DirectoryModel *pane = active();
    const QString folder = QDir::cleanPath(given);
    if (items.isEmpty()) {
        pane->goTo(folder);
        return;
    }
    QSet<QString> wanted;
    for (const QString &item : items)
        wanted.insert(QDir::cleanPath(item));
    // Selects what the listing holds of them, once, when it is in; a move elsewhere first
    // drops the wish.
    auto select = [this, pane, folder, wanted] {
        if (QDir::cleanPath(pane->currentFolder()) != folder) {
            disconnect(m_selectWhenListed);
            disconnect(m_selectWhenItems);
            return false;
        }
        // A listing remembered from an earlier visit counts: a fresh one that matches it
        // announces nothing. The previous folder's rows, kept on screen a moment while the
        // new ones come, do not.
        if (!pane->state().isLoaded() || pane->showsPreviousFolder())
            return false;
        disconnect(m_selectWhenListed);
        disconnect(m_selectWhenItems);
        QSet<QString> present;
        for (const FileItem &item : pane->items())
            if (wanted.contains(item.path()) && (!item.isHidden || pane->showHidden()))
                present.insert(item.path());
        pane->selection().set(present);
        return true;
    };
    pane->navigate(folder, false);
    if (select())
        return;
    m_selectWhenListed = connect(pane, &DirectoryModel::stateChanged, this, select);
    m_selectWhenItems = connect(pane, &DirectoryModel::itemsChanged, this, select);
}

// ---- Undo

void ContentState::announceUndo(const std::shared_ptr<PaneUndoEntry> &step, bool undone)
{
    if (!step)
        return;
    switch (step->report) {
    case PaneUndoEntry::Report::pane:
        if (showsToastsOf(qobject_cast<DirectoryModel *>(step->reporter.data())))
            return;
        break;
    case PaneUndoEntry::Report::bookmarks: {
        // The Bookmarks page and workspace pages show the bookmarks' own toast.
        const auto page = m_panes->page();
        if ((page && page->kind == PanesPage::Kind::bookmarks) || detailView() == DetailRouting::View::workspace)
            return;
        break;
    }
    case PaneUndoEntry::Report::none: break;
    }
    PaneToast toast = PaneToast::make(
        undone ? tr("Undid %1", "Toast after Undo; the value is the action's name").arg(step->name)
               : tr("Redid %1", "Toast after Redo; the value is the action's name").arg(step->name),
        std::nullopt, !undone || step->canRedo());
    toast.redoes = undone;
    active()->actions().showToast(toast, step);
}
