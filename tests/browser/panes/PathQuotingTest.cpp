/*
 * Quotes awkward file names and lets real shells read them back, so the check is on what a shell
 * makes of the text and not only on its spelling. Every name goes through sh, and through an
 * interactive bash where there is one; the exact output of each style is compared after that.
 */
#include "support/TempHome.h"

#include "settings/PathQuoting.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// What a shell makes of the quoted text: the word it reads back.
QString throughShell(const QString &quoted)
{
    QProcess process;
    // printf %s adds no newline, so the output is the word itself. If the quoting let a name break
    // at a blank, the pieces would be printed without it and the comparison would fail.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + quoted});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The same typed into an interactive bash, where "!" starts a history expansion.
QString throughInteractiveBash(const QString &quoted)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the test's commands out of the user's history file.
    env.insert(QStringLiteral("HISTFILE"), QStringLiteral("/dev/null"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("/bin/bash"), {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-i")});
    // "set -H" makes sure history expansion is on. Bash writes its prompts to standard error, so
    // standard output holds only what printf prints.
    process.write(("set -H\nprintf %s " + quoted + "\nexit\n").toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PathQuotingTest, AwkwardNamesSurviveEveryShellQuoting)
{
    const QStringList names = {QStringLiteral("/tmp/it's here"),        QStringLiteral("/tmp/$HOME and `date`"),
                               QStringLiteral("/tmp/say \"hi\"\\now"),  QStringLiteral("/tmp/wow!!/x!y"),
                               QStringLiteral("/tmp/tab\there;rm -rf"), QStringLiteral("/tmp/ünï cödé ✓")};
    for (const QString &name : names) {
        for (const PathQuoting q : {PathQuoting::single, PathQuoting::doubleQuotes}) {
            const QString quoted = PathQuotings::quoted(name, q);
            EXPECT_EQ(throughShell(quoted), name) << quoted.toStdString();
            // Typed into an interactive bash (a tab there would ask for completion instead).
            if (QFileInfo::exists(QStringLiteral("/bin/bash")) && !name.contains(QLatin1Char('\t'))) {
                EXPECT_EQ(throughInteractiveBash(quoted), name) << quoted.toStdString();
            }
        }
    }
    // Inside double quotes an interactive bash still expands "!", so the quotes are closed, the
    // mark is put in single quotes, and they are opened again.
    EXPECT_EQ(PathQuotings::quoted(QStringLiteral("a!b"), PathQuoting::doubleQuotes), QStringLiteral("\"a\"'!'\"b\""));
    EXPECT_EQ(PathQuotings::quoted(QStringLiteral("$x \"y\""), PathQuoting::doubleQuotes), QStringLiteral("\"\\$x \\\"y\\\"\""));
    // Nothing can be escaped within single quotes, so the string ends, an escaped quote follows,
    // and a new string begins.
    EXPECT_EQ(PathQuotings::quoted(QStringLiteral("it's"), PathQuoting::single), QStringLiteral("'it'\\''s'"));
    // A text that contains a backtick needs two as its fence, with a blank inside each end.
    EXPECT_EQ(PathQuotings::quoted(QStringLiteral("a`b"), PathQuoting::backticks), QStringLiteral("`` a`b ``"));
    EXPECT_EQ(PathQuotings::quoted(QStringLiteral("ab"), PathQuoting::backticks), QStringLiteral("`ab`"));
    EXPECT_EQ(PathQuotings::joined({QStringLiteral("a"), QStringLiteral("b")}, PathQuoting::none), QStringLiteral("a\nb"));
    EXPECT_EQ(PathQuotings::fromRawValue(QStringLiteral("fancy")), std::nullopt);
}

}
