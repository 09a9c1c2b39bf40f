#include "tools/markdown/views/MarkdownView.h"
#include "tools/markdown/MarkdownRender.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A text large enough to be parsed on a worker: heading, paragraph, heading, …
QString longText(int parts)
{
    QString text;
    for (int i = 0; i < parts; ++i)
        text += QStringLiteral("## Part %1\n\nSome words with **marks** in them, and more words.\n\n").arg(i);
    return text;
}

TEST(MarkdownView, ALongTextIsDrawnOnlyNearTheWindowAndFollowsEdits)
{
    const int parts = 5000;
    const QString text = longText(parts);
    ASSERT_GT(text.size(), 200'000);
    MarkdownView view(14);
    view.resize(700, 500);
    view.show();
    view.setMarkdown(text);
    view.flush();
    ASSERT_EQ(view.blockCount(), 2 * parts);
    const int drawnAtTop = view.drawnRuns();
    EXPECT_GT(drawnAtTop, 0);
    EXPECT_LT(drawnAtTop, 20);

    // The last heading comes to the top; the runs near it are drawn, not the whole text.
    ASSERT_TRUE(view.scrollToBlock(2 * parts - 2));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_LT(view.drawnRuns(), 60);
    EXPECT_FALSE(view.scrollToBlock(2 * parts));

    // An edit in the middle: the same blocks as a full parse of the new text.
    QString edited = text;
    edited.replace(QStringLiteral("## Part 2500\n"), QStringLiteral("# Middle\n\n- item\n"));
    view.setMarkdown(edited);
    view.flush();
    EXPECT_EQ(view.blocks(), MarkdownBlock::parse(edited));
    EXPECT_EQ(view.blockCount(), 2 * parts + 1);

    // Select All takes every run's text, drawn or not.
    view.selectAll();
    const QString selected = view.selectedText();
    EXPECT_TRUE(selected.startsWith(QStringLiteral("Part 0")));
    EXPECT_TRUE(selected.contains(QStringLiteral("Middle")));
    EXPECT_TRUE(selected.contains(QStringLiteral("Part 4999")));
    EXPECT_FALSE(selected.contains(QStringLiteral("**")));

    // A screen reader reads the whole text as read-only text, drawn runs or not.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(reader && reader->textInterface());
    EXPECT_TRUE(reader->state().readOnly);
    QAccessibleTextInterface *words = reader->textInterface();
    const QString read = words->text(0, words->characterCount());
    EXPECT_TRUE(read.startsWith(QStringLiteral("Part 0")));
    EXPECT_TRUE(read.contains(QStringLiteral("Part 4999")));
}

// Home and End go to the top and the end of the page, alone or with Ctrl as in a text.
TEST(MarkdownView, HomeAndEndWithOrWithoutCtrlGoToTheTopAndTheEnd)
{
    MarkdownView view(14);
    view.resize(600, 300);
    view.show();
    view.setMarkdown(longText(200));
    view.flush();
    QScrollBar *bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QTest::keyClick(&view, Qt::Key_End, modifiers);
        // Heights far off are estimates, measured as they come near: the end may grow a little.
        EXPECT_GT(bar->value(), bar->maximum() / 2) << int(modifiers);
        QTest::keyClick(&view, Qt::Key_Home, modifiers);
        EXPECT_EQ(bar->value(), 0) << int(modifiers);
    }
}

// Blocks far from the window take estimated heights, kept block by block across edits: an
// edited text is as tall as the same text shown anew, whatever kind of block the edit changed.
TEST(MarkdownView, AnEditedLongTextIsAsTallAsTheSameTextShownAnew)
{
    const QString middle = QStringLiteral("## Part 2500\n");
    QString base = longText(5000);
    base.replace(middle, middle + QStringLiteral("\n```cpp\nint a;\n```\n\n| A | B |\n| - | - |\n| 1 | 2 |\n\n- an item\n\n"));
    base.prepend(QStringLiteral("---\ntitle: Long\n---\n"));
    const struct {
        const char *what;
        QString from, to;
    } edits[] = {
        {"code lines", QStringLiteral("int a;\n"), QStringLiteral("int a;\nint b;\nint c;\nint d;\n")},
        {"table rows", QStringLiteral("| 1 | 2 |\n"), QStringLiteral("| 1 | 2 |\n| 3 | 4 |\n| 5 | 6 |\n")},
        {"a longer paragraph", QStringLiteral("## Part 2600\n\nSome words"),
         QStringLiteral("## Part 2600\n\n") + QString(3000, QLatin1Char('w')) + QStringLiteral(" words")},
        {"a deeper item", QStringLiteral("- an item\n"), QStringLiteral("        - an item with a much longer text than before\n")},
        {"blocks removed", QStringLiteral("## Part 2700\n\nSome words with **marks** in them, and more words.\n\n"), QString()},
        {"blocks put in", QStringLiteral("## Part 2800\n"), QStringLiteral("## Part 2800\n\n# New\n\nMore.\n\n---\n\n")},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.what);
        MarkdownView edited(14), fresh(14);
        for (MarkdownView *view : {&edited, &fresh}) {
            view->resize(700, 500);
            view->show();
        }
        edited.setMarkdown(base);
        edited.flush();
        QString text = base;
        ASSERT_TRUE(text.contains(edit.from));
        text.replace(edit.from, edit.to);
        edited.setMarkdown(text);
        edited.flush();
        fresh.setMarkdown(text);
        fresh.flush();
        ASSERT_EQ(edited.blocks(), fresh.blocks());
        EXPECT_NEAR(edited.verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum(), 1);
    }
}

TEST(MarkdownView, AnEmptyTextSaysEmptyAndALinkClickGoesToTheHandler)
{
    MarkdownView view(14);
    view.resize(400, 300);
    view.show();
    view.setMarkdown(QString());
    view.flush();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Empty"));
    QList<QUrl> clicked;
    view.linkClicked = [&clicked](const QUrl &href) { clicked.append(href); };
    view.setMarkdown(QStringLiteral("[x](https://example.com/)"));
    view.flush();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("x"));
    Q_EMIT view.anchorClicked(QUrl(QStringLiteral("https://example.com/")));
    EXPECT_EQ(clicked, QList<QUrl>{QUrl(QStringLiteral("https://example.com/"))});
}


const MarkdownView::Shape *shapeOf(const QList<MarkdownView::Shape> &shapes, MarkdownRender::Mark mark, qsizetype block)
{
    for (const MarkdownView::Shape &shape : shapes)
        if (shape.mark == mark && shape.block == block)
            return &shape;
    return nullptr;
}

TEST(MarkdownView, QuoteBarsTaskBoxesAndBoxesAreShapesNotCharacters)
{
    // Blocks: 0 a short quote, 1 a long quote, 2 an open task, 3 a done task, 4 a table,
    // 5 code with a line too long to wrap, 6 a paragraph.
    const QString longQuote = QStringLiteral("words ").repeated(60);
    const QString text = QStringLiteral("> short\n\n> ") + longQuote
        + QStringLiteral("\n\n- [ ] buy milk\n- [X] Ship\n\n| Day | Plan |\n| --- | --- |\n| Sat | Hike |\n| Sun | Rest |\n\n"
                         "```\n")
        + QStringLiteral("x").repeated(300) + QStringLiteral("\n```\n\nEnd\n");
    MarkdownView view(14);
    view.resize(600, 2000);
    view.show();
    view.setMarkdown(text);
    view.flush();
    ASSERT_EQ(view.blockCount(), 7);
    const QList<MarkdownView::Shape> shapes = view.shapes();
    const qreal column = 600 - 2 * 32;

    // A bar 3 wide beside each quote, as tall as its text: the wrapped quote's is taller.
    const auto *shortBar = shapeOf(shapes, MarkdownRender::Mark::quoteBar, 0);
    const auto *longBar = shapeOf(shapes, MarkdownRender::Mark::quoteBar, 1);
    ASSERT_TRUE(shortBar && longBar);
    EXPECT_DOUBLE_EQ(shortBar->rect.width(), 3);
    EXPECT_DOUBLE_EQ(shortBar->rect.left(), 0);
    EXPECT_GT(shortBar->rect.height(), 10);
    EXPECT_GT(longBar->rect.height(), 3 * shortBar->rect.height());
    EXPECT_GT(longBar->rect.top(), shortBar->rect.bottom());

    // The table's box is as wide as the table, not the column, with a divider under the
    // first row; the code box takes the column, and more for a line that does not wrap.
    const auto *table = shapeOf(shapes, MarkdownRender::Mark::tableBox, 4);
    ASSERT_TRUE(table);
    EXPECT_LT(table->rect.width(), column / 2);
    EXPECT_GT(table->divider, table->rect.top() + 10);
    EXPECT_LT(table->divider, table->rect.top() + table->rect.height() / 2);
    const auto *code = shapeOf(shapes, MarkdownRender::Mark::codeBox, 5);
    ASSERT_TRUE(code);
    EXPECT_DOUBLE_EQ(code->rect.left(), 0);
    EXPECT_GT(code->rect.width(), column);
    EXPECT_GT(code->rect.top(), table->rect.bottom());
    EXPECT_EQ(shapes.size(), 4); // nothing behind the tasks or the paragraph

    // The task boxes are no characters: a copy has the words alone, and a screen reader
    // hears each box's state.
    view.selectAll();
    const QString copied = view.selectedText();
    EXPECT_TRUE(copied.contains(QStringLiteral("buy milk\nShip")));
    EXPECT_FALSE(copied.contains(QChar::ObjectReplacementCharacter));
    EXPECT_FALSE(copied.contains(QStringLiteral("[ ]")));
    EXPECT_FALSE(copied.contains(QStringLiteral("▍")));
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(reader && reader->textInterface());
    const QString read = reader->textInterface()->text(0, reader->textInterface()->characterCount());
    EXPECT_TRUE(read.contains(QStringLiteral("To do buy milk\nDone Ship"))) << read.toStdString();
}

}
