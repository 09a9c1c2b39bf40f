// The window's places in its history: a page, Smart Clean and a workspace page shown over
// the panes are places as the folders are, so Back from a folder opened out of Smart Clean
// returns to Smart Clean, and Back on Smart Clean opened from Home returns to Home.
#include "app/ContentState.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneHistory.h"
#include "browser/lookups/StoreLookups.h"

#include <QDir>
#include <QTimer>

namespace {

const QString kSmartClean = QStringLiteral("smartClean");
const QString kPage = QStringLiteral("page ");

}

ContentState::Place ContentState::shownPlace() const
{
    if (m_showsSmartClean)
        return {kSmartClean, std::nullopt};
    if (const std::optional<PanesPage> page = m_panes->page()) {
        // A note keeps the workspace it belongs to, so it comes back as it was.
        const std::optional<QUuid> workspace =
            page->kind == PanesPage::Kind::markdown && m_panes->markdown() ? m_panes->markdown()->workspace : std::nullopt;
        return {kPage + page->key(), workspace};
    }
    return {QString(), m_workspacePage};
}

void ContentState::showPlace(const Place &place)
{
    if (place.over == kSmartClean) {
        setSmartClean(true);
        return;
    }
    if (place.over.startsWith(kPage)) {
        if (const std::optional<PanesPage> page = PanesPage::fromKey(place.over.mid(kPage.size()))) {
            if (page->kind == PanesPage::Kind::markdown)
                m_panes->openMarkdown(page->url, place.workspace);
            else
                m_panes->setPage(page);
            return;
        }
    }
    setSmartClean(false);
    m_panes->setPage(std::nullopt);
    m_panes->setOpenWorkspace(place.workspace && StoreLookups::shared().findWorkspace(*place.workspace) ? place.workspace
                                                                                                         : std::nullopt);
}

void ContentState::placeChanged()
{
    if (m_quietPlace)
        return; // one view giving way to another: the one coming says so
    // Something showing over the pane is the user's new place at once. Something gone may
    // be the first half of one act (Open Item Location steps aside, then the folder moves):
    // that waits for the turn's end, so the act is one step.
    const Place shown = shownPlace();
    if (shown == Place{}) {
        if (!m_placePending) {
            m_placePending = true;
            QTimer::singleShot(0, this, &ContentState::settlePlace);
        }
        return;
    }
    if (m_placePending)
        settleTo(Place{}); // the folder view showed between the two
    settleTo(shown);
}

void ContentState::settlePlace()
{
    if (m_placePending)
        settleTo(shownPlace());
}

void ContentState::settleTo(const Place &now)
{
    m_placePending = false;
    PaneHistory &history = active()->history();
    // The stop the pane's history keeps for a place left takes what showed there, however
    // the leaving and a move of the folder were ordered within the turn.
    const auto keepOnTop = [&history](const QString &folder, const Place &place) {
        QList<HistoryStop> back = history.backStack();
        if (back.isEmpty() || back.last().folder != folder)
            return;
        back.last().over = place.over;
        back.last().workspace = place.workspace;
        history.setBackStack(back);
    };
    if (!m_steppedPlace) {
        // Back or Forward brought what shows; anything else is a new place.
        Place base = m_settledPlace;
        if (history.currentFolder() != m_settledFolder) {
            keepOnTop(m_settledFolder, m_settledPlace); // the folder's move was the step
            base = Place{};                             // and it showed the folder alone
        }
        if (now != base) {
            history.mark();
            keepOnTop(history.currentFolder(), base);
        }
    }
    m_steppedPlace = false;
    history.setOver(now.over);
    history.setWorkspaceOver(now.workspace);
    m_settledPlace = now;
    m_settledFolder = history.currentFolder();
    Q_EMIT stateChanged();
}

void ContentState::historyStepped(const QString &folder)
{
    // A step of the pane's history, whoever asked: its stop's place shows again, now, or
    // once its folder shows (paneFoldersChanged).
    const PaneHistory &history = active()->history();
    m_steppedPlace = true;
    if (QDir::cleanPath(folder) != history.currentFolder())
        return;
    showPlace({history.over(), history.workspaceOver()});
    placeChanged();
}

void ContentState::startsHere()
{
    m_placePending = false;
    m_steppedPlace = false;
    m_settledPlace = shownPlace();
    PaneHistory &history = active()->history();
    history.setOver(m_settledPlace.over);
    history.setWorkspaceOver(m_settledPlace.workspace);
    m_settledFolder = history.currentFolder();
    Q_EMIT stateChanged();
}

void ContentState::stepPlace(bool forward)
{
    DirectoryModel *pane = active();
    PaneHistory &history = pane->history();
    const QList<HistoryStop> &stops = forward ? history.forwardStack() : history.backStack();
    if (stops.isEmpty())
        return;
    if (stops.last().folder == history.currentFolder())
        history.step(forward); // only what shows over the folder differs (historyStepped)
    else
        forward ? pane->goForward() : pane->goBack();
}

bool ContentState::canGoBack() const
{
    const DirectoryModel *pane = active();
    if (showsFolderView() && pane->opened())
        return true;
    if (m_placePending && !m_steppedPlace && shownPlace() != m_settledPlace)
        return true; // the place left goes behind at the turn's end
    return !pane->history().backStack().isEmpty();
}

void ContentState::goBack()
{
    settlePlace();
    DirectoryModel *pane = active();
    if (showsFolderView() && pane->opened()) {
        pane->goBack(); // closes what is opened inside the folder
        return;
    }
    // A note with unsaved text asks first; the page goes once the question is answered.
    const std::optional<PanesPage> page = m_panes->page();
    if (page && page->kind == PanesPage::Kind::markdown && m_panes->services().hasUnsavedMarkdown
        && m_panes->markdown() && m_panes->services().hasUnsavedMarkdown(m_panes->markdown()->url)) {
        m_panes->closeMarkdown();
        return;
    }
    stepPlace(false);
}

bool ContentState::canGoForward() const
{
    if (m_placePending && !m_steppedPlace && shownPlace() != m_settledPlace)
        return false; // a new place empties what lay ahead
    return !active()->history().forwardStack().isEmpty();
}

void ContentState::goForward()
{
    settlePlace();
    stepPlace(true);
}
