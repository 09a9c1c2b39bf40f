#include "AgentsFixture.h"

#include "platform/Clock.h"
#include "tools/agents/AgentsModel.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(AgentDrafts, ReadingLimitsRenderingAndDraftsThatSurvive)
{
    TempHome home;
    ManualClock clock;
    Clock::setShared(&clock);
    {
        home.file("code/app/CLAUDE.md", "# A\n");
        home.file("code/app/.claude/commands/notes.MD", "n\n");
        home.file("code/app/.claude/commands/exact.md", QByteArray(1000000, 'a'));
        home.file("code/app/.claude/commands/over.md", QByteArray(1000001, 'a'));
        home.file("code/app/.claude/commands/latin.md", "caf\xe9\n");
        home.file("code/app/.claude/commands/empty.md", "");
        home.file("code/app/.cursorrules", "rules\n");
        AgentsModel model(nullptr, home.path(), [&home] { return QStringList{home.path("code")}; }, {});
        bool done = false;
        QObject::connect(&model, &AgentsModel::scanFinished, &model, [&done] { done = true; });
        model.refresh();
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
        ASSERT_EQ(model.projects().size(), 1);
        model.open(model.projects().first());
        EXPECT_EQ(model.tab(), AgentKind::claude) << "the first set-up's agent";
        EXPECT_EQ(model.file(), QString("CLAUDE.md"));
        // Files are read on a worker: their text, or that they can't be shown, comes after.
        const auto read = [&model](const QString &url) {
            return QTest::qWaitFor([&] { return !model.isLoading(url); }, 10000);
        };
        ASSERT_TRUE(read(*model.fileURL()));
        struct Case { AgentKind agent; const char *path; bool rendered; bool unreadable; } cases[] = {
            {AgentKind::claude, ".claude/commands/notes.MD", true, false},
            {AgentKind::claude, ".claude/commands/exact.md", true, false},
            {AgentKind::claude, ".claude/commands/over.md", true, true},
            {AgentKind::claude, ".claude/commands/latin.md", true, true},
            {AgentKind::claude, ".claude/commands/empty.md", true, false},
            {AgentKind::cursor, ".cursorrules", false, false},
        };
        for (const Case &c : cases) {
            model.selectTab(c.agent);
            model.openFile(c.path);
            const QString url = *model.fileURL();
            ASSERT_TRUE(read(url)) << c.path;
            EXPECT_EQ(model.editing(), !c.rendered) << c.path;
            EXPECT_EQ(model.isUnreadable(url), c.unreadable) << c.path;
        }
        model.selectTab(AgentKind::claude);
        const QString claude = *model.fileURL();
        model.setDraft(claude, "# A\nmore\n");
        model.openFile(".claude/commands/empty.md");
        model.closeProject();
        model.open(model.projects().first(), AgentKind::claude);
        EXPECT_TRUE(model.isEdited(claude)) << "drafts survive going back to the list";
        EXPECT_EQ(model.text(claude), "# A\nmore\n");
        model.setDraft(claude, "# A\n");
        EXPECT_FALSE(model.isEdited(claude)) << "typed back to the saved text";
        model.saveFile();
        EXPECT_FALSE(model.toast()) << "a draft equal to the saved text is not written";
    }
    Clock::setShared(nullptr);
}
