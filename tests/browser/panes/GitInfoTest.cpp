/*
 * Tests two layers of the git support in the browser's panes. The first tests build real
 * repositories with the git program, or write git's files by hand, and compare what GitInfo reads
 * from disk, counts with git and parses from status output. The GitStatus tests need no git: their
 * repositories are folders with a HEAD file, and a fake runner supplies the status output. They
 * share a ManualClock, so the spacing of recounts follows the test's steps, while results from
 * worker threads are awaited with the eventually macros.
 */
#include "support/TempHome.h"
#include "support/Eventually.h"
#include "support/GlobalPoolStall.h"

#include "browser/panes/GitInfo.h"
#include "browser/panes/GitStatus.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

namespace {

using GitInfo::ChangeKind;
using GitInfo::ChangesResult;
using GitInfo::Head;

// Runs the git CLI for a fixture; the test's own environment, never the user's config.
QString git(const QString &folder, const QStringList &arguments)
{
    // Starts from the process environment and overrides a few names. Commits need an author and a
    // committer, so both are set here instead of relying on a configured identity.
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    env.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("T"));
    env.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("t@example.invalid"));
    env.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("T"));
    env.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("t@example.invalid"));
    process.setProcessEnvironment(env);
    // Git by default refuses the file transport when it clones a submodule, and the submodule test
    // adds one from a local path. The -c option has to stand before the subcommand, so it is put
    // in front of the caller's arguments.
    process.start(QStringLiteral("/usr/bin/git"), QStringList{QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always")} + arguments);
    process.waitForFinished(30000);
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // that returns a QString. A failed command is therefore reported and the test goes on.
    EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class GitInfoTest : public ::testing::Test {
protected:
    // A skip in SetUp also skips the test body, so a machine without git reports these tests as
    // skipped. The branch is named here because the tests expect "main", whatever name git would
    // choose by itself. Both files are committed, so later edits and removals show up as changes
    // against that commit.
    void SetUp() override
    {
        if (!QFileInfo(QStringLiteral("/usr/bin/git")).isExecutable())
            GTEST_SKIP() << "git is not installed";
        repo = home.folder(QStringLiteral("repo"));
        git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        home.file(QStringLiteral("repo/src/app/main.c"), "int main;\n");
        home.file(QStringLiteral("repo/README"), "hello\n");
        git(repo, {QStringLiteral("add"), QStringLiteral(".")});
        git(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
    }
    // The program's path and the function that runs it travel together. Tests that need a certain
    // exit status pass their own function in place of GitInfo::run.
    GitInfo::Tools tools() const { return {QStringLiteral("/usr/bin/git"), &GitInfo::run}; }

    TempHome home;
    QString repo;
};

// Covers the walk up from a folder to its repository. In a plain repository commonDir equals
// gitDir; the worktree test covers the case where they differ.
TEST_F(GitInfoTest, FindsTheRepositoryFromAnyFolderInsideIt)
{
    const auto inner = GitInfo::project(repo + QStringLiteral("/src/app"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->root, repo);
    EXPECT_EQ(inner->gitDir, repo + QStringLiteral("/.git"));
    EXPECT_EQ(inner->commonDir, inner->gitDir);
    EXPECT_EQ(inner->head, (Head{QStringLiteral("main"), Head::Kind::branch}));
    // A folder inside .git belongs to the same repository, and the root is still the work folder,
    // not .git.
    EXPECT_EQ(GitInfo::project(repo + QStringLiteral("/.git/objects"))->root, repo);
    // Nothing above this folder may be a repository, or the walk up would find that one. A
    // relative path gives no project at all.
    EXPECT_FALSE(GitInfo::project(home.folder(QStringLiteral("plain"))));
    EXPECT_FALSE(GitInfo::project(QStringLiteral("relative/path")));
}

// A detached HEAD holds a bare commit id. Without a tag on that commit the name is the first seven
// digits of the id; once tags point at it, a tag's name is shown and the kind changes from commit
// to tag.
TEST_F(GitInfoTest, DetachedHeadsShowATagOrAShortCommit)
{
    const QString id = git(repo, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    git(repo, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
    EXPECT_EQ(GitInfo::project(repo)->head, (Head{id.left(7), Head::Kind::commit}));
    git(repo, {QStringLiteral("tag"), QStringLiteral("v10")});
    git(repo, {QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v2"), QStringLiteral("-m"), QStringLiteral("two")});
    // Moves both tags from their own files into packed-refs. The tag made after this line stays
    // loose, so the two forms of storage exist side by side.
    git(repo, {QStringLiteral("pack-refs"), QStringLiteral("--all")});
    git(repo, {QStringLiteral("tag"), QStringLiteral("release/1.9")});
    // v10 (packed), v2 (annotated, packed with its peeled line) and release/1.9 (loose).
    EXPECT_EQ(GitInfo::project(repo)->head.name, QStringLiteral("release/1.9"));
    EXPECT_EQ(GitInfo::project(repo)->head.kind, Head::Kind::tag);
    // A loose tag is a file of its own, so removing the file removes the tag. The answer must now
    // come from packed-refs, where v2 is preferred to v10. The entry of the annotated v2 holds the
    // id of the tag object; the commit's id stands only in the peeled line after it.
    QFile::remove(repo + QStringLiteral("/.git/refs/tags/release/1.9"));
    EXPECT_EQ(GitInfo::project(repo)->head.name, QStringLiteral("v2"));
}

// The fake repository holds nothing but HEAD, so each result rests on that file's text alone.
TEST_F(GitInfoTest, HeadFilesAreReadStrictly)
{
    const QString gitDir = home.folder(QStringLiteral("fake/.git"));
    // Spaces around the target are dropped, and only the prefix refs/heads/ is cut: a ref
    // elsewhere keeps its full name. An id is cut to seven digits with its case kept, so
    // ABCDEF0123456789 gives ABCDEF0. Six digits are too few, and one letter outside the hex
    // digits, the g in abcdefg123, refuses the whole text.
    const struct {
        const char *head;
        std::optional<Head> expected;
    } cases[] = {
        {"ref: refs/heads/feature/login\n", Head{QStringLiteral("feature/login"), Head::Kind::branch}},
        {"ref:    refs/heads/x   \n", Head{QStringLiteral("x"), Head::Kind::branch}},
        {"ref: refs/remotes/origin/main", Head{QStringLiteral("refs/remotes/origin/main"), Head::Kind::branch}},
        {"ref:", std::nullopt},
        {"ABCDEF0123456789", Head{QStringLiteral("ABCDEF0"), Head::Kind::commit}},
        {"abcdef", std::nullopt},
        {"abcdefg123", std::nullopt},
    };
    // The same file is written again for each case, so a result kept from an earlier read would
    // fail the next one.
    for (const auto &c : cases) {
        home.file(QStringLiteral("fake/.git/HEAD"), c.head);
        EXPECT_EQ(GitInfo::readHead(gitDir, gitDir), c.expected) << c.head;
    }
    // These two bytes are not valid UTF-8, and such a HEAD gives no result instead of a garbled
    // name.
    home.file(QStringLiteral("fake/.git/HEAD"), "\xff\xfe");
    EXPECT_EQ(GitInfo::readHead(gitDir, gitDir), std::nullopt);
}

// In a worktree and in a submodule ".git" is a file that points to the real git folder. The root
// stays the folder that holds this file, while gitDir is where it points.
TEST_F(GitInfoTest, WorktreesAndSubmodulesReadTheirOwnHeadAndSharedTags)
{
    const QString tree = home.path(QStringLiteral("tree"));
    git(repo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
               QStringLiteral("side"), tree});
    const auto worktree = GitInfo::project(tree);
    ASSERT_TRUE(worktree);
    EXPECT_EQ(worktree->root, tree);
    EXPECT_EQ(worktree->head.name, QStringLiteral("side"));
    // The worktree has its own HEAD, on branch side, but shares the main repository's folder for
    // what belongs to both.
    EXPECT_EQ(worktree->commonDir, repo + QStringLiteral("/.git"));

    const QString outer = home.folder(QStringLiteral("outer"));
    git(outer, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("trunk")});
    git(outer, {QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), repo, QStringLiteral("lib")});
    const auto sub = GitInfo::project(outer + QStringLiteral("/lib"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->root, outer + QStringLiteral("/lib"));
    EXPECT_EQ(sub->gitDir, outer + QStringLiteral("/.git/modules/lib"));
    // The outer repository has no commit yet. Its branch name still shows, because HEAD names the
    // branch before the branch exists.
    EXPECT_EQ(GitInfo::project(outer)->head.name, QStringLiteral("trunk"));

    // A ".git" file naming a missing folder hides nothing: the outer repository is found.
    home.file(QStringLiteral("outer/broken/.git"), "gitdir: ../nowhere\n");
    EXPECT_EQ(GitInfo::project(outer + QStringLiteral("/broken"))->root, outer);
    // The folder named here does exist, so it is the upper-case key that keeps the file from
    // counting. Taken as a pointer, it would make outer/upper the root, as with a worktree; the
    // walk goes on to outer instead.
    home.file(QStringLiteral("outer/upper/.git"), "GITDIR: ../.git\n");
    EXPECT_EQ(GitInfo::project(outer + QStringLiteral("/upper"))->root, outer);
}

// One edit, two untracked entries and one removal give 1 changed, 2 added and 1 deleted. Git
// reports an untracked folder as a single entry ending in a slash, so build/out.o counts once,
// under the name "build/".
TEST_F(GitInfoTest, CountsChangesWithGitAndListsTheFirstFiles)
{
    home.file(QStringLiteral("repo/README"), "changed\n");
    home.file(QStringLiteral("repo/build/out.o"), "x");
    home.file(QStringLiteral("repo/new.txt"), "n");
    QFile::remove(repo + QStringLiteral("/src/app/main.c"));
    const auto [head, result] = GitInfo::countChanges(*GitInfo::project(repo), tools());
    EXPECT_EQ(head->name, QStringLiteral("main"));
    ASSERT_EQ(result.kind, ChangesResult::Kind::counted);
    EXPECT_EQ(result.changes.changed, 1);
    EXPECT_EQ(result.changes.added, 2);
    EXPECT_EQ(result.changes.deleted, 1);
    QStringList files;
    for (const auto &file : result.changes.files)
        files << file.path;
    EXPECT_TRUE(files.contains(QStringLiteral("build/"))) << files.join(',').toStdString();
}

TEST_F(GitInfoTest, ARepositoryAskingForAFilterIsNeverRunIn)
{
    // The filter's command would create this file, so its absence shows that the command did not
    // run.
    const QString marker = home.path(QStringLiteral("filter-ran"));
    home.file(QStringLiteral("repo/.gitattributes"), "*.txt filter=evil\n");
    home.file(QStringLiteral("repo/a.txt"), "a\n");
    QFile config(repo + QStringLiteral("/.git/config"));
    // Append keeps the settings that git init wrote; the new section is added after them.
    ASSERT_TRUE(config.open(QIODevice::Append));
    config.write(QStringLiteral("[filter \"evil\"]\n\tclean = touch %1; cat\n").arg(marker).toUtf8());
    // Closing writes out QFile's buffer. Without it the config on disk could still lack the
    // section when countChanges reads it.
    config.close();
    const auto [head, result] = GitInfo::countChanges(*GitInfo::project(repo), tools());
    EXPECT_EQ(result.kind, ChangesResult::Kind::unsafe);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// The line goes into config.worktree, next to the repository's ordinary config, so this second
// file has to be looked at too.
TEST_F(GitInfoTest, UnsafeSectionsAreFoundInAnyCase)
{
    const auto project = *GitInfo::project(repo);
    // Case and leading spaces do not hide a section, as git ignores both. The name must match in
    // full: [filters] is another section, and [ filter], with a space after the bracket, does not
    // count either.
    const struct {
        const char *line;
        bool unsafe;
    } cases[] = {{"[filter]", true}, {"[Filter \"x\"]", true}, {"[include]", true}, {"  [includeIf \"gitdir:x\"]", true},
                 {"[filters]", false}, {"[ filter]", false}, {"[core]", false}};
    // The project is looked up once, yet each case expects a new answer, so isUnsafe has to read
    // the file at every call.
    for (const auto &c : cases) {
        home.file(QStringLiteral("repo/.git/config.worktree"), c.line);
        EXPECT_EQ(GitInfo::isUnsafe(project), c.unsafe) << c.line;
    }
}

TEST_F(GitInfoTest, GitsOwnOwnershipRefusalShowsAsFailedAndTheEnvironmentIsClean)
{
    // A repository git refuses (safe.directory): git's refusal is respected, shown as failed.
    qputenv("GIT_DIR", "/nonexistent");
    const auto env = GitInfo::environment();
    // Unset at once, before the calls below: any git started with GIT_DIR in its environment would
    // look there instead of in the folder it is run in.
    qunsetenv("GIT_DIR");
    EXPECT_FALSE(env.contains(QStringLiteral("GIT_DIR=/nonexistent")));
    // The first setting keeps git from asking for a password on a terminal; the second keeps a
    // status call from taking the index lock just to store refreshed data, which could get in the
    // way of a git command the user runs.
    EXPECT_TRUE(env.contains(QStringLiteral("GIT_TERMINAL_PROMPT=0")));
    EXPECT_TRUE(env.contains(QStringLiteral("GIT_OPTIONAL_LOCKS=0")));

    // Answers with 128, git's exit status for a fatal error, without starting a program. A result
    // is present here, so this tests a git that ran and refused, not one that could not run.
    GitInfo::Tools refusing{QStringLiteral("/usr/bin/git"), [](const QString &, const QStringList &, const QString &, double) {
                                return std::optional<GitInfo::RunResult>(GitInfo::RunResult{128, {}});
                            }};
    EXPECT_EQ(GitInfo::countChanges(*GitInfo::project(repo), refusing).second.kind, ChangesResult::Kind::failed);
    // Tools without a program give noGit, a kind apart from failed. In the same way, findGit
    // returns an empty path when no candidate exists.
    EXPECT_EQ(GitInfo::countChanges(*GitInfo::project(repo), {}).second.kind, ChangesResult::Kind::noGit);
    EXPECT_EQ(GitInfo::findGit({QStringLiteral("/nonexistent/git")}), QString());
}

// The shell starts a sleep, writes down its process id and waits for it, so two processes run when
// the 0.5 seconds end. Ending only the shell would leave the sleep behind for 30 seconds, with the
// output pipe it inherited still open.
TEST(GitRunTest, ATimedOutProgramIsEndedWithWhatItStarted)
{
    TempHome home;
    const QString pidFile = home.path(QStringLiteral("child.pid"));
    QElapsedTimer timer;
    timer.start();
    const auto result = GitInfo::run(QStringLiteral("/bin/sh"),
                                     {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(pidFile)},
                                     home.path(), 0.5);
    // A timeout gives no result at all, not a result with some status. The limit of 5 seconds
    // leaves room for a slow machine but is far below the 30 seconds of the sleep.
    EXPECT_FALSE(result);
    EXPECT_LT(timer.elapsed(), 5000);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const int child = file.readAll().trimmed().toInt();
    ASSERT_GT(child, 0);
    // The grandchild went with the group.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(child))
                                 || QFile(QStringLiteral("/proc/%1/stat").arg(child)).open(QIODevice::ReadOnly) == false
                                 || [&] {
                                        // In /proc's stat file the state letter follows the
                                        // command name in brackets. Z is a process that has ended
                                        // but has not been collected by its parent yet, which
                                        // counts as gone here.
                                        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
                                        stat.open(QIODevice::ReadOnly);
                                        return stat.readAll().contains(") Z ");
                                    }(),
                             3000);
    // A program that ends with an error status still gives a result: the status is handed on for
    // the caller to judge, and the output keeps its zero byte.
    const auto ok = GitInfo::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf 'a\\0b'; exit 3")},
                                 home.path(), 5);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 3);
    // The length is given because a QByteArray made from the bare literal would end at the zero
    // byte and hold just "a".
    EXPECT_EQ(ok->output, QByteArray("a\0b", 3));
}

// The first letter of a pair is the state in the index, the second the state in the work folder.
// Conflicts count as changed even when their letters are A or D, so AA is not added and DD is not
// deleted. AD, added and then removed from the folder, counts as deleted, and an ignored file
// counts as nothing.
TEST(GitParseTest, ClassifiesEveryStatusPair)
{
    const struct {
        const char *record;
        std::optional<ChangeKind> kind;
    } cases[] = {
        {"?? new.txt", ChangeKind::added},   {"!! ignored", std::nullopt},   {"UU c", ChangeKind::changed},
        {"AA c", ChangeKind::changed},       {"DU c", ChangeKind::changed},  {"UD c", ChangeKind::changed},
        {"AU c", ChangeKind::changed},       {"DD c", ChangeKind::changed},  {"AD c", ChangeKind::deleted},
        {" D c", ChangeKind::deleted},       {"A  c", ChangeKind::added},    {" A c", ChangeKind::changed},
        {" M c", ChangeKind::changed},       {"T  c", ChangeKind::changed},
    };
    for (const auto &c : cases) {
        // Each record ends with a zero byte, as in git's -z output, so names may hold spaces and
        // line breaks.
        const GitInfo::Changes changes = GitInfo::parseStatus(QByteArray(c.record) + '\0');
        EXPECT_EQ(changes.total(), c.kind ? 1 : 0) << c.record;
        if (c.kind) {
            ASSERT_EQ(changes.files.size(), 1);
            EXPECT_EQ(changes.files.first().kind, *c.kind) << c.record;
        }
    }
    // A rename takes two fields, the new name and then the old one. The old name has to be used up
    // with its record, or "old.txt" would be read as a record of its own. The 20 bytes include the
    // literal's closing zero, which must not add a file either.
    const auto renamed = GitInfo::parseStatus(QByteArray("R  new.txt\0old.txt\0", 20));
    EXPECT_EQ(renamed.changed, 1);
    ASSERT_EQ(renamed.files.size(), 1);
    EXPECT_EQ(renamed.files.first().path, QStringLiteral("new.txt"));

    // Sixty ordinary records and one whose name is not valid UTF-8 make 61. The lone "x" at the
    // end is too short for a status pair and a name and adds nothing. The count covers all 61
    // records, while the list of files stops at 50.
    QByteArray many;
    for (int i = 0; i < 60; ++i)
        many += " M f" + QByteArray::number(i) + '\0';
    many += QByteArray(" M bad\xff", 7) + '\0' + "x\0";
    const auto counted = GitInfo::parseStatus(many);
    EXPECT_EQ(counted.changed, 61);
    EXPECT_EQ(counted.files.size(), 50);
}

// ---- GitStatus

class GitStatusTest : public ::testing::Test {
protected:
    // The clock is shared before a test creates its GitStatus. A HEAD file is all a repository
    // needs here, since counting goes through countingTools.
    void SetUp() override
    {
        Clock::setShared(&clock);
        repo = home.folder(QStringLiteral("repo"));
        home.file(QStringLiteral("repo/.git/HEAD"), "ref: refs/heads/main\n");
        other = home.folder(QStringLiteral("other"));
        home.file(QStringLiteral("other/.git/HEAD"), "ref: refs/heads/dev\n");
    }
    // TearDown runs before the fixture's members are destroyed, so the shared pointer to the clock
    // is taken back while the clock still exists.
    void TearDown() override { Clock::setShared(nullptr); }

    GitInfo::Tools countingTools()
    {
        // The function takes its own copy of the shared pointer instead of the fixture's this. It
        // may be called on another thread, so the counter is atomic and lives as long as the
        // function does. Its five bytes of output are one record, which gives one changed file.
        auto runs = this->runs;
        return {QStringLiteral("/bin/true"), [runs](const QString &, const QStringList &, const QString &, double) {
                    runs->fetch_add(1);
                    return std::optional<GitInfo::RunResult>(GitInfo::RunResult{0, QByteArray(" M a\0", 5)});
                }};
    }
    // Not counting is also true before the first count begins, so the wait asks for a result as
    // well. A failed wait ends only this helper, not the test that called it.
    void waitIdle(GitStatus &status)
    {
        ASSERT_EVENTUALLY_WITH_TIMEOUT(!status.isCounting() && status.changes().has_value(), 5000);
    }

    ManualClock clock;
    TempHome home;
    QString repo, other;
    std::shared_ptr<std::atomic_int> runs = std::make_shared<std::atomic_int>(0);
};

TEST_F(GitStatusTest, ShowsTheRepositoryAndCountsIt)
{
    GitStatus status([this] { return countingTools(); });
    // The roundabout path leads back to the repository's folder through its .git.
    status.show(repo + QStringLiteral("/.git/.."));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(status.project().has_value(), 5000);
    waitIdle(status);
    EXPECT_EQ(status.changes()->changes.changed, 1);

    // The spy is made after the first count has settled, so what it records comes from the move to
    // the other repository.
    QSignalSpy changes(&status, &GitStatus::changesChanged);
    status.show(other);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(status.project() && status.project()->root == other, 5000);
    EXPECT_GE(changes.count(), 1) << "another repository's counts are dropped";
    waitIdle(status);
}

TEST_F(GitStatusTest, GitRunsOnItsOwnPoolNotTheGlobalOne)
{
    // Git waits on the disk and on its child: with the global pool full, it still answers.
    GlobalPoolStall stall;
    // Made after the stall and so destroyed before it: the global pool stays full for the whole
    // life of this object.
    GitStatus status([this] { return countingTools(); });
    status.show(repo);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(status.project().has_value(), 5000);
    waitIdle(status);
    EXPECT_EQ(runs->load(), 1);
}

TEST_F(GitStatusTest, RecountsAreMergedAndPostponedNeverDropped)
{
    GitStatus status([this] { return countingTools(); });
    status.show(repo);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(status.countsStarted() == 1 && !status.isCounting() && status.changes(), 5000);

    // 0.5 s after the count: the request waits until 1.5 s after it, then counts once.
    clock.advance(0.5);
    // Counted from the first count, the requests come at 0.5 and 0.7 seconds. At 1.2 nothing has
    // started; at 1.5 one count starts for both, so the second request neither adds a count nor
    // moves the first one's time.
    status.recountSoon();
    clock.advance(0.2);
    status.recountSoon();
    clock.advance(0.5);
    EXPECT_EQ(status.countsStarted(), 1);
    clock.advance(0.3);
    // Read directly after advance, with no wait: moving the clock runs what is due within the
    // call.
    EXPECT_EQ(status.countsStarted(), 2);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!status.isCounting(), 5000);

    // Requests during a count give exactly one more.
    clock.advance(5);
    // Five seconds have passed, so the first call can start at once, as count 3. The other three
    // follow with no turn of the event loop between them and together lead to count 4.
    status.count();
    status.count();
    status.count();
    status.count();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(status.countsStarted() == 4 && !status.isCounting(), 5000);
    EXPECT_EQ(status.countsStarted(), 4);
}

}
