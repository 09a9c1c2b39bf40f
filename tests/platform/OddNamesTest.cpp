/*
 * Runs file actions on an item whose name holds bytes that are not valid UTF-8, next to a
 * neighbour whose name is the lossy decode of the same bytes. Paths travel as QStrings and meet
 * their bytes through PathText, so the tests compare encoded bytes and file contents rather than
 * displayed names. An action that went through Qt's own conversion would miss the item or hit the
 * neighbour, and both are checked.
 */
#include "platform/Copier.h"
#include "platform/DetachedProcess.h"
#include "platform/Listing.h"
#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "platform/Opener.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "support/ByteNames.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cerrno>

// Every action on an item whose name is not valid UTF-8 reaches exactly that item, and
// never a neighbour whose name holds U+FFFD where the odd bytes are.
namespace {

const QByteArray kOdd = ByteNames::oddName(); // "odd\xff\xfe.txt"

// The name Qt's own conversions would turn the odd one into.
QByteArray replacedName()
{
    // The bytes 0xFF and 0xFE each decode to U+FFFD, which encodes as three bytes, so the 9-byte
    // name becomes a valid one of 13 bytes.
    return QString::fromUtf8(kOdd).toUtf8();
}

// Members initialise in declaration order: folder needs home, and both files need folder, so the
// order must stay.
struct Fixture {
    TempHome home;
    QString folder = home.folder(QStringLiteral("Odd"));
    QString item = ByteNames::file(folder, kOdd, "the odd one");
    // A neighbour named as the odd one reads after a lossy decode.
    QString neighbour = ByteNames::file(folder, replacedName(), "the neighbour");
};

TEST(OddNames, ListTheirBytesApartFromTheReplacedName)
{
    Fixture f;
    const Listing::Result listed = Listing::list(f.folder);
    ASSERT_TRUE(listed.ok());
    QList<QByteArray> names;
    for (const FileItem &item : listed.items)
        names.append(PathText::encode(item.name));
    // Both lists are sorted because the order of the listing is not what is tested.
    std::sort(names.begin(), names.end());
    QList<QByteArray> expected {kOdd, replacedName()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(PathText::encode(f.item), PathText::encode(f.folder) + '/' + kOdd);
}

// Each way an item leaves its place: the odd item arrives with its bytes and content,
// and the neighbour is never touched.
TEST(OddNames, MoveRenameAndCopyReachExactlyTheItem)
{
    struct Case {
        const char *what;
        // Returns 0 on success and leaves in arrived the path where the item should now be.
        std::function<int(Fixture &, QString *arrived)> act;
        bool sourceStays;
    };
    const QList<Case> cases {
        {"rename to a plain name",
         [](Fixture &f, QString *arrived) { return Mover::rename(f.item, QStringLiteral("plain.txt"), arrived); }, false},
        {"rename to another odd name",
         [](Fixture &f, QString *arrived) {
             return Mover::rename(f.item, PathText::decode(ByteNames::oddName("other")), arrived);
         },
         false},
        {"move into a folder",
         [](Fixture &f, QString *arrived) {
             *arrived = f.home.folder(QStringLiteral("Dest")) + QLatin1Char('/') + PathText::decode(kOdd);
             // Unlike rename, move takes the full target path and reports none, so the case fills
             // arrived itself before the call.
             return Mover::move(f.item, *arrived);
         },
         false},
        {"copy into a folder",
         [](Fixture &f, QString *arrived) {
             *arrived = f.home.folder(QStringLiteral("Dest")) + QLatin1Char('/') + PathText::decode(kOdd);
             return Copier::copy(f.item, *arrived);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        QString arrived;
        // Asserted, since arrived means nothing after a failed action. Each case has its own
        // fixture because the action may take the item away.
        ASSERT_EQ(c.act(f, &arrived), 0);
        EXPECT_EQ(ByteNames::contents(arrived), QByteArray("the odd one"));
        EXPECT_EQ(ByteNames::exists(f.item), c.sourceStays);
        EXPECT_EQ(ByteNames::contents(f.neighbour), QByteArray("the neighbour"));
    }
}

TEST(OddNames, GoToTheTrashWithTheirBytesRecordedAndComeBack)
{
    Fixture f;
    const Trash::Result trashed = Trash::moveToTrash(f.item);
    ASSERT_TRUE(trashed.ok()) << trashed.error;
    EXPECT_FALSE(ByteNames::exists(f.item));
    EXPECT_EQ(ByteNames::contents(trashed.trashedPath), QByteArray("the odd one"));
    EXPECT_EQ(ByteNames::contents(f.neighbour), QByteArray("the neighbour"));
    const QByteArray inFiles = "/files/" + kOdd;
    EXPECT_TRUE(PathText::encode(trashed.trashedPath).endsWith(inFiles));

    const QString info = f.home.path(QStringLiteral(".local/share/Trash/info/")) + PathText::decode(kOdd)
        + QStringLiteral(".trashinfo");
    const QByteArray text = ByteNames::contents(info);
    // The slashes stay as they are and the odd bytes are escaped one by one as %FF%FE. A lossy
    // name would be recorded as %EF%BF%BD twice, and putting back would then miss the original
    // path.
    const QByteArray recorded = "Path=" + PathText::encode(f.folder).toPercentEncoding("/") + "/odd%FF%FE.txt\n";
    EXPECT_TRUE(text.contains(recorded))
        << text.constData();
    EXPECT_EQ(Trash::originalPath(trashed.trashedPath), f.item);

    // Putting back must also clear the info record and the trashed file, which the checks below
    // confirm.
    ASSERT_EQ(Trash::putBack(trashed.trashedPath), 0);
    EXPECT_EQ(ByteNames::contents(f.item), QByteArray("the odd one"));
    EXPECT_FALSE(ByteNames::exists(info));
    EXPECT_FALSE(ByteNames::exists(trashed.trashedPath));
}

TEST(OddNames, CountTheirOwnBytesAgainstTheNameLimit)
{
    // Four bytes on the disk, where a lossy count says eight.
    const QString name = PathText::decode(QByteArray("ab\xff\xfe"));
    EXPECT_EQ(NameFit::cut(name, 4), name);
    // A limit of three drops just the last byte: the two odd bytes are cut apart, not treated as
    // one character.
    EXPECT_EQ(NameFit::cut(name, 3), PathText::decode(QByteArray("ab\xff")));
}

TEST(OddNames, AreSniffedByTheirOwnContent)
{
    Fixture f;
    // The name has no extension to go by, so the "#!" line has to be read through the odd path.
    const QString script = ByteNames::file(f.folder, "run\xff", "#!/bin/sh\necho hello\n");
    EXPECT_TRUE(Opener::isLaunchRisk(script));
    EXPECT_FALSE(Opener::isLaunchRisk(f.item));
}

TEST(OddNames, ReachAStartedProgramAsTheirBytes)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Made"));
    const QString path = folder + QLatin1Char('/') + PathText::decode(kOdd);
    QString error;
    ASSERT_TRUE(DetachedProcess::start(QStringLiteral("/usr/bin/touch"), {path}, folder, &error))
        << error.toStdString();
    // The program runs detached, so its file may appear after start has returned. Only once it is
    // there does the absence of the replaced name below prove anything.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ByteNames::exists(path); }));
    EXPECT_FALSE(ByteNames::exists(folder + QLatin1Char('/') + QString::fromUtf8(kOdd)));
}

TEST(OddNames, AStartThatCannotHappenSaysWhy)
{
    TempHome home;
    QString error;
    EXPECT_FALSE(DetachedProcess::start(home.path(QStringLiteral("no-such-program")), {}, home.path(), &error));
    EXPECT_FALSE(error.isEmpty());
    // Here the program exists and the working directory does not, which must fail the start as
    // well.
    EXPECT_FALSE(DetachedProcess::start(QStringLiteral("/usr/bin/touch"), {}, home.path(QStringLiteral("gone")), &error));
}

}
