// The one reader of the applications folders: which entry of an ID counts, in what order,
// what a later reading reads again, and that Open With and the Applications page, which
// read through it, agree.
#include "support/TempHome.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/InstalledApplications.h"
#include "platform/Opener.h"

#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Gives each test a temporary home with three data folders, from the highest rank to the lowest: 0
// the user's own, 1 the local system one, 2 the system one. A test writes files with entry() and
// compares listed() with strings such as 2:a.desktop:A.
class DesktopEntryIndexTest : public ::testing::Test {
protected:
    DesktopEntryIndexTest()
    {
        folders = {home.folder(QStringLiteral(".local/share")), home.folder(QStringLiteral("system/usr/local/share")),
                   home.folder(QStringLiteral("system/usr/share"))};
    }
    // An entry `relative` (under the applications folder) of data folder `folder`.
    QString entry(int folder, const QString &relative, const QByteArray &body)
    {
        // The helper wants a path below the temporary home, so the data folder is made relative
        // first. The group header is put in front of the body, which is why a file without it has
        // to be written with home.file directly.
        const QString data = QDir(home.path()).relativeFilePath(folders.at(folder));
        return home.file(data + QStringLiteral("/applications/") + relative, "[Desktop Entry]\nType=Application\n" + body);
    }
    // Folder number, ID and name in the index's own order, so one comparison shows which entry
    // won, from where, and its place.
    QStringList listed()
    {
        QStringList out;
        for (const DesktopEntryIndex::Found &found : *DesktopEntryIndex::read(folders))
            out << QStringLiteral("%1:%2:%3").arg(found.folder).arg(found.entry.id, found.entry.name);
        return out;
    }

    TempHome home;
    QStringList folders;
};

}

TEST_F(DesktopEntryIndexTest, TheFirstEntryOfAnIdCountsInFolderOrderThenById)
{
    entry(2, QStringLiteral("editor.desktop"), "Name=System Editor\nExec=editor\n");
    entry(0, QStringLiteral("editor.desktop"), "Name=My Editor\nExec=editor --mine\n");
    entry(2, QStringLiteral("gone.desktop"), "Name=Gone\nExec=gone\n");
    entry(1, QStringLiteral("gone.desktop"), "Name=Gone\nExec=gone\nHidden=true\n");
    // A subfolder becomes part of the ID with a dash, so this file and the next both claim
    // kde-konsole.desktop within one folder. The expected list has only the next one, Second
    // Konsole.
    entry(2, QStringLiteral("kde/konsole.desktop"), "Name=Konsole\nExec=konsole\n");
    entry(2, QStringLiteral("kde-konsole.desktop"), "Name=Second Konsole\nExec=konsole\n");
    entry(2, QStringLiteral("b.desktop"), "Name=B\nExec=b\n");
    entry(2, QStringLiteral("a.desktop"), "Name=A\nExec=a\n");
    entry(2, QStringLiteral("notes.txt"), "not an entry");
    // A file without the group hides its ID; a FIFO named like an entry is passed over, never opened.
    home.file(QStringLiteral("system/usr/local/share/applications/broken.desktop"), "Name=Broken\n");
    entry(2, QStringLiteral("broken.desktop"), "Name=Under Broken\nExec=b\n");
    // mkfifo makes no parent folders; the gone.desktop entry above has already made this one.
    // Opening a FIFO to read blocks until a writer comes, so a reader that opened it would hang
    // the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folders.at(1) + QStringLiteral("/applications/fifo.desktop")).constData(), 0600), 0);
    entry(2, QStringLiteral("fifo.desktop"), "Name=Under Fifo\nExec=f\n");

    // broken.desktop is missing even from folder 2, while fifo.desktop is found there: a file that
    // cannot be used as an entry still claims its ID, a FIFO does not.
    EXPECT_EQ(listed(), QStringList({QStringLiteral("0:editor.desktop:My Editor"), QStringLiteral("1:gone.desktop:Gone"),
                                     QStringLiteral("2:a.desktop:A"), QStringLiteral("2:b.desktop:B"),
                                     QStringLiteral("2:fifo.desktop:Under Fifo"),
                                     QStringLiteral("2:kde-konsole.desktop:Second Konsole")}));
    EXPECT_FALSE(DesktopEntry::load(folders.at(1) + QStringLiteral("/applications/fifo.desktop"), QStringLiteral("fifo.desktop")));
    const std::shared_ptr<const DesktopEntryIndex::Entries> entries = DesktopEntryIndex::read(folders);
    EXPECT_TRUE(entries->at(1).entry.hidden) << "a hidden entry is listed: it hides the ID";
    EXPECT_EQ(entries->at(0).relative, QStringLiteral("editor.desktop"));
}

TEST_F(DesktopEntryIndexTest, ALaterReadingReadsWhatChangedAndOnlyThen)
{
    const QString editor = entry(2, QStringLiteral("editor.desktop"), "Name=Editor\nExec=editor\n");
    entry(2, QStringLiteral("tools/viewer.desktop"), "Name=Viewer\nExec=viewer\n");
    const auto first = DesktopEntryIndex::read(folders);
    // Equal shared pointers mean the very same list object, not just equal contents.
    EXPECT_EQ(DesktopEntryIndex::read(folders), first) << "nothing changed: the same list";
    // Filled by the fifth step and used by the sixth, so the lambdas capture by reference and the
    // steps must run in order. Each expected list also builds on what the earlier steps left.
    QString linkedTarget;

    struct Step {
        const char *what;
        std::function<void()> change;
        QStringList expected;
    };
    const Step steps[] = {
        {"an entry added to a subfolder",
         [&] { entry(2, QStringLiteral("tools/extra.desktop"), "Name=Extra\nExec=extra\n"); },
         {QStringLiteral("2:editor.desktop:Editor"), QStringLiteral("2:tools-extra.desktop:Extra"),
          QStringLiteral("2:tools-viewer.desktop:Viewer")}},
        {"an entry rewritten in place",
         [&] {
             // The new name makes the file four bytes longer, so the change shows in the size even
             // if both writes get the same time stamp. Leaving the lambda closes the file, which
             // flushes it before the next reading.
             QFile file(editor);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("[Desktop Entry]\nType=Application\nName=Editor Two\nExec=editor\n");
         },
         {QStringLiteral("2:editor.desktop:Editor Two"), QStringLiteral("2:tools-extra.desktop:Extra"),
          QStringLiteral("2:tools-viewer.desktop:Viewer")}},
        {"an entry removed", [&] { QFile::remove(folders.at(2) + QStringLiteral("/applications/tools/viewer.desktop")); },
         {QStringLiteral("2:editor.desktop:Editor Two"), QStringLiteral("2:tools-extra.desktop:Extra")}},
        {"the user's own folder made, with an entry",
         [&] { entry(0, QStringLiteral("tools-extra.desktop"), "Name=Mine\nExec=extra\n"); },
         {QStringLiteral("0:tools-extra.desktop:Mine"), QStringLiteral("2:editor.desktop:Editor Two")}},
        {"an entry that links to a file elsewhere",
         [&] {
             linkedTarget = home.file(QStringLiteral("elsewhere/linked.desktop"),
                                      "[Desktop Entry]\nType=Application\nName=Linked\nExec=linked\n");
             ASSERT_TRUE(QFile::link(linkedTarget, folders.at(2) + QStringLiteral("/applications/linked.desktop")));
         },
         {QStringLiteral("0:tools-extra.desktop:Mine"), QStringLiteral("2:editor.desktop:Editor Two"),
          QStringLiteral("2:linked.desktop:Linked")}},
        {"the file it links to rewritten, outside the applications folders",
         [&] {
             // Neither the link nor the folder holding it changes here, so the index has to look
             // at the target behind the link to notice.
             QFile file(linkedTarget);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("[Desktop Entry]\nType=Application\nName=Linked Two\nExec=linked\n");
         },
         {QStringLiteral("0:tools-extra.desktop:Mine"), QStringLiteral("2:editor.desktop:Editor Two"),
          QStringLiteral("2:linked.desktop:Linked Two")}},
    };
    for (const Step &step : steps) {
        // Holding the old list keeps its address in use, so a new list cannot land there and pass
        // for the old one in the comparison below.
        const auto before = DesktopEntryIndex::read(folders);
        step.change();
        EXPECT_EQ(listed(), step.expected) << step.what;
        const auto after = DesktopEntryIndex::read(folders);
        EXPECT_NE(after, before) << step.what;
        EXPECT_EQ(DesktopEntryIndex::read(folders), after) << step.what << ": nothing changed since, the same list";
    }
}

TEST_F(DesktopEntryIndexTest, OpenWithAndTheApplicationsPageSeeTheSameEntries)
{
    // The user's editor.desktop replaces the system's, and the hidden viewer.desktop in folder 1
    // takes away the one in folder 2. With the writer from the subfolder, five files leave two
    // applications.
    entry(2, QStringLiteral("editor.desktop"), "Name=Editor\nExec=/bin/true %F\nMimeType=text/plain;\n");
    entry(0, QStringLiteral("editor.desktop"), "Name=My Editor\nExec=/bin/true --mine %F\nMimeType=text/plain;\n");
    entry(2, QStringLiteral("viewer.desktop"), "Name=Viewer\nExec=/bin/true %F\nMimeType=text/plain;\n");
    entry(1, QStringLiteral("viewer.desktop"), "Name=Viewer\nExec=/bin/true\nHidden=true\n");
    entry(2, QStringLiteral("kde/writer.desktop"), "Name=Writer\nExec=/bin/true %F\nMimeType=text/plain;\n");

    Opener::Locations locations;
    locations.configHome = home.path(QStringLiteral(".config"));
    // The first folder is the data home and the other two are the data dirs, so both readers get
    // the fixture's three folders in the same order.
    locations.dataHome = folders.at(0);
    locations.dataDirs = folders.mid(1);
    const Opener opener(locations);
    QStringList openWith;
    for (const DesktopEntry &app : opener.applications(QStringLiteral("text/plain")))
        openWith << app.id + u'=' + app.name;
    openWith.sort();

    InstalledApplications::Sources sources;
    sources.home = home.path();
    sources.dataHome = folders.at(0);
    sources.dataDirs = folders.mid(1);
    // Points into the temporary home, so the package database of the machine running the tests
    // plays no part.
    sources.dpkgFolder = home.path(QStringLiteral("system/var/lib/dpkg"));
    QStringList page;
    // The page's IDs come without the .desktop ending that Opener's carry; it is added to make the
    // two lists comparable.
    for (const InstalledApplication &app : InstalledApplications::read(sources))
        page << app.id + QStringLiteral(".desktop=") + app.name;
    page.sort();

    const QStringList expected{QStringLiteral("editor.desktop=My Editor"), QStringLiteral("kde-writer.desktop=Writer")};
    EXPECT_EQ(openWith, expected);
    EXPECT_EQ(page, expected);
}
