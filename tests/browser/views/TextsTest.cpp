/*
 * Checks the short texts the browser's views write, such as byte counts, status lines, folder
 * captions, list dates and cut names, mostly against exact strings. Two further tests render into
 * images and compare the pixels of one drawing with those of another. Tests that expect formatted
 * numbers set the default locale to C first, so their strings hold on a machine with another
 * locale. The clock, the demo's cards and its picture are state shared by the whole process: a
 * test that replaces one of them resets it in its last lines, so that later tests start without
 * it.
 */
#include "platform/Clock.h"
#include "platform/FileItem.h"
#include "browser/views/DemoFolderCards.h"
#include "browser/views/ElidedTexts.h"
#include "browser/views/FolderCaptions.h"
#include "browser/views/ListRows.h"
#include "browser/views/SizeText.h"
#include "browser/views/StatusTexts.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "settings/IconSize.h"
#include "settings/views/MotionDemoWindow.h"
#include "support/DefaultLocale.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// One row of the byte table. The expected text is read as UTF-8.
struct BytesCase {
    qint64 bytes;
    const char *expected;
};

// Holds no state of its own; it only ties the row type to TEST_P, which reads each row through
// GetParam().
class ByteCountTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ByteCountTest, WritesLikeAFileBrowser)
{
    // The C locale writes a point before the decimals, which "1.3 MB" and "314.45 GB" rely on.
    setDefaultLocaleWhileIdle(QLocale::c());
    EXPECT_EQ(SizeText::byteCount(GetParam().bytes), QString::fromUtf8(GetParam().expected));
}

// Units step by 1000, not 1024, and larger units show more decimals: 12,345 is 12.345 KB and reads
// "12 KB", 1,250,000 is 1.25 MB and reads "1.3 MB", 314,450,000,000 keeps both decimals. Rounding
// may carry into the next unit: 999,600 is 999.6 KB, which would round to 1000 KB and so reads "1
// MB". Trailing zeros are dropped, as in "2 MB" and "1.5 TB".
INSTANTIATE_TEST_SUITE_P(Table, ByteCountTest, ::testing::Values(
    BytesCase{0, "0 bytes"},
    BytesCase{1, "1 byte"},
    BytesCase{999, "999 bytes"},
    BytesCase{1000, "1 KB"},
    BytesCase{12'345, "12 KB"},
    BytesCase{999'600, "1 MB"},
    BytesCase{1'250'000, "1.3 MB"},
    BytesCase{2'000'000, "2 MB"},
    BytesCase{314'450'000'000, "314.45 GB"},
    BytesCase{1'500'000'000'000, "1.5 TB"}));

TEST(SizeText, ItemsWithoutSize)
{
    // Without a size the flag picks between the ellipsis and the dashes. A size of 0 is a known
    // size and must not fall into either.
    EXPECT_EQ(SizeText::itemSize(std::nullopt, true), QStringLiteral("…"));
    EXPECT_EQ(SizeText::itemSize(std::nullopt, false), QStringLiteral("--"));
    EXPECT_EQ(SizeText::itemSize(0, false), QStringLiteral("0 bytes"));
}

TEST(StatusTexts, LinesAndCounts)
{
    setDefaultLocaleWhileIdle(QLocale::c());
    // A part with nothing to tell is left out together with its separator: no selection drops
    // "selected", an unknown free space drops "available".
    EXPECT_EQ(StatusTexts::statusLine(0, 0, std::nullopt), QStringLiteral("0 items"));
    EXPECT_EQ(StatusTexts::statusLine(1, 0, std::nullopt), QStringLiteral("1 item"));
    EXPECT_EQ(StatusTexts::statusLine(12, 3, 314'450'000'000),
              QStringLiteral("12 items · 3 selected · 314.45 GB available"));
    EXPECT_EQ(StatusTexts::statusCounts(12, 3), QStringLiteral("12 items · 3 selected"));
    EXPECT_EQ(StatusTexts::statusCounts(12, 0), QStringLiteral("12 items"));
    // This text brings its own leading dot, so it can follow another text as it is.
    EXPECT_EQ(StatusTexts::waitingText(2), QStringLiteral("· 2 waiting"));
}

TEST(StatusTexts, SelectedSizeAddsOnlyKnownSizes)
{
    // No selection and a selection of only unknown sizes both give an empty text, not "0 bytes".
    // In the mixed case the unknown one is skipped and 1000 + 2000 reads "3 KB".
    EXPECT_EQ(StatusTexts::selectedSizeText({}), QString());
    EXPECT_EQ(StatusTexts::selectedSizeText({std::nullopt, std::nullopt}), QString());
    EXPECT_EQ(StatusTexts::selectedSizeText({1000, std::nullopt, 2000}), QStringLiteral("3 KB"));
}

TEST(StatusTexts, PickerTitlesAndSlider)
{
    EXPECT_EQ(StatusTexts::pickerTitle(IconSize::extraSmall), QStringLiteral("Extra small icons"));
    // The list has its own names for the sizes: tiny, the slider's first step, reads "Small list"
    // here.
    EXPECT_EQ(StatusTexts::listPickerTitle(IconSize::tiny), QStringLiteral("Small list"));
    EXPECT_EQ(StatusTexts::listPickerTitle(IconSize::large), QStringLiteral("Large list"));
    EXPECT_EQ(StatusTexts::sliderIndex(IconSize::tiny), 0);
    EXPECT_EQ(StatusTexts::sliderIndex(IconSize::large), 4);
    // Between two steps the nearer one wins and a half goes up, so 2.4 gives small and 2.5 medium.
    // Values off the scale land on its ends: -3 on tiny at 0, 9 on large at 4.
    EXPECT_EQ(StatusTexts::sizeForSliderValue(2.5), IconSize::medium);
    EXPECT_EQ(StatusTexts::sizeForSliderValue(2.4), IconSize::small);
    EXPECT_EQ(StatusTexts::sizeForSliderValue(-3), IconSize::tiny);
    EXPECT_EQ(StatusTexts::sizeForSliderValue(9), IconSize::large);
}

TEST(FolderCaptions, CountsAndSizes)
{
    setDefaultLocaleWhileIdle(QLocale::c());
    using namespace FolderCaptions;
    EXPECT_EQ(countText(std::nullopt), QStringLiteral("Counting…"));
    EXPECT_EQ(countText(0), QStringLiteral("0 items"));
    EXPECT_EQ(countText(1), QStringLiteral("1 item"));
    // A count of 0 decides alone: the caption is "Empty" even with a size of 5000 beside it, and
    // also while the size is still unknown.
    EXPECT_EQ(sizeCaption(0, 5000), QStringLiteral("Empty"));
    EXPECT_EQ(sizeCaption(3, std::nullopt), QStringLiteral("Calculating size…"));
    EXPECT_EQ(sizeCaption(std::nullopt, std::nullopt), QStringLiteral("Calculating size…"));
    EXPECT_EQ(sizeCaption(3, 12'000), QStringLiteral("12 KB"));
    EXPECT_EQ(captionUnderName(0, std::nullopt, true), QStringLiteral("Empty"));
    // Under the name the count comes first and the size is an extra. It is dropped when the flag
    // is off and also when it is unknown, where sizeCaption would write "Calculating size…". An
    // unknown count hides even a known size.
    EXPECT_EQ(captionUnderName(4, 12'000, true), QStringLiteral("4 items · 12 KB"));
    EXPECT_EQ(captionUnderName(4, 12'000, false), QStringLiteral("4 items"));
    EXPECT_EQ(captionUnderName(4, std::nullopt, true), QStringLiteral("4 items"));
    EXPECT_EQ(captionUnderName(std::nullopt, 12'000, true), QStringLiteral("Counting…"));
}

TEST(FolderCaptions, WhatCouldNotBeReadIsUnknownNeverZero)
{
    setDefaultLocaleWhileIdle(QLocale::c());
    // A folder whose summary could not be read: the measuring gives it a count of 0.
    FileResourceValues folderValues;
    folderValues.isDirectory = true;
    FileItem folder = FileItem::make(QStringLiteral("/data"), QStringLiteral("Locked"), folderValues);
    folder.setItemCount(0);
    // The unreadable mark has to win over the count of 0 set just before; a caption that looked at
    // the count first would claim "0 items" or "Empty".
    folder.setContents(FolderContents::unreadableFolder());
    const QString unknown = QStringLiteral("—");
    EXPECT_EQ(FolderCaptions::countText(folder), unknown);
    EXPECT_EQ(FolderCaptions::sizeCaption(folder), unknown);
    EXPECT_EQ(FolderCaptions::captionUnderName(folder, true), unknown);
    EXPECT_EQ(FolderCaptions::shortCaptionUnderName(folder), unknown);
    EXPECT_EQ(ListRows::itemText(folder, ListRows::Column::size), unknown);
    // A readable empty folder still reads "Empty".
    folder.setContents(FolderContents());
    // The item count is still the 0 set above, so only the replaced contents turn the dash into
    // "Empty".
    EXPECT_EQ(FolderCaptions::sizeCaption(folder), QStringLiteral("Empty"));

    // A file whose size could not be read has no size, not 0 bytes.
    const FileItem file = FileItem::make(QStringLiteral("/data"), QStringLiteral("a.txt"), FileResourceValues());
    // Default resource values carry no size, and make must leave it unset instead of filling in 0.
    EXPECT_FALSE(file.size.has_value());
    EXPECT_NE(ListRows::itemText(file, ListRows::Column::size), QStringLiteral("0 bytes"));
}

// The list's memo of date texts writes what listDateText writes, and a new day is read at
// the next paint: what was today's becomes yesterday's.
TEST(ListRows, TheDateTextsOfAPaintAreTheListsOwn)
{
    const QDateTime now(QDate(2026, 1, 15), QTime(10, 0, 30), Qt::UTC);
    ManualClock clock(now);
    Clock::setShared(&clock);
    ListRows::DateTexts texts;
    // The list covers the cases a date text can fall into: two moments within the same second, an
    // hour ago, yesterday, over a month ago, years ago, an invalid date and no date at all.
    const std::optional<QDateTime> dates[] = {now, now.addMSecs(400), now.addSecs(-3600), now.addDays(-1),
                                              now.addDays(-40), now.addYears(-3), QDateTime(), std::nullopt};
    // The outer loop paints on two days with the same memo, and the clock moves on at the end of
    // each round. The second pass asks for dates the first has already asked for, so a kept answer
    // is compared as well as a new one.
    for (int day = 0; day < 2; ++day) {
        texts.beginPaint();
        for (int pass = 0; pass < 2; ++pass)
            for (const std::optional<QDateTime> &date : dates)
                EXPECT_EQ(texts.text(date), ListRows::listDateText(date)) << day << " " << (date ? date->toString().toStdString() : "none");
        clock.setNow(now.addDays(1));
    }
    // The clock now stands one day after the fixed moment, so that moment itself is yesterday's.
    EXPECT_TRUE(texts.text(now).startsWith(QStringLiteral("Yesterday"))) << texts.text(now).toStdString();
    // The shared clock points at a local variable and must be cleared before that goes out of
    // scope.
    Clock::setShared(nullptr);
}

TEST(FolderCaptions, FaceAndScale)
{
    using namespace FolderCaptions;
    EXPECT_EQ(faceRect(false, 100), QRectF(4, 33, 92, 53));
    const QRectF system = faceRect(true, 100);
    // At width 100 the system face is measured in fractions of 108, from an origin at (-4, -10): x
    // is -4 + 4.644 = 0.644 and y is -10 + 28.296 = 18.296. The products are not exact in floating
    // point, hence the tolerance.
    EXPECT_NEAR(system.x(), -4 + 0.043 * 108, 1e-9);
    EXPECT_NEAR(system.y(), -10 + 0.262 * 108, 1e-9);
    EXPECT_NEAR(system.width(), 0.914 * 108, 1e-9);
    // The scale is 1 at width 220. A plain ratio to 220 would give about 0.29 at 64 and 1.82 at
    // 400; the scale stays far closer to 1, so texts remain legible on small cards and modest on
    // large ones.
    EXPECT_DOUBLE_EQ(cardScale(64), 0.8);
    EXPECT_DOUBLE_EQ(cardScale(220), 1.0);
    EXPECT_DOUBLE_EQ(cardScale(400), 1.3);
}

}

namespace {

// Kept cut texts answer as a fresh cut would after each change a card can see: a narrower
// or wider card, a new font (a look or size change), a renamed item, and back again.
TEST(ElidedTexts, AKeptCutFollowsWidthFontAndName)
{
    const QString longName = QStringLiteral("Quarterly report for the whole team, final draft.pdf");
    const QString renamed = QStringLiteral("Notes from the planning meeting of March.txt");
    QFont small;
    small.setPointSizeF(9);
    QFont large = small;
    large.setPointSizeF(15);
    QFont bold = small;
    bold.setBold(true);
    const struct {
        const QString *text;
        const QFont *font;
        qreal width;
    } steps[] = {
        {&longName, &small, 160}, {&longName, &small, 160}, {&longName, &small, 90},  {&longName, &large, 90},
        {&longName, &bold, 90},   {&renamed, &bold, 90},    {&longName, &small, 160}, {&longName, &small, 2000},
    };
    for (const Qt::TextElideMode mode : {Qt::ElideMiddle, Qt::ElideRight}) {
        // One object serves all steps of a mode. A new one for each step would have nothing kept
        // and could not show a stale cut.
        ElidedTexts kept(mode);
        QString previous;
        int changes = 0;
        for (const auto &step : steps) {
            const QFontMetricsF metrics(*step.font);
            const QString fresh = metrics.elidedText(*step.text, mode, step.width);
            EXPECT_EQ(kept.elided(*step.text, *step.font, step.width), fresh) << step.width;
            // The advance is that of the cut text, not of the width asked for.
            EXPECT_DOUBLE_EQ(kept.advance(*step.text, *step.font, step.width), metrics.horizontalAdvance(fresh));
            // Counts the steps whose right answer differs from the one before. The first differs
            // from the empty start and the second repeats it, so eight steps give seven changes.
            changes += fresh != previous;
            previous = fresh;
        }
        // Every step but the repeated first shows another cut, so a cut kept too long fails.
        EXPECT_EQ(changes, int(std::size(steps)) - 1);
        EXPECT_EQ(kept.elided(longName, small, 2000), longName);
    }
    // Uncut, the kept text is the whole one at any width, and its width the whole text's.
    ElidedTexts whole(Qt::ElideNone);
    EXPECT_EQ(whole.elided(longName, small, 90), longName);
    EXPECT_DOUBLE_EQ(whole.advance(longName, small, 90), QFontMetricsF(small).horizontalAdvance(longName));
    // With no cutting the advance may exceed the width asked for, so a caller cannot take that
    // width as a limit.
    EXPECT_GT(whole.advance(longName, small, 90), 90);
}

TEST(DemoFolderCards, TheMotionDemoDrawsTheIconViewsCardAndSizeCaption)
{
    // Each call builds a new window, so it draws with whatever cards are set at that moment. The
    // size is fixed to make two images comparable.
    const auto draw = [] {
        MotionDemoWindow demo;
        demo.resize(420, 250);
        QImage image(420, 250, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        demo.render(&image);
        return image;
    };
    MotionDemoWindow::setCards({});
    // A top level of one made-up folder, as the welcome's picture lends it.
    MotionDemoWindow::setPicture({{{QStringLiteral("Travel"), QStringLiteral("suitcase"), 2100000000, 16}}, {}});
    // Has to be drawn before install(), as it is the picture without cards that the later one is
    // compared with.
    const QImage plain = draw();
    DemoFolderCards::install();
    const MotionDemoWindow::Cards &cards = MotionDemoWindow::cards();
    ASSERT_TRUE(cards.paintCard && cards.sizeCaption);
    // The demo folder lists its bytes before its item count, while sizeCaption takes the count
    // first, hence the swapped 16 and 2100000000 below.
    EXPECT_EQ(cards.sizeCaption({QStringLiteral("Travel"), QStringLiteral("suitcase"), 0, 0}),
              FolderCaptions::sizeCaption(0, 0));
    EXPECT_EQ(cards.sizeCaption({QStringLiteral("Travel"), QStringLiteral("suitcase"), 2100000000, 16}),
              FolderCaptions::sizeCaption(16, 2100000000));
    EXPECT_NE(draw(), plain) << "the tiles are the icon view's cards";
    // The count written on the face reads whole: the longest of the made-up folders' counts
    // fits the face, as the card writes it (13 points times the card's scale, inset 13 and 11).
    const TilePainter::Metrics metrics = DemoFolderCards::metrics();
    const qreal w = metrics.spec.folderWidth, scale = FolderCaptions::cardScale(w);
    // With no count under the name, the face is the place where it has to fit.
    EXPECT_FALSE(metrics.spec.countUnderName);
    const QRectF face = FolderCaptions::faceRect(false, w);
    const QFontMetricsF count(ViewLook::font(13 * scale, QFont::DemiBold));
    for (int items : {86, 63, 24})
        EXPECT_LE(count.horizontalAdvance(FolderCaptions::countText(items)), face.width() - 24 * scale) << items;
    MotionDemoWindow::setCards({});
    MotionDemoWindow::setPicture({});
}

}

TEST(LinkBadge, ALinkCardCarriesTheMarkAndItsTargetDoesNot)
{
    const TilePainter::Metrics metrics = TilePainter::Metrics::of(IconSize::medium);
    const QRectF tile(0, 0, 160, metrics.fileTileHeight);
    const ViewLook look = ViewLook::current();
    // The two items differ in the link flag alone, so any pixel that differs between the images
    // comes from it.
    auto card = [&](bool link) {
        FileItem item;
        item.folder = QStringLiteral("/w");
        item.name = QStringLiteral("report link.txt");
        item.kind = QStringLiteral("Plain text document");
        item.size = 9;
        item.isSymbolicLink = link;
        QImage image(tile.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TilePainter::paintFileCard(painter, tile, item, false, false, QImage(), metrics, look);
        return image;
    };
    const QImage plain = card(false);
    const QImage linked = card(true);
    const QRect badge = TilePainter::linkBadgeRect(metrics.fileWellRect(tile).adjusted(8, 8, -8, -8), 18).toAlignedRect();
    int differ = 0, elsewhere = 0;
    // Sorts the differing pixels into those on the badge and those elsewhere. The badge is grown
    // by one pixel on each side, as the soft edge of a drawn shape may spill over.
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != linked.pixel(x, y))
                ++(badge.adjusted(-1, -1, 1, 1).contains(x, y) ? differ : elsewhere);
    // More than a quarter of the badge's area must change; for a rectangle of 18 by 18 that is
    // more than 81 pixels.
    EXPECT_GT(differ, badge.width() * badge.height() / 4) << "the mark is drawn";
    EXPECT_EQ(elsewhere, 0) << "nothing else of the card changes";
}
