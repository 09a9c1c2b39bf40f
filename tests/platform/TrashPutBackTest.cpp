/*
 * Stages on disk what a kill would leave of a put back, then calls finishInterrupted() as the next
 * start would and looks at which copy survived. A staged case lays out the trashed folder, its
 * info and the copy at the original place, and begin() writes the note that ties them together.
 * The trashed copy may go only when everything still in it is also in place; otherwise item and
 * info both stay. Whatever the outcome, no note may be left behind. The last test instead runs a
 * real put back between two file systems and watches the note come and go.
 */
#include "platform/TrashPutBack.h"

#include "platform/BaseDirs.h"
#include "platform/Copier.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "support/PrivateMounts.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString notes()
{
    return BaseDirs::stateHome() + QStringLiteral("/quendo/put-back");
}

// Hidden files count, so a note under a dot name would fail the emptiness checks too. A folder
// that was never made reads as no notes.
QStringList notesLeft()
{
    return QDir(notes()).entryList(QDir::Files | QDir::Hidden);
}

// The home trash holding `name` (a folder with two files, one of them `kept` only when
// given) and its info, put back to Docs/<name> in the test's home.
struct Stopped {
    QString item;
    QString info;
    QString original;
};

Stopped stoppedPutBack(TempHome &home, const QString &name, bool bothFilesLeft)
{
    const QString files = Trash::homeTrash() + QStringLiteral("/files/");
    Stopped stopped{files + name, Trash::homeTrash() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"),
                    home.path(QStringLiteral("Docs/")) + name};
    home.file(QStringLiteral(".local/share/Trash/files/") + name + QStringLiteral("/a.txt"), "aaa");
    // Without b.txt the Trash holds only a.txt while Docs holds both files: the state once the
    // removal had already taken b.txt. The missing file must not be read as a damaged copy.
    if (bothFilesLeft)
        home.file(QStringLiteral(".local/share/Trash/files/") + name + QStringLiteral("/b.txt"), "bb");
    home.file(QStringLiteral(".local/share/Trash/info/") + name + QStringLiteral(".trashinfo"),
              "[Trash Info]\nPath=" + PathText::encode(stopped.original) + "\nDeletionDate=2026-01-01T00:00:00\n");
    // The whole copy reached its place before the kill.
    home.file(QStringLiteral("Docs/") + name + QStringLiteral("/a.txt"), "aaa");
    home.file(QStringLiteral("Docs/") + name + QStringLiteral("/b.txt"), "bb");
    return stopped;
}

}

TEST(TrashPutBack, AKillDuringTheRemovalFromTheTrashIsFinishedAtTheNextStartAndSaid)
{
    TempHome home;
    const Stopped stopped = stoppedPutBack(home, QStringLiteral("Photos"), false);
    // The note has to exist before finishInterrupted() is called, since the note is how it learns
    // of the pair; an empty return here would mean that there is nothing to finish.
    ASSERT_FALSE(TrashPutBack::begin(stopped.item, stopped.original).isEmpty());

    const QList<TrashPutBack::Interrupted> found = TrashPutBack::finishInterrupted();
    // The last member tells the outcome: true when the removal from the Trash was completed, false
    // when the item was left there.
    ASSERT_EQ(found, (QList<TrashPutBack::Interrupted>{{stopped.item, stopped.original, true}}));
    EXPECT_FALSE(QFileInfo::exists(stopped.item));
    EXPECT_FALSE(QFileInfo::exists(stopped.info));
    EXPECT_TRUE(QFileInfo::exists(stopped.original + QStringLiteral("/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(stopped.original + QStringLiteral("/b.txt")));
    EXPECT_TRUE(notesLeft().isEmpty());
    EXPECT_EQ(TrashPutBack::reportText(found),
              QStringLiteral("The Put Back of “Photos” was stopped when Quendo last quit; it is now finished."));
    EXPECT_TRUE(TrashPutBack::finishInterrupted().isEmpty()) << "each is dealt with once";
}

TEST(TrashPutBack, WhatIsNotAllInPlaceStaysInTheTrashAndIsSaid)
{
    struct Case {
        const char *why;
        std::function<void(TempHome &, const Stopped &)> change;
    };
    // In each case one thing breaks the match between the Trash and Docs/Photos: no folder at all,
    // an a.txt of 14 bytes where the Trash has 3, or no b.txt while the Trash still has one.
    const Case cases[] = {
        {"the copy never reached its place", [](TempHome &, const Stopped &s) { QDir(s.original).removeRecursively(); }},
        {"the place holds another file of that name",
         [](TempHome &home, const Stopped &) { home.file(QStringLiteral("Docs/Photos/a.txt"), "something else"); }},
        {"a file left in the Trash is missing there",
         [](TempHome &, const Stopped &s) { QFile::remove(s.original + QStringLiteral("/b.txt")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TempHome home;
        const Stopped stopped = stoppedPutBack(home, QStringLiteral("Photos"), true);
        c.change(home, stopped);
        ASSERT_FALSE(TrashPutBack::begin(stopped.item, stopped.original).isEmpty());
        const QList<TrashPutBack::Interrupted> found = TrashPutBack::finishInterrupted();
        ASSERT_EQ(found, (QList<TrashPutBack::Interrupted>{{stopped.item, stopped.original, false}}));
        EXPECT_TRUE(QFileInfo::exists(stopped.item + QStringLiteral("/a.txt")));
        EXPECT_TRUE(QFileInfo::exists(stopped.item + QStringLiteral("/b.txt")));
        EXPECT_TRUE(QFileInfo::exists(stopped.info));
        EXPECT_TRUE(notesLeft().isEmpty());
        EXPECT_TRUE(TrashPutBack::reportText(found).endsWith(QStringLiteral("what was not put back is still in the Trash.")));
    }
}

TEST(TrashPutBack, ANoteNeverRemovesWhatLiesInNoTrashAndAnInfoLeftAloneGoes)
{
    TempHome home;
    const QString precious = home.file(QStringLiteral("Docs/precious.txt"), "p");
    home.file(QStringLiteral("Docs/copy/precious.txt"), "p");
    // The copy has the same byte as the original, so comparing contents would allow the removal.
    // Only the rule that the item must lie in a trash keeps precious.txt.
    TrashPutBack::begin(precious, home.path(QStringLiteral("Docs/copy/precious.txt")));
    // All of the item had left the Trash; its info had not.
    const QString info = home.file(QStringLiteral(".local/share/Trash/info/gone.txt.trashinfo"), "[Trash Info]\nPath=/x\n");
    home.folder(QStringLiteral(".local/share/Trash/files"));
    TrashPutBack::begin(Trash::homeTrash() + QStringLiteral("/files/gone.txt"), home.path(QStringLiteral("gone.txt")));
    // A damaged note.
    home.file(QStringLiteral(".local/state/quendo/put-back/damaged"), "\xff");

    // None of the three notes yields a report, not even the one whose orphan info is removed, yet
    // all three notes must be gone afterwards.
    EXPECT_TRUE(TrashPutBack::finishInterrupted().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_FALSE(QFileInfo::exists(info));
    EXPECT_TRUE(notesLeft().isEmpty());
}

TEST(TrashPutBack, APutBackToAnotherDriveIsNotedWhileItCopiesAndTheNoteGoesAfter)
{
    TempHome home;
    const QByteArray drive = PathText::encode(home.folder(QStringLiteral("drive")));
    home.folder(QStringLiteral(".local/share/Trash/info"));
    // Four MiB give the copy enough to do for progress to be reported while the note is there.
    const QString item = home.file(QStringLiteral(".local/share/Trash/files/big.bin"), QByteArray(4 << 20, 'b'));
    home.file(QStringLiteral(".local/share/Trash/info/big.bin.trashinfo"),
              "[Trash Info]\nPath=" + drive + "/big.bin\nDeletionDate=2026-01-01T00:00:00\n");
    const std::optional<int> code = PrivateMounts::run([&]() -> int {
        if (!PrivateMounts::tmpfs(drive, 16 << 20))
            return 2;
        bool noted = false;
        Copier::Options options;
        // The flag is kept once set, as progress may be called again later. Exactly one note must
        // be seen during at least one call.
        options.progress = [&](qint64) { noted = noted || notesLeft().size() == 1; };
        if (Trash::putBack(item, options) != 0)
            return 3;
        if (!noted)
            return 4;
        if (!notesLeft().isEmpty() || QFileInfo::exists(item) || !QFileInfo::exists(PathText::decode(drive + "/big.bin")))
            return 5;
        return 0;
    });
    if (!code)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*code, 0) << "2: no drive, 3: put back failed, 4: no note while copying, 5: a note or the item left";
}
