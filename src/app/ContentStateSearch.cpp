/*
 * Reads and writes the text of one search field whose target depends on what the window shows.
 * Reading and writing run the same tests in the same order: the shown page, the workspace page, a
 * whole-computer search opened in the active pane, then that pane's own filter. The two must stay
 * in step, or the field would show one text and edit another.
 */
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

// Which search the toolbar's field edits: the shown page's, Home's or the folder's.

QHash<QString, QString> &ContentState::sharedQueries()
{
    // One table for the whole process, so each ContentState reads the same text for these pages,
    // while the Home and workspace queries are members of their own window.
    static QHash<QString, QString> queries;
    return queries;
}

// ---- Search field routing

QString ContentState::searchFieldText() const
{
    if (const auto page = m_panes->page()) {
        switch (page->kind) {
        case PanesPage::Kind::bookmarks: return sharedQueries().value(QStringLiteral("bookmarks"));
        case PanesPage::Kind::iPhone: return sharedQueries().value(QStringLiteral("iPhone"));
        case PanesPage::Kind::home: return m_homeQuery;
        case PanesPage::Kind::apps: return sharedQueries().value(QStringLiteral("apps"));
        case PanesPage::Kind::packages: return sharedQueries().value(QStringLiteral("packages"));
        // Kinds with no query of their own, such as markdown and agents, go on to the tests below.
        default: break;
        }
    }
    if (m_workspacePage)
        return m_workspaceQuery;
    // Null means that no such search is open. A search whose words are empty but not null still
    // owns the field, so the test is not isEmpty.
    if (const QString words = computerSearchWords(); !words.isNull())
        return words;
    return active()->searchText();
}

QString ContentState::computerSearchWords() const
{
    // The page of a whole-computer search ("Show all files for …") is its words: the field
    // shows them and edits that search, not a filter of the folder behind it.
    const DirectoryModel *pane = active();
    // A filter typed for the folder comes first: while searchText holds anything, the result is
    // null and the field stays with the filter.
    if (pane->searchText().isEmpty() && pane->opened() && pane->opened()->kind == OpenedPlace::Kind::search
        && pane->opened()->everywhere)
        return pane->opened()->text;
    return {};
}

void ContentState::setSearchFieldText(const QString &text)
{
    // Writes straight into the slot passed by reference. Qt treats null and empty strings as
    // equal, so clearing a query that was never set emits nothing.
    auto store = [&](QString &place) {
        if (place == text)
            return;
        place = text;
        Q_EMIT stateChanged();
    };
    if (const auto page = m_panes->page()) {
        switch (page->kind) {
        case PanesPage::Kind::bookmarks: return store(sharedQueries()[QStringLiteral("bookmarks")]);
        case PanesPage::Kind::iPhone: return store(sharedQueries()[QStringLiteral("iPhone")]);
        case PanesPage::Kind::home: return store(m_homeQuery);
        case PanesPage::Kind::apps: return store(sharedQueries()[QStringLiteral("apps")]);
        case PanesPage::Kind::packages: return store(sharedQueries()[QStringLiteral("packages")]);
        default: break;
        }
    }
    if (m_workspacePage)
        return store(m_workspaceQuery);
    if (const QString words = computerSearchWords(); !words.isNull()) {
        // Unchanged words do not start the search again; going from "report" to "reports" does.
        if (text != words)
            PaneFind::of(active())->findInContents(text, std::nullopt);
        // Leaves even when nothing changed. Falling through would put the words into the folder's
        // filter, and a filter with text makes computerSearchWords return null.
        return;
    }
    active()->setSearchText(text);
}

void ContentState::setHomeQuery(const QString &text)
{
    assignChanged(this, m_homeQuery, text, &ContentState::stateChanged);
}
