/*
 * Checks the text document that MarkdownRender builds from parsed Markdown, and the two ways it
 * reads the marks within a line. Most tests pass a source through render(), which parses, builds,
 * lays out and paints it, and then look at the plain text, the character formats or the block
 * positions of the result. The last test leaves the document aside: it runs a corpus of lines
 * through quickPieces and importedPieces and demands the same pieces from both. The import is the
 * yardstick there, and the quick way may decline a line but may not differ.
 */
#include "tools/markdown/MarkdownRender.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include "MarkdownTestText.h"

#include <gtest/gtest.h>

namespace {

// The captions matter to the tests as well as the colours: emptyText is the very word that
// EmptyTextSaysEmpty looks for in the document.
MarkdownRender::Style testStyle()
{
    MarkdownRender::Style s;
    s.monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    s.text = Qt::black;
    s.secondary = Qt::gray;
    s.accent = Qt::blue;
    s.box = QColor(0, 0, 0, 15);
    s.tableBox = QColor(0, 0, 0, 10);
    s.frame = QColor(0, 0, 0, 38);
    s.settingsCaption = u("Settings");
    s.emptyText = u("Empty");
    return s;
}

// Keeps the document together with the position at which each block starts, in source order. A
// text document cannot be copied or moved, which is why render() hands this out through a
// unique_ptr.
struct Rendered {
    MarkdownRender::QuietDocument document;
    QList<int> starts;
};

std::unique_ptr<Rendered> render(const QString &text)
{
    auto r = std::make_unique<Rendered>();
    r->starts = MarkdownRender::build(r->document, MarkdownBlock::parse(text), testStyle());
    // Lay out and paint, as the view does: a picture would be asked for here.
    r->document.setTextWidth(600);
    // Declared before the painter so that it is destroyed after it; a painter must not outlive the
    // image it paints on.
    QImage image(600, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    r->document.drawContents(&painter);
    return r;
}

// The format of the second character of each occurrence of `piece` (the first character of
// a block also carries the block's anchor).
QList<QTextCharFormat> formatsOf(const QTextDocument &document, const QString &piece)
{
    QList<QTextCharFormat> found;
    // Searching again from the cursor of the last match continues behind its selection, so the
    // loop moves forward and ends when find returns a null cursor.
    for (QTextCursor c = document.find(piece); !c.isNull(); c = document.find(piece, c)) {
        QTextCursor at(c);
        // A cursor's charFormat describes the character before it, so start + 2 reads the second
        // character. The piece must be at least two characters long, or the format would come from
        // the text after it.
        at.setPosition(c.selectionStart() + 2);
        found.append(at.charFormat());
    }
    return found;
}

bool hasImage(const QTextDocument &document)
{
    // An image sits in a document as a character with an image format, so it has to be looked for
    // fragment by fragment; the plain text would not tell it apart clearly.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return true;
    return false;
}

TEST(MarkdownRender, NothingIsLoadedAndNothingRuns)
{
    const auto r = render(u("![zero](/dev/zero)\n\n![remote](https://example.com/p.png)\n\n"
                            "<img src=\"/etc/passwd\">\n\n<script>alert(1)</script>\n\n- a ![x](file:///dev/zero) b"));
    // Zero refusals is stricter than nothing loaded: after layout and painting, the document was
    // not even asked for a resource it had to refuse.
    EXPECT_EQ(r->document.refusedRequests(), 0);
    EXPECT_FALSE(hasImage(r->document));
    const QString plain = r->document.toPlainText();
    EXPECT_TRUE(plain.contains(u("<img src=\"/etc/passwd\">"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u("<script>alert(1)</script>"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u("zero")));
    // A picture leaves its alternative text, "zero", in the document, while its address does not
    // become visible text.
    EXPECT_FALSE(plain.contains(u("/dev/zero")));
}

TEST(MarkdownRender, MarksWithinLinesAndCodeAsTyped)
{
    const auto r = render(u("Some **strong** and `code` and ~~gone~~ and [link](https://example.com)\n\n```\n**not strong**\n```"));
    // first() on an empty list is invalid, so a missing word has to end the test here.
    ASSERT_FALSE(formatsOf(r->document, u("strong")).isEmpty());
    EXPECT_EQ(formatsOf(r->document, u("strong")).first().fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatsOf(r->document, u("code")).first().fontFixedPitch());
    EXPECT_TRUE(formatsOf(r->document, u("gone")).first().fontStrikeOut());
    const QTextCharFormat link = formatsOf(r->document, u("link")).first();
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), u("https://example.com"));
    // Inside the fence the asterisks are content and must survive, unlike those around "strong"
    // above.
    EXPECT_TRUE(r->document.toPlainText().contains(u("**not strong**")));
}

TEST(MarkdownRender, MarksAtTheStartOfABlock)
{
    // Each mark opens its block, where the first character also carries the anchor. Setting that
    // anchor must not cost the text its own format.
    const auto r = render(u("**lead** in\n\n~~old~~ one\n\n`cmd` two\n\n- *it* three"));
    ASSERT_FALSE(formatsOf(r->document, u("lead")).isEmpty()) << r->document.toPlainText().toStdString();
    EXPECT_EQ(formatsOf(r->document, u("lead")).first().fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatsOf(r->document, u("old")).first().fontStrikeOut());
    EXPECT_TRUE(formatsOf(r->document, u("cmd")).first().fontFixedPitch());
    EXPECT_TRUE(formatsOf(r->document, u("it")).first().fontItalic());
    // The source has asterisks only as marks, so one left in the plain text means that a mark was
    // not read.
    EXPECT_FALSE(r->document.toPlainText().contains(u("*")));
}

TEST(MarkdownRender, BlockMarkersInsideATextStayText)
{
    // A bullet's text that looks like a heading, and a quote that looks like a list.
    const auto r = render(u("- # not a heading\n\n> 1. one\n\n- + two"));
    // The outer marker makes the bullet or the quote; what follows it must not be read as a second
    // block marker, or "#", "1." and "+" would vanish from the text.
    const QString plain = r->document.toPlainText();
    EXPECT_TRUE(plain.contains(u("# not a heading"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u("1. one"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u("+ two"))) << plain.toStdString();
}

TEST(MarkdownRender, EveryBlockIsFoundWhereItStarts)
{
    const auto r = render(u("# A\n\ntext\n## B\n\n| x | y |\n\n```\ncode\n```"));
    // Heading, paragraph, heading, table and code make five. "## B" comes straight after "text"
    // with no blank line and must still count as a block of its own.
    ASSERT_EQ(r->starts.size(), 5);
    EXPECT_EQ(r->document.findBlock(r->starts[0]).text(), u("A"));
    EXPECT_EQ(r->document.findBlock(r->starts[1]).text(), u("text"));
    EXPECT_EQ(r->document.findBlock(r->starts[2]).text(), u("B"));
    // The cells of a table row share one text block with a tab between them; trimming removes
    // whatever space stands around the row.
    EXPECT_EQ(r->document.findBlock(r->starts[3]).text().trimmed(), u("x\ty"));
    EXPECT_TRUE(r->document.findBlock(r->starts[4]).text().contains(u("code")));
}

TEST(MarkdownRender, EmptyTextSaysEmpty)
{
    EXPECT_EQ(render(u("\n \n"))->document.toPlainText().trimmed(), u("Empty"));
}

// Lines of every kind the marks of a line come in, and the tricky ones around them.
QStringList inlineCorpus()
{
    QStringList lines = {
        u("Some *emphasis*, some **strong text**, a `code span`, ~~struck~~ words and a [link](https://example.com/7) in a paragraph"),
        u("first point with **bold**"), u("two with `code`"), u("A quote with *marks* that goes on over two lines."),
        u("*new*"), u("[ ] a task"), u("**bold** *it* ***both*** _under_ __strong__ ___both___"),
        u("a**b**c a*b*c a_b_c snake_case_name 2*3*4"), u("~~one~~ ~two~ ~~~three~~~ ~~a ~~b~~ c~~"),
        u("``code with ` tick`` ` spaced ` `` `a` `` `unclosed"), u("\\*escaped\\* \\`not code\\` \\[no link\\]"),
        u("[text](http://x.y \"title\") [empty]() [ref][r] [r] <http://auto.link/a> <a@b.example>"),
        u("www.example.com/path?q=1 and https://example.org/x, and mail me@example.net."),
        u("[**bold link**](https://a.example) and *[em link](https://b.example)* and [`code`](c)"),
        u("[nested [brackets]](https://x.example) [a](<spaced url>) [a](url (title))"),
        u("&amp; &lt;tag&gt; &copy; &#169; &#xA9; &nosuchentity; & alone"),
        u("![alt text](pic.png) and ![**bold alt**](p.png \"t\") and ![](empty.png)"),
        u("![x](a)![x](a) twice"), u("<b>html</b> <img src=x> <!-- c -->"),
        u("    four spaces make code"), u("  two spaces then *em*"), u("tab\there *x*"),
        u("trailing spaces *x*   "), u("end with backslash *x*\\"), u("[a]: http://ref.example"),
        u("[a]: http://ref.example \"t\" then [a]"), u("caf\u00e9 *\u00fcber* **\u65e5\u672c** ~~\u0645\u0631\u062d\u0628\u0627~~ \U0001F600 *\U0001F600*"),
        u("nul \u0000 char *x*"), u("object \uFFFC char *x*"), u("line\u2028separator *x*"),
        u("paragraph\u2029separator *x*"), u("*a\u00a0b* non-breaking"), u("**"), u("*"), u("_"), u("`"), u("["),
        u("[]()"), u("![]()"), u("***"), u("- not a list *x*"), u("# not a heading *x*"), u("> not a quote *x*"),
        u("1. not a list *x*"), u("| not | a table *x*"), u("``` not a fence *x*"), u("--- *x*"),
        u("*open ~~strike* close~~"), u("**a *b** c*"), u("x:y@z *x*"), u("www. x"), u("http://"),
    };
    return lines;
}

TEST(MarkdownRender, TheQuickReadingOfMarksGivesWhatQtsImportGives)
{
    QStringList texts = inlineCorpus();
    // And many lines made of the characters that start marks, the same ones in every run.
    const QStringList parts = {u("*"), u("**"), u("_"), u("~~"), u("~"), u("`"), u("["), u("]"), u("("), u(")"),
                               u("!"), u("<"), u(">"), u("&amp;"), u("\\"), u(":"), u("@"), u(" "), u("a"), u("word"),
                               u("www.x.org"), u("http://h.example/p"), u("\u00e9"), u("\t"), u("1."), u("#")};
    // A fixed start value makes a failing line come up again in the next run.
    quint32 state = 2024;
    for (int i = 0; i < 20000; ++i) {
        QString line;
        // The remainder is 0 to 13, so a line has 1 to 14 parts. The first one has 2024 % 14 + 1 =
        // 9.
        const int length = 1 + int(state % 14);
        for (int k = 0; k < length; ++k) {
            // Unsigned arithmetic wraps around at 32 bits by definition, which this generator
            // relies on; a signed type would overflow with undefined behaviour.
            state = state * 1664525u + 1013904223u;
            // The shift drops the low bits, which repeat after short periods in a generator of
            // this kind.
            line += parts.at(qsizetype((state >> 16) % quint32(parts.size())));
        }
        texts.append(line);
    }
    int quick = 0;
    for (const QString &text : std::as_const(texts)) {
        const QList<MarkdownRender::InlinePiece> imported = MarkdownRender::importedPieces(text);
        const std::optional<QList<MarkdownRender::InlinePiece>> read = MarkdownRender::quickPieces(text);
        // Holds for every line, including those the quick way declines: inlinePieces must give the
        // import's result whichever way it takes.
        EXPECT_EQ(MarkdownRender::inlinePieces(text), imported) << text.toStdString();
        // An empty optional means the quick way left this line to the import, which is allowed and
        // simply not counted.
        if (!read)
            continue;
        ++quick;
        const QList<MarkdownRender::InlinePiece> &pieces = *read;
        // Ends the test if the counts differ, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(pieces.size(), imported.size()) << text.toStdString();
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            // Compared field by field so that a failure names the mark that differs along with the
            // line it came from.
            EXPECT_EQ(pieces[i].text, imported[i].text) << text.toStdString();
            EXPECT_EQ(pieces[i].marks.bold, imported[i].marks.bold) << text.toStdString();
            EXPECT_EQ(pieces[i].marks.italic, imported[i].marks.italic) << text.toStdString();
            EXPECT_EQ(pieces[i].marks.strike, imported[i].marks.strike) << text.toStdString();
            EXPECT_EQ(pieces[i].marks.code, imported[i].marks.code) << text.toStdString();
            EXPECT_EQ(pieces[i].marks.href, imported[i].marks.href) << text.toStdString();
        }
    }
    // Most lines are read the quick way: the comparison above is no empty one.
    EXPECT_GT(quick, texts.size() / 2);
}

}
