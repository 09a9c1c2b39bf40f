#include "browser/model/OperationUndo.h"
#include "platform/Mover.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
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
    EXPECT_EQ(Mover::move(t.file, moved), 0);
    t.record.moves = {{t.file, moved}};
    t.record.createdFolders = {t.folder};
    return t;
}

QStringList inTrash(const TempHome &home)
{
    return QDir(home.path(QStringLiteral(".local/share/Trash/files"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

TEST(OperationUndo, AFolderItMadeGoesOutrightOnceEmptyAndNeverToTheTrash)
{
    TempHome home;
    const Tidied t = tidy(home);
    EXPECT_TRUE(OperationUndo::undo(t.record).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(t.file));
    EXPECT_FALSE(QFileInfo::exists(t.folder));
    EXPECT_TRUE(inTrash(home).isEmpty());
}

TEST(OperationUndo, AFolderItMadeThatGotNewItemsStaysAndIsNamed)
{
    TempHome home;
    const Tidied t = tidy(home);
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

}
