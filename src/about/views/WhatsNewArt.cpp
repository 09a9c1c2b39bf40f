/*
 * Paints small pictures of the program's window, sidebar and menus, and shows them in two widgets.
 * paintCanvas fills a fixed canvas with an accent-tinted ground and picks one of three scenes;
 * each scene draws through drawnWindow, in the window's own coordinates, and composes the sidebar,
 * menu and tools painters. The colours travel as an ArtInks taken from the widget at each paint,
 * so a repaint is enough to follow a new accent. WhatsNewArt scales the canvas to its size, while
 * ArtToolsView draws the tools that are not hidden now and eases its box to a new height when that
 * set changes.
 */
#include "about/views/WhatsNewArt.h"

#include "app/pictures/QuendoWindowPicture.h"

#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "settings/Shortcuts.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <functional>

#include <QtMath>

namespace {

// The comment is passed as the disambiguation of the lookup, so the same English text can have
// different translations under different comments.
QString artText(const char *text, const char *comment)
{
    return QCoreApplication::translate("WhatsNewArt", text, comment);
}

// The pictures keep the system font whatever the theme's typeface.
QFont artFont(double points, QFont::Weight weight = QFont::Normal)
{
    return ThemeFonts::systemFont(points, weight);
}

// Multiplies the alpha the colour already has instead of replacing it: an ink at 0.5 taken with
// 0.12 ends at 0.06, so a translucent ink stays fainter than a solid one.
QColor alpha(QColor colour, double a)
{
    colour.setAlphaF(float(colour.alphaF() * a));
    return colour;
}

double textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

// Text with its box's vertical centre, on one line.
void drawLine(QPainter &p, const QRectF &box, const QString &text, const QFont &font, const QColor &colour,
              Qt::Alignment align = Qt::AlignLeft)
{
    p.setFont(font);
    p.setPen(colour);
    // The extra half point keeps a text whole when its box was cut to the text's own measured
    // width and rounding makes it a hair too narrow.
    p.drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine),
               QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width() + 0.5));
}

void drawSymbol(QPainter &p, const QString &name, const QRectF &box, const QColor &tint)
{
    // The symbol is a square on the box's shorter side, centred: a box of 18 × 16 gives a side of
    // 16. At least 1, so a tiny box still asks for a valid pixmap.
    const int side = std::max(1, qRound(std::min(box.width(), box.height())));
    const qreal deviceRatio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Asks for as many pixels as will be shown, the device's ratio times the painter's scale, so
    // the symbol stays sharp in a scaled picture. Ratio 2 at scale 0.75 gives 1.5; the clamp keeps
    // the request between 1 and 4. m11 stands for the scale as long as the painter is not rotated.
    const qreal ratio = std::clamp(deviceRatio * std::abs(p.worldTransform().m11()), 1.0, 4.0);
    p.drawPixmap(QRectF(box.center().x() - side / 2.0, box.center().y() - side / 2.0, side, side),
                 Symbols::pixmap(name, side, tint, ratio), QRectF());
}

void fillRounded(QPainter &p, const QRectF &r, double radius, const QBrush &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// A border drawn inside the shape's edge.
void strokeInside(QPainter &p, const QRectF &r, double radius, double width, const QColor &colour)
{
    // A pen is centred on its path, so the path moves in by half the width and its radius shrinks
    // as much: width 1 and radius 14 draw at an inset of 0.5 with radius 13.5.
    const double h = width / 2;
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, radius - h), std::max(0.0, radius - h));
}

// A soft shadow from rings of falling strength under a rounded rectangle.
void softShadow(QPainter &p, const QRectF &r, double radius, double blur, double dy, double opacity)
{
    // The rings are filled shapes that overlap, so their alphas add up towards the middle. With
    // blur 8 and opacity 0.18 the outermost ring gets alpha 0 and the innermost 13. They also
    // cover the inside of the rectangle, so the shape itself has to be filled after its shadow.
    const int rings = std::max(1, int(blur));
    p.setPen(Qt::NoPen);
    for (int i = rings; i >= 1; --i) {
        const double fade = 1.0 - double(i) / (rings + 1);
        p.setBrush(QColor(0, 0, 0, std::clamp(int(255 * opacity * fade * fade * 3 / rings), 0, 255)));
        p.drawRoundedRect(r.translated(0, dy).adjusted(-i, -i, i, i), radius + i, radius + i);
    }
}

// The page glyph: s wide, 1.22 × s tall, a coloured band at its foot; ringed when picked.
void pageGlyph(QPainter &p, const QPointF &at, double s, const QColor &band, bool picked, const ArtInks &inks)
{
    // The position is the page's own corner. The ring of a picked page lies 4 points outside it,
    // so the caller has to leave room around the page.
    const QRectF page(at, QSizeF(s, 1.22 * s));
    if (picked) {
        p.setPen(QPen(inks.accent, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(page.adjusted(-4, -4, 4, 4), 7, 7);
    }
    fillRounded(p, page, 0.12 * s, alpha(inks.primary, 0.08));
    strokeInside(p, page, 0.12 * s, 1, inks.hairline());
    fillRounded(p, QRectF(page.left() + 0.15 * s, page.bottom() - 0.15 * s - 0.3 * s, 0.7 * s, 0.3 * s), 0.06 * s, band);
}

const QColor kRed = QColor(0xE5, 0x48, 0x4D);
const QColor kGreen = QColor(0x3F, 0xA3, 0x6B);
const QColor kGrey = QColor(0x8E, 0x8E, 0x93);
const QColor kOrange = QColor(0xFF, 0x95, 0x00);

QString keyText(ShortcutAction action)
{
    // Reads the key the user has now. An action without one gives an empty string, which the
    // sidebar and menu painters take as nothing to draw or to reserve room for.
    const std::optional<KeyCombo> combo = Shortcuts::shared().combo(action);
    return combo ? KeyCombos::display(*combo) : QString();
}

// The drawn window of every picture: 540 × 284 centred on the canvas; `content` draws in its
// coordinates, clipped to its shape.
void drawnWindow(QPainter &p, const ArtInks &inks, const std::function<void(const QRectF &)> &content)
{
    const QRectF window(10, 8, 540, 284);
    softShadow(p, window, 14, 8, 4, 0.18);
    fillRounded(p, window, 14, inks.window);
    // The clip and the shift hold for the content alone. After the restore the buttons and the
    // border are placed in canvas coordinates again, and being drawn last they lie over whatever
    // the content painted.
    p.save();
    QPainterPath shape;
    shape.addRoundedRect(window, 14, 14);
    p.setClipPath(shape, Qt::IntersectClip);
    p.translate(window.topLeft());
    content(QRectF(QPointF(0, 0), window.size()));
    p.restore();
    // This desktop's window buttons, at the right of the window's top.
    constexpr double side = 10, gap = 7;
    // Counts back from the right edge: 550 less a margin of 12, three buttons of 10 and two gaps
    // of 7 starts the row at x = 494.
    QuendoWindowPicture::paintWindowButtons(p, QPointF(window.right() - 12 - 3 * side - 2 * gap, window.top() + 10),
                                            inks.secondary, side, gap);
    strokeInside(p, window, 14, 1, inks.hairline());
}

// One made-up card of the Applications picture. top and bottom are the icon's gradient as
// 0xRRGGBB; share is the part of the bar drawn in the accent, from 0 to 1, with the rest in
// orange. The texts are read as Latin-1.
struct SampleApp {
    const char *name;
    const char *glyph;
    quint32 top, bottom;
    const char *size;
    double share;
};

// The caption in appsArt is a fixed text that counts and sums this table: 16.7 + 7.3 + 3.4 + 3.1 +
// 2.8 + 2.4 = 35.7 GB in 6 apps. A changed row needs a changed caption.
constexpr SampleApp kApps[] = {
    {"Docker Desktop", "D", 0x2496ED, 0x0B5FA5, "16.7 GB", 0.13}, {"Steam", "S", 0x2A475E, 0x171A21, "7.3 GB", 0.06},
    {"Spotify", "S", 0x1ED760, 0x128C3E, "3.4 GB", 0.09},         {"Microsoft Word", "W", 0x2B7CD3, 0x185ABD, "3.1 GB", 0.75},
    {"Slack", "S", 0xE01E5A, 0x4A154B, "2.8 GB", 0.17},           {"Figma", "F", 0xA259FF, 0xF24E1E, "2.4 GB", 0.21},
};

QString uninstallText()
{
    return artText("Uninstall…", "Applications: the button on an app's card that opens its Uninstall sheet");
}

double appCardHeight()
{
    // The same steps appCard takes from top to bottom: margin, icon, gap, size line, gap, bar,
    // gap, button, margin. A step changed there has to change here too, or the button no longer
    // ends 7 points above the card's edge.
    return 7 + 17 + 5 + lineHeight(artFont(13, QFont::Bold)) + 5 + 3.5 + 5 + lineHeight(artFont(8.5)) + 6 + 7;
}

void appCard(QPainter &p, const QRectF &r, const SampleApp &app, const ArtInks &inks)
{
    fillRounded(p, r, 8, alpha(inks.primary, 0.06));
    const double left = r.left() + 7, inner = r.width() - 14;
    double y = r.top() + 7;
    const QRectF icon(left, y, 17, 17);
    QLinearGradient gradient(icon.topLeft(), icon.bottomLeft());
    // The table's colours have no alpha byte. fromRgb ignores alpha and gives opaque colours,
    // where fromRgba would make them fully transparent.
    gradient.setColorAt(0, QColor::fromRgb(QRgb(app.top)));
    gradient.setColorAt(1, QColor::fromRgb(QRgb(app.bottom)));
    fillRounded(p, icon, 4, gradient);
    drawLine(p, icon, QString::fromLatin1(app.glyph), artFont(9.5, QFont::Bold), Qt::white, Qt::AlignHCenter);
    drawLine(p, QRectF(left + 22, y, inner - 22, 17), QString::fromLatin1(app.name), artFont(9.5, QFont::DemiBold), inks.primary);
    y += 17 + 5;
    QFont sizeFont = artFont(13, QFont::Bold);
    sizeFont.setStyleHint(QFont::Monospace, QFont::PreferDefault); // even digits where the font has them
    const double sizeHeight = lineHeight(sizeFont);
    drawLine(p, QRectF(left, y, inner, sizeHeight), QString::fromLatin1(app.size), sizeFont, inks.primary);
    y += sizeHeight + 5;
    const double share = std::clamp(app.share, 0.0, 1.0);
    const QRectF bar(left, y, 78, 3.5);
    p.save();
    QPainterPath capsule;
    capsule.addRoundedRect(bar, 1.75, 1.75);
    // Clipping to the capsule rounds the bar's outer ends and leaves a straight join between its
    // two parts: a share of 0.75 gives 58.5 points of accent and 19.5 of orange. The restore below
    // has to come before the button, which lies outside this clip.
    p.setClipPath(capsule, Qt::IntersectClip);
    p.fillRect(QRectF(bar.left(), bar.top(), share * 78, bar.height()), inks.accent);
    p.fillRect(QRectF(bar.left() + share * 78, bar.top(), (1 - share) * 78, bar.height()), kOrange);
    p.restore();
    y += 3.5 + 5;
    const QRectF button(left, y, inner, lineHeight(artFont(8.5)) + 6);
    p.setRenderHint(QPainter::Antialiasing);
    strokeInside(p, button, 4, 1, inks.hairline());
    drawLine(p, button, uninstallText(), artFont(8.5), inks.primary, Qt::AlignHCenter);
}

void appsArt(QPainter &p, const ArtInks &inks)
{
    drawnWindow(p, inks, [&](const QRectF &area) {
        ArtSidebar sidebar;
        // The empty symbol is what makes ArtSidebar::paint draw this row as a heading.
        sidebar.rows << ArtSidebar::Row{artText("Tools", "The picture of Quendo's window: a sidebar heading"), {}, false, false};
        for (SidebarTool tool : {SidebarTool::freeUpSpace, SidebarTool::installed, SidebarTool::agents, SidebarTool::applications})
            sidebar.rows << ArtSidebar::Row{SidebarTools::title(tool), SidebarTools::symbol(tool), tool == SidebarTool::applications, false};
        sidebar.paint(p, QPointF(0, 0), inks);
        const double left = ArtSidebar::kSize.width() + 11;
        const double width = area.width() - left - 11;
        double y = 11;
        const QFont titleFont = artFont(17, QFont::Bold);
        drawLine(p, QRectF(left, y, width, lineHeight(titleFont)),
                 QCoreApplication::translate("WhatsNewArt", "Applications", "Applications (the tool)"), titleFont, inks.primary);
        y += lineHeight(titleFont) + 8;
        drawLine(p, QRectF(left, y, width, lineHeight(artFont(10.5))), QStringLiteral("6 apps · 35.7 GB"), artFont(10.5),
                 inks.secondary);
        y += lineHeight(artFont(10.5)) + 8;
        // Three columns share the width left by two gaps of 7. In the loop i % 3 is the column and
        // i / 3 the row, so app 4 stands in the second row's middle.
        const double column = (width - 2 * 7) / 3;
        const double height = appCardHeight();
        for (int i = 0; i < int(std::size(kApps)); ++i)
            appCard(p, QRectF(left + (i % 3) * (column + 7), y + (i / 3) * (height + 7), column, height), kApps[i], inks);
    });
}

void newFolderArt(QPainter &p, const ArtInks &inks)
{
    drawnWindow(p, inks, [&](const QRectF &) {
        const struct {
            const char *name;
            QColor colour;
            bool picked;
        } files[] = {{"Brief.pdf", kRed, true}, {"Logo.png", kGreen, true}, {"Notes.md", kGrey, true}, {"Budget.xlsx", kGreen, false}};
        const QFont nameFont = artFont(11);
        const double nameHeight = lineHeight(nameFont) + 2;
        const double glyph = 46, glyphHeight = 1.22 * glyph;
        const double folderWidth = 70, folderHeight = folderWidth * 0.88;
        // Every column is built upwards from this line, so the names stand level although the
        // pictures differ in height: a page is 1.22 × 46 = 56.12 tall, the folder 0.88 × 70 =
        // 61.6.
        const double rowBottom = 20 + folderHeight + 6 + nameHeight; // the tallest column
        double x = 20;
        for (const auto &file : files) {
            const QString name = QString::fromLatin1(file.name);
            // The wider of page and name sets the column, and both are centred in it, so a long
            // name pushes the next file along instead of running into it.
            const double columnWidth = std::max(glyph, textWidth(name, nameFont) + 10);
            const double top = rowBottom - nameHeight - 6 - glyphHeight;
            pageGlyph(p, QPointF(x + (columnWidth - glyph) / 2, top), glyph, file.colour, file.picked, inks);
            const double labelWidth = textWidth(name, nameFont) + 10;
            const QRectF label(x + (columnWidth - labelWidth) / 2, rowBottom - nameHeight, labelWidth, nameHeight);
            if (file.picked)
                fillRounded(p, label, 4, inks.accent);
            drawLine(p, label, name, nameFont, file.picked ? QColor(Qt::white) : inks.primary, Qt::AlignHCenter);
            x += columnWidth + 16;
        }
        drawSymbol(p, QStringLiteral("arrow.right"), QRectF(x, rowBottom - 30 - 18, 18, 18), inks.accent);
        x += 18 + 16;
        const QString folderName = QStringLiteral("New Folder With Items");
        const double labelWidth = textWidth(folderName, nameFont) + 10;
        const double columnWidth = std::max(folderWidth, labelWidth);
        FolderIcon folder;
        folder.width = folderWidth;
        folder.palette = FolderPalette::fromBase(0x6B56DC);
        folder.flat = ThemePalette::current().flatFolders;
        // Device ratio times the painter's scale, as for the symbols, but at least 1: a picture at
        // half scale on an ordinary screen still asks for 1.
        folder.devicePixelRatio = std::max<qreal>(1, (p.device() ? p.device()->devicePixelRatioF() : 1) * p.worldTransform().m11());
        folder.paint(&p, QPointF(x + (columnWidth - folderWidth) / 2, rowBottom - nameHeight - 6 - folderHeight));
        const QRectF label(x + (columnWidth - labelWidth) / 2, rowBottom - nameHeight, labelWidth, nameHeight);
        // Set again because the folder has just painted with the same painter; the border then
        // does not depend on the state it left.
        p.setRenderHint(QPainter::Antialiasing);
        strokeInside(p, label, 4, 1.5, inks.accent);
        drawLine(p, label, folderName, nameFont, inks.primary, Qt::AlignHCenter);

        ArtMenu menu;
        // The (3) added to the second title is the number of files marked as picked above, so the
        // two have to change together. It is joined on outside the translated text, which stays
        // the plain menu item.
        menu.rows = {{artText("Open", "A menu item: open the item"), {}},
                     {artText("New Folder with Selection", "The right-click menu's item: the picked items in a new folder")
                          + QStringLiteral(" (3)"),
                      keyText(ShortcutAction::newFolderWithSelection)},
                     {artText("Move to Trash", "File menu: move the selection to the Trash"), keyText(ShortcutAction::moveToTrash)}};
        menu.picked = 1;
        menu.size = 12.5;
        menu.width = 330;
        menu.paint(p, QPointF(20, rowBottom + 16), inks);
    });
}

void toolsArt(QPainter &p, const ArtInks &inks)
{
    drawnWindow(p, inks, [&](const QRectF &) {
        ArtTools tools;
        tools.shown = {SidebarTool::freeUpSpace, SidebarTool::installed, SidebarTool::agents, SidebarTool::applications};
        tools.lit = SidebarTool::agents;
        tools.size = 15;
        // The frame takes its height from extent at the same 240 width, so the box ends just below
        // the last tool and cuts none off.
        tools.paint(p, QRectF(30, 26, 240, tools.extent(240).height()), inks);
        ArtMenu menu;
        menu.rows = {{artText("Open", "A menu item: open the item"), {}},
                     {artText("Hide from Sidebar", "Right-click on a sidebar place: takes its row out of the sidebar"), {}}};
        menu.picked = 1;
        menu.size = 14;
        menu.width = 200;
        // Painted after the tools because the two overlap: their box reaches from x = 30 to 270,
        // and the menu starts at 230.
        menu.paint(p, QPointF(230, 126), inks);
    });
}

}

QColor ArtInks::hairline() const
{
    return alpha(primary, 0.12);
}

ArtInks ArtInks::of(const QWidget *widget)
{
    ArtInks inks;
    inks.primary = ViewColours::primary(widget);
    inks.secondary = ViewColours::secondary(widget);
    inks.accent = ViewColours::accent();
    // Without a widget there is no palette to ask, and the window counts as white.
    inks.window = widget ? widget->palette().color(QPalette::Window) : QColor(Qt::white);
    // Menus need to stand off the window. lighter(130) raises a dark colour's brightness by 30 %,
    // while a light window gets a step of 4 %. A white window cannot get lighter, so there the
    // shadow and the border alone set the menu apart.
    inks.material = inks.window.lightness() < 128 ? inks.window.lighter(130) : inks.window.lighter(104);
    inks.material.setAlphaF(0.97f);
    return inks;
}

// One y runs down through brand line, search field and rows, each block adding its own height and
// gap. kSize bounds the background but not the rows, so the caller has to pass a list that fits.
void ArtSidebar::paint(QPainter &p, const QPointF &at, const ArtInks &inks) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(at);
    p.fillRect(QRectF(QPointF(0, 0), kSize), alpha(inks.primary, 0.05));
    const double left = 10, width = kSize.width() - 20;
    double y = 10;
    y += 11 + 8 + 3;
    // The brand line: the program's own icon and its name.
    const QIcon icon(QStringLiteral(":/icons/quendo.svg"));
    icon.paint(&p, QRect(int(left + 4), int(y), 24, 24));
    drawLine(p, QRectF(left + 4 + 24 + 7, y, width - 35, 24), QStringLiteral("Quendo"), artFont(17, QFont::Bold), inks.primary);
    y += 24 + 6 + 3;
    const QRectF search(left, y, width, 30);
    fillRounded(p, search, 8, alpha(inks.primary, searchLit ? 0.10 : 0.06));
    if (searchLit)
        strokeInside(p, search, 8, 2, inks.accent);
    drawSymbol(p, QStringLiteral("magnifyingglass"), QRectF(search.left() + 9, search.top() + 8.5, 13, 13), inks.secondary);
    const QString key = keyText(ShortcutAction::quickSwitch);
    const double keyWidth = key.isEmpty() ? 0 : textWidth(key, artFont(11)) + 1;
    // The width leaves out the two side margins (18), the glass with its gap (19), the key and 4
    // points before it. A long translation is therefore elided before it reaches the key.
    drawLine(p, QRectF(search.left() + 9 + 13 + 6, search.top(), search.width() - 18 - 19 - keyWidth - 4, 30),
             artText("Search everything", "The bar at the top of the sidebar that opens universal search"), artFont(13),
             inks.secondary);
    if (!key.isEmpty())
        drawLine(p, QRectF(search.right() - 9 - keyWidth, search.top(), keyWidth, 30), key, artFont(11), inks.secondary);
    y += 30 + 4 + 3;
    for (const Row &row : rows) {
        // A row without a symbol is a heading: it takes the height of its text instead of 26, and
        // its picked and eject marks have no effect.
        if (row.symbol.isEmpty()) {
            y += 7;
            const double h = lineHeight(artFont(11.5, QFont::DemiBold));
            drawLine(p, QRectF(left + 4, y, width - 4, h), row.name, artFont(11.5, QFont::DemiBold), inks.secondary);
            y += h + 3;
            continue;
        }
        const QRectF line(left, y, width, 26);
        if (row.picked)
            fillRounded(p, line, 7, alpha(inks.accent, 0.28));
        drawSymbol(p, row.symbol, QRectF(line.left() + 7, line.top() + 5, 18, 16), inks.accent);
        const double ejectWidth = row.eject ? 11 + 8 : 0;
        // Takes off both margins (14), the symbol with its gap (26) and, where there is an eject
        // sign, its 11 points and a gap of 8, so a long name ends before the sign.
        drawLine(p, QRectF(line.left() + 7 + 18 + 8, line.top(), line.width() - 14 - 26 - ejectWidth, 26), row.name,
                 artFont(13, row.picked ? QFont::DemiBold : QFont::Normal), inks.primary);
        if (row.eject)
            drawSymbol(p, QStringLiteral("eject.fill"), QRectF(line.right() - 7 - 11, line.top() + 7.5, 11, 11),
                       row.picked ? inks.primary : inks.secondary);
        y += 26 + 3;
    }
    p.restore();
}

QSizeF ArtMenu::extent() const
{
    // Every measure but the width follows the text size. At 12.5 a row is its line height plus 7,
    // and the padding above and below is 8.75 together. paint works out the row height by the same
    // formula; if the two differ, the rows no longer fill the box.
    const double line = lineHeight(artFont(size)) + 0.56 * size;
    return {width, 0.7 * size + rows.size() * line};
}

void ArtMenu::paint(QPainter &p, const QPointF &at, const ArtInks &inks) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(at, extent());
    softShadow(p, box, 0.6 * size, 10, 5, 0.25);
    fillRounded(p, box, 0.6 * size, inks.material);
    strokeInside(p, box, 0.6 * size, 1, inks.hairline());
    const QFont font = artFont(size);
    const double line = lineHeight(font) + 0.56 * size;
    double y = box.top() + 0.35 * size;
    for (int i = 0; i < rows.size(); ++i) {
        const QRectF r(box.left() + 0.35 * size, y, box.width() - 0.7 * size, line);
        // This local hides the member of the same name, hence the this->. An index that matches no
        // row leaves the menu without a highlight.
        const bool picked = i == this->picked;
        if (picked)
            fillRounded(p, r, 0.35 * size, inks.accent);
        const QColor ink = picked ? QColor(Qt::white) : inks.primary;
        const QRectF inner = r.adjusted(0.6 * size, 0, -0.6 * size, 0);
        const QString trailing = rows.at(i).trailing;
        // The trailing key is measured first and keeps its full width; the title gets what is
        // left, less a gap of 4, and is the one to be elided.
        const double trailingWidth = trailing.isEmpty() ? 0 : textWidth(trailing, font) + 1;
        if (!trailing.isEmpty())
            drawLine(p, QRectF(inner.right() - trailingWidth, inner.top(), trailingWidth, line), trailing, font, alpha(ink, 0.7));
        drawLine(p, QRectF(inner.left(), inner.top(), inner.width() - trailingWidth - (trailing.isEmpty() ? 0 : 4), line),
                 rows.at(i).title, font, ink);
        y += line;
    }
    p.restore();
}


namespace {

QString allHiddenText()
{
    return artText("No Tools heading: all hidden", "What's New › Sidebar Tools: the sidebar's picture when every tool is hidden");
}

}

QSizeF ArtTools::extent(double width) const
{
    // The height paint uses up: 8 at the top, the heading, then for each tool a gap of 3 and a
    // line of twice the text size, and 8 at the bottom. Four tools at size 13 take 4 × 29 = 116
    // besides heading and margins. With no tools it is a single text line with 6 more above and
    // below.
    const QFont small = artFont(0.85 * size, QFont::DemiBold);
    if (shown.isEmpty())
        return {width, 8 + 6 + lineHeight(artFont(0.85 * size)) + 6 + 8};
    return {width, 8 + lineHeight(small) + shown.size() * (3 + 2 * size) + 8};
}

void ArtTools::paint(QPainter &p, const QRectF &frame, const ArtInks &inks) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The frame is the list's box; a frame shorter than the list (easing to a new height) cuts it.
    const QRectF box = frame;
    fillRounded(p, box, 10, alpha(inks.primary, 0.05));
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    // Intersected rather than replaced, so a clip already on the painter, such as the drawn
    // window's rounded shape, still holds.
    p.setClipPath(shape, Qt::IntersectClip);
    const double left = box.left() + 8, width = box.width() - 16;
    double y = box.top() + 8;
    if (shown.isEmpty()) {
        const QFont font = artFont(0.85 * size);
        drawLine(p, QRectF(left + 6, y + 6, width - 12, lineHeight(font)), allHiddenText(), font, inks.secondary);
        // This branch leaves early and so has to undo the save at the top itself; otherwise the
        // clip would stay on the caller's painter.
        p.restore();
        return;
    }
    const QFont heading = artFont(0.85 * size, QFont::DemiBold);
    drawLine(p, QRectF(left + 4, y, width - 4, lineHeight(heading)),
             artText("Tools", "The picture of Quendo's window: a sidebar heading"), heading, inks.secondary);
    y += lineHeight(heading) + 3;
    for (SidebarTool tool : shown) {
        // lit may be empty, and a lit tool that is not among the shown ones simply marks no line.
        const bool isLit = lit && *lit == tool;
        const QRectF line(left, y, width, 2 * size);
        if (isLit)
            fillRounded(p, line, 6, alpha(inks.accent, 0.24));
        drawSymbol(p, SidebarTools::symbol(tool), QRectF(line.left() + 6, line.top() + 0.5 * size, 1.3 * size, size), inks.accent);
        drawLine(p, QRectF(line.left() + 6 + 1.3 * size + 8, line.top(), line.width() - 12 - 1.3 * size - 8, line.height()),
                 SidebarTools::title(tool), artFont(size, isLit ? QFont::DemiBold : QFont::Normal), inks.primary);
        y += 2 * size + 3;
    }
    p.restore();
}

WhatsNewArt::WhatsNewArt(WhatsNewItem::Kind kind, double scale, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_scale(scale)
{
    setObjectName(QStringLiteral("whatsNewArt"));
    // sizeHint depends on m_scale, which the initialiser list has already set. The size is fixed
    // here once, as the scale is not changed afterwards.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents); // the card under it takes the click
    // Redrawn on a change of accent or folder look.
    connect(&AppSettings::shared(), &AppSettings::themeChanged, this, qOverload<>(&QWidget::update));
    connect(&AppSettings::shared(), &AppSettings::accentColourChanged, this, qOverload<>(&QWidget::update));
}

QSize WhatsNewArt::sizeHint() const
{
    return QSize(qRound(kCanvas.width() * m_scale), qRound(kCanvas.height() * m_scale));
}

// Draws in canvas units from the origin and leaves scaling and rounded corners to the caller. The
// painter's state is saved and restored around it.
void WhatsNewArt::paintCanvas(QPainter &p, WhatsNewItem::Kind kind, const ArtInks &inks)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient ground(QPointF(0, 0), QPointF(kCanvas.width(), kCanvas.height()));
    ground.setColorAt(0, alpha(inks.accent, 0.22));
    ground.setColorAt(1, alpha(inks.accent, 0.04));
    p.fillRect(QRectF(QPointF(0, 0), kCanvas), ground);
    // There is no default, so a kind without a case here would show the tinted ground alone.
    switch (kind) {
    case WhatsNewItem::Kind::apps: appsArt(p, inks); break;
    case WhatsNewItem::Kind::newFolderWithSelection: newFolderArt(p, inks); break;
    case WhatsNewItem::Kind::sidebarTools: toolsArt(p, inks); break;
    }
    p.restore();
}

void WhatsNewArt::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip is set before the painter is scaled, so its radius is in widget points and has to
    // include the scale itself: at scale 0.5 it is 8.
    const double radius = 12 * m_scale + 2;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    p.setClipPath(clip);
    p.scale(m_scale, m_scale);
    paintCanvas(p, m_kind, ArtInks::of(this));
}

ArtToolsView::ArtToolsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarToolsPicture"));
    // Starts at the height the list needs now, so the first paint shows it whole without easing.
    m_height = tools().extent(210).height();
    setMinimumSize(210, 150);
    auto *ease = new QVariantAnimation(this);
    ease->setDuration(500);
    // OutBack runs past the target before it settles, so m_height can for a moment lie beyond
    // either end value; paintEvent clamps it for that reason.
    ease->setEasingCurve(QEasingCurve::OutBack);
    connect(ease, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_height = value.toDouble();
        update();
    });
    connect(&AppSettings::shared(), &AppSettings::hiddenToolsChanged, this, [this, ease] {
        const double target = tools().extent(210).height();
        // Stopped before anything else, so a running ease cannot overwrite a height set directly
        // below. A new ease starts from the height reached so far, and a second change in the
        // middle of one goes on without a jump.
        ease->stop();
        // With reduced motion, or while nobody can see the view, the box goes to its new height at
        // once.
        if (SystemLook::shared().reduceMotion() || !isVisible()) {
            m_height = target;
            update();
            return;
        }
        ease->setStartValue(m_height);
        ease->setEndValue(target);
        ease->start();
    });
    connect(&AppSettings::shared(), &AppSettings::themeChanged, this, qOverload<>(&QWidget::update));
    connect(&AppSettings::shared(), &AppSettings::accentColourChanged, this, qOverload<>(&QWidget::update));
}

ArtTools ArtToolsView::tools() const
{
    // Read afresh from the settings on each call. During an ease the list is therefore already the
    // new one, and only the box around it is still on its way. The order is fixed here, whatever
    // order the tools were hidden in.
    ArtTools tools;
    for (SidebarTool tool : {SidebarTool::freeUpSpace, SidebarTool::installed, SidebarTool::agents, SidebarTool::applications})
        if (!AppSettings::shared().isToolHidden(tool))
            tools.shown << tool;
    tools.lit = SidebarTool::applications;
    tools.size = 13;
    return tools;
}

QSize ArtToolsView::sizeHint() const
{
    // Measured with all four tools, hidden or not, so hiding one changes the box inside the view
    // but not the room the view asks for. The page around it stays still while the box eases.
    return QSize(210, std::max(150, qCeil(ArtTools{{SidebarTool::freeUpSpace, SidebarTool::installed, SidebarTool::agents,
                                                    SidebarTool::applications},
                                                   SidebarTool::applications, 13}
                                              .extent(210)
                                              .height())));
}

void ArtToolsView::paintEvent(QPaintEvent *)
{
    // The box is held between 1 and the view's height, which keeps the overshoot of the easing
    // inside the widget. The width is the same 210 that the heights were measured for.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // While the height eases the box follows it, the lines cut at its edge.
    tools().paint(p, QRectF(0, 0, 210, std::clamp(m_height, 1.0, double(height()))), ArtInks::of(this));
}
