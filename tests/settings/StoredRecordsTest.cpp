/*
 * Checks the stored forms of small settings records: JSON for the shelf shortcut, access report
 * and added apps, and plain texts for enumerations and the Markdown opener. The usual pattern is a
 * round trip, writing a value and reading it back, followed by damaged input that must be refused.
 * How much is refused differs by type: a shortcut or an access report fails as a whole, while the
 * list of added apps loses just its bad entries. No test here needs a settings file, because the
 * conversions work on values alone.
 */
#include "settings/AccessCheckReport.h"
#include "settings/MarkdownOpener.h"
#include "settings/OpenInAdded.h"
#include "settings/PaneArrangement.h"
#include "settings/PathQuoting.h"
#include "settings/ShelfShortcut.h"
#include "settings/SidebarTool.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString recordText(const char *text)
{
    return QString::fromUtf8(text);
}

// Reading is strict so that a half-damaged record never yields a shortcut nobody chose. Rejected
// here are a missing key text, a negative code, a fraction, a number written as text, and input
// that is not JSON.
TEST(StoredRecords, ShortcutJsonNeedsAllThreeMembers)
{
    const ShelfShortcut option{49, ShelfShortcut::kOption, recordText("Space")};
    EXPECT_EQ(ShelfShortcut::fromJson(option.toJson()), option);
    EXPECT_EQ(ShelfShortcut::fromJson(R"({"keyCode":49,"modifiers":524288})"), std::nullopt);
    EXPECT_EQ(ShelfShortcut::fromJson(R"({"keyCode":-1,"modifiers":524288,"key":"A"})"), std::nullopt);
    EXPECT_EQ(ShelfShortcut::fromJson(R"({"keyCode":1.5,"modifiers":524288,"key":"A"})"), std::nullopt);
    EXPECT_EQ(ShelfShortcut::fromJson(R"({"keyCode":"1","modifiers":524288,"key":"A"})"), std::nullopt);
    EXPECT_EQ(ShelfShortcut::fromJson("not json"), std::nullopt);
    // Shift alone doesn't count as a command key, since Shift with a key is ordinary typing.
    EXPECT_FALSE((ShelfShortcut{49, ShelfShortcut::kShift, recordText("Space")}).hasCommandKey());
    EXPECT_TRUE(ShelfShortcut::defaultLink().hasCommandKey());
    EXPECT_EQ(ShelfShortcut::defaultLink().modifiers, 0x1A0000u); // Ctrl+Alt+Shift: the desktop keeps Meta
}

TEST(StoredRecords, AccessReportAtTheReferenceDate)
{
    const AccessCheck::Report report{{{recordText("Desktop"), true}}, AccessCheck::referenceDate()};
    const QJsonObject json = QJsonDocument::fromJson(report.toJson()).object();
    // Times are stored as a number counted from the reference date, so a report made at that
    // moment holds 0.
    EXPECT_EQ(json.value(recordText("checkedAt")).toDouble(), 0.0);
    EXPECT_EQ(json.value(recordText("folders")).toArray().at(0).toObject().value(recordText("name")).toString(), recordText("Desktop"));
    EXPECT_EQ(json.value(recordText("folders")).toArray().at(0).toObject().value(recordText("isOpen")).toBool(), true);
    EXPECT_EQ(AccessCheck::Report::fromJson(report.toJson()), report);

    // 12345678 ms is 12345 seconds and 678 ms, so the round trip would fail if the fraction of a
    // second were lost.
    const AccessCheck::Report later{{{recordText("Documents"), false}}, AccessCheck::referenceDate().addMSecs(12345678)};
    EXPECT_EQ(AccessCheck::Report::fromJson(later.toJson()), later);
    // The folder lacks `isOpen`. Instead of guessing a value for it, the reader rejects the whole
    // report.
    EXPECT_EQ(AccessCheck::Report::fromJson(R"({"folders":[{"name":"Desktop"}],"checkedAt":0})"), std::nullopt);
}

TEST(StoredRecords, OpenInListsDropOnlyTheDamagedEntries)
{
    // Starts at -1, a value no count can have, so the check below proves that the function wrote
    // to it.
    int skipped = -1;
    const auto list = OpenIn::Added::listFromJson(
        R"([{"bundleID":"a","role":"terminal"},{"bundleID":"b"},{"bundleID":"c","role":"editor"},3])", &skipped);
    EXPECT_EQ(list, (QList<OpenIn::Added>{{recordText("a"), OpenIn::Role::terminal}, {recordText("c"), OpenIn::Role::editor}}));
    // Of four entries, "b" has no role and 3 is not an object, which makes 2 skipped; "a" and "c"
    // keep their order.
    EXPECT_EQ(skipped, 2);
    EXPECT_TRUE(OpenIn::Added::listFromJson("{}", &skipped).isEmpty());
    // An object where a list belongs counts as one damaged item, so the caller can tell it from a
    // list that is simply empty.
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(OpenIn::Added::listFromJson(OpenIn::Added::listToJson(list)), list);
}

// Stored texts are compared with letter case: the lower-case app name is a choice of its own,
// while the capitalised one is not recognised and gives the desktop default.
TEST(StoredRecords, MarkdownOpenersAreEqualByStoredForm)
{
    EXPECT_EQ(MarkdownOpener::fromStoredValue(std::nullopt), MarkdownOpener::desktopDefault());
    EXPECT_EQ(MarkdownOpener::fromStoredValue(recordText("Quendo")), MarkdownOpener::desktopDefault());
    EXPECT_EQ(MarkdownOpener::fromStoredValue(recordText("quendo")).storedValue(), recordText("quendo"));
    // The path is tidied when stored, so "/opt/Apps/../Editor.app" becomes "/opt/Editor.app" and
    // equals the opener read from that text. Equal openers must also hash alike, or lookups in a
    // QHash would miss them.
    const MarkdownOpener a = MarkdownOpener::app(QUrl::fromLocalFile(recordText("/opt/Apps/../Editor.app")));
    const MarkdownOpener b = MarkdownOpener::fromStoredValue(recordText("/opt/Editor.app"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(MarkdownOpener::desktopDefault().storedValue(), recordText("mac"));
}

// One row of the table below: the raw path and the exact text expected for that quoting style.
struct QuoteCase {
    PathQuoting quoting;
    const char *path;
    const char *quoted;
};

// Adds nothing to the fixture; the type exists to carry the QuoteCase parameter to the test.
class PathQuotingCases : public ::testing::TestWithParam<QuoteCase> {
};

TEST_P(PathQuotingCases, QuoteOnePath)
{
    EXPECT_EQ(PathQuotings::quoted(recordText(GetParam().path), GetParam().quoting), recordText(GetParam().quoted));
}

// The awkward cases are paths that contain the quoting character itself. Inside single quotes the
// quote is closed, an escaped quote added and a new one opened. Inside double quotes the dollar
// sign, quote, backtick and backslash each get a backslash. A backtick in the path calls for a
// longer fence of two backticks, padded with spaces, as in a Markdown code span.
INSTANTIATE_TEST_SUITE_P(
    Quoting, PathQuotingCases,
    ::testing::Values(QuoteCase{PathQuoting::none, "/a b/c", "/a b/c"},
                      QuoteCase{PathQuoting::single, "/x/it's", "'/x/it'\\''s'"},
                      QuoteCase{PathQuoting::doubleQuotes, "/a b/$HOME\"x`y\\", "\"/a b/\\$HOME\\\"x\\`y\\\\\""},
                      QuoteCase{PathQuoting::backticks, "/a b", "`/a b`"},
                      QuoteCase{PathQuoting::backticks, "/a`b", "`` /a`b ``"}));

// The raw texts are what is stored, so they are matched exactly: "double" is read and "Double" is
// not. Titles are separate and meant for display.
TEST(StoredRecords, EnumerationsReadOnlyTheirRawTexts)
{
    EXPECT_EQ(PathQuotings::joined({recordText("/a"), recordText("/b")}, PathQuoting::none), recordText("/a\n/b"));
    EXPECT_EQ(PathQuotings::joined({}, PathQuoting::single), QString());
    EXPECT_EQ(PathQuotings::fromRawValue(recordText("double")), PathQuoting::doubleQuotes);
    EXPECT_EQ(PathQuotings::fromRawValue(recordText("Double")), std::nullopt);
    // Walks the full list that all() gives, so an arrangement added there is covered without
    // editing the test.
    for (PaneArrangement arrangement : PaneArrangements::all())
        EXPECT_EQ(PaneArrangements::fromRawValue(PaneArrangements::rawValue(arrangement)), arrangement);
    EXPECT_EQ(PaneArrangements::paneCount(PaneArrangement::bigAndTwo), 3);
    EXPECT_EQ(PaneArrangements::title(PaneArrangement::sideBySide), recordText("Side by Side"));
    EXPECT_EQ(SidebarTools::fromRawValue(recordText("freeUpSpace")), SidebarTool::freeUpSpace);
    EXPECT_EQ(SidebarTools::fromRawValue(recordText("FreeUpSpace")), std::nullopt);
    EXPECT_EQ(SidebarTools::title(SidebarTool::agents), recordText("AI Agents"));
}

}
