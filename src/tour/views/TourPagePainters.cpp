#include "tour/views/TourPictures.h"

#include "browser/views/SizeText.h"
#include "platform/PlatformWords.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "tools/clean/Storage.h"
#include "tools/clean/views/CleanCards.h"
#include "tools/clean/views/StorageCard.h"
#include "tour/TourSamples.h"
#include "tour/TourTimelines.h"
#include "tour/WorkspacesDemo.h"
#include "tour/views/TourPaint.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

using namespace TourPaint;

namespace TourPictures {

namespace {

void folderIcon(QPainter &p, const QPointF &at, double width, quint32 base, const QString &sym = {})
{
    FolderIcon icon;
    icon.width = width;
    icon.palette = FolderPalette::fromBase(base);
    icon.symbol = sym;
    icon.devicePixelRatio = 2;
    icon.paint(&p, at);
}

// A page icon with its extension, for made-up documents.
void pageIcon(QPainter &p, const QRectF &r, const QString &ext, quint32 colour)
{
    const QRectF page(r.left() + r.width() * 0.12, r.top(), r.width() * 0.76, r.height());
    roundRect(p, page, 4, Qt::white, rgb(0x000000, 0.15));
    const QRectF band(page.left(), page.bottom() - page.height() * 0.34, page.width(), page.height() * 0.22);
    p.fillRect(band, rgb(colour));
    text(p, band, ext.toUpper(), font(std::max(6.0, r.height() * 0.16), QFont::Bold), Qt::white, Qt::AlignCenter);
}

}

namespace {

// A made-up suggestion as the Smart Clean page's model holds it.
BrushUp::Suggestion suggestionFor(const TourSamples::CleanSuggestion &sample)
{
    BrushUp::Suggestion suggestion;
    switch (sample.kind) {
    case TourSamples::CleanKind::developerCaches: suggestion.kind = BrushUp::Kind::developerCaches; break;
    case TourSamples::CleanKind::installers: suggestion.kind = BrushUp::Kind::installers; break;
    case TourSamples::CleanKind::oldDownloads: suggestion.kind = BrushUp::Kind::oldDownloads; break;
    case TourSamples::CleanKind::duplicates: suggestion.kind = BrushUp::Kind::duplicates; break;
    case TourSamples::CleanKind::bigFiles: suggestion.kind = BrushUp::Kind::bigFiles; break;
    }
    for (const auto &sampleItem : sample.items) {
        BrushUp::Item item;
        item.url = sampleItem.name;
        item.name = sampleItem.name;
        item.bytes = sampleItem.bytes;
        suggestion.items.append(item);
    }
    return suggestion;
}


}

void paintClean(QPainter &p, const QSizeF &canvas, double t, bool dark)
{
    using namespace TourTimelines;
    using TourCurves::halfSecond;
    const double left = 32, width = canvas.width() - 64;
    double y = 28;
    const QRectF header(left, y, width, 56);
    popIn(p, header, halfSecond(t, cleanHeaderStart()), [&] {
        text(p, QRectF(left, y, width, 28), tr("Smart Clean"), font(22, QFont::Bold), ink(dark));
        text(p, QRectF(left, y + 31, width, 20),
             PlatformWords::adapt(tr("Keep your Mac roomy. Nothing goes until you've seen it, everything goes to the "
                                     "Trash, and Undo brings it back.")),
             font(13), secondaryInk(dark));
    });
    y += 56 + 22;
    // The program's own storage card with made-up values, drawn once into the picture's cache.
    StorageCard::Inputs inputs;
    inputs.disk = BrushUp::Disk{PlatformWords::systemName(), TourSamples::kDiskTotal, TourSamples::kDiskAvailable};
    inputs.parts = BrushUp::storageParts(TourSamples::kDiskTotal, TourSamples::kDiskAvailable, 402'300'000'000,
                                         96'400'000'000, 61'800'000'000);
    inputs.trashBytes = 1'200'000'000;
    inputs.couldFree = TourSamples::cleanCouldFree();
    static double storageHeight = 0;
    if (storageHeight <= 0) {
        StorageCard probe;
        probe.setInputs(inputs);
        probe.resize(int(width), probe.sizeHint().height());
        storageHeight = std::max({120, probe.sizeHint().height(), probe.minimumSizeHint().height()});
    }
    const QRectF storage(left, y, width, storageHeight);
    popIn(p, storage, halfSecond(t, cleanStorageStart()), [&] {
        layer(p, QStringLiteral("storagecard|%1|%2").arg(dark).arg(accent().rgb()), storage, [&](QPainter &lp, const QRectF &) {
            StorageCard card;
            card.setPalette(widgetPalette(dark));
            card.setInputs(inputs);
            card.resize(int(width), int(storageHeight));
            card.ensurePolished();
            card.render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
        });
    });
    y += storageHeight + 22;
    for (const bool safe : {true, false}) {
        QList<TourSamples::CleanSuggestion> row;
        for (const auto &s : TourSamples::cleanSuggestions())
            if (s.safe() == safe)
                row << s;
        if (row.isEmpty())
            continue;
        // The section header row has no entrance of its own.
        const QString label = safe ? tr("Safe to remove") : tr("Look first");
        const QFont lf = font(12, QFont::DemiBold);
        const double lw = textWidth(label, lf) + 30;
        capsule(p, QRectF(left, y, lw, 24), safe ? rgb(0x2E9E5B, 0.15) : rgb(0xF0A73A, 0.18));
        symbol(p, safe ? QStringLiteral("checkmark.shield") : QStringLiteral("eye"), QRectF(left + 8, y + 5, 14, 14),
               safe ? rgb(0x2E9E5B) : rgb(0xC98A1D));
        text(p, QRectF(left + 24, y, lw, 24), label, lf, safe ? rgb(0x2E9E5B) : rgb(0xC98A1D));
        const QString total = SizeText::byteCount(TourSamples::cleanSectionBytes(safe));
        text(p, QRectF(left + lw + 10, y, 120, 24), total, font(13, QFont::DemiBold), ink(dark));
        p.fillRect(QRectF(left + lw + 20 + textWidth(total, font(13, QFont::DemiBold)), y + 12,
                          width - lw - 30 - textWidth(total, font(13, QFont::DemiBold)), 1),
                   primary(dark, 0.08));
        y += 24 + 16;
        for (int i = 0; i < row.size(); ++i) {
            const QRectF c(left + i * 280, y, 260, CleanSuggestionCard::kHeight);
            popIn(p, c, halfSecond(t, cleanCardStart(safe, i)), [&] {
                // The Smart Clean page's own card, painted once into the picture's cache.
                layer(p, QStringLiteral("clean|%1|%2|%3").arg(row[i].title).arg(dark).arg(accent().rgb()), c,
                      [&](QPainter &lp, const QRectF &) {
                          CleanSuggestionCard view(suggestionFor(row[i]));
                          view.setPalette(widgetPalette(dark));
                          view.resize(c.size().toSize());
                          view.ensurePolished();
                          view.render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
                      });
            });
        }
        y += CleanSuggestionCard::kHeight + 22;
    }
}

void paintWorkspace(QPainter &p, const QSizeF &canvas, int index, double local, bool dark)
{
    // Both lists are read with one index: it must be valid in each.
    if (index < 0 || std::size_t(index) >= WorkspacesDemo::kExampleCount
        || std::size_t(index) >= TourSamples::kWorkspaceContentCount)
        return;
    const auto &example = WorkspacesDemo::examples().at(index);
    const auto &contents = TourSamples::workspaceContents()[std::size_t(index)];
    const double width = canvas.width();
    // Cover.
    const QRectF cover(0, 0, width, 150);
    QLinearGradient g(cover.topLeft(), cover.bottomRight());
    g.setColorAt(0, rgb(example.colour).lighter(130));
    g.setColorAt(1, rgb(example.colour));
    p.fillRect(cover, g);
    text(p, QRectF(28, 36, 800, 44), example.name, font(32, QFont::Bold), Qt::white);
    text(p, QRectF(28, 80, 800, 22), example.description, font(15), rgb(0xFFFFFF, 0.85));
    text(p, QRectF(28, 106, 800, 20),
         tr("%1 folders · %2 files").arg(contents.folders.size()).arg(contents.pictures.size() + contents.documents.size()),
         font(12), rgb(0xFFFFFF, 0.75));
    const QRectF add(width - 130, 36, 64, 24);
    roundRect(p, add, 6, rgb(example.colour).darker(115));
    text(p, add, QStringLiteral("+ ") + tr("Add"), font(13, QFont::Medium), Qt::white, Qt::AlignCenter);
    // Tabs.
    double x = 28;
    const QStringList tabs{tr("Overview"), tr("Folders"), tr("Images"), tr("Documents"), tr("Links")};
    for (int i = 0; i < tabs.size(); ++i) {
        const double w = textWidth(tabs[i], font(13, QFont::DemiBold)) + 24;
        const QRectF tab(x, 164, w, 28);
        if (i == 0)
            capsule(p, tab, rgb(example.colour, 0.16));
        text(p, tab, tabs[i], font(13, QFont::DemiBold), i == 0 ? rgb(example.colour) : secondaryInk(dark), Qt::AlignCenter);
        x += w + 6;
    }
    double y = 214;
    auto heading = [&](const QString &title, qsizetype count) {
        text(p, QRectF(28, y, 200, 18), title, font(13, QFont::DemiBold), ink(dark));
        text(p, QRectF(36 + textWidth(title, font(13, QFont::DemiBold)), y, 40, 18), QString::number(count), font(12),
             secondaryInk(dark));
        y += 30;
    };
    const double cellWidth = (width - 56 - 32) / 3;
    auto sideCard = [&](int slot, double cx, const std::function<void(QPainter &, const QRectF &)> &icon, const QString &name,
                        const QString &line1, const QString &line2) {
        const QRectF c(cx, y, cellWidth, 74);
        popIn(p, c, TourTimelines::workspaceItem(slot, local), [&] {
            layer(p, QStringLiteral("wscard|%1|%2|%3|%4").arg(name, line1, line2).arg(dark), c, [&](QPainter &p, const QRectF &) {
            p.translate(-c.topLeft());
            roundRect(p, c, 12, card(dark), primary(dark, 0.08));
            icon(p, QRectF(c.left() + 12, c.top() + 12, 50, 50));
            text(p, QRectF(c.left() + 74, c.top() + 12, cellWidth - 86, 18), name, font(13, QFont::DemiBold), ink(dark));
            text(p, QRectF(c.left() + 74, c.top() + 31, cellWidth - 86, 16), line1, font(11.5), secondaryInk(dark));
            text(p, QRectF(c.left() + 74, c.top() + 48, cellWidth - 86, 16), line2, font(11.5), secondaryInk(dark));
            });
        });
    };
    heading(tr("Folders"), contents.folders.size());
    for (int i = 0; i < contents.folders.size(); ++i) {
        const auto &f = contents.folders[i];
        sideCard(i, 28 + i * (cellWidth + 16),
                 [&](QPainter &p, const QRectF &r) {
                     folderIcon(p, QPointF(r.left(), r.top() + 3), 50, example.colour,
                                f.placeSymbol == QLatin1String("photo") ? f.placeSymbol : QString());
                 },
                 f.name, f.place, tr("%1 items · %2").arg(f.items).arg(f.size));
    }
    y += 74 + 24;
    heading(tr("Images"), contents.pictures.size());
    x = 28;
    for (int i = 0; i < contents.pictures.size(); ++i) {
        const auto &pic = contents.pictures[i];
        const QRectF tile(x, y, pic.width, 150);
        popIn(p, tile, TourTimelines::workspaceItem(i + 2, local), [&] {
            shadowedLayer(p, QStringLiteral("wspic|") + pic.name, tile, 14, 8, 4, 0.16, [&](QPainter &p, const QRectF &) {
            p.translate(-tile.topLeft());
            p.save();
            QPainterPath clip;
            clip.addRoundedRect(tile, 14, 14);
            p.setClipPath(clip, Qt::IntersectClip);
            QLinearGradient pg(tile.topLeft(), tile.bottomLeft());
            pg.setColorAt(0, rgb(pic.top));
            pg.setColorAt(1, rgb(pic.bottom));
            p.fillRect(tile, pg);
            symbol(p, pic.symbol, QRectF(tile.center().x() - 27, tile.center().y() - 41, 54, 54), rgb(0xFFFFFF, 0.42));
            QLinearGradient shade(QPointF(0, tile.bottom() - 74), QPointF(0, tile.bottom()));
            shade.setColorAt(0, rgb(0x000000, 0));
            shade.setColorAt(1, rgb(0x000000, 0.7));
            p.fillRect(QRectF(tile.left(), tile.bottom() - 74, tile.width(), 74), shade);
            text(p, QRectF(tile.left() + 12, tile.bottom() - 44, tile.width() - 24, 18), pic.name, font(13, QFont::DemiBold), Qt::white);
            text(p, QRectF(tile.left() + 12, tile.bottom() - 26, tile.width() - 24, 16), pic.detail, font(11), rgb(0xFFFFFF, 0.85));
            p.restore();
            });
        });
        x += pic.width + 14;
    }
    const QRectF addTile(x, y, 104, 150);
    popIn(p, addTile, TourTimelines::workspaceItem(5, local), [&] {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPen dash(primary(dark, 0.16), 1.5);
        dash.setDashPattern({6 / 1.5, 5 / 1.5});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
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
        sideCard(i + 6, 28 + i * (cellWidth + 16),
                 [&](QPainter &p, const QRectF &r) { pageIcon(p, r.adjusted(2, 2, -2, -2), d.ext, d.ext == QLatin1String("pdf") ? 0xE2506B : 0x3D9BEA); },
                 d.name, parts.value(0), parts.size() > 1 ? parts.value(1) + QStringLiteral(" · ") + d.size : d.size);
    }
    y += 74 + 24;
    heading(tr("Links"), contents.links.size());
    for (int i = 0; i < contents.links.size(); ++i) {
        const auto &l = contents.links[i];
        sideCard(i + 9, 28 + i * (cellWidth + 16),
                 [&](QPainter &p, const QRectF &r) {
                     const QRectF well(r.left() + 5, r.top() + 5, 40, 40);
                     roundRect(p, well, 10.4, dark ? rgb(0x232326) : rgb(0xF2F2F5));
                     const QRectF tile(well.center().x() - 14.4, well.center().y() - 14.4, 28.8, 28.8);
                     roundRect(p, tile, 6.336, rgb(l.colour));
                     text(p, tile, l.letter, font(l.letter.size() > 1 ? 11 : 14, QFont::Bold), Qt::white, Qt::AlignCenter);
                 },
                 l.title, tr("Saved %1").arg(l.saved), l.host);
    }
}

void paintBookmarks(QPainter &p, const QSizeF &canvas, double t, bool dark)
{
    using namespace TourTimelines;
    const double left = 28, width = canvas.width() - 56;
    double y = 24;
    const QRectF header(left, y, width, 44);
    popIn(p, header, bookmarksHeader(t), [&] {
        text(p, QRectF(left, y, 400, 28), tr("All Bookmarks"), font(22, QFont::Bold), ink(dark));
        text(p, QRectF(left, y + 29, 400, 16), tr("12 links"), font(12), secondaryInk(dark));
        const QRectF addButton(left + width - 100, y + 10, 100, 24);
        roundRect(p, addButton, 6, accent());
        text(p, addButton, QStringLiteral("+ ") + tr("Add Link"), font(13, QFont::Medium), Qt::white, Qt::AlignCenter);
        const double f = pasteChip(t);
        const double right = addButton.left() - 12;
        p.save();
        p.setOpacity(p.opacity() * (1 - f));
        text(p, QRectF(right - 300, y + 10, 300, 24), tr("Ctrl+V pastes a link"), font(12), secondaryInk(dark),
             Qt::AlignRight | Qt::AlignVCenter);
        p.restore();
        p.save();
        p.setOpacity(p.opacity() * f);
        const QRectF cap(right - 48, y + 11, 48, 22);
        roundRect(p, cap, 5, Qt::transparent, primary(dark, 0.2));
        text(p, cap, QStringLiteral("Ctrl+V"), font(12, QFont::DemiBold), ink(dark), Qt::AlignCenter);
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
        const QList<QPair<QString, QString>> chips{{tr("All"), {}},
                                                   {tr("Articles"), QStringLiteral("doc.text")},
                                                   {tr("Videos"), QStringLiteral("play.rectangle")},
                                                   {tr("Images"), QStringLiteral("photo")},
                                                   {tr("Files"), QStringLiteral("doc")},
                                                   {tr("Favourites"), QStringLiteral("star")}};
        for (int i = 0; i < chips.size(); ++i) {
            if (i == 5) {
                p.fillRect(QRectF(x + 3, y + 5, 1, 16), primary(dark, 0.15));
                x += 7 + 6;
            }
            const double w = 22 + (chips[i].second.isEmpty() ? 0 : 16) + textWidth(chips[i].first, font(12, QFont::DemiBold));
            const QRectF chip(x, y, w, 26);
            capsule(p, chip, i == 0 ? accent() : primary(dark, 0.07));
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
    const double cw = (width - 3 * 16) / 4;
    const double ch = 148 + 12 + 15 + 6 + 34 + 6 + 18 + 12;
    auto linkCard = [&](const TourSamples::TourLink &link, const QRectF &c, bool highlighted) {
        const QString key = QStringLiteral("bookmark|%1|%2|%3|%4").arg(link.title).arg(dark).arg(highlighted).arg(accent().rgb());
        shadowedLayer(p, key, c, 14, 10, 4, 0.06, [&](QPainter &p, const QRectF &) {
        p.translate(-c.topLeft());
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(c, 14, 14);
        p.setClipPath(clip, Qt::IntersectClip);
        p.fillRect(c, card(dark));
        QLinearGradient g(c.topLeft(), QPointF(c.right(), c.top() + 148));
        g.setColorAt(0, rgb(link.base).lighter(125));
        g.setColorAt(1, rgb(link.base));
        p.fillRect(QRectF(c.left(), c.top(), c.width(), 148), g);
        symbol(p, link.symbol, QRectF(c.center().x() - 19, c.top() + 55, 38, 38), rgb(0xFFFFFF, 0.9));
        p.restore();
        double ty = c.top() + 148 + 12;
        symbol(p, QStringLiteral("globe"), QRectF(c.left() + 12, ty, 15, 15), secondaryInk(dark));
        text(p, QRectF(c.left() + 33, ty - 2, c.width() - 45, 19), link.site, font(11), secondaryInk(dark));
        ty += 21;
        text(p, QRectF(c.left() + 12, ty, c.width() - 24, 34), link.title, font(13, QFont::DemiBold), ink(dark),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        ty += 40;
        if (link.collection >= 0) {
            static const char *names[] = {"Design", "Reading", "Travel"};
            const QString name = QString::fromLatin1(link.collection <= 2 ? names[link.collection] : "Work");
            const QRectF pill(c.left() + 12, ty, textWidth(name, font(10.5, QFont::Medium)) + 14, 18);
            QColor ground = accent();
            ground.setAlphaF(0.12f);
            capsule(p, pill, ground);
            text(p, pill, name, font(10.5, QFont::Medium), accent(), Qt::AlignCenter);
        }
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
        const QRectF c(left + (cell % 4) * (cw + 16), y + (cell / 4) * (ch + 16), cw, ch);
        if (cell == 0) {
            const double b = pastedCard(t);
            if (b <= 0)
                continue;
            transformed(p, c, std::min(1.0, 2 * b), 0.6 + 0.4 * TourCurves::easeOutBack(b), -90 * std::pow(1 - b, 3),
                        [&] { linkCard(TourSamples::pastedLink(), c, pastedHighlighted(t)); });
        } else {
            popIn(p, c, bookmarksCard(cell - 1, t), [&] { linkCard(TourSamples::bookmarkLinks().at(cell - 1), c, false); });
        }
    }
    const double o = notice(t);
    if (o > 0) {
        const QString message = tr("Saved %1").arg(TourSamples::pastedLink().site);
        const double w = textWidth(message, font(13)) + 32 + 12 + 60;
        const QRectF n((canvas.width() - w) / 2, canvas.height() - 18 - 42 + 20 * (1 - o), w, 42);
        p.save();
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

}
