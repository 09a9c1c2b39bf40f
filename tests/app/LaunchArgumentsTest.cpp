/*
 * Checks how command line arguments become paths, links and missing places, and how they survive
 * being handed to another instance as text. Many tests make the round trip: parse, forHandOff(),
 * then parse again with "/" as the working folder. An equal result shows that the handed text no
 * longer depends on the folder the launch came from. The others cover the log lines and the
 * messages for items that were left out or not found.
 */
#include "support/ByteNames.h"
#include "support/TempHome.h"

#include "app/LaunchArguments.h"
#include "platform/Trash.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

TEST(LaunchArguments, PathsBecomeAbsoluteAndUrlsAreKeptApart)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Work/Sub"));
    const QString file = home.file(QStringLiteral("Work/a b.txt"));
    const auto parsed = LaunchArguments::parse(
        {QStringLiteral("-platform"), QStringLiteral("Sub"), QUrl::fromLocalFile(file).toString(),
         QStringLiteral("quendo://save?url=https://example.com"), QStringLiteral("missing"),
         QStringLiteral("https://example.com"), QStringLiteral("../Work/./Sub/")},
        home.path(QStringLiteral("Work")));
    // Sub resolves against Work, the file URL becomes a plain path and the dotted path is tidied
    // to the same folder, which stays in the list twice. The option, the name that does not exist
    // and the https address give no path.
    EXPECT_EQ(parsed.paths, (QStringList{folder, file, folder}));
    EXPECT_EQ(parsed.urls, QList<QUrl>{QUrl(QStringLiteral("quendo://save?url=https://example.com"))});
    EXPECT_EQ(LaunchArguments::parse(LaunchArguments::forHandOff(parsed), QStringLiteral("/")), parsed);
}

TEST(LaunchArguments, AfterTwoDashesEveryArgumentIsAPathAndAColonMakesNoLink)
{
    TempHome home;
    const QString dash = home.file(QStringLiteral("Work/-x"));
    const QString colon = home.file(QStringLiteral("Work/notes:draft.txt"));
    const QString looksLikeLink = home.file(QStringLiteral("Work/quendo:old"));
    const QString work = home.path(QStringLiteral("Work"));
    // Before the two dashes, "notes:draft.txt" is a path because such a file exists, while "-x" is
    // dropped as an option although a file has that name. After them "-x" and "quendo:old" are
    // both paths, and the second "--" adds none.
    const auto parsed = LaunchArguments::parse({QStringLiteral("notes:draft.txt"), QStringLiteral("-x"),
                                                QStringLiteral("--"), QStringLiteral("-x"),
                                                QStringLiteral("quendo:old"), QStringLiteral("--")},
                                               work);
    EXPECT_EQ(parsed.paths, (QStringList{colon, dash, looksLikeLink}));
    EXPECT_TRUE(parsed.urls.isEmpty());
    EXPECT_EQ(LaunchArguments::parse(LaunchArguments::forHandOff(parsed), QStringLiteral("/")), parsed);
    // A colon name that names no file is not taken for a path either.
    EXPECT_TRUE(LaunchArguments::parse({QStringLiteral("mailto:someone")}, work).paths.isEmpty());
}

// The Trash as the desktop's other programs hand it over (a dock's Trash, `gio open trash:///`),
// opened before anything was ever trashed; an item's address inside it is not a path here.
TEST(LaunchArguments, TheDesktopsTrashAddressNamesTheTrash)
{
    TempHome home;
    // Letter case and the number of slashes make no difference, so the first three all name the
    // Trash. The fourth points inside it and gives neither a path nor a missing place.
    const auto parsed = LaunchArguments::parse(
        {QStringLiteral("trash:///"), QStringLiteral("TRASH:/"), QStringLiteral("trash:"), QStringLiteral("trash:///x")},
        home.path());
    EXPECT_EQ(parsed.paths, QStringList(3, Trash::homeFilesFolder()));
    EXPECT_TRUE(parsed.missing.isEmpty());
    EXPECT_EQ(LaunchArguments::parse(LaunchArguments::forHandOff(parsed), QStringLiteral("/")), parsed);
}

namespace {
// Lives outside the test because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList g_logged;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logged << message;
}
}

TEST(LaunchArguments, TheLogGetsACutCopyOfAnArgument)
{
    TempHome home;
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    QLoggingCategory::setFilterRules(QStringLiteral("quendo.launch.info=true"));
    LaunchArguments::parse({QString(20000, u'm'), QStringLiteral("x:") + QString(20000, u'u')}, home.path());
    // The filter and the handler are put back before the checks, as a failing ASSERT leaves the
    // function at once and would skip them.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_logged.size(), 2);
    for (const QString &line : std::as_const(g_logged))
        EXPECT_LT(line.size(), 600);
}

TEST(LaunchArguments, ALaunchWhoseItemsWereLeftOutOfTheHandOffSaysSoAndFails)
{
    const QString huge = QString(2000, u'h');
    // The first number counts what was to be handed over, leftOut what did not make it. One left
    // out of three gives "(1 of 3)" and exit code 1; none left out gives no message and 0.
    const struct {
        qsizetype handed;
        QStringList leftOut;
        int exitCode;
        QStringList said;
    } cases[] = {
        {3, {}, 0, {}},
        {3, {huge}, 1, {QStringLiteral("was not opened (1 of 3)"), QStringLiteral("hhhh")}},
        {4, {QStringLiteral("/b"), QStringLiteral("/c")}, 1, {QStringLiteral("2 items were"), QStringLiteral("(of 4): /b /c")}},
    };
    for (const auto &row : cases) {
        const LaunchArguments::HandOffEnd end = LaunchArguments::afterHandOff(row.handed, row.leftOut);
        EXPECT_EQ(end.exitCode, row.exitCode) << row.leftOut.size();
        EXPECT_EQ(end.message.isEmpty(), row.said.isEmpty());
        for (const QString &words : row.said)
            EXPECT_TRUE(end.message.contains(words)) << qPrintable(end.message);
        EXPECT_LT(end.message.size(), 600); // a cut copy of what was left out
    }
}

// A folder named at launch by bytes that are not UTF-8 is that folder, never its look-alike
// whose name holds U+FFFD, on the first launch and through a hand-off; a place where nothing
// is is told apart.
TEST(LaunchArguments, APathKeepsItsBytesFromArgvThroughTheHandOff)
{
    TempHome home;
    const QString work = home.folder(QStringLiteral("W"));
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // d of "dir" would become part of it.
    const QString odd = ByteNames::folder(work, "bad\xff" "dir");
    // EF BF BD is U+FFFD in UTF-8, the character a lossy conversion would put in place of the byte
    // FF.
    const QString lookAlike = ByteNames::folder(work, "bad\xef\xbf\xbd" "dir");
    const QString oddFile = ByteNames::file(work, ByteNames::oddName());
    // If both names came out equal, the rows below could not tell the right folder from the wrong
    // one.
    ASSERT_NE(odd, lookAlike);
    const struct {
        QByteArray argument; // as the shell gives it
        QStringList paths;
        QStringList missing;
    } cases[] = {
        {"bad\xff" "dir", {odd}, {}},
        {PathText::encode(work) + "/bad\xff" "dir/", {odd}, {}},
        {ByteNames::oddName(), {oddFile}, {}},
        {PathText::fileUrl(odd).toEncoded(), {odd}, {}},
        {"lvl\xe9/sub", {}, {PathText::decode(PathText::encode(work) + "/lvl\xe9/sub")}},
        {"gone", {}, {work + QStringLiteral("/gone")}},
    };
    for (const auto &row : cases) {
        const char *argv[] = {"quendo", row.argument.constData()};
        const QStringList arguments = LaunchArguments::fromArgv(2, argv);
        // The program's own name, argv[0], is not among the arguments, so two entries leave one.
        ASSERT_EQ(arguments.size(), 1);
        const LaunchArguments::Parsed parsed = LaunchArguments::parse(arguments, work);
        EXPECT_EQ(parsed.paths, row.paths) << row.argument.constData();
        EXPECT_EQ(parsed.missing, row.missing) << row.argument.constData();
        // The hand-off is text: what arrives names the same places.
        const QStringList handed = LaunchArguments::forHandOff(parsed);
        for (const QString &each : handed)
            EXPECT_FALSE(PathText::hasKeptBytes(each)) << "a kept byte in text loses itself in the hand-off";
        EXPECT_EQ(LaunchArguments::parse(handed, QStringLiteral("/")), parsed) << row.argument.constData();
    }
    EXPECT_TRUE(LaunchArguments::isFolder(odd));
    EXPECT_FALSE(LaunchArguments::isFolder(oddFile));
}

TEST(LaunchArguments, PlacesWhereNothingIsAreSaidByNameAndCount)
{
    EXPECT_FALSE(LaunchArguments::missingNotice({}));
    // One missing place is named in the title by its last part; more are counted, and the message
    // names the first and counts the rest, so three give "2 more places". The lone surrogate
    // 0xdce9 is shown as U+FFFD, and "%2x" has to come through unchanged although %2 is a place
    // marker for QString::arg.
    const struct {
        QStringList missing;
        QString title;
        QString message;
    } cases[] = {
        {{QStringLiteral("/w/lvl") + QChar(0xdce9) + QStringLiteral("/sub")}, QStringLiteral("Couldn't open “sub”"),
         QStringLiteral("There is nothing at “/w/lvl\uFFFD/sub”.")},
        {{QStringLiteral("/a/%2x"), QStringLiteral("/b")}, QStringLiteral("Couldn't open 2 items"),
         QStringLiteral("There is nothing at “/a/%2x” nor at one more place asked for.")},
        {{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}, QStringLiteral("Couldn't open 3 items"),
         QStringLiteral("There is nothing at “/a” nor at 2 more places asked for.")},
    };
    for (const auto &row : cases) {
        const auto notice = LaunchArguments::missingNotice(row.missing);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->title, row.title);
        EXPECT_EQ(notice->message, row.message);
    }
}
