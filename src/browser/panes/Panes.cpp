/*
 * Keeps the set of panes in step with the arrangement, the stored settings and the signals a
 * window listens to. The constructor builds panes from the settings; later changes go through
 * setArrangement, which parks closed panes in m_closed by index and takes them back when the
 * arrangement grows. After the list or its order changes, relinkPanes must run, since each pane
 * holds pointers to its neighbours, and persist writes the folders back. Divider positions live in
 * m_splits and reach the settings only through saveSplits. The Markdown document and the page are
 * separate state that setPage keeps consistent.
 */
#include "browser/panes/Panes.h"

#include "browser/model/PaneHistory.h"
#include "platform/AssignChanged.h"
#include "platform/PathText.h"

#include "browser/lookups/StoreLookups.h"
#include "browser/model/ArchiveActions.h"
#include "browser/model/PaneItemActions.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/PaneGeometry.h"
#include "browser/panes/SavedLayouts.h"
#include "platform/Defaults.h"
#include "platform/Opener.h"
#include "platform/ProcessInfo.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Dividers keep at least this share of the pane area on each side, except while dragged.
constexpr double kMinShare = 0.1;

bool isDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString clean(const QString &path)
{
    return QDir::cleanPath(path);
}

// The folder a fresh pane starts in: the one asked for, or the home folder when it is not
// there (a new account without Downloads opens home, never an error page).
QString startingPlace(const QString &asked)
{
    return isDirectory(asked) ? QDir::cleanPath(asked) : QDir::homePath();
}

QString panesDisplayName(const QString &path)
{
    const QString cleaned = clean(path);
    // The root has no file name, so it is shown as "/" instead of an empty string.
    return cleaned == QLatin1String("/") ? cleaned : QFileInfo(cleaned).fileName();
}

}

Panes::Panes(AppSettings &settings, const QString &startFolder, QObject *parent)
    : QObject(parent), m_settings(settings), m_startFolder(startingPlace(startFolder))
{
    const QStringList folders = m_settings.paneFolders();
    m_arrangement = m_settings.paneArrangement();
    // An arrangement with fewer stored folders than panes is not restored; the window opens with
    // one pane instead.
    if (folders.size() < PaneArrangements::paneCount(m_arrangement))
        m_arrangement = PaneArrangement::one;
    m_lastMulti = m_settings.paneLastMulti();
    const PaneSplits stored = m_settings.paneSplits();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // Keys that name no known arrangement are skipped, and stored values are clamped before
        // use, so a damaged entry falls back to the defaults.
        if (const auto arrangement = PaneArrangements::fromRawValue(it.key()))
            m_splits.insert(*arrangement, PaneGeometry::clampedSplits(it.value(), *arrangement, kMinShare, kMinShare));
    }
    for (int i = 0; i < PaneArrangements::paneCount(m_arrangement); ++i) {
        // A one-pane window ignores the stored folders and opens the start folder. With several
        // panes, each stored folder that no longer exists is replaced by the start folder on its
        // own.
        const bool useStored = m_arrangement != PaneArrangement::one && i < folders.size() && isDirectory(folders.at(i));
        DirectoryModel *pane = makePane(useStored ? clean(folders.at(i)) : m_startFolder);
        m_models << pane;
    }
    relinkPanes();
}

Panes::~Panes() = default;

DirectoryModel *Panes::makePane(const QString &folder)
{
    // Panes share view choices through the settings' store, except under tests.
    Defaults *everywhere = ProcessInfo::isRunningTests() ? nullptr : &m_settings.defaults();
    auto *pane = new DirectoryModel(folder, everywhere, QDir::homePath(), this);
    adoptPane(pane);
    return pane;
}

// Runs once, when a pane is made. A parked pane that comes back is not adopted again, which keeps
// its connections from doubling.
void Panes::adoptPane(DirectoryModel *pane)
{
    // Set before viewModeChanged is connected, so giving the pane its initial mode does not write
    // that mode back to the settings.
    pane->setViewMode(m_settings.viewMode());
    // The folders shown are kept as they change: a layout comes back on them, and a window
    // opening on the folder open last finds it after the program started again.
    connect(&pane->history(), &PaneHistory::currentFolderChanged, this, &Panes::persist);
    connect(pane, &DirectoryModel::viewModeChanged, this,
            [this, pane] { m_settings.setViewMode(pane->viewMode()); });
    PaneServices services = pane->services();
    // The hooks are stored in the pane and may be called late, so they hold guarded pointers and
    // do nothing once the target is gone.
    QPointer<Panes> self(this);
    services.opensMarkdown = [self](const QString &path) {
        // Opened from a workspace page, the note belongs to it and closing it goes back there.
        if (self)
            self->openMarkdown(PathText::fileUrl(path), self->m_openWorkspace);
    };
    AppSettings *settings = &m_settings;
    services.markdownOpener = [settings] { return settings->markdownOpener(); };
    services.openWithSystem = &openWithPlatform;
    services.isLaunchRisk = [](const QString &path) { return Opener::isLaunchRisk(path); };
    // Tidy plans from the pane's listing and opens its sheet when anything would move.
    QPointer<DirectoryModel> tidied(pane); // the pane, for the actions that outlive this call
    services.proposeTidy = [tidied](const QList<FileItem> &, const QString &) {
        return tidied && PaneItemActions::of(tidied)->proposeTidy();
    };
    // Opening an archive unpacks it beside itself; the system opens it when that fails.
    services.unpack = [tidied](const QString &path, bool openWithSystemOnFailure) {
        if (tidied)
            ArchiveActions::of(tidied)->unpack(path, std::nullopt, openWithSystemOnFailure);
    };
    // Must come before linkApplications, which reads the services back from the pane, changes two
    // of them and stores the result.
    pane->setServices(std::move(services));
    linkApplications(pane);
}

// The panes made in the constructor were linked while the hooks were still empty, so the open ones
// are linked again here.
void Panes::setServices(Services services)
{
    m_services = std::move(services);
    for (DirectoryModel *pane : std::as_const(m_models))
        linkApplications(pane);
}

// Uninstall… on a pane's item exists only while the window can prepare one; an
// application's version is read by what the window was given for it.
void Panes::linkApplications(DirectoryModel *pane)
{
    PaneServices services = pane->services();
    services.applicationVersion = m_services.applicationVersion;
    services.opensUninstall = nullptr;
    if (m_services.prepareUninstall) {
        QPointer<Panes> self(this);
        services.opensUninstall = [self](const QString &path) {
            // The hook is looked up again at call time, because setServices may have replaced it
            // since the pane was linked.
            if (!self || !self->m_services.prepareUninstall)
                return;
            self->m_services.prepareUninstall(path);
            self->setPage(Page::of(Page::Kind::apps));
        };
    }
    pane->setServices(std::move(services));
}

// Points each pane at the next one in the cycle and hands it the others as siblings. With four
// panes, 0 points to 1, 1 to 3, 3 to 2 and 2 to 0; a single pane gets no other pane. It reads
// m_arrangement, so that must already match the list of models.
void Panes::relinkPanes()
{
    for (int i = 0; i < m_models.size(); ++i) {
        const auto next = PaneGeometry::nextPane(m_arrangement, i);
        m_models[i]->setOtherPane(next && *next < m_models.size() && *next != i ? m_models.at(*next) : nullptr);
        QList<DirectoryModel *> siblings;
        for (int j = 0; j < m_models.size(); ++j)
            if (j != i)
                siblings << m_models.at(j);
        m_models[i]->setSiblingPanes(siblings);
    }
}

bool Panes::isBusy(DirectoryModel &pane) const
{
    return m_services.isBusy && m_services.isBusy(pane);
}

void Panes::setActiveIndex(int index)
{
    assignChanged(this, m_activeIndex, index, &Panes::activeIndexChanged);
}

void Panes::setLastMulti(PaneArrangement arrangement)
{
    assignChanged(this, m_lastMulti, arrangement, &Panes::lastMultiChanged);
}

QString Panes::storedFolder(int index) const
{
    const QStringList folders = m_settings.paneFolders();
    return index < folders.size() ? folders.at(index) : QString();
}

// ---- Observed requests

void Panes::setOpenWorkspace(const std::optional<QUuid> &workspace)
{
    if (workspace == m_openWorkspace)
        return;
    m_openWorkspace = workspace;
    // Recorded on the active pane before the signal goes out; showWorkspace later reads that
    // record to bring the page back.
    active()->history().setWorkspaceOver(workspace);
    Q_EMIT openWorkspaceChanged();
}

void Panes::setPage(const std::optional<Page> &page)
{
    const bool changed = page != m_page;
    m_page = page;
    if (changed)
        Q_EMIT pageChanged();
    // Runs even when the page did not change, so a document never outlives a call that sets no
    // page or another kind of page.
    if ((!page || page->kind != Page::Kind::markdown) && m_markdown) {
        m_markdown.reset();
        Q_EMIT markdownChanged();
    }
}

void Panes::setSidebarDraft(const std::optional<SidebarDraft> &draft)
{
    assignChanged(this, m_sidebarDraft, draft, &Panes::sidebarDraftChanged);
}

void Panes::setAddingLink(const std::optional<AddLinkRequest> &request)
{
    assignChanged(this, m_addingLink, request, &Panes::addingLinkChanged);
}

void Panes::setWorkspacePicker(const std::optional<WorkspacePickerRequest> &request)
{
    assignChanged(this, m_workspacePicker, request, &Panes::workspacePickerChanged);
}

// ---- Panes

DirectoryModel *Panes::active() const
{
    // The index is capped at the last pane, but the list itself must not be empty.
    return m_models.at(std::min<int>(m_activeIndex, int(m_models.size()) - 1));
}

std::optional<int> Panes::nextPaneIndex() const
{
    const auto next = PaneGeometry::nextPane(m_arrangement, m_activeIndex);
    if (!next || *next >= m_models.size())
        return std::nullopt;
    return next;
}

bool Panes::canTransfer() const
{
    return m_models.size() >= 2 && !active()->selection().isEmpty();
}

// Shrinking is decided before anything is touched: the busy check covers all the panes that would
// close, so a refusal leaves panes, links and settings as they were.
bool Panes::setArrangement(PaneArrangement arrangement)
{
    if (arrangement == m_arrangement)
        return true;
    const int wanted = PaneArrangements::paneCount(arrangement);
    const int open = int(m_models.size());
    if (wanted < open) {
        for (int i = wanted; i < open; ++i) {
            if (isBusy(*m_models.at(i))) {
                active()->actions().setAlertMessage(
                    QCoreApplication::translate("Panes", "“%1” is still copying or moving files. Wait for it to finish, "
                                                         "or cancel it, then try again.")
                        .arg(panesDisplayName(m_models.at(i)->currentFolder())));
                return false;
            }
        }
        for (int i = wanted; i < open; ++i) {
            DirectoryModel *closing = m_models.at(i);
            // Each index holds at most one parked pane, so an earlier one is deleted before its
            // place is taken.
            if (DirectoryModel *earlier = m_closed.take(i); earlier && earlier != closing)
                earlier->deleteLater();
            m_closed.insert(i, closing);
            // relinkPanes visits open panes only, so a parked pane would otherwise keep pointing
            // at its former neighbour.
            closing->setOtherPane(nullptr);
        }
        m_models.resize(wanted);
        // Going from four panes to two with pane 3 active makes pane 0 active; with pane 1 active,
        // nothing moves.
        if (arrangement == PaneArrangement::one || m_activeIndex >= wanted)
            setActiveIndex(0);
    } else if (wanted > open) {
        for (int i = open; i < wanted; ++i) {
            DirectoryModel *pane = nullptr;
            DirectoryModel *kept = m_closed.take(i);
            // A parked pane is reused only while its folder exists. Otherwise a new pane opens the
            // folder stored for that index, or the active pane's folder when that one is gone too.
            if (kept && isDirectory(kept->currentFolder())) {
                pane = kept;
            } else {
                if (kept)
                    kept->deleteLater();
                const QString stored = storedFolder(i);
                pane = makePane(isDirectory(stored) ? clean(stored) : active()->currentFolder());
            }
            // Added panes, new or reused, take the first pane's undo stack, so undo works across
            // the whole window.
            pane->actions().setUndoStack(m_models.first()->actions().undoStack());
            m_models << pane;
        }
    }
    // Set before relinkPanes and persist, which both read it. modelsChanged and arrangementChanged
    // come last, when links and settings already match.
    m_arrangement = arrangement;
    if (arrangement != PaneArrangement::one)
        setLastMulti(arrangement);
    relinkPanes();
    persist();
    Q_EMIT modelsChanged();
    Q_EMIT arrangementChanged();
    return true;
}

void Panes::toggleDualPane()
{
    setArrangement(m_models.size() > 1 ? PaneArrangement::one : m_lastMulti);
}

bool Panes::applyLayout(const SavedLayout &layout)
{
    // Comes first because it can refuse; then no folder or divider has been touched. Panes beyond
    // the layout's folders keep the folder they show.
    if (!setArrangement(layout.arrangement))
        return false;
    for (int i = 0; i < layout.folders.size() && i < m_models.size(); ++i) {
        const QString target = nearestExistingFolder(layout.folders.at(i));
        if (clean(m_models.at(i)->currentFolder()) != clean(target))
            m_models.at(i)->navigate(target);
    }
    if (layout.splits) {
        m_splits.insert(layout.arrangement,
                        PaneGeometry::clampedSplits(*layout.splits, layout.arrangement, kMinShare, kMinShare));
        Q_EMIT splitsChanged();
        saveSplits();
    }
    setActiveIndex(0);
    persist();
    return true;
}

QString Panes::nearestExistingFolder(const QString &path)
{
    // A stored path that is empty or relative names nothing: it would be read against
    // wherever the program happens to run.
    if (!path.startsWith(QLatin1Char('/')))
        return QDir::homePath();
    QString current = clean(path);
    while (true) {
        // The walk up ends here, since each step drops the last part of the path. If only /a
        // exists, /a/b/c gives /a. Reaching the root, or starting from it, gives the home folder
        // instead of "/".
        if (current == QLatin1String("/"))
            return QDir::homePath();
        if (isDirectory(current))
            return current;
        current = QFileInfo(current).path();
    }
}

void Panes::swapPanes()
{
    const auto next = nextPaneIndex();
    if (!next)
        return;
    if (*next != m_activeIndex)
        m_models.swapItemsAt(m_activeIndex, *next);
    // The active index follows the pane to its new place: with two panes and 0 active, the models
    // trade places and 1 becomes active, so the same folder stays active.
    setActiveIndex(*next);
    relinkPanes();
    persist();
    Q_EMIT modelsChanged();
}

void Panes::showFolderInNextPane()
{
    const auto next = nextPaneIndex();
    if (!next)
        return;
    m_models.at(*next)->navigate(active()->currentFolder());
}

void Panes::transferToNextPane(TransferKind kind)
{
    const auto next = nextPaneIndex();
    if (!next || active()->selection().isEmpty() || !m_services.transfer)
        return;
    const QStringList items = active()->actions().orderedAsShown(active()->selection().paths());
    if (!items.isEmpty())
        m_services.transfer(*active(), items, m_models.at(*next)->currentFolder(), kind);
}

void Panes::activate(int index)
{
    if (index != m_activeIndex && index >= 0 && index < m_models.size())
        setActiveIndex(index);
}

void Panes::activate(DirectoryModel *pane)
{
    // A pane that is not open, such as a parked one, is not in the list and the call does nothing.
    const int index = int(m_models.indexOf(pane));
    if (index >= 0)
        activate(index);
}

void Panes::moveFocus(bool backwards)
{
    const auto target = backwards ? PaneGeometry::previousPane(m_arrangement, m_activeIndex)
                                  : PaneGeometry::nextPane(m_arrangement, m_activeIndex);
    if (target && *target != m_activeIndex && *target < m_models.size())
        setActiveIndex(*target);
}

// ---- Dividers

QList<double> Panes::currentSplits(PaneArrangement arrangement) const
{
    // Clamped on each read, so a divider dragged closer than kMinShare to an edge still reads as a
    // usable position here.
    return PaneGeometry::clampedSplits(m_splits.value(arrangement, PaneGeometry::defaultSplits(arrangement)),
                                       arrangement, kMinShare, kMinShare);
}

// Changes one fraction in memory only; saveSplits stores it. The whole list is clamped again, so
// one divider can push another: three equal columns with the first divider set to 0.9 and a
// minimum of 0.1 give {0.8, 0.9}.
void Panes::setSplit(int index, double value, double minAcross, double minDown)
{
    QList<double> fractions = currentSplits(m_arrangement);
    if (index < 0 || index >= fractions.size() || !std::isfinite(value))
        return;
    fractions[index] = value;
    const QList<double> clamped = PaneGeometry::clampedSplits(fractions, m_arrangement, minAcross, minDown);
    if (m_splits.value(m_arrangement) == clamped && m_splits.contains(m_arrangement))
        return;
    m_splits.insert(m_arrangement, clamped);
    Q_EMIT splitsChanged();
}

void Panes::resetSplit(int index)
{
    const QList<double> defaults = PaneGeometry::defaultSplits(m_arrangement);
    if (index < 0 || index >= defaults.size())
        return;
    setSplit(index, defaults.at(index), kMinShare, kMinShare);
    // Once every fraction is back at its default, the entry is dropped instead of stored. In
    // bigAndTwo, resetting index 0 of {0.7, 0.5} removes it, while {0.7, 0.3} stays as {0.58,
    // 0.3}.
    if (currentSplits(m_arrangement) == defaults && m_splits.remove(m_arrangement) > 0)
        Q_EMIT splitsChanged();
    saveSplits();
}

void Panes::saveSplits()
{
    PaneSplits stored;
    for (auto it = m_splits.cbegin(); it != m_splits.cend(); ++it)
        stored.insert(PaneArrangements::rawValue(it.key()), it.value());
    m_settings.setPaneSplitsInMemory(stored);
    m_settings.store(AppSettings::Key::paneSplits);
}

// Writes four folders whatever the arrangement, so the places of closed panes are not lost. Each
// index takes the open pane's folder, then the parked pane's, then the one already stored, and
// last the first pane's.
void Panes::persist()
{
    QList<QUrl> folders;
    for (int i = 0; i < 4; ++i) {
        QString folder;
        if (i < m_models.size())
            folder = m_models.at(i)->currentFolder();
        else if (DirectoryModel *closed = m_closed.value(i))
            folder = closed->currentFolder();
        else if (!storedFolder(i).isEmpty())
            folder = storedFolder(i);
        else
            folder = m_models.first()->currentFolder();
        folders << QUrl::fromLocalFile(folder);
    }
    m_settings.setPaneArrangement(m_arrangement, m_lastMulti, folders);
}

// ---- Markdown and workspace pages

void Panes::openMarkdown(const QUrl &file, const std::optional<QUuid> &workspace)
{
    // The document is in place before the page changes, so whoever reacts to pageChanged already
    // finds it.
    m_markdown = MarkdownDocument{file, workspace, false};
    Q_EMIT markdownChanged();
    setPage(Page::markdown(file));
}

void Panes::closeMarkdown()
{
    // With unsaved text the first call only raises the question, and further calls change nothing
    // while the text stays unsaved. Without the hook, the page closes at once.
    if (m_markdown && m_services.hasUnsavedMarkdown && m_services.hasUnsavedMarkdown(m_markdown->url)) {
        if (!m_markdown->asksToSave) {
            m_markdown->asksToSave = true;
            Q_EMIT markdownChanged();
        }
        return;
    }
    closeMarkdownWithoutAsking();
}

void Panes::markdownQuestionAnswered()
{
    if (m_markdown && m_markdown->asksToSave) {
        m_markdown->asksToSave = false;
        Q_EMIT markdownChanged();
    }
}

void Panes::closeMarkdownWithoutAsking()
{
    // Copied first, because setPage below drops the document that holds it.
    const std::optional<QUuid> workspace = m_markdown ? m_markdown->workspace : std::nullopt;
    if (m_markdown && m_markdown->asksToSave) {
        m_markdown->asksToSave = false;
        Q_EMIT markdownChanged();
    }
    setPage(std::nullopt);
    if (m_markdown) {
        m_markdown.reset();
        Q_EMIT markdownChanged();
    }
    if (workspace)
        setOpenWorkspace(workspace);
}

void Panes::showWorkspace(DirectoryModel *pane)
{
    if (!pane)
        return;
    const auto over = pane->history().workspaceOver();
    if (over && StoreLookups::shared().findWorkspace(*over)) {
        setOpenWorkspace(over);
        return;
    }
    // Reached when the pane has no record or its workspace can no longer be found. The record is
    // cleared on this pane directly, because setOpenWorkspace writes to the active pane, which may
    // be another one, and returns early when nothing changes.
    pane->history().setWorkspaceOver(std::nullopt);
    setOpenWorkspace(std::nullopt);
}
