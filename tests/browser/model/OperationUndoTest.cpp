/*
 * Runs OperationUndo::undo on hand-built records of moves, trashed items and created folders, then
 * checks both the disk and the returned failures. An empty list means everything was put back;
 * otherwise each failure carries a reason and a name, and alertText turns the list into the text
 * for the user. A record has to match what is on disk, so the tests make the files first, use
 * Mover where something must really move, and only then call undo.
 */
#include "browser/model/OperationUndo.h"
#include "platform/Mover.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A tidy-like operation: a folder made, and a file moved into it.
struct Tidied {
    QString file;
    QString folder;
    FileOperationRecord record;
};

Tidied tidy(TempHome &home)
{
    Tidied t;
    t.file = home.file(QStringLiteral("Downloads/photo.jpg"), "P");
    t.folder = home.folder(QStringLiteral("Downloads/Pictures"));
    const QString moved = t.folder + QStringLiteral("/photo.jpg");
    // EXPECT rather than ASSERT, because a gtest ASSERT can only stand in a function that returns
    // void and this one returns the record. Each pair in the record is the path before, then the
    // path after.
    EXPECT_EQ(Mover::move(t.file, moved), 0);
    t.record.moves = {{t.file, moved}};
    t.record.createdFolders = {t.folder};
    return t;
}

QStringList inTrash(const TempHome &home)
{
    // A Trash folder that was never made lists as empty too, so the check holds in a home where
    // nothing was trashed.
    return QDir(home.path(QStringLiteral(".local/share/Trash/files"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

TEST(OperationUndo, AFolderItMadeGoesOutrightOnceEmptyAndNeverToTheTrash)
{
    TempHome home;
    const Tidied t = tidy(home);
    // Undo has to put photo.jpg back into Downloads before it deals with Pictures, since only that
    // empties the folder.
    EXPECT_TRUE(OperationUndo::undo(t.record).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(t.file));
    EXPECT_FALSE(QFileInfo::exists(t.folder));
    EXPECT_TRUE(inTrash(home).isEmpty());
}

TEST(OperationUndo, AFolderItMadeThatGotNewItemsStaysAndIsNamed)
{
    TempHome home;
    const Tidied t = tidy(home);
    // Added after the record was made, so Pictures still holds one item once photo.jpg has gone
    // back.
    home.file(QStringLiteral("Downloads/Pictures/since.jpg"), "S");
    const QList<OperationUndo::Failure> failures = OperationUndo::undo(t.record);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().why, OperationUndo::Failure::Why::notEmpty);
    EXPECT_EQ(OperationUndo::alertText(failures),
              QStringLiteral("“Pictures” was left where it is because items were put in it since."));
    EXPECT_TRUE(QFileInfo::exists(t.file));
    EXPECT_TRUE(QFileInfo::exists(t.folder + QStringLiteral("/since.jpg")));
    EXPECT_TRUE(inTrash(home).isEmpty());
}

// An item deleted after the operation is named in the alert as it was known before it: by
// its old name after a rename or a move under another name, by its own name after the
// Trash gave it another. The other items are still put back.
TEST(OperationUndo, AVanishedItemIsNamedAsTheUserKnewIt)
{
    struct Case {
        const char *name;
        const char *before; // relative to the home
        const char *after;
        bool trashed;
    };
    const Case cases[] = {
        {"a rename", "Documents/Report.txt", "Documents/Final report.txt", false},
        {"a move under a new name", "Documents/notes.md", "Archive/notes (old).md", false},
        {"a trashed item the Trash renamed", "Documents/plan.txt", ".local/share/Trash/files/plan.2.txt", true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        TempHome home;
        const QString from = home.path(QString::fromUtf8(test.before));
        // The file is made straight at its later path; the earlier path exists only in the record.
        const QString to = home.file(QString::fromUtf8(test.after), "gone soon");
        const QString kept = home.file(QStringLiteral("Documents/kept.txt"), "K");
        const QString keptNow = home.folder(QStringLiteral("Elsewhere")) + QStringLiteral("/kept.txt");
        ASSERT_EQ(Mover::move(kept, keptNow), 0);
        FileOperationRecord record;
        (test.trashed ? record.trashed : record.moves) = {{from, to}};
        record.moves.prepend({kept, keptNow});
        ASSERT_TRUE(QFile::remove(to));

        const QList<OperationUndo::Failure> failures = OperationUndo::undo(record);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures.first().why, OperationUndo::Failure::Why::gone);
        // For the trashed case this is plan.txt, taken from the old path, and not the plan.2.txt
        // that lay in the Trash.
        EXPECT_EQ(failures.first().name, QFileInfo(from).fileName());
        EXPECT_TRUE(OperationUndo::alertText(failures).contains(QFileInfo(from).fileName()))
            << OperationUndo::alertText(failures).toStdString();
        EXPECT_TRUE(QFileInfo::exists(kept)) << "the other item is put back";
    }
}

}
