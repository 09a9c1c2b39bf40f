/*
 * Exercises AtomicFile::write against the real file system, then RegularFile::read, and judges
 * both by what is left on disk. Failures come in two ways: a hook that makes a chosen step answer
 * an errno, and a small tmpfs that really fills up. The remaining tests cover links, modes, odd
 * names, stale stamps and paths that hold something other than a file. Tests work inside a
 * TempHome, and the small helpers read contents, names and modes back so that a refused write can
 * be shown to have changed nothing.
 */
#include "platform/AtomicFile.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "support/Fifo.h"
#include "support/PrivateMounts.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that can't be opened gives a marker text, so a lost file is not mistaken for an empty
// one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Everything in a folder, hidden names included.
QStringList namesIn(const QString &folder)
{
    // QDir::System brings in FIFOs and broken links, which QDir otherwise leaves out. Sorting by
    // name lets two listings be compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    // Zeroed first, so a path that can't be read shows up as mode 0, which no test expects.
    struct stat status {};
    ::stat(PathText::encode(path).constData(), &status);
    // Drops the file type bits and keeps the permission, setuid, setgid and sticky bits: 0100640
    // becomes 0640.
    return status.st_mode & 07777;
}

// Clears the fault when the test ends, however it ends.
struct FaultScope {
    // The fault is asked at a step: 0 lets the step go on, an errno makes it fail with that error.
    // The hook is shared by all writes, so only one scope can be in force at a time.
    explicit FaultScope(std::function<int(AtomicFile::Step, const QString &)> fault)
    {
        AtomicFile::setFaultForTests(std::move(fault));
    }
    ~FaultScope() { AtomicFile::setFaultForTests({}); }
};

}

TEST(AtomicFile, EachFailingStepKeepsTheOldFileAndSaysWhy)
{
    using AtomicFile::Step;
    const struct {
        const char *what;
        Step step;
        int error;
        bool unnamed; // the file system has unnamed files
    } cases[] = {
        {"no room to make the file", Step::create, ENOSPC, true},
        {"a full disk at the write", Step::write, ENOSPC, true},
        {"a write error of the disk", Step::write, EIO, true},
        {"a quota at the sync", Step::sync, EDQUOT, true},
        {"a network error at the close", Step::close, EIO, true},
        {"the name can't be given", Step::place, EACCES, true},
        {"a full disk, no unnamed files", Step::write, ENOSPC, false},
        {"the sync, no unnamed files", Step::sync, EIO, false},
        {"the close, no unnamed files", Step::close, EIO, false},
        {"the rename, no unnamed files", Step::place, EXDEV, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString path = home.file(QStringLiteral("store/settings.json"), "old bytes");
        ::chmod(PathText::encode(path).constData(), 0640);
        const QStringList before = namesIn(home.path(QStringLiteral("store")));
        // Captures the case by reference, so the scope must end within this turn of the loop.
        // Declared after the home, it is cleared before the home goes away.
        const FaultScope fault([&c](Step step, const QString &) {
            // EOPNOTSUPP at the create step stands for a file system without unnamed files, and
            // the write has to go on another way. In "the sync, no unnamed files" create answers
            // EOPNOTSUPP, write 0 and sync EIO; the result must carry EIO, not the earlier error.
            if (step == Step::create && !c.unnamed)
                return c.step == Step::create ? c.error : EOPNOTSUPP;
            return step == c.step ? c.error : 0;
        });
        const AtomicFile::Result result = AtomicFile::write(path, QByteArray(5000, 'n'));
        EXPECT_EQ(result.outcome, AtomicFile::Outcome::failed);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(result.placed);
        EXPECT_EQ(result.reason(), QString::fromLocal8Bit(std::strerror(c.error)));
        EXPECT_EQ(contentsOf(path), "old bytes");
        EXPECT_EQ(modeOf(path), 0640u);
        // Nothing is left beside it, and no note of a partial file outlives the write.
        EXPECT_EQ(namesIn(home.path(QStringLiteral("store"))), before);
        EXPECT_TRUE(namesIn(home.path(QStringLiteral(".local/state/quendo/partials"))).isEmpty());
    }
}

TEST(AtomicFile, AFullDiskNeverEmptiesTheFile)
{
    TempHome home;
    const QByteArray disk = PathText::encode(home.folder(QStringLiteral("small")));
    // The checks in here report by return code, a different number for each, and the code is
    // compared with 0 outside.
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        // 64 KiB is 16 pages of 4096 bytes: few enough to fill quickly, yet enough for the
        // 20000-byte write (5 pages) beside the old file once the filler is gone.
        if (!PrivateMounts::tmpfs(disk, 64 * 1024))
            return 2;
        const QString path = PathText::decode(disk + "/defaults.json");
        if (!AtomicFile::write(path, "{\"kept\": true}\n").ok())
            return 3;
        // Fill what is left, a page at a time, then to the last byte.
        const int filler = ::open(QByteArray(disk + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const QByteArray page(4096, 'f');
        while (::write(filler, page.constData(), size_t(page.size())) > 0) {
        }
        // A page that no longer fits may still leave room for single bytes, so these use up the
        // last of it.
        while (::write(filler, "f", 1) > 0) {
        }
        ::close(filler);
        const AtomicFile::Result full = AtomicFile::write(path, QByteArray(20000, 'x'));
        if (full.outcome != AtomicFile::Outcome::failed || full.error != ENOSPC) {
            std::fprintf(stderr, "the write on a full disk answered %d, error %d\n", int(full.outcome), full.error);
            return 4;
        }
        if (contentsOf(path) != "{\"kept\": true}\n") {
            std::fprintf(stderr, "the old file was not kept: %s\n", contentsOf(path).left(40).constData());
            return 5;
        }
        // The filler belongs in the listing; any third name would be a partial file left by the
        // failed write.
        const QStringList names = namesIn(PathText::decode(disk));
        if (names != QStringList({QStringLiteral("defaults.json"), QStringLiteral("filler")})) {
            std::fprintf(stderr, "left beside it: %s\n", qPrintable(names.join(u' ')));
            return 6;
        }
        // With room again, the same write goes through.
        ::unlink(QByteArray(disk + "/filler").constData());
        if (!AtomicFile::write(path, QByteArray(20000, 'x')).ok() || contentsOf(path) != QByteArray(20000, 'x'))
            return 7;
        return 0;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0);
}

TEST(AtomicFile, WritesThroughLinksKeepingModesAndBytesOfNames)
{
    TempHome home;
    const QString real = home.file(QStringLiteral("dotfiles/quendo.json"), "old");
    ::chmod(PathText::encode(real).constData(), 0604);
    // The link's text is relative, so it has to be resolved from the link's own folder, not from
    // the working directory.
    const QString link = home.link(QStringLiteral("config/quendo.json"), QStringLiteral("../dotfiles/quendo.json"));
    ASSERT_TRUE(AtomicFile::write(link, "new").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(real), "new");
    EXPECT_EQ(modeOf(real), 0604u);
    // Canonical paths are compared because the home's own path may run through links.
    EXPECT_EQ(QFileInfo(AtomicFile::target(link)).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
    EXPECT_FALSE(QFileInfo(AtomicFile::target(link)).isSymLink());

    // A new file takes the caller's mode less the umask; missing folders are made 0700.
    const mode_t mask = ::umask(022);
    AtomicFile::Options options;
    options.newMode = 0666;
    options.makeFolders = true;
    const QString fresh = home.path(QStringLiteral("state/deep/new.json"));
    EXPECT_TRUE(AtomicFile::write(fresh, "fresh", options).ok());
    // 0666 less the umask 022 is 0644.
    EXPECT_EQ(modeOf(fresh), 0644u);
    EXPECT_EQ(modeOf(home.path(QStringLiteral("state/deep"))), 0700u);
    options.newMode = 0600;
    const QString secret = home.path(QStringLiteral("state/secret.json"));
    EXPECT_TRUE(AtomicFile::write(secret, "key", options).ok());
    EXPECT_EQ(modeOf(secret), 0600u);
    ::umask(mask);

    // A name that is not UTF-8 is written by its bytes.
    const QString kept = PathText::decode(PathText::encode(home.path()) + "/caf\xe9.md");
    ASSERT_TRUE(AtomicFile::write(kept, "bytes").ok());
    // In UTF-8 the byte 0xE9 opens a longer sequence that "." can't continue, so the name has no
    // plain decoding. It must survive the trip through QString and back; the check after this one
    // catches a name re-encoded as a proper é.
    EXPECT_TRUE(RegularFile::read(kept, 100).bytes == "bytes");
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("caf\u00e9.md"))));
}

TEST(AtomicFile, AFileChangedSinceItWasReadIsNeverWrittenOver)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("a.md"), "mine");
    const std::optional<FileStamp> read = FileStamp::of(path);
    ASSERT_TRUE(read);

    // Replaced by a file of the same size and times, as a sync tool leaves it.
    const QString other = home.file(QStringLiteral(".a.md.sync"), "othr");
    // Both texts are four bytes long and the times are copied over, so size and modification time
    // can't tell the files apart. The stamp has to notice the replacement by something else.
    struct stat status {};
    ::stat(PathText::encode(path).constData(), &status);
    const timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, PathText::encode(other).constData(), times, 0);
    ASSERT_EQ(::rename(PathText::encode(other).constData(), PathText::encode(path).constData()), 0);

    AtomicFile::Options options;
    options.unchangedSince = read;
    AtomicFile::Result result = AtomicFile::write(path, "new!", options);
    EXPECT_EQ(result.outcome, AtomicFile::Outcome::changed);
    EXPECT_FALSE(result.reason().isEmpty());
    EXPECT_EQ(contentsOf(path), "othr");

    // Unchanged since: written, and the stamp given back is that of the file now there.
    options.unchangedSince = FileStamp::of(path);
    result = AtomicFile::write(path, "new!", options);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(contentsOf(path), "new!");
    // Writing puts a new stamp on the path, so a caller needs the returned one to guard its next
    // write.
    EXPECT_EQ(FileStamp::of(path), result.stamp);

    // Expected to be absent, and someone made it meanwhile.
    options.unchangedSince = std::optional<FileStamp>();
    // A set value holding no stamp means "nothing should be there", which differs from leaving the
    // option unset: that writes over an existing file unasked. The same options then let b.md
    // through, since it doesn't exist.
    EXPECT_EQ(AtomicFile::write(path, "again", options).outcome, AtomicFile::Outcome::changed);
    EXPECT_EQ(contentsOf(path), "new!");
    EXPECT_TRUE(AtomicFile::write(home.path(QStringLiteral("b.md")), "b", options).ok());
    EXPECT_EQ(namesIn(home.path()).filter(QStringLiteral("quendo-new")), QStringList());
}

TEST(AtomicFile, SomethingThatIsNotAFileIsNeverReplaced)
{
    TempHome home;
    const Fifo fifo(home.path(QStringLiteral("defaults.json")));
    ASSERT_TRUE(fifo.made());
    home.folder(QStringLiteral("folder.json"));
    for (const QString &name : {QStringLiteral("defaults.json"), QStringLiteral("folder.json")}) {
        SCOPED_TRACE(qPrintable(name));
        // Renaming a file onto a folder fails by itself, but onto a FIFO it would succeed and
        // destroy it, so the kind must be checked before the write.
        const AtomicFile::Result result = AtomicFile::write(home.path(name), "{}");
        EXPECT_EQ(result.outcome, AtomicFile::Outcome::failed);
        EXPECT_FALSE(result.reason().isEmpty());
    }
    struct stat status {};
    ASSERT_EQ(::lstat(PathText::encode(fifo.path()).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(RegularFile, ReadsAWholeRegularFileWithinItsCapAndNothingElse)
{
    TempHome home;
    const QString plain = home.file(QStringLiteral("a.json"), "{\"a\": 1}");
    const QString big = home.file(QStringLiteral("big.json"), QByteArray(2000, ' '));
    const Fifo fifo(home.path(QStringLiteral("fifo.json")));
    ASSERT_TRUE(fifo.made());
    using Status = RegularFile::Contents::Status;
    const struct {
        const char *what;
        QString path;
        Status status;
        QByteArray bytes;
    } cases[] = {
        {"a file", plain, Status::read, "{\"a\": 1}"},
        {"a link to a file", home.link(QStringLiteral("link.json"), plain), Status::read, "{\"a\": 1}"},
        {"a file past the cap", big, Status::tooBig, {}},
        {"a FIFO", fifo.path(), Status::notRegular, {}},
        {"a link to an endless device", home.link(QStringLiteral("zero.json"), QStringLiteral("/dev/zero")),
         Status::notRegular, {}},
        {"a folder", home.folder(QStringLiteral("folder.json")), Status::notRegular, {}},
        {"nothing", home.path(QStringLiteral("gone.json")), Status::absent, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cap of 1000 lies between the 8 bytes of a.json and the 2000 of big.json. Opening a
        // FIFO without a writer can block and /dev/zero never ends, so a reader that didn't check
        // the kind could hang here.
        const RegularFile::Contents read = RegularFile::read(c.path, 1000);
        EXPECT_EQ(read.status, c.status);
        // Outcomes other than read must come with no bytes, so a file past the cap is not handed
        // over cut short.
        EXPECT_EQ(read.bytes, c.bytes);
        if (c.status == Status::read) {
            EXPECT_EQ(read.stamp, FileStamp::of(c.path));
        }
    }
}
