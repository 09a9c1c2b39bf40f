#include "AgentsFixture.h"
#include "support/WithoutPermissionBypass.h"

#include "platform/Clock.h"
#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/AgentsModel.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace AgentsFixture;

namespace {

class AgentWrites : public ::testing::Test {
protected:
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override
    {
        model.reset();
        Clock::setShared(nullptr);
    }
    AgentsModel &makeModel(QStringList roots = {})
    {
        model = std::make_unique<AgentsModel>(nullptr, home.path(), [roots] { return roots; }, QStringList{});
        return *model;
    }
    void scan()
    {
        bool done = false;
        QObject::connect(model.get(), &AgentsModel::scanFinished, model.get(), [&done] { done = true; });
        model->refresh();
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    }
    std::optional<AgentProject> project(const QString &name)
    {
        for (const AgentProject &p : model->allProjects())
            if (p.folderName() == name && !p.isHome)
                return p;
        return std::nullopt;
    }
    QString toastText() const { return model->toast() ? model->toast()->text : QString(); }

    ManualClock clock;
    TempHome home;
    std::unique_ptr<AgentsModel> model;
};

}

TEST_F(AgentWrites, SavingThroughALinkKeepsTheLinkTheModeAndABackupAndUndoPutsTheBytesBack)
{
    const QByteArray old = "# Rules\r\nold \xc3\xa9 no final line feed";
    const QString agents = home.file("code/app/AGENTS.md", old);
    QFile::setPermissions(agents, QFile::ReadOwner | QFile::WriteOwner);
    home.link("code/app/CLAUDE.md", "AGENTS.md");
    makeModel({home.path("code")});
    scan();
    const std::optional<AgentProject> app = project("app");
    ASSERT_TRUE(app);
    model->open(*app, AgentKind::claude);
    ASSERT_EQ(model->file(), QString("CLAUDE.md"));
    const QString url = *model->fileURL();
    model->setDraft(url, "# Rules\nnew\n");
    model->saveFile();
    EXPECT_EQ(toastText(), "Saved CLAUDE.md");
    EXPECT_TRUE(isLink(home.path("code/app/CLAUDE.md"))) << "a link stays a link";
    EXPECT_EQ(bytesOf(agents), "# Rules\nnew\n") << "the target gets the text";
    EXPECT_EQ(modeOf(agents), 0600);
    const QString backups = AgentFileWriter::backupFolder();
    EXPECT_EQ(modeOf(backups), 0700);
    const QStringList kept = QDir(backups).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(modeOf(backups + "/" + kept.first()), 0600);
    EXPECT_EQ(bytesOf(backups + "/" + kept.first()), old);
    model->runUndo();
    EXPECT_EQ(bytesOf(agents), old) << "Undo puts the bytes back exactly";
    EXPECT_TRUE(isLink(home.path("code/app/CLAUDE.md")));
    EXPECT_EQ(modeOf(agents), 0600);
}

TEST_F(AgentWrites, ASaveAfterAnOutsideChangeWritesNothingKeepsTheDraftAndRevertShowsTheDisk)
{
    const QString file = home.file("code/app/CLAUDE.md", "first\n");
    makeModel({home.path("code")});
    scan();
    model->open(*project("app"), AgentKind::claude);
    const QString url = *model->fileURL();
    EXPECT_EQ(model->text(url), "first\n");
    home.file("code/app/CLAUDE.md", "an agent wrote this\n");
    model->setDraft(url, "mine\n");
    model->saveFile();
    EXPECT_EQ(bytesOf(file), "an agent wrote this\n");
    EXPECT_TRUE(toastText().contains("changed")) << toastText().toStdString();
    EXPECT_FALSE(model->toast()->canUndo);
    EXPECT_TRUE(model->isEdited(url));
    EXPECT_EQ(model->text(url), "mine\n");
    model->revert(url);
    EXPECT_EQ(model->text(url), "an agent wrote this\n");
}

TEST_F(AgentWrites, BackupsKeepTheLastTenPerFile)
{
    const QString file = home.file("notes.md", "0");
    for (int i = 1; i <= 12; ++i) {
        const AgentFileWriter::Result r = AgentFileWriter::write(file, QByteArray::number(i), QByteArray::number(i - 1));
        ASSERT_EQ(r.outcome, AgentFileWriter::Outcome::written) << i;
    }
    const QStringList kept = QDir(AgentFileWriter::backupFolder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 10);
    EXPECT_EQ(bytesOf(AgentFileWriter::backupFolder() + "/" + kept.last()), "11");
    EXPECT_EQ(bytesOf(AgentFileWriter::backupFolder() + "/" + kept.first()), "2");
    EXPECT_EQ(AgentFileWriter::write(file, "x", QByteArray("not what is there")).outcome, AgentFileWriter::Outcome::changed);
    EXPECT_EQ(bytesOf(file), "12");
}

TEST_F(AgentWrites, AnAddStopsWhenAFileChangedPutsBackWhatItWroteAndUndoRestoresByteForByte)
{
    const QByteArray codexOld = "model = \"o3\"\n# api_key = \"sk-live-123\"\n";
    const QString codex = home.file(".codex/config.toml", codexOld);
    QFile::setPermissions(codex, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray cursorOld = "{\"mcpServers\": {}}";
    const QString real = home.file("dotfiles/cursor-mcp.json", cursorOld);
    home.link(".cursor/mcp.json", real);
    makeModel();
    MCPEntry entry;
    entry.server = {"docs", "npx docs --token=abc", "npx", {"docs", "--token=abc"}, std::nullopt};
    model->setAdding(entry);
    model->setAddTo({AgentKind::codex, AgentKind::cursor, AgentKind::gemini});
    EXPECT_EQ(model->addPlan(entry, AgentKind::cursor).kind, MCPAdd::Plan::Kind::write);

    // Cursor's file changes between the sheet's plan and Add: Add plans again from disk and writes.
    home.file("dotfiles/cursor-mcp.json", "{\"mcpServers\": {\"mine\": {}}}");
    QStringList logged;
    static QStringList *sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (sink)
            sink->append(text);
    });
    model->addMCPServer();
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_FALSE(logged.join('\n').contains("abc")) << "no server's argument reaches the log";
    EXPECT_TRUE(toastText().startsWith("Added docs to ")) << toastText().toStdString();
    EXPECT_TRUE(isLink(home.path(".cursor/mcp.json")));
    EXPECT_TRUE(bytesOf(real).contains("\"mine\""));
    EXPECT_TRUE(bytesOf(real).contains("\"docs\""));
    EXPECT_EQ(modeOf(codex), 0600) << "a file holding keys stays private";
    EXPECT_TRUE(bytesOf(codex).startsWith(codexOld));
    EXPECT_TRUE(QFileInfo::exists(home.path(".gemini/settings.json")));
    model->runUndo();
    EXPECT_EQ(bytesOf(codex), codexOld);
    EXPECT_EQ(bytesOf(real), "{\"mcpServers\": {\"mine\": {}}}");
    EXPECT_TRUE(isLink(home.path(".cursor/mcp.json")));
    EXPECT_FALSE(QFileInfo::exists(home.path(".gemini/settings.json"))) << "a file the add created goes";
}

TEST_F(AgentWrites, ApplyFindsAChangeAfterPlanningAndPutsBackWhatItWrote)
{
    const QByteArray codexOld = "model = \"o3\"\n";
    const QString codex = home.file(".codex/config.toml", codexOld);
    const QString cursor = home.file(".cursor/mcp.json", "{}");
    const MCPServer server{"docs", "npx", "npx", {}, std::nullopt};
    const QList<MCPAdd::Plan> plans{MCPAdd::plan(server, AgentKind::codex, home.path()),
                                    MCPAdd::plan(server, AgentKind::cursor, home.path())};
    home.file(".cursor/mcp.json", "{ }");
    const MCPAdd::Applied applied = MCPAdd::apply(plans);
    ASSERT_TRUE(applied.changedFile);
    EXPECT_EQ(*applied.changedFile, cursor);
    EXPECT_EQ(bytesOf(codex), codexOld) << "Codex was written first, then put back";
    EXPECT_EQ(bytesOf(cursor), "{ }");
}

TEST_F(AgentWrites, CopySetupToAsksReplacesPutsBackAFailureAndUndoes)
{
    home.file("code/src/CLAUDE.md", "source rules\n");
    home.file("code/src/CLAUDE.local.md", "mine\n");
    home.file("code/src/.claude/commands/review.md", "review\n");
    const QString target = home.file("code/dst/CLAUDE.md", "target rules\n");
    makeModel({home.path("code")});
    scan();
    model->open(*project("src"), AgentKind::claude);
    model->setCopyOpen(true);
    model->setCopyTarget(project("dst")->id());
    const std::optional<SetupCopy> plan = model->copyPlan();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->items.size(), 2) << "personal files stay";
    model->copySetup(std::nullopt);
    EXPECT_TRUE(model->askReplace());
    EXPECT_EQ(bytesOf(target), "target rules\n");

    // A failure midway: the second item's folder can't be made; the replaced file gets its bytes back.
    home.file("code/dst/.claude", "a file where a folder goes");
    model->copySetup(true);
    EXPECT_TRUE(toastText().startsWith("Couldn't copy")) << toastText().toStdString();
    EXPECT_EQ(bytesOf(target), "target rules\n");
    EXPECT_TRUE(model->copyOpen()) << "the panel stays open";

    QFile::remove(home.path("code/dst/.claude"));
    model->copySetup(true);
    EXPECT_EQ(bytesOf(target), "source rules\n");
    EXPECT_EQ(bytesOf(home.path("code/dst/.claude/commands/review.md")), "review\n");
    EXPECT_FALSE(QFileInfo::exists(home.path("code/dst/CLAUDE.local.md")));
    EXPECT_TRUE(toastText().contains("2")) << toastText().toStdString();
    model->runUndo();
    EXPECT_EQ(bytesOf(target), "target rules\n");
    EXPECT_FALSE(QFileInfo::exists(home.path("code/dst/.claude"))) << "the folders made for the copy go";
}
