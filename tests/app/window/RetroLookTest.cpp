/*
 * Checks the retro look and the widgets around it at three levels. Static helpers are compared
 * with exact values, single widgets are built and clicked without a window, and whole windows are
 * shown and their sidebar rows grabbed as images. The window tests store the theme setting before
 * they create the window, wait until the rows are laid out, and remove the setting at the end of
 * each round. Colours and edges are then judged from the grabbed pixels, with the modern look as
 * the counterpart to the retro one.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuRow.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "browser/panes/views/AddressField.h"
#include "browser/views/RetroButton.h"
#include "browser/views/ItemTile.h"
#include "browser/views/TaskPane.h"
#include "platform/FileItem.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

namespace {

// One row of the table below: the four flags are the arguments of plateFor in its own order, the
// last three fields the plate expected back. Rows are filled by position, so moving a field
// changes the meaning of every row.
struct PlateCase {
    bool pressed, on, hovered, enabled;
    double fill;
    bool white;
    double border;
};

class Plates : public ::testing::TestWithParam<PlateCase> {};

TEST_P(Plates, FollowTheButtonsState)
{
    const PlateCase c = GetParam();
    const auto plate = RetroButton::plateFor(c.pressed, c.on, c.hovered, c.enabled);
    EXPECT_DOUBLE_EQ(plate.fill, c.fill);
    EXPECT_EQ(plate.whiteFill, c.white);
    EXPECT_DOUBLE_EQ(plate.border, c.border);
}

// The rows also fix which state wins. Pressed, on and hovered together give the 0.1 fill, not the
// white 0.6 of hovering alone, and a disabled button gets no plate even under the pointer.
INSTANTIATE_TEST_SUITE_P(Table, Plates,
                         ::testing::Values(PlateCase{false, true, false, true, 0.06, false, 0.25},
                                           PlateCase{true, true, true, true, 0.1, false, 0.25},
                                           PlateCase{false, false, true, true, 0.6, true, 0.15},
                                           PlateCase{false, false, true, false, 0, false, 0},
                                           PlateCase{false, false, false, true, 0, false, 0}));

TEST(TaskPanes, DoubleChevronsPointTheWayAsked)
{
    const QRectF box(0, 0, 10, 10);
    const QPainterPath up = TaskPanes::doubleChevron(box, true);
    // Two strokes of three points each: elements 0 to 2 are the first chevron and 3 to 5 the
    // second, so 1 and 4 are the tips.
    ASSERT_EQ(up.elementCount(), 6);
    EXPECT_EQ(QPointF(up.elementAt(1)), QPointF(5, 0)) << "the first tip at the top";
    EXPECT_EQ(QPointF(up.elementAt(3)), QPointF(0, 10));
    // The second chevron rises from y 10 to 4.5, so it is 5.5 tall in a box of 10. Pointing down,
    // the first tip lands at 5.5 and the second at 10.
    EXPECT_EQ(QPointF(up.elementAt(4)), QPointF(5, 4.5));
    const QPainterPath down = TaskPanes::doubleChevron(box, false);
    EXPECT_EQ(QPointF(down.elementAt(1)), QPointF(5, 5.5));
    EXPECT_EQ(QPointF(down.elementAt(4)), QPointF(5, 10));
}

TEST(TaskPanes, AFoldingHeaderSaysWhatAClickWillDo)
{
    TempHome home;
    const RetroLook look{};
    TaskPaneHeader plain(QStringLiteral("Places"), look);
    EXPECT_TRUE(plain.helpText().isEmpty());
    TaskPaneHeader header(QStringLiteral("Places"), look);
    // Without this call the header has no help text, as the plain one above shows. With both flags
    // set it starts open, hence "Hide" before the click.
    header.setFoldable(true, true);
    header.resize(200, 24);
    EXPECT_EQ(header.helpText(), QStringLiteral("Hide Places"));
    QTest::mouseClick(&header, Qt::LeftButton);
    EXPECT_FALSE(header.isOpen());
    EXPECT_EQ(header.helpText(), QStringLiteral("Show Places"));
}

TEST(TaskPanes, ATaskThatCannotActLooksOff)
{
    TempHome home;
    RetroLook look{};
    // 0x143CC8 splits into 0x14, 0x3C and 0xC8, which are the 20, 60 and 200 expected below.
    look.link = ThemeColour::same(0x143CC8);
    TaskLink link(QStringLiteral("Show in file manager"), QStringLiteral("folder"), look);
    const QColor live = link.palette().color(QPalette::Active, QPalette::ButtonText);
    EXPECT_EQ(live, QColor(20, 60, 200));
    // The disabled colour is read straight from the palette, so the link itself need not be
    // disabled. It must differ from the live colour and be less than half opaque.
    const QColor off = link.palette().color(QPalette::Disabled, QPalette::ButtonText);
    EXPECT_NE(off, live);
    EXPECT_LT(off.alphaF(), 0.5);
}

TEST(AddressField, WithoutRetroColoursTheContentStaysAsItIs)
{
    auto *content = new QLabel(QStringLiteral("/home"));
    AddressField field(content, std::nullopt, [] {});
    EXPECT_FALSE(field.isFramed());
    // The field becomes the label's parent and so deletes it; that is why the label is made with
    // new and never freed here.
    EXPECT_EQ(content->parentWidget(), &field);
    int opened = 0;
    auto *framed = new QLabel(QStringLiteral("/home"));
    AddressField retro(framed, RetroLook{}, [&] { ++opened; });
    EXPECT_TRUE(retro.isFramed());
    // The button is found by its object name, so renaming it in the field would leave a null
    // pointer here.
    retro.findChild<QAbstractButton *>(QStringLiteral("addressList"))->click();
    EXPECT_EQ(opened, 1);
}

TEST(ItemTile, KindAndDetailLinesTellFoldersFromFiles)
{
    FileItem folder;
    folder.isFolder = true;
    EXPECT_EQ(ItemTile::kindLine(folder), QStringLiteral("Folder"));
    // A folder whose count hasn't been set yet says so, rather than claiming to be empty.
    EXPECT_EQ(ItemTile::detailLine(folder), QStringLiteral("Counting…"));
    folder.setItemCount(3);
    EXPECT_EQ(ItemTile::detailLine(folder), QStringLiteral("3 items"));
    FileItem file;
    file.kind = QStringLiteral("PDF document");
    EXPECT_EQ(ItemTile::kindLine(file), QStringLiteral("PDF document"));
    EXPECT_EQ(ItemTile::detailLine(file), QStringLiteral("--"));
    // isFolder stays false here, so a directory on disk that isn't treated as a folder shows an
    // ellipsis instead of the "--" of the plain file above.
    file.isDirectoryOnDisk = true;
    EXPECT_EQ(ItemTile::detailLine(file), QStringLiteral("…"));
}

}

namespace {

TEST(ItemTile, OneItemReadsInTheSingular)
{
    FileItem folder;
    folder.isFolder = true;
    folder.setItemCount(1);
    EXPECT_EQ(ItemTile::detailLine(folder), QStringLiteral("1 item"));
}

TEST(ItemTile, AFileThatIsNoPictureShowsItsTypesIcon)
{
    TempHome home;
    FileItem file = FileItem::fromPath(home.file(QStringLiteral("notes.txt"), "words"));
    file.kind = QStringLiteral("Plain text document");
    const double icon = 32;
    const QRectF tile(0, 0, 260, 56);
    QImage drawn(tile.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read; the same holds for the
        // expected image below.
        QPainter painter(&drawn);
        ItemTile::paint(painter, tile, file, false, icon, false);
    }
    QImage expected(drawn.size(), drawn.format());
    expected.fill(Qt::transparent);
    const QRectF inner = tile.adjusted(ItemTile::kPadding, ItemTile::kPadding, -ItemTile::kPadding, -ItemTile::kPadding);
    // Repeats the tile's icon placement: at the left of the padded area and centred in height. The
    // tile is 56 high, so its centre is 28 and a 32 point icon runs from y 12 to 44.
    const QRect iconRect = QRectF(inner.left(), inner.center().y() - icon / 2, icon, icon).toAlignedRect();
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        SystemFolderIcon::fileIconForName(file.name).paint(&painter, iconRect);
    }
    // Only the icon's rectangle is compared, so the text beside it can't affect the result.
    EXPECT_EQ(drawn.copy(iconRect), expected.copy(iconRect));
}


// The row follows the bar: a menu added after the row was made gets its button, and one
// hidden or taken away loses it.
TEST(MenuRow, MenusAddedLaterGetTheirButtons)
{
    // Declared before the row, so the bar is destroyed after the row that follows it.
    QMenuBar bar;
    bar.addMenu(QStringLiteral("&File"));
    MenuRow row(&bar);
    row.show();
    EXPECT_EQ(row.titles(), QStringList{QStringLiteral("&File")});
    QMenu *tools = bar.addMenu(QStringLiteral("&Tools"));
    // The row catches up with the bar some time later, so each change is awaited. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_EVENTUALLY_EQ(row.titles(), (QStringList{QStringLiteral("&File"), QStringLiteral("&Tools")}));
    // The button's object name drops the ampersand that the title keeps.
    EXPECT_NE(row.findChild<MenuTitleButton *>(QStringLiteral("menuRow.Tools")), nullptr);
    tools->menuAction()->setVisible(false);
    ASSERT_EVENTUALLY_EQ(row.titles(), QStringList{QStringLiteral("&File")});
    bar.removeAction(tools->menuAction());
    bar.addMenu(QStringLiteral("&Help"));
    ASSERT_EVENTUALLY_EQ(row.titles(), (QStringList{QStringLiteral("&File"), QStringLiteral("&Help")}));
}

// A selected sidebar row's highlight stands 10 points in from each side in the modern look
// and, under the retro look, 14 points in from the leading side (12 from the trailing), on
// its section's pane body.
TEST(TaskPanes, TheSelectedSidebarRowStandsInItsLook)
{
    registerBrowserParts();
    struct LookCase {
        const char *theme; // empty: the default
        bool retro;
    };
    for (const LookCase look : {LookCase{"", false}, LookCase{"retroBlue", true}}) {
        SCOPED_TRACE(look.theme);
        TempHome home;
        // Set after the temporary home exists and before rowLane and the window are used, as both
        // depend on the look. The modern round stores nothing and runs on the default.
        if (look.retro)
            Defaults::shared().setText(QStringLiteral("theme"), QString::fromLatin1(look.theme));
        EXPECT_EQ(TaskPanes::rowLane(QRectF(0, 0, 200, 28)),
                  look.retro ? QRectF(14, 0, 174, 28) : QRectF(10, 0, 180, 28));
        MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Downloads")));
        // The window lives on the stack, so closing it must not delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        SidebarRow *selected = nullptr;
        ASSERT_EVENTUALLY([&] {
            // A row narrower than this may not have been laid out yet, and its grab would lack the
            // pixels sampled below.
            for (SidebarRow *row : window.findChildren<SidebarRow *>())
                if (row->isSelected() && row->isVisible() && row->width() > 60)
                    selected = row;
            return selected != nullptr;
        }());
        const QImage drawn = selected->grab().toImage();
        const qreal ratio = drawn.devicePixelRatio();
        const int y = int(drawn.height() / 2);
        // Takes x in logical points: at a ratio of 2, x 12 reads device pixel 24. The row y is
        // already in device pixels because it comes from the image's height.
        const auto at = [&](int x) { return drawn.pixelColor(int(x * ratio), y); };
        // Just inside the modern band, and just inside the retro one.
        EXPECT_EQ(at(12) == at(16), !look.retro) << "x 12 lies inside the highlight only in the modern look";
        // The setting is shared by the whole process, so it is removed before the next round or
        // test reads it.
        Defaults::shared().remove(QStringLiteral("theme"));
    }
}
// Under the retro look a sidebar row, picked or not, writes its name in the task panes' link
// colour on its pane body; in the modern look it keeps the text colour.
TEST(TaskPanes, SidebarRowsWriteAsLinksInTheRetroLook)
{
    registerBrowserParts();
    for (const bool retro : {false, true}) {
        SCOPED_TRACE(retro ? "retro" : "modern");
        TempHome home;
        if (retro)
            Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("retroBlue"));
        MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Downloads")));
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QList<SidebarRow *> rows;
        ASSERT_EVENTUALLY([&] {
            // Each poll starts afresh, so rows found by an earlier poll are neither counted twice
            // nor kept after they are gone.
            rows.clear();
            for (SidebarRow *row : window.findChildren<SidebarRow *>())
                if (row->isVisible() && row->isEnabled() && row->width() > 60 && row->entry().selection
                    && row->entry().title == QStringLiteral("Downloads"))
                    rows << row;
            return !rows.isEmpty();
        }());
        // Taken from the retro palette in both rounds, so the modern round looks for the same
        // colour and expects not to find it.
        const QColor link = ThemePalette::of(AppTheme::retroBlue).retroLook->link.color(false);
        for (SidebarRow *row : rows) {
            const QImage drawn = row->grab().toImage();
            int inked = 0;
            // Past the symbol (the retro palette draws symbols in the link colour already): the name.
            const int nameLeft = int(44 * drawn.devicePixelRatio());
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = nameLeft; x < drawn.width(); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    // Adds one for each pixel within 19 of the link colour in all three channels,
                    // which allows for slight blending at the edges of letters.
                    inked += std::abs(c.red() - link.red()) < 20 && std::abs(c.green() - link.green()) < 20
                        && std::abs(c.blue() - link.blue()) < 20;
                }
            // A few stray matches are tolerated: up to 20 pixels count as no link colour, 21 or
            // more as a name written in it.
            EXPECT_EQ(inked > 20, retro) << inked << " pixels in the link colour";
        }
        Defaults::shared().remove(QStringLiteral("theme"));
    }
}

}
