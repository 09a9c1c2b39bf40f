/*
 * Builds the widgets for one group of facts: an icon and title, a card holding stats, a bar and
 * rows, and a note beneath. The constructor does all the assembling and sets every text and colour
 * of the labels there, while the card, dividers, bar and status dots look up their colours each
 * time they paint. Status colours come from statusColour(), used both by the painted dots beside
 * stats and by the coloured character in front of row values. The helper types sit in an unnamed
 * namespace, so helpers of the same name in other source files do not clash with them.
 */
#include "about/views/MacGroupView.h"

#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Passing {} as the colour gives an invalid QColor, and the label then keeps its inherited text
// colour.
QLabel *macLabel(const QString &text, double points, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(themedFont(points, weight));
    if (colour.isValid()) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    }
    return label;
}

// The card behind stats, bar and rows.
class GroupCard : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Replaces QFrame's own drawing, so frame styles set on the card have no effect.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = SystemLook::shared().isDark();
        const auto &card = ThemePalette::current().card;
        // The theme's card colour is optional; without one the card is near-black in dark mode and
        // white otherwise.
        const QColor fill = card ? card->color(dark) : (dark ? QColor(0x2A, 0x2A, 0x2E) : QColor(Qt::white));
        QPainterPath path;
        // Inset by half a point on every side, so the 1-wide outline drawn along this path lies
        // wholly inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(path, fill);
        painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.08), 1));
        painter.drawPath(path);
    }
};

// A line of thickness 1 between cells, sections or rows. The indent shortens it from the left and
// is meant for horizontal lines: on a vertical one of width 1, any positive indent would leave
// nothing to draw.
class Divider : public QWidget {
public:
    Divider(Qt::Orientation orientation, int indent, QWidget *parent)
        : QWidget(parent)
        , m_indent(indent)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(m_indent, 0, 0, 0), ViewColours::withAlpha(ViewColours::primary(this), 0.08));
    }

private:
    int m_indent;
};

// Shows a fixed share of its width as filled; the fraction is set once, at construction.
class BarTrack : public QWidget {
public:
    // The fraction is limited here so that painting can use it as it is: 1.2 becomes 1, -0.5
    // becomes 0, and NaN or infinity becomes 0. NaN needs the separate test because std::clamp
    // would return it unchanged.
    BarTrack(double fraction, QWidget *parent)
        : QWidget(parent)
        , m_fraction(std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0)
    {
        setFixedHeight(5);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewColours::withAlpha(ViewColours::primary(this), 0.08));
        painter.drawRoundedRect(QRectF(rect()), 2.5, 2.5);
        painter.setBrush(ViewColours::accent());
        // The filled part is never narrower than the bar is high, which keeps its ends round. With
        // a width of 300, 0.5 fills 150, while 0.01 would fill 3 and is drawn 5 wide.
        painter.drawRoundedRect(QRectF(0, 0, std::max(width() * m_fraction, 5.0), height()), 2.5, 2.5);
    }

private:
    double m_fraction;
};

}

// The size is fixed because paintEvent() draws the ellipse over the whole rect; a stretched dot
// would turn oval.
MacStatusDot::MacStatusDot(MacStatus status, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
{
    setFixedSize(7, 7);
}

void MacStatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Asked for on each paint, so the dot has the right tone after a change between light and dark
    // once it repaints.
    painter.setBrush(MacGroupView::statusColour(m_status, SystemLook::shared().isDark()));
    painter.drawEllipse(QRectF(rect()));
}

// Static, so the dot can use it without a view. The lighter tone of each pair is for dark
// backgrounds, and a value outside the three cases returns an invalid colour.
QColor MacGroupView::statusColour(MacStatus status, bool dark)
{
    switch (status) {
    case MacStatus::good: return dark ? QColor(0x5F, 0xD3, 0x9A) : QColor(0x1F, 0x9D, 0x55);
    case MacStatus::attention: return dark ? QColor(0xF5, 0xB5, 0x44) : QColor(0xC2, 0x78, 0x03);
    case MacStatus::bad: return dark ? QColor(0xFF, 0x6B, 0x60) : QColor(0xD9, 0x30, 0x25);
    }
    return {};
}

// Missing parts are simply left out: no strip without stats, no section without a bar, no label
// without a note. The group is also copied into m_group, so the caller's object need not outlive
// the view.
MacGroupView::MacGroupView(const MacGroup &group, std::function<void()> barAction, QWidget *parent)
    : QWidget(parent)
    , m_group(group)
{
    setObjectName(group.title);
    setToolTip(group.help);
    const QColor secondary = ViewColours::secondary(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(4, 0, 0, 0);
    heading->setSpacing(7);
    auto *icon = new QLabel(this);
    // Drawn at the widget's pixel ratio, while the fixed width of 16 below keeps titles aligned
    // whatever the symbol's own width.
    icon->setPixmap(Symbols::pixmap(group.icon, 12, ViewColours::accent(), devicePixelRatioF()));
    icon->setFixedWidth(16);
    heading->addWidget(icon);
    QLabel *title = macLabel(group.title, 12.5, QFont::Bold, {}, this);
    title->setAccessibleName(group.title);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    auto *card = new GroupCard(this);
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    if (!group.stats.isEmpty()) {
        auto *strip = new QHBoxLayout;
        strip->setSpacing(0);
        for (int i = 0; i < group.stats.size(); ++i) {
            const MacStat &stat = group.stats.at(i);
            // Starts at the second stat, so lines appear only between cells.
            if (i > 0)
                strip->addWidget(new Divider(Qt::Vertical, 0, card));
            auto *cell = new QWidget(card);
            // The cell's name joins label, value and unit into one phrase. Value and unit follow
            // each other directly, so any space between them must be part of the unit.
            cell->setAccessibleName(stat.label + u' ' + stat.value + stat.unit);
            auto *cellColumn = new QVBoxLayout(cell);
            cellColumn->setContentsMargins(14, 11, 14, 11);
            cellColumn->setSpacing(2);
            cellColumn->addWidget(macLabel(stat.label, 11.5, QFont::Normal, secondary, cell));
            auto *figure = new QHBoxLayout;
            figure->setSpacing(5);
            if (stat.status)
                figure->addWidget(new MacStatusDot(*stat.status, cell), 0, Qt::AlignVCenter);
            auto *value = new QLabel(cell);
            // Set explicitly, so that the markup is not left to QLabel's guess at the format.
            value->setTextFormat(Qt::RichText);
            // One label carries two sizes: the value in bold at the themed size for 19, the unit
            // at the size for 12 in the secondary colour. Value and unit are escaped, so a "<" or
            // "&" in them shows as a character instead of being read as markup.
            value->setText(QStringLiteral("<span style=\"font-size:%1pt;font-weight:700\">%2</span>"
                                          "<span style=\"font-size:%3pt;color:%4\">%5</span>")
                               .arg(themedFont(19).pointSizeF())
                               .arg(stat.value.toHtmlEscaped())
                               .arg(themedFont(12).pointSizeF())
                               .arg(secondary.name())
                               .arg(stat.unit.toHtmlEscaped()));
            value->setObjectName(QStringLiteral("figure"));
            figure->addWidget(value);
            // The stretch takes the spare width, which keeps the figure next to its dot at the
            // left of the cell.
            figure->addStretch(1);
            cellColumn->addLayout(figure);
            strip->addWidget(cell, 1);
        }
        inside->addLayout(strip);
        // Closes the stats only if a bar or rows come next; the bar's section below does the same
        // for the rows.
        if (group.bar || !group.rows.isEmpty())
            inside->addWidget(new Divider(Qt::Horizontal, 0, card));
    }
    if (group.bar) {
        auto *section = new QVBoxLayout;
        section->setContentsMargins(14, 11, 14, 11);
        section->setSpacing(6);
        section->addWidget(new BarTrack(group.bar->fraction, card));
        auto *captionLine = new QHBoxLayout;
        captionLine->addWidget(macLabel(group.bar->caption, 12, QFont::Normal, secondary, card), 1);
        // With no title or no callback, the caption has the line to itself.
        if (!group.bar->actionTitle.isEmpty() && barAction) {
            auto *button = new QPushButton(group.bar->actionTitle, card);
            button->setFlat(true);
            button->setFont(themedFont(12, QFont::DemiBold));
            button->setAccessibleName(group.bar->actionTitle);
            QPalette colours = button->palette();
            colours.setColor(QPalette::ButtonText, ViewColours::accent());
            button->setPalette(colours);
            button->setCursor(Qt::PointingHandCursor);
            // Captures a copy of barAction, as the click comes long after the constructor's
            // parameter is gone.
            connect(button, &QPushButton::clicked, this, [barAction] { barAction(); });
            captionLine->addWidget(button);
        }
        section->addLayout(captionLine);
        inside->addLayout(section);
        if (!group.rows.isEmpty())
            inside->addWidget(new Divider(Qt::Horizontal, 0, card));
    }
    for (int i = 0; i < group.rows.size(); ++i) {
        const MacRow &row = group.rows.at(i);
        // The first row needs no line above it, because the section before it has already added a
        // full-width one. Lines between rows are indented by 14 to match the rows' left margin.
        if (i > 0)
            inside->addWidget(new Divider(Qt::Horizontal, 14, card));
        auto *line = new QWidget(card);
        line->setObjectName(row.id());
        // Label and value are joined on the row itself, so the pair can be read as one, such as
        // "Chip: 8 cores".
        line->setAccessibleName(row.label + QStringLiteral(": ") + row.value);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(14, 8, 14, 8);
        layout->setSpacing(12);
        QLabel *label = macLabel(row.label, 13, QFont::Normal, {}, line);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        layout->addWidget(label);
        // Shares the spare width with the value in the ratio 1 to 2, pushing the value to the
        // right.
        layout->addStretch(1);
        QLabel *value = macLabel(row.value, 13, QFont::Normal, secondary, line);
        if (row.status) {
            // The dot sits just before the value, however the value wraps.
            value->setTextFormat(Qt::RichText);
            // The non-breaking space ties the dot to the value's first word, so a line break
            // cannot part them. Both texts go into one arg() call, so a "%1" inside the value is
            // not replaced. The dot's colour becomes part of the text here and is not looked up
            // again on painting.
            value->setText(QStringLiteral("<span style=\"color:%1\">●</span>&nbsp;%2")
                               .arg(statusColour(*row.status, SystemLook::shared().isDark()).name(), row.value.toHtmlEscaped()));
        }
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Long values wrap within their share of the row rather than forcing the card wider.
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setObjectName(QStringLiteral("value"));
        layout->addWidget(value, 2);
        inside->addWidget(line);
    }
    column->addWidget(card);
    if (group.note) {
        // Drawn in the primary colour at 45 % opacity, so the note stays behind the card's own
        // text. The 4 at its sides matches the heading's left margin.
        QLabel *note = macLabel(*group.note, 11.5, QFont::Normal, ViewColours::withAlpha(ViewColours::primary(this), 0.45), this);
        note->setWordWrap(true);
        note->setContentsMargins(4, 0, 4, 0);
        column->addWidget(note);
    }
}
