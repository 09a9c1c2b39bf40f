/*
 * Checks how a folder's path is turned into a trail of titled parts. PathTrail::start looks among
 * the given starts for the deepest one that holds the folder, begins the trail with its title, and
 * adds one part for each folder below it. The last test builds its starts from the rows of
 * LocationsStore::assemble, which ties the trail's first title to the sidebar's.
 */
#include "browser/sidebar/LocationsStore.h"
#include "browser/sidebar/PathTrail.h"
#include "platform/Volumes.h"

#include <gtest/gtest.h>

namespace {

QStringList titles(const QList<PathComponent> &parts)
{
    QStringList list;
    for (const PathComponent &part : parts)
        list << part.title;
    return list;
}

TEST(PathTrail, StartsAtTheDeepestPlaceThatHoldsTheFolder)
{
    // Two starts share the path /media/alice/Data, and the earlier one, "Data", wins. The App
    // start carries a parent component, which is put in front of it, so its trails begin with
    // "Cloud".
    const QList<PathTrail::Start> starts = {
        {QStringLiteral("/"), QStringLiteral("File System"), std::nullopt},
        {QStringLiteral("/media/alice/Data"), QStringLiteral("Data"), std::nullopt},
        {QStringLiteral("/home/alice/.local/share/Trash/files"), QStringLiteral("Trash"), std::nullopt},
        {QStringLiteral("/media/alice/Data"), QStringLiteral("Second"), std::nullopt},
        {QStringLiteral("/srv/app/Documents"), QStringLiteral("App"),
         PathComponent{QStringLiteral("Cloud"), QStringLiteral("/srv"), false}},
    };
    struct Case {
        const char *folder;
        QStringList expected;
    };
    const Case cases[] = {
        {"/home/alice/Documents", {"File System", "home", "alice", "Documents"}},
        {"/media/alice/Data/Photos/2024", {"Data", "Photos", "2024"}},
        {"/media/alice/DataBackup/x", {"File System", "media", "alice", "DataBackup", "x"}},
        {"/home/alice/.local/share/Trash/files/old", {"Trash", "old"}},
        {"/srv/app/Documents/Notes", {"Cloud", "App", "Notes"}},
        {"/srv/app/Documents", {"Cloud", "App"}},
        {"/", {"File System"}},
        {"/media/alice/Data/", {"Data"}},
    };
    // Paths are matched by whole parts: /media/alice/DataBackup is not inside /media/alice/Data
    // and falls back to "/". A slash at the end adds no empty part.
    for (const Case &c : cases)
        EXPECT_EQ(titles(PathTrail::start(QString::fromLatin1(c.folder), starts)), c.expected) << c.folder;
    const QList<PathComponent> trail = PathTrail::start(QStringLiteral("/media/alice/Data/Photos"), starts);
    // The first part opens the start's own folder, and the last one the full folder asked for.
    EXPECT_EQ(trail.first().path, QStringLiteral("/media/alice/Data"));
    EXPECT_EQ(trail.last().path, QStringLiteral("/media/alice/Data/Photos"));
    EXPECT_FALSE(trail.last().isGroup);
}

TEST(PathTrail, WithoutAStartTheTrailRunsFromTheRoot)
{
    EXPECT_EQ(titles(PathTrail::start(QStringLiteral("/usr/share"), {})), QStringList({"/", "usr", "share"}));
    // /opt does not hold /usr/share, so the trail runs from the root as if there were no starts.
    // The third argument then titles that root in place of "/".
    EXPECT_EQ(titles(PathTrail::start(QStringLiteral("/usr/share"), {{QStringLiteral("/opt"), QStringLiteral("Opt"), {}}},
                                      QStringLiteral("Root"))),
              QStringList({"Root", "usr", "share"}));
}

TEST(PathTrail, TheLocationsStartsLeaveOutTheHomeFolder)
{
    Volume root;
    root.mountPoint = QStringLiteral("/");
    Volume stick;
    stick.mountPoint = QStringLiteral("/media/alice/Stick");
    stick.name = QStringLiteral("Stick");
    stick.canEject = true;
    const QList<SidebarLocation> rows = LocationsStore::assemble(QStringLiteral("/home/alice"), {root, stick}, {},
                                                                  QStringLiteral("/home/alice/.local/share/Trash/files"));
    QList<PathTrail::Start> starts;
    // A row's id serves as the path of its start. Were the home row kept, it would be the deepest
    // start for /home/alice/Music and the trail would begin at "alice".
    for (const SidebarLocation &row : rows)
        if (row.kind != SidebarLocation::Kind::home)
            starts.append({row.id(), row.title, std::nullopt});
    // Four rows less the home leave the startup disk, the stick and the bin.
    EXPECT_EQ(starts.size(), 3);
    // The root volume was given no name, so the title is compared with the row's own instead of a
    // fixed text.
    EXPECT_EQ(titles(PathTrail::start(QStringLiteral("/home/alice/Music"), starts)).first(), rows.at(1).title)
        << "a folder in the home folder starts at the startup disk";
}

}
