/*
 * Turns a snapshot of what a window shows into the texts for its title and its search field. Both
 * public functions check the state from the most specific to the least: the title tries Smart
 * Clean, then an open page, then the workspace's name, and ends at the active folder. A page with
 * no title of its own counts as no page, so control runs on to the next choice. Nothing is kept
 * between calls; the phone and collection names come from StoreLookups at the moment of asking, so
 * a rename shows at the next call.
 */
#include "app/WindowTitles.h"

#include "browser/lookups/StoreLookups.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace WindowTitles {

namespace {
// The comment is part of the lookup key as well as a note to translators, so changing it here
// without changing the translations loses the translated text.
QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("WindowTitles", text, comment);
}

// An empty result means "no title from the page", not an error: windowTitle then goes on to the
// workspace or the folder.
std::optional<QString> pageTitle(const Inputs &in)
{
    if (!in.page)
        return std::nullopt;
    const PanesPage &page = *in.page;
    switch (page.kind) {
    case PanesPage::Kind::markdown:
        if (in.markdownDocument)
            return in.markdownDocument->fileName();
        return std::nullopt;
    case PanesPage::Kind::packages:
        return tr("Installed Packages", "the Installed page: packages from Homebrew, npm and the other tools");
    case PanesPage::Kind::apps:
        return tr("Applications (the page)", "the Applications page: every app, and uninstalling them");
    case PanesPage::Kind::agents: return tr("AI Agents", "a feature's name");
    case PanesPage::Kind::aboutComputer: return tr("About This Computer");
    case PanesPage::Kind::home: return tr("Home (the page)", "Home: one field to find things, shortcuts and recent files");
    case PanesPage::Kind::iPhone:
        // A phone that the lookup does not find still gets a title, the plain product name.
        return StoreLookups::shared().findPhoneName(page.phone).value_or(QStringLiteral("iPhone"));
    case PanesPage::Kind::bookmarks:
        switch (page.scope.kind) {
        case BookmarkScope::Kind::collection:
            return StoreLookups::shared().findCollectionName(page.scope.collection).value_or(tr("Bookmarks", "a feature's name"));
        case BookmarkScope::Kind::all: return tr("Bookmarks", "a feature's name");
        case BookmarkScope::Kind::tag:
        case BookmarkScope::Kind::unsorted:
        case BookmarkScope::Kind::favourites: return page.scope.title();
        }
    }
    // Reached by a page kind that has no case above.
    return std::nullopt;
}

// Texts looked up under a longer key show their short form.
QString shortForm(const QString &text)
{
    // Matches only the untranslated key, which translate() returns when the language has no entry.
    // A translated text passes through unchanged, so translations must already be in the short
    // form.
    if (text == QLatin1String("Applications (the page)"))
        return QStringLiteral("Applications");
    if (text == QLatin1String("Home (the page)"))
        return QStringLiteral("Home");
    return text;
}
}

QString displayName(const QString &path)
{
    // An empty path is shown as the root, so the title is not blank.
    if (path.isEmpty() || path == QLatin1String("/"))
        return QStringLiteral("/");
    QString clean = path;
    // fileName() gives an empty string for a path that ends in a slash, so "/home/you/Docs//" is
    // first cut to "/home/you/Docs" and then yields "Docs".
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    // A trash's files folder is the Trash to the user, never "files".
    if (Trash::filesFolderHolding(clean) == QDir::cleanPath(clean))
        return tr("Trash", "the Trash, as a window's title");
    return QFileInfo(clean).fileName();
}

QString windowTitle(const Inputs &in)
{
    if (in.showsSmartClean)
        return tr("Smart Clean", "the Smart Clean page, a feature's name");
    // Only page titles go through shortForm; workspace and folder names are shown as they are.
    if (const auto title = pageTitle(in))
        return shortForm(*title);
    if (in.workspaceName)
        return *in.workspaceName;
    return displayName(in.activeFolderPath);
}

// Smart Clean is not consulted here: the prompt depends on the page, the workspace and the folder
// alone.
QString searchPrompt(const Inputs &in)
{
    if (in.page) {
        switch (in.page->kind) {
        case PanesPage::Kind::apps: return tr("Search apps");
        case PanesPage::Kind::packages: return tr("Search packages");
        case PanesPage::Kind::bookmarks: return tr("Search bookmarks");
        case PanesPage::Kind::home: return tr("Search files and folders");
        case PanesPage::Kind::iPhone:
            return tr("Search the screenshots' text", "the field searches the words found in the phone's screenshots");
        // The other kinds have no prompt of their own and take the workspace's or folder's below.
        default: break;
        }
    }
    // The name is put in after translation, so each language can place %1 where it needs it: "Side
    // Project" gives "Search in Side Project".
    if (in.workspaceName)
        return tr("Search in %1", "a workspace's page").arg(*in.workspaceName);
    if (in.activeSearchesContents)
        return tr("Words inside files", "a folder with the Contents button on");
    return tr("Filter this folder", "a folder");
}

}
