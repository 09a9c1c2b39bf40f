/*
 * Checks how found rows are laid out in a quick switcher: which sections a query and a chip give,
 * how arrow keys move through them, and how recent searches are stored. Sections take rows that
 * are already matched and only choose, title and cap them; moving works on one number that counts
 * the rows through all sections. Recent searches are kept in a Defaults file, which a temporary
 * home gives each test afresh.
 */
#include "browser/search/QuickSwitchSection.h"
#include "platform/Defaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using Item = QuickSwitchItem;
using Chip = QuickSwitchItem::Chip;
using Style = QuickSwitchSection::Style;
using QuickSwitch::Direction;

QList<Item> rows(Item::Kind kind, int count, std::optional<FileCategory> category = std::nullopt)
{
    QList<Item> out;
    for (int i = 0; i < count; ++i) {
        Item item;
        item.kind = kind;
        item.path = QStringLiteral("/h/%1").arg(i);
        item.title = QStringLiteral("r%1").arg(i);
        item.category = category;
        out.append(item);
    }
    return out;
}

struct Shape {
    QString id;
    QString title;
    int count;
    bool operator==(const Shape &) const = default;
};

// GoogleTest prints the values of a failed comparison with this operator; without it they would
// show as raw bytes.
std::ostream &operator<<(std::ostream &out, const Shape &shape)
{
    return out << shape.id.toStdString() << "/" << shape.title.toStdString() << "/" << shape.count;
}

QList<Shape> shapes(const QList<QuickSwitchSection> &sections)
{
    QList<Shape> out;
    for (const QuickSwitchSection &section : sections)
        out.append({section.id, section.title, int(section.items.size())});
    return out;
}

// The amounts lie above the caps that apply under all: 10 folders and 5 places against 8, 9 images
// against 8, 5 documents and 2 sound files against 6, and 6 links against 5.
QuickSwitch::SectionInputs full(const QString &query, Chip chip)
{
    QuickSwitch::SectionInputs in;
    in.query = query;
    in.chip = chip;
    in.recentSearches = {{QStringLiteral("old"), 3}};
    in.workspaces = rows(Item::Kind::workspace, 2);
    in.folders = rows(Item::Kind::folder, 10);
    in.places = rows(Item::Kind::place, 5);
    in.files = rows(Item::Kind::file, 9, FileCategory::images) + rows(Item::Kind::file, 2, FileCategory::audio)
        + rows(Item::Kind::file, 5, FileCategory::pdfs);
    in.links = rows(Item::Kind::link, 6);
    in.layouts = rows(Item::Kind::layout, 1);
    return in;
}

TEST(QuickSwitchSections, ChipsDecideSectionsAndCapsApplyUnderAllOnly)
{
    const QString show = QStringLiteral("show-all");
    // The query "x" is in none of the row titles, yet the rows appear: matching is done before the
    // sections are made. The row that shows all files comes last, even with nothing found, but not
    // under the folders and bookmarks chips nor for a blank query.
    const struct {
        const char *name;
        QuickSwitch::SectionInputs in;
        QList<Shape> expected;
    } cases[] = {
        {"nothing typed: recent, workspaces, folder cards; the chip is not looked at", full(QStringLiteral("  "), Chip::music),
         {{QStringLiteral("recent"), QStringLiteral("Recent searches"), 1},
          {QStringLiteral("workspaces"), QStringLiteral("Workspaces"), 2},
          {QStringLiteral("folders"), QStringLiteral("Folders"), 10}}},
        {"all: every section, capped", full(QStringLiteral("x"), Chip::all),
         {{QStringLiteral("workspaces"), QStringLiteral("Workspaces"), 2},
          {QStringLiteral("layouts"), QStringLiteral("Layouts"), 1},
          {QStringLiteral("folders"), QStringLiteral("Folders"), 8},
          {QStringLiteral("bookmarks"), QStringLiteral("Bookmarks"), 5},
          {QStringLiteral("media"), QStringLiteral("Images and videos"), 8},
          {QStringLiteral("documents"), QStringLiteral("Documents and music"), 6},
          {show, QString(), 1}}},
        {"folders: workspace folders and places uncut", full(QStringLiteral("x"), Chip::folders),
         {{QStringLiteral("folders"), QStringLiteral("Folders"), 15}}},
        {"bookmarks: uncut", full(QStringLiteral("x"), Chip::bookmarks), {{QStringLiteral("bookmarks"), QStringLiteral("Bookmarks"), 6}}},
        {"music: sound files titled by the chip", full(QStringLiteral("x"), Chip::music),
         {{QStringLiteral("documents"), QStringLiteral("Music"), 2}, {show, QString(), 1}}},
        {"images: uncut tiles", full(QStringLiteral("x"), Chip::images),
         {{QStringLiteral("media"), QStringLiteral("Images"), 9}, {show, QString(), 1}}},
        {"all with nothing found", [] {
             QuickSwitch::SectionInputs in;
             in.query = QStringLiteral("zzz");
             return in;
         }(), {{show, QString(), 1}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shapes(QuickSwitch::sections(c.in)), c.expected) << c.name;

    // The query is trimmed before it goes into the title.
    const QList<QuickSwitchSection> all = QuickSwitch::sections(full(QStringLiteral(" tax "), Chip::all));
    EXPECT_EQ(all.last().items.first().title, QStringLiteral("Show all files for \u201ctax\u201d"));
    EXPECT_EQ(all.at(2).style, Style::cards);
    EXPECT_EQ(all.at(4).style, Style::tiles);
}

TEST(QuickSwitchSections, ArrowsMoveByLinesWithinAndAcrossSections)
{
    // Positions count through the sections: 0 to 2 are rows, 3 to 7 cards in lines of two, 8 to 11
    // tiles.
    const QList<QuickSwitchSection> sections{{QStringLiteral("a"), QStringLiteral("A"), Style::rows, rows(Item::Kind::workspace, 3)},
                                             {QStringLiteral("b"), QStringLiteral("B"), Style::cards, rows(Item::Kind::folder, 5)},
                                             {QStringLiteral("c"), QStringLiteral("C"), Style::tiles, rows(Item::Kind::file, 4)}};
    // Down from 4, the second card of its line, gives 6; below 6 the last line has only card 7, so
    // the move ends there. Up from tile 9 also gives 7, the last card. At either end the position
    // stays, and 99, past the end, comes out as the last row, 11.
    const struct {
        int from;
        Direction direction;
        int to;
    } cases[] = {
        {2, Direction::down, 3},  {4, Direction::down, 6},  {6, Direction::down, 7},  {7, Direction::down, 8},
        {8, Direction::up, 7},    {9, Direction::up, 7},    {11, Direction::down, 11}, {0, Direction::up, 0},
        {8, Direction::left, 7},  {11, Direction::right, 11}, {99, Direction::down, 11}, {5, Direction::up, 3},
        {3, Direction::up, 2},    {0, Direction::left, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuickSwitch::move(c.from, c.direction, sections), c.to) << c.from << " " << int(c.direction);
    EXPECT_EQ(QuickSwitch::move(5, Direction::down, {}), 0);
}

TEST(RecentSearchesStore, AddsNewestFirstFoldedOnceAndKeepsSix)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    RecentSearches::add(defaults, QStringLiteral("invoice"), 2);
    RecentSearches::add(defaults, QStringLiteral("cafe"), 1);
    // Trimmed and folded, this is the same search as "invoice": the old entry goes, and the new
    // spelling and count move to the front. "Café" then does the same to "cafe".
    RecentSearches::add(defaults, QStringLiteral("  Invoice  "), 7);
    RecentSearches::add(defaults, QStringLiteral("Caf\u00e9"), 4);
    EXPECT_EQ(RecentSearches::load(defaults),
              (QList<RecentSearches::Entry>{{QStringLiteral("Caf\u00e9"), 4}, {QStringLiteral("Invoice"), 7}}));
    RecentSearches::add(defaults, QStringLiteral(" \t "), 9);
    EXPECT_EQ(RecentSearches::load(defaults).size(), 2) << "a blank search is not recorded";
    // Six more searches push out both older entries, as the list keeps six: s5 is first and s0
    // last.
    for (int i = 0; i < 6; ++i)
        RecentSearches::add(defaults, QStringLiteral("s%1").arg(i), i);
    const QList<RecentSearches::Entry> six = RecentSearches::load(defaults);
    ASSERT_EQ(six.size(), 6);
    EXPECT_EQ(six.first().text, QStringLiteral("s5"));
    EXPECT_EQ(six.last().text, QStringLiteral("s0"));
}

TEST(RecentSearchesStore, UnreadableDataReadsAsNoneAndIsReplacedOnTheNextAdd)
{
    // Besides text that is not JSON: an object in place of the list, an entry without a count, a
    // text that is a number, a count that is not whole, and an entry that is no object.
    const QByteArray cases[] = {
        "not json", "{\"text\":\"a\",\"found\":1}", "[{\"text\":\"a\"}]", "[{\"text\":1,\"found\":1}]",
        "[{\"text\":\"a\",\"found\":1.5}]", "[1]",
    };
    for (const QByteArray &data : cases) {
        TempHome home;
        Defaults defaults(home.path(QStringLiteral("defaults.json")));
        defaults.setData(RecentSearches::kKey, data);
        EXPECT_TRUE(RecentSearches::load(defaults).isEmpty()) << data.constData();
        RecentSearches::add(defaults, QStringLiteral("fresh"), 1);
        EXPECT_EQ(RecentSearches::load(defaults), (QList<RecentSearches::Entry>{{QStringLiteral("fresh"), 1}}));
    }
}

}
