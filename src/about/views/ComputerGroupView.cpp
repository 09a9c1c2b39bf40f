/*
 * Builds the widgets for one group once, in the constructor, and then updates them in place as
 * refreshed groups arrive. The constructor keeps pointers to the parts that may change, in the
 * same order as the group's stats and rows, so take() can pair old and new entries by index.
 * take() first asks sameShape() whether the widgets still fit, then sends the entries that differ
 * through showStat() and showRow(), the same two functions that filled them at construction.
 * m_group holds the group now on screen and is what the next refresh is compared with. The
 * painting helpers look up their colours on each paint.
 */
#include "about/views/ComputerGroupView.h"

#include "about/views/ComputerFigures.h"
#include "about/views/SteadyLabel.h"

#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "browser/views/ViewLook.h"
#include "settings/views/ReaderHidden.h"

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

// An invalid colour, passed as {}, leaves the label's palette alone, so the text keeps the colour
// it inherits.
QLabel *computerLabel(const QString &text, double points, QFont::Weight weight, const QColor &colour, QWidget *parent)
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
    // The dark flag and the theme are read on each paint, so a repaint is enough to pick up a
    // change of look. A theme without a card colour falls back to near-black or white.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = SystemLook::shared().isDark();
        const auto &card = ThemePalette::current().card;
        const QColor fill = card ? card->color(dark) : (dark ? QColor(0x2A, 0x2A, 0x2E) : QColor(Qt::white));
        QPainterPath path;
        // The half-point inset puts the centre of the 1-wide outline inside the widget. Drawn on
        // the bare rect, the outer half of the stroke would be clipped away.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(path, fill);
        painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.08), 1));
        painter.drawPath(path);
    }
};

// A hairline that is 1 thick in one direction and free to stretch in the other. The indent is
// taken off the left edge only, so it suits horizontal lines; vertical ones here pass 0.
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

// A rounded track with the filled share drawn over it. m_fraction stays within 0 … 1 once the
// constructor has run, so painting needs no checks of its own.
class BarTrack : public QWidget {
public:
    BarTrack(double fraction, QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(5);
        setFraction(fraction);
    }
    void setFraction(double fraction)
    {
        // The finite test comes first because std::clamp would hand NaN straight through, and NaN
        // never equals itself, so the comparison below would repaint every time. NaN and infinity
        // both show as 0, while 1.3 becomes 1.
        fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
        if (fraction == m_fraction)
            return;
        m_fraction = fraction;
        update();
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
        // The fill is at least 5 wide, the bar's own height, so its rounded ends keep their form.
        // At a width of 200, a fraction of 0.01 would give 2 and is drawn as 5; a fraction of 0
        // also shows that stub.
        painter.drawRoundedRect(QRectF(0, 0, std::max(width() * m_fraction, 5.0), height()), 2.5, 2.5);
    }

private:
    // Starts outside 0 … 1, so the constructor's setFraction() always sees a difference and stores
    // its value, even 0.
    double m_fraction = -1;
};

// A label's text set only when it differs: an unchanged label is neither laid out nor drawn again.
void setLabelText(QLabel *label, const QString &text)
{
    if (label && label->text() != text)
        label->setText(text);
}

// Passes the text on without comparing it here, unlike the QLabel overload.
void setLabelText(SteadyLabel *label, const QString &text)
{
    if (label)
        label->setText(text);
}

// The name is compared first because QWidget reports a name change to accessibility clients on
// every set, even when the text is the same.
void setAccessible(QWidget *widget, const QString &name)
{
    if (widget && widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

}

// The fixed size keeps the layout from stretching the dot, which fills its whole rect when
// painted.
ComputerStatusDot::ComputerStatusDot(ComputerStatus status, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
{
    setFixedSize(7, 7);
}

void ComputerStatusDot::setStatus(ComputerStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    update();
}

void ComputerStatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour is looked up at paint time rather than stored, so the dot follows a switch
    // between light and dark at its next repaint.
    painter.setBrush(ComputerGroupView::statusColour(m_status, SystemLook::shared().isDark()));
    painter.drawEllipse(QRectF(rect()));
}

// Each status has a lighter tone for dark backgrounds and a deeper one for light. A value outside
// the three cases gives an invalid QColor.
QColor ComputerGroupView::statusColour(ComputerStatus status, bool dark)
{
    switch (status) {
    case ComputerStatus::good: return dark ? QColor(0x5F, 0xD3, 0x9A) : QColor(0x1F, 0x9D, 0x55);
    case ComputerStatus::attention: return dark ? QColor(0xF5, 0xB5, 0x44) : QColor(0xC2, 0x78, 0x03);
    case ComputerStatus::bad: return dark ? QColor(0xFF, 0x6B, 0x60) : QColor(0xD9, 0x30, 0x25);
    }
    return {};
}

// Lays out heading, card and note from top to bottom. Empty stats or rows, or a missing bar or
// note, create no widgets, which is why take() can only accept a group with the same parts. An
// empty barAction is allowed and leaves out the bar's button.
ComputerGroupView::ComputerGroupView(const ComputerGroup &group, std::function<void()> barAction, QWidget *parent)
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
    ReaderHidden::mark(icon);
    // Rendered for the widget's pixel ratio at construction, so the symbol is sharp on a
    // high-density screen.
    icon->setPixmap(Symbols::pixmap(group.icon, 12, ViewColours::accent(), devicePixelRatioF()));
    icon->setFixedWidth(16);
    heading->addWidget(icon);
    QLabel *title = computerLabel(group.title, 12.5, QFont::Bold, {}, this);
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
            const ComputerStat &stat = group.stats.at(i);
            // Dividers go before every cell but the first: three stats get two.
            if (i > 0)
                strip->addWidget(new Divider(Qt::Vertical, 0, card));
            auto *cell = new QWidget(card);
            // The members are filled in the order cell, value, figure, dot. The dot stays null for
            // a stat without a status, and showStat() relies on that.
            StatParts parts{cell, nullptr, nullptr, nullptr};
            auto *cellColumn = new QVBoxLayout(cell);
            cellColumn->setContentsMargins(14, 11, 14, 11);
            cellColumn->setSpacing(2);
            cellColumn->addWidget(computerLabel(stat.label, 11.5, QFont::Normal, secondary, cell));
            auto *figure = new QHBoxLayout;
            figure->setSpacing(5);
            if (stat.status) {
                parts.dot = new ComputerStatusDot(*stat.status, cell);
                figure->addWidget(parts.dot, 0, Qt::AlignVCenter);
            }
            // Made without a parent and handed to the SteadyLabel, which takes its place in the
            // layout. The direct pointer is kept because setFigure() belongs to the inner label.
            parts.figure = new ComputerFigureLabel;
            parts.figure->setObjectName(QStringLiteral("figure"));
            parts.value = new SteadyLabel(parts.figure, cell);
            showStat(parts, stat);
            m_stats << parts;
            figure->addWidget(parts.value, 1);
            cellColumn->addLayout(figure);
            // Equal stretch factors share the spare width evenly among the cells.
            strip->addWidget(cell, 1);
        }
        inside->addLayout(strip);
        // The line is drawn only when something follows the stats, so the card never ends in a
        // divider.
        if (group.bar || !group.rows.isEmpty())
            inside->addWidget(new Divider(Qt::Horizontal, 0, card));
    }
    if (group.bar) {
        auto *section = new QVBoxLayout;
        section->setContentsMargins(14, 11, 14, 11);
        section->setSpacing(6);
        m_bar = new BarTrack(group.bar->fraction, card);
        section->addWidget(m_bar);
        auto *captionLine = new QHBoxLayout;
        m_caption = new SteadyLabel(computerLabel(group.bar->caption, 12, QFont::Normal, secondary, nullptr), card);
        captionLine->addWidget(m_caption, 1);
        // The button needs both a title and something to call.
        if (!group.bar->actionTitle.isEmpty() && barAction) {
            auto *button = new QPushButton(group.bar->actionTitle, card);
            button->setFlat(true);
            button->setFont(themedFont(12, QFont::DemiBold));
            button->setAccessibleName(group.bar->actionTitle);
            // The text colour is worked out inside the callback from the accent and the card
            // colour current at that time, not fixed from values read here.
            ViewColours::followLook(button, [button, card] {
                QPalette colours = button->palette();
                colours.setColor(QPalette::ButtonText, ViewColours::readable(ViewColours::accent(), ViewLook::current(card).card));
                button->setPalette(colours);
            });
            button->setCursor(Qt::PointingHandCursor);
            // The lambda holds its own copy of barAction, since the parameter is gone once the
            // constructor returns.
            connect(button, &QPushButton::clicked, this, [barAction] { barAction(); });
            captionLine->addWidget(button);
        }
        section->addLayout(captionLine);
        inside->addLayout(section);
        if (!group.rows.isEmpty())
            inside->addWidget(new Divider(Qt::Horizontal, 0, card));
    }
    for (int i = 0; i < group.rows.size(); ++i) {
        const ComputerRow &row = group.rows.at(i);
        // The indent of 14 equals the row's left margin, so the line starts under the label's
        // text.
        if (i > 0)
            inside->addWidget(new Divider(Qt::Horizontal, 14, card));
        auto *line = new QWidget(card);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(14, 8, 14, 8);
        layout->setSpacing(12);
        QLabel *label = computerLabel(row.label, 13, QFont::Normal, {}, line);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        layout->addWidget(label);
        // This stretch of 1 and the value's stretch of 2 share the spare width, which keeps the
        // value towards the right edge.
        layout->addStretch(1);
        auto *value = new ComputerValueLabel;
        value->setFont(themedFont(13));
        QPalette valueColours = value->palette();
        valueColours.setColor(QPalette::WindowText, secondary);
        value->setPalette(valueColours);
        value->setObjectName(QStringLiteral("value"));
        // Holds the wrapper that sits in the layout and, beside it, the inner label that takes the
        // value.
        const RowParts parts{line, new SteadyLabel(value, line), value};
        showRow(parts, row);
        m_rows << parts;
        layout->addWidget(parts.value, 2);
        inside->addWidget(line);
    }
    column->addWidget(card);
    if (group.note) {
        m_note = computerLabel(*group.note, 11.5, QFont::Normal, ViewColours::withAlpha(ViewColours::primary(this), 0.45), this);
        m_note->setWordWrap(true);
        m_note->setContentsMargins(4, 0, 4, 0);
        column->addWidget(m_note);
    }
}

// Serves both the first fill and later refreshes. The wrapper is told through textChanged() only
// when setFigure() reports a new figure.
void ComputerGroupView::showStat(const StatParts &parts, const ComputerStat &stat)
{
    // Nothing is put between value and unit, so a unit brings its own space: "Memory", "16" and "
    // GB" read as "Memory 16 GB".
    setAccessible(parts.cell, stat.label + u' ' + stat.value + stat.unit);
    if (parts.dot && stat.status)
        parts.dot->setStatus(*stat.status);
    if (parts.figure->setFigure(stat.value, stat.unit))
        parts.value->textChanged();
}

// Like showStat(), this fills a new row and refreshes an old one, and it calls textChanged() only
// when the value label reports a change.
void ComputerGroupView::showRow(const RowParts &parts, const ComputerRow &row)
{
    if (parts.line->objectName() != row.id())
        parts.line->setObjectName(row.id());
    setAccessible(parts.line, row.label + QStringLiteral(": ") + row.value);
    if (parts.text->setValue(row.value, row.status))
        parts.value->textChanged();
}

// Compares everything the constructor fixes for good: kind, icon, title, help, labels, the
// button's title, and which parts and status dots exist. Values, units, the fraction, the caption
// and the note's text are left out because take() can update them. Anything new that is set only
// at construction belongs in this comparison.
bool ComputerGroupView::sameShape(const ComputerGroup &a, const ComputerGroup &b)
{
    if (a.kind != b.kind || a.icon != b.icon || a.title != b.title || a.help != b.help
        || a.stats.size() != b.stats.size() || a.bar.has_value() != b.bar.has_value()
        || a.rows.size() != b.rows.size() || a.note.has_value() != b.note.has_value())
        return false;
    // The sizes were found equal above, so one index is valid in both lists.
    for (qsizetype i = 0; i < a.stats.size(); ++i)
        if (a.stats.at(i).label != b.stats.at(i).label || a.stats.at(i).status.has_value() != b.stats.at(i).status.has_value())
            return false;
    // Both groups have a bar or neither has, as checked above, so testing a.bar also covers b.bar.
    if (a.bar && a.bar->actionTitle != b.bar->actionTitle)
        return false;
    for (qsizetype i = 0; i < a.rows.size(); ++i)
        if (a.rows.at(i).label != b.rows.at(i).label || a.rows.at(i).status.has_value() != b.rows.at(i).status.has_value())
            return false;
    return true;
}

// The shape is checked before anything is touched, so a refused group leaves the view as it was.
// If one of four stats moved, only that one goes through showStat().
bool ComputerGroupView::take(const ComputerGroup &group)
{
    if (!sameShape(m_group, group))
        return false;
    // Only what changed is set again: most refreshes move one or two figures.
    for (qsizetype i = 0; i < group.stats.size(); ++i)
        if (!(group.stats.at(i) == m_group.stats.at(i)))
            showStat(m_stats.at(i), group.stats.at(i));
    if (group.bar) {
        // m_bar is declared as a plain QWidget because BarTrack is local to this source file. The
        // cast holds as long as the constructor is the one place that assigns it, and sameShape()
        // has made sure the bar exists.
        static_cast<BarTrack *>(m_bar)->setFraction(group.bar->fraction);
        setLabelText(m_caption, group.bar->caption);
    }
    for (qsizetype i = 0; i < group.rows.size(); ++i)
        if (!(group.rows.at(i) == m_group.rows.at(i)))
            showRow(m_rows.at(i), group.rows.at(i));
    if (group.note)
        setLabelText(m_note, *group.note);
    // Stored last, because the loops above compare against the old group.
    m_group = group;
    return true;
}
