#include "AgentsFixture.h"

#include "platform/Clock.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/ProjectGrid.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Claude Code's log lines of this week, each in a working folder.
QByteArray claudeLine(const QString &id, const QString &folder, qint64 tokens)
{
    return QStringLiteral("{\"timestamp\":\"%1\",\"sessionId\":\"s\",\"cwd\":\"%2\",\"message\":{\"id\":\"%3\","
                          "\"model\":\"claude-opus-4-8\",\"usage\":{\"input_tokens\":%4,\"output_tokens\":0}}}\n")
        .arg(QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs), folder, id)
        .arg(tokens)
        .toUtf8();
}

class UsageCycle : public ::testing::Test {
protected:
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override
    {
        model.reset();
        Clock::setShared(nullptr);
    }
    void makeModel(const QStringList &roots)
    {
        model = std::make_unique<AgentsModel>(nullptr, home.path(), [roots] { return roots; }, QStringList{});
    }
    void scan()
    {
        bool done = false;
        // Let go before `done` goes: a later scan must not write to it.
        const QMetaObject::Connection told =
            QObject::connect(model.get(), &AgentsModel::scanFinished, model.get(), [&done] { done = true; });
        model->refresh();
        const bool finished = QTest::qWaitFor([&done] { return done; }, 10000);
        QObject::disconnect(told);
        ASSERT_TRUE(finished);
    }
    // Starts a load and waits for it; false when no read started.
    bool load(bool force)
    {
        model->loadUsage(force);
        if (!model->isReadingUsage())
            return false;
        return QTest::qWaitFor([this] { return !model->isReadingUsage(); }, 10000);
    }

    ManualClock clock;
    TempHome home;
    std::unique_ptr<AgentsModel> model;
};

}

TEST_F(UsageCycle, TheLogsAreReadAtMostOncePerMinuteAndAForcedReadDoesNotRest)
{
    const QString app = home.path("code/app");
    home.file("code/app/CLAUDE.md", "# App\n");
    home.file(".claude/projects/app/a.jsonl", claudeLine("msg_1", app, 100));
    makeModel({home.path("code")});
    ASSERT_TRUE(load(false)) << "the first showing reads";
    EXPECT_EQ(model->weekTokens(app), 100);

    home.file(".claude/projects/app/b.jsonl", claudeLine("msg_2", app, 50));
    EXPECT_FALSE(load(false)) << "shown again within the minute: nothing is read";
    clock.advance(59);
    EXPECT_FALSE(load(false));
    EXPECT_EQ(model->weekTokens(app), 100);
    clock.advance(1);
    ASSERT_TRUE(load(false)) << "the first showing after the rest reads again";
    EXPECT_EQ(model->weekTokens(app), 150);

    clock.advance(60);
    ASSERT_TRUE(load(true));
    EXPECT_TRUE(load(false)) << "a forced read does not rest";
}

TEST_F(UsageCycle, AFoldersWeekCountsItsSubfoldersButNotItsNamesakesAndFollowsLinks)
{
    const QString code = home.path("code"), app = home.path("code/app");
    home.file("code/app/CLAUDE.md", "# App\n");
    home.link("linked", app);
    home.file(".claude/projects/x/a.jsonl",
              claudeLine("msg_1", app, 100) + claudeLine("msg_2", app + "/server", 50) + claudeLine("msg_3", code + "/apple", 7)
                  + claudeLine("msg_4", home.path("elsewhere"), 3) + claudeLine("msg_5", code + "/app-old", 5));
    makeModel({code});
    model->addProjects({home.path("linked")});
    scan();
    ASSERT_TRUE(load(false));
    struct Case { QString folder; qint64 tokens; } cases[] = {
        {app, 150}, {app + "/", 150}, {code, 162}, {code + "/apple", 7}, {code + "/app-old", 5}, {home.path("linked"), 150},
        {home.path("nowhere"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(model->weekTokens(c.folder), c.tokens) << c.folder.toStdString();

    // The tile of a project counts this week's tokens; the home tile never does.
    std::optional<AgentProject> appProject;
    for (const AgentProject &p : model->projects())
        if (p.folder == app)
            appProject = p;
    ASSERT_TRUE(appProject);
    EXPECT_EQ(ProjectGrid::countsText(*model, *appProject), "1 file · 0 MCP · 150 tokens");
    ASSERT_TRUE(model->home());
    EXPECT_FALSE(ProjectGrid::countsText(*model, *model->home()).contains("tokens"));
}
