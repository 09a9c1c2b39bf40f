/*
 * Builds the rows of a quick switcher from plain values and checks their text, identity, order and
 * number. Workspaces, layouts and links are matched against a query, while file rows are made from
 * hits already found. Small helpers make rows and workspaces with fresh ids, so tests set only
 * what they compare. The home is passed in as an argument, which lets the tests use short made-up
 * paths such as /h.
 */
#include "browser/search/QuickSwitchItem.h"

#include <gtest/gtest.h>

namespace {

using Item = QuickSwitchItem;
using Chip = QuickSwitchItem::Chip;
using K = QuickSwitchItem::Kind;

Item titled(const QString &title, const QString &detail = {})
{
    Item item;
    item.kind = K::layout;
    item.layout = QUuid::createUuid();
    item.title = title;
    item.detail = detail;
    return item;
}

QStringList quickSwitchItemTitles(const QList<Item> &items)
{
    QStringList out;
    for (const Item &item : items)
        out.append(item.title);
    return out;
}

// The ranking takes words that are already split and folded, so "work notes" goes in as two words.
QStringList folded(const QString &text)
{
    QStringList out;
    for (const QString &word : ComputerSearch::words(text))
        out.append(ComputerSearch::folded(word));
    return out;
}

// A folder without an entry in found counts as found, so leaving the list out makes all of them
// present.
StoreLookups::WorkspaceInfo workspace(const QString &name, const QStringList &folders, QList<bool> found = {})
{
    StoreLookups::WorkspaceInfo info{QUuid::createUuid(), name, 0x336699, {}, {}};
    for (int i = 0; i < folders.size(); ++i)
        info.folders.append({QUrl::fromLocalFile(folders.at(i)), found.value(i, true)});
    return info;
}

TEST(QuickSwitchItem, ShortPathWritesTheHomeAsTilde)
{
    // The home is replaced only as a whole folder name and in the same letter case, so /Users/ab
    // and /Users/A stay as they are. Paths are also cleaned: x/../Docs becomes Docs and a trailing
    // slash falls away.
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {QStringLiteral("/Users/a"), QStringLiteral("~")},
        {QStringLiteral("/Users/a/"), QStringLiteral("~")},
        {QStringLiteral("/Users/a/Documents/Notes"), QStringLiteral("~/Documents/Notes")},
        {QStringLiteral("/Users/a/x/../Docs"), QStringLiteral("~/Docs")},
        {QStringLiteral("/Users/ab/x"), QStringLiteral("/Users/ab/x")},
        {QStringLiteral("/Users/A/x"), QStringLiteral("/Users/A/x")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuickSwitch::shortPath(c.path, QStringLiteral("/Users/a")), c.expected) << c.path.toStdString();
}

TEST(QuickSwitchItem, IdentitiesTellRowsApart)
{
    Item inside = QuickSwitch::searchInside(QStringLiteral("one"));
    EXPECT_EQ(inside.id(), QuickSwitch::searchInside(QStringLiteral("two")).id());
    const auto a = workspace(QStringLiteral("A"), {QStringLiteral("/h/Shared")});
    const auto b = workspace(QStringLiteral("B"), {QStringLiteral("/h/Shared")});
    // Both workspaces hold the same folder: a blank query goes through the recent folders, the
    // query "shared" below through the folders of each workspace.
    const auto rows = QuickSwitch::workspaceItems(QString(), {a, b}, std::nullopt, {QStringLiteral("/h/Shared")}, QStringLiteral("/h"));
    const auto both = QuickSwitch::workspaceItems(QStringLiteral("shared"), {a, b}, std::nullopt, {}, QStringLiteral("/h"));
    ASSERT_EQ(both.folders.size(), 2);
    EXPECT_NE(both.folders.at(0).id(), both.folders.at(1).id());
    const Item place = QuickSwitch::placeItems({{QStringLiteral("/h/Shared"), {}, {}, true}}, QStringLiteral("/h")).first();
    EXPECT_EQ(place.id(), QStringLiteral("place:/h/Shared"));
    // The workspace id is part of a folder's id, in upper case and without braces; the path alone
    // would make the two rows equal.
    EXPECT_EQ(both.folders.at(0).id(), QStringLiteral("folder:") + a.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(":/h/Shared"));
    EXPECT_EQ(rows.folders.size(), 1) << "a recent folder gives the first workspace's row only";
}

TEST(QuickSwitchItem, ChipsWalkInOrderAndAdmitByKindAndCategory)
{
    EXPECT_EQ(QuickSwitch::next(Chip::bookmarks), Chip::all);
    EXPECT_EQ(QuickSwitch::previous(Chip::all), Chip::bookmarks);
    Chip chip = Chip::all;
    QList<Chip> walked;
    // Eight steps go once round the chips and end where they began; the number must equal that of
    // the chips, or the two checks below fail.
    for (int i = 0; i < 8; ++i) {
        walked.append(chip);
        chip = QuickSwitch::next(chip);
    }
    EXPECT_EQ(walked, QuickSwitch::chips());
    EXPECT_EQ(chip, Chip::all);

    const auto file = [](std::optional<FileCategory> category) {
        Item item;
        item.kind = K::file;
        item.category = category;
        return item;
    };
    Item folder;
    folder.kind = K::place;
    // Files without a category fall under documents, so they can be reached through a chip besides
    // the one for all. Each row here is admitted by exactly two chips: all and one other.
    const struct {
        const char *name;
        Item item;
        QList<Chip> admitted;
    } cases[] = {
        {"no category", file(std::nullopt), {Chip::all, Chip::documents}},
        {"screenshot", file(FileCategory::screenshots), {Chip::all, Chip::images}},
        {"image", file(FileCategory::images), {Chip::all, Chip::images}},
        {"video", file(FileCategory::videos), {Chip::all, Chip::videos}},
        {"audio", file(FileCategory::audio), {Chip::all, Chip::music}},
        {"pdf", file(FileCategory::pdfs), {Chip::all, Chip::documents}},
        {"place", folder, {Chip::all, Chip::folders}},
    };
    for (const auto &c : cases) {
        QList<Chip> admitted;
        for (Chip each : QuickSwitch::chips())
            if (QuickSwitch::admits(each, c.item))
                admitted.append(each);
        EXPECT_EQ(admitted, c.admitted) << c.name;
    }
    EXPECT_FALSE(QuickSwitch::dotColour(Chip::all));
    EXPECT_TRUE(QuickSwitch::dotColour(Chip::music));
}

TEST(QuickSwitchItem, RankedScoresTitleStartWordStartContainsThenDetail)
{
    // For "pro": Projects starts with it, My Projects has a word that does, Reproduce holds it
    // inside, and Notes has it only in the detail. Other holds it nowhere and is dropped. The
    // input is in a different order, so the order must come from the scores.
    const QList<Item> rows{titled(QStringLiteral("Notes"), QStringLiteral("~/Pro")), titled(QStringLiteral("Reproduce")),
                           titled(QStringLiteral("My Projects")), titled(QStringLiteral("Projects")),
                           titled(QStringLiteral("Other"))};
    EXPECT_EQ(quickSwitchItemTitles(QuickSwitch::ranked(rows, folded(QStringLiteral("pro")))),
              (QStringList{QStringLiteral("Projects"), QStringLiteral("My Projects"), QStringLiteral("Reproduce"), QStringLiteral("Notes")}));

    // Each word of the query has to be found: the row Work lacks "notes" and is left out. Homework
    // notes comes last, since "work" is there only inside a longer word.
    const QList<Item> work{titled(QStringLiteral("Homework notes")), titled(QStringLiteral("Notes for work")),
                           titled(QStringLiteral("Work notes 2")), titled(QStringLiteral("Work"))};
    EXPECT_EQ(quickSwitchItemTitles(QuickSwitch::ranked(work, folded(QStringLiteral("work notes")))),
              (QStringList{QStringLiteral("Work notes 2"), QStringLiteral("Notes for work"), QStringLiteral("Homework notes")}));
    EXPECT_EQ(QuickSwitch::titleWords(QStringLiteral("photo-edit_final copy")),
              (QStringList{QStringLiteral("photo"), QStringLiteral("edit"), QStringLiteral("final"), QStringLiteral("copy")}));
}

TEST(QuickSwitchItem, LayoutsAndLinksMatchFoldedWordsAndNothingForABlankQuery)
{
    SavedLayout layout{QUuid::createUuid(), QStringLiteral("R\u00e9sum\u00e9"), PaneArrangement::sideBySide, {QStringLiteral("/h/a")}, {}};
    EXPECT_EQ(QuickSwitch::layoutItems(QStringLiteral("resume"), {layout}).size(), 1);
    EXPECT_EQ(QuickSwitch::layoutItems(QStringLiteral("RESUME"), {layout}).size(), 1);
    EXPECT_TRUE(QuickSwitch::layoutItems(QStringLiteral("   "), {layout}).isEmpty());

    const StoreLookups::LinkInfo site{QUrl(QStringLiteral("https://www.example.org/docs")), QStringLiteral("Guide"),
                                      QStringLiteral("Example Site"), {QStringLiteral("rust"), QStringLiteral("ref")}};
    // This address has no host, so the detail shows it whole.
    const StoreLookups::LinkInfo mail{QUrl(QStringLiteral("mailto:a@b.c")), QStringLiteral("Mail"), std::nullopt, {}};
    const Item row = QuickSwitch::linkItem(site);
    EXPECT_EQ(row.detail, QStringLiteral("example.org · #rust #ref"));
    EXPECT_EQ(row.colour, 0u);
    EXPECT_EQ(QuickSwitch::linkItem(mail).detail, QStringLiteral("mailto:a@b.c"));
    EXPECT_TRUE(QuickSwitch::linkItems(QStringLiteral(" "), {site}).isEmpty());
    // The queries reach the link through a tag with or without "#", the site name and the path of
    // the address. The mail link matches none of them, hence the one row.
    for (const QString &query : {QStringLiteral("#rust"), QStringLiteral("rust"), QStringLiteral("site"), QStringLiteral("docs")})
        EXPECT_EQ(QuickSwitch::linkItems(query, {site, mail}).size(), 1) << query.toStdString();
}

TEST(QuickSwitchItem, WorkspaceRowsCarryCountsKeysAndFoundFoldersOnly)
{
    QList<StoreLookups::WorkspaceInfo> spaces;
    for (int i = 0; i < 12; ++i)
        spaces.append(workspace(QStringLiteral("Space %1").arg(i + 1), {}));
    spaces[9].name = QStringLiteral("Target");
    spaces[2].folders = {{QUrl::fromLocalFile(QStringLiteral("/h/a")), true}, {QUrl::fromLocalFile(QStringLiteral("/h/away")), false}};
    // A pinned file is neither a folder of the workspace nor counted as one.
    spaces[2].pins = {{QUrl::fromLocalFile(QStringLiteral("/h/a/budget.txt")), true}};
    const auto rows = QuickSwitch::workspaceItems(QStringLiteral("target"), spaces, std::nullopt, {}, QStringLiteral("/h"));
    ASSERT_EQ(rows.workspaces.size(), 1);
    EXPECT_FALSE(rows.workspaces.first().key) << "the tenth workspace has no key";
    const auto third = QuickSwitch::workspaceItems(QStringLiteral("space 3"), spaces, std::nullopt, {}, QStringLiteral("/h"));
    ASSERT_FALSE(third.workspaces.isEmpty());
    EXPECT_EQ(third.workspaces.first().key, QStringLiteral("Alt+3")) << "this platform's way of writing the key";
    // Positions count from 0 and keys from 1: position 2 gives Alt+3 and position 8 gives Alt+9,
    // the last one.
    EXPECT_EQ(QuickSwitch::workspaceItem(8, spaces.first()).key, QStringLiteral("Alt+9"));
    EXPECT_EQ(third.workspaces.first().detail, QStringLiteral("2 folders")) << "a folder that is away still counts";
    // The query matches the workspace's name and not the folder's, yet the folder is offered: a
    // matching workspace brings its folders along.
    EXPECT_EQ(third.folders.size(), 1) << "a folder that is away is never offered";
    // The extra text is shown without the blank lines and spaces around it; when it is blank
    // altogether nothing is added, not even the dot.
    EXPECT_EQ(QuickSwitch::workspaceItem(0, spaces.first(), QStringLiteral("\n  Plans \n")).detail, QStringLiteral("0 folders · Plans"));
    EXPECT_EQ(QuickSwitch::workspaceItem(0, spaces[2], QStringLiteral("\n\n")).detail, QStringLiteral("2 folders"));

    QStringList many;
    for (int i = 0; i < 25; ++i)
        many.append(QStringLiteral("/h/proj%1").arg(i));
    const auto big = workspace(QStringLiteral("Big"), many);
    // With a query at most 20 of the 25 matching folders are offered; with none, at most six of
    // the recent ones.
    EXPECT_EQ(QuickSwitch::workspaceItems(QStringLiteral("proj"), {big}, std::nullopt, {}, QStringLiteral("/h")).folders.size(), 20);
    QStringList recents = many.mid(0, 8);
    // Reversed to run from proj7 down to proj0, so that recent order cannot be mistaken for the
    // workspace's own order; the first six, proj7 to proj2, remain.
    std::reverse(recents.begin(), recents.end());
    const auto recent = QuickSwitch::workspaceItems(QString(), {big}, std::nullopt, recents, QStringLiteral("/h"));
    ASSERT_EQ(recent.folders.size(), 6);
    EXPECT_EQ(recent.folders.first().path, QStringLiteral("/h/proj7")) << "recent order";
    // With a current workspace the folders come from it and not from the recent ones; /h/away is
    // left out as not found.
    const auto current = QuickSwitch::workspaceItems(QString(), {big, spaces[2]}, spaces[2].id, recents, QStringLiteral("/h"));
    ASSERT_EQ(current.folders.size(), 1);
    EXPECT_EQ(current.folders.first().path, QStringLiteral("/h/a"));
}

TEST(QuickSwitchItem, FileRowsGroupByCategoryAndCarryTheirFolder)
{
    const QList<ComputerSearch::Hit> hits{{QStringLiteral("/h/song.mp3"), {}, {}, false},
                                     {QStringLiteral("/h/pic.png"), {}, {}, false},
                                     {QStringLiteral("/h/doc.pdf"), {}, {}, false},
                                     {QStringLiteral("/h/Clips/clip.mp4"), {}, {}, false}};
    const QHash<QString, FileCategory> categories{{QStringLiteral("/h/song.mp3"), FileCategory::audio},
                                                  {QStringLiteral("/h/pic.png"), FileCategory::images},
                                                  {QStringLiteral("/h/doc.pdf"), FileCategory::pdfs},
                                                  {QStringLiteral("/h/Clips/clip.mp4"), FileCategory::videos}};
    // The hits come in mixed order and are grouped as images, videos, audio and then the PDF.
    // Snippets and categories are looked up by full path.
    const QList<Item> rows = QuickSwitch::fileItems(hits, {{QStringLiteral("/h/doc.pdf"), QStringLiteral("line")}}, categories, QStringLiteral("/h"));
    EXPECT_EQ(quickSwitchItemTitles(rows), (QStringList{QStringLiteral("pic.png"), QStringLiteral("clip.mp4"), QStringLiteral("song.mp3"), QStringLiteral("doc.pdf")}));
    EXPECT_EQ(rows.at(0).detail, QStringLiteral("~"));
    EXPECT_EQ(rows.at(1).detail, QStringLiteral("~/Clips"));
    EXPECT_EQ(rows.at(3).snippet, QStringLiteral("line"));
    // A missing snippet is an empty optional and not an empty string, so the two can be told
    // apart.
    EXPECT_EQ(rows.at(0).snippet, std::nullopt);
}

TEST(QuickSwitchItem, SpokenLabelsNameTheKind)
{
    Item place = QuickSwitch::placeItems({{QStringLiteral("/h/Work"), {}, {}, true}}, QStringLiteral("/h")).first();
    EXPECT_EQ(QuickSwitch::accessibilityLabel(place), QStringLiteral("Folder Work, ~/Work"));
    const Item inside = QuickSwitch::searchInside(QStringLiteral("tax"));
    // This row stands for an action and not for a file or folder, so its title is spoken without a
    // kind in front.
    EXPECT_EQ(QuickSwitch::accessibilityLabel(inside), inside.title);
    EXPECT_EQ(inside.title, QStringLiteral("Search inside files for \u201ctax\u201d"));
    EXPECT_FALSE(inside.detail.contains(QStringLiteral("Mac"))) << inside.detail.toStdString();
}

}
