/*
 * Fills a WindowTitles::Inputs by hand and compares the window title and search prompt worked out
 * from it with fixed strings; no window is built. The cases pin an order for the title: Smart
 * Clean wins over the page, an open Markdown document over the workspace, and the workspace over
 * the folder. Names of collections and phones come through the functions in
 * StoreLookups::shared(), which one test fills in itself.
 */
#include "support/TempHome.h"

#include "app/WindowTitles.h"
#include "browser/lookups/StoreLookups.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using K = PanesPage::Kind;

class WindowTitlesTest : public ::testing::Test {
protected:
    WindowTitles::Inputs folder(const QString &path = QStringLiteral("/home/u/Downloads"))
    {
        WindowTitles::Inputs in;
        in.activeFolderPath = path;
        return in;
    }
    TempHome home;
};

TEST_F(WindowTitlesTest, SmartCleanOverBookmarksKeepsTheBookmarksPrompt)
{
    auto in = folder();
    // Flag and page are both set: the title follows the flag, while the prompt still follows the
    // page.
    in.showsSmartClean = true;
    in.page = PanesPage::bookmarks(BookmarkScope::all());
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("Smart Clean"));
    EXPECT_EQ(WindowTitles::searchPrompt(in), QStringLiteral("Search bookmarks"));
}

TEST_F(WindowTitlesTest, MissingItemsFallBackToTheirPlainNames)
{
    auto in = folder();
    in.page = PanesPage::iPhone(QStringLiteral("gone"));
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("iPhone"));
    EXPECT_EQ(WindowTitles::searchPrompt(in), QStringLiteral("Search the screenshots' text"));

    // A fresh random id matches no stored collection, so the title falls back to the general word.
    in.page = PanesPage::bookmarks(BookmarkScope::ofCollection(QUuid::createUuid()));
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("Bookmarks"));
    in.page = PanesPage::bookmarks(BookmarkScope::ofTag({}));
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("#"));
}

TEST_F(WindowTitlesTest, FoundItemsGiveTheirNames)
{
    const QUuid collection = QUuid::createUuid();
    StoreLookups::shared().collectionName = [&](const QUuid &id) -> std::optional<QString> {
        return id == collection ? std::optional(QStringLiteral("Reading")) : std::nullopt;
    };
    // Gives the same name for any id, so the "x" below needs no phone behind it.
    StoreLookups::shared().phoneName = [](const QString &) -> std::optional<QString> { return QStringLiteral("Ana's phone"); };
    auto in = folder();
    in.page = PanesPage::bookmarks(BookmarkScope::ofCollection(collection));
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("Reading"));
    in.page = PanesPage::iPhone(QStringLiteral("x"));
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("Ana's phone"));
}

TEST_F(WindowTitlesTest, MarkdownWithoutDocumentFallsToWorkspaceThenFolder)
{
    auto in = folder();
    // The page's own address does not give the title: until markdownDocument is set, the folder's
    // last component does.
    in.page = PanesPage::markdown(QUrl::fromLocalFile(QStringLiteral("/n/Notes.md")));
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("Downloads"));
    in.workspaceName = QStringLiteral("Thesis");
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("Thesis"));
    EXPECT_EQ(WindowTitles::searchPrompt(in), QStringLiteral("Search in Thesis"));
    in.markdownDocument = QUrl::fromLocalFile(QStringLiteral("/n/Notes.md"));
    EXPECT_EQ(WindowTitles::windowTitle(in), QStringLiteral("Notes.md"));
}

struct TitleCase {
    K kind;
    const char *title;
    const char *prompt;
};

class PageTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PageTitles, NameEachPage)
{
    TempHome home;
    WindowTitles::Inputs in;
    // A title that fell through to the folder would read "data", which no row expects.
    in.activeFolderPath = QStringLiteral("/srv/data/");
    // On for every row, but only agents and aboutComputer expect "Words inside files"; packages,
    // apps and home have prompts of their own.
    in.activeSearchesContents = true;
    in.page = PanesPage::of(GetParam().kind);
    EXPECT_EQ(WindowTitles::windowTitle(in), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(WindowTitles::searchPrompt(in), QString::fromUtf8(GetParam().prompt));
}

INSTANTIATE_TEST_SUITE_P(Table, PageTitles,
                         ::testing::Values(TitleCase{K::packages, "Installed Packages", "Search packages"},
                                           TitleCase{K::apps, "Applications", "Search apps"},
                                           TitleCase{K::agents, "AI Agents", "Words inside files"},
                                           TitleCase{K::aboutComputer, "About This Computer", "Words inside files"},
                                           TitleCase{K::home, "Home", "Search files and folders"}));

TEST_F(WindowTitlesTest, AFolderIsNamedAsTheFileManagerShowsIt)
{
    // The root has no last component, so its title is the slash itself; elsewhere a trailing slash
    // is ignored.
    EXPECT_EQ(WindowTitles::windowTitle(folder(QStringLiteral("/"))), QStringLiteral("/"));
    EXPECT_EQ(WindowTitles::windowTitle(folder(QStringLiteral("/home/u/Projects/"))), QStringLiteral("Projects"));
    // A trash's files folder is the Trash; what lies in it keeps its own name.
    const struct {
        QString path;
        QString title;
    } trash[] = {
        {home.path(QStringLiteral(".local/share/Trash/files")), QStringLiteral("Trash")},
        {home.path(QStringLiteral(".local/share/Trash/files/")), QStringLiteral("Trash")},
        {home.path(QStringLiteral(".local/share/Trash/files/Taxes")), QStringLiteral("Taxes")},
        {QStringLiteral("/media/u/Stick/.Trash-%1/files").arg(::getuid()), QStringLiteral("Trash")},
        {home.path(QStringLiteral("Projects/files")), QStringLiteral("files")},
    };
    // The last row is the counterexample: a folder called files outside a trash keeps its name.
    // The removable drive's row takes the current user id, so uid 1000 gives .Trash-1000.
    for (const auto &row : trash)
        EXPECT_EQ(WindowTitles::windowTitle(folder(row.path)), row.title) << qPrintable(row.path);
    EXPECT_EQ(WindowTitles::searchPrompt(folder()), QStringLiteral("Filter this folder"));
}

}
