#include "browser/fileops/FileNames.h"
#include "browser/fileops/FileTransfer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileNames, CopyNamesCountUpFromTwo)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Docs"));
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("x.pdf")), QStringLiteral("x copy.pdf"));
    home.file(QStringLiteral("Docs/x copy.pdf"), "");
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("x.pdf")), QStringLiteral("x copy 2.pdf"));
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("x.pdf"), {QStringLiteral("x copy 2.pdf")}),
              QStringLiteral("x copy 3.pdf"));
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("Folder")), QStringLiteral("Folder copy"));
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral(".bashrc")), QStringLiteral(".bashrc copy"));
    EXPECT_EQ(FileNames::copyName(folder, QStringLiteral("a.tar.gz")), QStringLiteral("a.tar copy.gz"));
    EXPECT_EQ(FileNames::freeName(folder, QStringLiteral("x copy.pdf")), QStringLiteral("x copy 2.pdf"));
}

TEST(FileNames, NameProblems)
{
    for (const char *bad : {"", ".", "..", "a/b"})
        EXPECT_TRUE(FileNames::nameProblem(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_TRUE(FileNames::nameProblem(QString(256, QLatin1Char('a'))).has_value());
    EXPECT_FALSE(FileNames::nameProblem(QString(255, QLatin1Char('a'))).has_value());
    EXPECT_FALSE(FileNames::nameProblem(QStringLiteral("a:b")).has_value()); // ":" is an ordinary character here
}

TEST(FileTransfer, DuplicatingNamesEachCopyFreshly)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Docs"));
    const QString x = home.file(QStringLiteral("Docs/x.pdf"), "X");
    home.file(QStringLiteral("Docs/x copy.pdf"), "older copy");
    const QString notes = home.file(QStringLiteral("Docs/notes"), "N");

    // The same item twice: the second copy must not take the first one's name.
    const TransferPlan plan = TransferPlan::make({x, notes, x}, folder, TransferKind::copy);
    EXPECT_TRUE(plan.isDuplicate);
    EXPECT_TRUE(plan.clashes.isEmpty());
    ASSERT_EQ(plan.steps.size(), 3);
    EXPECT_EQ(plan.steps[0].destination, folder + QStringLiteral("/x copy 2.pdf"));
    EXPECT_EQ(plan.steps[1].destination, folder + QStringLiteral("/notes copy"));
    EXPECT_EQ(plan.steps[2].destination, folder + QStringLiteral("/x copy 3.pdf"));

    const TransferOutcome outcome = FileTransfer::run(plan);
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_EQ(outcome.record.copies.size(), 3);
    EXPECT_EQ(contents(folder + QStringLiteral("/x copy 2.pdf")), QByteArray("X"));
    EXPECT_EQ(contents(folder + QStringLiteral("/x copy.pdf")), QByteArray("older copy"));
}

TEST(FileTransfer, PlansSkipsAndClashes)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    home.file(QStringLiteral("Dest/taken.txt"), "theirs");
    const QString taken = home.file(QStringLiteral("Src/taken.txt"), "mine");
    const QString fresh = home.file(QStringLiteral("Src/fresh.txt"), "fresh");
    const QString partial = home.file(QStringLiteral("Src/movie.mp4.part"), "");
    const QString inside = home.file(QStringLiteral("Dest/already.txt"), "");
    const QString outer = home.path(QStringLiteral("Dest"));
    const QString parentOfDest = home.path();

    const TransferPlan move = TransferPlan::make(
        {taken, fresh, partial, inside, home.path(QStringLiteral("Src/gone")), outer, parentOfDest}, dest,
        TransferKind::move);
    EXPECT_FALSE(move.isDuplicate);
    ASSERT_EQ(move.steps.size(), 1);
    EXPECT_EQ(move.steps.first().source, fresh);
    ASSERT_EQ(move.clashes.size(), 1);
    EXPECT_EQ(move.clashes.first().source, taken);
    QList<TransferSkip> reasons;
    for (const auto &skip : move.skipped)
        reasons << skip.second;
    EXPECT_EQ(reasons, (QList<TransferSkip> {TransferSkip::stillDownloading, TransferSkip::alreadyThere,
                                             TransferSkip::missing, TransferSkip::isDestination,
                                             TransferSkip::insideItself}));

    TransferPlan keepBoth = move;
    keepBoth.keepBothForClashes();
    EXPECT_TRUE(keepBoth.clashes.isEmpty());
    EXPECT_EQ(keepBoth.steps.last().destination, dest + QStringLiteral("/taken 2.txt"));
    const TransferOutcome outcome = FileTransfer::run(keepBoth);
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_EQ(contents(dest + QStringLiteral("/taken.txt")), QByteArray("theirs"));
    EXPECT_EQ(contents(dest + QStringLiteral("/taken 2.txt")), QByteArray("mine"));
    EXPECT_EQ(outcome.record.moves.size(), 2);
}

TEST(FileTransfer, ANameTakenAfterPlanningFailsInsteadOfReplacing)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    const QString source = home.file(QStringLiteral("Src/report.txt"), "mine");
    for (TransferKind kind : {TransferKind::copy, TransferKind::move}) {
        const TransferPlan plan = TransferPlan::make({source}, dest, kind);
        ASSERT_EQ(plan.steps.size(), 1);
        home.file(QStringLiteral("Dest/report.txt"), "arrived meanwhile");
        const TransferOutcome outcome = FileTransfer::run(plan);
        ASSERT_EQ(outcome.failed.size(), 1);
        EXPECT_EQ(outcome.failed.first().error, EEXIST);
        EXPECT_EQ(contents(dest + QStringLiteral("/report.txt")), QByteArray("arrived meanwhile"));
        EXPECT_EQ(contents(source), QByteArray("mine"));
        QFile::remove(dest + QStringLiteral("/report.txt"));
    }
}

TEST(FileTransfer, UndoPutsMovesBackAndTrashesCopies)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    const QString a = home.file(QStringLiteral("Src/a.txt"), "A");
    const QString b = home.file(QStringLiteral("Src/b.txt"), "B");
    const TransferOutcome moved = FileTransfer::run(TransferPlan::make({a, b}, dest, TransferKind::move));
    ASSERT_EQ(moved.record.moves.size(), 2);
    home.file(QStringLiteral("Src/b.txt"), "a new b"); // b's old place is taken again
    const QStringList notBack = moved.record.undo();
    EXPECT_EQ(notBack, QStringList {QStringLiteral("b.txt")});
    EXPECT_EQ(contents(a), QByteArray("A"));
    EXPECT_EQ(contents(b), QByteArray("a new b"));
    EXPECT_EQ(contents(dest + QStringLiteral("/b.txt")), QByteArray("B"));

    const TransferOutcome copied = FileTransfer::run(TransferPlan::make({a}, dest, TransferKind::copy));
    ASSERT_EQ(copied.record.copies, QStringList {dest + QStringLiteral("/a.txt")});
    EXPECT_TRUE(copied.record.undo().isEmpty());
    EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/a.txt")));
    EXPECT_TRUE(QFile::exists(home.path(QStringLiteral(".local/share/Trash/files/a.txt"))));
}

TEST(FileTransfer, ReportsProgressAndStopsWhenCancelled)
{
    TempHome home;
    const QString dest = home.folder(QStringLiteral("Dest"));
    const QStringList items = {home.file(QStringLiteral("Src/1"), "1"), home.file(QStringLiteral("Src/2"), "22"),
                               home.file(QStringLiteral("Src/3"), "333")};
    const TransferPlan plan = TransferPlan::make(items, dest, TransferKind::copy);
    std::atomic_bool cancelled = false;
    int lastDone = -1;
    const TransferOutcome outcome = FileTransfer::run(plan, [&](const TransferProgress &progress) {
        EXPECT_EQ(progress.itemsTotal, 3);
        lastDone = progress.itemsDone;
        if (progress.itemsDone == 1)
            cancelled = true;
    }, &cancelled);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.record.copies.size(), 1);
    EXPECT_EQ(lastDone, 1);
    EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/2")));
}

}
