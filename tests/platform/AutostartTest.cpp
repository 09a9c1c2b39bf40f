/*
 * Tests the autostart entry in two ways: the quoting of a program path as a plain string function,
 * and switching the entry on and off against real files under a TempHome. TempHome comes first in
 * each file test, because the entry is looked up beneath it. set and turn give std::nullopt on
 * success and a message otherwise.
 */
#include "support/TempHome.h"

#include "platform/Autostart.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened reads as an empty string, so a missing entry fails a text check
// instead of stopping the test.
QString autostartRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(AutostartTest, TheExecLineQuotesAProgramPathWithSpacesAndPercentSigns)
{
    struct Case {
        const char *program;
        const char *exec;
    };
    // Two escapings stack up: quoting puts a backslash before a quote, $ or backslash, then the
    // entry's string rules double each backslash. One backslash in the path so becomes two, then
    // four. A percent sign is doubled but needs no quotes.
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

TEST(AutostartTest, TheEntryIsOursValidAndTouchesNoOtherEntry)
{
    TempHome home;
    const QString other = home.file(QStringLiteral(".config/autostart/other.desktop"), "[Desktop Entry]\nName=Other\n");
    const QString program = home.file(QStringLiteral("My Apps/100% sure/quendo"), "#!/bin/sh\n");
    EXPECT_FALSE(Autostart::isOn());
    EXPECT_EQ(Autostart::set(true, program), std::nullopt);
    EXPECT_TRUE(Autostart::isOn());
    const QString text = autostartRead(Autostart::entryPath());
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + home.path(QStringLiteral("My Apps/100%% sure/quendo")) + u'"'))
        << text.toStdString();
    EXPECT_EQ(autostartRead(other), QStringLiteral("[Desktop Entry]\nName=Other\n"));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess check;
        check.start(validator, {Autostart::entryPath()});
        ASSERT_TRUE(check.waitForFinished(20000));
        // The message is evaluated on failure alone, so after a pass the output is still unread
        // for the next check.
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
        EXPECT_TRUE(check.readAllStandardOutput().trimmed().isEmpty());
    }

    // Hidden=true (the desktop's own way to switch an entry off) counts as off.
    QFile file(Autostart::entryPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    EXPECT_FALSE(Autostart::isOn());

    // With the extra line at its end the entry is still known as ours, so it is removed.
    EXPECT_EQ(Autostart::turn(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(Autostart::entryPath()));
    EXPECT_TRUE(QFile::exists(other));
}

TEST(AutostartTest, AnEntryOfTheUsersOwnUnderOurNameIsLeftAlone)
{
    TempHome home;
    // An entry at our path that even starts the same program: it neither counts as on nor may be
    // overwritten or removed.
    const QString mine = home.file(QStringLiteral(".config/autostart/quendo.desktop"),
                                   "[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/quendo --x\n");
    EXPECT_FALSE(Autostart::isOn());
    const std::optional<QString> on = Autostart::turn(true);
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->contains(QStringLiteral("didn't allow it"))) << on->toStdString();
    EXPECT_FALSE(on->contains(QStringLiteral("macOS")));
    EXPECT_TRUE(Autostart::turn(false));
    EXPECT_TRUE(autostartRead(mine).contains(QStringLiteral("Name=Mine")));
}

}
