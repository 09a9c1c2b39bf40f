/*
 * Checks the rules behind clicks and item names by calling the functions directly, with no view on
 * screen. Clicks, rename stems and shortened kinds run from tables, where one parameterized body
 * sees each row as a test of its own. The name-rule test makes real files in a temporary home,
 * then passes the same bad names through several entry points and compares their answers with one
 * shared text.
 */
#include "support/TempHome.h"

#include "browser/fileops/BatchRename.h"
#include "browser/fileops/FileNames.h"
#include "browser/fileops/FileRename.h"
#include "browser/fileops/NewFolder.h"
#include "browser/views/ClickAction.h"
#include "browser/model/PaneActions.h"
#include "browser/views/ItemNames.h"
#include "platform/NameFit.h"

#include <gtest/gtest.h>

namespace {

struct ClickCase {
    bool renaming;
    int count;
    Qt::KeyboardModifiers modifiers;
    ClickAction expected;
};

class ClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, Classifies)
{
    const ClickCase c = GetParam();
    EXPECT_EQ(classifyClick(c.renaming, c.count, c.modifiers), c.expected);
}

// A running rename outranks the click count, and a count of 2 outranks the modifiers: two clicks
// with Shift still open. A third click falls back to Select, so a fast triple click doesn't open
// twice.
INSTANTIATE_TEST_SUITE_P(Table, ClickTest, ::testing::Values(
    ClickCase{true, 1, Qt::NoModifier, ClickAction::Ignore},
    ClickCase{true, 2, Qt::NoModifier, ClickAction::Ignore},
    ClickCase{false, 1, Qt::NoModifier, ClickAction::Select},
    ClickCase{false, 2, Qt::NoModifier, ClickAction::Open},
    ClickCase{false, 2, Qt::ShiftModifier, ClickAction::Open},
    ClickCase{false, 3, Qt::NoModifier, ClickAction::Select},
    ClickCase{false, 1, Qt::ControlModifier, ClickAction::Toggle},
    ClickCase{false, 1, Qt::ShiftModifier, ClickAction::Range},
    ClickCase{false, 1, Qt::ShiftModifier | Qt::ControlModifier, ClickAction::RangeAdding},
    ClickCase{false, 1, Qt::AltModifier, ClickAction::Select}));

struct StemCase {
    const char *name;
    bool folder;
    int length;
};

class StemTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(StemTest, SelectsTheStem)
{
    const StemCase c = GetParam();
    const auto [start, length] = FileRename::nameStemRange(QString::fromUtf8(c.name), c.folder);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, c.length) << c.name;
}

// Lengths count UTF-16 units, as QString does: "ümlaut" takes 6 and the emoji, a surrogate pair, 2
// more, giving 8. The last dot ends the stem, except at the front of a name or in a folder's name,
// where the whole name is selected.
INSTANTIATE_TEST_SUITE_P(Table, StemTest, ::testing::Values(
    StemCase{"report.final.pdf", false, 12},
    StemCase{"report.pdf", false, 6},
    StemCase{".zshrc", false, 6},
    StemCase{"README", false, 6},
    StemCase{"photos.2024", true, 11},
    StemCase{"trailing.", false, 8},
    StemCase{"", false, 0},
    StemCase{"ümlaut😀.txt", false, 8}));

// Every place that names an item refuses a bad name as the one rule does, in its words: the
// rename field, New Folder and Batch Rename.
TEST(NameRule, EveryPlaceThatNamesAnItemFollowsTheOneRule)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Docs"));
    const QString item = home.file(QStringLiteral("Docs/x"), "x");
    using F = FileNames::NameFault;
    const struct {
        QString name;
        F fault;
    } cases[] = {
        {QStringLiteral("a/b"), F::slash},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), F::nul},
        {QStringLiteral(".hidden"), F::hidden},
        {QString(256, QLatin1Char('n')), F::tooLong},
        {QStringLiteral(".."), F::dots},
    };
    for (const auto &c : cases) {
        const std::optional<QString> expected = FileNames::faultText(c.fault);
        SCOPED_TRACE(c.name.left(20).toStdString());
        EXPECT_EQ(PaneActions::renameNameProblem(c.name, item), expected) << "the rename field";
        EXPECT_EQ(NewFolder::nameProblem(c.name, folder), expected) << "New Folder";
        if (c.fault == F::dots)
            continue; // Batch Rename's ".." has no stem: it asks for a name
        BatchRenameRule rule;
        rule.mode = BatchRenameMode::replace;
        rule.find = QStringLiteral("x");
        // The item is called "x", so replacing "x" yields exactly the bad name that the other two
        // places were given.
        rule.replaceWith = c.name;
        const QList<BatchRenameRow> rows = BatchRename::rows(rule, {BatchRenameItem{item, false}}, {});
        // A wrong count stops the test here, since first() needs a list that isn't empty.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().problem, expected) << "Batch Rename";
    }
    // A hidden item may keep its leading dot.
    const QString hidden = home.file(QStringLiteral("Docs/.x"), "x");
    EXPECT_EQ(PaneActions::renameNameProblem(QStringLiteral(".y"), hidden), std::nullopt);
}

TEST(NameMax, AsksTheFileSystemAndFallsBack)
{
    EXPECT_GT(NameFit::maxBytes(QStringLiteral("/")), 0);
    // A path that doesn't exist has no file system to ask, so the fallback shows.
    EXPECT_EQ(NameFit::maxBytes(QStringLiteral("/no/such/folder")), 255);
}

TEST(BreakableName, BreaksAfterSeparatorRuns)
{
    // U+200B is the zero-width space: it can't be seen, yet a line may wrap there.
    const QChar z(0x200B);
    EXPECT_EQ(ItemNames::breakableName(QStringLiteral("annual_report-2024.final.pdf")),
              QStringLiteral("annual_") + z + QStringLiteral("report-") + z + QStringLiteral("2024.") + z
                  + QStringLiteral("final.") + z + QStringLiteral("pdf"));
    EXPECT_EQ(ItemNames::breakableName(QStringLiteral("a--b")), QStringLiteral("a--") + z + QStringLiteral("b"));
    // A run at the end of the name gets no break, as nothing follows it.
    EXPECT_EQ(ItemNames::breakableName(QStringLiteral("end_")), QStringLiteral("end_"));
    EXPECT_EQ(ItemNames::breakableName(QStringLiteral("plain")), QStringLiteral("plain"));
}

struct KindCase {
    const char *kind;
    const char *expected;
};

class ShortKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ShortKindTest, Shortens)
{
    const KindCase c = GetParam();
    EXPECT_EQ(ItemNames::shortKind(QString::fromUtf8(c.kind)), QString::fromUtf8(c.expected));
}

// A bracketed ending goes, and so does a generic word before it: "JPEG image (photo document)"
// loses both and leaves "JPEG". " file" stays whole, because nothing would be left in front of the
// word.
INSTANTIATE_TEST_SUITE_P(Table, ShortKindTest, ::testing::Values(
    KindCase{"PNG image", "PNG"},
    KindCase{"Plain Text Document", "Plain Text"},
    KindCase{"Folder", "Folder"},
    KindCase{" file", " file"},
    KindCase{"Markdown file", "Markdown"},
    KindCase{"ZIP archive (compressed)", "ZIP archive"},
    KindCase{"JPEG image (photo document)", "JPEG"},
    KindCase{"", ""}));

}
