/*
 * Follows the desktop's service menu files from text to running program: DesktopActions parses
 * them into actions and expands command lines into arguments, and FileServicesList reads them on a
 * worker, filters them by the picked items' types, groups them by title and starts them. The
 * parsing, matching and grouping tests work on values in memory, while the reading and running
 * tests use files and small shell scripts in a temporary home. A refresh ends through the event
 * loop, so its result counts only once isReading is false. Started programs are not waited for
 * either, so those tests watch for the files they write.
 */
#include "support/TempHome.h"

#include "browser/menus/FileServices.h"
#include "browser/model/DirectoryModel.h"
#include "platform/DesktopActions.h"
#include "platform/FirstFrame.h"
#include "platform/WorkerPools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>

namespace {

// Three actions are named but one is usable: "bad" has an unclosed quote in its command, and
// "missing" has no group. Tests make variants by replacing text in a copy, and a replacement that
// finds nothing changes nothing without a word, so keep phrases such as "Rotate Left" and
// "Type=Service" as they are.
const QByteArray kImages = R"([Desktop Entry]
Type=Service
MimeType=image/png;image/jpeg;
Actions=rotate;bad;missing;
X-KDE-Submenu=Images
X-KDE-Submenu[de]=Bilder
Name=Picture tools

[Desktop Action rotate]
Name=Rotate Left
Name[de]=Nach links drehen
Icon=object-rotate-left
Exec=/usr/bin/rotate --left %F

[Desktop Action bad]
Name=Broken
Exec=/usr/bin/broken "unclosed
)";

// The fixed fields are what the field codes draw on: %c gives the name, %i the icon and %k the
// file path. The tests vary the command.
DesktopAction action(const QString &exec, const QString &name = QStringLiteral("Act"))
{
    DesktopAction a;
    a.key = QStringLiteral("x.desktop#a");
    a.name = name;
    a.exec = exec;
    a.icon = QStringLiteral("icon-name");
    a.filePath = QStringLiteral("/data/x.desktop");
    return a;
}

// The title fills the first two fields, and the action stays empty. That is enough for grouping
// and matching, but an action must be set before the service can be performed. No types means that
// it takes any item.
FileService service(const QString &title, const QStringList &types = {})
{
    return FileService{title, title, types, {}};
}

QStringList titles(const QList<FileService> &services)
{
    QStringList result;
    for (const FileService &s : services)
        result << s.title;
    return result;
}

TEST(DesktopActions, ReadsNamedActionsWithTheirSubmenuInTheUsersLanguage)
{
    // There is no text for de_DE itself, so the lookup falls back to the plain "de" entries. For
    // en_GB neither exists, and the text without a language is used.
    const QList<DesktopAction> actions = DesktopActions::parse(kImages, QStringLiteral("images.desktop"), {},
                                                               QStringLiteral("de_DE"));
    ASSERT_EQ(actions.size(), 1); // a malformed line and a missing group are left out
    EXPECT_EQ(actions.first().name, QStringLiteral("Nach links drehen"));
    EXPECT_EQ(actions.first().submenu, QStringLiteral("Bilder"));
    EXPECT_EQ(actions.first().mimeTypes, QStringList({QStringLiteral("image/png"), QStringLiteral("image/jpeg")}));
    // The key joins the file name and the action's name with "#", which keeps actions of one file
    // apart.
    EXPECT_EQ(actions.first().key, QStringLiteral("images.desktop#rotate"));

    const QList<DesktopAction> english = DesktopActions::parse(kImages, QStringLiteral("images.desktop"), {},
                                                               QStringLiteral("en_GB"));
    EXPECT_EQ(english.first().name, QStringLiteral("Rotate Left"));
    EXPECT_EQ(english.first().submenu, QStringLiteral("Images"));

    QByteArray hidden = kImages;
    // The line goes in right behind Type, so it belongs to the main group and switches off the
    // whole file, not one action.
    hidden.replace("Type=Service", "Type=Service\nHidden=true");
    EXPECT_TRUE(DesktopActions::parse(hidden, QStringLiteral("h.desktop")).isEmpty());
    QByteArray noTypes = kImages;
    // Without types nothing says which items the actions are for, so the file yields none.
    noTypes.replace("MimeType=image/png;image/jpeg;", "");
    EXPECT_TRUE(DesktopActions::parse(noTypes, QStringLiteral("n.desktop")).isEmpty());
}

TEST(DesktopActions, FieldCodesExpandIntoArgumentsNeverIntoAShellLine)
{
    // The name holds a space, a semicolon, a command substitution and backticks, all of which a
    // shell would act on. It has to come out as one argument, character for character.
    const QString evil = QStringLiteral("/home/u/a b; rm -rf ~ $(x) `y`.txt");
    const QString plain = QStringLiteral("/home/u/c.txt");
    // The outer list has one element for each program run, and the inner list holds that run's
    // arguments, the program first.
    struct Case {
        QString exec;
        QList<QStringList> expected;
    };
    // %F puts both paths into one run, while %f makes a run for each path, also when it is glued
    // to other text as in --in=%f. %U gives file URLs, where a space becomes %20 and a backtick
    // %60. In the long case the quotes keep "my tool" together, %i turns into the two arguments
    // --icon and icon-name, %% becomes a single percent sign and %d disappears. A command without
    // a file code runs once and gets no paths.
    const QList<Case> cases = {
        {QStringLiteral("tool %F"), {{QStringLiteral("tool"), evil, plain}}},
        {QStringLiteral("tool %f"), {{QStringLiteral("tool"), evil}, {QStringLiteral("tool"), plain}}},
        {QStringLiteral("tool --in=%f"),
         {{QStringLiteral("tool"), QStringLiteral("--in=") + evil}, {QStringLiteral("tool"), QStringLiteral("--in=") + plain}}},
        {QStringLiteral("tool %U"),
         {{QStringLiteral("tool"), QStringLiteral("file:///home/u/a%20b;%20rm%20-rf%20~%20$(x)%20%60y%60.txt"),
           QStringLiteral("file:///home/u/c.txt")}}},
        {QStringLiteral("\"my tool\" %i -t \"%c\" 100%% %k %d %F"),
         {{QStringLiteral("my tool"), QStringLiteral("--icon"), QStringLiteral("icon-name"), QStringLiteral("-t"),
           QStringLiteral("Act"), QStringLiteral("100%"), QStringLiteral("/data/x.desktop"), evil, plain}}},
        {QStringLiteral("tool --no-files"), {{QStringLiteral("tool"), QStringLiteral("--no-files")}}},
    };
    for (const Case &c : cases) {
        const auto lines = DesktopActions::commandLines(action(c.exec), {evil, plain});
        // This must be fatal, as the next line reads the value. The command in the message tells
        // which case failed.
        ASSERT_TRUE(lines.has_value()) << c.exec.toStdString();
        EXPECT_EQ(*lines, c.expected) << c.exec.toStdString();
    }
    // An unclosed quote, an empty list of files for %F and an empty command each give no value at
    // all, which is different from an empty list of runs.
    EXPECT_FALSE(DesktopActions::commandLines(action(QStringLiteral("tool \"open")), {plain}));
    EXPECT_FALSE(DesktopActions::commandLines(action(QStringLiteral("tool %F")), {}));
    EXPECT_FALSE(DesktopActions::commandLines(action(QString()), {plain}));
}

TEST(DesktopActions, TheFirstFileOfAnIdWinsAndEveryFolderIsSearched)
{
    TempHome home;
    home.file(QStringLiteral("user/kio/servicemenus/images.desktop"), kImages);
    QByteArray other = kImages;
    other.replace("Rotate Left", "System Rotate");
    home.file(QStringLiteral("system/kio/servicemenus/images.desktop"), other);
    QByteArray more = kImages;
    more.replace("Rotate Left", "Shared Action");
    home.file(QStringLiteral("system/file-manager/actions/more.desktop"), more);
    const QStringList folders = {home.path(QStringLiteral("user/kio/servicemenus")),
                                 home.path(QStringLiteral("system/kio/servicemenus")),
                                 home.path(QStringLiteral("system/file-manager/actions"))};
    QStringList names;
    // The "C" locale picks the texts without a language, so the names do not depend on the
    // machine's settings.
    for (const DesktopAction &a : DesktopActions::readAll(folders, QStringLiteral("C")))
        names << a.name;
    EXPECT_EQ(names, QStringList({QStringLiteral("Rotate Left"), QStringLiteral("Shared Action")}));

    // folders() reads the variable when it is called. The second entry is checked to show that the
    // value is split at the colon. The change stays in force for the rest of the process.
    qputenv("XDG_DATA_DIRS", QByteArray("/a:/b"));
    EXPECT_TRUE(DesktopActions::folders().contains(QStringLiteral("/b/kservices5/ServiceMenus")));
}

TEST(ServicesMenu, GroupsFollowTheFirstSlashAndWhereTheirFirstServiceStands)
{
    using Group = FileServicesList::Group;
    // Flattens each group to "name:title,title", so that the order of the groups, their names and
    // their contents are compared in one go. A group without a name starts with the colon.
    auto names = [](const QList<Group> &groups) {
        QStringList out;
        for (const Group &g : groups)
            out << g.name + u':' + titles(g.services).join(u',');
        return out;
    };
    EXPECT_EQ(names(FileServicesList::groups({service(QStringLiteral("Make Sticky")), service(QStringLiteral("Compress/Zip It")),
                                              service(QStringLiteral("Compress/Tar It"))})),
              QStringList({QStringLiteral(":Make Sticky"), QStringLiteral("Compress:Compress/Zip It,Compress/Tar It")}));
    // The two services without a slash do not come together: Tools stands between them, so A and C
    // end up in separate nameless groups.
    EXPECT_EQ(names(FileServicesList::groups({service(QStringLiteral("A")), service(QStringLiteral("Tools/B")),
                                              service(QStringLiteral("C"))})),
              QStringList({QStringLiteral(":A"), QStringLiteral("Tools:Tools/B"), QStringLiteral(":C")}));
    // A named group does gather its later members. Tools/D joins the group that Tools/B opened,
    // ahead of X, although it comes after X in the list.
    EXPECT_EQ(names(FileServicesList::groups({service(QStringLiteral("Tools/B")), service(QStringLiteral("X")),
                                              service(QStringLiteral("Tools/D"))})),
              QStringList({QStringLiteral("Tools:Tools/B,Tools/D"), QStringLiteral(":X")}));
    // The label is what follows the first slash, and later slashes stay in it. A leading slash
    // thus gives an empty group name, which puts the service at the top level under a clean label.
    EXPECT_EQ(FileServicesList::label(QStringLiteral("/Lead")), QStringLiteral("Lead"));
    EXPECT_EQ(FileServicesList::label(QStringLiteral("A/B/C")), QStringLiteral("B/C"));
    EXPECT_EQ(FileServicesList::groups({service(QStringLiteral("/Lead"))}).first().name, QString());
    // With no services the submenu line still exists, but disabled.
    EXPECT_FALSE(FileServicesList::submenu({}, {}, nullptr).enabled);
}

TEST(FileServices, AServiceAppliesWhenEveryItemHasATypeItTakes)
{
    using Item = FileServicesList::Item;
    // Results keep the order of this list. all/allfiles takes files but no folders, while all/all
    // and "*" take both, and the made-up type matches none of the items below.
    const QList<FileService> services = {
        service(QStringLiteral("Any")),
        service(QStringLiteral("Images"), {QStringLiteral("image/*")}),
        service(QStringLiteral("Jpeg"), {QStringLiteral("image/jpeg")}),
        service(QStringLiteral("Files"), {QStringLiteral("all/allfiles")}),
        service(QStringLiteral("Everything"), {QStringLiteral("all/all")}),
        service(QStringLiteral("Folders"), {QStringLiteral("inode/directory")}),
        service(QStringLiteral("Unknown"), {QStringLiteral("*")}),
        service(QStringLiteral("Nonsense"), {QStringLiteral("no/such-type")}),
        service(QStringLiteral("Text"), {QStringLiteral("text/plain")}),
    };
    // These paths need not exist: the type comes from the name and from the folder flag given
    // here. The second name shows that the case of the extension does not matter.
    const Item jpeg{QStringLiteral("/x/a.jpg"), false, {}};
    const Item jpeg2{QStringLiteral("/x/b.JPEG"), false, {}};
    const Item folder{QStringLiteral("/x/dir"), true, {}};
    const Item code{QStringLiteral("/x/main.cpp"), false, {}};
    EXPECT_EQ(titles(FileServicesList::applicable(services, {jpeg, jpeg2})),
              QStringList({QStringLiteral("Any"), QStringLiteral("Images"), QStringLiteral("Jpeg"), QStringLiteral("Files"),
                           QStringLiteral("Everything"), QStringLiteral("Unknown")}));
    // One type must fit each item, so a folder beside the picture removes Images, Jpeg and Files,
    // and the picture in turn removes Folders.
    EXPECT_EQ(titles(FileServicesList::applicable(services, {jpeg, folder})),
              QStringList({QStringLiteral("Any"), QStringLiteral("Everything"), QStringLiteral("Unknown")}));
    EXPECT_EQ(titles(FileServicesList::applicable(services, {folder})),
              QStringList({QStringLiteral("Any"), QStringLiteral("Everything"), QStringLiteral("Folders"),
                           QStringLiteral("Unknown")}));
    // A C++ source is a kind of plain text.
    EXPECT_TRUE(titles(FileServicesList::applicable(services, {code})).contains(QStringLiteral("Text")));
    // No items means no services. A plain test of "all items match" would be true for an empty
    // list and let every service through.
    EXPECT_TRUE(FileServicesList::applicable(services, {}).isEmpty());
}

TEST(FileServices, TheListIsReadOffTheMainThreadAndTitlesAreUnique)
{
    TempHome home;
    home.file(QStringLiteral("menus/a.desktop"), kImages);
    QByteArray twin = kImages;
    // The second file has another icon, so the two actions are not identical; the equal title
    // alone makes one of them a duplicate.
    twin.replace("object-rotate-left", "other-icon");
    home.file(QStringLiteral("menus/b.desktop"), twin);
    FileServicesList list;
    list.setFoldersForTesting({home.path(QStringLiteral("menus"))});
    // The spy is connected before the first refresh, so that its signal is counted.
    QSignalSpy changed(&list, &FileServicesList::servicesChanged);
    list.refresh();
    // The flag is up as soon as refresh returns, before the event loop has had a turn. Code that
    // waits for it to fall can therefore start right away.
    EXPECT_TRUE(list.isReading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isReading(); }, 10000));
    ASSERT_EQ(list.services().size(), 1); // the same title twice: the first stays
    // Only the end is compared, because the action's name follows the submenu's name and a slash.
    EXPECT_TRUE(list.services().first().title.endsWith(QStringLiteral("/Rotate Left")));
    EXPECT_EQ(changed.count(), 1);
    list.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isReading(); }, 10000));
    EXPECT_EQ(changed.count(), 1); // the same list again changes nothing
}

// The picked items' folder flags come from what the pane lists: a listed folder counts as
// a folder; a path the pane does not list counts by its name, the disk is not asked.
TEST(FileServices, ThePickedItemsAreJudgedByWhatThePaneLists)
{
    TempHome home;
    // The program is not run here; the file only provides one service that takes folders and
    // nothing else.
    home.file(QStringLiteral("menus/dirs.desktop"), QByteArray(R"([Desktop Entry]
Type=Service
MimeType=inode/directory;
Actions=count;

[Desktop Action count]
Name=Count Files
Exec=/usr/bin/true %F
)"));
    // Both are real folders on disk. They differ in that the pane opened on Work lists Sub and
    // does not list Away.
    const QString listed = home.folder(QStringLiteral("Work/Sub"));
    const QString elsewhere = home.folder(QStringLiteral("Other/Away"));
    FileServicesList list;
    list.setFoldersForTesting({home.path(QStringLiteral("menus"))});
    list.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isReading(); }, 10000));
    ASSERT_EQ(list.services().size(), 1);
    // The pane must have loaded first, since its listing is where the folder flag comes from. Sub
    // is its one entry.
    DirectoryModel pane(home.path(QStringLiteral("Work")), nullptr, home.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.state().isLoaded() && pane.items().size() == 1; }, 10000));
    EXPECT_EQ(list.applicable(pane, {listed}).size(), 1) << "a listed folder takes the folders' service";
    EXPECT_TRUE(list.applicable(pane, {elsewhere}).isEmpty()) << "an unlisted path is judged by its name alone";
}

// The desktop's actions are read once the first window is drawn, not beside its making.
TEST(FileServices, TheListIsReadOnceTheFirstWindowIsDrawn)
{
    TempHome home;
    home.file(QStringLiteral("menus/a.desktop"), kImages);
    FileServicesList list;
    list.setFoldersForTesting({home.path(QStringLiteral("menus"))});
    // From here on the first window counts as still to come, so start has to hold the reading
    // back.
    FirstFrame::expect();
    // A failed ASSERT leaves the body early, and the guard then still ends the wait, which would
    // otherwise last into later tests. On the normal path drawn is called twice, so a second call
    // must do no harm.
    const auto drawn = qScopeGuard([] { FirstFrame::drawn(); });
    list.start();
    // A turn of the event loop gives a reading queued too early the chance to start, so the idle
    // pool below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(WorkerPools::pool(WorkerPools::Pool::Services)->activeThreadCount(), 0);
    EXPECT_TRUE(list.services().isEmpty());
    EXPECT_TRUE(list.isReading()); // waiting
    FirstFrame::drawn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isReading(); }, 10000));
    EXPECT_EQ(list.services().size(), 1);
}

TEST(FileServices, PerformingRunsTheProgramWithEachPathAsOneArgument)
{
    TempHome home;
    const QString out = home.path(QStringLiteral("args.txt"));
    // The script writes one line for each argument, so a path split at its spaces would show up as
    // several lines.
    const QString script = home.file(QStringLiteral("bin/record"),
                                     "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n");
    // The script needs the execute permission to be started directly, without naming a shell.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The started program inherits the environment, so the variable must be set before perform.
    qputenv("OUT", out.toUtf8());
    // If the name went through a shell, the part after the semicolon would run as a command and
    // leave a new file.
    const QString evil = home.file(QStringLiteral("a b; touch pwned.txt"), "x");
    FileService s = service(QStringLiteral("Record"));
    // The script's path goes in without quotes and therefore must not contain spaces.
    s.action = action(script + QStringLiteral(" %F"));
    QString problem;
    ASSERT_TRUE(FileServicesList::perform(s, {evil}, &problem)) << problem.toStdString();
    // perform returns before the program has finished. The shell creates the output file empty
    // before the loop writes to it, so the wait is for a size above zero, not for the file to
    // exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(out).size() > 0; }, 10000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), evil + u'\n');
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("pwned.txt"))));

    // A program that cannot be found is reported at once: the result is false and the problem text
    // is filled.
    s.action = action(QStringLiteral("no-such-program-here %F"));
    EXPECT_FALSE(FileServicesList::perform(s, {evil}, &problem));
    EXPECT_FALSE(problem.isEmpty());
}

TEST(FileServices, AServiceRunOncePerFileRunsForEveryFile)
{
    TempHome home;
    const QString marks = home.folder(QStringLiteral("marks"));
    // Each run makes an empty file named after its first argument. A single run with all three
    // paths would look only at the first and leave one mark, so three marks prove three runs.
    const QString script = home.file(QStringLiteral("bin/mark"), "#!/bin/sh\n: > \"$MARKS/$(basename \"$1\")\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("MARKS", marks.toUtf8());
    const QStringList files = {home.file(QStringLiteral("a.txt"), "a"), home.file(QStringLiteral("b.txt"), "b"),
                               home.file(QStringLiteral("c.txt"), "c")};
    FileService s = service(QStringLiteral("Mark"));
    s.action = action(script + QStringLiteral(" %f"));
    QString problem;
    ASSERT_TRUE(FileServicesList::perform(s, files, &problem)) << problem.toStdString();
    EXPECT_TRUE(problem.isEmpty());
    // The runs are separate programs that may end in any order, so the marks are counted and their
    // order is left out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(marks).entryList(QDir::Files).size() == 3; }, 10000))
        << "one run for each file";
}

}
