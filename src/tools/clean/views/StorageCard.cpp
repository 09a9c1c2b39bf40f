/*
 * Draws the storage card from one set of inputs and keeps a single focused part for its two
 * hoverable children. New inputs replace the old ones, drop a focus that no longer names a shown
 * part, and then refresh every label, pill and child. The bar and the legend hold no copy of the
 * parts: they ask the card each time and work out their rectangles again for painting and hit
 * testing alike, so the two agree. Pointer moves travel from either child to the card, which
 * changes the focus and has both redraw, so hovering in one lights up the same part in the other.
 */
#include "tools/clean/views/StorageCard.h"

#include "browser/views/Spinner.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/Shimmer.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/Storage.h"
#include "tools/clean/views/CleanLook.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr double kStorageCardBarHeight = 28;
constexpr double kStorageCardBarRadius = 9;
constexpr double kStorageCardCaptionHeight = 16;
constexpr double kStorageCardLegendLine = 18;

// Looks the text up in the one context "SmartClean" shared by the whole card; `comment` is part of
// the lookup, so changing it at a call loses the translation until the catalogue follows.
QString storageCardText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

QString storageCardPartTip(const BrushUp::Part &part)
{
    return storageCardText("%1: %2", "Smart Clean: a part of the storage bar and its size")
        .arg(part.name, BrushUp::sizeText(part.bytes));
}

// A pill of the bottom row: a rounded rectangle of `colour` at 10–13%, stroked at 35%.
class storageCardStoragePill : public QWidget {
public:
    // Both alphas are fractions of one: 0.13 fills at 13%. The fill and the stroke share one
    // colour and differ only in alpha.
    storageCardStoragePill(QColor colour, double fillAlpha, QWidget *parent) : QWidget(parent), m_colour(colour), m_fill(fillAlpha)
    {
        // The same 30 pixels as the saving placeholder, so swapping that for a pill leaves the
        // row's height alone.
        setFixedHeight(30);
    }
    void setColour(QColor colour) { m_colour = colour; update(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_colour;
        fill.setAlphaF(m_fill);
        QColor stroke = m_colour;
        stroke.setAlphaF(0.35);
        painter.setPen(QPen(stroke, 1));
        painter.setBrush(fill);
        // Half a pixel inwards on each side puts the one-pixel stroke wholly inside the widget; on
        // the bare rectangle its outer half would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kStorageCardBarRadius, kStorageCardBarRadius);
    }

private:
    QColor m_colour;
    double m_fill;
};

// The sample of the bar's stripes inside the saving pill. It calls the same painter as the bar, so
// the two patterns match.
class storageCardStripesSwatch : public QWidget {
public:
    explicit storageCardStripesSwatch(QWidget *parent) : QWidget(parent) { setFixedSize(14, 14); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 4, 4);
        // The stripes are painted as a plain rectangle; the clip is what rounds the corners.
        painter.setClipPath(clip);
        CleanLook::paintStripes(&painter, QRectF(rect()));
    }
};

class storageCardTrashDot : public QWidget {
public:
    explicit storageCardTrashDot(QWidget *parent) : QWidget(parent) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CleanLook::trashColour());
        painter.drawEllipse(QRectF(rect()));
    }
};

}

// ---- Card

StorageCard::StorageCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storageCard"));
    auto *column = new QVBoxLayout(this);
    // The 6 extra pixels at the bottom belong to the shade that paintEvent() draws under the
    // frame, so the visible margin stays 20. Change them together with the 6 there.
    column->setContentsMargins(24, 20, 24, 20 + 6);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    m_free = new QLabel(this);
    m_free->setObjectName(QStringLiteral("storageFree"));
    m_free->setFont(CleanLook::monoDigits(30, QFont::Bold));
    m_diskLine = new QLabel(this);
    m_diskLine->setObjectName(QStringLiteral("storageDisk"));
    m_diskLine->setFont(CleanLook::monoDigits(15));
    m_diskLine->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_free, 0, Qt::AlignBottom);
    header->addWidget(m_diskLine, 1, Qt::AlignBottom);
    column->addLayout(header);

    m_barSection = new QWidget(this);
    auto *barColumn = new QVBoxLayout(m_barSection);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(14);
    m_bar = new StorageBarStrip(this);
    // The constructor takes the card, which the strip keeps for its questions, but the strip lives
    // in the section: hiding that one widget hides bar and legend together. The legend below is
    // set up the same way.
    m_bar->setParent(m_barSection);
    m_legend = new StorageLegend(this);
    m_legend->setParent(m_barSection);
    barColumn->addWidget(m_bar);
    barColumn->addWidget(m_legend);
    column->addWidget(m_barSection);

    auto *placeholder = new Shimmer(this);
    placeholder->setObjectName(QStringLiteral("storageMeasuringPlaceholder"));
    placeholder->setAccessibleName(storageCardText("Measuring your files, apps and system",
                                                   "Smart Clean: the storage card while nothing is measured yet"));
    placeholder->setToolTip(storageCardText("Measuring your files, apps and system\u2026"));
    auto *placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    placeholderColumn->setSpacing(12);
    // The block copies the height and radius of the real bar, so the card changes little when the
    // measured bar takes its place.
    placeholderColumn->addWidget(new SkeletonBlock(0, kStorageCardBarHeight, kStorageCardBarRadius, placeholder));
    auto *blocks = new QHBoxLayout;
    blocks->setSpacing(16);
    // Four blocks of uneven width stand in for the legend's entries.
    for (int width : {54, 78, 62, 50})
        blocks->addWidget(new SkeletonBlock(width, 10, 4, placeholder));
    blocks->addStretch(1);
    placeholderColumn->addLayout(blocks);
    m_placeholder = placeholder;
    column->addWidget(m_placeholder);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    // Placeholder and pill are both in the row from the start; refresh() shows one of them or
    // neither.
    auto *savingShimmer = new Shimmer(this);
    savingShimmer->setObjectName(QStringLiteral("storageSavingPlaceholder"));
    savingShimmer->setFixedSize(220, 30);
    auto *savingBlock = new SkeletonBlock(220, 30, kStorageCardBarRadius, savingShimmer);
    savingBlock->move(0, 0);
    m_savingPlaceholder = savingShimmer;
    bottom->addWidget(m_savingPlaceholder);

    auto *saving = new storageCardStoragePill(CleanLook::systemGreen(), 0.13, this);
    saving->setObjectName(QStringLiteral("storageSavingPill"));
    auto *savingRow = new QHBoxLayout(saving);
    savingRow->setContentsMargins(12, 0, 12, 0);
    savingRow->setSpacing(8);
    savingRow->addWidget(new storageCardStripesSwatch(saving));
    m_savingText = new QLabel(saving);
    m_savingText->setFont(CleanLook::font(12.5, QFont::DemiBold));
    savingRow->addWidget(m_savingText);
    m_savingPill = saving;
    bottom->addWidget(m_savingPill);

    auto *trash = new storageCardStoragePill(CleanLook::trashColour(), 0.10, this);
    trash->setObjectName(QStringLiteral("storageTrashPill"));
    auto *trashRow = new QHBoxLayout(trash);
    // The button keeps clear of the pill's rounded edge.
    trashRow->setContentsMargins(12, 3, 10, 3);
    trashRow->setSpacing(8);
    trashRow->addWidget(new storageCardTrashDot(trash));
    m_trashText = new QLabel(trash);
    m_trashText->setFont(CleanLook::font(12.5));
    trashRow->addWidget(m_trashText);
    m_emptyTrash = new QPushButton(storageCardText("Empty Trash", "Smart Clean: the storage card's button"), trash);
    m_emptyTrash->setObjectName(QStringLiteral("emptyTrashButton"));
    m_emptyTrash->setToolTip(storageCardText("Delete everything in the Trash for good; the space comes back (it asks first)"));
    m_emptyTrash->setFont(CleanLook::font(11.5));
    // The card only passes the click on and deletes nothing itself; the listener does the work and
    // sends the new Trash size back through setInputs().
    connect(m_emptyTrash, &QPushButton::clicked, this, &StorageCard::emptyTrashRequested);
    trashRow->addWidget(m_emptyTrash);
    m_trashPill = trash;
    bottom->addWidget(m_trashPill);
    // The stretch takes the spare width, so the pills stay at the left at their own size.
    bottom->addStretch(1);
    column->addLayout(bottom);

    // The card may fill the width but grows no taller than its size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Must come last: refresh() touches every label, pill and child made above. With the default
    // inputs it shows a dash for the free space, the measuring placeholder and no Trash pill.
    refresh();
}

void StorageCard::setInputs(const Inputs &inputs)
{
    // Equal inputs end here, so an owner may send them as often as it likes without new layouts or
    // repaints.
    if (inputs == m_inputs)
        return;
    // Stored before the focus check, because shownParts() reads m_inputs; the other way round, the
    // focus would be checked against the old parts.
    m_inputs = inputs;
    // A part that is no longer shown keeps no focus.
    if (m_focus) {
        const QList<BrushUp::Part> shown = shownParts();
        if (std::none_of(shown.begin(), shown.end(), [&](const BrushUp::Part &part) { return part.name == *m_focus; }))
            m_focus.reset();
    }
    refresh();
}

// The one list that bar, legend, hit testing and focus check all use. An index into it is good
// only until the next setInputs().
QList<BrushUp::Part> StorageCard::shownParts() const
{
    return BrushUp::shownParts(m_inputs.parts, m_inputs.trashBytes);
}

void StorageCard::hoverEntered(const QString &name)
{
    // An empty focus equals no name, not even an empty one, so the first part entered always gets
    // through.
    if (m_focus == name)
        return;
    m_focus = name;
    m_bar->update();
    m_legend->refresh();
}

void StorageCard::hoverLeft(const QString &name)
{
    // Bar and legend report on their own, so a leave may arrive after the other's enter. If the
    // legend has already focused B when the bar reports leaving A, the names differ and B stays
    // focused.
    if (m_focus != name)
        return;
    m_focus.reset();
    m_bar->update();
    m_legend->refresh();
}

// The line under the legend: the focused part's name and what it holds, looked up by name in the
// shown parts.
QString StorageCard::hoverLine() const
{
    if (m_focus)
        for (const BrushUp::Part &part : shownParts())
            if (part.name == *m_focus)
                return storageCardText("%1: %2", "Smart Clean: a part of the storage bar and what it holds").arg(part.name, part.holds);
    // A blank, not an empty text, when nothing is focused; the legend trims it before giving it to
    // screen readers.
    return QStringLiteral(" ");
}

// Brings every child in line with m_inputs. Hover changes don't come through here: they redraw the
// bar and refresh the legend only.
void StorageCard::refresh()
{
    const auto &disk = m_inputs.disk;
    m_free->setText(disk ? BrushUp::bigSizeText(disk->available) : QStringLiteral("\u2014"));
    m_free->setAccessibleName(disk ? storageCardText("%1 free", "Smart Clean: the free space, for screen readers")
                                         .arg(BrushUp::bigSizeText(disk->available))
                                   : storageCardText("Free space unknown"));
    if (disk) {
        // Held at zero or above: a total of 500 with 520 available gives 0 used, not -20.
        const qint64 used = std::max<qint64>(0, disk->total - disk->available);
        m_diskLine->setText(storageCardText("free of %1 on %2 \u00B7 %3 used", "Smart Clean: under the free space; the disk's "
                                                                               "size, its name and the space used")
                                .arg(BrushUp::bigSizeText(disk->total), disk->name, BrushUp::bigSizeText(used)));
        m_diskLine->show();
    } else {
        m_diskLine->hide();
    }
    // Tells "not measured yet" from "measured": a list that is present but empty still shows the
    // bar section. Section and placeholder are opposites, so exactly one of them is meant to show.
    const bool measured = m_inputs.parts.has_value();
    m_barSection->setVisible(measured);
    m_placeholder->setVisible(!measured);
    m_bar->refresh();
    m_legend->refresh();

    // The slot has a third outcome besides placeholder and pill, in which both stay hidden.
    const BrushUp::SavingSlot slot = BrushUp::savingSlot(m_inputs.isLooking, m_inputs.couldFree);
    m_savingPlaceholder->setVisible(slot == BrushUp::SavingSlot::placeholder);
    m_savingPill->setVisible(slot == BrushUp::SavingSlot::pill);
    // couldFree is read unchecked in this branch, so savingSlot() may answer pill only when there
    // is a value.
    if (slot == BrushUp::SavingSlot::pill) {
        m_savingText->setText(storageCardText("You could free about %1", "Smart Clean: the storage card's saving pill")
                                  .arg(BrushUp::sizeText(*m_inputs.couldFree)));
        // Starts from the label's present palette, so only the text colour changes and its other
        // roles stay.
        QPalette colours = m_savingText->palette();
        colours.setColor(QPalette::WindowText, CleanLook::savingGreen());
        m_savingText->setPalette(colours);
        m_savingPill->setAccessibleName(m_savingText->text());
    }
    // An empty Trash hides the whole pill, button included; canEmptyTrash only greys the button
    // while the pill shows.
    m_trashPill->setVisible(m_inputs.trashBytes > 0);
    m_trashText->setText(storageCardText("%1 in the Trash", "Smart Clean: the storage card's Trash pill")
                             .arg(BrushUp::sizeText(m_inputs.trashBytes)));
    m_emptyTrash->setEnabled(m_inputs.canEmptyTrash);
    // Reads the label set just above, so the button's description carries the current size; keep
    // this order.
    m_emptyTrash->setAccessibleDescription(m_trashText->text());
    update();
}

void StorageCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame ends 6 pixels above the widget's bottom, which leaves room for the shade.
    const QRectF frame = QRectF(rect()).adjusted(0, 0, 0, -6);
    QPainterPath shape;
    shape.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    // Six faint layers, the farthest first, each moved down by i and widened by i/3 a side (2
    // pixels at i = 6). Just below the frame all six overlap, six pixels down only the first
    // remains, so the shade fades out. Each has an alpha of int(255 * 0.14 / 6) = 5.
    for (int i = 6; i >= 1; --i) {
        QPainterPath shade;
        shade.addRoundedRect(frame.translated(0, i).adjusted(-i / 3.0, 0, i / 3.0, 0), 18, 18);
        painter.fillPath(shade, QColor(0, 0, 0, int(255 * 0.14 / 6)));
    }
    // The window colour goes on first to cover the shade inside the frame; the gradient over it is
    // so thin (0.065 down to 0.02) that the layers would show through.
    painter.fillPath(shape, palette().color(QPalette::Window));
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, CleanLook::primary(this, 0.065));
    fill.setColorAt(1, CleanLook::primary(this, 0.02));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(CleanLook::primary(this, 0.09), 1));
    painter.drawPath(shape);
}

// ---- Bar

StorageBarStrip::StorageBarStrip(StorageCard *card) : QWidget(card), m_card(card)
{
    setObjectName(QStringLiteral("storageBar"));
    // Without tracking, move events arrive only while a button is held, and hovering would do
    // nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StorageBarStrip::sizeHint() const
{
    // 28 for the bar alone; with the caption 28 + 6 + 16 = 50.
    return QSize(400, int(kStorageCardBarHeight + (showsCaption() ? 6 + kStorageCardCaptionHeight : 0)));
}

QSize StorageBarStrip::minimumSizeHint() const
{
    return QSize(100, sizeHint().height());
}

// Whether the caption fits is decided by the layout for the present width, so the height hint
// depends on the width too.
bool StorageBarStrip::showsCaption() const
{
    const StorageCard::Inputs &in = m_card->inputs();
    return BrushUp::barLayout(m_card->shownParts(), in.disk, in.couldFree, width()).caption;
}

// Lays the widths from left to right with 2 pixels between them: widths of 100 and 50 give 0 to
// 100 and 102 to 152. The order is that of shownParts(), so a rectangle's index is also its part's
// index.
QList<QRectF> StorageBarStrip::segments() const
{
    const StorageCard::Inputs &in = m_card->inputs();
    const BrushUp::BarLayout layout = BrushUp::barLayout(m_card->shownParts(), in.disk, in.couldFree, width());
    QList<QRectF> rects;
    double x = 0;
    for (double segment : layout.widths) {
        rects << QRectF(x, 0, segment, kStorageCardBarHeight);
        x += segment + 2;
    }
    return rects;
}

// The stripes start at the bar's left edge and lie over the segments; no value means there are
// none to draw.
std::optional<QRectF> StorageBarStrip::stripes() const
{
    const StorageCard::Inputs &in = m_card->inputs();
    const BrushUp::BarLayout layout = BrushUp::barLayout(m_card->shownParts(), in.disk, in.couldFree, width());
    if (!layout.stripes)
        return std::nullopt;
    return QRectF(0, 0, *layout.stripes, kStorageCardBarHeight);
}

// Called by the card whenever its inputs change: renews the spoken list of parts and sizes and
// fits the height to the caption.
void StorageBarStrip::refresh()
{
    QStringList spoken;
    for (const BrushUp::Part &part : m_card->shownParts())
        spoken << part.name + u' ' + BrushUp::sizeText(part.bytes);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    setFixedHeight(sizeHint().height());
    update();
}

// Gives the index of the part under the point, or -1 in a gap, past the last segment, in the
// caption's row or over a part without width.
int StorageBarStrip::partAt(const QPointF &point) const
{
    const QList<QRectF> rects = segments();
    for (int i = 0; i < rects.size(); ++i)
        if (rects.at(i).width() > 0 && rects.at(i).contains(point))
            return i;
    return -1;
}

void StorageBarStrip::mouseMoveEvent(QMouseEvent *event)
{
    const int at = partAt(event->position());
    // Moves within one part end here, so the card hears only of changes.
    if (at == m_hovered)
        return;
    const QList<BrushUp::Part> shown = m_card->shownParts();
    // m_hovered may date from before the last setInputs(), when there were more parts; the upper
    // bound keeps it from reading past the shorter list.
    if (m_hovered >= 0 && m_hovered < shown.size())
        m_card->hoverLeft(shown.at(m_hovered).name);
    m_hovered = at;
    if (at >= 0)
        m_card->hoverEntered(shown.at(at).name);
}

void StorageBarStrip::leaveEvent(QEvent *event)
{
    // The same bound as for moves: the list may have shrunk while the pointer rested here.
    const QList<BrushUp::Part> shown = m_card->shownParts();
    if (m_hovered >= 0 && m_hovered < shown.size())
        m_card->hoverLeft(shown.at(m_hovered).name);
    m_hovered = -1;
    QWidget::leaveEvent(event);
}

bool StorageBarStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int at = partAt(help->pos());
        const QList<BrushUp::Part> shown = m_card->shownParts();
        if (at >= 0 && at < shown.size())
            QToolTip::showText(help->globalPos(), storageCardPartTip(shown.at(at)), this);
        else
            QToolTip::hideText();
        // Reported as handled even with no part under the pointer, so the request doesn't go on to
        // the card behind.
        return true;
    }
    return QWidget::event(event);
}

void StorageBarStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0, 0, width(), kStorageCardBarHeight);
    QPainterPath clip;
    clip.addRoundedRect(bar, kStorageCardBarRadius, kStorageCardBarRadius);
    // Saved so that restore() can lift the clip again: the caption lies below the rounded bar and
    // would be cut away entirely.
    painter.save();
    painter.setClipPath(clip);
    // The ground for the whole width; it shows through the gaps and wherever no segment reaches.
    painter.fillRect(bar, CleanLook::primary(this, 0.09));
    const QList<BrushUp::Part> shown = m_card->shownParts();
    const QList<QRectF> rects = segments();
    const std::optional<QString> &focus = m_card->focus();
    for (int i = 0; i < rects.size() && i < shown.size(); ++i) {
        // With no focus all parts are at full strength; with one, the others fade to 0.28.
        painter.setOpacity(!focus || *focus == shown.at(i).name ? 1.0 : 0.28);
        painter.fillRect(rects.at(i), shown.at(i).colour.color());
    }
    // The last part may have left the painter faded, and the stripes should not dim with it.
    painter.setOpacity(1);
    if (const std::optional<QRectF> striped = stripes())
        CleanLook::paintStripes(&painter, *striped);
    painter.restore();
    if (showsCaption()) {
        // The caption's row starts at 28 + 6 = 34. Its green tick is 10 high and starts 3 down,
        // which centres it in the 16 of the row; the text begins 7 to the right.
        const double top = kStorageCardBarHeight + 6;
        painter.fillRect(QRectF(0, top + 3, 1, 10), CleanLook::savingGreen());
        painter.setPen(CleanLook::savingGreen());
        painter.setFont(CleanLook::font(11.5));
        painter.drawText(QRectF(7, top, width() - 7, kStorageCardCaptionHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         storageCardText("this much could go", "Smart Clean: under the stripes of the storage bar"));
    }
}

// ---- Legend

StorageLegend::StorageLegend(StorageCard *card) : QWidget(card), m_card(card)
{
    setObjectName(QStringLiteral("storageLegend"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Hidden until paintEvent() finds a "Measuring…" entry and moves it there; no layout places
    // it.
    m_spinner = new Spinner(this, 10, 1.5);
    m_spinner->resize(12, 12);
    m_spinner->hide();
}

// Builds the entries in reading order and flows them into rows for the present width. Sizing, hit
// testing and painting all call this, so what is painted is what the pointer hits. The last entry
// is always on the lowest row, which sizeHint() and paintEvent() rely on.
QList<StorageLegend::Entry> StorageLegend::entries() const
{
    QList<Entry> out;
    const QFont labelFont = themedFont(TextStyle::caption);
    for (const BrushUp::Part &part : m_card->shownParts())
        out << Entry{part.name, part.name, BrushUp::sizeText(part.bytes), part.colour.color(), Entry::part, {}};
    if (m_card->inputs().isMeasuring)
        out << Entry{QString(), storageCardText("Measuring\u2026", "Smart Clean: the storage card while folders are measured"),
                     QString(), QColor(), Entry::measuring, {}};
    if (const auto &disk = m_card->inputs().disk)
        out << Entry{QString(), storageCardText("Free", "Smart Clean: the free space in the storage card's legend"),
                     BrushUp::sizeText(disk->available), CleanLook::primary(this, 0.09), Entry::free, {}};
    // Widths are measured in the bolder weight that only a focused label gets. Hovering therefore
    // never widens an entry, and nothing jumps to another row under the pointer.
    QFont bold = labelFont;
    bold.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(bold);
    double x = 0;
    double y = 0;
    for (Entry &entry : out) {
        const double swatch = entry.kind == Entry::measuring ? 12 : 10;
        // Swatch, gap, label, then gap and value if there is one: a label of 40 and a value of 50
        // make 10 + 7 + 40 + 7 + 50 = 114.
        double width = swatch + 7 + metrics.horizontalAdvance(entry.label);
        if (!entry.value.isEmpty())
            width += 7 + metrics.horizontalAdvance(entry.value);
        // An entry that doesn't fit starts a new row, 18 + 4 = 22 lower: in a width of 300, one of
        // 114 at x = 250 wraps. The test x > 0 lets an entry wider than the widget stay first on
        // its row, instead of leaving a blank row above it.
        if (x > 0 && x + width > this->width()) {
            x = 0;
            y += kStorageCardLegendLine + 4;
        }
        entry.rect = QRectF(x, y, width, kStorageCardLegendLine);
        x += width + 18;
    }
    return out;
}

QSize StorageLegend::sizeHint() const
{
    const QList<Entry> all = entries();
    // The hover line's room is always counted in, so the card keeps its height when a part gains
    // focus. One row gives 18 + 6 + 18 = 42, two rows give 40 + 6 + 18 = 64; with no entries one
    // row is still assumed.
    const double bottom = all.isEmpty() ? kStorageCardLegendLine : all.last().rect.bottom();
    return QSize(400, int(std::ceil(bottom + 6 + kStorageCardLegendLine)));
}

QSize StorageLegend::minimumSizeHint() const
{
    return QSize(100, sizeHint().height());
}

// Runs on new inputs and on each change of focus, since the description repeats the hover line.
void StorageLegend::refresh()
{
    QStringList spoken;
    for (const Entry &entry : entries())
        spoken << (entry.value.isEmpty() ? entry.label : entry.label + u' ' + entry.value);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    setAccessibleDescription(m_card->hoverLine().trimmed());
    setFixedHeight(sizeHint().height());
    update();
}

void StorageLegend::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can change the number of rows. Setting the height here may bring another resize,
    // but the rows depend on the width alone, so that one finds the same height and it ends there.
    setFixedHeight(sizeHint().height());
}

void StorageLegend::mouseMoveEvent(QMouseEvent *event)
{
    // Stays empty over "Measuring…", Free and the space between entries, which all count as no
    // part.
    QString at;
    for (const Entry &entry : entries())
        if (entry.kind == Entry::part && entry.rect.contains(event->position()))
            at = entry.name;
    if (at == m_hovered)
        return;
    // The legend remembers a name where the bar remembers an index, so no check against the
    // current list is needed; a name that is gone simply doesn't match the focus.
    if (!m_hovered.isEmpty())
        m_card->hoverLeft(m_hovered);
    m_hovered = at;
    if (!at.isEmpty())
        m_card->hoverEntered(at);
}

void StorageLegend::leaveEvent(QEvent *event)
{
    if (!m_hovered.isEmpty())
        m_card->hoverLeft(m_hovered);
    m_hovered.clear();
    QWidget::leaveEvent(event);
}

bool StorageLegend::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        for (const Entry &entry : entries()) {
            // Only "Measuring…" has a tooltip here; the parts explain themselves in the hover
            // line. Anywhere else an open tooltip is taken down, and the request counts as handled
            // either way.
            if (entry.kind == Entry::measuring && entry.rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(),
                                   storageCardText("Adding up your files and apps; the parts update as each is done"), this);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void StorageLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<QString> &focus = m_card->focus();
    const QFont labelFont = themedFont(TextStyle::caption);
    QFont valueFont = labelFont;
    bool spinnerShown = false;
    for (const Entry &entry : entries()) {
        double opacity = 1.0;
        // While a part is focused everything else fades to 0.4, "Measuring…" and Free included.
        if (focus)
            opacity = (entry.kind == Entry::part && entry.name == *focus) ? 1.0 : 0.4;
        painter.setOpacity(opacity);
        double x = entry.rect.left();
        const double mid = entry.rect.center().y();
        if (entry.kind == Entry::measuring) {
            // The spinner is a child widget that paints itself, so it is only moved into place: 12
            // high, hence 6 above the middle.
            m_spinner->move(int(x), int(mid - 6));
            spinnerShown = true;
            x += 12 + 6;
        } else {
            const QRectF swatch(x, mid - 5, 10, 10);
            // Only Free gets an outline, as its fill is nearly the colour of the card.
            painter.setPen(entry.kind == Entry::free ? QPen(CleanLook::primary(this, 0.12), 1) : Qt::NoPen);
            painter.setBrush(entry.colour);
            painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            x += 10 + 7;
        }
        // The bolder label fits because entries() reserved the room for it; the value after it
        // moves a little to the right.
        QFont font = labelFont;
        if (focus && entry.kind == Entry::part && entry.name == *focus)
            font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(entry.kind == Entry::measuring ? CleanLook::secondary(this) : CleanLook::primary(this));
        const double labelWidth = QFontMetricsF(font).horizontalAdvance(entry.label);
        painter.drawText(QRectF(x, entry.rect.top(), labelWidth + 1, kStorageCardLegendLine), Qt::AlignVCenter | Qt::AlignLeft,
                         entry.label);
        x += labelWidth + 7;
        if (!entry.value.isEmpty()) {
            painter.setFont(valueFont);
            painter.setPen(CleanLook::secondary(this));
            // The value gets what is left of the entry's rectangle, plus 2 pixels of slack against
            // rounding.
            painter.drawText(QRectF(x, entry.rect.top(), entry.rect.right() - x + 2, kStorageCardLegendLine),
                             Qt::AlignVCenter | Qt::AlignLeft, entry.value);
        }
    }
    // Settled after the loop, so the spinner goes away once no "Measuring…" entry is left.
    m_spinner->setVisible(spinnerShown);
    painter.setOpacity(1);
    const QList<Entry> all = entries();
    // The same sum as in sizeHint(); if one changes, the other must, or the hover line falls
    // outside the widget.
    const double top = (all.isEmpty() ? kStorageCardLegendLine : all.last().rect.bottom()) + 6;
    painter.setFont(CleanLook::font(11.5));
    painter.setPen(CleanLook::secondary(this));
    painter.drawText(QRectF(0, top, width(), kStorageCardLegendLine), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(painter.font()).elidedText(m_card->hoverLine(), Qt::ElideRight, width()));
}
