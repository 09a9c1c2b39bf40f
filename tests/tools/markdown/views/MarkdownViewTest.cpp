#include "tools/markdown/views/MarkdownView.h"

#include <QAccessible>
#include <QScrollBar>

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

}
