/*
 * Pins the exact wording that PackageTexts gives packages, versions, days and caches, and checks
 * that the two stores used for painting, TableDates and LaidOutTexts, answer as a fresh
 * computation would. Tests build Package values in memory through version(), pass them to the text
 * functions and compare whole strings, so a change of wording has to be made here as well. The
 * fixture sets the default locale to US English before each test and back to the system's after
 * it, because month names and number formats depend on it.
 */
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTexts.h"
#include "support/DefaultLocale.h"

#include <QFontMetricsF>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Filled by position, as in {"node@18", false, {"yarn"}, nodeOffPath}, so the order of the fields
// is part of each case below: a new field belongs at the end, with a default.
struct Made {
    QString name;
    // Three states: true reads "you installed it", false reads "came with" or, with nothing in
    // neededBy, "left behind". No value means unknown, and the python case shows that it reads
    // like true.
    std::optional<bool> askedFor = true;
    QStringList neededBy = {};
    QList<PackageCommand> commands = {};
    std::optional<QString> version = std::nullopt;
    bool isApp = false;
};

// Fields not copied here, such as lastRun and installed, keep Package's own defaults until a test
// sets them.
Package version(const Made &made)
{
    Package package;
    package.tool = PackageTool::homebrew;
    package.name = made.name;
    package.askedFor = made.askedFor;
    package.neededBy = made.neededBy;
    package.commands = made.commands;
    package.version = made.version;
    package.isApp = made.isApp;
    return package;
}

class PackageTextsTest : public ::testing::Test {
protected:
    void SetUp() override { setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { setDefaultLocaleWhileIdle(QLocale::system()); }
    // The flag says whether typing the command reaches this package: true gives "runs as node",
    // false "not in the terminal’s path".
    const QList<PackageCommand> nodeInPath{{"node", true}};
    const QList<PackageCommand> nodeOffPath{{"node", false}};
};

TEST_F(PackageTextsTest, APairOfVersionsIsExplainedInItsOwnSentences)
{
    struct Case {
        const char *what;
        QList<Package> pair;
        QString explanation;
        QStringList notes;
    };
    // The second case gives node an empty version, so its sentence says "runs node" with no
    // number, where the first says "runs node 22.5.1". In the third, the needers B, a and c become
    // "came with b +2": the first one as listed, not as sorted, in lower case, and a count of the
    // other two.
    const QList<Case> cases = {
        {"one runs, one off the path",
         {version({"node", true, {}, nodeInPath, "22.5.1"}), version({"node@18", true, {}, nodeOffPath, "18.20.4"})},
         "Typing node in a terminal runs node 22.5.1. node@18 is used only where you’ve set it up, such as a project that "
         "needs that version. Keep it if one does.",
         {"runs as node", "not in the terminal’s path"}},
        {"one runs, one brought",
         {version({"node", true, {}, nodeInPath, ""}), version({"node@18", false, {"yarn"}, nodeOffPath})},
         "Typing node in a terminal runs node. node@18 came with yarn, which needs it: keep it.",
         {"runs as node", "came with yarn"}},
        {"every version brought",
         {version({"icu4c", false, {"node"}}), version({"icu4c@74", false, {"B", "a", "c"}})},
         "Each came with other packages that need it: nothing to remove. Homebrew removes each when nothing needs it.",
         {"came with node", "came with b +2"}},
        {"nothing to tell",
         {version({"python", true}), version({"python@3.11", std::nullopt})},
         "Both are installed side by side. Keep the one you use; Quendo can’t tell which that is.",
         {"you installed it", "you installed it"}},
        {"two off the path",
         {version({"pg", true, {}, {{"psql", false}}}), version({"pg@15", true, {}, {{"psql", false}}}),
          version({"pg@16", false, {}, {}})},
         "pg and pg@15 are used only where you’ve set them up, such as a project that needs that version. Keep them if one "
         "does.",
         {"not in the terminal’s path", "not in the terminal’s path", "left behind"}},
    };
    for (const Case &c : cases) {
        // Each case lists the plain name first, so the base name is taken from that member.
        const QString base = PackageDouble::baseName(c.pair.first().name);
        EXPECT_EQ(PackageTexts::explanation(base, c.pair), c.explanation) << c.what;
        QStringList notes;
        // One note a member, in the order of the pair; the last case has three members and so
        // three notes.
        for (const Package &member : c.pair)
            notes << PackageTexts::versionNote(member, base, c.pair);
        EXPECT_EQ(notes, c.notes) << c.what;
    }
}

TEST_F(PackageTextsTest, ThePanelNamesTheOtherVersionsAndTheOneThatRuns)
{
    const PackageDouble two{"node", {version({"node", true, {}, nodeInPath}), version({"node@18", true, {}, nodeOffPath})}};
    EXPECT_EQ(PackageTexts::panelNote(two.packages[0], two),
              QStringLiteral("Two of the same: node@18 is installed too. Typing node in a terminal runs this one."));
    EXPECT_EQ(PackageTexts::panelNote(two.packages[1], two), QStringLiteral("Two of the same: node is installed too."));
    // None of these three has a command, so the sentence about typing is left out. The opening
    // words stay "Two of the same" even for three.
    const PackageDouble three{"node", {version({"node"}), version({"node@18"}), version({"node@20"})}};
    EXPECT_EQ(PackageTexts::panelNote(three.packages[1], three),
              QStringLiteral("Two of the same: node and node@20 are installed too."));
}

TEST_F(PackageTextsTest, DaysReadTodayYesterdayOrTheDate)
{
    // Days are told apart by calendar date, not by hours passed: 23:50 on March 9 is little more
    // than nine hours before this moment and still reads "Yesterday". The year is written only
    // when it differs from this one's.
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 0));
    EXPECT_EQ(PackageTexts::dayText(QDateTime(QDate(2026, 3, 10), QTime(0, 5)), now), QStringLiteral("Today"));
    EXPECT_EQ(PackageTexts::dayText(QDateTime(QDate(2026, 3, 9), QTime(23, 50)), now), QStringLiteral("Yesterday"));
    EXPECT_EQ(PackageTexts::dayText(QDateTime(QDate(2026, 1, 1), QTime(12, 0)), now), QStringLiteral("Jan 1"));
    EXPECT_EQ(PackageTexts::dayText(QDateTime(QDate(2025, 12, 31), QTime(12, 0)), now), QStringLiteral("Dec 31, 2025"));

    Package ran = version({"tool"});
    ran.lastRun = Package::LastRun::ran(QDateTime(QDate(2025, 12, 1), QTime(12, 0)));
    // The date is in another year, so it carries its year, and the age follows it: December to
    // March is 3 months.
    EXPECT_EQ(PackageTexts::notRunText(ran, ran.lastRun.date, now), QStringLiteral("Not run since Dec 1, 2025, 3 months ago"));
    Package never = version({"tool"});
    never.lastRun = Package::LastRun::notSinceInstalled();
    // For a package not run since it was installed, the date passed in is the day of installation,
    // and no age follows it.
    EXPECT_EQ(PackageTexts::notRunText(never, QDateTime(QDate(2026, 2, 2), QTime(12, 0)), now),
              QStringLiteral("Not run since you installed it, Feb 2"));
    // February 5 is 33 days before March 10; the text goes by the month before this one and says
    // "last month".
    ran.lastRun = Package::LastRun::ran(QDateTime(QDate(2026, 2, 5), QTime(12, 0)));
    EXPECT_EQ(PackageTexts::notRunText(ran, ran.lastRun.date, now), QStringLiteral("Not run since Feb 5, last month"));
}

// The table keeps its dates and laid-out texts between paints: each answer is what writing
// or laying it out anew gives, after the year, the language or the font changed.
TEST_F(PackageTextsTest, TheTablesKeptDatesAndTextsAnswerAsNewOnesWould)
{
    PackageTexts::TableDates dates;
    const QDateTime installed(QDate(2026, 1, 1), QTime(12, 0));
    const QDateTime thisYear(QDate(2026, 3, 10), QTime(9, 0)), nextYear(QDate(2027, 1, 2), QTime(9, 0));
    EXPECT_EQ(dates.text(installed, thisYear), QStringLiteral("Jan 1"));
    // Asked a second time on purpose: an answer that was kept has to equal the one first written.
    EXPECT_EQ(dates.text(installed, thisYear), QStringLiteral("Jan 1"));
    EXPECT_EQ(dates.text(installed, nextYear), QStringLiteral("Jan 1, 2026")) << "a new year writes the year";
    // The English text for this same date and year was asked for just before, so a store that
    // ignored the language would hand it back here.
    setDefaultLocaleWhileIdle(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(dates.text(installed, nextYear), PackageTexts::tableDate(installed, nextYear)) << "a new language";
    EXPECT_NE(dates.text(installed, nextYear), QStringLiteral("Jan 1, 2026"));
    setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
    // Fills the store with 5000 different dates, nearly fourteen years of them, and compares a
    // sample with freshly written ones: days 0, 997, 1994, 2991, 3988 and 4985.
    for (int day = 0; day < 5000; ++day) {
        const QDateTime when = installed.addDays(-day);
        if (day % 997 == 0) {
            EXPECT_EQ(dates.text(when, thisYear), PackageTexts::tableDate(when, thisYear)) << day;
        } else {
            // The answer is dropped; the call is only there to add another date to the store.
            dates.text(when, thisYear);
        }
    }

    LaidOutTexts texts;
    QFont small = PackageLook::font(11), large = PackageLook::font(20);
    const QString name = QStringLiteral("a-package-with-a-long-name");
    EXPECT_LT(texts.laid(name, small).size().width(), texts.laid(name, large).size().width())
        << "one text in two fonts is laid out twice";
    EXPECT_EQ(texts.laid(name, large).size().width(), QStaticText(texts.laid(name, large)).size().width());
    // Half the text's natural width forces it to be shortened; three times this value is one and a
    // half times the natural width, so there the text has to come back whole.
    const double narrow = texts.laid(name, small).size().width() / 2;
    EXPECT_EQ(texts.fitted(name, small, narrow, Qt::ElideMiddle).text(),
              QFontMetricsF(small).elidedText(name, Qt::ElideMiddle, narrow));
    EXPECT_EQ(texts.fitted(name, small, narrow * 3, Qt::ElideMiddle).text(), name) << "a text that fits is whole";
    // A text a paint holds stays whole while the texts laid after it turn the store over.
    const QStaticText &held = texts.laid(QStringLiteral("held while others come"), small);
    // Copied before the loop, so the check after it compares with the size the text had when first
    // laid out.
    const QSizeF heldSize = held.size();
    // Three generations of different texts pass through, while the store may keep two at most, so
    // early entries have to be dropped on the way.
    for (int i = 0; i < 3 * LaidOutTexts::kPerGeneration; ++i)
        texts.laid(QString::number(i), small);
    EXPECT_EQ(held.text(), QStringLiteral("held while others come"));
    EXPECT_EQ(held.size(), heldSize);
    EXPECT_LE(texts.size(), 2 * LaidOutTexts::kPerGeneration);
    // One of the loop's first texts, and below it the name from before the loop: whether still
    // kept or laid out again, the answer must be the same.
    EXPECT_EQ(texts.laid(QStringLiteral("7"), small).text(), QStringLiteral("7"));
    EXPECT_EQ(texts.laid(name, small).text(), name);
}

TEST_F(PackageTextsTest, LastRunTextsSayWhatCanBeTold)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 0));
    struct Case {
        Package::LastRun run;
        std::optional<QDateTime> installed;
        QList<PackageCommand> commands;
        bool isApp;
        QString text;
    };
    // An unknown last run has two wordings. The longer one, which adds that the package gives no
    // commands, needs both an empty command list and isApp false; the app without commands gets
    // the short one. A minute before 9:00 is still the same day, hence "Today".
    const QList<Case> cases = {
        {Package::LastRun::ran(now.addSecs(-60)), {}, {{"x", true}}, false, "Today"},
        {Package::LastRun::notSinceInstalled(), {}, {{"x", true}}, false, "Not since you installed it"},
        {Package::LastRun::notSinceInstalled(), now.addDays(-1), {{"x", true}}, false, "Not since you installed it, Yesterday"},
        {Package::LastRun::unknown(), {}, {{"x", true}}, false, "Quendo can’t tell."},
        {Package::LastRun::unknown(), {}, {}, true, "Quendo can’t tell."},
        {Package::LastRun::unknown(), {}, {}, false, "Quendo can’t tell: it gives no commands of its own (other packages use it)."},
    };
    for (const Case &c : cases) {
        Package package = version({"tool", true, {}, c.commands, std::nullopt, c.isApp});
        package.lastRun = c.run;
        package.installed = c.installed;
        EXPECT_EQ(PackageTexts::lastRunText(package, now), c.text);
    }
}

TEST_F(PackageTextsTest, ReasonsAndCachePartsReadRight)
{
    // The short form names the first needer and counts the others, 3 - 1 = 2. whyItsHere() below
    // names both of two, and its verb follows the number: two "need it", one "needs it".
    EXPECT_EQ(PackageTexts::reasonText(version({"zlib", false, {"openssl", "readline", "curl"}})),
              QStringLiteral("Came with openssl +2"));
    EXPECT_EQ(PackageTexts::whyItsHere(version({"x264", false, {"ffmpeg", "imagemagick"}})),
              QStringLiteral("Came with ffmpeg and imagemagick, which need it."));
    EXPECT_EQ(PackageTexts::whyItsHere(version({"x264", false, {"ffmpeg"}})), QStringLiteral("Came with ffmpeg, which needs it."));
    // Six names is the most that are written out. A seventh, added below, turns into an ellipsis
    // and is not named. The last field is the size in bytes.
    const PackageCache::Part six{"Old versions it kept", {"a 1", "b 1", "c 1", "d 1", "e 1", "f 1"}, 0};
    EXPECT_EQ(PackageTexts::partText(six), QStringLiteral("Old versions it kept: a 1, b 1, c 1, d 1, e 1, f 1 (0 bytes)"));
    PackageCache::Part seven = six;
    seven.names << "g 1";
    EXPECT_EQ(PackageTexts::partText(seven), QStringLiteral("Old versions it kept: a 1, b 1, c 1, d 1, e 1, f 1… (0 bytes)"));
    // Without names the colon goes too, and 2500000 bytes read as 2.5 MB, in steps of 1000.
    EXPECT_EQ(PackageTexts::partText({"Packages it downloaded", {}, 2500000}), QStringLiteral("Packages it downloaded (2.5 MB)"));
}

}
