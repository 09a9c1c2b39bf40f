/*
 * Draws the tour's picture of the Home page for one instant of the page clock. paintHome lays out
 * a fixed column centred on the canvas and paints it back to front: the page under a dimming
 * opacity, then the search field, the results panel and the stickers. What moves is asked of
 * HomeTourPicture with t, so no animation state is held here. Still parts go through layer or
 * shadowedLayer under a string key and are reused, so a key has to name whatever can change in its
 * drawing. Several parts borrow the real Home page's widgets and texts.
 */
#include "tour/views/TourPictures.h"

#include "home/HomeGreeting.h"
#include "home/HomeStickers.h"
#include "home/RecentTimeText.h"
#include "home/views/DiskSpaceWidget.h"
#include "home/views/DownloadsInboxWidget.h"
#include "home/views/HomeFieldExample.h"
#include "home/views/HomeResults.h"
#include "home/views/HomeToolTile.h"
#include "home/views/HomeWidgetCard.h"
#include "home/views/StickerDrawing.h"
#include "home/views/HomeView.h"
#include "home/views/HomeWidgetsSection.h"
#include "home/views/TodayWidget.h"
#include "home/views/WorldClockWidget.h"
#include "browser/search/views/QuickSwitchKindChips.h"
#include "browser/views/ViewLook.h"
#include "home/HomeWidgets.h"
#include "browser/views/SizeText.h"
#include "platform/Clock.h"
#include "tour/HomeTourPicture.h"
#include "tour/views/TourFilePicture.h"
#include "tour/views/TourPaint.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QMimeDatabase>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetricsF>
#include <QLayout>

using namespace TourPaint;

namespace TourPictures {

namespace {

using FileKind = TourFilePicture::Kind;

void paintFile(QPainter &p, FileKind kind, const QRectF &r)
{
    TourFilePicture::paint(p, kind, r);
}

// The kind chips' height, as the switcher draws them.
constexpr double kChipsHeight = 26;

QColor tourCard(bool dark)
{
    return dark ? rgb(0x323234) : rgb(0xFFFFFF);
}

// The word typed so far, the focus and the caret all follow from t. The text runs from the left,
// while the note, its lock and the clear cross are placed back from the right edge.
void searchField(QPainter &p, const QRectF &r, double t, bool dark)
{
    const QString typed = HomeTourPicture::typedWord(t);
    const bool focused = HomeTourPicture::fieldFocused(t);
    shadow(p, r, 20, 20, 10, 0.18);
    roundRect(p, r, 20, tourCard(dark), [&] {
        // The edge is the purple at 0.55 opacity with focus and 0.22 without; the lambda is called
        // on the spot to yield that colour.
        QColor c = purple(dark);
        c.setAlphaF(focused ? 0.55f : 0.22f);
        return c;
    }());
    symbol(p, QStringLiteral("magnifyingglass"), QRectF(r.left() + 22, r.center().y() - 10, 20, 20), purple(dark));
    const QFont f = font(18);
    // The caret below is placed by the width of this string, so the text has to be measured in the
    // same font it is drawn in.
    const QString shown = typed.isEmpty() ? homeFieldPlaceholder() : typed;
    const double x = r.left() + 22 + 20 + 12;
    text(p, QRectF(x, r.top(), 400, r.height()), shown, f, typed.isEmpty() ? secondaryInk(dark) : ink(dark));
    if (HomeTourPicture::caretShown(t))
        p.fillRect(QRectF(x + textWidth(shown, f) + 1, r.center().y() - 11, 2, 22), purple(dark));
    const QString onThis = HomeView::onThisComputerNote();
    // The 18 holds the 12-point lock, a gap of 4 and 2 to spare. A longer translation moves the
    // lock and the cross further left and leaves the right margin as it is.
    const double labelWidth = textWidth(onThis, font(11)) + 18;
    if (!typed.isEmpty())
        symbol(p, QStringLiteral("xmark.circle.fill"), QRectF(r.right() - 20 - labelWidth - 28, r.center().y() - 8, 16, 16),
               tertiaryInk(dark));
    symbol(p, QStringLiteral("lock"), QRectF(r.right() - 20 - labelWidth, r.center().y() - 6, 12, 12), secondaryInk(dark));
    text(p, QRectF(r.right() - 20 - labelWidth + 16, r.top(), labelWidth, r.height()), onThis, font(11), secondaryInk(dark));
}

// Lays the hits out from top to bottom with a running y. The still background is one kept layer,
// and each group of hits pops in over it at its own time after the typing ends.
void resultsPanel(QPainter &p, const QRectF &field, double t, bool dark)
{
    const double f = HomeTourPicture::found(t);
    if (f <= 0)
        return;
    // The rows start at offsets from this moment: folders 0.3 s, documents 0.45, 0.57 and 0.69 s,
    // the picture 0.85 s, so they arrive in reading order.
    const double T = HomeTourPicture::typingEnd();
    const QRectF panel(field.left(), field.top() + HomeTourPicture::resultsOffset(f), 760, 436);
    p.save();
    p.setOpacity(HomeTourPicture::resultsOpacity(f));
    shadow(p, panel, 18, 22, 12, 0.2);
    // The first heading's place, 78 points below the panel's top. It repeats the steps hy takes
    // inside the layer, since a reused layer doesn't run that code and can't move y; change both
    // together.
    double y = panel.top() + 10 + 26 + kChipsHeight + 10 + 6;
    // The panel, its line, the kind chips and the headings stay still: drawn once.
    layer(p, QStringLiteral("results|%1|%2").arg(dark).arg(accent().rgb()), panel, [&](QPainter &p, const QRectF &) {
        // The layer's painter has its origin at the box's corner. Shifting back lets the body use
        // page coordinates, and the kept drawing still fits when the panel slides to another
        // offset.
        p.translate(-panel.topLeft());
        roundRect(p, panel, 18, dark ? rgb(0x2C2C2E) : rgb(0xFFFFFF), dark ? rgb(0xFFFFFF, 0.1) : rgb(0x000000, 0.09));
        double hy = panel.top() + 10;
        text(p, QRectF(panel.left() + 16, hy, 700, 16), HomeResults::everythingHeader(),
             font(11.5), secondaryInk(dark));
        hy += 26;
        // The switcher's own kind chips, cut at the panel's width.
        p.save();
        p.setClipRect(panel, Qt::IntersectClip);
        QuickSwitchKindChips chips(QuickSwitchKindChips::Flow::oneLine);
        chips.setChip(QuickSwitchItem::Chip::all, HomeTourPicture::chipCount);
        paintView(p, chips, QPointF(panel.left() + 14, hy));
        hy += kChipsHeight + 10;
        p.restore();
        p.fillRect(QRectF(panel.left(), hy, 760, 1), dark ? rgb(0xFFFFFF, 0.1) : rgb(0x000000, 0.09));
        hy += 6;
        // Mirrors the steps y takes further down: 27 for a heading, 58 for the folder cards and 44
        // for each of three documents. The headings land 0, 85 and 244 points below hy, and a
        // change to a row's height has to be made here too.
        const double headings[] = {hy, hy + 27 + 58, hy + 27 + 58 + 27 + 3 * 44};
        const char *titles[] = {"Folders", "Documents", "Images"};
        for (int i = 0; i < 3; ++i)
            text(p, QRectF(panel.left() + 16, headings[i] + 10, 300, 13), tr(titles[i]).toUpper(), font(10.5, QFont::Bold),
                 secondaryInk(dark));
    });
    // Only moves y past a heading's 27 points; the words are already in the layer above.
    auto heading = [&](const QString &) { y += 27; };
    heading(tr("Folders"));
    // Two cards of 364 with a gap of 8 fill the 736 points, which leaves 12 at either side of the
    // panel.
    const QRectF folders(panel.left() + 12, y, 736, 52);
    popIn(p, folders, HomeTourPicture::rowProgress(t, T + 0.3), [&] {
        // The accent is part of the key because the first card is filled and edged with it;
        // without it a new accent would leave the old colour on the kept drawing.
        layer(p, QStringLiteral("folderhits|%1|%2").arg(dark).arg(accent().rgba()), folders, [&](QPainter &p, const QRectF &) {
        p.translate(-folders.topLeft());
        const struct {
            const char *name;
            quint32 colour;
            const char *place;
            int items;
        } cards[] = {{"Invoices 2026", 0x3DAA6A, "~/Documents/Taxes", 14}, {"Client invoices", 0x6B56DC, "~/Documents/Work", 6}};
        for (int i = 0; i < 2; ++i) {
            const QRectF c(folders.left() + i * 372, folders.top(), 364, 52);
            // The first card is the one picked, in the accent as a picked row is.
            QColor fill = accent(), edge = accent();
            fill.setAlphaF(0.2f);
            edge.setAlphaF(0.55f);
            roundRect(p, c, 8, i == 0 ? fill : primary(dark, 0.04), i == 0 ? edge : primary(dark, 0.08));
            folderIcon(p, QPointF(c.left() + 12, c.center().y() - 10.5), 24, cards[i].colour);
            text(p, QRectF(c.left() + 46, c.top() + 8, 300, 18), tr(cards[i].name), font(13, QFont::DemiBold), ink(dark));
            text(p, QRectF(c.left() + 46, c.top() + 27, 300, 16),
                 QStringLiteral("%1 · %2").arg(QString::fromUtf8(cards[i].place), tr("%1 items").arg(cards[i].items)),
                 font(11.5), secondaryInk(dark));
        }
        });
    });
    // The cards' 52 points and 6 of space before the next heading.
    y += 58;
    heading(tr("Documents"));
    // Looked up in the icon theme once and kept for the run. The generic name steps in when the
    // theme lacks the specific icon, and if both are missing the icon is null and the rows draw a
    // symbol instead.
    static const QIcon pdfIcon = [] {
        const QMimeType pdf = QMimeDatabase().mimeTypeForName(QStringLiteral("application/pdf"));
        return QIcon::fromTheme(pdf.iconName(), QIcon::fromTheme(pdf.genericIconName()));
    }();
    const QList<QPair<QString, QString>> docs{
        {tr("Invoice March.pdf"), tr("“Total due: €1,240” · ~/Documents/Taxes")},
        {tr("Invoice – Studio Rent.pdf"), QStringLiteral("~/Downloads")},
        {tr("Freelance invoice template.pdf"), tr("“invoice number” · ~/Documents/Work")}};
    for (int i = 0; i < docs.size(); ++i) {
        const QRectF row(panel.left(), y, 760, 44);
        popIn(p, row, HomeTourPicture::rowProgress(t, T + 0.45 + 0.12 * i), [&] {
            // The file's name tells the three rows apart; a key shared by them would show the same
            // drawing three times.
            layer(p, QStringLiteral("dochit|%1|%2").arg(docs[i].first).arg(dark), row, [&](QPainter &p, const QRectF &) {
            p.translate(-row.topLeft());
            if (!pdfIcon.isNull())
                pdfIcon.paint(&p, QRect(int(row.left() + 16), int(row.top() + 10), 24, 24));
            else
                symbol(p, QStringLiteral("doc.richtext"), QRectF(row.left() + 16, row.top() + 10, 24, 24), rgb(0xE2506B));
            text(p, QRectF(row.left() + 52, row.top() + 4, 600, 18), docs[i].first, font(13, QFont::DemiBold), ink(dark));
            text(p, QRectF(row.left() + 52, row.top() + 22, 600, 16), docs[i].second, font(11.5), secondaryInk(dark));
            });
        });
        // Advances outside popIn, so the layout below doesn't depend on how far a row's entrance
        // has come.
        y += 44;
    }
    heading(tr("Images"));
    const QRectF picture(panel.left() + 16, y, 728, 80);
    popIn(p, picture, HomeTourPicture::rowProgress(t, T + 0.85), [&] {
        layer(p, QStringLiteral("picturehit|%1").arg(dark), picture, [&](QPainter &p, const QRectF &) {
        p.translate(-picture.topLeft());
        // The saved state ends the rounded clip after the thumbnail; otherwise the name and place
        // to its right would be cut away.
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(QRectF(picture.left(), picture.top(), 120, 80), 8, 8);
        p.setClipPath(clip, Qt::IntersectClip);
        paintFile(p, FileKind::scan, QRectF(picture.left(), picture.top(), 120, 80));
        p.restore();
        text(p, QRectF(picture.left() + 130, picture.top() + 22, 400, 18), tr("Invoice scan.jpg"), font(12, QFont::DemiBold), ink(dark));
        text(p, QRectF(picture.left() + 130, picture.top() + 40, 400, 16), QStringLiteral("~/Desktop"), font(11), secondaryInk(dark));
        });
    });
    p.restore();
}

// Home's own quick chips, in their order, centred on `centreX`, 10 points apart.
void quickChips(QPainter &p, double centreX, double y)
{
    // Two passes: the first builds and measures the chips, the second paints them. The row's total
    // width has to be known before the first chip can be placed, and the list owns the widgets
    // until both are done.
    std::vector<std::unique_ptr<HomeChipButton>> chips;
    double total = 0;
    for (const HomeFilter filter : HomeFilters::all()) {
        chips.push_back(std::make_unique<HomeChipButton>(filter, nullptr));
        // The gap is counted from the second chip on. Chips 80, 100 and 90 wide come to 290, so
        // the first starts 145 points left of the centre.
        total += chips.back()->sizeHint().width() + (chips.size() > 1 ? 10 : 0);
    }
    double x = std::round(centreX - total / 2); // whole points: the chips' texts stay crisp
    for (const auto &chip : chips) {
        const QSize size = chip->sizeHint();
        // Centres the chip in the 32-point row: one 28 high is drawn 2 points down.
        paintView(p, *chip, QPointF(x, y + std::round((32 - size.height()) / 2.0)), size);
        x += size.width() + 10;
    }
}

// A widget card drawn as Home's own cards draw theirs: their frame and tinted title over the
// face. `key` names what the face shows, so the drawn card is kept while it stays.
void widgetCard(QPainter &outer, const QRectF &r, HomeWidgetKind kind, const QString &key, bool dark,
                const std::function<void(QPainter &, QRectF)> &face)
{
    // Read once, so that the colours in the key and those the frame and title are painted with are
    // the same.
    const ViewLook look = ViewLook::current();
    shadowedLayer(outer, QStringLiteral("widget|%1|%2|%3|%4|%5").arg(int(kind)).arg(key).arg(dark).arg(look.window.rgba()).arg(look.primary.rgba()),
          r, HomeWidgetCard::kRadius, 10, 4, 0.12, [&](QPainter &p, const QRectF &) {
        p.translate(-r.topLeft());
        HomeWidgetCard::paintFrame(p, r, look);
        const QFont titleFont = HomeWidgetCard::titleFont();
        // Measured rather than fixed, so the face starts below the title whatever the title font's
        // height.
        const double titleHeight = QFontMetricsF(titleFont).height();
        const QRectF inner = r.adjusted(HomeWidgetCard::kMarginX, HomeWidgetCard::kMarginY, -HomeWidgetCard::kMarginX,
                                        -HomeWidgetCard::kMarginY);
        text(p, QRectF(inner.left(), inner.top(), inner.width(), titleHeight), HomeWidgetKinds::title(kind).toUpper(), titleFont,
             HomeWidgetKinds::tint(kind, look.dark));
        // The face gets what is left under the title, in the same page coordinates as `r`.
        face(p, inner.adjusted(0, titleHeight + HomeWidgetCard::kSpacing, 0, 0));
    });
}

// Home's own widget view painted into a card's face: the same drawing as on the Home page,
// reading the same clock.
void paintHomeView(QPainter &p, QWidget &view, const QRectF &face)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // A widget that is not shown has not yet been given its style and font; this applies them
    // before the size hint is read.
    view.ensurePolished();
    // As in a card's layout, the view takes its own height or the room left, whichever is less
    // (a window of its own would keep its minimum height instead).
    if (view.layout())
        view.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // A hint of 90 in a face 110 high gives 90, and a hint of 140 gives 110. The lower bound of 1
    // covers a view without a valid hint, whose height is −1.
    view.resize(int(face.width()), std::min(int(face.height()), std::max(view.sizeHint().height(), 1)));
    // Places the children for the new size now, since the view is rendered straight away.
    if (view.layout())
        view.layout()->activate();
    p.save();
    p.translate(face.topLeft());
    // Without the window background flag, the card's own frame shows through behind the children.
    view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.restore();
}

// Four cards of 181 points with gaps of 12 make 760, the width of the page's column. While editing
// they wiggle and carry a badge, and the third changes from disk space to a photo.
void widgets(QPainter &p, double left, double y, double t, bool dark)
{
    const bool editing = HomeTourPicture::editing(t);
    const double swap = HomeTourPicture::swap(t);
    text(p, QRectF(left + 4, y, 300, 16), HomeWidgetsSection::title().toUpper(), font(11, QFont::Bold), secondaryInk(dark));
    text(p, QRectF(left + 456, y, 300, 16), editing ? tr("Done") : tr("Edit"), font(12), purple(dark),
         Qt::AlignRight | Qt::AlignVCenter);
    y += 28;
    const QDateTime now = Clock::shared().now();
    for (int i = 0; i < 4; ++i) {
        const QRectF r(left + i * (181 + 12), y, 181, 156);
        const double angle = HomeTourPicture::wiggle(i, t);
        // True from the first moment of the swap: the disk card is gone at once and the photo
        // grows in its place.
        const bool photo = i == 2 && swap > 0;
        // Collected in a lambda so that `transformed` can turn a whole card by its wiggle angle.
        // The captured references are good for this pass of the loop, and the lambda is used
        // within it.
        auto body = [&] {
            switch (i) {
            case 0:
                // The local date is the key, so the kept card is drawn anew when the day changes.
                widgetCard(p, r, HomeWidgetKind::today, now.toLocalTime().date().toString(Qt::ISODate), dark,
                           [&](QPainter &p, QRectF f) {
                    TodayWidget view(nullptr);
                    paintHomeView(p, view, f);
                });
                break;
            case 1:
                // The face shows fixed figures and files, so nothing about it has to go into the
                // key.
                widgetCard(p, r, HomeWidgetKind::downloadsInbox, {}, dark, [&](QPainter &p, QRectF f) {
                    text(p, QRectF(f.left(), f.top(), 40, 36), QStringLiteral("14"), font(32, QFont::DemiBold), ink(dark));
                    text(p, QRectF(f.left() + 44, f.top() + 10, 110, 20), DownloadsInboxWidget::newThisWeekText(), font(12), secondaryInk(dark));
                    const FileKind kinds[] = {FileKind::screenshot, FileKind::invoice, FileKind::notes, FileKind::beach};
                    for (int k = 0; k < 4; ++k) {
                        const QRectF thumb(f.left() + k * 35, f.top() + 44, 30, 30);
                        p.save();
                        QPainterPath clip;
                        clip.addRoundedRect(thumb, 6, 6);
                        p.setClipPath(clip, Qt::IntersectClip);
                        paintFile(p, kinds[k], thumb);
                        p.restore();
                        roundRect(p, thumb, 6, Qt::transparent, primary(dark, 0.1));
                    }
                    text(p, QRectF(f.left(), f.top() + 82, f.width(), 18), DownloadsInboxWidget::tidyTitle(), font(12), purple(dark));
                });
                break;
            case 2:
                // Leaves the switch without a disk card; the photo is painted after it.
                if (photo)
                    break;
                widgetCard(p, r, HomeWidgetKind::diskSpace, {}, dark, [&](QPainter &p, QRectF f) {
                    // Inset by 3.5, half the pen's 7 points, so the stroke stays inside a square
                    // of 58.
                    const QRectF ring(f.left() + 3.5, f.top() + 3.5, 51, 51);
                    p.setPen(QPen(primary(dark, 0.12), 7, Qt::SolidLine, Qt::FlatCap));
                    p.setBrush(Qt::NoBrush);
                    p.drawEllipse(ring);
                    p.setPen(QPen(purple(dark), 7, Qt::SolidLine, Qt::RoundCap));
                    // Qt counts arcs in sixteenths of a degree from three o'clock, with positive
                    // angles running anticlockwise. This one starts at the top and goes clockwise.
                    // Its 0.68 matches the figures below, (600 − 192) / 600, so change them
                    // together.
                    p.drawArc(ring, 90 * 16, -int(0.68 * 360 * 16));
                    const VolumeSpace disk{600'000'000'000, 192'000'000'000};
                    text(p, ring, DiskSpaceWidget::percentText(disk), font(12, QFont::DemiBold), ink(dark), Qt::AlignCenter);
                    text(p, QRectF(f.left() + 70, f.top() + 8, 90, 18), DiskSpaceWidget::freeText(disk),
                         font(13, QFont::DemiBold), ink(dark));
                    text(p, QRectF(f.left() + 70, f.top() + 26, 90, 30),
                         DiskSpaceWidget::couldFreeText(3'900'000'000), font(11.5), secondaryInk(dark),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
                    text(p, QRectF(f.left(), f.top() + 82, f.width(), 18), DiskSpaceWidget::freeUpTitle(), font(12), purple(dark));
                });
                break;
            case 3:
                // The key runs to the minute, so the clocks are drawn again once a minute and
                // reused in between. UTC keeps it independent of the computer's own time zone.
                widgetCard(p, r, HomeWidgetKind::worldClock, now.toUTC().toString(QStringLiteral("yyyyMMddHHmm")), dark,
                           [&](QPainter &p, QRectF f) {
                    WorldClockWidget view({QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/London"),
                                           QStringLiteral("Europe/Paris")},
                                          nullptr);
                    paintHomeView(p, view, f);
                });
                break;
            }
            if (photo) {
                // Grows from 0.8 to 1 along the easing curve, while the opacity on the next line
                // is already full at a swap of 0.625.
                const double s = 0.8 + 0.2 * TourCurves::easeOutBack(swap);
                transformed(p, r, std::min(1.0, 1.6 * swap), s, 0, [&] {
                    // The key leaves out `dark`, as the photo, its shade and the pale captions are
                    // the same in both looks.
                    shadowedLayer(p, QStringLiteral("photoframe"), r, 16, 10, 4, 0.12, [&](QPainter &p, const QRectF &) {
                    p.translate(-r.topLeft());
                    p.save();
                    QPainterPath clip;
                    clip.addRoundedRect(r, 16, 16);
                    p.setClipPath(clip, Qt::IntersectClip);
                    paintFile(p, FileKind::photo, r);
                    // Runs from the middle to the bottom edge. Above its start the gradient keeps
                    // its first, transparent colour, so filling the whole card darkens only the
                    // lower half, behind the captions.
                    QLinearGradient shade(r.center(), QPointF(r.center().x(), r.bottom()));
                    shade.setColorAt(0, rgb(0x000000, 0));
                    shade.setColorAt(1, rgb(0x000000, 0.55));
                    p.fillRect(r, shade);
                    p.restore();
                    text(p, QRectF(r.left() + 12, r.bottom() - 44, 160, 16), tr("Kyoto, sunset"), font(12, QFont::DemiBold), Qt::white);
                    text(p, QRectF(r.left() + 12, r.bottom() - 27, 160, 14), tr("Holiday 2026"), font(10.5), rgb(0xFFFFFF, 0.8));
                    });
                });
            }
        };
        // Scale and opacity stay at 1 here; only the angle moves the card.
        transformed(p, r, 1, 1, 0, body, angle);
        // Drawn after the turned card and outside its transform, so the badge stays upright and
        // still while the card wiggles. The photo gets none.
        if (editing && !photo) {
            const QRectF badge(r.left() - 7, r.top() - 7, 20, 20);
            shadow(p, badge, 10, 2, 1, 0.3);
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(0x8C8C8C));
            p.drawEllipse(badge);
            p.fillRect(QRectF(badge.left() + 5, badge.center().y() - 1, 10, 2), Qt::white);
        }
    }
}

// Six made-up files in a row. Their ages are seconds back from the current clock, such as 2400 for
// 40 minutes, so the times shown keep their distance from now on whatever day the tour is opened.
void recent(QPainter &p, double left, double y, bool dark)
{
    text(p, QRectF(left + 4, y, 300, 16), tr("Recent").toUpper(), font(11, QFont::Bold), secondaryInk(dark));
    y += 30;
    const QDateTime now = Clock::shared().now();
    const struct {
        QString name;
        FileKind kind;
        double ago;
    } files[] = {{tr("Invoice March.pdf"), FileKind::invoice, 2400},   {tr("Beach.mov"), FileKind::beach, 10800},
                 {tr("Trip plan.md"), FileKind::notes, 93600},         {tr("Budget.ods"), FileKind::budget, 100800},
                 {QStringLiteral("IMG_2041.heic"), FileKind::photo, 259200},
                 {tr("Screenshot 2026-03-14 14-32.png"), FileKind::screenshot, 345600}};
    // Six tiles of 113⅓ points and five gaps of 16 fill the 760-point column exactly.
    const double w = 340.0 / 3;
    for (int i = 0; i < 6; ++i) {
        const QRectF pic(left + i * (w + 16), y, w, 104);
        shadow(p, pic, 12, 8, 5, 0.18);
        const QString when = RecentTimeText::text(now.addSecs(-qint64(files[i].ago)), now);
        // The picture's 104 points and 45 for the captions, whose last line ends 40 below the
        // picture.
        const QRectF tileBox(pic.left(), pic.top(), w, 104 + 45);
        // The time's wording is in the key, so a tile is redrawn when its text changes and not at
        // each tick of the clock.
        layer(p, QStringLiteral("recent|%1|%2|%3").arg(files[i].name, when).arg(dark), tileBox, [&](QPainter &p, const QRectF &) {
        p.translate(-tileBox.topLeft());
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(pic, 12, 12);
        p.setClipPath(clip, Qt::IntersectClip);
        paintFile(p, files[i].kind, pic);
        p.restore();
        roundRect(p, pic, 12, Qt::transparent, primary(dark, 0.08));
        text(p, QRectF(pic.left() + 2, pic.bottom() + 9, w - 4, 16), files[i].name, font(12, QFont::DemiBold), ink(dark),
             Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
        text(p, QRectF(pic.left() + 2, pic.bottom() + 26, w - 4, 14), when, font(11), secondaryInk(dark));
        });
    }
}

}

// Paints in a fixed order, since later parts lie over earlier ones: the panel has to come after
// the widgets and recent files it covers.
void paintHome(QPainter &p, const QSizeF &canvas, double t, bool dark)
{
    const double W = canvas.width(), H = canvas.height();
    const double left = (W - 760) / 2;
    // The blocks add up to 633 points with the last captions, so centring 640 leaves nearly equal
    // space above and below. On a lower canvas y turns negative and both ends run over.
    double y = (H - 640) / 2;
    layer(p, QStringLiteral("greeting|%1").arg(dark), QRectF(left, y, 760, 52), [&](QPainter &p, const QRectF &box) {
        // Home's own greeting on a morning whose line is "Morning, let's begin".
        text(p, box, HomeGreeting::line(QDateTime(QDate(2026, 1, 6), QTime(9, 0))), font(40, QFont::Normal, true), ink(dark), Qt::AlignCenter);
    });
    y += 52 + 26;
    const QRectF field(left, y, 760, 66);
    const double dim = HomeTourPicture::dimming(t);
    p.save();
    // Covers the chips, widgets and recent files. The restore before the search field brings the
    // full opacity back, so the field and its results stand out while the page behind them fades.
    p.setOpacity(dim);
    // Reaches 40 points past the column on both sides, to give a wide row of chips room. Its
    // middle is still the column's middle, so half the box's width serves as the centre.
    const QRectF chipRow(left - 40, y + 66 + 18, 840, 32);
    layer(p, QStringLiteral("chips|%1").arg(dark), chipRow, [&](QPainter &p, const QRectF &box) {
        quickChips(p, box.width() / 2, 0);
    });
    // The sum steps past the field, a gap of 18, the chips and a gap of 40. The next line adds the
    // widgets' heading, their cards and a gap of 36, so a new card height has to be carried over
    // there.
    widgets(p, left, y + 66 + 18 + 32 + 40, t, dark);
    recent(p, left, y + 66 + 18 + 32 + 40 + 28 + 156 + 36, dark);
    p.restore();
    searchField(p, field, t, dark);
    resultsPanel(p, field, t, dark);

    // The sticker collage at the top-trailing corner.
    // Home's own corner rule and landing slots.
    const QPointF box = HomeStickers::origin(CollageCorner::topTrailing, QSizeF(W, H));
    // The index ties each entry to its timing in HomeTourPicture::sticker and to its landing slot,
    // so reordering the list moves the stickers to other places and times.
    const HomeSticker::Kind kinds[] = {HomeSticker::Kind::flag(QStringLiteral("JP")),
                                       HomeSticker::Kind::emoji(QStringLiteral("🌸")),
                                       HomeSticker::Kind::emoji(QStringLiteral("⛩️")),
                                       HomeSticker::Kind::emoji(QStringLiteral("🗻"))};
    // Stops the build if the list and the count drift apart or there are more stickers than
    // landing slots, as the loop indexes both by the same i.
    static_assert(std::size(kinds) == HomeTourPicture::kStickerCount && HomeTourPicture::kStickerCount <= HomeStickers::kCapacity);
    // The images are made at the painter's device ratio so they stay sharp on dense screens, and
    // at no less than 1.
    const qreal dpr = std::max<qreal>(1, TourPaint::deviceRatio(p));
    for (int i = 0; i < HomeTourPicture::kStickerCount; ++i) {
        const auto s = HomeTourPicture::sticker(i, t);
        if (!s.shown)
            continue;
        const HomeStickers::Slot &slot = HomeStickers::kSlots[i];
        const QRectF r(box.x() + slot.x, box.y() + slot.y, HomeStickers::kSide, HomeStickers::kSide);
        transformed(p, r, s.opacity, s.scale, 0, [&] {
            p.drawImage(r, StickerDrawing::image(kinds[i], 72, 8, dpr, nullptr));
        }, slot.tilt);
    }
    symbol(p, QStringLiteral("slider.horizontal.3"), QRectF(W - 44 + 8, H - 40 + 6, 14, 14), secondaryInk(dark));
}

QString homeFieldPlaceholder()
{
    // The first example serves as the placeholder; value(0) gives an empty string if the list is
    // empty, where at(0) would be out of range.
    return HomeFieldExample::examples().value(0);
}

}
