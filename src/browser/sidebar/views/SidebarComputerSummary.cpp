/*
 * Builds and paints a floating card with the computer's model, system name, and figures for
 * memory, disk and time since the last restart. Changes in the hover object's details or in the
 * facts both lead to fill(), which turns the details into rows and compares their shape with what
 * is on show. If the shape is the same, the existing labels and bars get new figures; otherwise
 * the content widget is deleted and built again, and the card resized. Pointer enter and leave go
 * back to the hover object.
 */
#include "browser/sidebar/views/SidebarComputerSummary.h"

#include "browser/sidebar/SidebarComputerFacts.h"
#include "browser/sidebar/ComputerTexts.h"
#include "browser/sidebar/SidebarComputerHover.h"
#include "platform/OsRelease.h"
#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A thin capsule showing a share, in its row's colour.
class SummaryBar : public QWidget {
public:
    SummaryBar(double fraction, const QColor &colour, QWidget *parent)
        : QWidget(parent)
        , m_fraction(std::clamp(fraction, 0.0, 1.0))
        , m_colour(colour)
    {
        setFixedHeight(4);
    }
    void setFraction(double fraction)
    {
        // Clamped before the comparison, so a share of 1.2 on a bar already full counts as no
        // change and brings no repaint.
        fraction = std::clamp(fraction, 0.0, 1.0);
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
        painter.drawRoundedRect(rect(), 2, 2);
        painter.setBrush(m_colour);
        // The fill is never narrower than 3, so even a share of 0 shows a small mark at the left
        // end.
        painter.drawRoundedRect(QRectF(0, 0, std::max(width() * m_fraction, 3.0), height()), 2, 2);
    }

private:
    double m_fraction;
    QColor m_colour;
};

// Makes a wrapping label owned by its parent. The secondary colour is set on the label's own
// palette, so it is fixed at creation and changes when fill() builds a new label.
QLabel *label(const QString &text, double points, QFont::Weight weight, bool secondary, QWidget *parent)
{
    auto *item = new QLabel(text, parent);
    item->setFont(themedFont(points, weight));
    // The card is as narrow as the sidebar: a long system name or label wraps rather
    // than being cut.
    item->setWordWrap(true);
    if (secondary) {
        QPalette colours = item->palette();
        colours.setColor(QPalette::WindowText, ViewColours::secondary(parent));
        item->setPalette(colours);
    }
    return item;
}

}

SidebarComputerSummary::SidebarComputerSummary(SidebarComputerHover &hover, SidebarComputerFacts &facts, QWidget *parent)
    : QWidget(parent)
    , m_hover(hover)
    , m_facts(facts)
    , m_layout(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_Hover);
    setAccessibleName(tr("About This Computer"));
    m_layout->setContentsMargins(12, 12, 12, 12);
    connect(&m_hover, &SidebarComputerHover::detailsChanged, this, &SidebarComputerSummary::fill);
    connect(&m_facts, &SidebarComputerFacts::changed, this, &SidebarComputerSummary::fill);
    // Filling here means m_content exists from the start, which texts() relies on, since it uses
    // the pointer without a test.
    fill();
}

namespace {

// One line of the card. Without a fraction the line has no bar, and the colour goes unused.
struct SummaryRow {
    QString name;
    QString value;
    std::optional<double> fraction;
    QColor colour;
};

// Turns the details into lines, leaving out each line whose facts are missing. The number of lines
// can therefore change between two refreshes, which makes fill() build the card again.
QList<SummaryRow> summaryRows(const SidebarComputerDetails &details)
{
    QList<SummaryRow> rows;
    if (details.bootTime) {
        // A clock set back to before the boot time would give a negative span; it counts as 0
        // seconds.
        const qint64 seconds = std::max<qint64>(0, details.bootTime->secsTo(QDateTime::currentDateTimeUtc()));
        rows.append({SidebarComputerSummary::tr("Since it last restarted"), SidebarComputerTexts::sinceText(seconds), std::nullopt, {}});
    }
    if (details.setUpDate)
        rows.append({SidebarComputerSummary::tr("Set up"), ComputerTexts::dateText(*details.setUpDate, QStringLiteral("d MMMM yyyy"), false),
                     std::nullopt, {}});
    // Both figures are needed for the share. The total is raised to at least 1 so that a total of
    // 0 does not divide by zero; 8 GB used of 16 GB gives 0.5.
    if (details.memory && details.memoryUsed)
        rows.append({SidebarComputerSummary::tr("Memory"), SidebarComputerTexts::memoryText(*details.memoryUsed, *details.memory),
                     double(*details.memoryUsed) / double(std::max<qint64>(*details.memory, 1)), QColor(0x2F, 0x6F, 0xDB)});
    if (details.diskTotal && details.diskFree) {
        const SidebarComputerFacts::Disk disk{*details.diskTotal, *details.diskFree};
        rows.append({SidebarComputerSummary::tr("Startup disk"), SidebarComputerFacts::freeSpaceText(disk),
                     SidebarComputerFacts::usedFraction(disk), QColor(0xF5, 0x9E, 0x0B)});
    }
    return rows;
}

}

void SidebarComputerSummary::fill()
{
    // While the card shows the same rows, a refresh (every few seconds) only changes figures.
    const std::optional<SidebarComputerDetails> shown = m_hover.details();
    const QList<SummaryRow> rows = shown ? summaryRows(*shown) : QList<SummaryRow>();
    // The key holds what decides which widgets exist: the model name, whether details have come,
    // the button's state, and each line's name and whether it has a bar. The values are left out
    // on purpose, or each new figure would rebuild the card.
    QStringList shape{m_facts.modelName(), QString::number(shown.has_value()), QString::number(m_openEnabled)};
    for (const SummaryRow &row : rows)
        shape << row.name << QString::number(row.fraction.has_value());
    // A control character joins the parts, so that "ab" and "c" do not give the same key as "a"
    // and "bc".
    const QString key = shape.join(QChar(0x1F));
    // The first call has no content yet and goes on to build it. The size test keeps the index
    // below within both lists.
    if (m_content && key == m_shape && m_figures.size() == rows.size()) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (m_figures.at(i)->text() != rows.at(i).value)
                m_figures.at(i)->setText(rows.at(i).value);
            // The cast holds because the build below puts nothing but SummaryBar pointers or nulls
            // into m_bars. A null stands for a line without a bar.
            if (auto *bar = static_cast<SummaryBar *>(m_bars.at(i)); bar && rows.at(i).fraction)
                bar->setFraction(*rows.at(i).fraction);
        }
        return;
    }
    m_shape = key;
    // Both lists point into m_content, so they are emptied along with its deletion. Deleting it
    // also destroys the old labels, bars and button and takes it out of m_layout; on the first
    // call it is null and the delete does nothing.
    m_figures.clear();
    m_bars.clear();
    delete m_content;
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const auto [title, detail] = SidebarComputerTexts::splitModelName(m_facts.modelName());
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *picture = new QLabel(m_content);
    const QColor icon = ThemePalette::current().sidebarIcon.color(SystemLook::shared().isDark());
    picture->setPixmap(Symbols::pixmap(QStringLiteral("desktopcomputer"), 40, icon, devicePixelRatioF()));
    picture->setFixedSize(52, 40);
    picture->setAlignment(Qt::AlignCenter);
    header->addWidget(picture);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(label(title, 13, QFont::Bold, false, m_content));
    if (!detail.isEmpty())
        names->addWidget(label(detail, 11, QFont::Normal, true, m_content));
    names->addWidget(label(OsRelease::systemName(), 11, QFont::Normal, true, m_content));
    header->addLayout(names, 1);
    column->addLayout(header);

    // Without details there are no rows either, so the waiting text leaves m_figures empty and the
    // sizes still agree at the next refresh.
    const std::optional<SidebarComputerDetails> details = m_hover.details();
    if (!details) {
        column->addSpacing(12);
        column->addWidget(label(tr("Reading this computer…"), 11.5, QFont::Normal, true, m_content));
    } else {
        for (const SummaryRow &row : rows) {
            column->addSpacing(10);
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(label(row.name, 11.5, QFont::Normal, true, m_content));
            line->addStretch(1);
            QLabel *figure = label(row.value, 11.5, QFont::DemiBold, false, m_content);
            // The figure stays on one line; when space is short, the name to its left is the one
            // that wraps.
            figure->setWordWrap(false);
            line->addWidget(figure);
            column->addLayout(line);
            m_figures << figure;
            SummaryBar *bar = nullptr;
            if (row.fraction) {
                column->addSpacing(5);
                bar = new SummaryBar(*row.fraction, row.colour, m_content);
                column->addWidget(bar);
            }
            // Added even when null, so that index i means the same line in m_figures, m_bars and
            // rows.
            m_bars << bar;
        }
    }
    column->addSpacing(13);
    auto *open = new QPushButton(tr("About This Computer"), m_content);
    open->setFont(themedFont(12.5, QFont::DemiBold));
    open->setDefault(true);
    open->setEnabled(m_openEnabled);
    connect(open, &QPushButton::clicked, this, &SidebarComputerSummary::openClicked);
    column->addWidget(open);
    m_layout->addWidget(m_content);
    // The new content may wrap differently, so the height is worked out again for the present
    // width. A refresh that changes figures alone does not get here.
    resize(width(), heightFor(width()));
}

void SidebarComputerSummary::setOpenEnabled(bool enabled)
{
    if (enabled == m_openEnabled)
        return;
    m_openEnabled = enabled;
    // The button's state is part of the shape key, so this call rebuilds the card, new button
    // included.
    fill();
}

int SidebarComputerSummary::heightFor(int width) const
{
    // Wrapped lines make the card taller as it gets narrower.
    return m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(width) : m_layout->totalSizeHint().height();
}

// Labels come first and buttons last, which matches the card because the button stands at its
// foot. The picture is a label too, but has no text and is skipped.
QStringList SidebarComputerSummary::texts() const
{
    QStringList list;
    for (const QLabel *item : m_content->findChildren<QLabel *>())
        if (!item->text().isEmpty())
            list << item->text();
    for (const QPushButton *button : m_content->findChildren<QPushButton *>())
        list << button->text();
    return list;
}

void SidebarComputerSummary::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3 left free below hold the shadow, which is the card's shape moved down by 2. It is
    // painted first, so the card covers all of it but a strip at the bottom edge.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -3);
    // A soft edge below stands for the card's shadow.
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(0, 2), 14, 14);
    painter.fillPath(shadow, QColor(0, 0, 0, 40));
    QPainterPath path;
    path.addRoundedRect(card, 14, 14);
    painter.fillPath(path, palette().color(QPalette::Base));
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
    painter.drawPath(path);
}

void SidebarComputerSummary::enterEvent(QEnterEvent *event)
{
    // The row reports its own hover to the same kind of object through setOverLine(), so the
    // pointer's stay on the card is told apart from its stay on the row.
    m_hover.setOverSummary(true);
    QWidget::enterEvent(event);
}

void SidebarComputerSummary::leaveEvent(QEvent *event)
{
    m_hover.setOverSummary(false);
    QWidget::leaveEvent(event);
}
