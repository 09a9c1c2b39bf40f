/*
 * Pins down which symbol a folder gets without being asked, and how a picked symbol or colour is
 * kept on the folder itself. The table of cases feeds a name and made-up contents to
 * automaticFolderSymbol() and compares the symbol and the reason shown for it. The later tests
 * cover places in the home, project markers, the threshold for a dominant kind, the extended
 * attributes read and written by FolderAttributes, and the stored folder style.
 */
#include "platform/Defaults.h"
#include "platform/FolderAttributes.h"
#include "platform/FolderContents.h"
#include "platform/Xattr.h"
#include "settings/FolderStyle.h"
#include "settings/FolderSymbols.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using Kind = SymbolReason::Kind;

// Each count goes into the slot of its category, so the order of the list doesn't matter and a
// repeated category overwrites the earlier count. An empty list with no folders stands for an
// empty folder.
FolderContents contentsOf(std::initializer_list<std::pair<FileCategory, int>> kinds, int folders = 0)
{
    FolderContents contents;
    for (const auto &[category, count] : kinds)
        contents.kinds[size_t(category)] = count;
    contents.folders = folders;
    return contents;
}

// A case without a symbol means that no rule applies; its reason and text are then not compared.
struct SymbolCase {
    const char *name;
    QString folderName;
    std::optional<FolderContents> contents;
    std::optional<QString> symbol;
    SymbolReason reason;
    const char *reasonText;
};

class AutomaticSymbol : public ::testing::TestWithParam<SymbolCase> {
protected:
    TempHome home;
};

TEST_P(AutomaticSymbol, FollowsTheFirstRuleThatApplies)
{
    const SymbolCase c = GetParam();
    // A folder somewhere below the home, so no standard folder applies.
    const QUrl url = QUrl::fromLocalFile(home.path(QStringLiteral("Work/") + c.folderName));
    // The contents are an argument, so a case can set exact counts without creating files. No
    // value means nothing is known about them, which is not the same as an empty folder.
    const auto [symbol, reason] = FolderSymbols::automaticFolderSymbol(url, c.folderName, c.contents);
    EXPECT_EQ(symbol, c.symbol);
    if (c.symbol) {
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(reason.text(), QString::fromUtf8(c.reasonText));
    }
}

const QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Three PDFs out of four files are 75 % and read as mostly; two PDFs are too few for that and only
// read as more than anything else. In the tie the videos are listed first, yet images win, so the
// category's own order decides. Five other files out of six give mixed files, as that category
// names no kind. The last argument turns each case's name into the test's name, so names have to
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, AutomaticSymbol,
    ::testing::Values(
        SymbolCase{"TaxReturns", s("Tax Returns 2023"), std::nullopt, s("dollarsign.circle"), {Kind::fromName}, "From its name"},
        SymbolCase{"KidsPhotos", s("Kids' Photos"), std::nullopt, s("photo"), {Kind::fromName}, "From its name"},
        SymbolCase{"WorkPhotos", s("work photos"), std::nullopt, s("photo"), {Kind::fromName}, "From its name"},
        SymbolCase{"DownloadsElsewhereGoesByContents", s("Downloads"), contentsOf({}, 2), s("rectangle.stack"),
                   {Kind::onlyFolders}, "Folders inside"},
        SymbolCase{"NothingKnown", s("Stuff"), std::nullopt, std::nullopt, {}, ""},
        SymbolCase{"Unreadable", s("Stuff"), FolderContents::unreadableFolder(), s("lock"), {Kind::cannotOpen},
                   "Quendo can't open it"},
        SymbolCase{"MostlyPdfs", s("Stuff"), contentsOf({{FileCategory::pdfs, 3}, {FileCategory::images, 1}}),
                   s("doc.richtext"), {Kind::mostly, FileCategory::pdfs}, "Mostly PDFs"},
        SymbolCase{"TwoPdfsAreMoreThanAnything", s("Stuff"), contentsOf({{FileCategory::pdfs, 2}}), s("doc.richtext"),
                   {Kind::more, FileCategory::pdfs}, "More PDFs than anything"},
        SymbolCase{"TiesGoToTheEarlierKind", s("Stuff"),
                   contentsOf({{FileCategory::videos, 2}, {FileCategory::images, 2}}), s("photo"),
                   {Kind::more, FileCategory::images}, "More images than anything"},
        SymbolCase{"LargestIsOther", s("Stuff"), contentsOf({{FileCategory::other, 5}, {FileCategory::audio, 1}}),
                   s("square.stack.3d.up"), {Kind::mixedFiles}, "Mixed files"},
        SymbolCase{"OnlyFolders", s("Stuff"), contentsOf({}, 4), s("rectangle.stack"), {Kind::onlyFolders},
                   "Folders inside"},
        SymbolCase{"Empty", s("Stuff"), contentsOf({}), s("tray"), {Kind::emptyFolder}, "Empty"}),
    [](const ::testing::TestParamInfo<SymbolCase> &info) { return std::string(info.param.name); });

class FolderSymbolsTest : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(FolderSymbolsTest, StandardFoldersOfTheHome)
{
    const QString root = QDir::homePath();
    auto at = [&](const QString &relative) {
        return FolderSymbols::specialFolderSymbol(QUrl::fromLocalFile(root + relative));
    };
    // The whole path below the home has to match, with exact case: Downloads inside Work and a
    // lower-case downloads are ordinary folders. A slash at the end makes no difference.
    EXPECT_EQ(at(s("/Downloads")), s("arrow.down.circle"));
    EXPECT_EQ(at(s("/Library/")), s("building.columns"));
    EXPECT_EQ(at(s("")), s("house"));
    EXPECT_EQ(at(s("/Applications")), s("app.dashed"));
    EXPECT_EQ(at(s("/Work/Downloads")), std::nullopt);
    EXPECT_EQ(at(s("/downloads")), std::nullopt);
    EXPECT_EQ(FolderSymbols::specialFolderSymbol(QUrl::fromLocalFile(s("/Applications"))), s("app.dashed"));

    // Nine PDFs alone would make PDFs the dominant kind, so getting the arrow shows that a
    // standard place goes before the contents.
    const auto [symbol, reason] = FolderSymbols::automaticFolderSymbol(
        QUrl::fromLocalFile(root + s("/Downloads")), s("Downloads"), contentsOf({{FileCategory::pdfs, 9}}));
    EXPECT_EQ(symbol, s("arrow.down.circle"));
    EXPECT_EQ(reason.kind, Kind::specialFolder);
}

TEST_F(FolderSymbolsTest, ProjectsAreFoundByExactMarkers)
{
    // App.XcodeProj counts in spite of its capitals, while package.JSON does not: that ending is
    // matched in any case, but a full file name has to be exact.
    const auto project = FolderContents::tally({{s("Package.swift"), FileCategory::other}}, false);
    EXPECT_TRUE(project.isProject);
    EXPECT_TRUE(FolderContents::tally({{s("App.XcodeProj"), FileCategory::folders}}, false).isProject);
    EXPECT_FALSE(FolderContents::tally({{s("package.JSON"), FileCategory::documents}}, false).isProject);
    // With no address the standard places can't apply, and the name says nothing, so the symbol
    // has to come from the project flag.
    EXPECT_EQ(FolderSymbols::automaticFolderSymbol(std::nullopt, s("Stuff"), project).first,
              s("chevron.left.forwardslash.chevron.right"));
}

TEST_F(FolderSymbolsTest, DominanceNeedsThreeFilesAndSixtyPercent)
{
    // Two files are too few even when all are audio. Three of five is exactly 60 % and is enough;
    // five of nine is about 56 % and is not. Unfinished downloads never count as a dominant kind,
    // even at four out of four.
    EXPECT_EQ(FolderSymbols::dominantCategory(contentsOf({{FileCategory::audio, 2}})), std::nullopt);
    EXPECT_EQ(FolderSymbols::dominantCategory(contentsOf({{FileCategory::audio, 3}, {FileCategory::pdfs, 2}})),
              FileCategory::audio);
    EXPECT_EQ(FolderSymbols::dominantCategory(contentsOf({{FileCategory::audio, 5}, {FileCategory::pdfs, 4}})),
              std::nullopt);
    EXPECT_EQ(FolderSymbols::dominantCategory(contentsOf({{FileCategory::downloading, 4}})), std::nullopt);
}

TEST_F(FolderSymbolsTest, PickedSymbolAndColourRoundTripOnARealFolder)
{
    const QString folder = home.folder(s("Clients"));
    EXPECT_EQ(FolderAttributes::readSymbol(folder), std::nullopt);
    // Needs a file system that accepts user attributes under the temporary home; elsewhere the
    // test stops here.
    ASSERT_EQ(FolderAttributes::writeSymbol(folder, s("person.2")), 0);
    EXPECT_EQ(FolderAttributes::readSymbol(folder), s("person.2"));
    // Reads the raw attribute to fix the stored form: the symbol's name as plain bytes, with
    // nothing added.
    EXPECT_EQ(Xattr::read(folder, s("com.quendoapp.symbol")), QByteArray("person.2"));

    ASSERT_EQ(FolderAttributes::writeColour(folder, 0x0F9D8A), 0);
    // The colour is stored as six upper-case hex digits with the leading zero kept, unlike the
    // palette's id.
    EXPECT_EQ(Xattr::read(folder, s("com.quendoapp.colour")), QByteArray("0F9D8A"));
    EXPECT_EQ(FolderAttributes::readColour(QUrl::fromLocalFile(folder)), 0x0F9D8Au);

    // Writing no value removes the attribute, and removing it twice still succeeds.
    EXPECT_EQ(FolderAttributes::writeSymbol(folder, std::nullopt), 0);
    EXPECT_EQ(FolderAttributes::writeSymbol(folder, std::nullopt), 0); // already gone
    EXPECT_EQ(FolderAttributes::readSymbol(folder), std::nullopt);
    EXPECT_EQ(FolderAttributes::writeColour(folder, std::nullopt), 0);
    EXPECT_EQ(FolderAttributes::readColour(folder), std::nullopt);

    // A name the reader would take for none is refused and leaves the kept one.
    ASSERT_EQ(FolderAttributes::writeSymbol(folder, s("tray")), 0);
    // The limit is 255 bytes of UTF-8, not characters: 128 letters of two bytes each make 256 and
    // are refused, just as 256 plain letters are. An empty name is refused too.
    for (const QString &unreadable : {QString(), QString(256, QLatin1Char('a')), QString(128, QChar(0x00e9))}) {
        EXPECT_EQ(FolderAttributes::writeSymbol(folder, unreadable), -1) << unreadable.size();
        EXPECT_EQ(FolderAttributes::readSymbol(folder), s("tray"));
    }
    // The limit itself is allowed: 255 one-byte letters are stored and come back whole.
    EXPECT_EQ(FolderAttributes::writeSymbol(folder, QString(255, QLatin1Char('a'))), 0);
    EXPECT_EQ(FolderAttributes::readSymbol(folder), QString(255, QLatin1Char('a')));
    EXPECT_EQ(FolderAttributes::writeSymbol(folder, std::nullopt), 0);

    // A missing folder and an address that is not a local file both fail with -1; reading from the
    // latter gives no colour.
    EXPECT_EQ(FolderAttributes::writeSymbol(home.path(s("missing")), s("tray")), -1);
    EXPECT_EQ(FolderAttributes::writeSymbol(QUrl(s("https://example.com/x")), s("tray")), -1);
    EXPECT_EQ(FolderAttributes::readColour(QUrl(s("https://example.com/x"))), std::nullopt);
}

TEST_F(FolderSymbolsTest, MalformedAttributesReadAsNone)
{
    const QString folder = home.folder(s("Odd"));
    // Exactly six hex digits are accepted, in either case. Seven digits, five digits and the
    // letter G all read as no colour.
    const std::pair<QByteArray, std::optional<quint32>> colours[] = {
        {"6b56dc", 0x6B56DC}, {"6B56DC7", std::nullopt}, {"6B56D", std::nullopt}, {"6B56DG", std::nullopt},
    };
    for (const auto &[bytes, expected] : colours) {
        ASSERT_EQ(Xattr::write(folder, s("com.quendoapp.colour"), bytes), 0);
        EXPECT_EQ(FolderAttributes::readColour(folder), expected) << bytes.constData();
    }
    // Written through Xattr directly, because writeSymbol() refuses such a name. The reader has to
    // keep the same limit for values set by other programs.
    ASSERT_EQ(Xattr::write(folder, s("com.quendoapp.symbol"), QByteArray(256, 'a')), 0);
    EXPECT_EQ(FolderAttributes::readSymbol(folder), std::nullopt);
    ASSERT_EQ(Xattr::write(folder, s("com.quendoapp.symbol"), QByteArray(255, 'a')), 0);
    EXPECT_EQ(FolderAttributes::readSymbol(folder), QString(255, QLatin1Char('a')));
    // These two bytes can't occur in valid UTF-8, so the name is dropped and not shown with
    // replacement characters.
    ASSERT_EQ(Xattr::write(folder, s("com.quendoapp.symbol"), QByteArray("\xff\xfe")), 0);
    EXPECT_EQ(FolderAttributes::readSymbol(folder), std::nullopt);
}

TEST_F(FolderSymbolsTest, TheFolderStyleDrawingValueReadsTheStoreOnce)
{
    // The stored name is matched with exact case, so Flat is unknown and glass is used. current()
    // keeps the answer from its first call in the process, so this value has to be stored before
    // anything asks for the style.
    Defaults::shared().setText(s("folderStyle"), s("Flat"));
    EXPECT_EQ(FolderStyles::current(), FolderStyle::glass);
    Defaults::shared().setText(s("folderStyle"), s("flat"));
    EXPECT_EQ(FolderStyles::current(), FolderStyle::glass); // kept from its first use
    // Parsing a name is not tied to the kept value, so flat is recognised here although current()
    // still says glass.
    EXPECT_EQ(FolderStyles::fromRawValue(s("flat")), FolderStyle::flat);
    EXPECT_EQ(FolderStyles::title(FolderStyle::fileManager), s("File manager"));
}

}
