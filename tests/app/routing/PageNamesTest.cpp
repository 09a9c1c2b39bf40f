// Every page the window shows in place of a folder is read whole by a screen reader: each
// control and item it reaches has a name to say.
#include "RoutingFixture.h"

#include "support/UnnamedParts.h"

#include "bookmarks/Bookmarks.h"
#include "tools/apps/AppsModel.h"
#include "tools/apps/views/AppsView.h"
#include "browser/panes/Panes.h"
#include "workspaces/Workspaces.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A row is a test's whole case, so a new page needs a row here and no new test. The name also
// becomes part of the test's name, so it must stay distinct from the others once its punctuation
// is turned into underscores.
struct ShownPage {
    const char *name;
    std::function<void(const QString &documents, ContentState &)> show;
    // What the page shows once it has read what it reads; none: at once.
    std::function<bool(MainWindow &)> ready = {};
    // The applications of the fixture desktop.
    int apps = 0;
};

// The parameter is an index into pages() and not the row itself.
class PageNames : public RoutingFixture, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override
    {
        RoutingFixture::SetUp();
        // This runs after the base has registered the parts and before the test opens the window,
        // so the applications are there by the time a page looks for them.
        system.addManyApps(pages().at(GetParam()).apps);
    }
    // Google Test asks for the size and the names while it registers the tests, before a fixture
    // object exists. The rows may therefore touch the shared stores only inside their lambdas,
    // which run in the test body.
    static const QList<ShownPage> &pages()
    {
        static const QList<ShownPage> all = {
            {"home", [](const QString &, ContentState &s) { s.panes().setPage(PanesPage::of(PanesPage::Kind::home)); }},
            {"bookmarks (empty)", [](const QString &, ContentState &s) { s.panes().setPage(PanesPage::bookmarks(BookmarkScope::all())); }},
            {"bookmarks", [](const QString &, ContentState &s) {
                 // The bookmark is stored before the page is shown. It doesn't leak into the empty
                 // row, as each fixture home starts the stores anew.
                 Bookmarks::shared().add(QUrl(QStringLiteral("https://example.test/recipes")));
                 s.panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
             }},
            {"packages", [](const QString &, ContentState &s) { s.panes().setPage(PanesPage::of(PanesPage::Kind::packages)); }},
            {"agents", [](const QString &, ContentState &s) { s.panes().setPage(PanesPage::of(PanesPage::Kind::agents)); }},
            {"apps (none)", [](const QString &, ContentState &s) { s.panes().setPage(PanesPage::of(PanesPage::Kind::apps)); },
             [](MainWindow &) { return AppsModel::shared().hasRead() && !AppsModel::shared().isReading(); }},
            // More applications than the page shows at once: it scrolls.
            {"apps", [](const QString &, ContentState &s) { s.panes().setPage(PanesPage::of(PanesPage::Kind::apps)); },
             [](MainWindow &window) {
                 // This is polled while the page is still being built, so a missing view or scroll
                 // area counts as not ready yet instead of being dereferenced.
                 const auto *view = window.findChild<AppsView *>();
                 const auto *scroll = view ? view->findChild<QScrollArea *>() : nullptr;
                 // The 60 must match the count of applications this row asks for below.
                 return AppsModel::shared().apps().size() == 60 && scroll && scroll->verticalScrollBar()->isVisible();
             },
             60},
            {"about", [](const QString &, ContentState &s) { s.panes().setPage(PanesPage::of(PanesPage::Kind::aboutComputer)); }},
            {"markdown", [](const QString &documents, ContentState &s) {
                 s.panes().openMarkdown(QUrl::fromLocalFile(documents + QStringLiteral("/notes.md")));
             }},
            {"smartClean", [](const QString &, ContentState &s) { s.setSmartClean(true); }},
            {"workspace (empty)", [](const QString &, ContentState &s) {
                 const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour());
                 // ASSERT leaves only this lambda, not the test. The folder view is then still
                 // shown, and the test body stops at its own check for that.
                 ASSERT_TRUE(id);
                 s.panes().setOpenWorkspace(id);
             }},
            {"workspace", [](const QString &documents, ContentState &s) {
                 // One file and one folder, so that both sorts of item are there to be named.
                 const auto id = Workspaces::shared().create(
                     QStringLiteral("Trip"), QStringLiteral("Plans"), Workspaces::shared().nextColour(),
                     {QUrl::fromLocalFile(documents + QStringLiteral("/report.txt")),
                      QUrl::fromLocalFile(documents + QStringLiteral("/Old"))});
                 ASSERT_TRUE(id);
                 Bookmarks::shared().add(QUrl(QStringLiteral("https://example.test/map")), std::nullopt, id);
                 s.panes().setOpenWorkspace(id);
             }},
        };
        return all;
    }
};

TEST_P(PageNames, EveryControlAndItemAReaderReachesHasAName)
{
    open(documents);
    const ShownPage &page = pages().at(GetParam());
    page.show(documents, state());
    // For a row without a ready check this is the only wait.
    settle(800);
    if (page.ready) {
        ASSERT_EVENTUALLY(page.ready(*window));
    }
    // Without this check a page that failed to open would leave the folder view in place, and the
    // test would pass on the folder's names.
    ASSERT_FALSE(state().showsFolderView());
    const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(window.get()), UnnamedParts::readerRoles());
    EXPECT_TRUE(unnamed.isEmpty()) << page.name << ", no name:\n" << unnamed.join(u'\n').toStdString();
}

// Range leaves out its end, so the indexes run from 0 to the last row.
INSTANTIATE_TEST_SUITE_P(EachPage, PageNames, ::testing::Range(0, int(PageNames::pages().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Google Test takes only letters, digits and underscores in a test's
                             // name: "apps (none)" becomes "apps__none_".
                             std::string name = PageNames::pages().at(info.param).name;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}
