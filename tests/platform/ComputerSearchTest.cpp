/*
 * Pins down how a computer-wide search reads its text, orders and merges its hits, and which
 * folders a scan passes over. Most tests are tables: a row holds an input and the expected answer,
 * and a failing row prints its input. The splitting and folding rules show up again in the
 * snippets, where "TAX rate" finds "tax" and "resume" finds "résumé". Ordering and merging work on
 * hits built by hand with fixed dates, so no search has to run; the snippet test alone writes
 * files, inside a temporary home.
 */
#include "platform/ComputerSearch.h"
#include "browser/search/ScanFilter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using ComputerSearch::Hit;

// The non-breaking space U+00A0 splits words just as tabs and newlines do, and runs of blanks give
// no empty words. Stars and quotes have no special meaning and stay part of their word.
TEST(ComputerSearch, SplitsWordsAtAnyWhiteSpaceOnly)
{
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("\t\t"), {}},
        {QStringLiteral("a  b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("  tax   2024 "), {QStringLiteral("tax"), QStringLiteral("2024")}},
        {QStringLiteral("Old\u00a0Tax\nx"), {QStringLiteral("Old"), QStringLiteral("Tax"), QStringLiteral("x")}},
        {QStringLiteral("a*b \"q\""), {QStringLiteral("a*b"), QStringLiteral("\"q\"")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComputerSearch::words(c.text), c.words) << c.text.toStdString();
}

// Folding can lengthen a text: "Straße" has 6 characters and "strasse" 7. A position found in
// folded text is therefore not always the same position in the text it came from.
TEST(ComputerSearch, FoldsCaseAndDiacritics)
{
    const struct {
        QString text;
        QString folded;
    } cases[] = {
        {QStringLiteral("ZÜRICH"), QStringLiteral("zurich")},
        {QStringLiteral("zürich"), QStringLiteral("zurich")},
        {QStringLiteral("Résumé.PDF"), QStringLiteral("resume.pdf")},
        {QStringLiteral("Straße"), QStringLiteral("strasse")},
        {QStringLiteral("ÅNGSTRÖM"), QStringLiteral("angstrom")},
        {QStringLiteral("plain-ascii_42"), QStringLiteral("plain-ascii_42")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComputerSearch::folded(c.text), c.folded) << c.text.toStdString();
}

// A slash anywhere or a leading dot makes the text a path, and blank text is neither. Blanks
// around a word do not matter.
TEST(ComputerSearch, TellsSearchesFromPaths)
{
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("report"), true},    {QStringLiteral(" report "), true}, {QStringLiteral("~/Documents"), false},
        {QStringLiteral("/Users"), false},   {QStringLiteral("docs/old"), false}, {QStringLiteral(".config"), false},
        {QString(), false},                  {QStringLiteral("   "), false},
    };
    for (const auto &[text, search] : cases)
        EXPECT_EQ(ComputerSearch::looksLikeSearch(text), search) << text.toStdString();
}

TEST(ComputerSearch, OrdersByLastUseThenChangeThenNothing)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    // The file was changed a year ago but used yesterday, so it wins over a change 7 days old only
    // if the last use counts before the change date.
    const Hit usedYesterday{QStringLiteral("/a"), now.addYears(-1), now.addDays(-1)};
    const Hit changedLastWeek{QStringLiteral("/b"), now.addDays(-7), std::nullopt};
    const Hit undated{QStringLiteral("/c"), std::nullopt, std::nullopt};
    EXPECT_TRUE(ComputerSearch::newestFirst(usedYesterday, changedLastWeek));
    EXPECT_FALSE(ComputerSearch::newestFirst(changedLastWeek, usedYesterday));
    EXPECT_TRUE(ComputerSearch::newestFirst(changedLastWeek, undated));
    // A hit must not come before itself: sorting needs a strict order, and answering true for
    // equal hits would break std::sort.
    EXPECT_FALSE(ComputerSearch::newestFirst(undated, undated));
}

TEST(ComputerSearch, MergesNamesFirstAndEachPathOnce)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    const Hit oldBudget{QStringLiteral("/d/old budget.txt"), now, std::nullopt};
    // The oldest of the hits, yet expected first, because its name begins with the searched text
    // once case and the blanks around " budget " are ignored.
    const Hit budget{QStringLiteral("/d/Budget.xlsx"), now.addDays(-30), std::nullopt};
    const Hit notes{QStringLiteral("/d/notes.txt"), now.addDays(-2), std::nullopt};
    const Hit plan{QStringLiteral("/d/plan.txt"), now.addDays(-1), std::nullopt};
    // The same file as budget, spelled with "/./" and dated newest. Were paths compared as raw
    // text, it would lead the content hits and make five results instead of four.
    const Hit budgetAgain{QStringLiteral("/d/./Budget.xlsx"), now, std::nullopt};
    const QList<Hit> merged = ComputerSearch::mergeHits({oldBudget, budget}, {notes, budgetAgain, plan},
                                                   QStringLiteral(" budget "), 10);
    ASSERT_EQ(merged.size(), 4);
    EXPECT_EQ(merged.at(0).path, budget.path) << "a name beginning with the text comes before a newer one";
    EXPECT_EQ(merged.at(1).path, oldBudget.path);
    EXPECT_EQ(merged.at(2).path, plan.path) << "content hits newest first, the name hit not again";
    EXPECT_EQ(merged.at(3).path, notes.path);

    QList<Hit> names, contents;
    // The names share one date and none begins with "x", so they must keep the order they came in
    // for /n/49 to sit at index 49. Content hits get newer with i, so the ten places left under
    // the cap of 60 start with /c/49.
    for (int i = 0; i < 50; ++i) {
        names.append({QStringLiteral("/n/%1").arg(i), now, std::nullopt});
        contents.append({QStringLiteral("/c/%1").arg(i), now.addSecs(i), std::nullopt});
    }
    const QList<Hit> capped = ComputerSearch::mergeHits(names, contents, QStringLiteral("x"), 60);
    ASSERT_EQ(capped.size(), 60);
    EXPECT_EQ(capped.at(49).path, QStringLiteral("/n/49"));
    EXPECT_EQ(capped.at(50).path, QStringLiteral("/c/49")) << "the newest content hits follow the names";
}

TEST(ComputerSearch, SnippetsShowTheLineAroundTheFirstWord)
{
    TempHome home;
    // The expected snippet keeps 40 characters before the word and 80 after it, with an ellipsis
    // at both cut ends.
    const QString longLine = QString(100, u'a') + QStringLiteral("needle") + QString(200, u'b');
    // These bytes are not valid UTF-8: 0xe9 would have to be followed by continuation bytes, not a
    // space. The accents come out right only if the text is then read as Latin-1.
    const QByteArray latin1 = QByteArray("caf\xe9 needle cr\xe8me\n");
    // The binary row gives its length, 6 + 1 + 6 = 13, because a plain literal would end at the
    // null byte. In big.log the word stands behind 3 MiB of other data and no snippet is expected.
    const struct {
        QString name;
        QByteArray content;
        QString text;
        std::optional<QString> snippet;
    } cases[] = {
        {QStringLiteral("sum.txt"), "first\n\nsecond\n        total = subtotal + tax\n", QStringLiteral("TAX rate"),
         QStringLiteral("total = subtotal + tax")},
        {QStringLiteral("long.txt"), longLine.toUtf8(), QStringLiteral("needle"),
         u'…' + QString(40, u'a') + QStringLiteral("needle") + QString(80, u'b') + u'…'},
        {QStringLiteral("latin.txt"), latin1, QStringLiteral("needle"), QStringLiteral("café needle crème")},
        {QStringLiteral("cv.md"), "My résumé is here\r\nnext", QStringLiteral("resume"),
         QStringLiteral("My résumé is here")},
        {QStringLiteral("binary.txt"), QByteArray("needle\0needle", 13), QStringLiteral("needle"), std::nullopt},
        {QStringLiteral("picture.png"), "needle", QStringLiteral("needle"), std::nullopt},
        {QStringLiteral("absent.txt"), "nothing here", QStringLiteral("needle"), std::nullopt},
        {QStringLiteral("big.log"), QByteArray(3 * 1024 * 1024, 'x') + "needle", QStringLiteral("needle"),
         std::nullopt},
        {QStringLiteral("blank.txt"), "needle", QStringLiteral("   "), std::nullopt},
    };
    for (const auto &c : cases) {
        const QString path = home.file(QStringLiteral("s/") + c.name, c.content);
        EXPECT_EQ(ComputerSearch::contentSnippet(path, c.text), c.snippet) << c.name.toStdString();
    }
    // A folder named like a text file gives no snippet either.
    EXPECT_EQ(ComputerSearch::contentSnippet(home.folder(QStringLiteral("s/folder.txt")), QStringLiteral("x")),
              std::nullopt);
}

TEST(ScanFilter, LeavesOutHiddenSystemAndPackageInsides)
{
    const QString home = QStringLiteral("/home/ann");
    // "/usrdata/x" shows that system folders match by whole path parts, not by leading letters. A
    // package in the home is itself scanned but its inside is not, whatever the case of its
    // ending. Mounted drives and gvfs shares under /run are let through, though hidden folders on
    // them are still skipped.
    const std::pair<const char *, bool> cases[] = {
        {"/home/ann/Projects/site", false},
        {"/home/ann/.config/app", true},
        {"/home/ann/.cache", true},
        {"/home/ann/Projects/site/.git/objects", true},
        {"/home/ann/Projects/site/node_modules/lib", true},
        {"/usr/share", true},
        {"/usr", true},
        {"/proc/1", true},
        {"/media/ann/Backup/Photos", false},
        {"/run/media/ann/Backup/Photos", false},
        {"/run/media/ann", false},
        {"/run/user/1000/gvfs/smb-share:server=nas,share=files/Docs", false},
        {"/run/user/1000/gvfs/sftp:host=box/.ssh", true},
        {"/run/user/1000/pulse", true},
        {"/run/lock", true},
        {"/usrdata/x", false},
        {"/opt/Tool.app", true},
        {"/home/ann/Apps/Tool.app", false},
        {"/home/ann/Apps/Tool.app/Contents", true},
        {"/home/ann/Story.PAGES/Data", true},
    };
    for (const auto &[path, skipped] : cases)
        EXPECT_EQ(skipsWhenScanning(QString::fromUtf8(path), home), skipped) << path;
    EXPECT_FALSE(skipsWhenScanning(QStringLiteral("/var/home/ann/Notes"), QStringLiteral("/var/home/ann")))
        << "a home under a system folder is the user's own";
    // Being the user's home lifts the system folder rule only; hidden folders below it stay out.
    EXPECT_TRUE(skipsWhenScanning(QStringLiteral("/var/home/ann/.local"), QStringLiteral("/var/home/ann")));
}

} // namespace
