/*
 * Runs the switcher's file and folder searches over a small temporary home and checks which rows
 * come back, in what order and when. findFiles and findPlaces hand their rows to a callback, so
 * the fixture's helpers start a search, wait and return the rows; a test that needs other inputs
 * changes them before it calls the helper. homeFiles is tested apart from the fixture, since it
 * takes a folder and a cancel flag and returns its rows directly. Where order is not the point,
 * titles are sorted before they are compared.
 */
#include "browser/search/SearchIndex.h"
#include "browser/search/SwitcherSearch.h"
#include "platform/WorkerPools.h"
#include "support/StartedIndex.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// In the rows' order.
QStringList rowTitles(const QList<QuickSwitchItem> &rows)
{
    QStringList out;
    for (const QuickSwitchItem &row : rows)
        out.append(row.title);
    return out;
}

// Sorted, so an expectation does not depend on ranking. It has to be written in sorted order
// itself: "Old reports" before "Reports".
QStringList titles(const QList<QuickSwitchItem> &rows)
{
    QStringList out;
    for (const QuickSwitchItem &row : rows)
        out.append(row.title);
    out.sort();
    return out;
}

class SwitcherSearchTest : public ::testing::Test {
protected:
    SwitcherSearchTest()
    {
        // The tree is written before the index is started on it. Names and contents overlap on
        // purpose: "figures" is in one file's name and in the text of two others.
        home.file(QStringLiteral("Docs/report.txt"), "the yearly figures");
        home.file(QStringLiteral("Docs/core notes.txt"), "nothing");
        home.file(QStringLiteral("Docs/photo.jpg"));
        home.file(QStringLiteral("Docs/summary.txt"), "yearly figures again");
        home.file(QStringLiteral("Docs/figures.csv"), "1,2");
        // The length is needed because the text has a zero byte in it, where a plain C string
        // would end: 6 letters, the zero and 7 letters make 14. Both searched words are in there,
        // so only its being binary keeps the file out of the answers.
        home.file(QStringLiteral("Docs/blob.bin"), QByteArray("yearly\0figures", 14));
        // Both folders match "reports", one directly in the home and one inside Docs, which lets
        // the tests tell ranking and leaving out apart.
        home.folder(QStringLiteral("Reports"));
        home.folder(QStringLiteral("Docs/Old reports"));
        index = startedIndex(home);
        inputs.home = home.path();
    }
    ~SwitcherSearchTest() override
    {
        // Searches are given the bare index pointer, so the workers must be done before the index
        // is freed.
        WorkerPools::drainAll(30000);
        index.reset();
    }

    // The last answer, once the search has ended.
    QList<QuickSwitchItem> files(const QString &text, const std::shared_ptr<std::atomic_bool> &cancelled = {})
    {
        // Empty until the callback runs, which keeps "no answer yet" apart from "answered with no
        // rows". A later answer replaces an earlier one.
        std::optional<QList<QuickSwitchItem>> answer;
        SwitcherSearch::findFiles(index.get(), text, [&](const QList<QuickSwitchItem> &rows) { answer = rows; }, cancelled);
        // Draining lets the worker part end, and the event loop then delivers what it posted.
        // Without the drain the helper could return an early answer that lacks later rows.
        WorkerPools::drainAll(30000);
        QCoreApplication::processEvents();
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one. A search that never answers therefore fails here and yields an empty list.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        return answer.value_or(QList<QuickSwitchItem>());
    }
    static QStringList inOrder(const QList<QuickSwitchItem> &rows)
    {
        QStringList out;
        for (const QuickSwitchItem &row : rows)
            out.append(row.title);
        return out;
    }
    // Returns as soon as an answer is there, without draining the workers as files() does. The
    // paths in offered are folders to leave out.
    QList<QuickSwitchItem> places(const QString &text, const QSet<QString> &offered = {})
    {
        std::optional<QList<QuickSwitchItem>> answer;
        SwitcherSearch::findPlaces(index.get(), text, offered, inputs, [&](const QList<QuickSwitchItem> &rows) { answer = rows; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        return answer.value_or(QList<QuickSwitchItem>());
    }

    TempHome home;
    std::unique_ptr<SearchIndex> index;
    QuickSwitcherModel::Inputs inputs;
};

TEST_F(SwitcherSearchTest, ShortWordsMatchTheStartOfNamesLongerOnesAnywhere)
{
    // "re" finds report.txt but not core notes.txt, where it stands only inside a word, while the
    // longer "ore" is found there. "co no" shows that each short word may start a different word
    // of the name: "core" and "notes".
    const struct {
        QString text;
        QStringList files;
    } cases[] = {
        {QStringLiteral("re"), {QStringLiteral("report.txt")}},
        {QStringLiteral("RE"), {QStringLiteral("report.txt")}},
        {QStringLiteral("ore"), {QStringLiteral("core notes.txt")}},
        {QStringLiteral("co no"), {QStringLiteral("core notes.txt")}},
        {QStringLiteral("port"), {QStringLiteral("report.txt")}},
        {QStringLiteral("zzz"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titles(files(c.text)), c.files) << c.text.toStdString();
}

TEST_F(SwitcherSearchTest, FilesCarryTheirKindAndTheirLineAndFoldersLeaveOutWhatIsOffered)
{
    // Exactly one row, although two folders also have "report" in their names: folders are not
    // part of the file answer.
    const QList<QuickSwitchItem> found = files(QStringLiteral("report"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().category, FileCategory::documents);
    EXPECT_EQ(found.first().detail, QStringLiteral("~/Docs"));
    const QList<QuickSwitchItem> photo = files(QStringLiteral("photo"));
    ASSERT_EQ(photo.size(), 1);
    EXPECT_EQ(photo.first().category, FileCategory::images);

    EXPECT_EQ(titles(places(QStringLiteral("reports"))), (QStringList{QStringLiteral("Old reports"), QStringLiteral("Reports")}));
    // Offered folders are told by their full path, so leaving out Reports in the home does not
    // touch the one inside Docs.
    EXPECT_EQ(titles(places(QStringLiteral("reports"), {home.path(QStringLiteral("Reports"))})),
              QStringList{QStringLiteral("Old reports")});
}

TEST_F(SwitcherSearchTest, FilesAreFoundByTheWordsInsideThemAfterTheNames)
{
    const struct {
        QString text;
        QStringList byName;   // shown first, in this order
        QStringList byText;   // then these, newest first
    } cases[] = {
        {QStringLiteral("figures"), {QStringLiteral("figures.csv")}, {QStringLiteral("report.txt"), QStringLiteral("summary.txt")}},
        // Every word, anywhere in the text, in any case; a binary file is never read.
        {QStringLiteral("FIGURES yearly"), {}, {QStringLiteral("report.txt"), QStringLiteral("summary.txt")}},
        {QStringLiteral("yearly nothing"), {}, {}},
        {QStringLiteral("nothing"), {}, {QStringLiteral("core notes.txt")}},
        // Words too short for the index are looked for in names only.
        {QStringLiteral("ly"), {}, {}},
    };
    for (const auto &c : cases) {
        const QStringList shown = inOrder(files(c.text));
        // The first rows must be the name matches in their exact order. With no name matches this
        // compares two empty lists, and all the rows count as text matches.
        EXPECT_EQ(shown.mid(0, c.byName.size()), c.byName) << c.text.toStdString();
        QStringList rest = shown.mid(c.byName.size());
        // Sorting fixes which files follow the name matches, but leaves their order untested.
        rest.sort();
        EXPECT_EQ(rest, c.byText) << c.text.toStdString();
    }
    const QList<QuickSwitchItem> found = files(QStringLiteral("yearly"));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first().detail, QStringLiteral("~/Docs"));
    // A row without a snippet becomes an empty string here and fails the check.
    EXPECT_TRUE(found.first().snippet.value_or(QString()).contains(QStringLiteral("yearly")));

    // A search ended by a newer one answers no more: not even its names.
    auto cancelled = std::make_shared<std::atomic_bool>(true);
    bool answered = false;
    SwitcherSearch::findFiles(index.get(), QStringLiteral("figures"), [&](const QList<QuickSwitchItem> &) { answered = true; },
                              cancelled);
    // Both steps are needed for the silence to mean something: the drain ends the work, and the
    // event loop would deliver an answer if one had been posted.
    WorkerPools::drainAll(30000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST_F(SwitcherSearchTest, FoldersInsideAWorkspacesFoldersComeFirst)
{
    // Without a workspace the exact name leads.
    ASSERT_EQ(places(QStringLiteral("reports")).first().title, QStringLiteral("Reports"));
    const QUuid id = QUuid::createUuid();
    StoreLookups::WorkspaceInfo workspace;
    workspace.id = id;
    inputs.workspaces = {workspace};
    StoreLookups &stores = StoreLookups::shared();
    // The lookups are shared by the whole process, so the real one is kept here and put back
    // below.
    const auto saved = stores.workspaceFolders;
    // Names Docs as the folder of this one workspace. "Old reports" lies inside it and "Reports"
    // does not, so the ranking must turn round.
    stores.workspaceFolders = [&](const QUuid &of) {
        return of == id ? QList<StoreLookups::WorkspaceFolder>{{id, home.path(QStringLiteral("Docs")), true}}
                        : QList<StoreLookups::WorkspaceFolder>{};
    };
    const QList<QuickSwitchItem> ranked = places(QStringLiteral("reports"));
    // Put back before the first ASSERT, which may leave the test early. The replacement refers to
    // the local id and must not outlive it.
    stores.workspaceFolders = saved;
    ASSERT_EQ(ranked.size(), 2);
    EXPECT_EQ(ranked.first().title, QStringLiteral("Old reports"));
}

}

namespace {

// The index is read on a worker: a search started from the main thread answers later, through
// its event loop, never inside the call that a keystroke makes.
TEST_F(SwitcherSearchTest, IndexLookUpsAnswerLaterSoTheKeystrokeTurnEndsAtOnce)
{
    // Each search is wrapped to take just a callback, so both go through the same timing check.
    const struct {
        const char *what;
        std::function<void(const QuickSwitcherModel::Done &)> search;
        QString title;
    } cases[] = {
        {"places",
         [&](const QuickSwitcherModel::Done &done) { SwitcherSearch::findPlaces(index.get(), QStringLiteral("rep"), {}, inputs, done); },
         QStringLiteral("Reports")},
        {"files", [&](const QuickSwitcherModel::Done &done) { SwitcherSearch::findFiles(index.get(), QStringLiteral("report"), done); },
         QStringLiteral("report.txt")},
    };
    for (const auto &c : cases) {
        // True only while the search call is on the stack, so the callback can tell whether it
        // runs inside that call.
        bool inCall = true;
        bool answeredInCall = false;
        std::optional<QList<QuickSwitchItem>> answer;
        c.search([&](const QList<QuickSwitchItem> &rows) {
            // Once set it stays set, so a later answer that comes in time cannot hide an earlier
            // one given inside the call.
            answeredInCall = answeredInCall || inCall;
            answer = rows;
        });
        inCall = false;
        EXPECT_FALSE(answeredInCall) << c.what;
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); })) << c.what;
        // Only looks for the title among the rows, since "rep" matches the folder "Old reports" as
        // well.
        EXPECT_TRUE(titles(*answer).contains(c.title)) << c.what << ": " << titles(*answer).join(u',').toStdString();
        WorkerPools::drainAll(30000);
    }
}

}

// The Home search's file rows are the switcher's: the same search, the same rows.
TEST(SwitcherSearchHome, FilesByNameThenContentsGroupedByKind)
{
    TempHome home;
    home.file("Documents/Trip plan.txt", "Lisbon in May");
    home.file("Pictures/trip.png", "png");
    // Same folder and type as trip.png; the name is what sets it apart, and it is expected under
    // screenshots, after the plain picture.
    home.file("Pictures/Screenshot from 2026-03-01 trip.png", "png");
    home.file("Notes/ideas.md", "A TRIP to the coast, maybe");
    home.file("Notes/other.md", "nothing here");
    // Both folder names contain the word, so a folder that slipped into the rows would show.
    home.folder("Trips/trip-photos");
    std::atomic_bool cancelled = false;
    const QList<QuickSwitchItem> rows = SwitcherSearch::homeFiles("trip", home.path(), {}, &cancelled);
    // Pictures first, then screenshots, then the rest in hit order; no folder, each file once.
    EXPECT_EQ(rowTitles(rows).mid(0, 2), (QStringList{"trip.png", "Screenshot from 2026-03-01 trip.png"}));
    EXPECT_EQ(rows.at(1).category, FileCategory::screenshots);
    EXPECT_TRUE(rowTitles(rows).contains("Trip plan.txt"));
    EXPECT_TRUE(rowTitles(rows).contains("ideas.md")) << "found by contents";
    EXPECT_FALSE(rowTitles(rows).contains("other.md"));
    EXPECT_FALSE(rowTitles(rows).contains("trip-photos"));
    EXPECT_EQ(rowTitles(rows).count("trip.png"), 1);
    // The check above already made sure that ideas.md is among the rows, so this loop cannot pass
    // by finding nothing. The snippet keeps the file's own capitals though the search was in small
    // letters.
    for (const QuickSwitchItem &row : rows) {
        if (row.title == "ideas.md") {
            EXPECT_EQ(row.snippet.value_or(QString()), "A TRIP to the coast, maybe");
        }
    }

    // With the flag set before the call the answer is empty, not just shorter.
    cancelled = true;
    EXPECT_TRUE(SwitcherSearch::homeFiles("trip", home.path(), {}, &cancelled).isEmpty());
}

TEST(SwitcherSearchHome, KeepsAtMostFortyFiles)
{
    TempHome home;
    // The word is only in the contents, and there are more matching files than the limit, so a
    // result of exactly kFiles shows that the list was cut.
    for (int i = 0; i < 70; ++i)
        home.file(QString("Logs/entry %1.log").arg(i), "kettle");
    std::atomic_bool cancelled = false;
    EXPECT_EQ(SwitcherSearch::homeFiles("kettle", home.path(), {}, &cancelled).size(), SwitcherSearch::kFiles);
}
