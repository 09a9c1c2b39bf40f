/*
 * Checks the arithmetic behind column widths, divider hits, colour swatches and drag contents by
 * calling the helpers directly, without building a view. Width tests compute their expected value
 * from the same 13-point font that they pass in, then add fixed padding, so they hold whatever the
 * default font measures. The remembered-width test is a sequence: one object carries fitted and
 * dragged widths from call to call, and a counter shows when names are measured again.
 */
#include "browser/views/ColumnFitting.h"
#include "browser/views/DragUrls.h"
#include "browser/views/MenuHelpers.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ColumnFitting;

QFont font13()
{
    QFont font;
    font.setPointSizeF(13);
    return font;
}

// Rounded up to a whole pixel because the results are compared exactly with EXPECT_EQ; an
// unrounded advance would differ by a fraction.
qreal measured(const QString &text)
{
    return std::ceil(QFontMetricsF(font13()).horizontalAdvance(text));
}

TEST(ColumnFitting, ColumnBrowserFitsTheLongestName)
{
    // No names gives the minimum of 140. Otherwise the width is 70 plus the longest name, held
    // between 140 and 800, which the 400 W's exceed.
    EXPECT_EQ(fitColumnWidth({}, font13()), 140);
    const QStringList names{QStringLiteral("a"), QStringLiteral("a rather longer file name.txt")};
    EXPECT_EQ(fitColumnWidth(names, font13()), std::clamp(70 + measured(names[1]), 140.0, 800.0));
    EXPECT_EQ(fitColumnWidth({QString(400, QLatin1Char('W'))}, font13()), 800);
}

TEST(ColumnFitting, ListColumnsAddIndentIconAndPadding)
{
    const QString title = QStringLiteral("Name");
    // With the flag false the 18 adds nothing, and neither does a true flag with size 0. Only both
    // together add the 18 and a further 26 to the padding of 20.
    EXPECT_EQ(listColumnWidth({{title, 0}}, font13(), false, 18), measured(title) + 20);
    EXPECT_EQ(listColumnWidth({{title, 0}}, font13(), true, 0), measured(title) + 20);
    EXPECT_EQ(listColumnWidth({{title, 0}}, font13(), true, 18), measured(title) + 20 + 18 + 26);
    const QString child = QStringLiteral("child");
    // Depth 3 adds 48, so 16 a level, and only when the flag is true: the same row without it gets
    // the padding alone.
    EXPECT_EQ(listColumnWidth({{child, 3}}, font13(), true, 0), measured(child) + 48 + 20);
    EXPECT_EQ(listColumnWidth({{child, 3}}, font13(), false, 0), measured(child) + 20);
    EXPECT_EQ(listColumnWidth({{QString(200, QLatin1Char('W')), 0}}, font13(), true, 18), 1200);
}

TEST(ColumnFitting, LimitsAndDividers)
{
    EXPECT_EQ(withinColumnLimits(50, 120, 400), 120);
    EXPECT_EQ(withinColumnLimits(500, 120, 400), 400);
    EXPECT_EQ(withinColumnLimits(500, 120, 100), 120); // a maximum below the minimum is ignored
    const QList<qreal> edges{100, 250, 400};
    // A divider is hit from either side: 3 away from 100 and 4 away from 250 count, 5 away from
    // 100 does not. The result is the index of the edge, or -1.
    EXPECT_EQ(columnAtDivider(edges, 97), 0);
    EXPECT_EQ(columnAtDivider(edges, 103), 0);
    EXPECT_EQ(columnAtDivider(edges, 105), -1);
    EXPECT_EQ(columnAtDivider(edges, 246), 1);
    EXPECT_EQ(columnAtDivider(edges, 320), -1);
}

TEST(ColumnWidths, DraggedWinsFittedFollowsNamesDefaultOtherwise)
{
    ColumnWidths widths;
    int measures = 0;
    QStringList names{QStringLiteral("one"), QStringLiteral("two")};
    const auto namesFn = [&] { return names; };
    // Counts its calls, and its result depends on the names' total length: "one" and "two" give
    // 100 + 6 = 106. The names are captured by reference, so a later rename is seen by the next
    // call.
    const auto measure = [&](const QStringList &list) { ++measures; return 100.0 + list.join(QString()).size(); };

    // Neither dragged nor fitted, the column gets the default 230 and nothing is measured.
    EXPECT_EQ(widths.columnWidth(QStringLiteral("/a"), false, namesFn, measure), 230);
    EXPECT_EQ(measures, 0);
    EXPECT_EQ(widths.columnWidth(QStringLiteral("/a"), true, namesFn, measure), 106);
    // The same names again are answered from the remembered width, so the counter stays at 1.
    EXPECT_EQ(widths.columnWidth(QStringLiteral("/a"), true, namesFn, measure), 106);
    EXPECT_EQ(measures, 1);

    // A rename keeps the count but changes the names: measured again.
    names[1] = QStringLiteral("a much longer name");
    EXPECT_EQ(widths.columnWidth(QStringLiteral("/a"), true, namesFn, measure), 100 + 21);
    EXPECT_EQ(measures, 2);

    // From here a dragged width wins whether or not fitting is asked for, limited to 140 to 800.
    // It belongs to its path alone: "/b" still gets the default.
    widths.setColumnWidth(QStringLiteral("/a"), 50);
    EXPECT_EQ(widths.columnWidth(QStringLiteral("/a"), true, namesFn, measure), 140);
    widths.setColumnWidth(QStringLiteral("/a"), 5000);
    EXPECT_EQ(widths.columnWidth(QStringLiteral("/a"), false, namesFn, measure), 800);
    EXPECT_EQ(widths.columnWidth(QStringLiteral("/b"), false, namesFn, measure), 230);
}

TEST(MenuHelpers, SwatchesAreSharedAndDistinct)
{
    using MenuHelpers::folderColourSwatch;
    // Equal cache keys mean the two icons share their data, so the second call did not build a new
    // swatch.
    EXPECT_EQ(folderColourSwatch(0xFF0000).cacheKey(), folderColourSwatch(0xFF0000).cacheKey());
    // No colour must stay distinct from black, whose value is 0.
    EXPECT_NE(folderColourSwatch(std::nullopt).cacheKey(), folderColourSwatch(0x000000).cacheKey());
    EXPECT_NE(folderColourSwatch(0x01336699).cacheKey(), folderColourSwatch(0x02336699).cacheKey());

    const QImage black = folderColourSwatch(0x000000).pixmap(16, 16).toImage();
    const QImage none = folderColourSwatch(std::nullopt).pixmap(16, 16).toImage();
    EXPECT_EQ(qAlpha(black.pixel(8, 8)), 255);         // filled centre
    EXPECT_GT(qAlpha(none.pixel(8, 8)), 0);            // the cross crosses the centre
    EXPECT_EQ(qAlpha(none.pixel(5, 8)), 0);            // but the circle is not filled
    const QImage tinted = folderColourSwatch(0xAA336699).pixmap(16, 16).toImage();
    // The mask removes the opaque alpha that rgb() includes, leaving the three colour bytes to
    // compare.
    EXPECT_EQ(QColor(tinted.pixel(8, 8)).rgb() & 0xFFFFFF, 0x336699u); // top byte not drawn
}

TEST(DragUrls, SeveralSelectedDragInShownOrderThenByPath)
{
    const QStringList shown{QStringLiteral("/d/c"), QStringLiteral("/d/a"), QStringLiteral("/d/b")};
    const QSet<QString> selection{QStringLiteral("/d/a"), QStringLiteral("/d/c"), QStringLiteral("/z/2"),
                                  QStringLiteral("/e/1")};
    // The pressed item is selected, so the whole selection goes along: c before a as shown, then
    // the two paths not shown, sorted. "/d/b" is shown but not selected, so it stays out.
    EXPECT_EQ(DragUrls::forPress(QStringLiteral("/d/a"), selection, shown),
              (QStringList{QStringLiteral("/d/c"), QStringLiteral("/d/a"), QStringLiteral("/e/1"), QStringLiteral("/z/2")}));
    // Pressing an unselected item drags that item alone and leaves the selection out.
    EXPECT_EQ(DragUrls::forPress(QStringLiteral("/d/b"), selection, shown), QStringList{QStringLiteral("/d/b")});
    EXPECT_EQ(DragUrls::forPress(QStringLiteral("/d/a"), {QStringLiteral("/d/a")}, shown),
              QStringList{QStringLiteral("/d/a")});
}

TEST(DragUrls, KeptInPlaceFoldersAndPile)
{
    const QString home = QDir::homePath();
    const QStringList paths{home + QStringLiteral("/Desktop"), home + QStringLiteral("/Desktop/note.txt"), home};
    const auto kept = [&](const QString &path) { return path == home || path == home + QStringLiteral("/Desktop"); };
    EXPECT_TRUE(DragUrls::anyKeptInPlace(paths, kept));
    EXPECT_TRUE(DragUrls::anyKeptInPlace({paths[2]}, kept));
    // A file inside a kept folder is not itself kept; the predicate is asked about the exact path.
    EXPECT_FALSE(DragUrls::anyKeptInPlace({paths[1]}, kept));
    // Each item in the pile is shifted 4 further both ways until 16, so items from the fifth on
    // lie on the same spot.
    const QList<qreal> expected{0, 4, 8, 12, 16, 16, 16};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(DragUrls::pileOffset(i), QPointF(expected[i], expected[i]));
}

}
