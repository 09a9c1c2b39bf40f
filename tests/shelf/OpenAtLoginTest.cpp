/*
 * Checks the desktop entry that starts the program at login: how its Exec value is quoted, and how
 * it is written, recognised and removed in the autostart folder of a temporary home. Autostart
 * does the work on the file and OpenAtLogin is the switch in front of it. Both set functions
 * return nothing on success and a message on failure, so an empty optional is the good result.
 */
#include "support/TempHome.h"

#include "platform/Autostart.h"
#include "shelf/OpenAtLogin.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty string, so a missing entry fails the text comparison
// instead of stopping the test.
QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(OpenAtLoginTest, TheExecLineQuotesAProgramPathWithSpacesAndPercentSigns)
{
    struct Case {
        const char *program;
        const char *exec;
    };
    // A space brings quotes, while a percent sign is only doubled. Inside quotes, a quote or
    // dollar sign gets a backslash, and the entry format then needs that backslash doubled, so two
    // stand before the sign. A backslash itself ends up as four for the same reason.
    const Case cases[] = {
        {"/usr/bin/quendo", "/usr/bin/quendo"},
        {"/opt/My Apps/quendo", "\"/opt/My Apps/quendo\""},
        {"/opt/100%/quendo", "/opt/100%%/quendo"},
        {"/opt/a \"b\" $c/quendo", "\"/opt/a \\\\\"b\\\\\" \\\\$c/quendo\""},
        {"/opt/back\\slash/quendo", "\"/opt/back\\\\\\\\slash/quendo\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Autostart::execValue(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec)) << c.program;
}

TEST(OpenAtLoginTest, TheEntryIsOursValidAndTouchesNoOtherEntry)
{
    TempHome home;
    const QString other = home.file(QStringLiteral(".config/autostart/other.desktop"), "[Desktop Entry]\nName=Other\n");
    // The path has both a space and a percent sign, so the entry must show quoting and doubling
    // together.
    const QString program = home.file(QStringLiteral("My Apps/100% sure/quendo"), "#!/bin/sh\n");
    EXPECT_FALSE(Autostart::isOn());
    EXPECT_EQ(Autostart::set(true, program), std::nullopt);
    EXPECT_TRUE(Autostart::isOn());
    const QString text = read(Autostart::entryPath());
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + home.path(QStringLiteral("My Apps/100%% sure/quendo")) + u'"'))
        << text.toStdString();
    EXPECT_EQ(read(other), QStringLiteral("[Desktop Entry]\nName=Other\n"));

    // The validator is optional: where it is not installed, the rest of the test still runs.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess check;
        check.start(validator, {Autostart::entryPath()});
        ASSERT_TRUE(check.waitForFinished(20000));
        // The output after << is read only when the comparison fails, so on success it is still
        // there for the next check.
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
        EXPECT_TRUE(check.readAllStandardOutput().trimmed().isEmpty());
    }

    // Hidden=true (the desktop's own way to switch an entry off) counts as off.
    QFile file(Autostart::entryPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    EXPECT_FALSE(Autostart::isOn());

    // Switching off deletes the entry even though it already counted as off, and leaves the other
    // program's entry in place.
    EXPECT_EQ(OpenAtLogin::set(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(Autostart::entryPath()));
    EXPECT_TRUE(QFile::exists(other));
}

TEST(OpenAtLoginTest, AnEntryOfTheUsersOwnUnderOurNameIsLeftAlone)
{
    TempHome home;
    // Has our file name and starts our program, but was not written by Autostart. That is not
    // enough to count as on.
    const QString mine = home.file(QStringLiteral(".config/autostart/quendo.desktop"),
                                   "[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/quendo --x\n");
    EXPECT_FALSE(Autostart::isOn());
    const std::optional<QString> on = OpenAtLogin::set(true);
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->contains(QStringLiteral("didn't allow it"))) << on->toStdString();
    EXPECT_FALSE(on->contains(QStringLiteral("macOS")));
    // Switching off also answers with a message, as the entry is not ours to delete.
    EXPECT_TRUE(OpenAtLogin::set(false));
    EXPECT_TRUE(read(mine).contains(QStringLiteral("Name=Mine")));
}

}
