#include "browser/fileops/BatchRename.h"
#include "browser/fileops/BatchRenameJournal.h"
#include "support/ByteNames.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <limits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QList<BatchRenameItem> itemsIn(const QString &folder, const QStringList &names, const QSet<QString> &folders = {})
{
    QList<BatchRenameItem> items;
    for (const QString &name : names)
        items.append({folder + u'/' + name, folders.contains(name)});
    return items;
}

QStringList newNames(const QList<BatchRenameRow> &rows)
{
    QStringList names;
    for (const BatchRenameRow &row : rows)
        names.append(row.newName);
    return names;
}

BatchRenameRule numbered(const QString &name, qint64 start)
{
    BatchRenameRule rule;
    rule.mode = BatchRenameMode::number;
    rule.name = name;
    rule.start = start;
    return rule;
}

TEST(BatchRename, NumbersArePaddedToTheLastNumbersWidth)
{
    const QStringList three = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    EXPECT_EQ(newNames(BatchRename::rows(numbered(QStringLiteral("Trip"), 1), itemsIn(QStringLiteral("/p"), three), {})),
              (QStringList {QStringLiteral("Trip 01.jpg"), QStringLiteral("Trip 02.jpg"), QStringLiteral("Trip 03.jpg")}));
    EXPECT_EQ(newNames(BatchRename::rows(numbered(QStringLiteral("Trip"), 9), itemsIn(QStringLiteral("/p"), three), {})),
              (QStringList {QStringLiteral("Trip 09.jpg"), QStringLiteral("Trip 10.jpg"), QStringLiteral("Trip 11.jpg")}));
    EXPECT_EQ(newNames(BatchRename::rows(numbered(QStringLiteral("   "), 1), itemsIn(QStringLiteral("/p"), three), {})),
              (QStringList {QStringLiteral("01.jpg"), QStringLiteral("02.jpg"), QStringLiteral("03.jpg")}));
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(QStringLiteral("f%1.png").arg(i));
    const QList<BatchRenameRow> rows = BatchRename::rows(numbered(QStringLiteral("Trip"), 1), itemsIn(QStringLiteral("/p"), hundred), {});
    EXPECT_EQ(rows.first().newName, QStringLiteral("Trip 001.png"));
    EXPECT_EQ(rows.last().newName, QStringLiteral("Trip 100.png"));
}

TEST(BatchRename, NumbersThatWouldOverflowAreRefused)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const auto items = itemsIn(QStringLiteral("/p"), {QStringLiteral("a"), QStringLiteral("b")});
    for (const BatchRenameRow &row : BatchRename::rows(numbered(QStringLiteral("x"), max), items, {}))
        EXPECT_TRUE(row.problem.has_value());
    const QList<BatchRenameRow> fits = BatchRename::rows(numbered(QStringLiteral("x"), max - 1), items, {});
    EXPECT_FALSE(fits.first().problem.has_value());
    EXPECT_EQ(fits.last().newName, QStringLiteral("x ") + QString::number(max));
}

TEST(BatchRename, AddAndReplaceWorkOnTheStem)
{
    BatchRenameRule add;
    add.mode = BatchRenameMode::add;
    add.text = QStringLiteral("-old");
    add.before = false;
    EXPECT_EQ(newNames(BatchRename::rows(add, itemsIn(QStringLiteral("/p"), {QStringLiteral("a.tar.gz"), QStringLiteral("Photos.2024"), QStringLiteral(".zshrc")}, {QStringLiteral("Photos.2024")}), {})),
              (QStringList {QStringLiteral("a.tar-old.gz"), QStringLiteral("Photos.2024-old"), QStringLiteral(".zshrc-old")}));

    BatchRenameRule replace;
    replace.mode = BatchRenameMode::replace;
    replace.find = QStringLiteral("IMG");
    const QList<BatchRenameRow> rows = BatchRename::rows(replace, itemsIn(QStringLiteral("/p"), {QStringLiteral("IMG.jpg")}), {});
    EXPECT_EQ(rows.first().newName, QStringLiteral(".jpg"));
    EXPECT_EQ(rows.first().problem, std::optional<QString>(QStringLiteral("Type a name.")));
    replace.find = QStringLiteral("jpg");
    replace.replaceWith = QStringLiteral("png");
    EXPECT_EQ(newNames(BatchRename::rows(replace, itemsIn(QStringLiteral("/p"), {QStringLiteral("a.jpg")}), {})),
              QStringList {QStringLiteral("a.jpg")});
}

TEST(BatchRename, ProblemsOfClashingAndOddNames)
{
    BatchRenameRule rule;
    rule.mode = BatchRenameMode::replace;
    rule.find = QStringLiteral("x");
    rule.replaceWith = QStringLiteral("Y");
    // Two new names that differ only in case.
    const auto rows = BatchRename::rows(rule, itemsIn(QStringLiteral("/p"), {QStringLiteral("x.txt"), QStringLiteral("y.txt")}), {});
    EXPECT_EQ(rows[0].problem, std::optional<QString>(QStringLiteral("Two would be called “Y.txt”.")));
    EXPECT_EQ(rows[1].problem, std::optional<QString>(QStringLiteral("Two would be called “y.txt”.")));
    // A listed name outside the selection is taken; ":" is an ordinary character here.
    rule.replaceWith = QStringLiteral("a:b");
    const auto taken = BatchRename::rows(rule, itemsIn(QStringLiteral("/p"), {QStringLiteral("x.txt")}), {QStringLiteral("a:b.txt"), QStringLiteral("x.txt")});
    EXPECT_EQ(taken[0].problem, std::optional<QString>(QStringLiteral("“a:b.txt” is already in this folder.")));
    rule.replaceWith = QString(253, QLatin1Char('n'));
    EXPECT_EQ(BatchRename::rows(rule, itemsIn(QStringLiteral("/p"), {QStringLiteral("x.txt")}), {})[0].problem,
              std::optional<QString>(QStringLiteral("That name is too long.")));
}

// Names are compared in lower case, ASCII or not; a listed name that is one of the
// items' own is not taken.
TEST(BatchRename, ClashesAreFoundWhateverTheLetterCase)
{
    struct Case {
        const char *what;
        BatchRenameRule rule;
        QStringList names;
        QSet<QString> listed;
        QList<std::optional<QString>> problems;
    };
    BatchRenameRule after;
    after.mode = BatchRenameMode::add;
    after.text = QStringLiteral(" (1)");
    after.before = false;
    BatchRenameRule same;
    same.mode = BatchRenameMode::replace;
    same.find = QStringLiteral("q");
    const std::optional<QString> none;
    const Case cases[] = {
        {"a listed name in other case is taken, an own name is not", numbered(QStringLiteral("Trip"), 1),
         {QStringLiteral("TRIP 02.txt"), QStringLiteral("x.txt")},
         {QStringLiteral("TRIP 02.txt"), QStringLiteral("x.txt"), QStringLiteral("trip 01.TXT")},
         {QStringLiteral("“Trip 01.txt” is already in this folder."), none}},
        {"outside ASCII", after, {QStringLiteral("Émile.txt")}, {QStringLiteral("Émile.txt"), QStringLiteral("émile (1).TXT")},
         {QStringLiteral("“Émile (1).txt” is already in this folder.")}},
        {"two new names in other case, outside ASCII", same, {QStringLiteral("Ä.txt"), QStringLiteral("ä.txt")}, {},
         {QStringLiteral("Two would be called “Ä.txt”."), QStringLiteral("Two would be called “ä.txt”.")}},
        {"an extension outside ASCII in other case", numbered(QStringLiteral("x"), 1),
         {QStringLiteral("IMG.HÉIC"), QStringLiteral("b.Ü")},
         {QStringLiteral("IMG.HÉIC"), QStringLiteral("b.Ü"), QStringLiteral("X 01.héic")},
         {QStringLiteral("“x 01.HÉIC” is already in this folder."), none}},
        {"an unchanged name is never taken by itself", same, {QStringLiteral("Notes.md")}, {QStringLiteral("notes.MD")}, {none}},
    };
    const auto problemsOf = [](const QList<BatchRenameRow> &rows) {
        QList<std::optional<QString>> problems;
        for (const BatchRenameRow &row : rows)
            problems.append(row.problem);
        return problems;
    };
    for (const Case &c : cases) {
        const QList<BatchRenameItem> items = itemsIn(QStringLiteral("/p"), c.names);
        EXPECT_EQ(problemsOf(BatchRename::rows(c.rule, items, c.listed)), c.problems) << c.what;
        // The same through names read once and kept for every keystroke, and through items
        // that carry their names.
        QList<BatchRenameItem> named;
        for (const BatchRenameItem &item : items)
            named.append(BatchRenameItem::of(item.path, item.isFolder));
        const BatchRename::ListedNames kept(c.listed);
        for (int keystroke = 0; keystroke < 2; ++keystroke) {
            EXPECT_EQ(problemsOf(BatchRename::rows(c.rule, items, kept)), c.problems) << c.what;
            EXPECT_EQ(BatchRename::rows(c.rule, named, kept), BatchRename::rows(c.rule, items, c.listed)) << c.what;
        }
    }
}

// A preview of many items, made in pieces side by side, gives every row the name and the
// problem it would have alone: numbers and extensions across the pieces' bounds, names that
// clash from one piece to another, outside ASCII too, and a name the folder holds.
TEST(BatchRename, ManyItemsGetTheRowsOfOneWalkOverThem)
{
    constexpr int kCount = 3 * 16384 + 7;
    QStringList names;
    for (int i = 0; i < kCount; ++i)
        names.append(QStringLiteral("IMG_%1.jpg").arg(i));
    names[5] = QStringLiteral("Été A.jpg");
    names[kCount - 2] = QStringLiteral("été a.JPG");
    const QList<BatchRenameItem> items = itemsIn(QStringLiteral("/p"), names);
    QSet<QString> listed(names.cbegin(), names.cend());
    listed.insert(QStringLiteral("IMG_20000 (1).jpg"));
    const auto extensionOf = [&](int i) { return names.at(i).mid(names.at(i).lastIndexOf(u'.')); };
    const auto stemOf = [&](int i) { return names.at(i).left(names.at(i).lastIndexOf(u'.')); };

    BatchRenameRule after;
    after.mode = BatchRenameMode::add;
    after.text = QStringLiteral(" (1)");
    after.before = false;
    BatchRenameRule replace;
    replace.mode = BatchRenameMode::replace;
    replace.find = QStringLiteral("IMG_");
    replace.replaceWith = QStringLiteral("Trip-");
    struct Case {
        const char *what;
        BatchRenameRule rule;
        std::function<QString(int)> newName;
        QMap<int, QString> problems;
        int sharing = 0;
    };
    const Case cases[] = {
        {"added after", after, [&](int i) -> QString { return stemOf(i) + QStringLiteral(" (1)") + extensionOf(i); },
         {{5, BatchRename::duplicateProblem(QStringLiteral("Été A (1).jpg"))},
          {20000, QStringLiteral("“IMG_20000 (1).jpg” is already in this folder.")},
          {kCount - 2, BatchRename::duplicateProblem(QStringLiteral("été a (1).JPG"))}},
         2},
        {"numbered", numbered(QStringLiteral("x"), 1),
         [&](int i) -> QString { return QStringLiteral("x %1").arg(i + 1, 5, 10, QLatin1Char('0')) + extensionOf(i); }, {}, 0},
        {"replaced", replace, [&](int i) -> QString { return QString(stemOf(i)).replace(QStringLiteral("IMG_"), QStringLiteral("Trip-")) + extensionOf(i); },
         // Two names that stay as they are still share their lower case.
         {{5, BatchRename::duplicateProblem(QStringLiteral("Été A.jpg"))},
          {kCount - 2, BatchRename::duplicateProblem(QStringLiteral("été a.JPG"))}},
         2},
    };
    BatchRename::Preview preview(items, BatchRename::ListedNames(listed));
    for (int keystroke = 0; keystroke < 2; ++keystroke) {
        for (const Case &c : cases) {
            const QList<BatchRenameRow> &rows = preview.rows(c.rule);
            ASSERT_EQ(rows.size(), kCount) << c.what;
            int wrongNames = 0;
            QMap<int, QString> problems;
            for (int i = 0; i < kCount; ++i) {
                wrongNames += rows.at(i).newName == c.newName(i) ? 0 : 1;
                if (rows.at(i).problem)
                    problems.insert(i, *rows.at(i).problem);
            }
            EXPECT_EQ(wrongNames, 0) << c.what;
            EXPECT_EQ(problems, c.problems) << c.what;
            EXPECT_EQ(preview.summary().changing, kCount - int(c.problems.size())) << c.what;
            EXPECT_EQ(preview.summary().sharing, c.sharing) << c.what;
        }
    }
}

// A preview kept while the user types gives at each keystroke the rows a new one would, as
// problems come and go and names outgrow their storage; rows handed out earlier keep what
// they said.
TEST(BatchRename, AKeptPreviewMatchesAFreshOneAtEveryKeystroke)
{
    const QStringList names = {QStringLiteral("IMG_1.jpg"), QStringLiteral("img_2.JPG"), QStringLiteral(".hidden"),
                               QStringLiteral("Émile.héic"), QStringLiteral("notes"), QStringLiteral("a.tar.gz")};
    const QList<BatchRenameItem> items = itemsIn(QStringLiteral("/p"), names, {QStringLiteral("notes")});
    const QSet<QString> listed = QSet<QString>(names.cbegin(), names.cend()) | QSet<QString>{QStringLiteral("x 1.jpg")};
    BatchRenameRule replace;
    replace.mode = BatchRenameMode::replace;
    replace.replaceWith = QStringLiteral("a much longer text than any name had before");
    BatchRenameRule add;
    add.mode = BatchRenameMode::add;
    add.before = false;
    std::vector<BatchRenameRule> typed;
    for (const char *find : {"I", "IM", "IMG_", "_", "x"}) {
        replace.find = QString::fromUtf8(find);
        typed.push_back(replace);
    }
    for (const char *text : {"", " ", "x", "/", " (edited)", ""}) { // blank, a fault, then fine
        add.text = QString::fromUtf8(text);
        typed.push_back(add);
    }
    for (const char *name : {"x", "", "Trip", "Summer in Lisbon"})
        typed.push_back(numbered(QString::fromUtf8(name), 1));
    typed.push_back(numbered(QStringLiteral("x"), std::numeric_limits<qint64>::max())); // too big
    typed.push_back(numbered(QStringLiteral("x"), 1)); // the names are taken again
    replace.find = QStringLiteral("1");
    replace.replaceWith = QStringLiteral("2");
    typed.push_back(replace); // "IMG_2.jpg" and "img_2.JPG" would share a name
    replace.find = QStringLiteral("3");
    typed.push_back(replace); // and no longer

    BatchRename::Preview preview(items, BatchRename::ListedNames(listed));
    QList<BatchRenameRow> handedOut;
    QList<BatchRenameRow> handedOutThen;
    const QList<BatchRenameRow> *lastMade = nullptr;
    QList<BatchRenameRow> lastExpected;
    int problems = 0;
    for (const BatchRenameRule &rule : typed) {
        const QList<BatchRenameRow> expected = BatchRename::rows(rule, items, listed);
        EXPECT_EQ(preview.rows(rule), expected) << newNames(expected).join(u'|').toStdString();
        EXPECT_EQ(preview.rows(), expected);
        // Its summary is what the rows come to.
        int changing = 0;
        int sharing = 0;
        std::optional<QString> firstProblem;
        for (const BatchRenameRow &row : expected) {
            changing += row.changes() && !row.problem ? 1 : 0;
            sharing += row.problem == BatchRename::duplicateProblem(row.newName) ? 1 : 0;
            if (!firstProblem)
                firstProblem = row.problem;
        }
        EXPECT_EQ(preview.summary().changing, changing);
        EXPECT_EQ(preview.summary().sharing, sharing);
        EXPECT_EQ(preview.summary().firstProblem, firstProblem);
        EXPECT_EQ(handedOut, handedOutThen) << "rows handed out before changed with the next keystroke";
        // The previous keystroke's rows, in their own storage, stood unchanged meanwhile: a
        // sheet shows them while the next are made on a worker.
        if (lastMade) {
            EXPECT_EQ(*lastMade, lastExpected) << "the rows made before were written over";
        }
        lastMade = &preview.rows();
        lastExpected = expected;
        handedOut = preview.rows();
        handedOutThen = expected;
        problems += int(std::count_if(expected.cbegin(), expected.cend(), [](const BatchRenameRow &r) { return r.problem.has_value(); }));
    }
    EXPECT_GT(problems, 10) << "the typing should meet problems";
    // Names listed anew are checked from the next rows on.
    preview.setListedNames(BatchRename::ListedNames(QSet<QString>{QStringLiteral("x 01.jpg")}));
    EXPECT_EQ(preview.rows(numbered(QStringLiteral("x"), 1)),
              BatchRename::rows(numbered(QStringLiteral("x"), 1), items, QSet<QString>{QStringLiteral("x 01.jpg")}));
    EXPECT_EQ(preview.rows().at(0).problem, QStringLiteral("“x 01.jpg” is already in this folder."));
}

TEST(BatchRename, NamesPassBetweenTheSelectedItems)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("P"));
    home.file(QStringLiteral("P/Trip 02.jpg"), "two");
    home.file(QStringLiteral("P/Trip 01.jpg"), "one");
    const auto rows = BatchRename::rows(numbered(QStringLiteral("Trip"), 1),
                                        itemsIn(folder, {QStringLiteral("Trip 02.jpg"), QStringLiteral("Trip 01.jpg")}),
                                        {QStringLiteral("Trip 01.jpg"), QStringLiteral("Trip 02.jpg")});
    for (const BatchRenameRow &row : rows)
        EXPECT_FALSE(row.problem.has_value());
    const BatchRename::Outcome outcome = BatchRename::perform(rows);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.moves.size(), 2);
    QFile one(folder + QStringLiteral("/Trip 01.jpg"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), QByteArray("two"));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".quendo-rename-*")}, QDir::Hidden | QDir::AllEntries).isEmpty());

    EXPECT_TRUE(BatchRename::revert(outcome.moves).notRenamed.isEmpty());
    QFile back(folder + QStringLiteral("/Trip 02.jpg"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("two"));
}

// An item gone after the rows were made: its move out of the way fails, and every item
// moved before it goes back; nothing is renamed.
TEST(BatchRename, AFailedMoveOutOfTheWayRollsEverythingBack)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("P"));
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        home.file(QStringLiteral("P/") + QLatin1String(name), name);
    const auto rows = BatchRename::rows(numbered(QStringLiteral("New"), 1),
                                        itemsIn(folder, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}), {});
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/c.txt")));
    const BatchRename::Outcome outcome = BatchRename::perform(rows);
    EXPECT_EQ(outcome.error, ENOENT);
    EXPECT_TRUE(outcome.moves.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

TEST(BatchRename, ANameTakenMeanwhileCostsOnlyThatItem)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("P"));
    home.file(QStringLiteral("P/a.txt"), "a");
    home.file(QStringLiteral("P/b.txt"), "b");
    const auto rows = BatchRename::rows(numbered(QStringLiteral("New"), 1),
                                        itemsIn(folder, {QStringLiteral("a.txt"), QStringLiteral("b.txt")}), {});
    home.file(QStringLiteral("P/New 02.txt"), "someone else's");
    const BatchRename::Outcome outcome = BatchRename::perform(rows);
    EXPECT_EQ(outcome.moves.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/New 01.txt")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/b.txt")));
    // Putting back when a name is taken again reports it and leaves the item.
    home.file(QStringLiteral("P/a.txt"), "new a");
    EXPECT_EQ(BatchRename::revert(outcome.moves).notRenamedNames(), QStringList {QStringLiteral("New 01.txt")});
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/New 01.txt")));
}


// Every name in `folder` (hidden ones too), each with what its file holds.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        found.insert(name, ByteNames::contents(folder + u'/' + name));
    return found;
}

QStringList hiddenNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression(QStringLiteral("^\\.")));
}

// Files "f 01.txt" … holding their own names; the rows that number them from `start`.
QList<BatchRenameRow> shiftRows(TempHome &home, const QString &folder, int count, int start, bool reversed = false)
{
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("f %1.txt").arg(i, count >= 100 ? 3 : 2, 10, QLatin1Char('0'));
        home.file(QStringLiteral("P/") + name, name.toUtf8());
        names.append(name);
    }
    if (reversed)
        std::reverse(names.begin(), names.end());
    QSet<QString> listed(names.cbegin(), names.cend());
    return BatchRename::rows(numbered(QStringLiteral("f"), start), itemsIn(folder, names), listed);
}

// Whatever happens to a step, no item is ever left under a hidden name: it takes its new
// name, keeps its old one, or (when that was taken meanwhile) gets a free visible name
// beside it, and the outcome names it as the user knew it.
TEST(BatchRename, NeverLeavesAnItemUnderAHiddenName)
{
    struct Case {
        const char *what;
        int count;
        bool reversed;     // rows in reverse order: the items trade names in rings
        int start;         // the first number
        const char *takenAtStart; // a name someone else takes before the rename runs
        int takeAtStep;           // …or just before this step (0: never)
        const char *takeName;
        QStringList notRenamed;   // as the user knew them
        int renamed;
    };
    const QList<Case> cases {
        // a name outside the batch, taken: that item keeps its name, the others move on
        {"taken before", 3, false, 11, "f 13.txt", 0, nullptr, {QStringLiteral("f 03.txt")}, 2},
        // a shift by one whose end is taken: every item keeps its name (none is hidden)
        {"shift with its end taken", 6, false, 2, "f 07.txt", 0, nullptr,
         {QStringLiteral("f 01.txt"), QStringLiteral("f 02.txt"), QStringLiteral("f 03.txt"), QStringLiteral("f 04.txt"),
          QStringLiteral("f 05.txt"), QStringLiteral("f 06.txt")}, 0},
        // a swap whose last step finds its new name taken by someone else meanwhile, and
        // its old one by the other item: a free visible name beside the old one
        {"ring with its last name taken", 2, true, 1, nullptr, 3, "f 01.txt", {QStringLiteral("f 02.txt")}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString folder = home.folder(QStringLiteral("P"));
        const QList<BatchRenameRow> rows = shiftRows(home, folder, c.count, c.start, c.reversed);
        for (const BatchRenameRow &row : rows)
            ASSERT_FALSE(row.problem.has_value()) << row.problem->toStdString();
        if (c.takenAtStart)
            home.file(QStringLiteral("P/") + QLatin1String(c.takenAtStart), "someone else's");
        int step = 0;
        const BatchRename::Outcome outcome = BatchRename::perform(rows, [&](const TransferProgress &) {
            if (++step == c.takeAtStep)
                home.file(QStringLiteral("P/") + QLatin1String(c.takeName), "someone else's");
        });
        EXPECT_EQ(outcome.error, 0);
        EXPECT_EQ(outcome.moves.size(), c.renamed);
        EXPECT_EQ(outcome.notRenamedNames(), c.notRenamed);
        EXPECT_TRUE(hiddenNames(folder).isEmpty()) << hiddenNames(folder).join(u',').toStdString();
        // Every item is still there, under the name the outcome says.
        const QMap<QString, QByteArray> now = contentsOf(folder);
        for (const FileMove &move : outcome.moves)
            EXPECT_EQ(now.value(QFileInfo(move.to).fileName()), QFileInfo(move.from).fileName().toUtf8());
        for (const BatchRename::NotRenamed &item : outcome.notRenamed) {
            ASSERT_FALSE(item.nowName.isEmpty());
            EXPECT_EQ(now.value(item.nowName), item.name.toUtf8());
        }
        EXPECT_EQ(now.size(), c.count + (c.takenAtStart || c.takeName ? 1 : 0));
    }
}

// A rename killed part way (the program killed, the power cut) is put right at the next
// start: every item has its earlier name back, nothing stays hidden, and the notice says so.
TEST(BatchRename, AKilledRenameIsPutBackAtTheNextStart)
{
    struct Case {
        const char *what;
        bool reversed; // rings of two that pass through hidden names
        int killAtStep;
    };
    const QList<Case> cases {
        {"before the first step", false, 1},
        {"half way through a shift", false, 150},
        {"inside a ring, its first item hidden", true, 2},
        {"late among the rings", true, 290},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString folder = home.folder(QStringLiteral("P"));
        const QList<BatchRenameRow> rows = shiftRows(home, folder, 300, c.reversed ? 1 : 2, c.reversed);
        const QMap<QString, QByteArray> before = contentsOf(folder);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            BatchRename::perform(rows, [&](const TransferProgress &) {
                if (++step == c.killAtStep)
                    ::kill(::getpid(), SIGKILL);
            });
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_NE(contentsOf(folder), before); // a journal at least

        // The next start.
        const QList<BatchRenameJournal::Restored> restored = BatchRenameJournal::restoreInterrupted();
        ASSERT_EQ(restored.size(), 1);
        EXPECT_EQ(restored.first().items, 300);
        EXPECT_TRUE(restored.first().left.isEmpty());
        EXPECT_FALSE(restored.first().untrusted);
        EXPECT_EQ(contentsOf(folder), before);
        EXPECT_EQ(BatchRenameJournal::noticeText(restored),
                  QStringLiteral("Quendo stopped while renaming 300 items in “P”. They have their earlier names back."));
        EXPECT_TRUE(BatchRenameJournal::restoreInterrupted().isEmpty()); // once
    }
}

// The journal beside the items is trusted only as the program wrote it: changed by anyone
// else, it moves nothing.
TEST(BatchRename, AJournalChangedByAnyoneElseMovesNothing)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("P"));
    const QList<BatchRenameRow> rows = shiftRows(home, folder, 20, 2);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int step = 0;
        BatchRename::perform(rows, [&](const TransferProgress &) {
            if (++step == 10)
                ::kill(::getpid(), SIGKILL);
        });
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList journals = QDir(folder).entryList({QStringLiteral(".quendo-rename-journal-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(journals.size(), 1);
    QFile journal(folder + u'/' + journals.first());
    ASSERT_TRUE(journal.open(QIODevice::Append));
    journal.write("0 0 0 secret.txt f%2001.txt\n");
    journal.close();
    const QMap<QString, QByteArray> before = contentsOf(folder);
    const QList<BatchRenameJournal::Restored> restored = BatchRenameJournal::restoreInterrupted();
    ASSERT_EQ(restored.size(), 1);
    EXPECT_TRUE(restored.first().untrusted);
    EXPECT_EQ(contentsOf(folder), before);
}


// Cancel stops between steps: what was renamed stays renamed (Undo takes it back), the rest
// keep their names, and an item caught on its hidden name in a ring is never left there.
TEST(BatchRename, CancelStopsBetweenStepsAndHidesNothing)
{
    struct Case {
        const char *what;
        bool reversed;
        int cancelAtStep;
    };
    for (const Case &c : {Case {"half way through a shift", false, 5}, Case {"inside a ring", true, 2}}) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString folder = home.folder(QStringLiteral("P"));
        const QList<BatchRenameRow> rows = shiftRows(home, folder, 10, c.reversed ? 1 : 2, c.reversed);
        std::atomic_bool cancelled = false;
        int step = 0;
        const BatchRename::Outcome outcome = BatchRename::perform(
            rows, [&](const TransferProgress &) { cancelled = ++step >= c.cancelAtStep; }, &cancelled);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.moves.isEmpty());
        EXPECT_EQ(outcome.moves.size() + outcome.notRenamed.size(), 10);
        EXPECT_TRUE(hiddenNames(folder).isEmpty()) << hiddenNames(folder).join(u',').toStdString();
        const QMap<QString, QByteArray> now = contentsOf(folder);
        EXPECT_EQ(now.size(), 10);
        for (const BatchRename::NotRenamed &item : outcome.notRenamed)
            EXPECT_EQ(now.value(item.nowName), item.name.toUtf8());
    }
}

}
