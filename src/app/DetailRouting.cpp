/*
 * Works out from a snapshot of the window's state which view fills the detail column, the key that
 * names its content, and a few yes or no facts about the panes. Nothing is stored: each answer
 * depends on the inputs alone. The tests for text and tables build on detailKey, so a changed key
 * string must be changed in them too.
 */
#include "app/DetailRouting.h"

#include <algorithm>

namespace DetailRouting {

View route(const Inputs &in)
{
    if (in.page) {
        // With no default case, a compiler that warns about unhandled enumerators can point to a
        // page kind added later but not routed here.
        switch (in.page->kind) {
        case PanesPage::Kind::packages: return View::packages;
        case PanesPage::Kind::bookmarks: return View::bookmarks;
        case PanesPage::Kind::markdown:
            if (in.markdownOpen)
                return View::markdown;
            break; // without its document the page falls through to the rows below
        case PanesPage::Kind::apps: return View::apps;
        case PanesPage::Kind::agents: return View::agents;
        case PanesPage::Kind::iPhone: return View::iPhone;
        case PanesPage::Kind::home: return View::home;
        case PanesPage::Kind::aboutComputer: return View::aboutComputer;
        }
    }
    if (in.showsSmartClean)
        return View::smartClean;
    if (in.workspacePageOpen)
        return View::workspace;
    // No panes counts as a single folder: 0 or 1 gives folder, 2 or more gives panes.
    return in.panes.size() < 2 ? View::folder : View::panes;
}

QString detailKey(const Inputs &in)
{
    if (!in.page) {
        // This key differs from the "smartClean" of viewName, so the two strings cannot be
        // compared with each other.
        if (in.showsSmartClean)
            return QStringLiteral("brushUp");
        // The token tells two workspace pages apart: going from token 4 to 5 changes the key,
        // though route answers workspace both times.
        if (in.workspacePageOpen)
            return QStringLiteral("workspace ") + QString::number(in.workspacePageToken);
        return in.panes.size() < 2 ? QStringLiteral("folder") : QStringLiteral("panes");
    }
    switch (in.page->kind) {
    // The path is part of the key, so going from one note to another counts as a change. The phone
    // and the bookmark scope below do the same for their pages.
    case PanesPage::Kind::markdown: return QStringLiteral("markdown ") + in.page->url.toLocalFile();
    case PanesPage::Kind::iPhone: return QStringLiteral("iPhone ") + in.page->phone;
    case PanesPage::Kind::packages: return QStringLiteral("packages");
    case PanesPage::Kind::agents: return QStringLiteral("agents");
    case PanesPage::Kind::apps: return QStringLiteral("apps");
    case PanesPage::Kind::aboutComputer: return QStringLiteral("aboutMac");
    case PanesPage::Kind::home: return QStringLiteral("home");
    case PanesPage::Kind::bookmarks: return QStringLiteral("bookmarks ") + in.page->scope.key();
    }
    return {};
}

bool detailIsTextOrTable(const Inputs &in)
{
    const QString key = detailKey(in);
    // A prefix test, because the file's path follows the word; the folder and panes keys carry
    // nothing more and are compared whole.
    if (key.startsWith(QLatin1String("markdown")))
        return true;
    if (key == QLatin1String("folder") || key == QLatin1String("panes"))
        return std::any_of(in.panes.cbegin(), in.panes.cend(), [](const PaneFacts &p) { return !p.showsIcons; });
    return false;
}

bool showsTable(const Inputs &in)
{
    const QString key = detailKey(in);
    if (key != QLatin1String("folder") && key != QLatin1String("panes"))
        return false;
    // Unlike in detailIsTextOrTable, a pane set to icons counts here while it shows a search, and
    // a note does not count. One such pane among several is enough; an empty list gives false.
    return std::any_of(in.panes.cbegin(), in.panes.cend(),
                       [](const PaneFacts &p) { return p.showsSearch || !p.showsIcons; });
}

bool anyPaneShowsPreviousFolder(const Inputs &in)
{
    // Looks at the panes alone, so the answer is the same while a page covers them.
    return std::any_of(in.panes.cbegin(), in.panes.cend(), [](const PaneFacts &p) { return p.showsPreviousFolder; });
}

QString viewName(View view)
{
    switch (view) {
    case View::packages: return QStringLiteral("packages");
    case View::bookmarks: return QStringLiteral("bookmarks");
    case View::markdown: return QStringLiteral("markdown");
    case View::apps: return QStringLiteral("apps");
    case View::agents: return QStringLiteral("agents");
    case View::iPhone: return QStringLiteral("iPhone");
    case View::home: return QStringLiteral("home");
    case View::aboutComputer: return QStringLiteral("aboutMac");
    case View::smartClean: return QStringLiteral("smartClean");
    case View::workspace: return QStringLiteral("workspace");
    case View::folder: return QStringLiteral("folder");
    case View::panes: return QStringLiteral("panes");
    }
    return {};
}

}
