/*
 * Lays out and paints a grid of feature tiles, four to a row. measure() finds a single tile size
 * that suits the tallest blurb and keeps it, featureLayout() turns that size into the rectangles
 * and fonts of one tile, and paintMoreGrid() draws from that layout, handing the well at the top
 * of the tile to featurePicture(). The key text is looked up again for each layout and decides how
 * much of the name row is left for the name. Pictures use fixed coordinates in a well 64 tall and
 * are enlarged through the painter, while names and blurbs grow through their fonts.
 */
#include "tour/views/TourPictures.h"

#include "app/pictures/QuendoWindowPicture.h"
#include "settings/AppSettings.h"
#include "settings/Shortcuts.h"
#include "settings/ShortcutAction.h"
#include "settings/views/KeyCap.h"
#include "tour/TourSamples.h"
#include "tour/TourTimelines.h"
#include "tour/views/TourPaint.h"

#include "settings/ThemeTypeface.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The tour's grid of the program's other features: twelve tiles, each a small drawing, a
// name and the key that reaches it.
using namespace TourPaint;

namespace TourPictures {

namespace {

QString featureKey(const TourSamples::Feature &feature)
{
    // A feature without a key and one whose key has no text at the moment both give an empty
    // string, which the layout reads as no cap at all.
    if (!feature.key)
        return {};
    return feature.key->keyText(Shortcuts::shared(), AppSettings::shared()).value_or(QString());
}

// The program's own small key cap at `at` (its top left), scaled by `scale` from there; gives
// its width.
double keyCap(QPainter &p, const QPointF &at, const QString &key, bool dark, double scale = 1)
{
    return keyCaps(p, at, {key}, true, dark, scale);
}

// A kind that matches no branch draws nothing and leaves the bare well. The offsets are plain
// numbers that count on r being 64 tall, as paintMoreGrid() passes it. Branches change pen and
// brush without putting them back, so the caller has to save the painter around the call.
void featurePicture(QPainter &p, const QString &kind, const QRectF &r, bool dark)
{
    const QColor cardColour = dark ? rgb(0x252525) : rgb(0xFFFFFF);
    if (kind == QLatin1String("dual")) {
        // Margins of 8 at both sides and 6 between the panes: a well 186.5 wide gives panes of
        // (186.5 - 22) / 2 = 82.25.
        const double w = (r.width() - 16 - 6) / 2;
        for (int i = 0; i < 2; ++i) {
            const QRectF pane(r.left() + 8 + i * (w + 6), r.top() + 8, w, r.height() - 16);
            roundRect(p, pane, 5, cardColour, i == 0 ? accent() : primary(dark, 0.12), i == 0 ? 1.5 : 1);
            const double f[] = {0.7, 0.55, 0.8, 0.45};
            for (int b = 0; b < 4; ++b)
                capsule(p, QRectF(pane.left() + 7, pane.top() + 7 + b * 8, (w - 14) * f[b], 4), primary(dark, 0.13));
        }
    } else if (kind == QLatin1String("git")) {
        const QRectF chip(r.right() - 10 - 150, r.top() + 8, 150, 20);
        capsule(p, chip, primary(dark, 0.07), primary(dark, 0.1));
        symbol(p, QStringLiteral("arrow.triangle.branch"), QRectF(chip.left() + 8, chip.top() + 5, 10, 10), accent());
        text(p, QRectF(chip.left() + 22, chip.top(), 40, 20), QStringLiteral("main"), font(10.5, QFont::DemiBold), ink(dark));
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0xF0A73A));
        p.drawEllipse(QRectF(chip.left() + 62, chip.top() + 7.5, 5, 5));
        text(p, QRectF(chip.left() + 72, chip.top(), 80, 20), tr("3 changes"), font(10.5), ink(dark));
        const QRectF list(r.right() - 10 - 150, r.top() + 33, 150, 26);
        roundRect(p, list, 6, cardColour, primary(dark, 0.1));
        text(p, QRectF(list.left() + 7, list.top() + 1, 140, 12), QStringLiteral("M  App.cpp"), font(9.5), rgb(0xE08A12));
        text(p, QRectF(list.left() + 7, list.top() + 13, 140, 12), QStringLiteral("A  TourWindow.cpp"), font(9.5), rgb(0x2E9E5B));
    } else if (kind == QLatin1String("markdown")) {
        const double w = (r.width() - 14 - 6) / 2;
        const QRectF src(r.left() + 7, r.top() + 7, w, r.height() - 14), out(src.right() + 6, src.top(), w, src.height());
        roundRect(p, src, 5, primary(dark, 0.05));
        roundRect(p, out, 5, Qt::transparent, primary(dark, 0.1));
        const QFont mono = font(9.5, QFont::Normal, false, true);
        text(p, QRectF(src.left() + 6, src.top() + 6, w - 12, 13), QStringLiteral("# ") + tr("Plan"), mono, accent());
        text(p, QRectF(src.left() + 6, src.top() + 20, w - 12, 13), QStringLiteral("- ") + tr("Ship 1.0"), mono, ink(dark));
        text(p, QRectF(src.left() + 6, src.top() + 34, w - 12, 13), QStringLiteral("- ") + tr("Post on X"), mono, ink(dark));
        text(p, QRectF(out.left() + 6, out.top() + 4, w - 12, 16), tr("Plan"), font(12, QFont::Bold), ink(dark));
        text(p, QRectF(out.left() + 6, out.top() + 21, w - 12, 13), QStringLiteral("• ") + tr("Ship 1.0"), font(9.5), ink(dark));
        text(p, QRectF(out.left() + 6, out.top() + 34, w - 12, 13), QStringLiteral("• ") + tr("Post on X"), font(9.5), ink(dark));
    } else if (kind == QLatin1String("spotlight") || kind == QLatin1String("switcher")) {
        const bool spot = kind == QLatin1String("spotlight");
        const QRectF c(r.center().x() - 75, r.top() + 8, 150, 50);
        shadow(p, c, 8, 5, 2, 0.18);
        roundRect(p, c, 8, cardColour, primary(dark, 0.12));
        const QString name = spot ? tr("Japan Trip") : tr("Job Hunt");
        if (spot) {
            symbol(p, QStringLiteral("magnifyingglass"), QRectF(c.left() + 6, c.top() + 8, 10, 10), ink(dark));
            text(p, QRectF(c.left() + 21, c.top() + 4, 120, 18), tr("Japan"), font(11), ink(dark));
        } else {
            // The key cap at 85 % about its centre, the typed letters after it.
            // The switcher's own key, as its tile names it.
            const auto combo = Shortcuts::shared().combo(ShortcutAction::quickSwitch);
            const QString key = combo ? KeyCombos::display(*combo) : QStringLiteral("Ctrl+K");
            // The cap's size is needed before it is drawn, to centre it on c.top() + 13, the
            // middle of the text row (4 + 18 / 2). The 0.85 has to equal the scale given to
            // keyCap(), or the cap sits off centre.
            const QSizeF cap = QSizeF(KeyCap::capSize(key, KeyCap::Size::small)) * 0.85;
            const double capWidth = keyCap(p, QPointF(c.left() + 5, c.top() + 13 - cap.height() / 2), key, dark, 0.85);
            text(p, QRectF(c.left() + 5 + capWidth + 5, c.top() + 4, 100, 18), name.left(2).toLower(), font(11), ink(dark));
        }
        const QRectF hit(c.left() + 5, c.top() + 27, 140, 18);
        roundRect(p, hit, 5, spot ? rgb(0x4D97E0) : rgb(accent().rgb(), 0.16));
        folderIcon(p, QPointF(hit.left() + 5, hit.top() + 3), 13, spot ? std::optional<quint32>(0x0F9D8A) : std::optional<quint32>(0x6B56DC));
        if (spot) {
            text(p, QRectF(hit.left() + 23, hit.top(), 110, 18), name, font(10.5, QFont::DemiBold), Qt::white);
        } else {
            // The typed letters bold in the name, the rest plain.
            const QString typed = name.left(2), rest = name.mid(2);
            text(p, QRectF(hit.left() + 23, hit.top(), 110, 18), typed, font(10.5, QFont::Bold), ink(dark));
            const double typedWidth = textWidth(typed, font(10.5, QFont::Bold));
            text(p, QRectF(hit.left() + 23 + typedWidth, hit.top(), std::max(0.0, 110 - typedWidth), 18), rest, font(10.5), ink(dark));
        }
    } else if (kind == QLatin1String("peek")) {
        p.fillRect(r, rgb(0x000000, 0.55));
        const QRectF page(r.center().x() - 23, r.center().y() - 27, 46, 54);
        shadow(p, page, 2, 5, 2, 0.35);
        roundRect(p, page, 2, Qt::white);
        capsule(p, QRectF(page.left() + 7, page.top() + 7, 26, 4), rgb(0xC42F25));
        const double f[] = {0.9, 0.7, 0.85, 0.6};
        for (int i = 0; i < 4; ++i)
            capsule(p, QRectF(page.left() + 7, page.top() + 15 + i * 6.5, 34 * f[i] * 0.9, 2.5), rgb(0xD9DCE3));
    } else if (kind == QLatin1String("columns")) {
        const double w = r.width() / 4;
        const double f[] = {0.7, 0.6, 0.8, 0.5};
        // Three lists fill the first three quarters and the preview the last. The accent bar moves
        // down a row per column: row 1 in column 1, row 2 in column 2, and none in column 0.
        for (int c = 0; c < 3; ++c) {
            for (int b = 0; b < 4; ++b)
                capsule(p, QRectF(r.left() + c * w + 6, r.top() + 6 + b * 8, (w - 12) * f[b], 4),
                        (c > 0 && b == c) ? accent() : primary(dark, 0.13));
            p.fillRect(QRectF(r.left() + (c + 1) * w - 1, r.top(), 1, r.height()), primary(dark, 0.1));
        }
        QLinearGradient g(QPointF(0, r.top() + 10), QPointF(0, r.bottom() - 10));
        g.setColorAt(0, rgb(0xF6C76B));
        g.setColorAt(0.5, rgb(0xE0703A));
        g.setColorAt(1, rgb(0x5B3A6E));
        // The preview's picture, its corners rounded at 4.
        QPainterPath preview;
        preview.addRoundedRect(QRectF(r.left() + 3 * w + 8, r.top() + 10, w - 16, r.height() - 20), 4, 4);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(preview, g);
        p.restore();
    } else if (kind == QLatin1String("rename")) {
        const char *old[] = {"IMG_2041", "IMG_2042", "IMG_2047"};
        for (int i = 0; i < 3; ++i) {
            const double y = r.center().y() - 21 + i * 14;
            text(p, QRectF(r.left() + 10, y - 6, 60, 13), QString::fromLatin1(old[i]), font(10.5), secondaryInk(dark));
            symbol(p, QStringLiteral("arrow.right"), QRectF(r.left() + 68, y - 3, 7, 7), tertiaryInk(dark));
            text(p, QRectF(r.left() + 80, y - 6, 100, 13), tr("Lisbon %1").arg(i + 1, 2, 10, QLatin1Char('0')),
                 font(10.5, QFont::DemiBold), ink(dark));
        }
    } else if (kind == QLatin1String("terminal")) {
        p.fillRect(r, rgb(0x141416));
        // This desktop's window buttons at the right of the terminal's title.
        QuendoWindowPicture::paintWindowButtons(p, QPointF(r.right() - 7 - 3 * 5 - 2 * 4, r.top() + 6), rgb(0x8E8E93), 5, 4);
        const QFont mono = font(9.5, QFont::Normal, false, true);
        const QString prompt = QStringLiteral("~/Code/web-app ");
        text(p, QRectF(r.left() + 7, r.top() + 16, 200, 13), prompt, mono, rgb(0xE6E6E6));
        text(p, QRectF(r.left() + 7 + textWidth(prompt, mono), r.top() + 16, 60, 13), QStringLiteral("main"), mono, rgb(0x6FD9A6));
        text(p, QRectF(r.left() + 7 + textWidth(prompt + QStringLiteral("main"), mono), r.top() + 16, 30, 13), QStringLiteral(" $"),
             mono, rgb(0xE6E6E6));
        text(p, QRectF(r.left() + 7, r.top() + 29, 200, 13), QStringLiteral("claude"), mono, rgb(0xE6E6E6));
    } else if (kind == QLatin1String("path")) {
        const QRectF field(r.left() + 10, r.top() + 10, r.width() - 20, 20);
        roundRect(p, field, 5, cardColour, accent(), 1.2);
        const QFont mono = font(10.5, QFont::Normal, false, true);
        text(p, field.adjusted(6, 0, 0, 0), QStringLiteral("~/Code/we"), mono, ink(dark));
        // The proposed ending is pushed right by the width of the typed part in the same font, so
        // the two inks read as one path.
        text(p, field.adjusted(6 + textWidth(QStringLiteral("~/Code/we"), mono), 0, 0, 0), QStringLiteral("b-app"), mono,
             secondaryInk(dark));
        // The Tab key cap at 85 % from its leading edge, then what it does.
        const double capHeight = KeyCap::capSize(QStringLiteral("Tab"), KeyCap::Size::small).height() * 0.85;
        const double capWidth = keyCap(p, QPointF(r.left() + 10, r.top() + 44 - capHeight / 2), QStringLiteral("Tab"), dark, 0.85);
        text(p, QRectF(r.left() + 10 + capWidth + 4, r.top() + 36, 100, 16), tr("completes"), font(10), secondaryInk(dark));
    } else if (kind == QLatin1String("colours")) {
        const quint32 colours[] = {0xE5484D, 0xE08A12, 0x2E9E5B, 0xD9467A};
        // Four folders of 30 with three gaps of 8 make 144, and the 38 below is the step of 30 +
        // 8. A fifth colour needs the counts here and in the loop changed too.
        const double total = 4 * 30 + 3 * 8;
        for (int i = 0; i < 4; ++i)
            folderIcon(p, QPointF(r.center().x() - total / 2 + i * 38, r.center().y() - 13), 30, colours[i]);
    } else if (kind == QLatin1String("insights")) {
        const struct {
            const char *kind;
            quint32 colour;
            double share;
        } rows[] = {{"Installers", 0x6B7280, 0.82}, {"Images", 0x2E9E5B, 0.48}, {"Videos", 0x6B56DC, 0.3}};
        for (int i = 0; i < 3; ++i) {
            const double y = r.center().y() - 19 + i * 14;
            text(p, QRectF(r.left() + 10, y - 6, 56, 13), tr(rows[i].kind), font(9.5), secondaryInk(dark));
            // The track starts at 72 and stops 10 short of the right edge: in a well 186.5 wide it
            // is 104.5 long, and a share of 0.82 fills about 85.7 of it.
            const QRectF track(r.left() + 72, y - 2.5, r.width() - 82, 5);
            capsule(p, track, primary(dark, 0.1));
            capsule(p, QRectF(track.left(), track.top(), track.width() * rows[i].share, 5), rgb(rows[i].colour));
        }
    }
}

}

namespace {

// The grid's measures at the text scale in force: at scale 1 its 840 × 426 points; at a
// larger one as much wider as the text grows (so names and blurbs wrap as at scale 1), and as
// much taller as its tallest name row and blurb need.
struct GridMeasures {
    double tileWidth = 0;
    double tileHeight = 0;
    double nameHeight = 0;
    // What remains of the tile under the name row, so the blurb's box reaches down to the tile's
    // bottom edge.
    double lineHeight = 0;
};

constexpr double kTilePad = 8;
constexpr double kWellHeight = 64;
constexpr double kNameHeight = 18;
constexpr double kGap = 6;
constexpr double kTileSpacing = 10;
// Used both to measure the blurbs and, through the layout, to paint them. If the two differed, a
// blurb could wrap to more lines than its tile was measured for.
constexpr int kLineFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The pictures are drawn as at text scale 1 and grown as a whole by the text scale, so their
// own small texts keep their room.
double pictureScale()
{
    return std::max(1.0, ThemeFonts::scale());
}

QFont lineFont()
{
    return font(11);
}

double nameRoom(double tileWidth, double keyWidth)
{
    return tileWidth - 2 * kTilePad - (keyWidth > 0 ? keyWidth + 4 : 0);
}

GridMeasures measure()
{
    // Kept while the fonts stay: the grid is measured once per text scale and font.
    static QString keptKey;
    static GridMeasures kept;
    // Holds what the measuring depends on; a new input has to be added here, or old sizes are
    // returned. The locale is part of it because text in another language can wrap to another
    // height in the same fonts. The separators keep the key from being empty, so the first call
    // can't match the empty keptKey.
    const QString key = lineFont().key() + u'|' + font(12.5, QFont::Bold).key() + u'|'
        + QString::number(ThemeFonts::scale()) + u'|' + QLocale().name();
    if (key == keptKey)
        return kept;
    GridMeasures m;
    // Taking the larger width lets tiles grow with the text but not shrink below their size at
    // scale 1, where they are (840 - 30) / 4 = 202.5 wide. The three gaps stay at 10.
    m.tileWidth = (std::max(kGridSize.width(), double(ThemeFonts::scaledLength(int(kGridSize.width())))) - 3 * kTileSpacing) / 4;
    const double baseTile = (kGridSize.height() - 2 * kTileSpacing) / 3;
    const auto &features = TourSamples::features();
    // A name is drawn at its full size or smaller, never taller.
    const double name = std::max(kNameHeight, std::ceil(QFontMetricsF(font(12.5, QFont::Bold)).height()));
    double line = 0;
    const QFontMetricsF lineMetrics(lineFont());
    for (int i = 0; i < features.size(); ++i) {
        // Wraps at the width the blurb is painted at; the 1000 is just a box tall enough for the
        // text. The tallest blurb sets the height for all tiles, so the rows stay even.
        line = std::max(line, lineMetrics.boundingRect(QRectF(0, 0, m.tileWidth - 2 * kTilePad, 1000), kLineFlags,
                                                       features.at(i).line).height());
    }
    m.nameHeight = name;
    // At scale 1 with a name row of 18 this is 8 + 64 + 6 + 18 + 6 = 102, which leaves about 33.3
    // for the blurb in a tile of 135.3. A blurb 40 tall would raise the tile to 102 + 40 + 2 =
    // 144.
    const double top = kTilePad + kWellHeight * pictureScale() + kGap + name + kGap;
    m.tileHeight = std::max(baseTile, top + std::ceil(line) + 2);
    m.lineHeight = m.tileHeight - top;
    keptKey = key;
    kept = m;
    return m;
}

// Narrows the cap only when the name would not fit beside it even at its smallest size. With a
// tile of 202.5 and a name of 130, its spare 4 included, the room is 202.5 - 16 - 4 - 130 = 52.5:
// a cap 50 wide stays at 1, one 60 wide gets 0.875, and one 70 wide stops at 0.85.
double keyCapScale(int index, double tileWidth)
{
    const QString key = featureKeyText(index);
    // Also catches an index outside the list, whose key text is empty, so at(index) below is
    // reached only with a valid one.
    if (key.isEmpty())
        return 1;
    const double cap = KeyCap::capSize(key, KeyCap::Size::small).width();
    // The name at three quarters, measured with room to spare for its drawn letters.
    const double name = textWidth(TourSamples::features().at(index).name, font(12.5 * 0.75, QFont::Bold)) + 4;
    const double room = tileWidth - 2 * kTilePad - 4 - name;
    return std::clamp(room / cap, 0.85, 1.0);
}

}

// Four columns and three rows are fixed here, in measure() and in featureTile(), and have to
// change together; a thirteenth feature would land in a fourth row, outside this size.
QSizeF gridSize()
{
    const GridMeasures m = measure();
    return {4 * m.tileWidth + 3 * kTileSpacing, 3 * m.tileHeight + 2 * kTileSpacing};
}

QRectF featureTile(int index)
{
    const GridMeasures m = measure();
    // Fills row by row: index 5 is column 1 of row 1, so with tiles of 202.5 × 135.3 it starts at
    // about (212.5, 145.3).
    return QRectF((index % 4) * (m.tileWidth + kTileSpacing), (index / 4) * (m.tileHeight + kTileSpacing), m.tileWidth,
                  m.tileHeight);
}

// Works in grid coordinates and in an order that matters: key text, cap scale, cap rectangle, room
// for the name, and then the name's font, which depends on that room. The index must belong to a
// feature, because featureNameFont() looks the name up directly.
FeatureTileLayout featureLayout(int index)
{
    const GridMeasures m = measure();
    FeatureTileLayout layout;
    layout.tile = featureTile(index);
    layout.well = QRectF(layout.tile.left() + kTilePad, layout.tile.top() + kTilePad, m.tileWidth - 2 * kTilePad,
                         kWellHeight * pictureScale());
    layout.key = featureKeyText(index);
    layout.keyScale = keyCapScale(index, m.tileWidth);
    const double nameTop = layout.well.bottom() + kGap;
    if (!layout.key.isEmpty()) {
        // The program's own small key cap, centred on the name row, narrowed as far as 85 %
        // when the name would not fit beside it otherwise.
        const QSizeF cap = QSizeF(KeyCap::capSize(layout.key, KeyCap::Size::small)) * layout.keyScale;
        layout.keyCap = QRectF(QPointF(layout.tile.right() - kTilePad - cap.width(), nameTop + (m.nameHeight - cap.height()) / 2.0), cap);
    }
    // Without a key the cap is still an empty rectangle of width 0, and nameRoom() then gives the
    // name the whole row.
    layout.name = QRectF(layout.tile.left() + kTilePad, nameTop, nameRoom(m.tileWidth, layout.keyCap.width()), m.nameHeight);
    layout.nameFont = featureNameFont(index, layout.name.width());
    layout.line = QRectF(layout.tile.left() + kTilePad, nameTop + m.nameHeight + kGap, m.tileWidth - 2 * kTilePad, m.lineHeight);
    layout.lineFont = lineFont();
    layout.lineFlags = kLineFlags;
    return layout;
}

QFont featureNameFont(int index, double width)
{
    // The name shrinks to three quarters of its size before it is cut; a font drawn smaller
    // is not always narrower by as much, so it is measured at each step.
    const QString name = TourSamples::features().at(index).name;
    double size = 12.5;
    QFont shown = font(size, QFont::Bold);
    // Each pass shrinks by at least 3 %, or by the ratio of the widths if that is more. A name 100
    // wide in a room of 90 goes from 12.5 to 11.25 at once; if it still measures 90.5 there, the
    // next size is 10.91. At 12.5 * 0.75 = 9.375 the loop ends even if the name is still too wide.
    while (textWidth(name, shown) > width && size > 12.5 * 0.75) {
        size = std::max(12.5 * 0.75, std::min(size * 0.97, size * width / textWidth(name, shown)));
        shown = font(size, QFont::Bold);
    }
    return shown;
}

double featureKeyScale(int index)
{
    return keyCapScale(index, measure().tileWidth);
}

QString featureKeyText(int index)
{
    const auto &features = TourSamples::features();
    return index >= 0 && index < features.size() ? featureKey(features.at(index)) : QString();
}

void paintMoreGrid(QPainter &p, double t, bool dark)
{
    const auto &features = TourSamples::features();
    for (int i = 0; i < features.size(); ++i) {
        const FeatureTileLayout layout = featureLayout(i);
        const QRectF tile = layout.tile;
        popIn(p, tile, TourTimelines::gridTile(i, t), [&] {
            // The string tells tiles apart by name, key text, dark or light, accent and size, but
            // not by position. Name and key go in through one arg() call, so a percent marker
            // inside the name is not taken for the key's place.
            shadowedLayer(p, QStringLiteral("feature|%1|%2|%3|%4|%5x%6")
                                 .arg(features[i].name, layout.key).arg(dark).arg(accent().rgb())
                                 .arg(tile.width()).arg(tile.height()),
                          tile, 13, 8, 4, 0.1, [&](QPainter &p, const QRectF &) {
            // Takes the tile's place in the grid out of the coordinates, so the layout's
            // rectangles can be used as they stand. This `p` is the inner lambda's own painter and
            // hides the outer one.
            p.translate(-tile.topLeft());
            roundRect(p, tile, 13, dark ? rgb(0x252525) : rgb(0xFFFFFF), dark ? rgb(0xFFFFFF, 0.1) : rgb(0x000000, 0.09));
            const QRectF well = layout.well;
            p.save();
            QPainterPath clip;
            clip.addRoundedRect(well, 9, 9);
            // Intersecting keeps a clip that is already set. The restore below ends both this clip
            // and the picture's scale before the outline, cap and texts are drawn.
            p.setClipPath(clip, Qt::IntersectClip);
            p.fillRect(well, primary(dark, 0.035));
            {
                // At a picture scale of 1.5 the well is 96 tall, and the painter enlarges a
                // picture drawn 64 tall by 1.5. The override holds the text scale at 1 inside this
                // block only; without it the pictures' own texts would grow twice.
                const double grown = well.height() / kWellHeight;
                p.translate(well.topLeft());
                p.scale(grown, grown);
                const ThemeFonts::ScaleOverride asAtOne(1);
                featurePicture(p, features[i].picture, QRectF(0, 0, well.width() / grown, kWellHeight), dark);
            }
            p.restore();
            roundRect(p, well, 9, Qt::transparent, primary(dark, 0.08));
            if (!layout.key.isEmpty())
                keyCap(p, layout.keyCap.topLeft(), layout.key, dark, layout.keyScale);
            // The layout made these fonts before the override above, so they carry the text scale
            // in force.
            text(p, layout.name, features[i].name, layout.nameFont, ink(dark));
            text(p, layout.line, features[i].line, layout.lineFont, secondaryInk(dark), layout.lineFlags);
            });
        });
    }
}

}
