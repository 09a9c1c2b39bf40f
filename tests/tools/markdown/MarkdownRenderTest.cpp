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
    for (QTextCursor c = document.find(piece); !c.isNull(); c = document.find(piece, c)) {
        QTextCursor at(c);
        at.setPosition(c.selectionStart() + 2);
        found.append(at.charFormat());
    }
    return found;
}

bool hasImage(const QTextDocument &document)
{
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
    EXPECT_EQ(r->document.refusedRequests(), 0);
    EXPECT_FALSE(hasImage(r->document));
    const QString plain = r->document.toPlainText();
    EXPECT_TRUE(plain.contains(u("<img src=\"/etc/passwd\">"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u("<script>alert(1)</script>"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u("zero")));
    EXPECT_FALSE(plain.contains(u("/dev/zero")));
}

TEST(MarkdownRender, MarksWithinLinesAndCodeAsTyped)
{
    const auto r = render(u("Some **strong** and `code` and ~~gone~~ and [link](https://example.com)\n\n```\n**not strong**\n```"));
    ASSERT_FALSE(formatsOf(r->document, u("strong")).isEmpty());
    EXPECT_EQ(formatsOf(r->document, u("strong")).first().fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatsOf(r->document, u("code")).first().fontFixedPitch());
    EXPECT_TRUE(formatsOf(r->document, u("gone")).first().fontStrikeOut());
    const QTextCharFormat link = formatsOf(r->document, u("link")).first();
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), u("https://example.com"));
    EXPECT_TRUE(r->document.toPlainText().contains(u("**not strong**")));
}

TEST(MarkdownRender, MarksAtTheStartOfABlock)
{
    const auto r = render(u("**lead** in\n\n~~old~~ one\n\n`cmd` two\n\n- *it* three"));
    ASSERT_FALSE(formatsOf(r->document, u("lead")).isEmpty()) << r->document.toPlainText().toStdString();
    EXPECT_EQ(formatsOf(r->document, u("lead")).first().fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatsOf(r->document, u("old")).first().fontStrikeOut());
    EXPECT_TRUE(formatsOf(r->document, u("cmd")).first().fontFixedPitch());
    EXPECT_TRUE(formatsOf(r->document, u("it")).first().fontItalic());
    EXPECT_FALSE(r->document.toPlainText().contains(u("*")));
}

TEST(MarkdownRender, BlockMarkersInsideATextStayText)
{
    // A bullet's text that looks like a heading, and a quote that looks like a list.
    const auto r = render(u("- # not a heading\n\n> 1. one\n\n- + two"));
    const QString plain = r->document.toPlainText();
    EXPECT_TRUE(plain.contains(u("# not a heading"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u("1. one"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u("+ two"))) << plain.toStdString();
}

TEST(MarkdownRender, EveryBlockIsFoundWhereItStarts)
{
    const auto r = render(u("# A\n\ntext\n## B\n\n| x | y |\n\n```\ncode\n```"));
    ASSERT_EQ(r->starts.size(), 5);
    EXPECT_EQ(r->document.findBlock(r->starts[0]).text(), u("A"));
    EXPECT_EQ(r->document.findBlock(r->starts[1]).text(), u("text"));
    EXPECT_EQ(r->document.findBlock(r->starts[2]).text(), u("B"));
    EXPECT_EQ(r->document.findBlock(r->starts[3]).text().trimmed(), u("x\ty"));
    EXPECT_TRUE(r->document.findBlock(r->starts[4]).text().contains(u("code")));
}

TEST(MarkdownRender, EmptyTextSaysEmpty)
{
    EXPECT_EQ(render(u("\n \n"))->document.toPlainText().trimmed(), u("Empty"));
}

}
