/*
 * Opens the same note in one window three times, with no workspace, with an existing one and with
 * one removed just before, and compares the place the page names each time. Each round closes the
 * page and waits until it is gone, so the next round's wait can't be met by the page left from the
 * last.
 */
#include "RoutingFixture.h"

#include "app/window/ContentView.h"
#include "tools/markdown/views/MarkdownPageView.h"
#include "workspaces/Workspaces.h"

#include <QUrl>

namespace {

class MarkdownPlace : public RoutingFixture {};

// The Markdown page's place line names the workspace the note was opened from, and its
// folder when it came from none or its workspace is gone.
TEST_F(MarkdownPlace, NamesTheNotesWorkspaceElseItsFolder)
{
    open(documents);
    enum class From { folder, workspace, goneWorkspace };
    struct Case {
        const char *name;
        From from;
        QString place;
    };
    const Case cases[] = {{"a folder", From::folder, QStringLiteral("Documents")},
                          {"a workspace", From::workspace, QStringLiteral("Trip")},
                          {"a deleted workspace", From::goneWorkspace, QStringLiteral("Documents")}};
    for (const Case &c : cases) {
        // Stays empty in the folder case. In the deleted case it still holds the id after the
        // removal, so the page is handed an id that no longer leads to a workspace.
        std::optional<QUuid> workspace;
        if (c.from != From::folder) {
            workspace = Workspaces::shared().create(QStringLiteral("Trip"), {}, 0x6B56DC);
            ASSERT_TRUE(workspace) << c.name;
            if (c.from == From::goneWorkspace) {
                ASSERT_TRUE(Workspaces::shared().remove(*workspace)) << c.name;
            }
        }
        state().panes().openMarkdown(QUrl::fromLocalFile(documents + QStringLiteral("/notes.md")), workspace);
        ASSERT_EVENTUALLY(qobject_cast<MarkdownPageView *>(window->content()->detail()));
        const auto *page = qobject_cast<MarkdownPageView *>(window->content()->detail());
        // Only the part before the first " · " is the place; what follows in the subtitle is not
        // compared.
        EXPECT_EQ(page->subtitle().section(QStringLiteral(" · "), 0, 0), c.place) << c.name;
        state().panes().closeMarkdownWithoutAsking();
        ASSERT_EVENTUALLY(!qobject_cast<MarkdownPageView *>(window->content()->detail())) << c.name;
        // The next case makes a workspace named "Trip" again, so this one must not outlive its
        // round.
        if (c.from == From::workspace)
            Workspaces::shared().remove(*workspace);
    }
}

}
