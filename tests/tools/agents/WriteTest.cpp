#include "AgentsFixture.h"
#include "support/WithoutPermissionBypass.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Copier.h"
#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/AgentsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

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
        // Let go before `done` goes: a later scan (a copy's refresh) must not write to it.
        const QMetaObject::Connection told =
            QObject::connect(model.get(), &AgentsModel::scanFinished, model.get(), [&done] { done = true; });
        model->refresh();
        const bool finished = QTest::qWaitFor([&done] { return done; }, 10000);
        QObject::disconnect(told);
        ASSERT_TRUE(finished);
    }
    std::optional<AgentProject> project(const QString &name)
    {
        for (const AgentProject &p : model->allProjects())
            if (p.folderName() == name && !p.isHome)
                return p;
        return std::nullopt;
    }
    QString toastText() const { return model->toast() ? model->toast()->text : QString(); }
    // Saves, copies, adds and their Undo are written on a worker: their outcome comes after.
    void settle() { ASSERT_TRUE(QTest::qWaitFor([this] { return !model->isWriting(); }, 10000)); }
    // The file shown is read on a worker: a draft is saved over what it read.
    void loaded() { ASSERT_TRUE(QTest::qWaitFor([this] { return !model->isLoading(model->fileURL().value_or(QString())); }, 10000)); }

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
    loaded();
    model->setDraft(url, "# Rules\nnew\n");
    model->saveFile();
    settle();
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
    settle();
    EXPECT_EQ(bytesOf(agents), old) << "Undo puts the bytes back exactly";
    EXPECT_TRUE(isLink(home.path("code/app/CLAUDE.md")));
    EXPECT_EQ(modeOf(agents), 0600);
}

// A save, a copy, an add and each Undo write on a worker: a drive that holds a write holds
// neither the page nor the window, and the outcome is shown once it is written.
TEST_F(AgentWrites, SavesCopiesAddsAndTheirUndoAreWrittenOffTheMainThread)
{
    const QString rules = home.file("code/app/CLAUDE.md", "old rules\n");
    home.file("code/dst/AGENTS.md", "a project\n");
    makeModel({home.path("code")});
    scan();
    std::atomic<int> onMainThread{0};
    std::atomic<int> held{0};
    std::atomic<bool> holding{true};
    QSemaphore gate;
    AtomicFile::setFaultForTests([&](AtomicFile::Step step, const QString &) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            ++onMainThread;
            return 0;
        }
        if (step == AtomicFile::Step::write && holding.exchange(false)) {
            ++held;
            gate.acquire();
        }
        return 0;
    });
    struct Clear {
        ~Clear() { AtomicFile::setFaultForTests({}); }
    } clear;

    model->open(*project("app"), AgentKind::claude);
    const QString url = *model->fileURL();
    loaded();
    model->setDraft(url, "new rules\n");
    model->saveFile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held == 1 || onMainThread > 0; }, 10000));
    ASSERT_EQ(onMainThread, 0) << "the save was written on the main thread";
    EXPECT_TRUE(model->isWriting());
    EXPECT_FALSE(model->toast()) << "nothing is said before the file is written";
    model->saveFile(); // a second Save while the first is written asks nothing more
    gate.release();
    settle();
    EXPECT_EQ(toastText(), "Saved CLAUDE.md");
    EXPECT_EQ(bytesOf(rules), "new rules\n");
    EXPECT_FALSE(model->isEdited(url));
    model->runUndo();
    settle();
    EXPECT_EQ(bytesOf(rules), "old rules\n");

    model->setCopyOpen(true);
    model->setCopyTarget(project("dst")->id());
    model->copySetup(std::nullopt);
    settle();
    EXPECT_TRUE(toastText().startsWith("Copied ")) << toastText().toStdString();
    EXPECT_EQ(bytesOf(home.path("code/dst/CLAUDE.md")), "old rules\n");
    home.file("code/dst/CLAUDE.md", "changed there\n");
    model->setCopyOpen(true);
    model->setCopyTarget(project("dst")->id());
    model->copySetup(std::nullopt);
    settle();
    EXPECT_TRUE(model->askReplace()) << "an existing file is found on the worker and asked about";
    model->copySetup(true);
    settle();
    EXPECT_EQ(bytesOf(home.path("code/dst/CLAUDE.md")), "old rules\n");
    model->runUndo();
    settle();
    EXPECT_EQ(bytesOf(home.path("code/dst/CLAUDE.md")), "changed there\n");

    home.file(".cursor/mcp.json", "{\"mcpServers\": {}}");
    MCPEntry entry;
    entry.server = {"docs", "npx docs", "npx", {"docs"}, std::nullopt};
    model->setAdding(entry);
    model->setAddTo({AgentKind::cursor});
    model->addMCPServer();
    settle();
    EXPECT_TRUE(toastText().startsWith("Added docs to Cursor")) << toastText().toStdString();
    EXPECT_TRUE(bytesOf(home.path(".cursor/mcp.json")).contains("\"docs\""));
    model->runUndo();
    settle();
    EXPECT_EQ(bytesOf(home.path(".cursor/mcp.json")), "{\"mcpServers\": {}}");
    EXPECT_EQ(onMainThread, 0) << "a write or an Undo ran on the main thread";
}

TEST_F(AgentWrites, ASaveAfterAnOutsideChangeWritesNothingKeepsTheDraftAndRevertShowsTheDisk)
{
    const QString file = home.file("code/app/CLAUDE.md", "first\n");
    makeModel({home.path("code")});
    scan();
    model->open(*project("app"), AgentKind::claude);
    const QString url = *model->fileURL();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isLoading(url); }, 10000));
    EXPECT_EQ(model->text(url), "first\n");
    home.file("code/app/CLAUDE.md", "an agent wrote this\n");
    model->setDraft(url, "mine\n");
    model->saveFile();
    settle();
    EXPECT_EQ(bytesOf(file), "an agent wrote this\n");
    EXPECT_TRUE(toastText().contains("changed")) << toastText().toStdString();
    EXPECT_FALSE(model->toast()->canUndo);
    EXPECT_TRUE(model->isEdited(url));
    EXPECT_EQ(model->text(url), "mine\n");
    model->revert(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isLoading(url); }, 10000)) << "the disk's text is read on a worker";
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

TEST_F(AgentWrites, ABackupThatCantBeWrittenWholeIsNeverLeftCutShort)
{
    const QString file = home.file("notes.md", QByteArray(64 * 1024, 'o'));
    // The backup's disk fills at the write; the file itself has room.
    AtomicFile::setFaultForTests([](AtomicFile::Step step, const QString &target) {
        return step == AtomicFile::Step::write && target.contains(QStringLiteral("/agent-backups/")) ? ENOSPC : 0;
    });
    const AgentFileWriter::Result r = AgentFileWriter::write(file, "new", QByteArray(64 * 1024, 'o'));
    AtomicFile::setFaultForTests({});
    EXPECT_EQ(r.outcome, AgentFileWriter::Outcome::written);
    EXPECT_TRUE(QDir(AgentFileWriter::backupFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "no backup holding part of the old bytes";
}

// Each failing step of the write (the close among them) keeps the old file whole and says
// why; a file another program replaced after the bytes were compared is never written over.
TEST_F(AgentWrites, EachFailingStepKeepsTheFileAndAFileReplacedAfterTheComparisonIsLeftAlone)
{
    const QByteArray old = "{\"mcpServers\": {}}\n";
    const QString file = home.file("code/app/.mcp.json", old);
    const struct {
        AtomicFile::Step step;
        int error;
    } faults[] = {{AtomicFile::Step::write, ENOSPC}, {AtomicFile::Step::sync, EIO}, {AtomicFile::Step::close, EDQUOT}};
    for (const auto &fault : faults) {
        SCOPED_TRACE(int(fault.step));
        AtomicFile::setFaultForTests([fault](AtomicFile::Step step, const QString &target) {
            return step == fault.step && !target.contains(QStringLiteral("/agent-backups/")) ? fault.error : 0;
        });
        const AgentFileWriter::Result r = AgentFileWriter::write(file, "{\"mcpServers\": {\"new\": {}}}\n", old);
        AtomicFile::setFaultForTests({});
        EXPECT_EQ(r.outcome, AgentFileWriter::Outcome::failed);
        EXPECT_EQ(r.error, QString::fromLocal8Bit(std::strerror(fault.error)));
        EXPECT_EQ(bytesOf(file), old);
        EXPECT_EQ(QDir(home.path("code/app")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{".mcp.json"});
    }
    // Another program saves its own version while the new bytes are being written.
    const QByteArray theirs = "{\"mcpServers\": {\"theirs\": {}}}\n";
    AtomicFile::setFaultForTests([&](AtomicFile::Step step, const QString &target) {
        if (step == AtomicFile::Step::sync && !target.contains(QStringLiteral("/agent-backups/"))) {
            const QString aside = home.file("code/app/theirs.tmp", theirs);
            EXPECT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(file).constData()), 0);
        }
        return 0;
    });
    const AgentFileWriter::Result r = AgentFileWriter::write(file, "{\"mcpServers\": {\"mine\": {}}}\n", old);
    AtomicFile::setFaultForTests({});
    EXPECT_EQ(r.outcome, AgentFileWriter::Outcome::changed);
    EXPECT_EQ(bytesOf(file), theirs) << "the other program's save is kept";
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
    // Planned on a worker: the sheet shows it once it is in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->addPlan(entry, AgentKind::cursor).has_value(); }, 10000));
    EXPECT_EQ(model->addPlan(entry, AgentKind::cursor)->kind, MCPAdd::Plan::Kind::write);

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
    settle();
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
    settle();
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
    // What is there is looked at on a worker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->copyPlan().has_value(); }, 10000));
    const std::optional<SetupCopy> plan = model->copyPlan();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->items.size(), 2) << "personal files stay";
    model->copySetup(std::nullopt);
    settle();
    EXPECT_TRUE(model->askReplace());
    EXPECT_EQ(bytesOf(target), "target rules\n");

    // A failure midway: the second item's folder can't be made; the replaced file gets its bytes back.
    home.file("code/dst/.claude", "a file where a folder goes");
    model->copySetup(true);
    settle();
    EXPECT_TRUE(toastText().startsWith("Couldn't copy")) << toastText().toStdString();
    EXPECT_EQ(bytesOf(target), "target rules\n");
    EXPECT_TRUE(model->copyOpen()) << "the panel stays open";

    QFile::remove(home.path("code/dst/.claude"));
    model->copySetup(true);
    settle();
    EXPECT_EQ(bytesOf(target), "source rules\n");
    EXPECT_EQ(bytesOf(home.path("code/dst/.claude/commands/review.md")), "review\n");
    EXPECT_FALSE(QFileInfo::exists(home.path("code/dst/CLAUDE.local.md")));
    EXPECT_TRUE(toastText().contains("2")) << toastText().toStdString();
    model->runUndo();
    settle();
    EXPECT_EQ(bytesOf(target), "target rules\n");
    EXPECT_FALSE(QFileInfo::exists(home.path("code/dst/.claude"))) << "the folders made for the copy go";
}

namespace {

// What another program does to a file after Quendo wrote it.
void writtenMeanwhile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}

TEST_F(AgentWrites, UndoLeavesAFileThatChangedSinceQuendoWroteItAndSaysSo)
{
    // Each way Quendo writes an agent's file, and a file it replaced or made; another program
    // writes to the file before Undo. Undo keeps that program's bytes and names the file.
    enum class Way { add, save, copy };
    struct Case { Way way; bool existed; const char *name; } cases[] = {
        {Way::add, true, "an add over an existing file"},
        {Way::add, false, "an add that made the file"},
        {Way::save, true, "a save over an existing file"},
        {Way::copy, true, "a copy that replaced a file"},
        {Way::copy, false, "a copy that made the file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        model = std::make_unique<AgentsModel>(nullptr, caseHome.path(),
                                              [&caseHome] { return QStringList{caseHome.path("code")}; }, QStringList{});
        QString file;
        if (c.way == Way::add) {
            file = caseHome.path(".cursor/mcp.json");
            if (c.existed)
                caseHome.file(".cursor/mcp.json", "{\"mcpServers\": {}}");
            MCPEntry entry;
            entry.server = {"docs", "npx docs", "npx", {"docs"}, std::nullopt};
            model->setAdding(entry);
            model->setAddTo({AgentKind::cursor});
            model->addMCPServer();
            settle();
        } else if (c.way == Way::save) {
            caseHome.file("code/app/CLAUDE.md", "rules\n");
            file = caseHome.file("code/app/.claude/settings.json", "{}\n");
            scan();
            model->open(*project("app"), AgentKind::claude);
            model->openFile(".claude/settings.json");
            loaded();
            model->setDraft(*model->fileURL(), "{\"model\": \"opus\"}\n");
            model->saveFile();
            settle();
        } else {
            caseHome.file("code/src/CLAUDE.md", "source rules\n");
            caseHome.folder("code/dst");
            file = caseHome.path("code/dst/CLAUDE.md");
            if (c.existed)
                caseHome.file("code/dst/CLAUDE.md", "target rules\n");
            else
                caseHome.file("code/dst/AGENTS.md", "a project\n");
            scan();
            model->open(*project("src"), AgentKind::claude);
            model->setCopyOpen(true);
            model->setCopyTarget(project("dst")->id());
            model->copySetup(true);
            settle();
        }
        ASSERT_TRUE(model->toast());
        ASSERT_TRUE(model->toast()->canUndo) << toastText().toStdString();
        writtenMeanwhile(file, "written by another program\n");
        model->runUndo();
        settle();
        EXPECT_EQ(bytesOf(file), "written by another program\n") << "the other program's change stays";
        EXPECT_TRUE(toastText().contains("Undo left")) << toastText().toStdString();
        EXPECT_TRUE(toastText().contains(QFileInfo(file).fileName())) << toastText().toStdString();
        model.reset();
    }
}

TEST_F(AgentWrites, UndoStillPutsBackEveryFileThatHoldsWhatQuendoWrote)
{
    // Of two files an add wrote, only the one changed since is left; the other goes back.
    const QByteArray codexOld = "model = \"o3\"\n";
    const QString codex = home.file(".codex/config.toml", codexOld);
    const QString cursor = home.file(".cursor/mcp.json", "{\"mcpServers\": {}}");
    makeModel();
    MCPEntry entry;
    entry.server = {"docs", "npx docs", "npx", {"docs"}, std::nullopt};
    model->setAdding(entry);
    model->setAddTo({AgentKind::codex, AgentKind::cursor});
    model->addMCPServer();
    settle();
    ASSERT_TRUE(bytesOf(codex).contains("docs"));
    writtenMeanwhile(cursor, "{\"mcpServers\": {\"theirs\": {}}}");
    model->runUndo();
    settle();
    EXPECT_EQ(bytesOf(codex), codexOld);
    EXPECT_EQ(bytesOf(cursor), "{\"mcpServers\": {\"theirs\": {}}}");
    EXPECT_TRUE(toastText().contains("~/.cursor/mcp.json")) << toastText().toStdString();
    EXPECT_FALSE(toastText().contains("config.toml")) << toastText().toStdString();
}

TEST_F(AgentWrites, UndosNoticeOfFilesItLeftReadsRightForOneAndForMore)
{
    struct Case {
        const char *name;
        QStringList changed; // of the two files the add wrote
        const char *says;
    } cases[] = {
        {"one changed", {".cursor/mcp.json"}, " as it is: it changed after Quendo wrote it."},
        {"both changed", {".codex/config.toml", ".cursor/mcp.json"}, " as they are: they changed after Quendo wrote them."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        caseHome.file(".codex/config.toml", "model = \"o3\"\n");
        caseHome.file(".cursor/mcp.json", "{\"mcpServers\": {}}");
        model = std::make_unique<AgentsModel>(nullptr, caseHome.path(), [] { return QStringList{}; }, QStringList{});
        MCPEntry entry;
        entry.server = {"docs", "npx docs", "npx", {"docs"}, std::nullopt};
        model->setAdding(entry);
        model->setAddTo({AgentKind::codex, AgentKind::cursor});
        model->addMCPServer();
        settle();
        for (const QString &relative : c.changed)
            writtenMeanwhile(caseHome.path(relative), "written by another program\n");
        model->runUndo();
        settle();
        EXPECT_TRUE(toastText().startsWith("Undo left ")) << toastText().toStdString();
        EXPECT_TRUE(toastText().contains(QString::fromUtf8(c.says))) << toastText().toStdString();
        for (const QString &relative : c.changed)
            EXPECT_TRUE(toastText().contains("~/" + relative)) << toastText().toStdString();
        model.reset();
    }
}

TEST_F(AgentWrites, AReadOnlyFileIsNeverReplacedAndTheNoticeNamesIt)
{
    WithoutPermissionBypass plainUser;
    struct Case { const char *relative; AgentKind agent; } cases[] = {
        {".codex/config.toml", AgentKind::codex},
        {".cursor/mcp.json", AgentKind::cursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relative);
        TempHome caseHome;
        const QByteArray codexOld = "model = \"o3\"\n";
        const QString codex = caseHome.file(".codex/config.toml", codexOld);
        const QByteArray cursorOld = "{\"mcpServers\": {}}";
        const QString cursor = caseHome.file(".cursor/mcp.json", cursorOld);
        const QString locked = caseHome.path(c.relative);
        ::chmod(QFile::encodeName(locked).constData(), 0444);
        model = std::make_unique<AgentsModel>(nullptr, caseHome.path(), [] { return QStringList{}; }, QStringList{});
        MCPEntry entry;
        entry.server = {"docs", "npx docs", "npx", {"docs"}, std::nullopt};
        model->setAdding(entry);
        model->setAddTo({AgentKind::codex, AgentKind::cursor, AgentKind::gemini});
        model->addMCPServer();
        settle();
        EXPECT_EQ(bytesOf(codex), codexOld) << "nothing is written";
        EXPECT_EQ(bytesOf(cursor), cursorOld) << "nothing is written";
        EXPECT_FALSE(QFileInfo::exists(caseHome.path(".gemini/settings.json"))) << "nothing is written";
        EXPECT_EQ(modeOf(locked), 0444);
        EXPECT_TRUE(toastText().contains(QString("~/") + c.relative)) << toastText().toStdString();
        EXPECT_TRUE(toastText().contains("read-only")) << toastText().toStdString();
        EXPECT_FALSE(model->toast()->canUndo);
        model.reset();
    }

    // A read-only set-up file is not saved either; the draft stays.
    const QString rules = home.file("code/app/CLAUDE.md", "rules\n");
    ::chmod(QFile::encodeName(rules).constData(), 0444);
    makeModel({home.path("code")});
    scan();
    model->open(*project("app"), AgentKind::claude);
    const QString url = *model->fileURL();
    loaded();
    model->setDraft(url, "mine\n");
    model->saveFile();
    settle();
    EXPECT_EQ(bytesOf(rules), "rules\n");
    EXPECT_TRUE(toastText().contains("read-only")) << toastText().toStdString();
    EXPECT_TRUE(model->isEdited(url));
}

// The sheet tells before Add that an agent whose file, or whose file's folder, refuses
// writing can't take the server, and leaves it unticked, instead of promising to add it.
TEST_F(AgentWrites, TheSheetSaysBeforeAddThatAReadOnlyFileOrFolderCantTakeTheServer)
{
    WithoutPermissionBypass plainUser;
    TempHome caseHome;
    const QString codex = caseHome.file(".codex/config.toml", "model = \"o3\"\n");
    caseHome.file(".cursor/mcp.json", "{\"mcpServers\": {}}");
    ::chmod(QFile::encodeName(codex).constData(), 0444);
    ::chmod(QFile::encodeName(caseHome.path(".cursor")).constData(), 0555);
    model = std::make_unique<AgentsModel>(nullptr, caseHome.path(), [] { return QStringList{}; }, QStringList{});
    MCPEntry entry;
    entry.server = {"docs", "npx docs", "npx", {"docs"}, std::nullopt};
    model->setAdding(entry);
    const struct {
        AgentKind agent;
        const char *named;
    } cases[] = {{AgentKind::codex, "~/.codex/config.toml"}, {AgentKind::cursor, "~/.cursor"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->addPlan(entry, c.agent).has_value(); }, 10000)) << c.named;
        const MCPAdd::Plan shown = *model->addPlan(entry, c.agent);
        EXPECT_EQ(shown.kind, MCPAdd::Plan::Kind::cannot) << c.named;
        EXPECT_TRUE(shown.text.contains(QString::fromLatin1(c.named) + " is read-only")) << shown.text.toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->addPlan(entry, AgentKind::gemini).has_value(); }, 10000));
    EXPECT_EQ(model->addPlan(entry, AgentKind::gemini)->kind, MCPAdd::Plan::Kind::write);
    ::chmod(QFile::encodeName(caseHome.path(".cursor")).constData(), 0755);
    model.reset();
}

TEST_F(AgentWrites, AKillDuringASaveLeavesOnlyAPrivatePartialThatTheNextStartRemoves)
{
    const QByteArray old = "{\"mcpServers\": {\"db\": {\"env\": {\"DB_PASS\": \"old\"}}}}\n";
    const QString file = home.file("code/app/.mcp.json", old);
    ::chmod(QFile::encodeName(file).constData(), 0644);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile::setFaultForTests([](AtomicFile::Step step, const QString &) {
            if (step == AtomicFile::Step::place)
                ::raise(SIGKILL);
            return 0;
        });
        AgentFileWriter::write(file, "{\"mcpServers\": {\"db\": {\"env\": {\"DB_PASS\": \"new\"}}}}\n", old);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed at the rename";
    EXPECT_EQ(bytesOf(file), old) << "the file is intact";
    // The new bytes were in an unnamed file (nothing is left) or, where the file system has
    // none, under a hidden noted name.
    const QStringList left = QDir(home.path("code/app")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_TRUE(left.contains(".mcp.json")) << left.join(", ").toStdString();
    ASSERT_LE(left.size(), 2) << left.join(", ").toStdString();
    for (const QString &name : left) {
        if (name != ".mcp.json") {
            EXPECT_EQ(modeOf(home.path("code/app/" + name)), 0600) << "a draft with keys is never readable by others";
        }
    }
    Copier::clearLeftovers();
    EXPECT_EQ(QDir(home.path("code/app")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{".mcp.json"})
        << "the start after a kill removes the partial";
    EXPECT_EQ(bytesOf(file), old);
}

TEST_F(AgentWrites, AnAddWithNothingLeftToWriteSaysSoAndOffersNoUndo)
{
    const QString cursor = home.file(".cursor/mcp.json", "{\"mcpServers\": {}}");
    makeModel();
    MCPEntry entry;
    entry.server = {"docs", "npx docs", "npx", {"docs"}, std::nullopt};
    model->setAdding(entry);
    model->setAddTo({AgentKind::cursor});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->addPlan(entry, AgentKind::cursor).has_value(); }, 10000));
    ASSERT_EQ(model->addPlan(entry, AgentKind::cursor)->kind, MCPAdd::Plan::Kind::write);
    // Another program adds the same server before Add: planned again, nothing is to be written.
    writtenMeanwhile(cursor, "{\"mcpServers\": {\"docs\": {\"command\": \"npx\"}}}");
    model->addMCPServer();
    settle();
    ASSERT_TRUE(model->toast());
    EXPECT_TRUE(toastText().startsWith("Nothing was added")) << toastText().toStdString();
    EXPECT_FALSE(model->toast()->canUndo);
}
