#include "support/Eventually.h"
#include "support/FixtureIconTheme.h"
#include "support/StalledPaths.h"
#include "support/TempHome.h"
#include "platform/Defaults.h"
#include "platform/WorkerPools.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/ProjectPage.h"
#include "tools/apps/AppsModel.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/agents/AgentsFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

// Requests that name a file on a drive that doesn't answer look at it on a worker: the main
// thread never touches the drive, and the answer comes once the drive answers.

TEST(MainThreadLooks, UninstallingAFileOnADriveThatDoesNotAnswerLooksAtItOnAWorker)
{
    TempHome home;
    home.folder(QStringLiteral("Drive"));
    const QString file = home.file(QStringLiteral("Drive/notes.txt"), "not an application");
    AppsModel::Places places;
    places.sources.home = home.path();
    places.sources.dataHome = home.path(QStringLiteral(".local/share"));
    AppsModel model(places);
    QSignalSpy notAnApp(&model, &AppsModel::notAnApp);
    {
        StalledPaths::Hold held({home.path(QStringLiteral("Drive"))});
        model.uninstallPlan(file);
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread touched the drive: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
        EXPECT_EQ(notAnApp.count(), 0) << "nothing is said before the file was read";
    }
    ASSERT_EVENTUALLY(notAnApp.count() == 1);
    EXPECT_EQ(notAnApp.first().first().toString(), file);
    EXPECT_FALSE(model.asking());
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}

// Smart Clean's storage card: the room of its volume is read on a worker, when the page
// searches and after the Trash was emptied, and no figure shows before the volume answered.
TEST(MainThreadLooks, SmartCleanReadsItsVolumesRoomOnAWorker)
{
    TempHome home;
    const QString drive = home.folder(QStringLiteral("Drive"));
    Defaults defaults(home.path(QStringLiteral("store.json")));
    BrushUpModel::Setup setup;
    setup.root = drive;
    setup.trashURL = home.folder(QStringLiteral("data/Trash"));
    setup.defaults = &defaults;
    setup.places = [&] { return BrushUp::Places::empty(home.path(QStringLiteral("Elsewhere")), QDateTime::currentDateTimeUtc()); };
    setup.sound = [](SoundEffects::Effect) {};
    setup.isPreview = true;
    BrushUpModel model(setup);
    {
        StalledPaths::Hold held({drive});
        model.search();
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread touched the drive: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
        EXPECT_FALSE(model.disk()) << "no figure before the drive answered";
        EXPECT_TRUE(model.isMeasuring());
    }
    ASSERT_EVENTUALLY(model.disk().has_value());
    ASSERT_EVENTUALLY(!model.isSearching() && !model.isMeasuring());
    {
        StalledPaths::Hold held({drive});
        model.emptyTrash();
        ASSERT_EVENTUALLY(!model.isMoving());
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread touched the drive: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
    }
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}

namespace {

// The agents model over the projects in `home`/Drive, scanned before anything is held.
std::unique_ptr<AgentsModel> scannedAgents(TempHome &home)
{
    auto model = std::make_unique<AgentsModel>(nullptr, home.path(),
                                               [&home] { return QStringList{home.path(QStringLiteral("Drive"))}; }, QStringList{});
    bool done = false;
    const QMetaObject::Connection told = QObject::connect(model.get(), &AgentsModel::scanFinished, [&done] { done = true; });
    model->refresh();
    const bool finished = QTest::qWaitFor([&done] { return done; }, 20000);
    QObject::disconnect(told);
    EXPECT_TRUE(finished);
    return model;
}

std::optional<AgentProject> agentProject(const AgentsModel &model, const QString &name)
{
    for (const AgentProject &project : model.projects())
        if (project.folderName() == name)
            return project;
    return std::nullopt;
}

}

// The AI Agents page: a set-up file opened, the copy panel's look at the other project and
// the Add sheet's plans are all made on workers, and come in once the drive answers.
TEST(MainThreadLooks, TheAgentsPageReadsSetupFilesOnAWorker)
{
    TempHome home;
    home.file(QStringLiteral("Drive/app/CLAUDE.md"), "rules\n");
    home.file(QStringLiteral("Drive/app/.claude/commands/review.md"), "review\n");
    home.file(QStringLiteral("Drive/dst/CLAUDE.md"), "theirs\n");
    home.file(QStringLiteral(".cursor/mcp.json"), "{\"mcpServers\": {}}");
    std::unique_ptr<AgentsModel> model = scannedAgents(home);
    const std::optional<AgentProject> app = agentProject(*model, QStringLiteral("app"));
    const std::optional<AgentProject> dst = agentProject(*model, QStringLiteral("dst"));
    ASSERT_TRUE(app && dst);
    MCPEntry entry;
    entry.server = {QStringLiteral("docs"), QStringLiteral("npx docs"), QStringLiteral("npx"), {QStringLiteral("docs")}, std::nullopt};
    QString url;
    {
        StalledPaths::Hold held({home.path(QStringLiteral("Drive")), home.path(QStringLiteral(".cursor"))});
        model->open(*app, AgentKind::claude);
        url = model->fileURL().value_or(QString());
        model->setCopyOpen(true);
        model->setCopyTarget(dst->id());
        EXPECT_FALSE(model->copyPlan()) << "nothing is listed before the other project was looked at";
        model->beginAdding(entry);
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread touched the drive: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
        EXPECT_TRUE(model->text(url).isEmpty()) << "no text before the file was read";
    }
    ASSERT_EVENTUALLY(model->text(url) == QStringLiteral("rules\n"));
    ASSERT_EVENTUALLY(model->copyPlan().has_value());
    const SetupCopy plan = *model->copyPlan();
    ASSERT_EQ(plan.items.size(), 2);
    for (const SetupCopy::Item &item : plan.items)
        EXPECT_EQ(item.exists, item.path == QStringLiteral("CLAUDE.md")) << item.path.toStdString();
    ASSERT_EVENTUALLY(model->addTo().contains(AgentKind::cursor)) << "an agent that can take it is ticked once planned";
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}

// While the file is read, its page says so and offers no Save; the text shows once it is in.
TEST(MainThreadLooks, AProjectPageWaitsForItsFileWithoutTouchingTheDrive)
{
    TempHome home;
    home.file(QStringLiteral("Drive/app/AGENTS.md"), "be brief\n");
    std::unique_ptr<AgentsModel> model = scannedAgents(home);
    const std::optional<AgentProject> app = agentProject(*model, QStringLiteral("app"));
    ASSERT_TRUE(app);
    {
        StalledPaths::Hold held({home.path(QStringLiteral("Drive"))});
        model->open(*app);
        const QString url = model->fileURL().value_or(QString());
        EXPECT_TRUE(model->isLoading(url));
        ProjectPage page(*model, *app, {}, {});
        QStringList texts;
        for (const QLabel *label : page.findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Reading AGENTS.md…"))) << texts.join(u" | ").toStdString();
        for (QPushButton *button : page.findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Save")) {
                EXPECT_FALSE(button->isEnabled());
            }
        }
        EXPECT_FALSE(page.editor()) << "no editor over a text not yet read";
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread touched the drive: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
    }
    ASSERT_EVENTUALLY(!model->isLoading(*model->fileURL()));
    EXPECT_EQ(model->text(*model->fileURL()), QStringLiteral("be brief\n"));
    ProjectPage shown(*model, *app, {}, {});
    for (const QLabel *label : shown.findChildren<QLabel *>())
        EXPECT_NE(label->text(), QStringLiteral("Reading AGENTS.md…")) << "the page shows the text once it is in";
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}

// Start an Agent Here looks for the agent along the search path and starts the terminal on a
// worker: a folder of the path on a drive that doesn't answer never holds the page, whose
// menu and notice say it is looking and starting until the drive answers.
TEST(MainThreadLooks, TheAgentsPageLooksForItsAgentsAndStartsThemOnAWorker)
{
    TempHome home;
    home.file(QStringLiteral("Drive/app/AGENTS.md"), "be brief\n");
    std::unique_ptr<AgentsModel> model = scannedAgents(home);
    const std::optional<AgentProject> app = agentProject(*model, QStringLiteral("app"));
    ASSERT_TRUE(app);
    AgentsFixture::stub(home, QStringLiteral("Drive/bin/codex"));
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(home.path(QStringLiteral("Drive/bin"))));
    QList<OpenInCatalogue::Launch> launches;
    model->setLauncher([&launches](const OpenInCatalogue::Launch &launch, QString *) {
        launches << launch;
        return true;
    });
    OpenInCatalogue::App konsoleApp;
    konsoleApp.id = QStringLiteral("konsole");
    konsoleApp.name = QStringLiteral("Konsole");
    const OpenInCatalogue::Installed konsole(konsoleApp, QStringLiteral("/usr/bin/konsole"));
    model->setTerminals([konsole] { return QList<OpenInCatalogue::Installed>{konsole}; });
    ProjectPage page(*model, *app, {}, {});
    QAction *inKonsole = nullptr;
    {
        StalledPaths::Hold held({home.path(QStringLiteral("Drive"))});
        model->lookUpInstalled();
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread looked for the agents: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
        EXPECT_TRUE(model->isLookingUpInstalled());
        ProjectPage looking(*model, *app, {}, {});
        QMenu *codex = nullptr;
        for (QToolButton *button : looking.findChildren<QToolButton *>())
            if (button->text() == QStringLiteral("Start an Agent Here") && button->menu())
                for (QAction *action : button->menu()->actions())
                    if (action->menu() && action->menu()->title() == QStringLiteral("Codex"))
                        codex = action->menu();
        ASSERT_TRUE(codex) << "the Start menu names the agent, neither found nor missing yet";
        QStringList items;
        for (QAction *action : codex->actions())
            if (!action->isSeparator())
                items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
        EXPECT_EQ(items.value(0), QStringLiteral("Looking for Codex on this computer… (greyed)")) << items.join(u" | ").toStdString();
    }
    ASSERT_EVENTUALLY(!model->isLookingUpInstalled());
    EXPECT_EQ(model->installed().value(AgentKind::codex), home.path(QStringLiteral("Drive/bin/codex")));
    for (QToolButton *button : page.findChildren<QToolButton *>())
        if (button->text() == QStringLiteral("Start an Agent Here") && button->menu())
            for (QAction *action : button->menu()->actions())
                if (action->menu() && action->menu()->title() == QStringLiteral("Codex"))
                    for (QAction *item : action->menu()->actions())
                        if (item->text().startsWith(QStringLiteral("In Konsole")))
                            inKonsole = item;
    ASSERT_TRUE(inKonsole);
    {
        // The program may have gone from the path since: the start looks again.
        StalledPaths::Hold held({home.path(QStringLiteral("Drive"))});
        inKonsole->trigger();
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread started the agent: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
        ASSERT_TRUE(model->toast());
        EXPECT_EQ(model->toast()->text.toStdString(), "Starting Codex in app…");
        EXPECT_TRUE(launches.isEmpty());
    }
    ASSERT_EVENTUALLY(model->toast() && model->toast()->text == QStringLiteral("Started Codex in app, in Konsole"));
    ASSERT_EQ(launches.size(), 1);
    EXPECT_TRUE(launches[0].arguments.last().contains(QStringLiteral("exec codex")));
    qputenv("PATH", savedPath);
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}

// Looks for the agents answer in any order: only the latest one asked is taken, so a look
// along a search path held by a drive that answers late never undoes a newer one.
TEST(MainThreadLooks, TheAgentsPageTakesOnlyItsLatestLookForAgents)
{
    TempHome home;
    const QString codex = AgentsFixture::stub(home, QStringLiteral("Drive/bin/codex"));
    const QString gemini = AgentsFixture::stub(home, QStringLiteral("Other/bin/gemini"));
    const QByteArray savedPath = qgetenv("PATH");
    AgentsModel model(nullptr, home.path(), [] { return QStringList{}; }, {});
    {
        StalledPaths::Hold held({home.path(QStringLiteral("Drive"))});
        qputenv("PATH", QFile::encodeName(home.path(QStringLiteral("Drive/bin"))));
        model.lookUpInstalled(); // waits on the drive
        qputenv("PATH", QFile::encodeName(home.path(QStringLiteral("Other/bin"))));
        model.lookUpInstalled();
        ASSERT_EVENTUALLY(!model.isLookingUpInstalled());
        EXPECT_EQ(model.installed(), (QHash<AgentKind, QString>{{AgentKind::gemini, gemini}}));
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread looked for the agents: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
    }
    qputenv("PATH", savedPath);
    // The earlier look answers once the drive does, and is let go.
    EXPECT_TRUE(WorkerPools::drainAll(20000));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model.installed(), (QHash<AgentKind, QString>{{AgentKind::gemini, gemini}}))
        << "the earlier look's answer (" << codex.toStdString() << ") replaced the latest one";
}

// A file icon of an extension not yet looked up is read from the icon theme on a worker: the
// main thread gets plain data's icon at once and never touches the theme's files, and the
// theme's own icon comes once they answer, with one arrival signal.
TEST(MainThreadLooks, AFileIconNotYetKnownIsReadFromTheThemeOnAWorker)
{
    TempHome home;
    const QColor plain(20, 40, 220), markdown(20, 180, 40);
    FixtureIconTheme::add(home, QStringLiteral("fixture"),
                          {{QStringLiteral("application-octet-stream"), plain}, {QStringLiteral("text-markdown"), markdown}});
    const FixtureIconTheme::InForce theme(home, QStringLiteral("fixture"), QStringLiteral("fixture"));
    QSignalSpy arrived(&FileIconArrivals::shared(), &FileIconArrivals::arrived);
    QIcon first;
    {
        StalledPaths::Hold held({home.path(QStringLiteral("icons"))});
        first = SystemFolderIcon::fileIconForName(QStringLiteral("notes.md"));
        (void)FixtureIconTheme::middleOf(first);
        (void)FixtureIconTheme::middleOf(SystemFolderIcon::fileIconForName(QStringLiteral("other.MD")));
        EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
            << "the main thread read the icon theme: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
        EXPECT_NE(FixtureIconTheme::middleOf(first), markdown) << "the theme's icon before its files answered";
    }
    ASSERT_EVENTUALLY(arrived.count() >= 1);
    ASSERT_EVENTUALLY(FixtureIconTheme::middleOf(SystemFolderIcon::fileIconForName(QStringLiteral("notes.md"))) == markdown);
    // Once plain data's icon is known, another unknown extension shows it at once.
    EXPECT_TRUE(WorkerPools::drainAll(20000));
    EXPECT_EQ(FixtureIconTheme::middleOf(SystemFolderIcon::fileIconForName(QStringLiteral("a.nosuchtype"))), plain);
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}

// A theme with a drawing of a file icon for each of several sizes is drawn as its theme
// icon is: the drawing made for the size asked, else the nearest, never the largest scaled.
TEST(MainThreadLooks, AFileIconIsTheThemesDrawingForTheSizeDrawn)
{
    TempHome home;
    const QColor small(200, 30, 30), large(30, 30, 200);
    home.file(QStringLiteral("icons/sized/index.theme"),
              "[Icon Theme]\nName=sized\nDirectories=mimetypes/16,mimetypes/64\n\n"
              "[mimetypes/16]\nSize=16\nContext=MimeTypes\nType=Fixed\n\n"
              "[mimetypes/64]\nSize=64\nContext=MimeTypes\nType=Fixed\n");
    for (const auto &[side, colour] : {std::pair{16, small}, std::pair{64, large}}) {
        home.folder(QStringLiteral("icons/sized/mimetypes/%1").arg(side));
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(home.path(QStringLiteral("icons/sized/mimetypes/%1/text-plain.png").arg(side)), "PNG"));
    }
    const FixtureIconTheme::InForce theme(home, QStringLiteral("sized"), QStringLiteral("sized"));
    const auto drawnAt = [](int side) {
        QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        SystemFolderIcon::fileIconForName(QStringLiteral("notes.txt")).paint(&painter, drawn.rect());
        painter.end();
        return drawn.pixelColor(side / 2, side / 2);
    };
    ASSERT_EVENTUALLY(drawnAt(16) == small || drawnAt(16) == large);
    EXPECT_EQ(drawnAt(16), small) << "a list row's icon is the theme's small drawing";
    EXPECT_EQ(drawnAt(24), small) << "the nearest drawing";
    EXPECT_EQ(drawnAt(64), large);
    EXPECT_EQ(drawnAt(96), large);
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}

// The desktop's folder, which the desktop's own folder look draws, is read from the icon
// theme on a worker as the theme comes into force: drawing it then reads no file here.
TEST(MainThreadLooks, TheDesktopsFolderIsReadFromTheThemeAheadOnAWorker)
{
    TempHome home;
    const QColor folder(200, 120, 20);
    FixtureIconTheme::add(home, QStringLiteral("fixture"), {});
    FixtureIconTheme::addFolder(home, QStringLiteral("fixture"), folder);
    const FixtureIconTheme::InForce theme(home, QStringLiteral("fixture"), QStringLiteral("fixture"));
    ASSERT_TRUE(WorkerPools::drainAll(20000));
    StalledPaths::Hold held({home.path(QStringLiteral("icons"))});
    const QImage drawn = SystemFolderIcon::image(64);
    EXPECT_TRUE(StalledPaths::mainThreadCalls().isEmpty())
        << "the main thread read the icon theme: " << StalledPaths::mainThreadCalls().join(u", ").toStdString();
    EXPECT_EQ(drawn.pixelColor(32, 32), folder);
}
