#include "browser/fileops/BatchRename.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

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

    EXPECT_TRUE(BatchRename::revert(outcome.moves).isEmpty());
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
    EXPECT_EQ(BatchRename::revert(outcome.moves), QStringList {QStringLiteral("New 01.txt")});
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/New 01.txt")));
}

}
