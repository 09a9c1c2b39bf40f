/*
 * Keeps the cheat sheet in step with the parser and pins where its insertions land. Block syntax
 * goes through MarkdownBlock::parse and must come back as one block of the matching kind;
 * insertions are compared as the whole text plus the caret. Positions and carets count characters
 * as a reader sees them, not UTF-16 units.
 */
#include "tools/markdown/MarkdownCheatSheet.h"
#include "tools/markdown/MarkdownBlock.h"

#include "MarkdownTestText.h"

#include <gtest/gtest.h>

namespace {

using K = MarkdownCheatSheet::Kind;

TEST(MarkdownCheatSheet, GroupsAndNotes)
{
    const QList<MarkdownCheatSheet::Group> groups = MarkdownCheatSheet::groups();
    QList<int> sizes;
    for (const auto &g : groups)
        sizes.append(int(g.entries.size()));
    // Compared in order, so moving an entry to another group fails although the total stays 17.
    EXPECT_EQ(sizes, QList<int>({5, 3, 3, 2, 4}));
    int notes = 0;
    for (const auto &e : groups[0].entries)
        notes += e.note.has_value();
    EXPECT_EQ(notes, 1);
    // With the count of one above, this ties the first group's only note to the code entry.
    EXPECT_EQ(groups[0].entries[3].syntax, u("`code`"));
    EXPECT_TRUE(groups[0].entries[3].note.has_value());
}

TEST(MarkdownCheatSheet, EveryLineParsesAsItsKind)
{
    // What the sheet offers is what the page's parser reads.
    const QMap<K, MarkdownBlock::Kind> expected{{K::heading, MarkdownBlock::Kind::heading},
                                                {K::bullet, MarkdownBlock::Kind::bullet},
                                                {K::task, MarkdownBlock::Kind::bullet},
                                                {K::numbered, MarkdownBlock::Kind::numbered},
                                                {K::quote, MarkdownBlock::Kind::quote},
                                                {K::code, MarkdownBlock::Kind::code},
                                                {K::rule, MarkdownBlock::Kind::rule},
                                                {K::table, MarkdownBlock::Kind::table}};
    for (const auto &g : MarkdownCheatSheet::groups())
        for (const auto &e : g.entries) {
            // Marks are inline syntax, which has no block kind to compare.
            if (e.kind == K::mark)
                continue;
            const QList<MarkdownBlock> blocks = MarkdownBlock::parse(e.syntax);
            ASSERT_EQ(blocks.size(), 1) << e.syntax.toStdString();
            // QMap::value gives a default value for a missing key, so a new sheet kind needs its
            // own row in the map.
            EXPECT_EQ(blocks[0].kind, expected.value(e.kind)) << e.syntax.toStdString();
        }
}

struct InsertCase {
    const char *name;
    QString syntax;
    K kind;
    QString text;
    int from, to;
    QString result;
    int caret;
};

TEST(MarkdownCheatSheet, InsertPutsLinesAndMarks)
{
    // The caret ends up behind the inserted syntax: "abc", a line break and "# Title" make 3 + 1 +
    // 7 = 11. The emoji with its skin tone is four UTF-16 units but one character, so inserting x
    // behind it gives caret 2. A range whose end lies before its start replaces nothing: 3 to 1
    // inserts at 3.
    const QList<InsertCase> cases = {
        {"mark replaces the range", u("**bold**"), K::mark, u("abc"), 1, 2, u("a**bold**c"), 9},
        {"line after a non-blank line", u("# Title"), K::heading, u("abc"), 1, 1, u("abc\n# Title"), 11},
        {"empty line is replaced", u("# Title"), K::heading, u("one\n\ntwo"), 4, 4, u("one\n# Title\ntwo"), 11},
        {"blank line is replaced", u("> A quote"), K::quote, u("one\n   \ntwo"), 5, 5, u("one\n> A quote\ntwo"), 13},
        {"empty text, mark", u("*i*"), K::mark, u(""), 0, 0, u("*i*"), 3},
        {"empty text, block", u("---"), K::rule, u(""), 0, 0, u("---"), 3},
        {"range clamped", u("x"), K::mark, u("ab"), -5, 99, u("x"), 1},
        {"end before start inserts at start", u("x"), K::mark, u("abcd"), 3, 1, u("abcxd"), 4},
        {"emoji is one character", u("x"), K::mark, u("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd" "b"), 1, 1,
         u("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd" "xb"), 2},
        {"combining accent is one character", u("x"), K::mark, u("e\xcc\x81" "b"), 1, 1, u("e\xcc\x81" "xb"), 2},
        {"line end counted in characters", u("- a"), K::bullet, u("e\xcc\x81\ntwo"), 0, 0, u("e\xcc\x81\n- a\ntwo"), 5},
    };
    for (const InsertCase &c : cases) {
        const MarkdownCheatSheet::Insertion got = MarkdownCheatSheet::insert(c.syntax, c.kind, c.text, c.from, c.to);
        EXPECT_EQ(got.text, c.result) << c.name;
        EXPECT_EQ(got.caret, c.caret) << c.name;
    }
}

}
