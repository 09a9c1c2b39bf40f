#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/UnnamedParts.h"

#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/AddServerSheet.h"
#include "tools/agents/views/AgentLook.h"
#include "tools/agents/views/AgentsParts.h"
#include "tools/agents/views/AgentsView.h"
#include "tools/agents/views/McpViews.h"
#include "tools/agents/views/ProjectGrid.h"
#include "tools/agents/views/ProjectPage.h"
#include "settings/views/ToastView.h"
#include "tools/markdown/views/MarkdownView.h"
#include "support/DefaultLocale.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QAccessible>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QFrame>

namespace {

class AgentsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
        registerBrowserParts();
        registerAgentsParts();
        home.file(".claude.json", QString(R"({"mcpServers":{"docs":{"command":"npx-not-here","args":["docs","--api-key","K3Y"]}},)"
                                          R"("projects":{"%1":{}}})").arg(home.path("elsewhere/used")).toUtf8());
        home.folder("elsewhere/used");
        home.file(".codex/config.toml", "[mcp_servers.git]\ncommand = \"uvx\"\nargs = [\"mcp-server-git\"]\n");
        home.file("Projects/shop/CLAUDE.md", "# Shop\n\nBe kind.\n");
        home.file("Projects/shop/.claude/settings.json", "{\"env\": {\"API_TOKEN\": \"s3cr3t\"}}\n");
        home.file("Projects/site/AGENTS.md", "# Site\n");
        home.file("Projects/site/.mcp.json", R"({"mcpServers":{"repo-tool":{"command":"./bin/tool"}}})");
    }
    void TearDown() override
    {
        setDefaultLocaleWhileIdle(QLocale::system());
        window.reset();
    }
    // The page shown in an active window, and its scroll area, for a long listing.
    void openAmplePage(AgentsView *&view, QScrollArea *&scroll)
    {
        view = openPage();
        ASSERT_TRUE(view);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        scroll = view->findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
    }
    // Settled: the projects read, the agents' programs looked up (their answer makes the page
    // anew) and the page made whole.
    static bool pageSettled(AgentsView *view)
    {
        return !AgentsModel::shared().isReading() && !AgentsModel::shared().isLookingUpInstalled() && !view->isBuilding();
    }
    AgentsView *openPage()
    {
        AgentsModel::shared().addProjects({home.path("Projects/shop"), home.path("Projects/site")});
        window = std::make_unique<MainWindow>(AppSettings::shared(), home.path());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1400, 900);
        window->show();
        window->findChild<SidebarView *>()->model().pick(SidebarSelection::of(SidebarSelection::Kind::agents));
        auto *view = qobject_cast<AgentsView *>(window->content()->detail());
        if (view)
            (void)QTest::qWaitFor([] { return AgentsModel::shared().hasRead() && !AgentsModel::shared().isReading(); }, 10000);
        QTest::qWait(10);
        return view;
    }
    template <typename T> T *named(QWidget *in, const QString &name)
    {
        for (T *w : in->findChildren<T *>())
            if (w->accessibleName() == name || w->property("text").toString() == name)
                return w;
        return nullptr;
    }
    // Every accessible node under the widget, the painted cards and tiles included.
    static void walk(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *)> &visit, int depth = 0)
    {
        if (!node || depth > 60)
            return;
        visit(node);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), visit, depth + 1);
    }
    static QAccessibleInterface *accessible(QWidget *in, const QString &name)
    {
        QAccessibleInterface *found = nullptr;
        walk(QAccessible::queryAccessibleInterface(in), [&](QAccessibleInterface *node) {
            if (!found && node->text(QAccessible::Name) == name)
                found = node;
        });
        return found;
    }
    static bool press(QWidget *in, const QString &name)
    {
        QAccessibleInterface *node = accessible(in, name);
        if (!node || !node->actionInterface() || !node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            return false;
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }
    // Where the card of `server` lies among the painted cards, and its pressable button
    // ("Give to another agent"): their indexes, -1 for none.
    template <typename Cards>
    static std::pair<int, int> cardAndGive(const Cards *cards, const QString &server)
    {
        int card = -1, give = -1;
        for (int i = 0; i < cards->items().size(); ++i) {
            const PaintedItem &item = cards->items()[i];
            if (item.parent < 0 && item.name == server)
                card = i;
            if (card >= 0 && item.parent == card && item.pressable)
                give = i;
        }
        return {card, give};
    }
    static QString allText(QWidget *in)
    {
        QStringList texts;
        walk(QAccessible::queryAccessibleInterface(in), [&](QAccessibleInterface *node) {
            texts << node->text(QAccessible::Name) << node->text(QAccessible::Description) << node->text(QAccessible::Help);
        });
        for (QLabel *label : in->findChildren<QLabel *>())
            texts << label->text() << label->toolTip();
        for (QAbstractButton *button : in->findChildren<QAbstractButton *>())
            texts << button->text() << button->toolTip();
        for (MarkdownView *m : in->findChildren<MarkdownView *>())
            texts << m->toPlainText();
        for (QPlainTextEdit *e : in->findChildren<QPlainTextEdit *>())
            if (e->isReadOnly())
                texts << e->toPlainText();
        return texts.join('\n');
    }

    TempHome home;
    std::unique_ptr<MainWindow> window;
};

TEST_F(AgentsPage, TheSidebarRowOpensTheListingWithTilesServersAndBareProjects)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view) << "the sidebar's AI Agents row reaches the page";
    const QString text = allText(view);
    for (const QString tile : {"shop", "site"}) {
        QAccessibleInterface *node = accessible(view, tile);
        ASSERT_TRUE(node) << tile.toStdString();
        EXPECT_EQ(node->role(), QAccessible::Button);
        EXPECT_TRUE(node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    EXPECT_TRUE(named<QPushButton>(view, "used")) << "a project with nothing set up is listed apart";
    EXPECT_TRUE(text.contains("MCP servers"));
    EXPECT_TRUE(text.contains("docs"));
    EXPECT_TRUE(text.contains("repo-tool"));
    EXPECT_FALSE(text.contains("K3Y")) << "keys are masked on cards and tooltips";
    EXPECT_TRUE(text.contains("Quendo didn't find npx-not-here"));
    EXPECT_FALSE(text.contains("Mac")) << "no word of the other platform";
}

TEST_F(AgentsPage, AProjectPageEditsSavesAndMasksAConfiguration)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    ASSERT_TRUE(press(view, "shop")) << "a tile is an accessible button that opens its project";
    // The set-up file is read on a worker, then reads through the program's one Markdown view.
    ASSERT_EVENTUALLY(view->projectPage() && view->projectPage()->findChild<MarkdownView *>());
    ProjectPage *page = view->projectPage();
    EXPECT_EQ(AgentsModel::shared().file(), QString("CLAUDE.md"));
    auto *markdown = page->findChild<MarkdownView *>();
    ASSERT_TRUE(markdown);
    markdown->flush();
    EXPECT_TRUE(markdown->toPlainText().contains("Be kind.")) << markdown->toPlainText().toStdString();
    EXPECT_TRUE(page->findChildren<QTextBrowser *>().isEmpty()) << "no second renderer";
    // The configuration holding a key opens in Preview, masked.
    QPushButton *settings = named<QPushButton>(page, ".claude/settings.json");
    ASSERT_TRUE(settings);
    settings->click();
    ASSERT_EVENTUALLY(view->projectPage() && named<QWidget>(view->projectPage(), "Preview of .claude/settings.json"));
    page = view->projectPage();
    EXPECT_FALSE(allText(page).contains("s3cr3t"));
    EXPECT_TRUE(allText(page).contains("API_TOKEN"));
    named<QPushButton>(page, "Edit")->click();
    ASSERT_EVENTUALLY(view->projectPage() && view->projectPage()->editor());
    page = view->projectPage();
    ASSERT_TRUE(page->editor());
    EXPECT_TRUE(page->editor()->toPlainText().contains("s3cr3t")) << "Edit, the user's choice, shows it whole";

    named<QPushButton>(page, "CLAUDE.md")->click();
    ASSERT_EVENTUALLY(view->projectPage() && named<QWidget>(view->projectPage(), "Preview of CLAUDE.md"));
    page = view->projectPage();
    named<QPushButton>(page, "Edit")->click();
    ASSERT_EVENTUALLY(view->projectPage() && view->projectPage()->editor());
    page = view->projectPage();
    ASSERT_TRUE(page->editor());
    page->editor()->appendPlainText("Be brief.");
    QPushButton *save = named<QPushButton>(page, "Save");
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isEnabled());
    save->click();
    ASSERT_EVENTUALLY(!AgentsModel::shared().isWriting());
    QFile file(home.path("Projects/shop/CLAUDE.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Be brief."));
    ASSERT_TRUE(AgentsModel::shared().toast());
    EXPECT_EQ(AgentsModel::shared().toast()->text, "Saved CLAUDE.md");
    EXPECT_TRUE(page->startMenuButton()->menu());
    QStringList agents;
    for (QAction *a : page->startMenuButton()->menu()->actions())
        if (a->menu())
            agents << a->text();
    EXPECT_EQ(agents.size(), 7);
}

// A notice given while the Add sheet is open (an Add that failed) shows on the sheet, not on
// the page under it, and is back on the page once the sheet closes.
TEST_F(AgentsPage, ANoticeWhileTheAddSheetIsOpenShowsOnTheSheet)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    QPushButton *add = named<QPushButton>(view, "Add a Server…");
    ASSERT_TRUE(add);
    add->click();
    ASSERT_EVENTUALLY(view->sheet() && view->sheet()->isVisible());
    AgentsModel::shared().showProblem("Couldn't add web: ~/.cursor/mcp.json changed since Quendo read it; nothing was written.");
    ToastView *notice = view->notice();
    ASSERT_TRUE(notice);
    ASSERT_EVENTUALLY(notice->isVisible());
    EXPECT_EQ(notice->window(), view->sheet()->window());
    EXPECT_TRUE(view->sheet()->rect().contains(notice->geometry())) << "whole on the sheet";
    AgentsModel::shared().setAdding(std::nullopt);
    ASSERT_EVENTUALLY(!view->sheet());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(view->notice(), notice);
    EXPECT_EQ(notice->parentWidget(), view);
    EXPECT_TRUE(notice->isVisible());
    AgentsModel::shared().dismissToast();
}

TEST_F(AgentsPage, TheAddAServerSheetPlansEachAgentAndAdds)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    QPushButton *add = named<QPushButton>(view, "Add a Server…");
    ASSERT_TRUE(add);
    add->click();
    QTest::qWait(10);
    AddServerSheet *sheet = view->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    sheet->setFields("web", "npx web-mcp --token=T0K");
    // Each agent's plan is made on a worker.
    ASSERT_EVENTUALLY_EQ(sheet->addButton()->text(), QString("Add to 3 Agents"));
    ASSERT_EVENTUALLY(allText(sheet).contains("claude mcp add --scope user web"));
    EXPECT_FALSE(allText(sheet).contains("T0K"));
    EXPECT_TRUE(allText(sheet).contains("claude mcp add --scope user web"));
    const QString unnamed = UnnamedParts::unnamedIn(sheet);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
    sheet->addButton()->click();
    ASSERT_EVENTUALLY(!AgentsModel::shared().isWriting());
    QTest::qWait(10);
    EXPECT_FALSE(view->sheet());
    QFile cursor(home.path(".cursor/mcp.json"));
    ASSERT_TRUE(cursor.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cursor.readAll().contains("--token=T0K")) << "keys in its arguments go with it";
    ASSERT_TRUE(AgentsModel::shared().toast());
    EXPECT_EQ(AgentsModel::shared().toast()->text, "Added web to Codex, Cursor, and Gemini CLI. If it needs keys, add them in each agent's settings.");
    EXPECT_EQ(AddServerSheet::serverFrom("h", " httpd-mcp  --x ").command, QString("httpd-mcp"));
    EXPECT_EQ(AddServerSheet::serverFrom("h", "https://x.dev/mcp").url, QString("https://x.dev/mcp"));
}

}

namespace {

// A project's note and the text being edited keep room between their first letters and
// the panel's edges, as a page of text does.
TEST_F(AgentsPage, AProjectPagesNoteAndEditorKeepRoomAroundTheirText)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    ASSERT_TRUE(press(view, "shop"));
    ASSERT_EVENTUALLY(view->projectPage() && view->projectPage()->findChild<MarkdownView *>());
    // Where the first ink lies in a view's picture: the leftmost and the topmost pixel that
    // differs from the view's own background.
    const auto firstInk = [](QWidget *drawn) {
        const QImage image = drawn->grab().toImage();
        const QColor back = image.pixelColor(image.width() - 2, image.height() - 2);
        QPoint ink(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.lightness() - back.lightness()) > 60) {
                    ink.rx() = std::min(ink.x(), x);
                    ink.ry() = std::min(ink.y(), y);
                }
            }
        return ink;
    };
    auto *markdown = view->projectPage()->findChild<MarkdownView *>();
    markdown->flush();
    ASSERT_EVENTUALLY(markdown->isVisible() && markdown->viewport()->width() > 100);
    const QPoint noteInk = firstInk(markdown->viewport());
    EXPECT_GE(noteInk.x(), 20) << "the note's text touches the panel's side";
    EXPECT_GE(noteInk.y(), 16) << "the note's text touches the panel's top";
    EXPECT_LT(noteInk.x(), 40) << "nothing drawn";
    // The view reaches the panel's edges; the room is inside it.
    const QRect panel = markdown->parentWidget()->rect();
    EXPECT_EQ(markdown->geometry().left(), panel.left());
    EXPECT_EQ(markdown->geometry().right(), panel.right());

    named<QPushButton>(view->projectPage(), "Edit")->click();
    ASSERT_EVENTUALLY(view->projectPage() && view->projectPage()->editor() && view->projectPage()->editor()->isVisible());
    const QPoint editorInk = firstInk(view->projectPage()->editor()->viewport());
    EXPECT_GE(editorInk.x(), 8) << "the edited text touches the panel's side";
    EXPECT_GE(editorInk.y(), 8) << "the edited text touches the panel's top";
}

TEST_F(AgentsPage, AddAProjectTakesSeveralFoldersAndRemembersThem)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    QPushButton *add = named<QPushButton>(view, "Add a Project…");
    ASSERT_TRUE(add);
    add->click();
    QFileDialog *panel = view->addPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    bool several = false;
    for (QAbstractItemView *list : panel->findChildren<QAbstractItemView *>())
        several = several || list->selectionMode() == QAbstractItemView::ExtendedSelection;
    EXPECT_TRUE(several) << "several folders at once";
    const QString one = home.folder("far/one"), two = home.folder("far/two");
    Q_EMIT panel->filesSelected({one, two + "/"});
    EXPECT_TRUE(AgentsModel::shared().added().contains(one));
    EXPECT_TRUE(AgentsModel::shared().added().contains(two));
    const std::optional<QVariantList> stored = Defaults::shared().array("agentProjects");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->contains(QVariant(one)));
    panel->reject();
    (void)QTest::qWaitFor([] { return !AgentsModel::shared().isReading(); }, 10000);
    QTest::qWait(10);
    EXPECT_TRUE(accessible(view, "one")) << "an added folder is listed without any marker";
}

}

namespace {

// The painted grids answer the mouse and the keys at the places they paint.
TEST_F(AgentsPage, PaintedTilesAndCardsAnswerClicksAndKeysWhereTheyAreDrawn)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    auto *grid = view->findChild<ProjectGrid *>();
    ASSERT_TRUE(grid);
    // By reference: closing the project may make the grid anew, and the test looks it up again.
    const auto tileNamed = [&grid](const QString &name) {
        for (int i = 0; i < grid->items().size(); ++i)
            if (grid->items()[i].name == name)
                return i;
        return -1;
    };
    const int site = tileNamed("site");
    ASSERT_GE(site, 0);
    ASSERT_GE(tileNamed("shop"), 0);
    EXPECT_EQ(grid->itemAt(grid->items()[site].rect.center()), site);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->items()[site].rect.center());
    ASSERT_TRUE(AgentsModel::shared().openProject());
    EXPECT_TRUE(AgentsModel::shared().openProject()->endsWith("site")) << "the click opens the tile under it";

    AgentsModel::shared().closeProject();
    QTest::qWait(10);
    grid = view->findChild<ProjectGrid *>();
    ASSERT_TRUE(grid);
    grid->focusItem(tileNamed("shop"));
    QTest::keyClick(grid, tileNamed("shop") < tileNamed("site") ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(grid->focusedItem(), tileNamed("site")) << "arrows move between tiles";
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(AgentsModel::shared().openProject());
    EXPECT_TRUE(AgentsModel::shared().openProject()->endsWith("site"));
    AgentsModel::shared().closeProject();
    QTest::qWait(10);

    // The docs card's button, found by its place on screen, offers docs to more agents.
    auto *servers = view->findChild<MCPGrid *>();
    ASSERT_TRUE(servers);
    auto *cards = servers->ownCards();
    ASSERT_TRUE(cards);
    const auto [card, give] = cardAndGive(cards, "docs");
    ASSERT_GE(give, 0);
    EXPECT_EQ(cards->items()[give].name, "Give to another agent");
    EXPECT_TRUE(cards->items()[card].rect.contains(cards->items()[give].rect)) << "the button lies on its own card";
    QTest::mouseClick(cards, Qt::LeftButton, {}, cards->items()[card].rect.topLeft() + QPoint(2, 2));
    EXPECT_FALSE(AgentsModel::shared().adding()) << "a click on the card beside its button does nothing";
    QTest::mouseClick(cards, Qt::LeftButton, {}, cards->items()[give].rect.center());
    ASSERT_TRUE(AgentsModel::shared().adding());
    EXPECT_EQ(AgentsModel::shared().adding()->server.name, "docs");
    AgentsModel::shared().setAdding(std::nullopt);
}

// Tiles and cards never overlap and the widget is as tall as what it draws, at any width.
TEST_F(AgentsPage, GridsLayOutWithoutOverlapAtEveryWidth)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    QList<PaintedItemsWidget *> grids{view->findChild<ProjectGrid *>(), view->findChild<MCPGrid *>()->ownCards()};
    struct Case {
        int width;
        int tileColumns;
    };
    for (const Case c : {Case{200, 1}, Case{530, 2}, Case{800, 3}, Case{1300, 5}}) {
        EXPECT_EQ(ProjectGrid::columnsFor(c.width), c.tileColumns) << c.width;
        for (PaintedItemsWidget *grid : grids) {
            ASSERT_TRUE(grid);
            grid->resize(c.width, grid->heightForWidth(c.width));
            QList<QRect> tops;
            for (const PaintedItem &item : grid->items()) {
                EXPECT_TRUE(grid->rect().contains(item.rect)) << c.width << " " << item.name.toStdString();
                if (item.parent < 0)
                    tops << item.rect;
            }
            ASSERT_FALSE(tops.isEmpty());
            int bottom = 0;
            for (const QRect &r : std::as_const(tops))
                bottom = std::max(bottom, r.bottom() + 1);
            EXPECT_EQ(bottom, grid->height()) << c.width;
            for (int i = 0; i < tops.size(); ++i)
                for (int j = i + 1; j < tops.size(); ++j)
                    EXPECT_FALSE(tops[i].intersects(tops[j])) << c.width;
        }
    }
}

}

namespace {

// One table of secrets, each in the form an agent's configuration holds it, checked on every
// surface that shows a server or a configuration: the cards and their tooltips, the project's
// side column, the "Give to more agents" sheet and a project's configuration in the editor.
TEST_F(AgentsPage, EachChipOfAServerCardIsAsWideAsItsOwnTexts)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    ServerCards *cards = view->findChild<MCPGrid *>()->ownCards();
    ASSERT_TRUE(cards);
    cards->resize(1300, cards->heightForWidth(1300));
    // Names and places repeat from card to card and are measured once: each chip still has
    // the width of its own two texts.
    const QFontMetrics name(AgentLook::font(12, QFont::DemiBold)), place(AgentLook::font(12));
    QSet<QString> places;
    int chips = 0;
    for (const PaintedItem &item : cards->items()) {
        if (item.parent < 0 || item.role != QAccessible::StaticText)
            continue;
        for (AgentKind agent : Agents::allAgents()) {
            const QString agentName = Agents::name(agent);
            if (!item.name.startsWith(agentName + QLatin1Char(' ')))
                continue;
            const QString where = item.name.mid(agentName.size() + 1);
            places << where;
            ++chips;
            EXPECT_EQ(item.rect.width(), 4 + 18 + 6 + name.horizontalAdvance(agentName) + 6 + place.horizontalAdvance(where) + 9 + 2)
                << item.name.toStdString();
        }
    }
    EXPECT_GE(chips, 3);
    EXPECT_GE(places.size(), 2); // texts of different widths
}

TEST_F(AgentsPage, SecretsAreMaskedOnEverySurface)
{
    struct Secret { const char *server; const char *json; const char *secret; } secrets[] = {
        {"hdr", R"({"command":"npx","args":["-y","mcp-remote","https://m.dev/sse","--header","Authorization: Bearer SECRET01"]})", "SECRET01"},
        {"apikey", R"({"command":"tool","args":["-H","X-Api-Key: SECRET02"]})", "SECRET02"},
        {"flag", R"({"command":"tool","args":["--api-key","SECRET03"]})", "SECRET03"},
        {"words", R"({"command":"tool","args":["--auth","Bearer","SECRET04"]})", "SECRET04"},
        {"userinfo", R"({"url":"https://me:SECRET05@m.dev/mcp"})", "SECRET05"},
        {"query", R"({"url":"https://m.dev/mcp?api_key=SECRET06"})", "SECRET06"},
        {"shape", R"({"command":"gh-mcp","args":["ghp_SECRET07abc"]})", "SECRET07"},
        {"envs", R"({"command":"db-mcp","env":{"DB_PASS":"SECRET08","SLACK_BOT_CREDENTIALS":"SECRET09"}})", "SECRET08"},
        {"signed", R"({"type":"http","url":"https://x.blob.core.windows.net/c?sv=2022&sig=SECRET10"})", "SECRET10"},
        {"jsonarg", R"({"command":"server","args":["--config","{\"apiKey\":\"SECRET11\"}"]})", "SECRET11"},
        {"eqheader", R"({"command":"server","args":["--header=Authorization: Bearer SECRET12"]})", "SECRET12"},
        {"glued", R"({"command":"mysql-mcp","args":["-u","admin","-pSECRET13"]})", "SECRET13"},
        {"envjson", R"({"command":"server","args":["--env-json","{\"OPENAI_API_KEY\":\"SECRET14\"}"]})", "SECRET14"},
        {"sqlsrv", R"({"command":"mssql-mcp","args":["--connection","Server=tcp:db,1433;User ID=admin;Password=SECRET15;"]})", "SECRET15"},
        {"connenv", R"({"command":"db-mcp","env":{"CONN_STR":"Server=x;Password=SECRET16;"}})", "SECRET16"},
    };
    QStringList members;
    for (const Secret &s : secrets)
        members << QString("\"%1\": %2").arg(s.server, s.json);
    const QByteArray servers = "{\"mcpServers\": {" + members.join(", ").toUtf8() + "}}";
    home.file(".cursor/mcp.json", servers);
    home.file("Projects/vault/.mcp.json", servers);
    home.file("Projects/vault/CLAUDE.md", "# Vault\n");
    AgentsModel::shared().addProjects({home.path("Projects/vault")});
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    const auto shows = [](const QString &text, const char *where) {
        QStringList found;
        for (int n = 1; n <= 16; ++n) {
            const QString secret = QString("SECRET%1").arg(n, 2, 10, QLatin1Char('0'));
            if (text.contains(secret))
                found << secret;
        }
        return found.isEmpty() ? QString() : QString("%1 shows %2").arg(where, found.join(", "));
    };
    const QString page = allText(view);
    for (const Secret &s : secrets)
        EXPECT_TRUE(page.contains(s.server)) << s.server;
    EXPECT_EQ(shows(page, "the page's cards and tooltips"), QString());

    // The sheet that gives a server to more agents, for each server that offers it.
    auto *cards = view->findChild<MCPGrid *>()->ownCards();
    ASSERT_TRUE(cards);
    int sheets = 0;
    for (const Secret &s : secrets) {
        const int give = cardAndGive(cards, s.server).second;
        if (give < 0)
            continue;
        QTest::mouseClick(cards, Qt::LeftButton, {}, cards->items()[give].rect.center());
        QTest::qWait(10);
        ASSERT_TRUE(view->sheet()) << s.server;
        // What each agent's file would get shows once planned on a worker.
        ASSERT_EVENTUALLY(view->sheet() && !allText(view->sheet()).contains("Looking at its settings"));
        EXPECT_EQ(shows(allText(view->sheet()), "the sheet"), QString()) << s.server;
        ++sheets;
        AgentsModel::shared().setAdding(std::nullopt);
        QTest::qWait(10);
        cards = view->findChild<MCPGrid *>()->ownCards();
    }
    EXPECT_GE(sheets, 4) << "the sheet is reached for most servers";

    // The project's page: its side column, and its configuration opened masked.
    ASSERT_TRUE(press(view, "vault"));
    QTest::qWait(10);
    ProjectPage *project = view->projectPage();
    ASSERT_TRUE(project);
    EXPECT_EQ(shows(allText(project), "the side column"), QString());
    QPushButton *config = named<QPushButton>(project, ".mcp.json");
    ASSERT_TRUE(config);
    config->click();
    // Read on a worker, then shown in Preview.
    ASSERT_EVENTUALLY(view->projectPage() && named<QWidget>(view->projectPage(), "Preview of .mcp.json"));
    project = view->projectPage();
    EXPECT_FALSE(project->editor()) << "a configuration holding keys opens in Preview";
    EXPECT_EQ(shows(allText(project), "the configuration's preview"), QString());
    named<QPushButton>(project, "Edit")->click();
    ASSERT_EVENTUALLY(view->projectPage() && view->projectPage()->editor());
    project = view->projectPage();
    ASSERT_TRUE(project->editor());
    EXPECT_TRUE(project->editor()->toPlainText().contains("SECRET01")) << "Edit, the user's choice, shows it whole";
}

}

namespace {

// A server reached at an address is never called online: nothing asks whether it answers.
TEST_F(AgentsPage, AServersBadgeSaysWhereItIsReachedNeverThatItAnswers)
{
    struct Case { const char *server; const char *json; const char *badge; } cases[] = {
        {"devtools", R"({"url":"http://127.0.0.1:9222/mcp"})", "Local address"},
        {"local", R"({"url":"http://localhost:3845/sse"})", "Local address"},
        {"hosted", R"({"url":"https://mcp.example.com/mcp"})", "Remote"},
        {"program", R"({"command":"uvx","args":["tool"]})", "Runs on your computer"},
    };
    QStringList members;
    for (const Case &c : cases)
        members << QString("\"%1\": %2").arg(c.server, c.json);
    home.file(".cursor/mcp.json", "{\"mcpServers\": {" + members.join(", ").toUtf8() + "}}");
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    for (const Case &c : cases) {
        QAccessibleInterface *card = accessible(view, c.server);
        ASSERT_TRUE(card) << c.server;
        const QString description = card->text(QAccessible::Description);
        EXPECT_EQ(description.section('\n', 0, 0), c.badge) << c.server;
    }
    EXPECT_FALSE(allText(view).contains("Online"));
}

}

namespace {

// Every tile counts each agent's servers, the home tile too: a server two agents name is two,
// while the home's column lists it once.
TEST_F(AgentsPage, TheHomeTileCountsEachAgentsServersAsEveryTileDoes)
{
    home.file(".cursor/mcp.json", R"({"mcpServers":{"git":{"command":"uvx","args":["mcp-server-git"]}}})");
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    QAccessibleInterface *tile = accessible(view, Agents::yourComputer());
    ASSERT_TRUE(tile);
    const QString counts = tile->text(QAccessible::Description).section('\n', 1, 1);
    EXPECT_EQ(counts, QStringLiteral("2 files · 3 MCP")) << counts.toStdString();
    ASSERT_TRUE(press(view, Agents::yourComputer()));
    ASSERT_EVENTUALLY(view->projectPage());
    EXPECT_EQ(view->projectPage()->findChildren<QFrame *>(QStringLiteral("serverDivider")).size(), 2)
        << "the column lists the shared server once";
    AgentsModel::shared().closeProject();
}

// A project's column counts the servers it takes from the home set-up and names a program
// that was not found, under the server that needs it.
TEST_F(AgentsPage, AProjectsColumnCountsHomeServersAndSaysWhatWasNotFound)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    ASSERT_TRUE(press(view, "shop"));
    QTest::qWait(10);
    ProjectPage *page = view->projectPage();
    ASSERT_TRUE(page);
    const QString text = allText(page);
    EXPECT_TRUE(text.contains("2 · 2 from your computer")) << text.toStdString();
    EXPECT_TRUE(text.contains("Quendo didn't find npx-not-here")) << text.toStdString();
    // A divider over each of its two servers.
    EXPECT_EQ(page->findChildren<QFrame *>(QStringLiteral("serverDivider")).size(), 2);
    AgentsModel::shared().closeProject();
}

}

namespace {

// The sheet fits the screen with its buttons in reach however much its agents' rows hold,
// and the rows never lie over one another.
TEST_F(AgentsPage, TheAddAServerSheetFitsTheScreenWithItsButtonsInReach)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    QPushButton *add = named<QPushButton>(view, "Add a Server…");
    ASSERT_TRUE(add);
    add->click();
    AddServerSheet *sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = view->sheet()) && sheet->isVisible(); }, 5000));
    const QRect screen = sheet->screen()->availableGeometry();
    struct Case { const char *name; QString how; } cases[] = {
        {"empty", QString()},
        {"short", "npx web-mcp"},
        {"long", "npx -y @example/a-server-with-a-very-long-name@latest --with-an-option " + QString("--flag ").repeated(40)},
    };
    for (const Case &c : cases) {
        sheet->setFields(c.name, c.how);
        QTest::qWait(20);
        EXPECT_TRUE(screen.contains(sheet->frameGeometry()))
            << c.name << ": the sheet stays on the screen, " << sheet->frameGeometry().height() << " px tall at "
            << sheet->frameGeometry().top() << " on a screen " << screen.height() << " px tall";
        QPushButton *button = sheet->addButton();
        const QRect shown(button->mapTo(sheet, QPoint(0, 0)), button->size());
        EXPECT_TRUE(sheet->rect().contains(shown)) << c.name << ": Add is in reach";
        auto *agentRows = sheet->findChild<QScrollArea *>("agentRows");
        ASSERT_TRUE(agentRows);
        EXPECT_FALSE(QRect(agentRows->mapTo(sheet, QPoint(0, 0)), agentRows->size()).intersects(shown))
            << c.name << ": the buttons lie below the rows, not over them";
        EXPECT_GE(sheet->height(), sheet->minimumSizeHint().height()) << c.name << ": nothing is squeezed";
        QList<QRect> rows;
        auto *list = sheet->findChild<QScrollArea *>("agentRows");
        ASSERT_TRUE(list);
        for (QWidget *row : list->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (row->isVisibleTo(sheet))
                rows << QRect(row->pos(), row->size());
        EXPECT_EQ(rows.size(), 7) << c.name;
        for (int i = 0; i < rows.size(); ++i)
            for (int j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(rows[i].intersects(rows[j])) << c.name << ": rows " << i << " and " << j << " overlap";
    }
    AgentsModel::shared().setAdding(std::nullopt);
    QTest::qWait(10);

    // The same sheet giving a server of the page to more agents, each with its plan.
    auto *servers = view->findChild<MCPGrid *>();
    ASSERT_TRUE(servers && servers->ownCards());
    auto *cards = servers->ownCards();
    const auto [card, give] = cardAndGive(cards, "docs");
    ASSERT_GE(give, 0);
    QTest::mouseClick(cards, Qt::LeftButton, {}, cards->items()[give].rect.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = view->sheet()) && sheet->isVisible(); }, 5000));
    QTest::qWait(20);
    EXPECT_TRUE(screen.contains(sheet->frameGeometry())) << "giving: " << sheet->frameGeometry().height() << " px tall";
    QPushButton *button = sheet->addButton();
    EXPECT_TRUE(sheet->rect().contains(QRect(button->mapTo(sheet, QPoint(0, 0)), button->size()))) << "giving: Add is in reach";
    AgentsModel::shared().setAdding(std::nullopt);
}

}

namespace {

// The page has its title, speaks this desktop's words and keys, and gives its notices the
// program's notice look: a failure with the error look, a change with Undo.
TEST_F(AgentsPage, ThePageHasItsTitleThisDesktopsWordsAndTheProgramsNotices)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    auto *title = view->findChild<QLabel *>("pageTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "AI Agents");
    QPushButton *add = named<QPushButton>(view, "Add a Server…");
    ASSERT_TRUE(add);
    add->click();
    QTest::qWait(10);
    ASSERT_TRUE(view->sheet());
    view->sheet()->setFields("web", "npx web-mcp");
    ASSERT_EVENTUALLY(allText(view->sheet()).contains("paste this in a terminal"));
    const QString sheet = allText(view->sheet());
    EXPECT_TRUE(sheet.contains("paste this in a terminal")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("Terminal")) << "the other platform's terminal program";
    AgentsModel::shared().setAdding(std::nullopt);
    QTest::qWait(10);

    AgentsModel::shared().showProblem("Couldn't save CLAUDE.md: Permission denied");
    QTest::qWait(10);
    ToastView *notice = view->notice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->toast().isError);
    EXPECT_EQ(notice->shownMessage(), "Couldn't save CLAUDE.md: Permission denied") << "wide enough to read whole";
    bool undone = false;
    AgentsModel::shared().showToast("Saved CLAUDE.md", [&undone] { undone = true; });
    QTest::qWait(10);
    EXPECT_FALSE(notice->toast().isError);
    EXPECT_TRUE(notice->toast().canUndo);
    Q_EMIT notice->undoRequested();
    EXPECT_TRUE(undone);
    EXPECT_FALSE(AgentsModel::shared().toast());
}

}

namespace {

// A page made anew (a refresh, an added project or server) stays where the user was: the
// same scroll and the keyboard on the same control or card.
TEST_F(AgentsPage, ThePageKeepsItsScrollAndTheKeyboardsPlaceWhenItIsMadeAnew)
{
    QStringList many;
    for (int i = 0; i < 30; ++i) {
        const QString folder = home.folder(QStringLiteral("Work/p%1").arg(i, 2, 10, QLatin1Char('0')));
        home.file(QStringLiteral("Work/p%1/CLAUDE.md").arg(i, 2, 10, QLatin1Char('0')), "# p\n");
        many << folder;
    }
    AgentsModel::shared().addProjects(many);
    AgentsView *view = nullptr;
    QScrollArea *scroll = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAmplePage(view, scroll));
    const auto settled = [view] { return pageSettled(view); };
    const auto button = [this, view](const QString &text) { return named<QPushButton>(view, text); };
    const auto tile = [view](const QString &name) -> std::pair<ProjectGrid *, int> {
        auto *grid = view->findChild<ProjectGrid *>();
        for (int i = 0; grid && i < grid->items().size(); ++i)
            if (grid->items()[i].name == name)
                return {grid, i};
        return {grid, -1};
    };
    // What has the keyboard, told as the button's text or the focused tile's name.
    const auto focusedName = [] () -> QString {
        QWidget *focused = QApplication::focusWidget();
        if (auto *grid = qobject_cast<ProjectGrid *>(focused))
            return grid->focusedItem() >= 0 ? grid->items()[grid->focusedItem()].name : QString();
        if (auto *b = qobject_cast<QAbstractButton *>(focused))
            return b->text();
        return focused ? QString::fromLatin1(focused->metaObject()->className()) : QString();
    };
    window->resize(1280, 640);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && tile("p29").second >= 0; }, 10000));
    QTest::qWait(50);
    // The page scrolled so the Projects' heading is at its top: Refresh, Add and the first
    // tiles in view, the usage cards above out of it.
    QPushButton *refresh = button("Refresh");
    ASSERT_TRUE(refresh);
    const int headingAt = refresh->mapTo(scroll->widget(), QPoint()).y() - 8;
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), headingAt + 200) << "the page is taller than the window";
    scroll->verticalScrollBar()->setValue(headingAt);
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 100);

    struct Round {
        const char *what;
        std::function<void()> act;
        QString focus; // what has the keyboard after
    };
    const QString added = home.folder("Work/zz-added");
    home.file("Work/zz-added/AGENTS.md", "# z\n");
    const Round rounds[] = {
        {"Refresh, clicked", [&] { QTest::mouseClick(button("Refresh"), Qt::LeftButton); }, "Refresh"},
        {"a tile picked by keys, then a refresh",
         [&] {
             const auto [grid, at] = tile("p05");
             ASSERT_GE(at, 0);
             grid->focusItem(at);
             QTest::keyClick(grid, Qt::Key_Right);
             AgentsModel::shared().refresh();
         },
         "p06"},
        {"Add a Project…",
         [&] {
             QTest::mouseClick(button("Add a Project…"), Qt::LeftButton);
             ASSERT_TRUE(view->addPanel());
             Q_EMIT view->addPanel()->filesSelected({added});
             view->addPanel()->reject();
         },
         "Add a Project…"},
    };
    for (const Round &round : rounds) {
        round.act();
        ASSERT_TRUE(QTest::qWaitFor(settled, 10000)) << round.what;
        // As a window manager does once a panel over the window closes.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << round.what;
        QTest::qWait(50);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled) << round.what;
        EXPECT_EQ(focusedName().toStdString(), round.focus.toStdString()) << round.what;
    }
    EXPECT_GE(tile("zz-added").second, 0) << "the added project is listed";

    // Walking the tiles by keys brings each focused one into view, up and down the page.
    const auto inView = [&](const QString &name) {
        const auto [grid, at] = tile(name);
        if (at < 0 || grid->focusedItem() != at)
            return false;
        const QRect shown(grid->mapTo(scroll->viewport(), grid->items()[at].rect.topLeft()), grid->items()[at].rect.size());
        return scroll->viewport()->rect().contains(shown);
    };
    {
        auto [grid, at] = tile("p00");
        ASSERT_GE(at, 0);
        grid->focusItem(at);
        for (int i = 0; i < 29; ++i)
            QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_TRUE(inView("p29")) << "the last tile, far below where the walk began";
        for (int i = 0; i < 29; ++i)
            QTest::keyClick(grid, Qt::Key_Left);
        EXPECT_TRUE(inView("p00")) << "and back up";
    }

    // A server added through its sheet: the page stays at the servers.
    QPushButton *addServer = button("Add a Server…");
    ASSERT_TRUE(addServer);
    const int atServers = addServer->mapTo(scroll->widget(), QPoint()).y() - 300;
    scroll->verticalScrollBar()->setValue(atServers);
    const int serversScrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(serversScrolled, scrolled);
    QTest::mouseClick(addServer, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->sheet(); }, 2000));
    view->sheet()->setFields("web", "npx web-mcp");
    // Add is offered once the agents' files were looked at.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->sheet() && view->sheet()->addButton()->isEnabled(); }, 5000));
    view->sheet()->addButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->sheet(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor(settled, 10000));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::qWait(50);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), serversScrolled);
    EXPECT_EQ(focusedName().toStdString(), "Add a Server…");
    EXPECT_TRUE(allText(view).contains("web")) << "the new server is on the page";
}

}

namespace {

// A page of hundreds of projects and servers is made anew a screen at a time: the turn of the
// change makes the tiles and cards a screen shows, the rest come over the next turns without
// the page changing its height under them, and a tile far down that had the keyboard takes
// it again once it is made.
TEST_F(AgentsPage, AnAmpleListingIsMadeAScreenAtATimeAndSettlesWhole)
{
    QStringList many;
    for (int i = 0; i < 400; ++i) {
        const QString name = QStringLiteral("Ample/p%1").arg(i, 3, 10, QLatin1Char('0'));
        many << home.folder(name);
        home.file(name + "/CLAUDE.md", "# p\n");
        home.file(name + "/.mcp.json",
                  QStringLiteral(R"({"mcpServers":{"tool%1":{"command":"npx","args":["t%1"]}}})").arg(i % 120).toUtf8());
    }
    AgentsModel::shared().addProjects(many);
    AgentsView *view = nullptr;
    QScrollArea *scroll = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAmplePage(view, scroll));
    const auto settled = [view] { return pageSettled(view); };
    const auto grid = [scroll] { return scroll->widget()->findChild<ProjectGrid *>(); };
    const auto servers = [scroll] { return scroll->widget()->findChild<MCPGrid *>(); };
    const auto cards = [servers] { return servers()->ownCards(); };
    // Qt carries a part's new height up the page one posted layout pass a level, after the
    // last slice is made: the page is laid out once each part is as tall as its layout asks.
    const auto laidOut = [&] {
        for (QWidget *part : std::initializer_list<QWidget *>{grid(), cards(), servers()})
            if (part->height() != part->heightForWidth(part->width()))
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && grid() && grid()->items().size() > 400 && laidOut(); }, 20000));
    const qsizetype tiles = grid()->items().size(), cardItems = cards()->items().size();
    // The page's own parts: the project tiles and the server cards. The rest of the page (the
    // usage card, read on its own worker) may change its height whenever its reading comes.
    const auto cardsHeight = [servers] { return servers()->height(); };
    const int gridWidth = grid()->width(), gridHeight = grid()->height(), serversHeight = cardsHeight();
    ASSERT_GE(cardItems, 120 * 3) << "each server's card, its command and its agent";

    // The keyboard on the last tile, then a change of the page's shape.
    grid()->setFocus(Qt::OtherFocusReason);
    grid()->focusItem(int(tiles - 1));
    const QString last = grid()->items().last().name;
    ASSERT_EQ(grid()->focusedItem(), int(tiles - 1));
    const QWidget *before = scroll->widget();
    AgentsModel::shared().setAskReplace(!AgentsModel::shared().askReplace());
    // The turn of the change alone: the page made anew, none of the later slices yet.
    QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
    ASSERT_NE(scroll->widget(), before) << "the page was made anew";
    EXPECT_TRUE(view->isBuilding());
    EXPECT_GT(grid()->items().size(), 0) << "the first screen's tiles";
    EXPECT_LT(grid()->items().size(), tiles) << "not every tile in one turn";
    EXPECT_LT(cards()->items().size(), cardItems) << "not every card in one turn";
    EXPECT_EQ(grid()->heightForWidth(gridWidth), gridHeight) << "the grid is as tall as it will be";

    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && laidOut(); }, 20000));
    EXPECT_EQ(grid()->items().size(), tiles);
    EXPECT_EQ(cards()->items().size(), cardItems);
    EXPECT_EQ(grid()->height(), gridHeight);
    EXPECT_EQ(cardsHeight(), serversHeight);
    EXPECT_EQ(QApplication::focusWidget(), grid());
    ASSERT_GE(grid()->focusedItem(), 0) << "the keyboard is back on a tile";
    EXPECT_EQ(grid()->items()[grid()->focusedItem()].name.toStdString(), last.toStdString());
}

}

namespace {

// A kept line is laid out again whenever what it shows changes: after any one change it
// shows and draws exactly what a line drawn for the first time does.
TEST(PaintedLineTest, AKeptLineShowsWhatAFreshOneShowsAfterEveryChange)
{
    struct Input {
        QString text;
        QFont font;
        int width;
        Qt::TextElideMode mode;
        qreal shrink;
    };
    QFont small = AgentLook::font(12), large = AgentLook::font(16, QFont::Bold);
    const Input base{"A rather long server name, cut", small, 90, Qt::ElideRight, 1};
    struct Case {
        const char *what;
        Input changed;
    };
    const Case cases[] = {
        {"text", {"Another long name that is cut", small, 90, Qt::ElideRight, 1}},
        {"width", {base.text, small, 50, Qt::ElideRight, 1}},
        {"font", {base.text, large, 90, Qt::ElideRight, 1}},
        {"cut", {base.text, small, 90, Qt::ElideLeft, 1}},
        {"shrink", {base.text, small, 90, Qt::ElideRight, 0.6}},
    };
    const auto drawn = [](PaintedLine &line, const Input &in) {
        QImage image(220, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        line.draw(p, QRect(4, 2, in.width, 26), in.text, in.font, in.mode, Qt::AlignLeft, in.shrink);
        return image;
    };
    // What the grids drew before they kept their lines: the cut text through drawText.
    const auto byDrawText = [](const Input &in) {
        QImage image(220, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        QFont font = in.font;
        const int natural = QFontMetrics(font).horizontalAdvance(in.text);
        if (in.shrink < 1 && natural > in.width)
            font.setPointSizeF(font.pointSizeF() * std::max(double(in.shrink), double(in.width) / natural));
        p.setFont(font);
        p.drawText(QRect(4, 2, in.width, 26), Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(in.text, in.mode, in.width));
        return image;
    };
    for (const Case &c : cases) {
        PaintedLine kept, fresh, first;
        const QImage before = drawn(first, base);
        drawn(kept, base);
        const QImage again = drawn(kept, c.changed), expected = drawn(fresh, c.changed);
        EXPECT_NE(expected, before) << c.what << ": the change shows";
        EXPECT_EQ(kept.shown(), fresh.shown()) << c.what;
        EXPECT_EQ(again, expected) << c.what;
        EXPECT_EQ(expected, byDrawText(c.changed)) << c.what << ": the line looks as drawText drew it";
    }
}

}

namespace {

// The tiles and cards keep their laid-out texts between paints; a new width lays them out
// again, so a narrowed grid draws what a grid made at that width draws.
TEST_F(AgentsPage, KeptTextsFollowANewWidth)
{
    ASSERT_TRUE(openPage());
    AgentsModel &model = AgentsModel::shared();
    QList<AgentProject> tiles;
    if (model.home())
        tiles << *model.home();
    for (const AgentProject &project : model.projects())
        if (!project.setups.isEmpty())
            tiles << project;
    QList<MCPEntry> own;
    for (const MCPEntry &entry : model.gatheredServers())
        if (!entry.app)
            own << entry;
    ASSERT_FALSE(tiles.isEmpty());
    ASSERT_FALSE(own.isEmpty());
    ProjectGrid keptGrid(model, tiles), freshGrid(model, tiles);
    ServerCards keptCards(model, own), freshCards(model, own);
    const auto shown = [](PaintedItemsWidget *w) {
        if (auto *grid = qobject_cast<ProjectGrid *>(w))
            return grid->shownTexts(0);
        return static_cast<ServerCards *>(w)->shownTexts(0);
    };
    const QList<std::pair<PaintedItemsWidget *, PaintedItemsWidget *>> pairs{{&keptGrid, &freshGrid}, {&keptCards, &freshCards}};
    for (const auto &[kept, fresh] : pairs) {
        kept->resize(1300, kept->heightForWidth(1300));
        (void)kept->grab();
        const QStringList wide = shown(kept);
        kept->resize(130, kept->heightForWidth(130));
        fresh->resize(130, fresh->heightForWidth(130));
        const QImage narrowed = kept->grab().toImage(), expected = fresh->grab().toImage();
        EXPECT_NE(shown(kept), wide) << "the narrow width cuts the texts";
        EXPECT_EQ(shown(kept), shown(fresh));
        EXPECT_EQ(narrowed, expected);
    }
}

}

// After Edit the keys go into the text; Escape steps out of the Copy Setup To panel, from its
// question back to its picks and then closed, before any target is picked too.
TEST_F(AgentsPage, EditTakesTheKeysIntoTheTextAndEscapeClosesTheCopyPanel)
{
    AgentsView *view = openPage();
    ASSERT_TRUE(view);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(press(view, "shop"));
    ASSERT_EVENTUALLY(view->projectPage() && named<QPushButton>(view->projectPage(), "Edit"));
    // The text stands clear of the panel's edge, read and edited.
    ASSERT_TRUE(view->projectPage()->findChild<MarkdownView *>());
    MarkdownView *read = view->projectPage()->findChild<MarkdownView *>();
    EXPECT_GE(read->mapTo(read->parentWidget(), QPoint(0, 0)).x() + read->sideInset(), 8);
    named<QPushButton>(view->projectPage(), "Edit")->setFocus(Qt::TabFocusReason);
    named<QPushButton>(view->projectPage(), "Edit")->click();
    ASSERT_EVENTUALLY(view->projectPage() && view->projectPage()->editor());
    ASSERT_EVENTUALLY(window->focusWidget() == view->projectPage()->editor());
    EXPECT_GE(view->projectPage()->editor()->document()->documentMargin(), 8);
    QTest::keyClicks(window->focusWidget(), "Typed.");
    EXPECT_TRUE(view->projectPage()->editor()->toPlainText().contains("Typed."));

    const QString copyTitle = QStringLiteral("Copy %1's Setup To…").arg(Agents::name(AgentKind::claude));
    ASSERT_TRUE(named<QPushButton>(view->projectPage(), copyTitle));
    named<QPushButton>(view->projectPage(), copyTitle)->click();
    ASSERT_EVENTUALLY(AgentsModel::shared().copyOpen() && view->projectPage() && accessible(view->projectPage(), "Copy Setup To"));
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : view->projectPage(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(!AgentsModel::shared().copyOpen());
    ASSERT_EVENTUALLY(view->projectPage() && !accessible(view->projectPage(), "Copy Setup To"));
}
