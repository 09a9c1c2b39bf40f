#include "settings/ProgramLanguage.h"

#include "browser/views/ListRows.h"
#include "platform/ByteCountText.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/LocaleDates.h"
#include "support/ChildEnvironment.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const char kChildVariable[] = "QUENDO_FORMATS_CHILD";

// The texts a person reads, as the program writes them once its language is applied:
// a file's time today in the list, a short date, a size and a number, one to a line.
QStringList formatsAfterStart(const QString &home)
{
    Defaults defaults(home + QStringLiteral("/defaults.json"));
    ProgramLanguage::apply(defaults);
    ManualClock clock(QDateTime(QDate(2026, 12, 1), QTime(18, 0), Qt::UTC));
    Clock::setShared(&clock);
    const QStringList texts{
        ListRows::listDateText(QDateTime(QDate(2026, 12, 1), QTime(15, 4), Qt::UTC)),
        LocaleDates::fromSkeleton(QDate(2026, 12, 1), QStringLiteral("dMMM")),
        LocaleDates::fromSkeleton(QDate(2026, 12, 1), QStringLiteral("dM")),
        ByteCountText::text(4'200'000),
        QLocale().toString(1234567),
    };
    Clock::setShared(nullptr);
    return texts;
}

// The computer's locale settings decide the formats whatever the program's language: the
// C library's order (LC_ALL over each LC_ variable over LANG), each category on its own.
TEST(ProgramFormats, DatesTimesAndNumbersFollowTheComputersLocale)
{
    struct Case {
        QStringList environment;
        QStringList texts;
    };
    const Case cases[] = {
        {{QStringLiteral("LANG=en_GB.UTF-8")},
         {QStringLiteral("Today, 15:04"), QStringLiteral("1 Dec"), QStringLiteral("01/12"), QStringLiteral("4.2 MB"),
          QStringLiteral("1,234,567")}},
        {{QStringLiteral("LANG=en_US.UTF-8")},
         {QStringLiteral("Today, 3:04 PM"), QStringLiteral("Dec 1"), QStringLiteral("12/1"), QStringLiteral("4.2 MB"),
          QStringLiteral("1,234,567")}},
        {{QStringLiteral("LANG=de_DE.UTF-8")},
         {QStringLiteral("Today, 15:04"), QStringLiteral("1. Dez."), QStringLiteral("1.12."), QStringLiteral("4,2 MB"),
          QStringLiteral("1.234.567")}},
        // British times and German numbers for an American.
        {{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LC_TIME=en_GB.UTF-8"), QStringLiteral("LC_NUMERIC=de_DE.UTF-8")},
         {QStringLiteral("Today, 15:04"), QStringLiteral("1 Dec"), QStringLiteral("01/12"), QStringLiteral("4,2 MB"),
          QStringLiteral("1.234.567")}},
        {{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LC_TIME=en_US.UTF-8"), QStringLiteral("LC_ALL=en_GB.UTF-8")},
         {QStringLiteral("Today, 15:04"), QStringLiteral("1 Dec"), QStringLiteral("01/12"), QStringLiteral("4.2 MB"),
          QStringLiteral("1,234,567")}},
    };
    TempHome home;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.environment.join(u' ').toStdString());
        QProcessEnvironment environment = childTestEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), home.path());
        for (const QString &setting : c.environment)
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--gtest_filter=ProgramFormatsChild.WritesTheFormats")});
        child.start();
        ASSERT_TRUE(child.waitForFinished(scaledWait(20000)));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
        QStringList texts;
        for (const QString &line : out.split(u'\n'))
            if (line.startsWith(QStringLiteral("format: ")))
                texts << line.mid(8).replace(QChar(0x202f), u' ').replace(QChar(0xa0), u' ');
        EXPECT_EQ(texts.join(QStringLiteral(" | ")).toStdString(), c.texts.join(QStringLiteral(" | ")).toStdString());
    }
}

// Runs only as the child of DatesTimesAndNumbersFollowTheComputersLocale, whose locale
// settings it starts with.
TEST(ProgramFormatsChild, WritesTheFormats)
{
    const QString home = qEnvironmentVariable(kChildVariable);
    if (home.isEmpty())
        GTEST_SKIP() << "runs only as a child of DatesTimesAndNumbersFollowTheComputersLocale";
    for (const QString &text : formatsAfterStart(home))
        printf("format: %s\n", text.toUtf8().constData());
    fflush(stdout);
}

}
