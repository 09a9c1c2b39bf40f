/*
 * Covers the glance at a folder's contents in three parts: reading, sorting and filtering a
 * folder, the shared store that keeps readings for a while, and the hover rules that decide whose
 * panel is open. The first two tests treat FolderGlance as plain data. The other two put a
 * ManualClock in place of the shared Clock, so waiting is done by advance() and takes no real
 * time. Readings come back through a callback, so the store's test also runs the event loop until
 * one arrives.
 */
#include "browser/preview/FolderGlance.h"
#include "platform/Clock.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList glanceNames(const QList<FolderGlance::File> &files)
{
    QStringList names;
    for (const FolderGlance::File &file : files)
        names.append(file.name);
    return names;
}

} // namespace

TEST(FolderGlance, ListsFilesNewestFirstAndCountsFolders)
{
    TempHome home;
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    home.folder(QStringLiteral("box/Sub A"));
    home.folder(QStringLiteral("box/Sub B"));
    // The names with a leading dot are there to be left out: the reading below counts 2 folders,
    // not 3, and 4 files, not 5.
    home.folder(QStringLiteral("box/.hidden"));
    home.file(QStringLiteral("box/.secret"));
    for (const char *name : {"Report 10.pdf", "Report 2.pdf", "older.txt", "newest.txt"})
        home.file(QStringLiteral("box/") + QString::fromUtf8(name));
    TempHome::setModified(home.path(QStringLiteral("box/Report 10.pdf")), day);
    TempHome::setModified(home.path(QStringLiteral("box/Report 2.pdf")), day);
    TempHome::setModified(home.path(QStringLiteral("box/older.txt")), day.addDays(-3));
    TempHome::setModified(home.path(QStringLiteral("box/newest.txt")), day.addDays(2));
    // The order itself, with dates as the listing would give them.
    QList<FolderGlance::File> files{{"/b/old", "old", day.addDays(-1)}, {"/b/none", "none", QDateTime()},
                                    {"/b/Report 10", "Report 10", day}, {"/b/Report 2", "Report 2", day},
                                    {"/b/new", "new", day.addDays(1)}};
    // Newest first gives new, then the two reports of the same time, then old. The tie is settled
    // by name with digits read as numbers, so 2 comes before 10, where a plain text comparison
    // would put "Report 10" first. A file without a valid date goes last.
    FolderGlance::sort(files);
    EXPECT_EQ(glanceNames(files), (QStringList{"new", "Report 2", "Report 10", "old", "none"}));

    const auto glance = FolderGlance::read(home.path(QStringLiteral("box")));
    ASSERT_TRUE(glance);
    EXPECT_EQ(glance->folderCount, 2);
    EXPECT_EQ(glance->files.size(), 4);
    // A folder that cannot be read gives no glance, while an empty one gives a glance without
    // files. Callers can tell the two apart.
    EXPECT_FALSE(FolderGlance::read(home.path(QStringLiteral("missing"))));
    const auto empty = FolderGlance::read(home.folder(QStringLiteral("empty")));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->files.isEmpty());
}

TEST(FolderGlance, AFilterNarrowsByNameUpToItsCaps)
{
    FolderGlance glance;
    for (int i = 0; i < 150; ++i)
        glance.files.append({QStringLiteral("/f/%1").arg(i), QStringLiteral("Scan %1.PDF").arg(i), QDateTime()});
    glance.files.append({QStringLiteral("/f/n"), QStringLiteral("notes.txt"), QDateTime()});
    struct Case {
        const char *filter;
        int count;
    };
    // A filter that is blank once trimmed gives the first 12 files. Any other is matched without
    // regard to case and capped at 100, so "pdf" finds 150 names and returns 100. "scan 149"
    // matches the 150th file alone, which shows that the cap applies to the matches and not to the
    // files searched.
    const Case cases[] = {{"", 12}, {"  \n ", 12}, {" pdf\n", 100}, {"PdF", 100}, {"notes", 1}, {"zzz", 0}, {"scan 149", 1}};
    for (const Case &c : cases)
        EXPECT_EQ(glance.matching(QString::fromUtf8(c.filter)).size(), c.count) << c.filter;
    EXPECT_EQ(glance.matching(QStringLiteral("pdf")).first().name, QStringLiteral("Scan 0.PDF"));
}

TEST(FolderGlances, KeepsAReadingForThirtySeconds)
{
    ManualClock clock;
    Clock::setShared(&clock);
    // Declared after the clock, so it runs first on the way out, even when an assertion returns
    // early. The shared pointer is reset before the clock it points to is gone.
    const auto restore = qScopeGuard([] { Clock::setShared(nullptr); });
    TempHome home;
    const QString folder = home.folder(QStringLiteral("kept"));
    home.file(QStringLiteral("kept/a.txt"));
    QObject context;
    auto ask = [&] {
        // The outer optional says whether the callback has run, the inner one whether the folder
        // could be read. A single optional could not tell "no answer yet" from "unreadable".
        std::optional<std::optional<FolderGlance>> answer;
        FolderGlances::shared().glance(folder, &context, [&](const std::optional<FolderGlance> &glance) { answer = glance; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
        return answer.value_or(std::nullopt);
    };
    ASSERT_EQ(ask()->files.size(), 1);
    home.file(QStringLiteral("kept/b.txt"));
    // The edge of the 30 seconds: at 29 the old reading with one file still counts, and at exactly
    // 30 the folder is read again and b.txt appears.
    clock.advance(29);
    EXPECT_EQ(ask()->files.size(), 1); // the kept reading
    clock.advance(1);
    EXPECT_EQ(ask()->files.size(), 2); // read again

    // A folder that cannot be read is not tried again within the 30 seconds either.
    const QString later = home.path(QStringLiteral("later"));
    std::optional<std::optional<FolderGlance>> gone;
    FolderGlances::shared().glance(later, &context, [&](const std::optional<FolderGlance> &glance) { gone = glance; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.has_value(); }, 5000));
    EXPECT_FALSE(gone->has_value());
    home.folder(QStringLiteral("later"));
    gone.reset();
    // The folder exists by now and the clock has not moved, so a fresh reading would hold a value.
    // Getting none shows that the failure itself was kept.
    FolderGlances::shared().glance(later, &context, [&](const std::optional<FolderGlance> &glance) { gone = glance; });
    ASSERT_TRUE(gone.has_value()); // answered at once from what is kept
    EXPECT_FALSE(gone->has_value());
}

TEST(FavoriteGlanceHover, OpensAfterARestSwitchesAtOnceAndClosesAfterAPause)
{
    ManualClock clock;
    Clock::setShared(&clock);
    const auto restore = qScopeGuard([] { Clock::setShared(nullptr); });
    FavoriteGlanceHover hover;
    bool may = true;
    // Captured by reference, so flipping may later changes the answer without setting the callback
    // again.
    hover.mayOpen = [&] { return may; };
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();

    // Crossing a row quickly opens nothing.
    hover.rowHover(a, true);
    // 0.4 s is short of the 0.5 s rest, and leaving calls the opening off: the full second that
    // follows must not complete it.
    clock.advance(0.4);
    hover.rowHover(a, false);
    clock.advance(1);
    EXPECT_EQ(hover.shown(), std::nullopt);

    // Resting opens; moving into the panel within 0.3 s keeps it.
    hover.rowHover(a, true);
    clock.advance(0.5);
    EXPECT_EQ(hover.shown(), a);
    hover.rowHover(a, false);
    // Leaving the row started the 0.3 s towards closing. The panel is reached after 0.2 s, which
    // stops it, so the second that follows closes nothing.
    clock.advance(0.2);
    hover.setOverPanel(true);
    clock.advance(1);
    EXPECT_EQ(hover.shown(), a);
    // Another row switches at once; a late "left" of the old row keeps the new one.
    hover.setOverPanel(false);
    // b is entered before a reports that it was left. The clock does not move in between, so b
    // needs no rest of its own while a panel is open, and a's leaving must not start closing b.
    hover.rowHover(b, true);
    hover.rowHover(a, false);
    EXPECT_EQ(hover.shown(), b);
    // Leaving everything closes 0.3 s later.
    hover.rowHover(b, false);
    // 0.29 s is just inside the pause and 0.31 s just past it.
    clock.advance(0.29);
    EXPECT_EQ(hover.shown(), b);
    clock.advance(0.02);
    EXPECT_EQ(hover.shown(), std::nullopt);

    // While a button is down nothing opens.
    may = false;
    hover.rowHover(a, true);
    clock.advance(1);
    EXPECT_EQ(hover.shown(), std::nullopt);
    may = true;
    // Leaves the row so that the next entry starts a new rest, now with opening allowed.
    hover.rowHover(a, false);

    // Held: neither leaving nor other rows change it; only dismiss closes.
    hover.hold(); // nothing shown: no effect
    hover.rowHover(a, true);
    clock.advance(0.5);
    ASSERT_EQ(hover.shown(), a);
    hover.hold();
    hover.rowHover(a, false);
    // b is entered while a is held, so b is the row under the pointer when dismiss() comes. That
    // is the row which must not open by itself afterwards.
    hover.rowHover(b, true);
    clock.advance(2);
    EXPECT_EQ(hover.shown(), a);
    hover.dismiss();
    EXPECT_EQ(hover.shown(), std::nullopt);
    // After a dismiss the row under the pointer opens nothing until it is entered again.
    clock.advance(2);
    EXPECT_EQ(hover.shown(), std::nullopt);
    // A new entry counts even though b was never reported as left. It needs the full rest again:
    // nothing at 0.49 s, open at 0.50 s.
    hover.rowHover(b, true);
    clock.advance(0.49);
    EXPECT_EQ(hover.shown(), std::nullopt);
    clock.advance(0.01);
    EXPECT_EQ(hover.shown(), b);
}
