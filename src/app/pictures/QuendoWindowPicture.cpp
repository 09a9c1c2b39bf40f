/*
 * Paints a mock main window with QPainter from fixed coordinates in a 1360 × 713 space. The caller
 * fills in the public fields and calls paint(), which takes one colour set and lays down the
 * background, the caller's page, the sidebar, the toolbar and then the optional path bar and
 * status line. The sidebar is stacked by a cursor running downwards and the toolbar by one running
 * leftwards, so changing one size moves what follows. pageArea() holds the same edges that the
 * path bar and status line are drawn on, and the two must be changed together.
 */
#include "app/pictures/QuendoWindowPicture.h"

#include "browser/panes/PanesPage.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "settings/SidebarTool.h"
#include "settings/ThemeTypeface.h"
#include "settings/WindowButtons.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

// Serves the picture's own sample texts; the title, status, crumbs and names set by the caller are
// drawn as given.
QString pictureTr(const char *text)
{
    return QCoreApplication::translate("QuendoWindowPicture", text);
}

// The value is read as 0xRRGGBB and any alpha bits in it are ignored; opacity comes only from the
// second argument. 0x8A76EA gives red 138, green 118, blue 234.
QColor pictureRgb(quint32 value, double alpha = 1)
{
    QColor colour = QColor::fromRgb(value);
    colour.setAlphaF(float(alpha));
    return colour;
}

QFont pictureFont(double points, QFont::Weight weight = QFont::Normal)
{
    return themedFont(points, weight);
}

void pictureSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &tint)
{
    // The symbol is requested at one and a half times the device's pixel ratio, and at no less
    // than 1.5, so it keeps detail when the picture is painted through a scaled painter. A
    // 14-point box on a device of ratio 2 asks for size 14 at scale 3. The result is then
    // stretched to fill the box.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = Symbols::pixmap(name, int(std::ceil(box.height())), tint, std::max(1.0, ratio) * 1.5);
    painter.drawPixmap(box, pixmap, pixmap.rect());
}

// The radius is half the height, so the ends are half circles: 14 for the 28-point toolbar
// controls. It leaves its own pen and an empty brush on the painter, so callers set their pen
// again before drawing text.
void pictureCapsule(QPainter &painter, const QRectF &r, const WindowPictureColours &c)
{
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.fillPath(path, c.control);
    painter.setPen(QPen(c.controlEdge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}

// Both sets are built once, on first use, and handed out by reference. The values are matched to
// the members by position alone, and all have the same type, so a member added or moved in the
// struct must be added or moved in both lists.
const WindowPictureColours &WindowPictureColours::of(bool dark)
{
    static const WindowPictureColours darkSet{pictureRgb(0x252525), pictureRgb(0xF2F2F7),      pictureRgb(0xEBEBF5, 0.62), pictureRgb(0xEBEBF5, 0.36),
                                              pictureRgb(0x8A76EA), pictureRgb(0xA897F3),      pictureRgb(0x36343C, 0.94), pictureRgb(0xFFFFFF, 0.1),
                                              pictureRgb(0xFFFFFF, 0.1), pictureRgb(0xFFFFFF, 0.07), pictureRgb(0xFFFFFF, 0.13),
                                              pictureRgb(0x8A76EA, 0.3), pictureRgb(0xFFFFFF, 0.08)};
    static const WindowPictureColours lightSet{pictureRgb(0xFFFFFF), pictureRgb(0x1D1D1F),      pictureRgb(0x6E6E73),       pictureRgb(0xAEAEB2),
                                               pictureRgb(0x6B56DC), pictureRgb(0x6B56DC),      pictureRgb(0xF4F3F8, 0.97), pictureRgb(0x000000, 0.07),
                                               pictureRgb(0x000000, 0.09), pictureRgb(0xFFFFFF), pictureRgb(0x000000, 0.08),
                                               pictureRgb(0x6B56DC, 0.15), pictureRgb(0x000000, 0.07)};
    return dark ? darkSet : lightSet;
}

// Starts right of the sidebar at 228 and spans 1132, reaching the right edge at 1360. The top is
// 52 under the toolbar, or 86 with the path bar, and the height runs to the bottom at 713. With
// both bars it is 627 - 25 = 602, ending at 86 + 602 = 688, where the status line is drawn.
QRectF QuendoWindowPicture::pageArea() const
{
    const double top = crumbs ? 86 : 52;
    double height = crumbs ? 627 : 661;
    if (status)
        height -= 25;
    return {228, top, 1132, height};
}

// Each pair is symbol first, then name, the reverse of the collections list; the types are the
// same, so a swap would still compile.
QList<QPair<QString, QString>> QuendoWindowPicture::downloadsCrumbs()
{
    // As this program's path bar shows Downloads: the home folder, then the folder.
    return {{QStringLiteral("house"), pictureTr("you")},
            {QStringLiteral("arrow.down.circle"), pictureTr("Downloads")}};
}

// The number is the base colour, 0xRRGGBB, from which the folder icon's palette is made.
QList<QPair<QString, quint32>> QuendoWindowPicture::sampleWorkspaces()
{
    return {{pictureTr("Client Work"), 0x6B56DC}, {pictureTr("Side Project"), 0xD97706}, {pictureTr("Taxes 2026"), 0x2E9E5B}};
}

void QuendoWindowPicture::paintWindowButtons(QPainter &painter, const QPointF &topLeft, const QColor &ink, double side,
                                             double gap)
{
    WindowButtons::paint(painter, topLeft, ink, side, gap);
}

// Nothing is scaled here, so a caller wanting another size scales its painter first. The outer
// save and restore give that painter back with its own pen, font and hints.
void QuendoWindowPicture::paint(QPainter &painter, bool dark) const
{
    const WindowPictureColours &c = WindowPictureColours::of(dark);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), c.background);

    // The page.
    const QRectF area = pageArea();
    // The page may be left unset, leaving plain background. The clip holds its painting to the
    // page area, and the inner save and restore keep its pen, font and transform from reaching the
    // sidebar and toolbar drawn next.
    if (page) {
        painter.save();
        painter.setClipRect(area);
        page(painter, area, c);
        painter.restore();
    }

    // The sidebar card.
    const QRectF card(8, 8, 212, 697);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 16, 16);
    painter.fillPath(cardPath, c.sidebar);
    painter.setPen(QPen(c.sidebarEdge, 1));
    painter.drawPath(cardPath);
    // The cursor for the sidebar: each block draws at y and then moves it down. The search bar
    // lands at 56 and the first heading at 98.
    double y = 26;
    painter.setFont(pictureFont(15, QFont::Bold));
    painter.setPen(c.text);
    painter.drawText(QRectF(24, y - 6, 120, 24), Qt::AlignVCenter, pictureTr("Quendo"));
    y += 30;
    // Search bar and Home button.
    QPainterPath search;
    search.addRoundedRect(QRectF(20, y, 140, 28), 8, 8);
    painter.fillPath(search, c.field);
    pictureSymbol(painter, QStringLiteral("magnifyingglass"), QRectF(28, y + 7, 14, 14), c.secondaryText);
    painter.setFont(pictureFont(12));
    painter.setPen(c.secondaryText);
    painter.drawText(QRectF(48, y, 100, 28), Qt::AlignVCenter, pictureTr("Search"));
    QPainterPath homeButton;
    homeButton.addRoundedRect(QRectF(168, y, 40, 28), 8, 8);
    painter.fillPath(homeButton, lit == Lit::home ? c.selection : c.field);
    pictureSymbol(painter, QStringLiteral("house"), QRectF(180, y + 7, 16, 14), lit == Lit::home ? c.accent : c.text);
    y += 42;

    // Captures y by reference, so calling it draws and also moves the cursor by 22. The order of
    // the calls below is the order on screen.
    auto heading = [&](const QString &text) {
        painter.setFont(pictureFont(11, QFont::DemiBold));
        painter.setPen(c.secondaryText);
        painter.drawText(QRectF(24, y, 180, 18), Qt::AlignVCenter, text);
        y += 22;
    };
    // Draws one 28-point line and moves on by 30, leaving a gap of 2. The icon is a callback given
    // an 18 × 16 box, since workspaces paint a folder where other rows paint a symbol; it runs
    // before the font and pen are set for the text, so it may change both. An empty count draws
    // nothing.
    auto row = [&](const QString &text, bool isLit, const std::function<void(const QRectF &)> &icon,
                   const QString &count = {}) {
        const QRectF line(14, y, 200, 28);
        if (isLit) {
            QPainterPath path;
            path.addRoundedRect(line, 8, 8);
            painter.fillPath(path, c.selection);
        }
        icon(QRectF(24, y + 6, 18, 16));
        painter.setFont(pictureFont(13));
        painter.setPen(c.text);
        painter.drawText(QRectF(50, y, 130, 28), Qt::AlignVCenter, text);
        if (!count.isEmpty()) {
            painter.setFont(pictureFont(11));
            painter.setPen(c.secondaryText);
            painter.drawText(QRectF(150, y, 56, 28), Qt::AlignVCenter | Qt::AlignRight, count);
        }
        y += 30;
    };
    // The symbol's box is narrowed by a point on each side, from 18 to 16 wide. One comparison
    // with lit drives both the row's highlight and the symbol's tint.
    auto symbolRow = [&](const QString &text, Lit which, const QString &symbol, const QString &count = {}) {
        row(text, lit == which, [&](const QRectF &box) {
            pictureSymbol(painter, symbol, box.adjusted(1, 0, -1, 0), lit == which ? c.accent : c.symbol);
        }, count);
    };
    heading(pictureTr("Workspaces"));
    for (const auto &[name, colour] : workspaces) {
        // Lit::workspace alone lights nothing: the name must match too, and workspaces with equal
        // names would light together. The colour is captured by an explicit copy because C++17
        // does not let a lambda capture a structured binding directly.
        row(name, lit == Lit::workspace && litWorkspace == name, [&, colour = colour](const QRectF &box) {
            FolderIcon icon;
            icon.width = 18;
            icon.palette = FolderPalette::fromBase(colour);
            icon.style = FolderStyle::flat;
            icon.paint(&painter, QPointF(box.x(), box.y() + 0.5));
        });
    }
    heading(pictureTr("Bookmarks"));
    // The count is a fixed sample, unrelated to the collections given.
    symbolRow(BookmarkScope::all().title(), Lit::allBookmarks, QStringLiteral("bookmark"), QStringLiteral("24"));
    for (const auto &[name, symbol] : collections) {
        row(name, false, [&, symbol = symbol](const QRectF &box) { pictureSymbol(painter, symbol, box, c.symbol); });
    }
    heading(pictureTr("Favourites"));
    symbolRow(pictureTr("Desktop"), Lit::desktop, QStringLiteral("menubar.dock.rectangle"));
    symbolRow(pictureTr("Documents"), Lit::documents, QStringLiteral("doc"));
    symbolRow(pictureTr("Downloads"), Lit::downloads, QStringLiteral("arrow.down.circle"));
    heading(pictureTr("Tools"));
    // Pairs each tool with its Lit value, so the row lit always agrees with the title and symbol
    // drawn.
    for (const auto &[tool, which] : {std::pair{SidebarTool::freeUpSpace, Lit::freeUpSpace},
                                      std::pair{SidebarTool::installed, Lit::installed},
                                      std::pair{SidebarTool::agents, Lit::agents}})
        symbolRow(SidebarTools::title(tool), which, SidebarTools::symbol(tool));
    // The computer's line at the foot.
    painter.setPen(QPen(c.separator, 1));
    // The foot sits at fixed heights and does not follow y. Headings and fixed rows take y to 396,
    // so workspaces and collections together have room for eight rows, ending at 636; a ninth
    // would run over this line.
    painter.drawLine(QPointF(20, 650), QPointF(208, 650));
    pictureSymbol(painter, QStringLiteral("laptopcomputer"), QRectF(24, 662, 22, 16), c.symbol);
    painter.setFont(pictureFont(12, QFont::DemiBold));
    painter.setPen(c.text);
    painter.drawText(QRectF(54, 658, 150, 16), Qt::AlignVCenter, QStringLiteral("This Computer"));
    painter.setFont(pictureFont(10.5));
    painter.setPen(c.secondaryText);
    painter.drawText(QRectF(54, 675, 150, 14), Qt::AlignVCenter, pictureTr("212 GB available"));

    // The toolbar: back and forward, the title, the tools and the window buttons.
    pictureCapsule(painter, QRectF(240, 12, 64, 28), c);
    pictureSymbol(painter, QStringLiteral("chevron.left"), QRectF(252, 19, 12, 14), c.text);
    pictureSymbol(painter, QStringLiteral("chevron.right"), QRectF(280, 19, 12, 14), c.tertiaryText);
    painter.setFont(pictureFont(15, QFont::Bold));
    painter.setPen(c.text);
    painter.drawText(QRectF(318, 12, 360, 28), Qt::AlignVCenter, title);
    // The toolbar's right side is laid out from the edge inwards. The 52 is the width of the
    // window buttons at their defaults, 3 × 12 + 2 × 8, putting them at 1292. After the gap of 16
    // the search field runs from 1076 to 1276.
    double right = kWidth - 16 - 52;
    paintWindowButtons(painter, QPointF(right, 20), c.secondaryText);
    right -= 16;
    // The tools build on each other: title shows only the buttons, page adds the search field, and
    // folder adds the view modes and actions as well.
    if (tools != Tools::title) {
        const QRectF field(right - 200, 12, 200, 28);
        pictureCapsule(painter, field, c);
        pictureSymbol(painter, QStringLiteral("magnifyingglass"), QRectF(field.x() + 10, 19, 14, 14), c.secondaryText);
        painter.setFont(pictureFont(12));
        painter.setPen(c.secondaryText);
        painter.drawText(field.adjusted(32, 0, -10, 0), Qt::AlignVCenter, pictureTr("Search"));
        right = field.x() - 10;
    }
    if (tools == Tools::folder) {
        const QRectF modes(right - 100, 12, 100, 28);
        pictureCapsule(painter, modes, c);
        const char *symbols[] = {"list.bullet", "square.grid.2x2", "rectangle.split.3x1"};
        for (int i = 0; i < 3; ++i) {
            // Three 30-point buttons at steps of 31, starting 4 in, end at 96 and leave the same 4
            // at the right of the 100-point capsule.
            const QRectF button(modes.x() + 4 + i * 31, 15, 30, 22);
            // The grid is always shown as the chosen view mode. Inside this block, lit is the
            // highlight's path and hides the member of that name.
            if (i == 1) {
                QPainterPath lit;
                lit.addRoundedRect(button, 11, 11);
                painter.fillPath(lit, c.selection);
            }
            pictureSymbol(painter, QString::fromLatin1(symbols[i]), QRectF(button.center().x() - 7, 19, 14, 14),
                     i == 1 ? c.accent : c.text);
        }
        const QRectF actions(modes.x() - 82, 12, 72, 28);
        pictureCapsule(painter, actions, c);
        pictureSymbol(painter, QStringLiteral("folder.badge.plus"), QRectF(actions.x() + 12, 19, 16, 14), c.text);
        pictureSymbol(painter, QStringLiteral("square.and.arrow.up"), QRectF(actions.x() + 44, 18, 14, 16), c.text);
    }

    // The path bar.
    if (crumbs) {
        // A crumbs list that is set but empty still draws this line, and pageArea still leaves
        // room for the bar.
        painter.setPen(QPen(c.separator, 1));
        painter.drawLine(QPointF(228, 52), QPointF(kWidth, 52));
        double x = 244;
        painter.setFont(pictureFont(12));
        // For a name 30 wide, the first symbol is at 244, the name at 264, the chevron at 302 and
        // the next crumb at 318. There is no wrapping or shortening, so a long path simply runs on
        // to the right.
        for (qsizetype i = 0; i < crumbs->size(); ++i) {
            const auto &[symbol, name] = crumbs->at(i);
            pictureSymbol(painter, symbol, QRectF(x, 61, 15, 15), c.symbol);
            x += 20;
            painter.setPen(i + 1 == crumbs->size() ? c.text : c.secondaryText);
            // Measured with the painter's current font, so the font must be set before the loop.
            // The 2 extra points below keep rounding from cutting off the last letter.
            const double w = painter.fontMetrics().horizontalAdvance(name);
            painter.drawText(QRectF(x, 52, w + 2, 34), Qt::AlignVCenter, name);
            x += w + 8;
            if (i + 1 < crumbs->size()) {
                pictureSymbol(painter, QStringLiteral("chevron.right"), QRectF(x, 64, 8, 9), c.tertiaryText);
                x += 16;
            }
        }
    }
    // The status line.
    if (status) {
        painter.setPen(QPen(c.separator, 1));
        // 688 is the height less the 25 that pageArea() gives up for this line.
        painter.drawLine(QPointF(228, 688), QPointF(kWidth, 688));
        painter.setFont(pictureFont(11));
        painter.setPen(c.secondaryText);
        painter.drawText(QRectF(228, 688, 1132, 25), Qt::AlignCenter, *status);
    }
    painter.restore();
}
