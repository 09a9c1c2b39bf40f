/*
 * Checks that only regular files, reached directly or through a link, count as such and can be
 * opened. Folders, missing paths and FIFOs must be turned down, and a FIFO must not hold the
 * caller up.
 */
#include "TempHome.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "support/Fifo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <future>

TEST(RegularFile, OnlyRegularFilesAreOpenedAndNothingElseIsWaitedOn)
{
    TempHome home;
    const QString plain = home.file(QStringLiteral("notes.txt"), "hello");
    const QString link = home.link(QStringLiteral("link.txt"), plain);
    const QString folder = home.folder(QStringLiteral("folder.txt"));
    // A name that is not UTF-8 is reached by its bytes, not by its look-alike.
    const QByteArray keptBytes = PathText::encode(home.path()) + "/caf\xe9.txt";
    // Made with the system call, so the name on disk is exactly these bytes, with no text
    // conversion in between.
    const int fd = ::open(keptBytes.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "kept", 4), 4);
    ::close(fd);
    // Ends after the FIFO, whose end lets a reader stuck on it go.
    std::future<bool> fifoOpened;
    const Fifo fifo(home.path(QStringLiteral("pipe.txt")));
    ASSERT_TRUE(fifo.made());

    const struct {
        const char *what;
        QString path;
        bool regular;
        QByteArray content;
    } cases[] = {
        {"a file", plain, true, "hello"},
        {"a link to a file", link, true, "hello"},
        {"a folder", folder, false, {}},
        {"nothing there", home.path(QStringLiteral("gone.txt")), false, {}},
        {"kept bytes", PathText::decode(keptBytes), true, "kept"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RegularFile::is(c.path), c.regular);
        QFile file;
        EXPECT_EQ(RegularFile::open(file, c.path), c.regular);
        EXPECT_EQ(file.isOpen(), c.regular);
        if (c.regular) {
            EXPECT_EQ(file.readAll(), c.content);
        }
    }

    EXPECT_FALSE(RegularFile::is(fifo.path()));
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. On a
    // thread of its own, such a block shows up as a failed ten-second wait instead of hanging the
    // test.
    fifoOpened = std::async(std::launch::async, [&] {
        QFile file;
        return RegularFile::open(file, fifo.path());
    });
    ASSERT_EQ(fifoOpened.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(fifoOpened.get());
    ::unlink(keptBytes.constData());
}
