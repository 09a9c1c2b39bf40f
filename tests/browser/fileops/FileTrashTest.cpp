#include "browser/fileops/FileRename.h"
#include "browser/fileops/FileTrash.h"
#include "browser/fileops/NewFolder.h"
#include "browser/model/OperationUndo.h"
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

// The names Undo could not put back, in its order.
QStringList notPutBack(const FileOperationRecord &record)
{
    QStringList names;
    for (const OperationUndo::Failure &failure : OperationUndo::undo(record))
        names << failure.name;
    return names;
}

TEST(FileTrash, TrashesInOrderAndUndoPutsBack)
{
    TempHome home;
    const QString a = home.file(QStringLiteral("Docs/a.txt"), "A");
    const QString b = home.folder(QStringLiteral("Docs/B"));
    home.file(QStringLiteral("Docs/B/inner"), "I");
    const TrashOutcome outcome = FileTrash::trash({a, home.path(QStringLiteral("Docs/missing")), b});
    ASSERT_EQ(outcome.record.trashed.size(), 2);
    EXPECT_EQ(outcome.record.trashed[0].from, a);
    EXPECT_EQ(outcome.record.trashed[1].from, b);
    ASSERT_EQ(outcome.refused.size(), 1);
    EXPECT_EQ(outcome.refused.first().refusal.why, TrashRefusal::Why::other);
    EXPECT_FALSE(QFile::exists(a));

    EXPECT_TRUE(notPutBack(outcome.record).isEmpty());
    EXPECT_EQ(contents(a), QByteArray("A"));
    EXPECT_EQ(contents(b + QStringLiteral("/inner")), QByteArray("I"));
    EXPECT_TRUE(QDir(home.path(QStringLiteral(".local/share/Trash/info"))).isEmpty());
}

TEST(FileTrash, PutBackNeverOverwrites)
{
    TempHome home;
    const QString a = home.file(QStringLiteral("a.txt"), "trashed");
    const TrashOutcome outcome = FileTrash::trash({a});
    ASSERT_EQ(outcome.record.trashed.size(), 1);
    home.file(QStringLiteral("a.txt"), "new");
    EXPECT_EQ(notPutBack(outcome.record), QStringList {QStringLiteral("a.txt")});
    EXPECT_EQ(contents(a), QByteArray("new"));
    EXPECT_EQ(contents(outcome.record.trashed.first().to), QByteArray("trashed"));
    EXPECT_EQ(FileTrash::putBack(outcome.record.trashed.first().to), EEXIST);
}

TEST(FileTrash, TroubleTexts)
{
    TrashTrouble one;
    one.refused = {{QStringLiteral("/d/report.pdf"), {TrashRefusal::Why::locked, {}}}};
    EXPECT_EQ(one.alertTitle(), QStringLiteral("“report.pdf” couldn't be moved to the Trash"));
    EXPECT_EQ(one.fixTitle(), QStringLiteral("Unlock and Move to Trash"));
    TrashTrouble mixed = one;
    mixed.refused.append({QStringLiteral("/d/b"), {TrashRefusal::Why::other, QStringLiteral("Input/output error")}});
    EXPECT_EQ(mixed.alertTitle(), QStringLiteral("2 items couldn't be moved to the Trash"));
    EXPECT_FALSE(mixed.fixTitle().contains(QLatin1String("Finder")));
    EXPECT_TRUE(mixed.alertMessage().contains(QLatin1String("Input/output error")));
}

TEST(FileTrash, OnlyALockedItemHasAFix)
{
    const struct {
        QList<TrashRefusal::Why> whys;
        bool fix;
    } cases[] = {
        {{TrashRefusal::Why::locked}, true},
        {{TrashRefusal::Why::locked, TrashRefusal::Why::folderCantChange}, true},
        {{TrashRefusal::Why::folderCantChange}, false},
        {{TrashRefusal::Why::trashCantBeWritten}, false},
        {{TrashRefusal::Why::other, TrashRefusal::Why::folderCantChange}, false},
    };
    for (const auto &c : cases) {
        TrashTrouble trouble;
        for (TrashRefusal::Why why : c.whys)
            trouble.refused.append({QStringLiteral("/d/x") + QString::number(trouble.refused.size()), {why, {}}});
        EXPECT_EQ(trouble.canFix(), c.fix) << c.whys.size();
        EXPECT_EQ(trouble.fixTitle(), c.fix ? QStringLiteral("Unlock and Move to Trash") : QString());
    }
}

TEST(FileRename, RenamesThroughTheMoverAndRefusesTakenNames)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("Docs/draft.txt"), "D");
    home.file(QStringLiteral("Docs/final.txt"), "F");
    EXPECT_EQ(FileRename::rename(file, QStringLiteral("final.txt")).error, EEXIST);
    EXPECT_EQ(contents(home.path(QStringLiteral("Docs/final.txt"))), QByteArray("F"));
    EXPECT_EQ(FileRename::rename(file, QStringLiteral("a/b")).error, EINVAL);
    const RenameResult renamed = FileRename::rename(file, QStringLiteral("  better.txt \n"));
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(renamed.newPath, home.path(QStringLiteral("Docs/better.txt")));
    EXPECT_EQ(renamed.record.moves, (QList<FileMove> {{file, renamed.newPath}}));
    EXPECT_TRUE(notPutBack(renamed.record).isEmpty());
    EXPECT_EQ(contents(file), QByteArray("D"));
    const RenameResult same = FileRename::rename(file, QStringLiteral("draft.txt"));
    EXPECT_TRUE(same.ok());
    EXPECT_TRUE(same.record.isEmpty());
}

TEST(FileRename, StemRange)
{
    EXPECT_EQ(FileRename::nameStemRange(QStringLiteral("report.final.pdf"), false), std::make_pair(0, 12));
    EXPECT_EQ(FileRename::nameStemRange(QStringLiteral(".bashrc"), false), std::make_pair(0, 7));
    EXPECT_EQ(FileRename::nameStemRange(QStringLiteral("notes"), false), std::make_pair(0, 5));
    EXPECT_EQ(FileRename::nameStemRange(QStringLiteral("My.Folder"), true), std::make_pair(0, 9));
}

TEST(NewFolder, NamesProblemsAndCreation)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Here"));
    EXPECT_EQ(NewFolder::suggestedName(folder), QStringLiteral("untitled folder"));
    const NewFolderResult made = NewFolder::create(folder, QStringLiteral(" untitled folder "));
    ASSERT_TRUE(made.ok());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/untitled folder")).isDir());
    EXPECT_EQ(made.record.createdFolders, QStringList {made.path});
    EXPECT_EQ(NewFolder::suggestedName(folder), QStringLiteral("untitled folder 2"));
    EXPECT_EQ(NewFolder::create(folder, QStringLiteral("untitled folder")).error, EEXIST);

    const struct {
        const char *name;
        const char *problem;
    } cases[] = {
        {"  ", "Type a name for the folder."},
        {"a/b", "A name can't contain “/”."},
        {"a:b", ""}, // ":" is an ordinary character in names here
        {"untitled folder", "“untitled folder” is already in this folder."},
        {"fine", ""},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(NewFolder::nameProblem(QString::fromUtf8(row.name), folder).value_or(QString()),
                  QString::fromUtf8(row.problem))
            << row.name;
    }
    EXPECT_TRUE(NewFolder::nameProblem(QStringLiteral(".hidden"), folder).has_value());
    EXPECT_TRUE(NewFolder::nameProblem(QString(256, QLatin1Char('n')), folder).has_value());

    EXPECT_TRUE(notPutBack(made.record).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(made.path)); // an empty created folder goes on undo
}

}
