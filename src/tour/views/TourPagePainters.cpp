/*
 * Paints the Smart Clean, Workspaces and Bookmarks pages of the tour from made-up samples, each as
 * a function of canvas, time and appearance. Each painter moves a `y` down the canvas, so a
 * block's height decides where the following ones lie. Where the program has a widget for a block,
 * that widget is built off screen, measured, and painted through a keyed layer; the rest is drawn
 * by hand. A key has to name what the drawing depends on, or an old picture would be shown. The
 * entrance of a block is wrapped around its layer, outside the kept picture.
 */
#include "tour/views/TourPictures.h"

#include "browser/panes/PanesPage.h"
#include "browser/views/SizeText.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "bookmarks/BookmarkQueries.h"
#include "platform/OsRelease.h"
#include "settings/ColourMath.h"
#include "settings/ImageEffects.h"
#include "settings/KeyNames.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "tools/clean/Storage.h"
#include "tools/clean/views/CleanCards.h"
#include "tools/clean/views/CleanLook.h"
#include "tools/clean/views/StorageCard.h"
#include "tour/TourSamples.h"
#include "tour/TourTimelines.h"
#include "tour/WorkspacesDemo.h"
#include "tour/views/TourPaint.h"
#include "workspaces/WorkspaceTab.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/SideCard.h"
#include "workspaces/views/WorkspaceCover.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspaceTabBar.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QHBoxLayout>
#include <QHash>
#include <QToolButton>

using namespace TourPaint;

namespace TourPictures {

namespace {

// A made-up suggestion as the Smart Clean page's model holds it.
BrushUp::Suggestion suggestionFor(const TourSamples::CleanSuggestion &sample)
{
    BrushUp::Suggestion suggestion;
    // Matched by name and not cast, so the two enumerations may order their values differently.
    // Without a default the compiler can warn about a kind that is not handled.
    switch (sample.kind) {
    case TourSamples::CleanKind::developerCaches: suggestion.kind = BrushUp::Kind::developerCaches; break;
    case TourSamples::CleanKind::installers: suggestion.kind = BrushUp::Kind::installers; break;
    case TourSamples::CleanKind::oldDownloads: suggestion.kind = BrushUp::Kind::oldDownloads; break;
    case TourSamples::CleanKind::duplicates: suggestion.kind = BrushUp::Kind::duplicates; break;
    case TourSamples::CleanKind::bigFiles: suggestion.kind = BrushUp::Kind::bigFiles; break;
    }
    for (const auto &sampleItem : sample.items) {
        BrushUp::Item item;
        // A path put together from the sample's name for display; nothing here looks it up on the
        // disk.
        item.url = QStringLiteral("/Quendo tour/") + sampleItem.name;
        item.name = sampleItem.name;
        item.place = QStringLiteral("Made up for the tour");
        item.bytes = sampleItem.bytes;
        suggestion.items.append(item);
    }
    return suggestion;
}


}

namespace {

// The margin on both sides; the content is the canvas width less 64.
constexpr double kCleanLeft = 32;
// 106: the header's top of 28, its height of 56 and a gap of 22. paintClean() places its header
// with the same 28 and 56, so they change together.
constexpr double kCleanStorageTop = 28 + 56 + 22;

// The made-up disk of the Smart Clean picture, as the page's storage card takes it.
StorageCard::Inputs cleanStorageInputs()
{
    // Used both for the card that is measured and for the one that is painted, so the height found
    // fits what is drawn.
    StorageCard::Inputs inputs;
    // The same total and available bytes go into the disk and into its parts, which keeps the two
    // in agreement.
    inputs.disk = BrushUp::Disk{OsRelease::systemName(), TourSamples::kDiskTotal, TourSamples::kDiskAvailable};
    inputs.parts = BrushUp::storageParts(TourSamples::kDiskTotal, TourSamples::kDiskAvailable, 402'300'000'000,
                                         96'400'000'000, 61'800'000'000);
    inputs.trashBytes = 1'200'000'000;
    inputs.couldFree = TourSamples::cleanCouldFree();
    return inputs;
}

}

// Gives the card's place from the canvas alone. The height comes from a real card laid out at this
// width, once for each whole width and font; paintClean() uses this same rectangle.
QRectF cleanStorageCard(const QSizeF &canvas)
{
    const double width = canvas.width() - 2 * kCleanLeft;
    // The card as the page lays it out at this width: its legend takes its lines from it.
    static QHash<QString, int> heights;
    // The font is part of the key because another text scale can break the legend into more lines.
    // Appearance is not, as only the height is kept.
    const QString key = QString::number(int(width)) + u'|' + font(12).key();
    auto known = heights.constFind(key);
    if (known == heights.constEnd()) {
        // A throwaway widget that is never shown and goes at the end of this block.
        StorageCard probe;
        probe.setInputs(cleanStorageInputs());
        known = heights.insert(key, settledHeight(probe, int(width)));
    }
    return QRectF(kCleanLeft, kCleanStorageTop, width, *known);
}

// Header, storage card, then one section per safety value, each with its own start time. The
// functions in TourTimelines give the starts, so the layout here does not depend on `t`.
void paintClean(QPainter &p, const QSizeF &canvas, double t, bool dark)
{
    using namespace TourTimelines;
    using TourCurves::halfSecond;
    const double left = kCleanLeft, width = canvas.width() - 2 * kCleanLeft;
    // Captured by reference in the drawing functions below, which therefore have to run before `y`
    // moves on.
    double y = 28;
    const QRectF header(left, y, width, 56);
    popIn(p, header, halfSecond(t, cleanHeaderStart()), [&] {
        text(p, QRectF(left, y, width, 28), tr("Smart Clean"), font(22, QFont::Bold), ink(dark));
        text(p, QRectF(left, y + 31, width, 20),
             tr("Keep your computer roomy. Nothing goes until you've seen it, everything goes to the "
                "Trash, and Undo brings it back."),
             font(13), secondaryInk(dark));
    });
    // The program's own storage card with made-up values, drawn once into the picture's cache.
    const StorageCard::Inputs inputs = cleanStorageInputs();
    // Asked before the entrance begins, so the blocks below know their place from the first frame.
    const QRectF storage = cleanStorageCard(canvas);
    const double storageHeight = storage.height();
    y = storage.top();
    popIn(p, storage, halfSecond(t, cleanStorageStart()), [&] {
        layer(p, QStringLiteral("storagecard|%1|%2").arg(dark).arg(accent().rgb()), storage, [&](QPainter &lp, const QRectF &) {
            // Built inside the drawing function, so the widget exists only while the picture is
            // being made.
            StorageCard card;
            card.setPalette(widgetPalette(dark));
            card.setInputs(inputs);
            // The returned height is not used. The call is made for its effect on the card, which
            // is then given the height measured earlier.
            settledHeight(card, int(width));
            card.resize(int(width), int(storageHeight));
            // Only DrawChildren: the card's window background is not filled, so the area around
            // its shape stays transparent.
            card.render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
        });
    });
    y += storageHeight + 22;
    // The safe suggestions come first. A section without suggestions takes no height at all, not
    // even for its heading.
    for (const bool safe : {true, false}) {
        QList<TourSamples::CleanSuggestion> row;
        for (const auto &s : TourSamples::cleanSuggestions())
            if (s.safe() == safe)
                row << s;
        if (row.isEmpty())
            continue;
        // The section header row has no entrance of its own: Smart Clean's own safety label,
        // the section's total and a hairline.
        const QString labelKey = QStringLiteral("safety|%1|%2|").arg(safe).arg(dark) + font(12).key();
        // The label is measured from a real widget under the key that its layer uses too, so size
        // and picture belong to the same look.
        const QSize labelSize = measured(labelKey, [&] {
                                    CleanLook::SafetyLabel label(safe);
                                    label.setPalette(widgetPalette(dark));
                                    return QSizeF(label.sizeHint());
                                }).toSize();
        // At least 24, with the label centred in it: one 20 high is moved down by 2.
        const double rowHeight = std::max(24, labelSize.height());
        const QRectF labelBox(left, y + (rowHeight - labelSize.height()) / 2, labelSize.width(), labelSize.height());
        layer(p, labelKey, labelBox, [&](QPainter &lp, const QRectF &) {
            CleanLook::SafetyLabel label(safe);
            label.setPalette(widgetPalette(dark));
            paintView(lp, label, QPointF(0, 0), labelSize);
        });
        const QString total = SizeText::byteCount(TourSamples::cleanSectionBytes(safe));
        const QFont totalFont = font(13, QFont::DemiBold);
        // Label, 10, total, 10 and then the line up to the right edge: with a label 90 wide and a
        // total 60 wide they start at 32, 132 and 202.
        const double totalLeft = left + labelSize.width() + 10;
        text(p, QRectF(totalLeft, y, 160, rowHeight), total, totalFont, ink(dark));
        const double lineLeft = totalLeft + textWidth(total, totalFont) + 10;
        // One unit high at the middle of the row; its width is what the label and the total leave
        // over.
        p.fillRect(QRectF(lineLeft, y + rowHeight / 2, left + width - lineLeft, 1), primary(dark, 0.08));
        y += rowHeight + 16;
        for (int i = 0; i < row.size(); ++i) {
            // 260 wide in steps of 280, so 20 lie between two cards: the third starts at 592.
            const QRectF c(left + i * 280, y, 260, CleanSuggestionCard::kHeight);
            popIn(p, c, halfSecond(t, cleanCardStart(safe, i)), [&] {
                // The Smart Clean page's own card, painted once into the picture's cache.
                layer(p, QStringLiteral("clean|%1|%2|%3").arg(row[i].title).arg(dark).arg(accent().rgb()), c,
                      [&](QPainter &lp, const QRectF &) {
                          // The real card gets a model made from the sample, so its texts and
                          // icons come from the program itself.
                          CleanSuggestionCard view(suggestionFor(row[i]));
                          view.setPalette(widgetPalette(dark));
                          view.resize(c.size().toSize());
                          // A widget that is never shown has not been polished yet; this applies
                          // style and font before it is rendered.
                          view.ensurePolished();
                          view.render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
                      });
            });
        }
        // One row of cards per section, so the step does not depend on their number.
        y += CleanSuggestionCard::kHeight + 22;
    }
}

// Draws one example workspace: cover, tabs, then folders, images, documents and links. `local`
// drives only the entrances of the cards and tiles; cover, tabs and headings stand still from the
// start. An invalid index draws nothing.
void paintWorkspace(QPainter &p, const QSizeF &canvas, int index, double local, bool dark)
{
    // Both lists are read with one index: it must be valid in each.
    if (index < 0 || std::size_t(index) >= WorkspacesDemo::kExampleCount
        || std::size_t(index) >= TourSamples::kWorkspaceContentCount)
        return;
    const auto &example = WorkspacesDemo::examples().at(index);
    const auto &contents = TourSamples::workspaceContents()[std::size_t(index)];
    const double width = canvas.width();
    // The common end of the keys on this page: appearance, accent and font. A change in one of
    // them makes the widgets be measured and painted again.
    const QString look = QStringLiteral("%1|%2|%3").arg(dark).arg(accent().rgb()).arg(font(12).key());
    // The workspace page's own cover: band, icon, name, the Add and More buttons, and the
    // description with the statistics.
    const int files = int(contents.pictures.size() + contents.documents.size());
    // Made from the sample's own counts, so the cover cannot disagree with the numbers beside the
    // headings.
    const QString stats = WorkspaceTexts::coverStats(int(contents.folders.size()), files, {}, std::nullopt,
                                                     Clock::shared().now(), [](qint64 b) { return SizeText::byteCount(b); });
    // The page's views are built to be measured once per look, not at every frame.
    const double coverHeight = measured(QStringLiteral("wscover|%1|").arg(index) + stats + u'|' + look, [&] {
        WorkspaceCover probe;
        probe.set(example.name, example.colour, example.description, stats, {});
        return QSizeF(probe.sizeHint());
    }).height();
    const QRectF cover(0, 0, width, coverHeight);
    // The width is in the key because the cover spans the whole canvas.
    layer(p, QStringLiteral("wscover|%1|%2|").arg(index).arg(width) + look, cover, [&](QPainter &lp, const QRectF &) {
        WorkspaceCover view;
        view.setPalette(widgetPalette(dark));
        view.set(example.name, example.colour, example.description, stats, {});
        // Both buttons are children of this widget and are handed to the cover as one group.
        auto *actions = new QWidget;
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *add = new QPushButton(Symbols::icon(QStringLiteral("plus"), Qt::white), tr("Add"), actions);
        WorkspaceLook::tintButton(add, example.colour);
        row->addWidget(add);
        auto *more = new QToolButton(actions);
        more->setIcon(Symbols::icon(QStringLiteral("ellipsis"), ink(dark)));
        // A fixed square of 26 with a radius of 13 makes the button a circle.
        more->setFixedSize(26, 26);
        more->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 13px; background: %1; }")
                                .arg(primary(dark, 0.08).name(QColor::HexArgb)));
        row->addWidget(more);
        view.addAction(actions);
        paintView(lp, view, QPointF(0, 0), cover.size().toSize());
    });
    // The page's own tab bar, the tabs it offers for these counts, Overview chosen.
    const QMap<WorkspaceTab, int> counts{{WorkspaceTab::folders, int(contents.folders.size())},
                                         {WorkspaceTab::images, int(contents.pictures.size())},
                                         {WorkspaceTab::documents, int(contents.documents.size())},
                                         {WorkspaceTab::links, int(contents.links.size())}};
    // The bar is given the same counts that chose its tabs.
    const QList<WorkspaceTab> tabs = WorkspaceTabs::shown(counts);
    // Fills the measured bar and the painted one alike; if the two were set up differently, the
    // height would not fit.
    const auto tabBar = [&](WorkspaceTabBar &bar) {
        bar.setPalette(widgetPalette(dark));
        bar.set(tabs, counts, WorkspaceTab::overview, example.colour);
    };
    const double tabHeight = measured(QStringLiteral("wstabs|%1|").arg(index) + look, [&] {
        // The callback for a chosen tab stays empty, since nobody can press the tabs of a picture.
        WorkspaceTabBar bar([](WorkspaceTab) {});
        tabBar(bar);
        return QSizeF(bar.sizeHint());
    }).height();
    const QRectF tabRow(28, cover.bottom() + 10, width - 56, tabHeight);
    layer(p, QStringLiteral("wstabs|%1|%2|").arg(index).arg(width) + look, tabRow, [&](QPainter &lp, const QRectF &) {
        WorkspaceTabBar bar([](WorkspaceTab) {});
        tabBar(bar);
        paintView(lp, bar, QPointF(0, 0), tabRow.size().toSize());
    });
    double y = tabRow.bottom() + 22;
    // Used by the row of images, whose tiles differ in width.
    double x = 28;
    // Writes a title with its count 8 after it, and moves the shared `y` down by 30. What follows
    // is placed by that, so the calls have to stay in page order.
    auto heading = [&](const QString &title, qsizetype count) {
        text(p, QRectF(28, y, 200, 18), title, font(13, QFont::DemiBold), ink(dark));
        text(p, QRectF(36 + textWidth(title, font(13, QFont::DemiBold)), y, 40, 18), QString::number(count), font(12),
             secondaryInk(dark));
        y += 30;
    };
    // The page's own side cards, as many to a row as its column width allows.
    constexpr IconSize kSize = IconSize::medium;
    const double minimum = SideCard::columnMinimum(kSize);
    // One gap is added to the width because n cards have only n - 1 gaps. With a width of 856 and
    // a minimum of 240, 816 / 256 gives 3 columns.
    const int columns = std::max(1, int((width - 56 + 16) / (minimum + 16)));
    // Shares out what is left after the gaps: (800 - 32) / 3 = 256 in that example, so the cards
    // fill the row.
    const double cellWidth = (width - 56 - 16 * (columns - 1)) / columns;
    // Measured with all four lines filled, so a card with fewer lines gets the same height and the
    // rows stay even.
    const double cardHeight = measured(QStringLiteral("wscard|%1|").arg(int(cellWidth)) + look, [&] {
        SideCard probe({}, {}, {});
        probe.set(kSize, QPixmap(), SideCard::Lines{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                  false, false);
        return QSizeF(0, probe.heightForWidth(int(cellWidth)));
    }).height();
    // Icons are drawn at two pixels to the point, whatever the screen's own ratio is.
    const qreal ratio = 2;
    // `slot` sets when the card enters, `column` where it stands, and the current `y` its height
    // on the page. The icon is passed as a function so that it is drawn only when the card's
    // picture is made.
    auto sideCard = [&](int slot, int column, const std::function<QPixmap()> &icon, const SideCard::Lines &lines) {
        const QRectF c(28 + column * (cellWidth + 16), y, cellWidth, cardHeight);
        popIn(p, c, TourTimelines::workspaceItem(slot, local), [&] {
            layer(p, QStringLiteral("wscard|%1|%2|%3|%4|").arg(lines.name, lines.detail, lines.place).arg(cellWidth) + look, c,
                  [&](QPainter &lp, const QRectF &) {
                      SideCard view({}, {}, {});
                      view.setPalette(widgetPalette(dark));
                      view.set(kSize, icon(), lines, false, false);
                      paintView(lp, view, QPointF(0, 0), c.size().toSize());
                  });
        });
    };
    // An icon `side` points square; with a shadow (black at `shadowOpacity`, radius 3, 2
    // points down) it gets a margin all round, so the card still centres the icon itself.
    const auto iconOf = [&](double side, const std::function<void(QPainter &, const QRectF &)> &draw, double shadowOpacity = 0) {
        // Whole pixels, rounded up, so a fractional side does not cut the icon's edge.
        QImage icon(QSize(qCeil(side * ratio), qCeil(side * ratio)), QImage::Format_ARGB32_Premultiplied);
        icon.setDevicePixelRatio(ratio);
        icon.fill(Qt::transparent);
        {
            // The painter ends with this block, before the image is read or drawn on again.
            QPainter ip(&icon);
            ip.setRenderHint(QPainter::Antialiasing);
            draw(ip, QRectF(0, 0, side, side));
        }
        if (shadowOpacity <= 0)
            return QPixmap::fromImage(icon);
        constexpr double kMargin = 6; // the blur's spread and the drop
        // The same margin on all sides, although the shadow falls downwards: an icon of 40 becomes
        // 52 points, or 104 pixels, with its middle unchanged.
        QImage padded(QSize(qCeil((side + 2 * kMargin) * ratio), qCeil((side + 2 * kMargin) * ratio)),
                      QImage::Format_ARGB32_Premultiplied);
        padded.setDevicePixelRatio(ratio);
        padded.fill(Qt::transparent);
        {
            QPainter sp(&padded);
            // The icon's outline in black, 2 lower than the icon itself will be.
            sp.drawImage(QPointF(kMargin, kMargin + 2), ImageEffects::tinted(icon, QColor(0, 0, 0, qRound(255 * shadowOpacity))));
        }
        // Blurred before the icon is drawn on top, so the icon itself stays sharp.
        QImage shadowed = ImageEffects::blurred(padded, 3 * ratio / 2);
        {
            QPainter ip(&shadowed);
            ip.drawImage(QPointF(kMargin, kMargin), icon);
        }
        return QPixmap::fromImage(shadowed);
    };
    // The entrance slots go on down the page: folders from 0, images from 2, the add tile at 5,
    // documents from 6 and links from 9. They are fixed numbers, so longer sample lists would
    // share slots.
    heading(tr("Folders"), contents.folders.size());
    const double iconSide = SideCard::iconColumn(kSize);
    for (int i = 0; i < contents.folders.size(); ++i) {
        const auto &f = contents.folders[i];
        SideCard::Lines lines;
        lines.name = f.name;
        lines.detail = tr("%1 items · %2").arg(f.items).arg(f.size);
        lines.place = f.place;
        // The drawing function refers to locals of this loop, so it has to be used within this
        // call and must not be stored.
        sideCard(i, i % columns, [&] {
            return iconOf(iconSide, [&](QPainter &ip, const QRectF &r) {
                // Only the photo mark is passed on to the folder; any other place symbol leaves it
                // plain. The icon is lowered by a tenth of its height.
                folderIcon(ip, QPointF(0, r.height() * 0.1), r.width(), example.colour,
                           f.placeSymbol == QLatin1String("photo") ? f.placeSymbol : QString());
            }, 0.18);
        }, lines);
    }
    // Down past the cards and a gap of 24, to where the next heading goes.
    y += cardHeight + 24;
    heading(tr("Images"), contents.pictures.size());
    x = 28;
    for (int i = 0; i < contents.pictures.size(); ++i) {
        const auto &pic = contents.pictures[i];
        const QRectF tile(x, y, pic.width, 150);
        // Two slots further than its index, which lets the images follow the folders.
        popIn(p, tile, TourTimelines::workspaceItem(i + 2, local), [&] {
            shadowedLayer(p, QStringLiteral("wspic|") + pic.name, tile, 14, 8, 4, 0.16, [&](QPainter &p, const QRectF &) {
            // The layer's origin is the tile's corner. Moving it back lets the code below use the
            // page's coordinates; the inner `p` hides the outer painter.
            p.translate(-tile.topLeft());
            p.save();
            QPainterPath clip;
            clip.addRoundedRect(tile, 14, 14);
            // Intersected, so a clip that is already set on the painter still holds.
            p.setClipPath(clip, Qt::IntersectClip);
            QLinearGradient pg(tile.topLeft(), tile.bottomLeft());
            pg.setColorAt(0, rgb(pic.top));
            pg.setColorAt(1, rgb(pic.bottom));
            p.fillRect(tile, pg);
            symbol(p, pic.symbol, QRectF(tile.center().x() - 27, tile.center().y() - 41, 54, 54), rgb(0xFFFFFF, 0.42));
            // Darkens the lower 74 units towards the edge, so the white name and detail can be
            // read on a light picture.
            QLinearGradient shade(QPointF(0, tile.bottom() - 74), QPointF(0, tile.bottom()));
            shade.setColorAt(0, rgb(0x000000, 0));
            shade.setColorAt(1, rgb(0x000000, 0.7));
            p.fillRect(QRectF(tile.left(), tile.bottom() - 74, tile.width(), 74), shade);
            text(p, QRectF(tile.left() + 12, tile.bottom() - 44, tile.width() - 24, 18), pic.name, font(13, QFont::DemiBold), Qt::white);
            text(p, QRectF(tile.left() + 12, tile.bottom() - 26, tile.width() - 24, 16), pic.detail, font(11), rgb(0xFFFFFF, 0.85));
            p.restore();
            });
        });
        // Each picture has its own width, so the next place is added up and not worked out from an
        // index.
        x += pic.width + 14;
    }
    // Comes after the last image, or at the left margin if the sample has none.
    const QRectF addTile(x, y, 104, 150);
    popIn(p, addTile, TourTimelines::workspaceItem(5, local), [&] {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPen dash(primary(dark, 0.16), 1.5);
        // Dash lengths count in pen widths: divided by 1.5 they come out as 6 drawn and 5 left
        // open.
        dash.setDashPattern({6 / 1.5, 5 / 1.5});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        // Half the pen's width inwards, so the whole stroke lies within the tile.
        p.drawRoundedRect(addTile.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
        p.restore();
        p.setPen(Qt::NoPen);
        p.setBrush(primary(dark, 0.06));
        p.drawEllipse(QRectF(addTile.center().x() - 17, addTile.top() + 44, 34, 34));
        symbol(p, QStringLiteral("plus"), QRectF(addTile.center().x() - 8, addTile.top() + 53, 16, 16), secondaryInk(dark));
        text(p, QRectF(addTile.left(), addTile.top() + 86, 104, 18), tr("Add images"), font(12), secondaryInk(dark), Qt::AlignCenter);
    });
    y += 150 + 24;
    heading(tr("Documents"), contents.documents.size());
    for (int i = 0; i < contents.documents.size(); ++i) {
        const auto &d = contents.documents[i];
        const QStringList parts = TourSamples::detailParts(d.detail);
        SideCard::Lines lines;
        lines.name = d.name;
        lines.detail = d.ext.toUpper() + QStringLiteral(" · ") + d.size;
        // value() gives an empty string when the detail has no parts, so a short sample leaves the
        // line blank.
        lines.place = parts.value(0);
        if (parts.size() > 1)
            lines.when = parts.value(1);
        const double side = SideCard::documentIcon(kSize);
        // The browser's own kind page of the document.
        const FileCategory category = d.ext == QLatin1String("pdf") ? FileCategory::pdfs : FileCategory::documents;
        // The entrance goes on from slot 6, after the tile for adding images.
        sideCard(i + 6, i % columns, [&] {
            return iconOf(side, [&](QPainter &ip, const QRectF &r) {
                TilePainter::paintKindPage(ip, r, category, d.ext, r.height(), ViewLook::current());
            }, 0.15);
        }, lines);
    }
    y += cardHeight + 24;
    heading(tr("Links"), contents.links.size());
    for (int i = 0; i < contents.links.size(); ++i) {
        const auto &l = contents.links[i];
        // Taken from the shared function, so the picture and other users of these lines have the
        // same words.
        const SideCard::Lines lines = workspaceLinkLines(index, i);
        const double side = SideCard::linkIcon(kSize);
        sideCard(i + 9, i % columns, [&] {
            return iconOf(side, [&](QPainter &ip, const QRectF &r) {
                // The page's card well behind the site's tile.
                roundRect(ip, r, r.width() * 0.26, WorkspaceLook::wellFill());
                // 14 % off each side leaves 72 %: a well of 40 holds a tile of 28.8, the square
                // the letter sizes refer to.
                const QRectF tile = r.adjusted(r.width() * 0.14, r.height() * 0.14, -r.width() * 0.14, -r.height() * 0.14);
                roundRect(ip, tile, tile.width() * 0.22, rgb(l.colour));
                // 14 points for one letter, 11 for two, on the 28.8-point square.
                text(ip, tile, l.letter, font(tile.width() * (l.letter.size() > 1 ? 11.0 : 14.0) / 28.8, QFont::Bold), Qt::white,
                     Qt::AlignCenter);
            });
        }, lines);
    }
}

// Draws the header, the filters and two rows of four cards, then the notice over them. The pasted
// link ties them together: its address shows in the header, its card takes the first cell and the
// notice names its site.
void paintBookmarks(QPainter &p, const QSizeF &canvas, double t, bool dark)
{
    using namespace TourTimelines;
    const double left = 28, width = canvas.width() - 56;
    double y = 24;
    const QRectF header(left, y, width, 44);
    popIn(p, header, bookmarksHeader(t), [&] {
        text(p, QRectF(left, y, 400, 28), BookmarkScope::all().title(), font(22, QFont::Bold), ink(dark));
        text(p, QRectF(left, y + 29, 400, 16), tr("12 links"), font(12), secondaryInk(dark));
        const QRectF addButton(left + width - 100, y + 10, 100, 24);
        roundRect(p, addButton, 6, ViewColours::readable(accent(), Qt::white));
        text(p, addButton, QStringLiteral("+ ") + tr("Add Link"), font(13, QFont::Medium), Qt::white, Qt::AlignCenter);
        // One value fades two things against each other: the hint is shown at 1 - f, and the keys
        // with the address at f, in the same place.
        const double f = pasteChip(t);
        const double right = addButton.left() - 12;
        p.save();
        // setOpacity() replaces the old value, so it is multiplied with the present one; otherwise
        // the header's own entrance would be lost.
        p.setOpacity(p.opacity() * (1 - f));
        text(p, QRectF(right - 300, y + 10, 300, 24), tr("Ctrl+V pastes a link"), font(12), secondaryInk(dark),
             Qt::AlignRight | Qt::AlignVCenter);
        p.restore();
        p.save();
        p.setOpacity(p.opacity() * f);
        // The paste keys in the program's one look of keys, a cap for each, as the page's own
        // paste tile shows them.
        const QStringList keys = KeyNames::keycapLabels(QStringLiteral("Ctrl+V"));
        const QSizeF row = keyCapsSize(keys, false);
        // Centred on y + 22, the middle of the button beside it, whatever height the caps have.
        const QRectF cap(right - row.width(), y + 22 - row.height() / 2, row.width(), row.height());
        keyCaps(p, cap.topLeft(), keys, false, dark);
        // 28 in front of the address for the symbol and 12 behind it.
        const double aw = textWidth(TourSamples::pastedAddress(), font(12)) + 40;
        const QRectF chip(cap.left() - 8 - aw, y + 9, aw, 26);
        capsule(p, chip, primary(dark, 0.06), primary(dark, 0.12));
        symbol(p, QStringLiteral("link"), QRectF(chip.left() + 10, chip.top() + 6, 14, 14), ink(dark));
        text(p, chip.adjusted(28, 0, 0, 0), TourSamples::pastedAddress(), font(12), ink(dark));
        p.restore();
    });
    y += 44 + 18;
    const QRectF filters(left, y, width, 26);
    popIn(p, filters, bookmarksFilters(t), [&] {
        double x = left;
        const QStringList titles = bookmarksFilterTitles();
        // Pairs title and symbol by index, which holds because bookmarksFilterTitles() goes
        // through the same list in the same order.
        QList<QPair<QString, QString>> chips;
        for (int i = 0; i < titles.size(); ++i)
            chips.append({titles.at(i), BookmarkFilters::symbol(BookmarkFilters::all().at(i))});
        for (int i = 0; i < chips.size(); ++i) {
            // A thin line sets the first five filters apart. It takes 13 in all, so the chips
            // after it move right by that much.
            if (i == 5) {
                p.fillRect(QRectF(x + 3, y + 5, 1, 16), primary(dark, 0.15));
                x += 7 + 6;
            }
            // 11 of padding on each side, and 16 for a symbol if there is one: a title 40 wide
            // makes a chip of 78, or of 62 without a symbol.
            const double w = 22 + (chips[i].second.isEmpty() ? 0 : 16) + textWidth(chips[i].first, font(12, QFont::DemiBold));
            const QRectF chip(x, y, w, 26);
            // The first filter is drawn as the chosen one, in an accent fitted to its white text.
            capsule(p, chip, i == 0 ? ViewColours::readable(accent(), Qt::white) : primary(dark, 0.07));
            const QColor colour = i == 0 ? QColor(Qt::white) : ink(dark);
            double tx = x + 11;
            if (!chips[i].second.isEmpty()) {
                symbol(p, chips[i].second, QRectF(tx, y + 7, 12, 12), colour);
                tx += 16;
            }
            text(p, QRectF(tx, y, w, 26), chips[i].first, font(12, QFont::DemiBold), colour);
            x += w + 6;
        }
    });
    y += 26 + 18;
    // Four columns with three gaps of 16: a width of 848 gives cards of 200.
    const double cw = (width - 3 * 16) / 4;
    // 251 in all: picture, gap, site, gap, title, gap, collection and lower padding. The steps of
    // `ty` in linkCard() repeat these numbers, so they have to change together.
    const double ch = 148 + 12 + 15 + 6 + 34 + 6 + 18 + 12;
    auto linkCard = [&](const TourSamples::TourLink &link, const QRectF &c, bool highlighted) {
        // Highlighted and plain are two kept pictures, so the change between them needs no new
        // drawing once both exist.
        const QString key = QStringLiteral("bookmark|%1|%2|%3|%4").arg(link.title).arg(dark).arg(highlighted).arg(accent().rgb());
        shadowedLayer(p, key, c, 14, 10, 4, 0.06, [&](QPainter &p, const QRectF &) {
        // As with the workspace images, the rest can then be written in page coordinates.
        p.translate(-c.topLeft());
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(c, 14, 14);
        p.setClipPath(clip, Qt::IntersectClip);
        p.fillRect(c, card(dark));
        QLinearGradient g(c.topLeft(), QPointF(c.right(), c.top() + 148));
        // Runs from a quarter of the way to white at the upper left to the full colour at the
        // lower right of the picture.
        g.setColorAt(0, rgb(ColourMath::blendRGB(link.base, 0xFFFFFF, 0.25)));
        g.setColorAt(1, rgb(link.base));
        p.fillRect(QRectF(c.left(), c.top(), c.width(), 148), g);
        symbol(p, link.symbol, QRectF(c.center().x() - 19, c.top() + 55, 38, 38), rgb(0xFFFFFF, 0.9));
        // Ends the rounded clip, which would otherwise cut the border drawn further down.
        p.restore();
        double ty = c.top() + 148 + 12;
        symbol(p, QStringLiteral("globe"), QRectF(c.left() + 12, ty, 15, 15), secondaryInk(dark));
        text(p, QRectF(c.left() + 33, ty - 2, c.width() - 45, 19), link.site, font(11), secondaryInk(dark));
        ty += 21;
        // Aligned to the top of a box of fixed height, so a title of one line does not move the
        // collection below it.
        text(p, QRectF(c.left() + 12, ty, c.width() - 24, 34), link.title, font(13, QFont::DemiBold), ink(dark),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        ty += 40;
        // A negative number means the link is in no collection; the card keeps its height and the
        // row stays empty.
        if (link.collection >= 0) {
            // The collection's symbol and name, in the sidebar's icon colour.
            static const char *collections[][2] = {{"Design", "paintpalette"}, {"Reading", "book"}, {"Travel", "airplane"}};
            // The table ends at 2, so a higher number gets the “Work” pair and is not read past
            // the end.
            const bool known = link.collection <= 2;
            const QString name = QString::fromLatin1(known ? collections[link.collection][0] : "Work");
            const QString mark = QString::fromLatin1(known ? collections[link.collection][1] : "briefcase");
            const QFont pillFont = font(10.5, QFont::Medium);
            // Padding 7, symbol 11, gap 3, name, padding 7: a name 30 wide makes a pill of 58.
            const QRectF pill(c.left() + 12, ty, 7 + 11 + 3 + textWidth(name, pillFont) + 7, 18);
            QColor ground = accent();
            ground.setAlphaF(0.12f);
            capsule(p, pill, ground);
            const QColor ink = ThemePalette::current().sidebarIcon.color(dark);
            symbol(p, mark, QRectF(pill.left() + 7, pill.center().y() - 5.5, 11, 11), ink);
            text(p, pill.adjusted(7 + 11 + 3, 0, 0, 0), name, pillFont, ink);
        }
        // Drawn after the picture and the fill, so the border lies over their edges; only its
        // colour and width differ when highlighted.
        roundRect(p, c, 14, Qt::transparent, highlighted ? accent() : primary(dark, 0.09), highlighted ? 2 : 1);
        if (link.favourite) {
            const QRectF badge(c.left() + 8, c.top() + 8, 24, 24);
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(0x000000, 0.28));
            p.drawEllipse(badge);
            symbol(p, QStringLiteral("star.fill"), badge.adjusted(6, 6, -6, -6), QColor::fromRgbF(0.96f, 0.70f, 0.f));
        }
        });
    };
    // The pasted card's cell comes first and is kept from the start, so nothing moves.
    for (int cell = 0; cell < 8; ++cell) {
        // The cells run along the rows: cell 5 is the second column of the second row.
        const QRectF c(left + (cell % 4) * (cw + 16), y + (cell / 4) * (ch + 16), cw, ch);
        if (cell == 0) {
            // Before the paste the cell stays empty, but the other cards are already in their
            // final places.
            const double b = pastedCard(t);
            if (b <= 0)
                continue;
            // The values settle at different speeds: at b = 0.5 the first is already 1 and the
            // last has gone from -90 to -11.25. At b = 1 the scale is 1 and the last value 0, so
            // the card rests exactly in its cell.
            transformed(p, c, std::min(1.0, 2 * b), 0.6 + 0.4 * TourCurves::easeOutBack(b), -90 * std::pow(1 - b, 3),
                        [&] { linkCard(TourSamples::pastedLink(), c, pastedHighlighted(t)); });
        } else {
            // Cells 1 to 7 read links 0 to 6, so the sample list needs at least seven entries. The
            // entrance is counted from the same shifted index.
            popIn(p, c, bookmarksCard(cell - 1, t), [&] { linkCard(TourSamples::bookmarkLinks().at(cell - 1), c, false); });
        }
    }
    const double o = notice(t);
    if (o > 0) {
        const QString message = tr("Saved %1").arg(TourSamples::pastedLink().site);
        // 16 of padding on each side, a gap of 12 and 60 for Undo: a message 120 wide gives 224.
        const double w = textWidth(message, font(13)) + 32 + 12 + 60;
        // Rises while it fades in: 20 below its final place at the start, 10 at o = 0.5, and 18
        // above the canvas's lower edge at rest.
        const QRectF n((canvas.width() - w) / 2, canvas.height() - 18 - 42 + 20 * (1 - o), w, 42);
        p.save();
        // Set outright and not multiplied, as this block is inside no entrance of its own.
        p.setOpacity(o);
        shadow(p, n, 21, 12, 6, 0.2);
        capsule(p, n, dark ? rgb(0x3A3A3C) : rgb(0xFFFFFF), primary(dark, 0.1));
        text(p, QRectF(n.left() + 16, n.top(), w, 42), message, font(13), ink(dark));
        const QRectF undo(n.right() - 16 - 60, n.top() + 10, 60, 22);
        capsule(p, undo, accent());
        text(p, undo, tr("Undo"), font(12, QFont::DemiBold), onAccent(), Qt::AlignCenter);
        p.restore();
    }
}

// Can be called with any numbers as long as there is a workspace: a negative index counts as 0,
// one too large wraps round (index 4 of 3 gives 1), and an unknown link returns empty lines.
SideCard::Lines workspaceLinkLines(int index, int link)
{
    const auto &all = TourSamples::workspaceContents();
    const auto &links = all.at(std::size_t(std::max(0, index)) % all.size()).links;
    if (link < 0 || link >= links.size())
        return {};
    const auto &l = links.at(link);
    // As the page's own link cards: when it was saved, then the site, in the page's words.
    SideCard::Lines lines;
    lines.name = l.title;
    // Looked up in the context of another class. Context, source text and note have to match the
    // entry there exactly, or the words stay untranslated.
    lines.place = QCoreApplication::translate("WorkspaceLinkItem", "Saved %1",
                                              "On a workspace's link; the value is how long ago the link was saved (“3 days ago”)")
                      .arg(l.saved);
    lines.detail = l.host;
    return lines;
}

// Keeps the order of BookmarkFilters::all(); paintBookmarks() relies on it when it looks up the
// symbols and places the dividing line.
QStringList bookmarksFilterTitles()
{
    QStringList titles;
    for (const BookmarkFilter filter : BookmarkFilters::all())
        titles << BookmarkFilters::title(filter);
    return titles;
}

}
