/*
 * Checks the Markdown block parser in two ways: a table of inputs with the blocks they must give,
 * and edits whose incremental result must equal a full parse. The incremental tests parse
 * incrementalBase() once with MarkdownParse::full, let applied() change the text, and pass old
 * result and new text to MarkdownParse::update through expectSameAsFull(). There the full parse is
 * the yardstick, so a mistake shared by both would pass; the table is what ties parsing to fixed
 * expectations. describe() turns block lists into readable failure messages.
 */
#include "tools/markdown/MarkdownBlock.h"

#include "MarkdownTestText.h"

#include <gtest/gtest.h>

namespace {

using B = MarkdownBlock;

// The text is written with \n line ends; the test derives the \r\n variant itself, so no row is
// needed for it.
struct ParseCase {
    const char *name;
    QString text;
    QList<MarkdownBlock> blocks;
};

// For failure messages only; equality is decided by operator==. Cells are joined with commas, so a
// cell that holds a comma prints like two cells.
std::string describe(const QList<MarkdownBlock> &blocks)
{
    std::string out;
    for (const MarkdownBlock &b : blocks) {
        // The kind prints as its enum number, so reordering the enum changes the messages but no
        // result.
        out += std::to_string(int(b.kind)) + "/" + std::to_string(b.level) + ":" + b.text.toStdString();
        if (!b.number.isEmpty())
            out += " #" + b.number.toStdString();
        if (!b.language.isEmpty())
            out += " lang=" + b.language.toStdString();
        for (const QString &l : b.lines)
            out += " [" + l.toStdString() + "]";
        for (const QStringList &row : b.rows)
            out += " {" + row.join(QLatin1Char(',')).toStdString() + "}";
        out += " | ";
    }
    return out;
}

const QString fence = QStringLiteral("```");

// Many rows pin a place where the dialect departs from CommonMark: no setext headings, no code by
// indentation, no lazy continuation of quotes or bullets, and a table that needs no separator row.
// Bringing the parser closer to CommonMark would therefore fail here.
TEST(MarkdownBlockParse, CasesOfTheDialect)
{
    // Bullet levels come from the indent: none or one space is level 0, two or three are level 1,
    // a tab is level 2. An unclosed fence runs to the end of the text, so in the tilde row the
    // backtick line stays in the body between x and y. Four backticks are a three-backtick fence
    // whose language is the fourth one. Front matter without its closing line falls back to a rule
    // followed by ordinary blocks.
    const QList<ParseCase> cases = {
        {"empty", u(""), {}},
        {"blank lines", u("\n  \n\t\n"), {}},
        {"front matter", u("---\ntitle: A\n\n  draft: yes\n---\nBody"),
         {B::settings({u("title: A"), u("  draft: yes")}), B::paragraph(u("Body"))}},
        {"empty front matter", u("---\n---"), {B::settings({})}},
        {"unclosed front matter", u("---\nBody"), {B::rule(), B::paragraph(u("Body"))}},
        {"fence with language", fence + u("text\n  let a = 1\n") + fence, {B::code(u("text"), u("  let a = 1"))}},
        {"tilde fence not closed by backticks", u("~~~\nx\n") + fence + u("\ny"), {B::code({}, u("x\n") + fence + u("\ny"))}},
        {"empty fence", fence + u("\n") + fence, {B::code({}, {})}},
        {"four backticks", u("````\nx"), {B::code(u("`"), u("x"))}},
        {"closing hashes", u("## Title ##"), {B::heading(2, u("Title"))}},
        {"hash in a name", u("## C#"), {B::heading(2, u("C#"))}},
        {"no space after hash", u("#Title"), {B::paragraph(u("#Title"))}},
        {"seven hashes", u("####### Seven"), {B::paragraph(u("####### Seven"))}},
        {"indented heading", u("  # Indented"), {B::heading(1, u("Indented"))}},
        {"rules", u("***\n- - -\n___\n-  -  -"), {B::rule(), B::rule(), B::rule(), B::rule()}},
        {"too short for a rule", u("**\n\n--"), {B::paragraph(u("**")), B::paragraph(u("--"))}},
        {"mixed rule is a bullet", u("- * -"), {B::bullet(0, u("* -"))}},
        {"no setext", u("Title\n==="), {B::paragraph(u("Title ==="))}},
        {"dashes under text", u("Title\n---"), {B::paragraph(u("Title")), B::rule()}},
        {"quote lines join", u("> a\n> b"), {B::quote(u("a b"))}},
        {"bare quote line", u("> a\n>\n> b"), {B::quote(u("a  b"))}},
        {"nested quote", u(">> b"), {B::quote(u("> b"))}},
        {"quote then paragraph", u("> a\nb"), {B::quote(u("a")), B::paragraph(u("b"))}},
        {"table", u("| Day | Plan |\n| --- | :-: |\n| Sat | Hike |"), {B::table({{u("Day"), u("Plan")}, {u("Sat"), u("Hike")}})}},
        {"empty cell", u("|a||b|"), {B::table({{u("a"), u(""), u("b")}})}},
        {"half separator kept", u("| --- | |"), {B::table({{u("---"), u("")}})}},
        {"no leading bar", u("a | b"), {B::paragraph(u("a | b"))}},
        {"bullet levels", u("- one\n  - two\n\t- three\n+ four"),
         {B::bullet(0, u("one")), B::bullet(1, u("two")), B::bullet(2, u("three")), B::bullet(0, u("four"))}},
        {"odd indents", u(" - a\n   - b"), {B::bullet(0, u("a")), B::bullet(1, u("b"))}},
        {"numbers as written", u("3. c\n1) a"), {B::numbered(0, u("3"), u("c")), B::numbered(0, u("1"), u("a"))}},
        {"no space after number", u("1.a"), {B::paragraph(u("1.a"))}},
        {"task stays in the text", u("- [ ] task"), {B::bullet(0, u("[ ] task"))}},
        {"line after bullet", u("- a\ncontinued"), {B::bullet(0, u("a")), B::paragraph(u("continued"))}},
        {"paragraph lines join", u("line one\n  line two"), {B::paragraph(u("line one line two"))}},
        {"html is text", u("<b>x</b>\n\n    indented"), {B::paragraph(u("<b>x</b>")), B::paragraph(u("indented"))}},
        {"lone carriage return is a character", u("a\rb"), {B::paragraph(u("a\rb"))}},
        {"decomposed equals composed", u("# Cafe\xcc\x81"), {B::heading(1, u("Caf\xc3\xa9"))}},
    };
    for (const ParseCase &c : cases) {
        const QList<MarkdownBlock> got = MarkdownBlock::parse(c.text);
        EXPECT_EQ(got, c.blocks) << c.name << ": got " << describe(got) << " want " << describe(c.blocks);
        // The \r must not survive in code or front matter lines either. A lone \r, as in "a\rb",
        // is left alone by this replacement and stays part of the text.
        QString crlf = c.text;
        crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        // Compared with the \n result rather than the expected blocks, so a wrong expectation is
        // reported once and a line end problem on its own.
        EXPECT_EQ(MarkdownBlock::parse(crlf), got) << c.name << " with CRLF line ends";
    }
}

// The tables above are only as strict as operator==, so this shows that it sees the level, the
// kind and the number of cells in a row, even when the extra cell is empty.
TEST(MarkdownBlockParse, BlocksOfDifferentKindsOrSpellingsDiffer)
{
    EXPECT_NE(B::heading(1, u("A")), B::heading(2, u("A")));
    EXPECT_NE(B::paragraph(u("A")), B::quote(u("A")));
    EXPECT_NE(B::table({{u("a")}}), B::table({{u("a"), u("")}}));
}

TEST(MarkdownBlockParse, TextsEqualUnderCanonicalEquivalenceAnywhereInALongText)
{
    // Long enough to put the differing part far from both ends of the text, where a comparison
    // that looks only near the edges would miss it.
    const QString around = QString(5000, QLatin1Char('w'));
    struct Case {
        const char *name;
        QString a, b;
        bool equal;
    };
    // Marks of different combining classes may come in either order and still be equivalent, so
    // acute then dot below equals dot below then acute. The literal "\xcc\x81" "a" is split
    // because a hex escape would otherwise take the a as one more digit.
    const Case cases[] = {
        {"same", u("abc"), u("abc"), true},
        {"composed and decomposed", u("caf\xc3\xa9"), u("cafe\xcc\x81"), true},
        {"marks in another order", u("e\xcc\x81\xcc\xa3x"), u("e\xcc\xa3\xcc\x81x"), true},
        {"mark at the very start", u("\xcc\x81" "a"), u("\xcc\x81" "b"), false},
        {"a mark added", u("e"), u("e\xcc\x81"), false},
        {"one longer", u("abc"), u("abcd"), false},
        {"another letter", u("abc"), u("abd"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(markdownTextsEqual(c.a, c.b), c.equal) << c.name;
        // With text in front, a leading mark attaches to the last w instead of starting the
        // string, which is another path than the bare case.
        EXPECT_EQ(markdownTextsEqual(around + c.a + around, around + c.b + around), c.equal) << c.name << " inside";
        // The arguments are swapped here, so the answer must not depend on their order.
        EXPECT_EQ(markdownTextsEqual(c.b + around, c.a + around), c.equal) << c.name << " at the start";
    }
}

TEST(MarkdownBlockParse, MatchGroups)
{
    // A group that took no part in the match gives an empty string, which keeps the later groups
    // at their own index: b stays third.
    EXPECT_EQ(MarkdownBlock::matchGroups(u("^(a)(x)?(b)$"), u("ab")), QStringList({u("a"), u(""), u("b")}));
    EXPECT_EQ(MarkdownBlock::matchGroups(u("^a$"), u("b")), std::nullopt);
    // An invalid pattern answers like a failed match, so callers can't tell the two apart.
    EXPECT_EQ(MarkdownBlock::matchGroups(u("(unclosed"), u("unclosed")), std::nullopt);
}

// A text with every kind of block, so edits land in and around each.
QString incrementalBase()
{
    // Edits find their place by the first occurrence of a string, so rewording this text can move
    // an edit or silently turn it into none.
    return u("---\ntitle: A\n---\n# One\n\nFirst paragraph\nruns on.\n\n- a\n  - b\n1. c\n\n> q1\n> q2\n\n"
             "| x | y |\n| --- | --- |\n| 1 | 2 |\n\n```js\nlet a = 1\n\n```\n\n## Two\n\ntext ## not\n***\n"
             "Last line");
}

// Kept as find and replace rather than as an offset, so the same edit also works on a text that
// earlier edits have shifted.
struct Edit {
    const char *name;
    const char *find; // the edit replaces the first occurrence of this…
    const char *with; // …with this
};

// Returns the text unchanged when the string isn't found; the "same text" row relies on that to
// test an update without any change.
QString applied(const QString &text, const Edit &e)
{
    QString out = text;
    const qsizetype at = out.indexOf(u(e.find));
    if (at >= 0)
        out.replace(at, u(e.find).size(), u(e.with));
    return out;
}

// A failed ASSERT returns from this helper only, so the caller goes on with its next edit.
void expectSameAsFull(const MarkdownParse &old, const QString &edited, const char *name)
{
    MarkdownParse::Change change;
    const MarkdownParse got = MarkdownParse::update(old, edited, &change);
    const MarkdownParse want = MarkdownParse::full(edited);
    EXPECT_EQ(got.blocks, want.blocks) << name << ": got " << describe(got.blocks) << " want " << describe(want.blocks);
    EXPECT_EQ(got.text, want.text) << name;
    EXPECT_EQ(got.frontMatterEnd, want.frontMatterEnd) << name;
    // A result is the starting point of the next update, so a wrong checkpoint could stay hidden
    // until a later edit. The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(got.checkpoints.size(), want.checkpoints.size()) << name;
    for (qsizetype i = 0; i < want.checkpoints.size(); ++i) {
        EXPECT_EQ(got.checkpoints[i].offset, want.checkpoints[i].offset) << name << " checkpoint " << i;
        EXPECT_EQ(got.checkpoints[i].blocks, want.checkpoints[i].blocks) << name << " checkpoint " << i;
    }
    // The change says truly which blocks are the old ones.
    ASSERT_LE(change.head, std::min(old.blocks.size(), got.blocks.size())) << name;
    // The kept head and the kept tail must not overlap in the new list.
    ASSERT_LE(change.head, change.newTail) << name;
    // Equal tail lengths keep the index into old.blocks below within range.
    ASSERT_EQ(got.blocks.size() - change.newTail, old.blocks.size() - change.oldTail) << name;
    for (qsizetype i = 0; i < change.head; ++i)
        EXPECT_EQ(got.blocks[i], old.blocks[i]) << name << " head block " << i;
    // With newTail 5 and oldTail 4, new block 7 is compared with old block 7 - 5 + 4 = 6.
    for (qsizetype i = change.newTail; i < got.blocks.size(); ++i)
        EXPECT_EQ(got.blocks[i], old.blocks[i - change.newTail + change.oldTail]) << name << " tail block " << i;
}

TEST(MarkdownParseUpdate, EveryEditGivesWhatAFullParseGives)
{
    const QString fence = QStringLiteral("```");
    // Several edits change blocks far behind the line they touch: a fence opened before "## Two",
    // or one that loses its closing line, turns all that follows into code.
    const Edit edits[] = {
        {"type in a paragraph", "runs on", "runs far on"},
        {"join two paragraphs", "runs on.\n\n- a", "runs on.\n- a"},
        {"split a paragraph", "First paragraph\n", "First\n\nparagraph\n"},
        {"open a fence that runs to the end", "## Two", "```\n## Two"},
        {"close the fence early", "let a = 1\n", "let a = 1\n```\n"},
        {"remove a fence's closing line", "\n```\n\n## Two", "\n\n## Two"},
        {"turn a line into a heading", "Last line", "# Last line"},
        {"make a quote a paragraph", "> q2", "q2"},
        {"break a table with a blank line", "| --- | --- |\n", "| --- | --- |\n\n"},
        {"paragraph glued to the table", "| 1 | 2 |\n\n", "| 1 | 2 |\nglued\n"},
        {"delete the front matter's closing", "title: A\n---\n", "title: A\n"},
        {"edit inside the front matter", "title: A", "title: B"},
        {"edit the first line", "---\ntitle", "--\ntitle"},
        {"append at the end", "Last line", "Last line\n\n- more"},
        {"delete everything after the heading", "\n\nFirst paragraph", ""},
        {"a blank line becomes text", "## Two\n\n", "## Two\nx\n"},
        {"a rule becomes a paragraph line", "***\n", "**\n"},
        {"insert a line break only", "- a\n", "- a\n\n"},
        {"Windows line ends in the edit", "- a\n", "- a\r\n\r\n"},
        {"same text", "nothing like this", ""},
    };
    const MarkdownParse old = MarkdownParse::full(incrementalBase());
    for (const Edit &e : edits)
        expectSameAsFull(old, applied(incrementalBase(), e), e.name);

    // One edit after another, each from the last result, as typing does.
    MarkdownParse typed = old;
    QString text = incrementalBase();
    for (const Edit &e : edits) {
        // Some edits find nothing here because an earlier one changed their text: after "runs on"
        // became "runs far on", "join two paragraphs" no longer matches and tests an unchanged
        // text.
        text = applied(text, e);
        expectSameAsFull(typed, text, e.name);
        // The helper keeps its result to itself, so the update runs again to carry it into the
        // next round.
        typed = MarkdownParse::update(typed, text);
    }
    EXPECT_EQ(typed.blocks, MarkdownBlock::parse(text));
}

TEST(MarkdownParseUpdate, AnEditInALongTextWalksOnlyNearIt)
{
    QString text;
    // Each round adds a heading and a paragraph, so the heading of part i is block 2 * i.
    for (int i = 0; i < 2000; ++i)
        text += u("## Part ") + QString::number(i) + u("\n\nSome words here.\n\n");
    const MarkdownParse old = MarkdownParse::full(text);
    // Four characters on is just behind "Part", so the heading becomes "Party 1000" and the block
    // count stays the same.
    const qsizetype at = text.indexOf(u("Part 1000\n")) + 4;
    QString edited = text;
    edited.insert(at, u("y"));
    MarkdownParse::Change change;
    const MarkdownParse got = MarkdownParse::update(old, edited, &change);
    EXPECT_EQ(got.blocks, MarkdownBlock::parse(edited));
    // Only the edited heading is new.
    EXPECT_EQ(change.head, 2000);
    // Part 1000 is block 2000, so the kept tail starts at 2001 in both lists.
    EXPECT_EQ(change.newTail, 2001);
    EXPECT_EQ(change.oldTail, 2001);
}

}

