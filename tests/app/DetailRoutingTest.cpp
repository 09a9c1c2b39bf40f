/*
 * Checks how DetailRouting turns a set of Inputs into the view to show and into a text key for it.
 * The parameterized table starts each row from the same one-pane Inputs, lets the row change a few
 * fields, then asks route() and detailKey() about the same result. The remaining tests ask the
 * yes-or-no questions about the panes, changing one Inputs object step by step, so there each
 * expectation rests on the changes made above it.
 */
#include "app/DetailRouting.h"

#include <gtest/gtest.h>

namespace {

using DetailRouting::View;
using K = PanesPage::Kind;

DetailRouting::Inputs onePane()
{
    DetailRouting::Inputs in;
    in.panes = {DetailRouting::PaneFacts{}};
    return in;
}

struct RouteCase {
    const char *what;
    // Edits a fresh one-pane Inputs in place. The rows can pass generic lambdas because
    // std::function calls them with an Inputs reference.
    std::function<void(DetailRouting::Inputs &)> set;
    View view;
    // Compared with the key as exact text, so a key that changes its spelling fails here even when
    // the view is still right.
    const char *key;
};

class Routes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routes, ShowOneThingByPrecedence)
{
    DetailRouting::Inputs in = onePane();
    GetParam().set(in);
    EXPECT_EQ(DetailRouting::route(in), GetParam().view) << GetParam().what;
    EXPECT_EQ(DetailRouting::detailKey(in), QString::fromUtf8(GetParam().key)) << GetParam().what;
}

const QUuid kCollection = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

INSTANTIATE_TEST_SUITE_P(
    Table, Routes,
    ::testing::Values(
        RouteCase{"folder", [](auto &) {}, View::folder, "folder"},
        RouteCase{"two panes", [](auto &in) { in.panes << DetailRouting::PaneFacts{}; }, View::panes, "panes"},
        RouteCase{"home over smart clean",
                  [](auto &in) { in.page = PanesPage::of(K::home); in.showsSmartClean = true; }, View::home, "home"},
        RouteCase{"smart clean over workspace",
                  [](auto &in) { in.showsSmartClean = true; in.workspacePageOpen = true; }, View::smartClean, "brushUp"},
        RouteCase{"workspace", [](auto &in) { in.workspacePageOpen = true; in.workspacePageToken = 7; },
                  View::workspace, "workspace 7"},
        RouteCase{"markdown without document",
                  [](auto &in) { in.page = PanesPage::markdown(QUrl::fromLocalFile(QStringLiteral("/n/a.md"))); },
                  View::folder, "markdown /n/a.md"},
        RouteCase{"markdown with document",
                  [](auto &in) { in.page = PanesPage::markdown(QUrl::fromLocalFile(QStringLiteral("/n/a.md")));
                                 // This flag is the sole difference from the row before: it turns
                                 // the view from folder to markdown, while the key names the
                                 // markdown file in both.
                                 in.markdownOpen = true; },
                  View::markdown, "markdown /n/a.md"},
        RouteCase{"iPhone", [](auto &in) { in.page = PanesPage::iPhone(QStringLiteral("abc")); }, View::iPhone, "iPhone abc"},
        RouteCase{"collection", [](auto &in) { in.page = PanesPage::bookmarks(BookmarkScope::ofCollection(kCollection)); },
                  View::bookmarks, "bookmarks collection 11111111-2222-3333-4444-555555555555"},
        RouteCase{"tag", [](auto &in) { in.page = PanesPage::bookmarks(BookmarkScope::ofTag(QStringLiteral("x"))); },
                  View::bookmarks, "bookmarks tag x"},
        RouteCase{"about", [](auto &in) { in.page = PanesPage::of(K::aboutComputer); }, View::aboutComputer, "aboutMac"}));

TEST(DetailRouting, TableTestsLookAtEveryPane)
{
    DetailRouting::Inputs in = onePane();
    in.panes << DetailRouting::PaneFacts{false, false, false};
    EXPECT_TRUE(DetailRouting::detailIsTextOrTable(in));
    EXPECT_TRUE(DetailRouting::showsTable(in));

    in.panes[1].showsIcons = true;
    EXPECT_FALSE(DetailRouting::detailIsTextOrTable(in));
    EXPECT_FALSE(DetailRouting::showsTable(in));

    // A search in the first pane is enough for showsTable(), although the second pane still shows
    // icons; detailIsTextOrTable() stays false because of those icons.
    in.panes[0].showsSearch = true;
    EXPECT_FALSE(DetailRouting::detailIsTextOrTable(in));
    EXPECT_TRUE(DetailRouting::showsTable(in));

    // The page outranks the panes: the search is still on, yet with Home in front no table shows.
    in.page = PanesPage::of(K::home);
    EXPECT_FALSE(DetailRouting::showsTable(in));
    // A markdown page counts as text whatever the panes show, even with markdownOpen left false.
    in.page = PanesPage::markdown(QUrl::fromLocalFile(QStringLiteral("/a.md")));
    EXPECT_TRUE(DetailRouting::detailIsTextOrTable(in));

    EXPECT_FALSE(DetailRouting::anyPaneShowsPreviousFolder(in));
    in.panes[1].showsPreviousFolder = true;
    EXPECT_TRUE(DetailRouting::anyPaneShowsPreviousFolder(in));
}

TEST(DetailRouting, ANewWorkspacePageObjectGivesANewKey)
{
    DetailRouting::Inputs in = onePane();
    in.workspacePageOpen = true;
    in.workspacePageToken = 1;
    const QString first = DetailRouting::detailKey(in);
    in.workspacePageToken = 2;
    // With the token as part of the key, as in "workspace 7" above, 1 and 2 give different keys
    // though nothing else changed.
    EXPECT_NE(DetailRouting::detailKey(in), first);
}

}
