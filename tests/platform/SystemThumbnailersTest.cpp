/*
 * Checks how thumbnailer entries are parsed, chosen by MIME type, turned into argument lists and
 * run. The early tests work on text and small files in a temporary home. The last one writes shell
 * scripts that behave well or badly and passes them to produce(), which should accept a run only
 * when it ends in time with status zero and leaves a readable picture within the size cap.
 */
#include "TempHome.h"

#include "platform/SystemThumbnailers.h"

#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A thumbnailer program made of a shell script, executable.
QString script(TempHome &home, const QString &name, const QByteArray &body)
{
    const QString path = home.file(QStringLiteral("bin/") + name, QByteArray("#!/bin/sh\n") + body);
    // This replaces all permissions of the file. The owner needs read as well as execute, because
    // the shell named in the first line has to open the script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// With the default arguments a script sees the input as $1, the output as $2 and the size as $3.
// The program is joined on with a space, so its path must not contain one.
SystemThumbnailers::Entry entryFor(const QString &program, const QString &arguments = QStringLiteral("%i %o %s"))
{
    SystemThumbnailers::Entry entry;
    entry.exec = program + QLatin1Char(' ') + arguments;
    entry.mimeTypes = {QStringLiteral("video/mp4")};
    return entry;
}

}

TEST(SystemThumbnailers, ReadsTheThumbnailerGroupOnly)
{
    // The Exec under [Other] comes first in the text and must still be ignored. The semicolon that
    // ends the MimeType list must not add an empty type.
    const auto entry = SystemThumbnailers::parse("# made by hand\n[Other]\nExec=wrong\n"
                                                 "[Thumbnailer Entry]\nTryExec=vidthumb\n"
                                                 "Exec=vidthumb -s %s %u %o\nMimeType=video/mp4;video/webm;\n",
                                                 QStringLiteral("vid.thumbnailer"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, QStringLiteral("vid.thumbnailer"));
    EXPECT_EQ(entry->tryExec, QStringLiteral("vidthumb"));
    EXPECT_EQ(entry->exec, QStringLiteral("vidthumb -s %s %u %o"));
    EXPECT_EQ(entry->mimeTypes, (QStringList{QStringLiteral("video/mp4"), QStringLiteral("video/webm")}));
    // An entry without Exec, or without the right group, is no entry at all.
    EXPECT_FALSE(SystemThumbnailers::parse("[Thumbnailer Entry]\nMimeType=video/mp4;\n").has_value());
    EXPECT_FALSE(SystemThumbnailers::parse("[Desktop Entry]\nExec=x %i %o\n").has_value());
}

TEST(SystemThumbnailers, TheUsersFileHidesTheSystemsAndMissingProgramsAreSkipped)
{
    TempHome home;
    const QString user = home.folder(QStringLiteral("user"));
    const QString system = home.folder(QStringLiteral("system"));
    home.file(QStringLiteral("user/vid.thumbnailer"), "[Thumbnailer Entry]\nExec=/bin/true %i %o\nMimeType=video/mp4;\n");
    home.file(QStringLiteral("system/vid.thumbnailer"), "[Thumbnailer Entry]\nExec=/bin/false %i %o\nMimeType=video/mp4;\n");
    home.file(QStringLiteral("system/gone.thumbnailer"),
              "[Thumbnailer Entry]\nTryExec=/no/such/program\nExec=/no/such/program %i %o\nMimeType=video/webm;\n");
    home.file(QStringLiteral("system/webm.thumbnailer"), "[Thumbnailer Entry]\nExec=/bin/true %i %o\nMimeType=video/webm;\n");
    // Folders are given in order of precedence, so the user's come first.
    const QList<SystemThumbnailers::Entry> all = SystemThumbnailers::entries({user, system});
    // The three are the user's vid and the system's gone and webm; the system's vid is hidden
    // because it has the same file name. The entry whose program does not exist is still listed
    // and is only passed over when forMimeType() chooses.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(SystemThumbnailers::forMimeType(all, QStringLiteral("video/mp4"))->exec, QStringLiteral("/bin/true %i %o"));
    EXPECT_EQ(SystemThumbnailers::forMimeType(all, QStringLiteral("video/webm"))->name, QStringLiteral("webm.thumbnailer"));
    EXPECT_FALSE(SystemThumbnailers::forMimeType(all, QStringLiteral("video/ogg")).has_value());
}

TEST(SystemThumbnailers, FieldCodesBecomeWholeArgumentsWithoutAShell)
{
    struct Case {
        const char *exec;
        QStringList expected;
    };
    // Spaces, a semicolon and a tilde would all mean something to a shell. The path has to arrive
    // as one argument, unchanged for %i and percent-encoded for %u.
    const QString input = QStringLiteral("/v/my film; rm -rf ~.mp4");
    const QString url = QStringLiteral("file:///v/my%20film;%20rm%20-rf%20~.mp4");
    // The third case shows a code expanded inside a longer argument, %% turned into a single
    // percent sign, and an unknown code that leaves an empty argument in its place. The fourth
    // shows a bare program name resolved to its full path.
    const Case cases[] = {
        {"/bin/true %i %o %s", {QStringLiteral("/bin/true"), input, QStringLiteral("/out.png"), QStringLiteral("256")}},
        {"/bin/true -s %s %u -o %o", {QStringLiteral("/bin/true"), QStringLiteral("-s"), QStringLiteral("256"), url,
                                      QStringLiteral("-o"), QStringLiteral("/out.png")}},
        {"/bin/true --size=%s 100%% %x", {QStringLiteral("/bin/true"), QStringLiteral("--size=256"),
                                           QStringLiteral("100%"), QString()}},
        {"true %i", {QStandardPaths::findExecutable(QStringLiteral("true")), input}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exec);
        SystemThumbnailers::Entry entry;
        entry.exec = QString::fromLatin1(c.exec);
        const auto args = SystemThumbnailers::arguments(entry, input, QStringLiteral("/out.png"), 256);
        ASSERT_TRUE(args.has_value());
        EXPECT_EQ(*args, c.expected);
    }
    SystemThumbnailers::Entry missing;
    missing.exec = QStringLiteral("/no/such/program %i %o");
    EXPECT_FALSE(SystemThumbnailers::arguments(missing, input, QStringLiteral("/o"), 128).has_value());
    // An unclosed quote makes the whole command invalid, even though the program itself exists.
    SystemThumbnailers::Entry unclosed;
    unclosed.exec = QStringLiteral("/bin/true \"%i %o");
    EXPECT_FALSE(SystemThumbnailers::arguments(unclosed, input, QStringLiteral("/o"), 128).has_value());
}

TEST(SystemThumbnailers, OnlyAWellEndedRunWithAFittingPictureCounts)
{
    TempHome home;
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    const QString still = home.path(QStringLiteral("still.png"));
    ASSERT_TRUE(frame.save(still));
    const QString movie = home.file(QStringLiteral("clip.mp4"), "not really a film");
    struct Case {
        const char *name;
        QByteArray body;
        bool produced;
    };
    // $2 is the output path. The single quotes keep the source path whole in the shell.
    const QByteArray copy = "cp '" + QFile::encodeName(still) + "' \"$2\"\n";
    // The second case leaves a good picture but exits with 3, so the status counts even when the
    // output looks right. The third exits with 0 but leaves no file. In the hanging case exec
    // replaces the shell, so ending the process ends the sleep itself and leaves no child behind.
    const Case cases[] = {
        {"writes", copy, true},
        {"fails", copy + "exit 3\n", false},
        {"writes nothing", "exit 0\n", false},
        // More than the cap: never read.
        {"too big", "head -c " + QByteArray::number(SystemThumbnailers::kMaxOutputBytes + 1) + " /dev/zero > \"$2\"\n", false},
        {"hangs", "exec sleep 60\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The spaces become dashes because the command line is split at spaces. The output name
        // keeps its spaces, since it is filled in as a whole argument.
        const QString program = script(home, QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')), c.body);
        const QString output = home.path(QStringLiteral("out-") + QString::fromLatin1(c.name) + QStringLiteral(".png"));
        // The hanging one meets a limit of one poll, so the test waits for no clock.
        const int limit = QByteArray(c.name) == "hangs" ? 0 : 60000;
        EXPECT_EQ(SystemThumbnailers::produce(entryFor(program), movie, output, 128, nullptr, limit), c.produced);
        if (c.produced) {
            // The picture is smaller than the 128 asked for and is left at its own size.
            EXPECT_EQ(QImage(output).size(), QSize(64, 36));
        }
    }
    // A stop request ends a run that would otherwise go on.
    const std::atomic<bool> stop{true};
    const QString hangs = script(home, QStringLiteral("slow"), "exec sleep 60\n");
    EXPECT_FALSE(SystemThumbnailers::produce(entryFor(hangs), movie, home.path(QStringLiteral("o.png")), 128, &stop));
}
