/*
 * Paints single frames of two tour demos: a shelf taking in a dropped file, and a tray panel
 * opening under a menu bar. Both painters ask TourTimelines for the positions, scales and
 * opacities at time t, then draw from back to front in fixed point coordinates. Parts that stay
 * still go through layer() under a string key, and the moving parts are drawn around or over them.
 * No animation state is stored here, so t alone picks the moment.
 */
#include "tour/views/TourPictures.h"

#include "settings/views/ViewColours.h"
#include "shelf/HeldFiles.h"
#include "tour/TourTimelines.h"
#include "tour/views/TourPaint.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The Drop Shelf's and the tray's demos: a file dropped on the shelf, the tray's panel.
using namespace TourPaint;

namespace TourPictures {

namespace {

// All measures are shares of r, so the same code serves the 18, 42 and 54-point icons. The page
// takes the middle 72 % of the width, and the band runs from 58 % to 82 % of the height.
void kindIcon(QPainter &p, const QRectF &r, const QString &ext, quint32 colour)
{
    const QRectF page(r.left() + r.width() * 0.14, r.top(), r.width() * 0.72, r.height());
    roundRect(p, page, r.width() * 0.08, Qt::white, rgb(0x000000, 0.18));
    const QRectF band(page.left(), page.top() + page.height() * 0.58, page.width(), page.height() * 0.24);
    // The kind's colour, shaded where the white letters would not read on it.
    p.fillRect(band, ViewColours::readable(rgb(colour), Qt::white));
    // The letters are 17 % of the icon's height but at least 5 points: a 54-point icon gets 9.18,
    // while an 18-point one would get 3.06 and is raised to 5.
    text(p, band, ext.toUpper(), font(std::max(5.0, r.height() * 0.17), QFont::Bold), Qt::white, Qt::AlignCenter);
}

}

// The shelf and its contents are drawn shifted by s.drop, then the flying file is drawn over them
// without that shift. The colours are fixed, which is why no appearance is passed in.
void paintShelfDemo(QPainter &p, double t)
{
    const auto s = TourTimelines::shelf(t);
    const QColor amber = rgb(0xF5B544), shelfInk = QColor::fromRgbF(0.95f, 0.95f, 0.95f),
                 muted = QColor::fromRgbF(0.64f, 0.64f, 0.64f);
    p.save();
    p.translate(0, s.drop);
    const QRectF shelf(0, 0, 626, 196);
    // Drawn outside the kept body, whose rectangle ends at the shelf's own edge and has no room
    // for a shadow.
    shadow(p, shelf, 24, 16, 8, 0.3);
    // Square at the top and rounded by 24 at the bottom, so the shelf seems to hang from the upper
    // edge.
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(626, 0);
    path.lineTo(626, 196 - 24);
    path.quadTo(626, 196, 626 - 24, 196);
    path.lineTo(24, 196);
    path.quadTo(0, 196, 0, 196 - 24);
    path.closeSubpath();
    const QRectF well(20, 30, 230, 136);
    // The shelf's body and the well's dashed edge stay still: drawn once.
    layer(p, QStringLiteral("shelfbody"), shelf, [&](QPainter &p, const QRectF &) {
        p.fillPath(path, Qt::black);
        roundRect(p, well, 16, rgb(0xFFFFFF, 0.04));
        QPen dash(rgb(0xFFFFFF, 0.14), 1.5);
        // Qt counts dash lengths in pen widths, so dividing by 1.5 gives dashes of 6 points and
        // gaps of 5.
        dash.setDashPattern({6 / 1.5, 5 / 1.5});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's width, which keeps the whole stroke inside the well.
        p.drawRoundedRect(well.adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
    });
    // The ring changes with the glow from frame to frame, so it must stay out of the kept body
    // above.
    if (s.glow > 0) {
        QColor ring = amber;
        ring.setAlphaF(float(s.glow));
        roundRect(p, well, 16, Qt::transparent, ring, 2);
    }
    const QRectF badge(well.left() + 12, well.top() + 12, 38, 38);
    // The badge swells with the glow: at 0.5 it is drawn at 1.1 times its size.
    transformed(p, badge, 1, 1 + 0.2 * s.glow, 0, [&] {
        roundRect(p, badge, 11, rgb(0xF5B544, 0.14));
        symbol(p, QStringLiteral("tray.and.arrow.down"), badge.adjusted(10, 10, -10, -10), amber);
    });
    text(p, QRectF(badge.right() + 11, badge.top() + 1, 160, 18), tr("Holding"), font(14, QFont::Bold), Qt::white);
    // The count and the file's row below both hang on s.landed, so they change in the same frame.
    text(p, QRectF(badge.right() + 11, badge.top() + 20, 160, 16), HeldFiles::holdingLine(false, false, s.landed ? 1 : 0),
         font(12), muted);
    if (s.landed) {
        const QRectF held(well.left() + 12, badge.bottom() + 10, 206, 28);
        roundRect(p, held, 8, rgb(0xFFFFFF, 0.07));
        kindIcon(p, QRectF(held.left() + 8, held.top() + 5, 18, 18), QStringLiteral("pdf"), 0xE2506B);
        text(p, QRectF(held.left() + 34, held.top(), 170, 28), tr("Taxi receipt.pdf"), font(12), shelfInk);
    }
    // Pinned folders, drawn once.
    const double px = well.right() + 16;
    layer(p, QStringLiteral("pinned"), QRectF(px, 30, 340, 136), [&](QPainter &p, const QRectF &) {
    // A layer's painter starts at the top-left corner of its rectangle. Shifting back by that
    // corner lets the code below use the shelf's coordinates; the body needs no shift because it
    // starts at (0, 0).
    p.translate(-px, -30);
    QFont heading = font(11, QFont::Bold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    text(p, QRectF(px, 30, 340, 16), tr("Pinned folders").toUpper(), heading, muted);
    const struct {
        const char *name;
        int items;
    } pinned[] = {{"Clients", 48}, {"Invoices 2026", 12}, {"Projects", 27}};
    // Three tiles of 108 with two gaps of 8 fill the layer's 340 points exactly. A wider tile or a
    // fourth one needs a wider layer rectangle too.
    for (int i = 0; i < 3; ++i) {
        const QRectF tile(px + i * (108 + 8), 54, 108, 112);
        roundRect(p, tile, 14, rgb(0xFFFFFF, 0.06), rgb(0xFFFFFF, 0.08));
        folderIcon(p, QPointF(tile.center().x() - 22, tile.top() + 10), 44);
        text(p, QRectF(tile.left() + 6, tile.top() + 55, 96, 30), tr(pinned[i].name), font(12, QFont::DemiBold), shelfInk,
             Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap);
        text(p, QRectF(tile.left() + 6, tile.top() + 86, 96, 16), tr("%1 items").arg(pinned[i].items), font(11), muted,
             Qt::AlignCenter);
        const QRectF number(tile.right() - 6 - 16, tile.top() + 6, 16, 16);
        roundRect(p, number, 4, Qt::transparent, rgb(0xFFFFFF, 0.18));
        text(p, number, QString::number(i + 1), font(10, QFont::Medium), muted, Qt::AlignCenter);
    }
    });
    // Ends the drop's shift before the flying file, whose fileX and fileY already are places in
    // the demo's own coordinates.
    p.restore();
    // The flying file.
    if (s.fileOpacity > 0) {
        const QRectF file(s.fileX - 27, s.fileY - 27, 54, 54);
        transformed(p, file, s.fileOpacity, s.fileScale, 0, [&] { kindIcon(p, file, QStringLiteral("pdf"), 0xE2506B); },
                    s.fileAngle);
    }
}

// The bar is laid out from right to left and the panel from top to bottom, each with a running
// position. Changing one size therefore moves everything placed after it.
void paintTrayDemo(QPainter &p, double t, bool dark)
{
    // The underscore matters: a local called tr would hide the tr() used for the texts below.
    const auto tr_ = TourTimelines::tray(t);
    const QRectF bar(0, 0, 640, 30);
    transformed(p, bar, tr_.bar.opacity, tr_.bar.scale, tr_.bar.offset, [&] {
        roundRect(p, bar, 9, card(dark));
        roundRect(p, bar, 9, primary(dark, 0.07), primary(dark, 0.08));
        // x is the left edge of the last thing placed. The clock's measured width comes off first,
        // so a longer translation pushes the symbols and the folder item to the left.
        double x = bar.right() - 12;
        const QString clock = tr("Tue 9:41");
        const QFont f = font(13, QFont::Medium);
        x -= textWidth(clock, f);
        text(p, QRectF(x, 0, 80, 30), clock, f, ink(dark));
        // Listed from the clock outwards: each step takes a gap of 16 and a symbol of 16, so with
        // x at 568 they land at 536, 504 and 472.
        for (const char *sym : {"switch.2", "battery.75percent", "wifi"}) {
            x -= 16 + 16;
            symbol(p, QString::fromLatin1(sym), QRectF(x, 7, 16, 16), ink(dark));
        }
        x -= 16 + 30;
        const QRectF item(x, 4, 30, 22);
        transformed(p, item, 1, tr_.itemScale, 0, [&] {
            roundRect(p, item, 5, primary(dark, 0.16 * tr_.highlight));
            symbol(p, QStringLiteral("folder.fill"), item.adjusted(7, 3, -7, -3), ink(dark));
        });
    });
    // Its right edge is at 632, 8 points inside the bar's, and its top is 6 points below the bar.
    const QRectF panel(640 - 8 - 460, 36, 460, 284);
    if (tr_.panelOpacity > 0) {
        p.save();
        p.setOpacity(tr_.panelOpacity);
        // These three steps scale the panel about the middle of its top edge, so it grows
        // downwards from the bar. Their order matters: the last one moves that point to the origin
        // before the scale applies.
        p.translate(panel.center().x(), panel.top() + tr_.panelOffset);
        p.scale(tr_.panelScale, tr_.panelScale);
        p.translate(-panel.center().x(), -panel.top());
        shadow(p, panel, 16, 14, 6, 0.16);
        roundRect(p, panel, 16, dark ? rgb(0x2C2C2E, 0.96) : rgb(0xF6F6F8, 0.96), primary(dark, 0.12));
        double y = panel.top() + 14;
        text(p, QRectF(panel.left() + 14, y, 200, 18), tr("Latest downloads"), font(13, QFont::Bold), ink(dark));
        text(p, QRectF(panel.left() + 200, y, 246, 18), tr("Click to open, or drag out"), font(11), secondaryInk(dark),
             Qt::AlignRight | Qt::AlignVCenter);
        y += 26;
        const struct {
            QString name;
            QString ext;
            quint32 colour;
            QString age;
        } downloads[] = {{tr("Invoice.pdf"), QStringLiteral("pdf"), 0xE2506B, tr("Just now")},
                         {tr("Cover.png"), QStringLiteral("png"), 0x2E9E5B, tr("4 min")},
                         {QStringLiteral("Setup.deb"), QStringLiteral("deb"), 0x6B7280, tr("1 hr")},
                         {tr("Notes.docx"), QStringLiteral("docx"), 0x3D9BEA, tr("3 hr")},
                         {QStringLiteral("Podcast.mp3"), QStringLiteral("mp3"), 0xD9467A, tr("Yesterday")}};
        // 432 is the panel's width less 14 on either side. Without the four gaps of 6 it leaves
        // 81.6 for each of the five tiles.
        const double tw = (432 - 4 * 6) / 5.0;
        for (int i = 0; i < 5; ++i) {
            const QRectF tile(panel.left() + 14 + i * (tw + 6), y, tw, 96);
            popIn(p, tile, tr_.tile[i], [&] {
                // Kept inside popIn, so the animation moves a finished tile. The key holds the
                // name to tell the tiles apart and the appearance because the inks and tints
                // depend on it.
                layer(p, QStringLiteral("traytile|%1|%2").arg(downloads[i].name).arg(dark), tile, [&](QPainter &p, const QRectF &) {
                p.translate(-tile.topLeft());
                roundRect(p, tile, 10, primary(dark, 0.05), primary(dark, 0.1));
                kindIcon(p, QRectF(tile.center().x() - 21, tile.top() + 10, 42, 42), downloads[i].ext, downloads[i].colour);
                text(p, QRectF(tile.left() + 4, tile.top() + 56, tw - 8, 16), downloads[i].name, font(11, QFont::DemiBold),
                     ink(dark), Qt::AlignCenter, Qt::ElideMiddle);
                text(p, QRectF(tile.left() + 4, tile.top() + 73, tw - 8, 14), downloads[i].age, font(11), secondaryInk(dark),
                     Qt::AlignCenter);
                });
            });
        }
        y += 96 + 14;
        text(p, QRectF(panel.left() + 14, y, 200, 18), tr("Quick access"), font(13, QFont::Bold), ink(dark));
        y += 24;
        const QStringList places{tr("Clients"), tr("Invoices"), tr("Launch")};
        double x = panel.left() + 14;
        // The fourth round is the add chip. The tests on add keep index 3 away from places, which
        // has three entries.
        for (int i = 0; i < 4; ++i) {
            const bool add = i == 3;
            const QString label = add ? tr("Add Folder…") : places[i];
            // The label starts 38 points in after a folder, or 28 after the smaller plus; the
            // extra 10 is the right margin.
            const double w = textWidth(label, font(12.5)) + (add ? 40 : 48);
            const QRectF chip(x, y, w, 32);
            popIn(p, chip, add ? tr_.addChip : tr_.chip[i], [&] {
                if (add) {
                    // Saved so that the dashed pen does not reach the label drawn afterwards.
                    p.save();
                    QPen dash(primary(dark, 0.18), 1);
                    dash.setDashPattern({3, 3});
                    p.setPen(dash);
                    p.setBrush(Qt::NoBrush);
                    p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
                    p.restore();
                    symbol(p, QStringLiteral("plus"), QRectF(chip.left() + 10, chip.top() + 10, 12, 12), secondaryInk(dark));
                } else {
                    roundRect(p, chip, 9, primary(dark, 0.06));
                    // The third folder brings its own colour; an empty optional leaves the colour
                    // to folderIcon.
                    folderIcon(p, QPointF(chip.left() + 10, chip.top() + 8), 20,
                           i == 2 ? std::optional<quint32>(0xD97706) : std::nullopt);
                }
                text(p, chip.adjusted(add ? 28 : 38, 0, 0, 0), label, font(12.5), ink(dark));
            });
            x += w + 6;
        }
        y += 32 + 14;
        text(p, QRectF(panel.left() + 16, y, 200, 20), tr("Open Quendo"), font(13, QFont::DemiBold),
             ViewColours::readable(accent(), card(dark)));
        text(p, QRectF(panel.right() - 16 - 200, y, 200, 20), tr("Settings…"), font(13), secondaryInk(dark),
             Qt::AlignRight | Qt::AlignVCenter);
        p.restore();
    }
}

}
