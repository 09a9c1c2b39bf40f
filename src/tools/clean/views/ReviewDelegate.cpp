/*
 * Draws the lines of a review list and turns clicks, the Space key and hovering on them into
 * actions. Painting and hit testing take their rectangles from the same two functions,
 * reviewPageHeadSpots and reviewPageRowSpots, so the parts stay clickable where they are drawn.
 * Fonts, colours and pixmaps come from m_look, which refreshLook has to fill before paint runs,
 * because paint reads its font metrics unchecked. Cut and shaped texts are kept by row number and
 * column width, so a new layout of the lines needs forgetTexts. The actions themselves are carried
 * out by the list model, its BrushUpModel or the page.
 */
#include "tools/clean/views/ReviewDelegate.h"

#include "browser/views/LaidOutText.h"
#include "platform/DesktopEntry.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/views/CleanLook.h"
#include "tools/clean/views/ReviewListModel.h"
#include "tools/clean/views/ReviewPage.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

using BrushUp::ReviewLine;

namespace {

constexpr int kReviewPageCardGap = ReviewDelegate::kCardGap;
// Heights of the lines without the gap above a card; lineHeight adds that gap for a card's first
// line, so a head that opens a card takes 58 + 14 = 72.
constexpr int kReviewPageHeadHeight = 58;
constexpr int kReviewPageRowHeight = 48;
constexpr int kReviewPageHeadingHeight = 56;
constexpr int kReviewPageNoteHeight = 36;
// The tick box pixmap is drawn with a literal 17 in reviewPageTickBoxPixmap, so the two numbers
// have to change together.
constexpr int kReviewPageTickSide = 17;
constexpr int kReviewPageButtonSide = 22;
constexpr int kReviewPageSizeColumn = 86;
constexpr double kReviewPageCardRadius = 14;

// For these kinds a row without a group gets the drawn folder icon; the other kinds get a file
// icon chosen by the item's name.
bool reviewPageKindListsFolders(BrushUp::Kind kind)
{
    return kind == BrushUp::Kind::developerCaches || kind == BrushUp::Kind::leftovers;
}

// The icon of an application's entry, read once per entry.
QIcon reviewPageEntryIcon(const QString &path)
{
    // Keyed by path and kept until the program ends, fallback icons included, so an entry that
    // changes on disk keeps its first icon for this run.
    static QHash<QString, QIcon> icons;
    const auto found = icons.constFind(path);
    if (found != icons.constEnd())
        return *found;
    QIcon icon;
    if (path.endsWith(QLatin1String(".desktop"))) {
        // An absolute icon path is loaded as a file, while a bare name is looked up in the icon
        // theme.
        if (const std::optional<DesktopEntry> entry = DesktopEntry::load(path, QString()); entry && !entry->icon.isEmpty())
            icon = QDir::isAbsolutePath(entry->icon) ? QIcon(entry->icon) : QIcon::fromTheme(entry->icon);
    }
    // Reached for paths that are no desktop entry, entries that fail to load or name no icon, and
    // names the theme lacks. The file name alone then picks the icon.
    if (icon.isNull())
        icon = SystemFolderIcon::fileIconForName(BrushUp::lastComponent(path));
    icons.insert(path, icon);
    return icon;
}

// A tick box drawn once into a pixmap of the screen's scale.
QPixmap reviewPageTickBoxPixmap(ReviewListModel::Tick tick, const QColor &accent, const QColor &stroke, const QPixmap &mark,
                                double devicePixelRatio)
{
    // The size is in device pixels: at scale 2 the pixmap is 34 by 34. Setting the ratio before
    // the painter opens lets the drawing below keep to 17 by 17 coordinates.
    QPixmap pixmap(QSize(17, 17) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined, so it is cleared first; the corners outside the
    // rounded box stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool filled = tick == ReviewListModel::Tick::on || tick == ReviewListModel::Tick::some;
    const QRectF box(0, 0, 17, 17);
    painter.setPen(QPen(filled ? accent : stroke, 1.5));
    painter.setBrush(filled ? accent : Qt::transparent);
    // The inset of 0.75 is half the pen's width of 1.5, so the whole stroke lands inside the
    // pixmap instead of being cut at its edges.
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 4.5, 4.5);
    if (filled)
        painter.drawPixmap(QPointF(box.center().x() - 5, box.center().y() - 5), mark);
    return pixmap;
}

void reviewPagePaintTickBox(QPainter *painter, const QRectF &box, ReviewListModel::Tick tick, const ReviewLook &look)
{
    // Whatever is neither on nor some is drawn as the empty box. The position is rounded to whole
    // points, which keeps the ready-made pixmap from being smeared between pixels.
    const QPixmap &pixmap = tick == ReviewListModel::Tick::on ? look.tickOn : tick == ReviewListModel::Tick::some ? look.tickSome : look.tickOff;
    painter->drawPixmap(box.topLeft().toPoint(), pixmap);
}

// The rectangle of a card's part inside a line: below the gap of a card's first line.
QRect reviewPageCardRect(const ReviewLine &line, const QRect &rect, bool firstLine)
{
    Q_UNUSED(firstLine);
    // lineHeight adds the same gap for the same lines. If the two disagreed, cards would be drawn
    // too short or too tall for their lines, and the click spots, measured from this rectangle,
    // would move with them.
    return rect.adjusted(0, line.firstOfCard ? kReviewPageCardGap : 0, 0, 0);
}

struct ReviewHeadSpots {
    QRectF tick, icon, text, count, size, chevron;
};

// Works inwards from both ends: tick and icon from the left, chevron, size and count from the
// right, and the text gets what remains. On a card 600 wide at x 0, right() is 599, so the chevron
// starts at 561, the size at 463 and the count at 361. With a tick the text starts at 16 + 29 + 46
// = 91 and is 361 - 8 - 91 = 262 wide. Without one, spots.tick stays an empty rectangle and the
// rest moves left by 29.
ReviewHeadSpots reviewPageHeadSpots(const QRect &card, bool hasTick)
{
    ReviewHeadSpots spots;
    const double mid = card.center().y() + 0.5;
    double x = card.left() + 16;
    if (hasTick) {
        spots.tick = QRectF(x, mid - kReviewPageTickSide / 2.0, kReviewPageTickSide, kReviewPageTickSide);
        x += kReviewPageTickSide + 12;
    }
    spots.icon = QRectF(x, mid - 17, 34, 34);
    x += 34 + 12;
    spots.chevron = QRectF(card.right() - 16 - kReviewPageButtonSide, mid - kReviewPageButtonSide / 2.0, kReviewPageButtonSide, kReviewPageButtonSide);
    spots.size = QRectF(spots.chevron.left() - 12 - kReviewPageSizeColumn, card.top(), kReviewPageSizeColumn, card.height());
    spots.count = QRectF(spots.size.left() - 12 - 90, card.top(), 90, card.height());
    // On a narrow card the columns from the right can pass the text's start; the width then stops
    // at 0 instead of going negative.
    spots.text = QRectF(x, card.top() + 10, std::max(0.0, spots.count.left() - 8 - x), card.height() - 20);
    return spots;
}

struct ReviewRowSpots {
    QRectF tick, icon, text, note, size, peek, reveal;
};

ReviewRowSpots reviewPageRowSpots(const QRect &card, bool inGroup)
{
    ReviewRowSpots spots;
    const double mid = card.center().y() + 0.5;
    // A row in a group is indented so that its text lines up with the title of a head that has a
    // tick: 62 + 17 + 12 = 91 from the card's left. A row without a group starts at 16 and has an
    // icon, which puts its text at 81.
    double x = card.left() + (inGroup ? 62 : 16);
    spots.tick = QRectF(x, mid - kReviewPageTickSide / 2.0, kReviewPageTickSide, kReviewPageTickSide);
    x += kReviewPageTickSide + 12;
    if (!inGroup) {
        spots.icon = QRectF(x, mid - 12, 24, 24);
        x += 24 + 12;
    }
    spots.reveal = QRectF(card.right() - 14 - kReviewPageButtonSide, mid - kReviewPageButtonSide / 2.0, kReviewPageButtonSide, kReviewPageButtonSide);
    spots.peek = QRectF(spots.reveal.left() - 12 - kReviewPageButtonSide, spots.reveal.top(), kReviewPageButtonSide, kReviewPageButtonSide);
    spots.size = QRectF(spots.peek.left() - 12 - kReviewPageSizeColumn, card.top(), kReviewPageSizeColumn, card.height());
    spots.note = QRectF(spots.size.left() - 12, card.top(), 0, card.height()); // width set by the note's text
    // This is the width for a row without a note; paint narrows it when a note's capsule takes
    // room before the size column.
    spots.text = QRectF(x, card.top() + 8, std::max(0.0, spots.size.left() - 12 - x), card.height() - 16);
    return spots;
}

}


// Fonts, colours and metrics are worked out anew on each call; the pixmaps are taken over from the
// previous look when nothing they were drawn with has changed.
ReviewLook ReviewLook::of(const QWidget *widget, const ReviewLook *previous)
{
    ReviewLook look;
    const ThemePalette palette = ThemePalette::current();
    look.body = themedFont(TextStyle::body);
    look.caption = themedFont(TextStyle::caption);
    look.captionBold = look.caption;
    look.captionBold.setWeight(QFont::DemiBold);
    look.title = CleanLook::font(14, QFont::DemiBold);
    look.bodyBold = themeWeight(look.body, QFont::DemiBold);
    look.primary = ViewColours::primary(widget);
    look.secondary = ViewColours::secondary(widget);
    look.accent = palette.accent.color();
    look.cardFill = ViewColours::withAlpha(look.primary, 0.035);
    look.cardStroke = ViewColours::withAlpha(look.primary, 0.09);
    look.divider = look.cardStroke;
    look.selection = ViewColours::withAlpha(look.accent, 0.10);
    look.noteFill = ViewColours::withAlpha(look.primary, 0.07);
    look.tickStroke = ViewColours::withAlpha(look.secondary, 0.7);
    look.green = CleanLook::savingGreen();
    look.greenFill = CleanLook::systemGreen();
    look.greenFill.setAlphaF(0.14);
    look.greenStroke = CleanLook::systemGreen();
    look.greenStroke.setAlphaF(0.4);
    // Without a widget to ask, the pixmaps are made for a scale of 1.
    look.devicePixelRatio = widget ? widget->devicePixelRatioF() : 1.0;
    look.flatFolders = palette.flatFolders;
    // QFontMetricsF has no default constructor, hence the optionals. They are filled before the
    // early return below, so both ways out hand over usable metrics.
    look.bodyMetrics.emplace(look.body);
    look.captionMetrics.emplace(look.caption);
    // These are the inputs of the pixmaps: scale, accent, the colour on the accent, secondary and
    // the tick's stroke. A pixmap that comes to depend on another colour needs that colour
    // compared here too, or it would keep its old look after a theme change. The null check covers
    // a look whose pictures were never drawn, such as the delegate's first one.
    if (previous && previous->devicePixelRatio == look.devicePixelRatio && previous->accent == look.accent
        && previous->onAccent == palette.onAccent.color() && previous->secondary == look.secondary
        && previous->tickStroke == look.tickStroke && !previous->tickOn.isNull()) {
        // Copying a QPixmap shares its data, so taking over the pictures costs next to nothing.
        look.onAccent = previous->onAccent;
        look.checkmark = previous->checkmark;
        look.minus = previous->minus;
        look.chevron = previous->chevron;
        look.eye = previous->eye;
        look.folder = previous->folder;
        look.tickOn = previous->tickOn;
        look.tickSome = previous->tickSome;
        look.tickOff = previous->tickOff;
        return look;
    }
    look.onAccent = palette.onAccent.color();
    look.checkmark = Symbols::pixmap(QStringLiteral("checkmark"), 10, palette.onAccent.color(), look.devicePixelRatio);
    look.minus = Symbols::pixmap(QStringLiteral("minus"), 10, palette.onAccent.color(), look.devicePixelRatio);
    look.chevron = Symbols::pixmap(QStringLiteral("chevron.right"), 12, look.secondary, look.devicePixelRatio);
    look.eye = Symbols::pixmap(QStringLiteral("eye"), 14, look.secondary, look.devicePixelRatio);
    look.folder = Symbols::pixmap(QStringLiteral("folder"), 14, look.secondary, look.devicePixelRatio);
    look.tickOn = reviewPageTickBoxPixmap(ReviewListModel::Tick::on, look.accent, look.tickStroke, look.checkmark, look.devicePixelRatio);
    look.tickSome = reviewPageTickBoxPixmap(ReviewListModel::Tick::some, look.accent, look.tickStroke, look.minus, look.devicePixelRatio);
    look.tickOff = reviewPageTickBoxPixmap(ReviewListModel::Tick::off, look.accent, look.tickStroke, {}, look.devicePixelRatio);
    return look;
}

// Compares the fonts that kept texts are shaped and cut with. Colours are left out: they are set
// on the painter when a text is drawn, so a change of colour alone keeps the texts.
bool ReviewLook::sameFonts(const ReviewLook &other) const
{
    return body == other.body && caption == other.caption && captionBold == other.captionBold && title == other.title
        && bodyBold == other.bodyBold;
}

ReviewDelegate::ReviewDelegate(ReviewPage *page) : QStyledItemDelegate(page), m_page(page) {}

void ReviewDelegate::refreshLook(const QWidget *viewport)
{
    // The old look serves twice before it is replaced, first as the source of pixmaps to reuse and
    // then for the comparison of fonts, so the move into m_look has to come last.
    ReviewLook look = ReviewLook::of(viewport, &m_look);
    if (!look.sameFonts(m_look))
        forgetTexts();
    m_look = std::move(look);
}

void ReviewDelegate::forgetTexts()
{
    m_texts.clear();
    m_olderTexts.clear();
    m_letGo.clear();
}

// Looks in the current generation, then in the older one, whose entry is copied forward so that
// lines still in sight outlive the next change of generation. With 512 entries kept, the next new
// row makes the current generation the older one. The caller checks filled and makes the texts if
// it is false. The reference points into m_texts, so it must not be held across another call,
// which may insert and move the entries.
ReviewLineTexts &ReviewDelegate::textsOf(int row, double width) const
{
    auto found = m_texts.find(row);
    if (found == m_texts.end()) {
        if (m_texts.size() >= kTextsPerGeneration) {
            // The generation before is let go two entries a new line, not all in one paint:
            // freeing a generation's shaped texts at once made one scroll step in ninety
            // cost two of the others.
            m_letGo.clear(); // empty by now: a generation takes as many new lines to fill
            m_letGo.reserve(size_t(m_olderTexts.size()));
            // The copies share their text data with the hash, so replacing m_olderTexts below
            // frees no shaped text yet; that happens when the copies are popped.
            for (const ReviewLineTexts &texts : std::as_const(m_olderTexts))
                m_letGo.push_back(texts);
            m_olderTexts = std::exchange(m_texts, {});
        }
        // Two for each row added: 512 old entries are gone after 256 new rows, well before the
        // current generation is full again.
        for (int i = 0; i < 2 && !m_letGo.empty(); ++i)
            m_letGo.pop_back();
        const auto older = m_olderTexts.constFind(row);
        found = m_texts.insert(row, older != m_olderTexts.constEnd() ? *older : ReviewLineTexts());
    }
    // Texts cut for another width are thrown away, as after a resize or when a note appears beside
    // them. A fresh entry has width -1, which no column has, so it passes through here too.
    // Comparing doubles exactly works because the same geometry gives the same number again.
    if (found->width != width) {
        *found = ReviewLineTexts();
        found->width = width;
    }
    return *found;
}

// The one source of line heights; sizeHint passes them to the view. The heading and the note line
// have fixed heights with no gap added.
int ReviewDelegate::lineHeight(const ReviewLine &line, bool firstLine)
{
    Q_UNUSED(firstLine);
    const int gap = line.firstOfCard ? kReviewPageCardGap : 0;
    switch (line.type) {
    case ReviewLine::Type::head: return kReviewPageHeadHeight + gap;
    case ReviewLine::Type::row: return kReviewPageRowHeight + gap;
    case ReviewLine::Type::asideHeading: return kReviewPageHeadingHeight;
    case ReviewLine::Type::notListed: return kReviewPageNoteHeight;
    }
    return kReviewPageRowHeight;
}

QSize ReviewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The cast is unchecked here and in the methods below, so the view has to show a
    // ReviewListModel directly, with no proxy model between them.
    const auto *lines = static_cast<const ReviewListModel *>(index.model());
    return QSize(200, lineHeight(lines->line(index.row()), index.row() == 0));
}

// Finds the part of a line under a point, both given in the view's coordinates. Headings and the
// note line have no parts and give none, as does the rest of a head or row.
ReviewDelegate::Spot ReviewDelegate::spotAt(const ReviewListModel &lines, int row, const QRect &rect, const QPoint &point)
{
    const ReviewLine &line = lines.line(row);
    const QRect card = reviewPageCardRect(line, rect, row == 0);
    if (line.type == ReviewLine::Type::head) {
        const ReviewHeadSpots spots = reviewPageHeadSpots(card, lines.kind() != BrushUp::Kind::duplicates);
        // The box takes clicks 4 pixels beyond its edge, 25 by 25 in all. The check for an empty
        // box must come before the growing: on a duplicates head it is 0 by 0 at the origin, and
        // grown it would be an 8 by 8 target in the view's top left corner.
        if (!spots.tick.isEmpty() && spots.tick.adjusted(-4, -4, 4, 4).contains(point))
            return Spot::tick;
        if (spots.chevron.contains(point))
            return Spot::chevron;
    } else if (line.type == ReviewLine::Type::row) {
        const ReviewRowSpots spots = reviewPageRowSpots(card, lines.layout().cardOf(line).group.has_value());
        if (spots.tick.adjusted(-4, -4, 4, 4).contains(point))
            return Spot::tick;
        if (spots.peek.contains(point))
            return Spot::peek;
        if (spots.reveal.contains(point))
            return Spot::reveal;
    }
    return Spot::none;
}

void ReviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *lines = static_cast<const ReviewListModel *>(index.model());
    const ReviewLine &line = lines->line(index.row());
    const ReviewLook &look = m_look;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (line.type == ReviewLine::Type::notListed) {
        painter->setFont(look.caption);
        painter->setPen(look.secondary);
        // The text starts 4 + 14 = 18 pixels down in a line of 36, leaving the usual card gap
        // above it.
        painter->drawText(option.rect.adjusted(0, 4 + kReviewPageCardGap, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    if (line.type == ReviewLine::Type::asideHeading) {
        painter->restore();
        return; // its widget draws it
    }
    const QRect card = reviewPageCardRect(line, option.rect, index.row() == 0);
    // The card's own part: a rounded rectangle whose top and bottom round only on the
    // card's first and last lines.
    // A line in the middle of a card is a plain band with two edges: no path to round.
    if (line.firstOfCard || line.lastOfCard) {
        // On an end that is not the card's own, the shape runs 30 pixels past the line. That is
        // more than the corner radius of 14, so the round corners and the closing edge fall
        // outside the clip and the line joins its neighbour straight. A card of one line is
        // rounded at both ends. The half pixel inset puts the 1 pixel stroke on whole pixels.
        const QRectF virtualCard = QRectF(card).adjusted(0.5, line.firstOfCard ? 0.5 : -30, -0.5, line.lastOfCard ? -0.5 : 30);
        QPainterPath shape;
        shape.addRoundedRect(virtualCard, kReviewPageCardRadius, kReviewPageCardRadius);
        painter->setClipRect(card);
        painter->fillPath(shape, look.cardFill);
        // The tint goes over the fill but under the stroke, and leaves a pixel free at each side
        // for the card's edges.
        if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected)
            painter->fillRect(QRectF(card).adjusted(1, 0, -1, 0), look.selection);
        painter->setPen(QPen(look.cardStroke, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(shape);
        painter->setClipping(false);
    } else {
        painter->fillRect(card, look.cardFill);
        if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected)
            painter->fillRect(QRectF(card).adjusted(1, 0, -1, 0), look.selection);
        painter->fillRect(QRectF(card.left(), card.top(), 1, card.height()), look.cardStroke);
        painter->fillRect(QRectF(card.right(), card.top(), 1, card.height()), look.cardStroke);
    }

    const BrushUp::ReviewCard &cardData = lines->layout().cardOf(line);
    const BrushUp::Kind kind = lines->kind();
    const ReviewListModel::Tick tick = lines->tickOf(index.row());
    const QFont &bodyFont = look.body;
    const QFont &captionFont = look.caption;
    if (line.type == ReviewLine::Type::head) {
        // Relies on the layout giving a head line only to a card with a group; the optional is not
        // checked.
        const BrushUp::Group &group = *cardData.group;
        const ReviewHeadSpots spots = reviewPageHeadSpots(card, kind != BrushUp::Kind::duplicates);
        if (!spots.tick.isEmpty())
            reviewPagePaintTickBox(painter, spots.tick, tick, look);
        if (group.icon) {
            // For installers the group's icon is the path of an entry to read. For other kinds it
            // only has to be present, and the title picks the icon.
            const QIcon icon = kind == BrushUp::Kind::installers ? reviewPageEntryIcon(*group.icon)
                                                                  : SystemFolderIcon::fileIconForName(group.title);
            icon.paint(painter, spots.icon.toRect());
        } else {
            const QPixmap tile = CleanLook::kindIcon(kind, 34, look.devicePixelRatio);
            painter->drawPixmap(QPointF(spots.icon.left(), spots.icon.center().y() - tile.deviceIndependentSize().height() / 2), tile);
        }
        const QFont &titleFont = look.title;
        painter->setFont(titleFont);
        painter->setPen(look.primary);
        // The badge's width is taken off before the title is cut, so a long title cannot push the
        // badge into the count. It holds the word, 16 of padding and the 8 of space before the
        // pill: a word 28 wide gives 52, and a pill of 44.
        double badge = 0;
        QString keep;
        if (kind == BrushUp::Kind::duplicates) {
            keep = BrushUp::cleanText("Keep", "Smart Clean: badge on a duplicates card; this copy stays");
            badge = QFontMetricsF(look.captionBold).horizontalAdvance(keep) + 16 + 8;
        }
        const double titleWidth = std::max(0.0, spots.text.width() - badge);
        ReviewLineTexts &texts = textsOf(index.row(), titleWidth);
        if (!texts.filled) {
            texts.filled = true;
            const QFontMetricsF titleMetrics(titleFont);
            const QString title = titleMetrics.elidedText(PathText::shown(group.title), Qt::ElideMiddle, titleWidth);
            texts.first = LaidOutText::make(title, titleFont);
            texts.firstAdvance = titleMetrics.horizontalAdvance(title) + 1;
            texts.second = LaidOutText::make(look.captionMetrics->elidedText(PathText::shown(group.line), Qt::ElideRight, spots.text.width()),
                                          captionFont);
            texts.count = LaidOutText::make(BrushUp::countText(cardData.rows.size(), kind), bodyFont);
            // Adding up the rows happens here, when the texts are filled, and not on each paint,
            // as a card may hold many rows. The sum uses bytes even for rows that show their
            // ownSize, so the figures in sight need not add up to it.
            qint64 total = 0;
            for (const BrushUp::ReviewRow &r : cardData.rows)
                total += r.item.bytes;
            texts.size = LaidOutText::make(BrushUp::sizeText(total), look.bodyBold);
        }
        const QRectF titleRect(spots.text.left(), spots.text.top(), texts.firstAdvance, 20);
        LaidOutText::draw(*painter, titleRect, texts.first);
        if (!keep.isEmpty()) {
            const QFont &badgeFont = look.captionBold;
            const QRectF pill(titleRect.right() + 8, titleRect.center().y() - 9, badge - 8, 18);
            painter->setPen(QPen(look.greenStroke, 1));
            painter->setBrush(look.greenFill);
            painter->drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
            painter->setFont(badgeFont);
            painter->setPen(look.green);
            painter->drawText(pill, Qt::AlignCenter, keep);
        }
        painter->setFont(captionFont);
        painter->setPen(look.secondary);
        LaidOutText::draw(*painter, QRectF(spots.text.left(), spots.text.top() + 22, spots.text.width(), 16), texts.second);
        painter->setFont(bodyFont);
        LaidOutText::draw(*painter, spots.count, texts.count, Qt::AlignRight);
        painter->setFont(look.bodyBold);
        painter->setPen(look.primary);
        LaidOutText::draw(*painter, spots.size, texts.size, Qt::AlignRight);
        const bool open = index.data(ReviewListModel::OpenRole).toBool();
        const QPixmap &chevron = look.chevron;
        painter->save();
        // With the origin at the chevron's centre, the quarter turn for an open card spins it in
        // place. The inner save and restore keep the turn from reaching later drawing.
        painter->translate(spots.chevron.center());
        if (open)
            painter->rotate(90);
        painter->drawPixmap(QPointF(-6, -6), chevron);
        painter->restore();
    } else {
        const BrushUp::ReviewRow &row = cardData.rows.at(line.row);
        const bool inGroup = cardData.group.has_value();
        // The first row of a card without a group has the card's own top edge above it, so a
        // divider is drawn there only from the second row on. In a group the head comes first, so
        // its first row gets one too.
        if (inGroup || line.row > 0)
            painter->fillRect(QRectF(card.left() + 1, card.top(), card.width() - 2, 1), look.divider);
        const ReviewRowSpots spots = reviewPageRowSpots(card, inGroup);
        reviewPagePaintTickBox(painter, spots.tick, tick, look);
        if (!inGroup) {
            if (reviewPageKindListsFolders(kind)) {
                FolderIcon folder;
                folder.width = 24;
                folder.flat = look.flatFolders;
                folder.devicePixelRatio = look.devicePixelRatio;
                folder.paint(painter, QPointF(spots.icon.left(), spots.icon.center().y() - folder.height() / 2));
            } else {
                SystemFolderIcon::fileIconForName(row.item.name).paint(painter, spots.icon.toRect());
            }
        }
        std::optional<QString> note = row.item.note;
        // The item's own note wins over the model's. For duplicates the model is not asked.
        if (!note && kind != BrushUp::Kind::duplicates)
            note = lines->model().note(row.item.url);
        double textRight = spots.text.right();
        if (note) {
            // Half of the 18 is padding on each side of the note. With the size column at 431 and
            // a note 60 wide, the capsule runs from 341 to 419 and the text ends at 333, so a
            // grouped row's text shrinks from 328 to 242. The new width makes textsOf drop the
            // text cut before.
            const double width = look.captionMetrics->horizontalAdvance(*note) + 18;
            const QRectF capsule(spots.size.left() - 12 - width, spots.text.center().y() - 10, width, 20);
            painter->setPen(Qt::NoPen);
            painter->setBrush(look.noteFill);
            painter->drawRoundedRect(capsule, 10, 10);
            painter->setFont(captionFont);
            painter->setPen(look.secondary);
            painter->drawText(capsule, Qt::AlignCenter, *note);
            textRight = capsule.left() - 8;
        }
        const double textWidth = std::max(0.0, textRight - spots.text.left());
        ReviewLineTexts &texts = textsOf(index.row(), textWidth);
        if (!texts.filled) {
            texts.filled = true;
            texts.first = LaidOutText::make(look.bodyMetrics->elidedText(PathText::shown(row.title), Qt::ElideMiddle, textWidth), bodyFont);
            texts.second = LaidOutText::make(look.captionMetrics->elidedText(PathText::shown(row.detail), Qt::ElideMiddle, textWidth),
                                          captionFont);
            // A row shows its ownSize when it has one and its bytes otherwise.
            texts.size = LaidOutText::make(BrushUp::sizeText(row.item.ownSize.value_or(row.item.bytes)), bodyFont);
        }
        painter->setFont(bodyFont);
        painter->setPen(look.primary);
        LaidOutText::draw(*painter, QRectF(spots.text.left(), spots.text.top(), textWidth, 18), texts.first);
        painter->setFont(captionFont);
        painter->setPen(look.secondary);
        LaidOutText::draw(*painter, QRectF(spots.text.left(), spots.text.top() + 18, textWidth, 14), texts.second);
        painter->setFont(bodyFont);
        painter->setPen(look.primary);
        LaidOutText::draw(*painter, spots.size, texts.size, Qt::AlignRight);
        painter->drawPixmap(QPointF(spots.peek.center().x() - 7, spots.peek.center().y() - 7), look.eye);
        painter->drawPixmap(QPointF(spots.reveal.center().x() - 7, spots.reveal.center().y() - 7), look.folder);
    }
    painter->restore();
}

// Acts when the left button is released, by the spot under the pointer at that moment. Returning
// true tells the view that the event is dealt with.
bool ReviewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    auto *lines = static_cast<ReviewListModel *>(model);
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A copy, so that it stays valid even if an action lays out the list's lines again.
        const ReviewLine line = lines->line(index.row());
        switch (spotAt(*lines, index.row(), option.rect, mouse->position().toPoint())) {
        case Spot::tick:
            lines->toggle(index.row());
            return true;
        case Spot::chevron: {
            const BrushUp::ReviewCard &card = lines->layout().cardOf(line);
            m_page->setOpen(card.id, line.aside, !m_page->isOpen(card.id, line.aside));
            return true;
        }
        case Spot::peek:
            // Peek and reveal come from row lines alone, so line.row is a valid index into the
            // card's rows here.
            lines->model().setPeekURL(lines->layout().cardOf(line).rows.at(line.row).item.url);
            return true;
        case Spot::reveal:
            m_page->reveal(lines->layout().cardOf(line).rows.at(line.row).item.url);
            return true;
        case Spot::none:
            return false;
        }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press on a part is claimed although nothing happens until the release. Clicks
        // elsewhere on the line are left to the view.
        return spotAt(*lines, index.row(), option.rect, mouse->position().toPoint()) != Spot::none;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keyboard's way to the tick box: it toggles the current line wherever the pointer is,
        // without asking spotAt.
        if (key->key() == Qt::Key_Space) {
            lines->toggle(index.row());
            return true;
        }
    }
    return false;
}

bool ReviewDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    auto *lines = static_cast<const ReviewListModel *>(index.model());
    const ReviewLine &line = lines->line(index.row());
    QString tip;
    switch (spotAt(*lines, index.row(), option.rect, event->pos())) {
    case Spot::tick:
        // spotAt gives tick only for heads and rows, so whatever is not a head here has a row to
        // name.
        tip = line.type == ReviewLine::Type::head
            ? BrushUp::cleanText("Tick all of %1", "Smart Clean: spoken name of a card's tick box").arg(lines->layout().cardOf(line).group->title)
            : BrushUp::cleanText("Tick %1", "Smart Clean: spoken name of a row's tick box")
                  .arg(PathText::shown(lines->layout().cardOf(line).rows.at(line.row).title));
        break;
    case Spot::chevron:
        tip = index.data(ReviewListModel::OpenRole).toBool() ? BrushUp::cleanText("Hide them") : BrushUp::cleanText("Show them");
        break;
    case Spot::peek: tip = BrushUp::cleanText("Peek"); break;
    case Spot::reveal: tip = BrushUp::cleanText("Open Item Location"); break;
    case Spot::none: break;
    }
    // Away from the parts, a tip still showing from one of them is taken down. The event counts as
    // handled either way, so no default tool tip follows.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
