/*
 * Paints miniature file contents, such as an invoice, a budget sheet or a desktop, into the
 * rectangle the caller gives. paint() saves the painter, clips to the rectangle, turns on
 * antialiasing and passes on to the drawing function for the kind; the scan reuses the invoice
 * page, shrunk and tilted. The drawing functions take most strokes, margins and fonts from the
 * longer side m, and leave pen and brush changed, relying on paint() to restore them. mountain()
 * only builds a path, which photo() fills.
 */
#include "tour/views/TourFilePicture.h"

#include "app/pictures/QuendoWindowPicture.h"
#include "tour/views/TourPaint.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>

#include <algorithm>

using namespace TourPaint;

namespace TourFilePicture {

namespace {

constexpr QColor kInk(0x1D, 0x1D, 0x1F);

// A bar of text, f of the width wide and max(0.03 m, 1) tall, in black at an opacity.
void line(QPainter &p, double x, double y, double width, double m, double opacity)
{
    const double height = std::max(0.03 * m, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x000000, opacity));
    p.drawRoundedRect(QRectF(x, y, width, height), height / 2, height / 2);
}

QFont plainFont(double size, QFont::Weight weight, bool mono = false)
{
    // Keeps fonts from vanishing in small pictures: 0.055 of a side of 16 is 0.88, which becomes
    // 1.
    return font(std::max(1.0, size), weight, false, mono);
}

void invoicePage(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height(), m = std::max(w, h);
    p.fillRect(r, Qt::white);
    const double pad = 0.08 * m, gap = 0.04 * m, bar = std::max(0.03 * m, 1.0);
    const double left = r.left() + pad, right = r.right() - pad;
    double y = r.top() + pad;
    // Header: the mark and "INVOICE".
    const double mark = 0.1 * m;
    roundRect(p, QRectF(left, y, mark, mark), 0.02 * m, rgb(0x6B56DC));
    const QFont heading = plainFont(0.085 * m, QFont::Black);
    text(p, QRectF(left, y, right - left, mark), QCoreApplication::translate("Tour", "INVOICE"), heading, kInk,
         Qt::AlignRight | Qt::AlignVCenter, Qt::ElideNone);
    y += mark + gap;
    line(p, left, y, 0.42 * w, m, 0.14);
    y += bar + gap;
    line(p, left, y, 0.3 * w, m, 0.14);
    y += bar + gap + 0.02 * m + gap;
    for (const double f : {0.4, 0.32, 0.36}) {
        line(p, left, y, f * w, m, 0.1);
        line(p, right - 0.12 * w, y, 0.12 * w, m, 0.18);
        y += bar + gap;
    }
    p.fillRect(QRectF(left, y, right - left, std::max(0.006 * m, 0.5)), rgb(0x000000, 0.12));
    y += std::max(0.006 * m, 0.5) + gap;
    const QFont total = plainFont(0.08 * m, QFont::Bold);
    // The row is as tall as the larger of the bar and the amount's font, so the bar can be centred
    // beside the amount.
    const double rowHeight = std::max(bar, QFontMetricsF(total).height());
    line(p, left, y + (rowHeight - bar) / 2, 0.22 * w, m, 0.3);
    text(p, QRectF(left, y, right - left, rowHeight), QStringLiteral("€1,240"), total, rgb(0x6B56DC),
         Qt::AlignRight | Qt::AlignVCenter, Qt::ElideNone);
}

void beach(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height(), m = std::max(w, h);
    // Gradient points are absolute, so each band needs its own gradient over exactly its height.
    // The shares 0.56, 0.2 and 0.24 add up to the full height.
    const auto band = [&](double top, double height, quint32 from, quint32 to) {
        QLinearGradient g(QPointF(0, top), QPointF(0, top + height));
        g.setColorAt(0, rgb(from));
        g.setColorAt(1, rgb(to));
        p.fillRect(QRectF(r.left(), top, w, height), g);
    };
    band(r.top(), 0.56 * h, 0x6EC3EE, 0xCDEFFB);
    band(r.top() + 0.56 * h, 0.2 * h, 0x2A86C4, 0x1B5F96);
    band(r.top() + 0.76 * h, 0.24 * h, 0xF5E3B8, 0xE6C98E);
    p.setPen(Qt::NoPen);
    const double sun = 0.16 * m;
    p.setBrush(rgb(0xFFF3C4));
    // Sun, wave and leaf are placed by their bottom edges, measured up from the bottom of r. At
    // 100 × 100 the sun spans 18 to 34, clear of the horizon at 56, and the wave 71.5 to 73, just
    // above the sand at 76.
    p.drawEllipse(QRectF(r.left() + 0.68 * w, r.bottom() - 0.66 * h - sun, sun, sun));
    const double wave = std::max(0.015 * m, 1.0);
    p.setBrush(rgb(0xFFFFFF, 0.75));
    p.drawRoundedRect(QRectF(r.left() + 0.3 * w, r.bottom() - 0.27 * h - wave, 0.5 * w, wave), wave / 2, wave / 2);
    const double leaf = 0.22 * m;
    const QRectF leafBox(r.left() + 0.02 * w, r.bottom() - 0.5 * h - leaf, leaf, leaf);
    p.save();
    // Turns the leaf about its own middle; without the two translations it would swing round the
    // painter's origin and leave its place.
    p.translate(leafBox.center());
    p.rotate(-40);
    p.translate(-leafBox.center());
    symbol(p, QStringLiteral("leaf"), leafBox, rgb(0x2F7D4A));
    p.restore();
    // The badge has fixed sizes instead of shares of m, so narrow pictures leave it out. Its width
    // adds a margin of 6, the symbol's 7, a gap of 3, the measured digits and another 6.
    if (w > 60) {
        const QFont digits = plainFont(9, QFont::DemiBold);
        const QString length = QStringLiteral("0:24");
        const double badgeWidth = 6 + 7 + 3 + textWidth(length, digits) + 6;
        const QRectF badge(r.left() + 6, r.bottom() - 6 - 16, badgeWidth, 16);
        capsule(p, badge, rgb(0x000000, 0.5));
        symbol(p, QStringLiteral("play.fill"), QRectF(badge.left() + 6, badge.center().y() - 3.5, 7, 7), Qt::white);
        text(p, badge.adjusted(6 + 7 + 3, 0, 0, 0), length, digits, Qt::white, Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
    }
}

void notes(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height(), m = std::max(w, h);
    p.fillRect(r, rgb(0xFBFAF6));
    const double pad = 0.08 * m, gap = 0.045 * m, bar = std::max(0.03 * m, 1.0);
    const double left = r.left() + pad;
    double y = r.top() + pad;
    const QFont hash = plainFont(0.1 * m, QFont::Bold, true);
    const QFont title = plainFont(0.1 * m, QFont::Bold);
    const double headingHeight = QFontMetricsF(title).height();
    text(p, QRectF(left, y, w, headingHeight), QStringLiteral("#"), hash, rgb(0xB0A6E8), Qt::AlignLeft | Qt::AlignVCenter,
         Qt::ElideNone);
    const double titleLeft = left + textWidth(QStringLiteral("#"), hash) + 0.03 * m;
    text(p, QRectF(titleLeft, y, r.right() - pad - titleLeft, headingHeight), QCoreApplication::translate("Tour", "Trip plan"),
         title, kInk);
    y += headingHeight + gap;
    line(p, left, y, 0.6 * w, m, 0.12);
    y += bar + gap;
    const double box = 0.06 * m;
    const double fractions[] = {0.42, 0.5, 0.34, 0.46};
    for (int i = 0; i < 4; ++i) {
        const bool done = i < 2;
        roundRect(p, QRectF(left, y, box, box), 0.012 * m, done ? rgb(0x6B56DC) : QColor(Qt::transparent), rgb(0x6B56DC),
                  std::max(0.008 * m, 0.5));
        line(p, left + box + 0.04 * m, y + (box - bar) / 2, fractions[i] * w, m, done ? 0.1 : 0.18);
        // The bar stops shrinking at 1 but the box does not: at m = 10 the box is 0.6 and the bar
        // 1, so the step takes the larger to keep the rows apart.
        y += std::max(box, bar) + gap;
    }
}

void budget(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height(), m = std::max(w, h);
    p.fillRect(r, Qt::white);
    const QLocale locale;
    const double header = 0.16 * h;
    p.fillRect(QRectF(r.left(), r.top(), w, header), rgb(0x2E9E5B, 0.2));
    const double cell = w / 4;
    // Months count from 1 and are named in the default locale, so the headings follow the language
    // while the figures below stay as written.
    for (int i = 0; i < 4; ++i)
        text(p, QRectF(r.left() + i * cell, r.top(), cell, header), locale.standaloneMonthName(i + 1, QLocale::ShortFormat),
             plainFont(0.06 * m, QFont::Bold), rgb(0x1E6B3E), Qt::AlignCenter, Qt::ElideNone);
    const char *values[4][4] = {{"420", "380", "455", "398"},
                                {"1,200", "1,200", "1,200", "1,250"},
                                {"86", "112", "74", "93"},
                                {"240", "190", "310", "205"}};
    // The header and four rows of 0.12 h end at 0.64 h. In a square of 100 that is 64, while the
    // chart stands on 95 and its tallest bar, 0.2 * 0.9 of h, reaches up to 77; more rows would
    // soon run into the bars.
    double y = r.top() + header;
    const QFont digits = plainFont(0.055 * m, QFont::Normal);
    for (const auto &row : values) {
        const double rowHeight = 0.12 * h;
        for (int i = 0; i < 4; ++i) {
            const QRectF c(r.left() + i * cell, y, cell, rowHeight);
            text(p, c.adjusted(0, 0, -0.02 * m, 0), QString::fromLatin1(row[i]), digits, rgb(0x3A3A3C),
                 Qt::AlignRight | Qt::AlignVCenter, Qt::ElideNone);
            p.fillRect(QRectF(c.right() - 0.5, c.top(), 0.5, rowHeight), rgb(0x000000, 0.08));
        }
        p.fillRect(QRectF(r.left(), y + rowHeight - 0.5, w, 0.5), rgb(0x000000, 0.08));
        y += rowHeight;
    }
    const double bars[] = {0.45, 0.7, 0.55, 0.9, 0.65};
    const double barWidth = 0.06 * m, spacing = 0.04 * m;
    const double total = 5 * barWidth + 4 * spacing;
    double x = r.center().x() - total / 2;
    const double base = r.bottom() - 0.05 * m;
    for (const double value : bars) {
        const double barHeight = 0.2 * h * value;
        roundRect(p, QRectF(x, base - barHeight, barWidth, barHeight), 0.01 * m, rgb(0x2E9E5B));
        x += barWidth + spacing;
    }
}

void photo(QPainter &p, const QRectF &r)
{
    const double h = r.height(), m = std::max(r.width(), h);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, rgb(0xF7B267));
    sky.setColorAt(0.5, rgb(0xE4607F));
    sky.setColorAt(1, rgb(0x4A2E73));
    p.fillRect(r, sky);
    p.setPen(Qt::NoPen);
    const double sun = 0.22 * m;
    p.setBrush(rgb(0xFFE2A6));
    p.drawEllipse(QRectF(r.center().x() - sun / 2, r.center().y() - 0.06 * h - sun / 2, sun, sun));
    // Painted back to front: the far mountain over the sun, its cap, then the near slope over
    // both. The cap has to repeat its mountain's peak, left and right, or it would sit off the
    // slopes. The near slope runs past both sides of r and is cut by the clip from paint().
    p.fillPath(mountain(r, 0.42, 0.05, 0.95, false), rgb(0x3A2860));
    p.fillPath(mountain(r, 0.42, 0.05, 0.95, true), rgb(0xFFFFFF, 0.9));
    p.fillPath(mountain(r, 0.72, -0.2, 1.3, false), rgb(0x23173F));
}

void screenshot(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height(), m = std::max(w, h);
    QLinearGradient desktop(r.topLeft(), r.bottomRight());
    desktop.setColorAt(0, rgb(0x4B5568));
    desktop.setColorAt(1, rgb(0x232835));
    p.fillRect(r, desktop);
    const QRectF window = r.adjusted(0.1 * w, 0.14 * h, -0.1 * w, -0.14 * h);
    // The shadow comes before the clip, which would cut it away. The rounded clip then lets the
    // title bar and sidebar be plain rectangles that still follow the window's corners.
    shadow(p, window.translated(0, 0.015 * m), 0.03 * m, 0.03 * m, 0, 0.35);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(window, 0.03 * m, 0.03 * m);
    p.setClipPath(clip, Qt::IntersectClip);
    p.fillRect(window, Qt::white);
    const double titleHeight = 0.12 * h;
    p.fillRect(QRectF(window.left(), window.top(), window.width(), titleHeight), rgb(0xE9E9EE));
    // This desktop's window buttons, at the right of the title bar.
    const double button = 0.035 * m, gap = 0.02 * m;
    QuendoWindowPicture::paintWindowButtons(p, QPointF(window.right() - 0.03 * m - 3 * button - 2 * gap,
                                                       window.top() + (titleHeight - button) / 2),
                                            rgb(0x6E6E73), button, gap);
    const QRectF body(window.left(), window.top() + titleHeight, window.width(), window.height() - titleHeight);
    const QRectF sidebar(body.left(), body.top(), 0.24 * w, body.height());
    p.fillRect(sidebar, rgb(0xF0EFF5));
    const double thin = std::max(0.02 * m, 1.0);
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0x000000, 0.14));
        p.drawRoundedRect(QRectF(sidebar.left() + 0.03 * m, sidebar.top() + 0.03 * m + i * (thin + 0.03 * m), 0.14 * w, thin),
                          thin / 2, thin / 2);
    }
    double x = sidebar.right() + 0.04 * m, y = body.top() + 0.04 * m;
    const quint32 tiles[] = {0x6B56DC, 0x3D9BEA, 0xE2506B};
    for (const quint32 tile : tiles) {
        roundRect(p, QRectF(x, y, 0.1 * m, 0.08 * m), 0.015 * m, rgb(tile, 0.85));
        x += 0.1 * m + 0.03 * m;
    }
    y += 0.08 * m + 0.03 * m;
    for (const double f : {0.4, 0.32, 0.36}) {
        p.setBrush(rgb(0x000000, 0.12));
        p.drawRoundedRect(QRectF(sidebar.right() + 0.04 * m, y, f * w, thin), thin / 2, thin / 2);
        y += thin + 0.03 * m;
    }
    p.restore();
}

}

// The tip lies at the horizontal middle of r; `peak` is its share of the height from the top, and
// the feet stand on the bottom edge at the shares `left` and `right` of the width, which may lie
// outside 0 to 1.
QPainterPath mountain(const QRectF &r, double peak, double left, double right, bool cap)
{
    const double mx = r.center().x(), py = r.top() + r.height() * peak, lx = r.left() + r.width() * left,
                 rx = r.left() + r.width() * right, by = r.bottom();
    QPainterPath path;
    if (!cap) {
        path.moveTo(lx, by);
        path.lineTo(mx, py);
        path.lineTo(rx, by);
        path.closeSubpath();
        return path;
    }
    // The cap's corners lie 22 % down each slope, so they stay on the mountain's edges. For a 100
    // × 100 rectangle at the origin with 0.42, 0.05 and 0.95 the tip is (50, 42) and the corners
    // are (40.1, 54.76) and (59.9, 54.76); the points between them, at heights 51.76, 55.76 and
    // 51.76, make the lower edge jagged.
    const double clx = mx + (lx - mx) * 0.22, crx = mx + (rx - mx) * 0.22, cy = py + (by - py) * 0.22;
    path.moveTo(mx, py);
    path.lineTo(crx, cy);
    path.lineTo(mx + (crx - mx) * 0.5, cy - 0.03 * r.height());
    path.lineTo(mx, cy + 0.01 * r.height());
    path.lineTo(mx + (clx - mx) * 0.5, cy - 0.03 * r.height());
    path.lineTo(clx, cy);
    path.closeSubpath();
    return path;
}

void paint(QPainter &p, Kind kind, const QRectF &r)
{
    p.save();
    // Intersecting keeps a clip the caller has already set. It is applied before the scan's
    // transform, so it stays upright while the page tilts.
    p.setClipRect(r, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Kind::invoice: invoicePage(p, r); break;
    case Kind::scan: {
        p.fillRect(r, rgb(0xC9B79C));
        // Works from the last call up: the page's middle moves to the origin, the page shrinks to
        // 86 %, turns 4 degrees anticlockwise and moves back. The fill comes first, untransformed,
        // and shows round the smaller page.
        p.translate(r.center());
        p.rotate(-4);
        p.scale(0.86, 0.86);
        p.translate(-r.center());
        invoicePage(p, r);
        break;
    }
    case Kind::beach: beach(p, r); break;
    case Kind::notes: notes(p, r); break;
    case Kind::budget: budget(p, r); break;
    case Kind::photo: photo(p, r); break;
    case Kind::screenshot: screenshot(p, r); break;
    }
    p.restore();
}

}
