// What the next start does with copies a killed run left unfinished, and what it says.
#include "browser/fileops/InterruptedCopies.h"
#include "platform/Copier.h"
#include "support/TempHome.h"
#include "support/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A partial copy and its note, as a run killed mid-copy leaves them (the note names
// another process, which is gone).
QString leavePartial(TempHome &home, const QString &folder, const QString &id, const QString &name)
{
    // The full path goes into the note, while home.file wants a path relative to the home, so the
    // last part is cut off again for it.
    const QString partial = home.path(folder) + QStringLiteral("/") + Copier::partialPrefix() + id + QLatin1Char('-') + name;
    home.file(folder + QStringLiteral("/") + partial.section(QLatin1Char('/'), -1), "half");
    // The note is written in a child so that it names a process other than the test's own. _exit
    // leaves without running exit handlers or destructors, so the child can't clean up what the
    // parent still uses.
    const pid_t child = ::fork();
    if (child == 0) {
        Copier::notePartial(partial);
        ::_exit(0);
    }
    // Until it is waited for, an ended child keeps its process id as a zombie and could still pass
    // for a running one.
    int status = 0;
    ::waitpid(child, &status, 0);
    return partial;
}

TEST(InterruptedCopies, TheStartSaysWhatItRemovedAndWhatStayed)
{
    const struct {
        const char *what;
        int removed;  // partials in a folder that lets them go
        int locked;   // partials in a folder that does not
        const char *notice;
    } cases[] = {
        {"nothing left", 0, 0, ""},
        {"one removed", 1, 0,
         "Quendo stopped before the copy of “item 0.txt” in “Dest” was finished. The unfinished copy was removed."},
        {"two removed", 2, 0,
         "Quendo stopped before 2 copies were finished, the first of “item 0.txt” in “Dest”. The unfinished copies "
         "were removed."},
        {"one stayed", 0, 1,
         "An unfinished copy of “kept 0.txt” in “Locked” could not be removed. It stays there under a hidden name "
         "beginning with “.quendo-partial-”."},
        {"removed and stayed", 1, 2,
         "Quendo stopped before the copy of “item 0.txt” in “Dest” was finished. The unfinished copy was removed.\n"
         "2 unfinished copies could not be removed, the first of “kept 0.txt” in “Locked”. They stay there under "
         "hidden names beginning with “.quendo-partial-”."},
    };
    for (const auto &row : cases) {
        // A new home for each row, so that notes and partials of one row can't be counted in the
        // next.
        TempHome home;
        home.folder(QStringLiteral("Dest"));
        home.folder(QStringLiteral("Locked"));
        QStringList removable;
        for (int i = 0; i < row.removed; ++i)
            removable << leavePartial(home, QStringLiteral("Dest"), QStringLiteral("0F6B1E2A-1111-4222-8333-94445555000%1").arg(i),
                                      QStringLiteral("item %1.txt").arg(i));
        for (int i = 0; i < row.locked; ++i)
            leavePartial(home, QStringLiteral("Locked"), QStringLiteral("0F6B1E2A-1111-4222-8333-94445555100%1").arg(i),
                         QStringLiteral("kept %1.txt").arg(i));
        // Removing a file needs write permission on its folder, so mode 0555 makes these partials
        // stay. It is set once they are in place and taken back after the clearing, so that the
        // folder can be emptied again.
        const QByteArray locked = QFile::encodeName(home.path(QStringLiteral("Locked")));
        ::chmod(locked.constData(), 0555);
        Copier::Leftovers leftovers;
        {
            // The inner scope gives the permission bypass back before the mode is restored;
            // leftovers is declared outside it to outlive it.
            WithoutPermissionBypass asUser;
            leftovers = Copier::clearLeftovers();
        }
        ::chmod(locked.constData(), 0755);
        // Sorted: the notes are read in the state folder's order.
        std::sort(leftovers.removed.begin(), leftovers.removed.end());
        // With two that stayed, the notice names the first, so “kept 0.txt” has to come before
        // “kept 1.txt”.
        std::sort(leftovers.stayed.begin(), leftovers.stayed.end());
        EXPECT_EQ(InterruptedCopies::noticeText(leftovers), QString::fromUtf8(row.notice)) << row.what;
        if (row.removed + row.locked > 0) {
            // The title counts removed and stayed together: 0 and 1 give the singular, 1 and 2 the
            // plural.
            EXPECT_EQ(InterruptedCopies::noticeTitle(leftovers), row.removed + row.locked == 1
                                                                     ? QStringLiteral("A copy was left unfinished")
                                                                     : QStringLiteral("Copies were left unfinished"))
                << row.what;
        }
        for (const QString &partial : removable)
            EXPECT_FALSE(QFileInfo::exists(partial)) << row.what;
        // The partials begin with a dot, so without QDir::Hidden the list would be empty whatever
        // had stayed.
        EXPECT_EQ(QDir(home.path(QStringLiteral("Locked"))).entryList(QDir::Files | QDir::Hidden).size(), row.locked)
            << row.what;
    }
}

}
