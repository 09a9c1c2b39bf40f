/*
 * Checks the texts that describe a computer and the model that keeps its details up to date. The
 * text tests are tables of input and expected wording, run under a fixed British locale because
 * number and date formats follow the default locale. The model tests replace the real read with
 * one that returns the sample and counts its calls, and move a manual clock to trigger the
 * refreshes. A read finishes away from the test's own flow, so those tests wait for its result
 * before they move the clock again.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "browser/sidebar/AboutComputerModel.h"
#include "browser/sidebar/ComputerTexts.h"
#include "platform/Clock.h"
#include "support/DefaultLocale.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The made-up computer whose values several expected texts are worked out from; a change here
// changes lines in the copied text and the package total.
ComputerDetails sample()
{
    ComputerDetails details;
    details.userName = QStringLiteral("ada");
    details.hostName = QStringLiteral("lovelace");
    details.systemName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    details.architecture = QStringLiteral("x86_64");
    details.modelName = QStringLiteral("LENOVO ThinkPad T14");
    details.kernel = QStringLiteral("Linux 6.1.0-18-amd64");
    details.chip = QStringLiteral("AMD Ryzen 7 PRO 6850U");
    details.cores = 8;
    // The LL makes this a 64-bit shift; 16 << 30 does not fit in a 32-bit int.
    details.memory = 16LL << 30;
    details.memoryUsed = 4LL << 30;
    details.swapUsed = 0;
    details.diskTotal = 494'384'795'648;
    details.diskFree = 294'384'795'648;
    details.shell = QStringLiteral("bash");
    details.locale = QStringLiteral("en_GB");
    // In UTC, so that the uptime does not depend on the time zone of the machine running the test.
    details.bootTime = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    details.setUpDate = QDateTime(QDate(2021, 3, 3), QTime(12, 0), Qt::UTC);
    details.packages = {{QStringLiteral("brew"), 310}, {QStringLiteral("npm"), 80}, {QStringLiteral("pip"), 22}};
    return details;
}

class ComputerTextsTable : public ::testing::Test {
protected:
    void SetUp() override { setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override { setDefaultLocaleWhileIdle(QLocale::system()); }
};

TEST_F(ComputerTextsTable, SizesCarryToTheNextUnit)
{
    // Rounding to one decimal comes before the choice of unit: 999,949 bytes are 999.9 KB, but
    // 999,960 round to 1000.0 KB and so carry to "1 MB". Negative sizes read as zero, and TB is
    // the last unit, hence "1500 TB".
    const std::pair<qint64, const char *> decimal[] = {
        {-5, "0 KB"},          {0, "0 KB"},           {999, "1 KB"},        {999'960, "1 MB"},        {999'949, "999.9 KB"},
        {1'000'000, "1 MB"},   {999'960'000, "1 GB"}, {494'384'795'648, "494.4 GB"}, {1'000'000'000'000, "1 TB"},
        {1'500'000'000'000'000, "1500 TB"}};
    for (const auto &[bytes, text] : decimal)
        EXPECT_EQ(ComputerTexts::decimalSizeText(bytes), QString::fromUtf8(text)) << bytes;
    // A capacity close to a common drive size takes that size, so 494.4 GB reads "512 GB" and
    // 245.1 GB reads "256 GB". 300 GB is near none and stays as it is.
    const std::pair<qint64, const char *> drive[] = {
        {494'384'795'648, "512 GB"}, {1'000'555'581'440, "1 TB"}, {300'000'000'000, "300 GB"}, {245'107'195'904, "256 GB"}};
    for (const auto &[bytes, text] : drive)
        EXPECT_EQ(ComputerTexts::driveSizeText(bytes), QString::fromUtf8(text)) << bytes;
    // Memory counts in units of 1 << 30 bytes, not in thousands. One decimal is kept when it is
    // not zero: 8.5 stays, while 99.96 rounds to 100.0 and reads "100 GB".
    const std::pair<qint64, const char *> memory[] = {
        {16LL << 30, "16 GB"}, {qint64(8.5 * (1LL << 30)), "8.5 GB"}, {128LL << 30, "128 GB"}, {qint64(99.96 * (1LL << 30)), "100 GB"}};
    for (const auto &[bytes, text] : memory)
        EXPECT_EQ(ComputerTexts::memoryText(bytes), QString::fromUtf8(text)) << bytes;
}

TEST_F(ComputerTextsTable, DurationsBatteryLinesAndCores)
{
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    // Under a minute there is no text at all, so the caller has to word that case. The two largest
    // units are enough: in 5 days, 3 hours and 120 seconds the two minutes are dropped.
    const std::pair<qint64, std::optional<QString>> durations[] = {
        {0, std::nullopt}, {30, std::nullopt}, {60, QStringLiteral("1 minute")},
        {5 * 86400 + 3 * 3600 + 120, QStringLiteral("5 days, 3 hours")}, {3600 + 300, QStringLiteral("1 hour, 5 minutes")}};
    for (const auto &[seconds, text] : durations)
        EXPECT_EQ(ComputerTexts::durationText(start, start.addSecs(seconds)), text) << seconds;

    // 65 minutes split into 1 hr 5 min; 120 leave no minutes over, so that part is left out.
    const std::pair<qint64, const char *> times[] = {{38, "38 min"}, {65, "1 hr 5 min"}, {120, "2 hr"}};
    for (const auto &[minutes, text] : times)
        EXPECT_EQ(ComputerTexts::batteryTimeText(minutes), QString::fromUtf8(text)) << minutes;

    struct Status {
        qint64 charge;
        bool charging, plugged;
        std::optional<qint64> toFull, toEmpty;
        const char *text;
    };
    // The time left is added when it is known, to full while charging and to empty on battery. On
    // power without charging, 80% says "not charging", but a full battery does not.
    const Status statuses[] = {
        {50, true, true, std::nullopt, std::nullopt, "50% charged · charging"},
        {50, true, true, 65, std::nullopt, "50% charged · charging, full in 1 hr 5 min"},
        {80, false, true, std::nullopt, std::nullopt, "80% charged · on power, not charging"},
        {100, false, true, std::nullopt, std::nullopt, "100% charged · on power"},
        {40, false, false, std::nullopt, std::nullopt, "40% charged"},
        {40, false, false, std::nullopt, 38, "40% charged · 38 min left"},
    };
    for (const Status &s : statuses) {
        ComputerBattery battery;
        battery.charge = s.charge;
        battery.isCharging = s.charging;
        battery.isPluggedIn = s.plugged;
        battery.minutesToFull = s.toFull;
        battery.minutesToEmpty = s.toEmpty;
        EXPECT_EQ(ComputerTexts::batteryStatusText(battery), QString::fromUtf8(s.text));
    }

    // The same details are filled in step by step: no split known, one kind at zero, then 4 and 6,
    // which add up to the 10.
    ComputerDetails details;
    details.cores = 10;
    EXPECT_EQ(ComputerTexts::coresText(details), QStringLiteral("10 cores"));
    details.performanceCores = 4;
    details.efficiencyCores = 0;
    EXPECT_EQ(ComputerTexts::coresText(details), QStringLiteral("10 cores")) << "no efficiency cores: the total";
    details.efficiencyCores = 6;
    EXPECT_EQ(ComputerTexts::coresText(details), QStringLiteral("10 cores: 4 Performance, 6 Efficiency"));

    EXPECT_EQ(ComputerTexts::packagesText({}), std::nullopt);
    // A manager with no packages brings the total to zero, which counts as nothing to show, the
    // same as an empty list.
    EXPECT_EQ(ComputerTexts::packagesText({{QStringLiteral("npm"), 0}}), std::nullopt);
    EXPECT_EQ(ComputerTexts::packagesText(sample().packages), QStringLiteral("412 (310 brew, 80 npm, 22 pip)"));
}

TEST_F(ComputerTextsTable, CopyAsTextListsWhatIsKnownAndHidesNames)
{
    ComputerDetails details = sample();
    ComputerSecurity security;
    security.fileVault = ComputerSecurity::State::on;
    // Boot was on 1 March at 8:00, so this is 5 days and 3 hours later.
    const QDateTime now(QDate(2024, 3, 6), QTime(11, 0), Qt::UTC);
    const QString text = ComputerTexts::aboutComputerText(details, false, security, now);
    // The dashes match the 12 characters of the heading. Memory is 4 of 16 GB, so 25%. Disk shows
    // what is used, total less free: 494.4 - 294.4 = 200 GB, which is 40%. Parts of the security
    // state that are not known add nothing to its line.
    const QStringList expected = {
        QStringLiteral("ada@lovelace"),
        QStringLiteral("------------"),
        QStringLiteral("OS: Debian GNU/Linux 12 (bookworm) x86_64"),
        QStringLiteral("Host: LENOVO ThinkPad T14"),
        QStringLiteral("Kernel: Linux 6.1.0-18-amd64"),
        QStringLiteral("Uptime: 5 days, 3 hours"),
        QStringLiteral("Set up: 3 March 2021"),
        QStringLiteral("Packages: 412 (310 brew, 80 npm, 22 pip)"),
        QStringLiteral("Shell: bash"),
        QStringLiteral("CPU: AMD Ryzen 7 PRO 6850U (8 cores)"),
        QStringLiteral("Memory: 4 GB / 16 GB (25%)"),
        QStringLiteral("Swap: none in use"),
        QStringLiteral("Disk (/): 200 GB / 494.4 GB (40%)"),
        QStringLiteral("Security: disk encryption on"),
        QStringLiteral("Locale: en_GB"),
    };
    EXPECT_EQ(text, expected.join(u'\n') + u'\n');

    const QStringList hidden = ComputerTexts::aboutComputerText(details, true, std::nullopt, now).split(u'\n');
    EXPECT_EQ(hidden.at(0), QStringLiteral("you@this-computer"));
    // The dashes follow the new heading, now 17 characters long.
    EXPECT_EQ(hidden.at(1), QString(hidden.at(0).size(), u'-'));
    EXPECT_FALSE(hidden.join(u'\n').contains(QStringLiteral("ada"))) << "hiding changes the heading only";
    EXPECT_FALSE(hidden.join(u'\n').contains(QStringLiteral("Security"))) << "no security known: no line";

    // Thirty seconds have no duration text, yet the uptime line stays with its own wording. Values
    // that are not known lose their line instead: a swap of 0 reads "none in use", but a missing
    // one is left out.
    details.bootTime = now.addSecs(-30);
    details.swapUsed.reset();
    details.diskFree.reset();
    // Security is given here but holds nothing known, which leaves the line out just as nullopt
    // does.
    const QString bare = ComputerTexts::aboutComputerText(details, false, ComputerSecurity{}, now);
    EXPECT_TRUE(bare.contains(QStringLiteral("Uptime: less than a minute\n")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Swap:")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Disk (/):")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Security:")));
}

// The model is declared last and so destroyed first, while the clock and the counter that its read
// function uses still exist.
class AboutComputerWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        model.setRead([this](const AboutComputerModel::Packages &packages, const QList<ComputerDisplay> &) {
            ++reads;
            ComputerDetails details = sample();
            // Passes on the packages the model hands in, so a test can see that the counts reached
            // the read.
            details.packages = packages;
            return details;
        });
    }
    void TearDown() override { Clock::setShared(nullptr); }
    ManualClock clock;
    // Atomic because the read may run on another thread while the test looks at the counter.
    std::atomic_int reads{0};
    AboutComputerModel model;
};

TEST_F(AboutComputerWatch, ReadsAtOnceThenEveryFiveSecondsWhileWatched)
{
    int scans = 0;
    // The first function gives the counts known so far and the second starts a scan; here it just
    // counts how often it is called.
    model.setPackageCounts([] { return AboutComputerModel::Packages{{QStringLiteral("cargo"), 3}}; }, [&scans] { ++scans; });
    model.copyAsText();
    EXPECT_FALSE(model.details()) << "Copy as Text before the first details does nothing";

    model.startWatching();
    EXPECT_EQ(scans, 1) << "the package scan starts with the watch";
    ASSERT_EVENTUALLY(model.details().has_value());
    EXPECT_EQ(model.details()->packages.value(0).first, QStringLiteral("cargo"));
    EXPECT_EQ(model.security(), ComputerSecurity{}) << "read once the details arrive";
    // A read is done once its details have reached the model on the main thread: until then
    // a tick of the loop is passed over, as a read still under way is never stacked upon.
    QSignalSpy arrived(&model, &AboutComputerModel::detailsChanged);
    clock.advance(AboutComputerModel::kRefreshSeconds);
    // Waits for the counter and the signal: the counter goes up when a read begins, which is too
    // early to move the clock again.
    ASSERT_EVENTUALLY(reads.load() == 2 && arrived.count() > 0);
    model.startWatching(); // a second viewer: no second loop
    arrived.clear();
    clock.advance(AboutComputerModel::kRefreshSeconds);
    ASSERT_EVENTUALLY(reads.load() == 3 && arrived.count() > 0);

    // Two starts need two stops: the first leaves one viewer, so the watch goes on.
    model.stopWatching();
    EXPECT_TRUE(model.isWatching());
    model.stopWatching();
    EXPECT_FALSE(model.isWatching());
    clock.advance(AboutComputerModel::kRefreshSeconds * 3);
    // Lets anything already posted to the main thread run, so that a late read would show in the
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(reads.load(), 3) << "no reads once every viewer went";
    EXPECT_TRUE(model.details()) << "the last details stay";

    model.displaysDidChange(); // a screen change while nobody watches
    EXPECT_EQ(reads.load(), 3);

    model.setHidesNames(true);
    // Copying still works after the watch has ended, as it uses the last details kept.
    model.copyAsText();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("you@this-computer\n")));
}

// A model built from given details counts its viewers like any other, but a viewer sets off
// neither a watch nor a read, so the sample stays as it was handed in.
TEST_F(AboutComputerWatch, AFixedModelNeverReads)
{
    AboutComputerModel fixed(sample(), false);
    fixed.startWatching();
    EXPECT_FALSE(fixed.isWatching());
    EXPECT_EQ(fixed.viewers(), 1);
    EXPECT_EQ(fixed.readsStarted(), 0);
    fixed.stopWatching();
}

}
