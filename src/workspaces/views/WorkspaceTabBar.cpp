/*
 * Draws a row of text tabs with count badges and reports clicks through a callback, without
 * changing the selection itself. The owner calls the bar's `set()` with the tabs, counts, chosen
 * tab and colour; the bar reuses or creates buttons, then hands each one its state. A click only
 * calls `pick`, so the look changes when the owner calls `set()` again. Each button measures and
 * paints itself from the same fonts and constants, which have to stay in step between `sizeHint()`
 * and `paintEvent()`.
 */
#include "workspaces/views/WorkspaceTabBar.h"

#include "settings/views/ViewColours.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kTabHeight = 38;
constexpr double kTabGap = 6;
constexpr double kTabSide = 2;
constexpr double kBadgeSide = 6;

QString tabHelp(WorkspaceTab tab)
{
    switch (tab) {
    case WorkspaceTab::overview:
        return WorkspaceTabButton::tr("Everything in this workspace", "Help tag of a workspace page's Overview tab");
    case WorkspaceTab::folders:
        return WorkspaceTabButton::tr("Only its folders", "Help tag of a workspace page's Folders tab");
    case WorkspaceTab::images:
        return WorkspaceTabButton::tr("Only its images", "Help tag of a workspace page's Images tab");
    case WorkspaceTab::documents:
        return WorkspaceTabButton::tr("Only its documents", "Help tag of a workspace page's Documents tab");
    case WorkspaceTab::links:
        return WorkspaceTabButton::tr("Only its links", "Help tag of a workspace page's Links tab");
    }
    // The switch has no default, so a compiler can warn when a tab is added without a help text; a
    // value outside the cases gets none.
    return {};
}

QFont badgeFont()
{
    QFont font = WorkspaceLook::font(11.5, QFont::Medium);
    return font;
}

}

WorkspaceTabButton::WorkspaceTabButton(WorkspaceTab tab, QWidget *parent) : QAbstractButton(parent), m_tab(tab)
{
    setObjectName(QStringLiteral("tab-") + WorkspaceTabs::rawValue(tab));
    setToolTip(tabHelp(tab));
    // Reached with the Tab key but not focused by a click, so the focus ring does not appear after
    // using the mouse.
    setFocusPolicy(Qt::TabFocus);
    // The chosen state lives in `m_selected` and comes from `set()`; a checkable button would also
    // toggle itself on a click.
    setCheckable(false);
    setFixedHeight(kTabHeight);
}

QString WorkspaceTabButton::countText() const
{
    // Follows the default locale, so 1200 reads "1,200" in US English. Measuring and painting both
    // use this text, which keeps the badge as wide as its number.
    return QLocale().toString(m_count);
}

void WorkspaceTabButton::set(int count, bool selected, quint32 colour)
{
    m_count = count;
    m_selected = selected;
    m_colour = colour;
    //: Accessibility: a tab of a workspace page, its title and its count, as "Images, 5"
    setAccessibleName(tr("%1, %2").arg(WorkspaceTabs::title(m_tab)).arg(count));
    setAccessibleDescription(selected ? tr("Selected", "Accessibility: the chosen tab") : QString());
    // A count going from 9 to 10 widens the badge, so the layout has to ask for the size again;
    // `update()` alone would only repaint.
    updateGeometry();
    update();
}

QSize WorkspaceTabButton::sizeHint() const
{
    const QFontMetricsF bold(WorkspaceLook::font(13, QFont::Bold));
    const QFontMetricsF badge(badgeFont());
    // With a bold title 60 wide and a count 7 wide this is 4 + 60 + 6 + 7 + 12 = 89. A fraction is
    // rounded up so the badge is not cut.
    const double width = kTabSide * 2 + bold.horizontalAdvance(WorkspaceTabs::title(m_tab)) + kTabGap +
                         badge.horizontalAdvance(countText()) + 2 * kBadgeSide;
    return {int(std::ceil(width)), kTabHeight};
}

void WorkspaceTabButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WorkspaceTabButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WorkspaceTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString title = WorkspaceTabs::title(m_tab);
    const QFont boldFont = WorkspaceLook::font(13, QFont::Bold);
    // The title's room is always the bold title's, so choosing a tab moves nothing.
    const double titleWidth = QFontMetricsF(boldFont).horizontalAdvance(title);
    const QFont shown = m_selected ? boldFont : WorkspaceLook::font(13, QFont::Medium);
    painter.setFont(shown);
    painter.setPen(m_selected || m_hovered ? ViewColours::primary(this) : ViewColours::secondary(this));
    painter.drawText(QRectF(kTabSide, 0, titleWidth, height()), Qt::AlignCenter, title);

    const QFont badge = badgeFont();
    const QFontMetricsF metrics(badge);
    const QString count = countText();
    const double badgeWidth = metrics.horizontalAdvance(count) + 2 * kBadgeSide;
    const double badgeHeight = metrics.height() + 2;
    const QRectF badgeRect(kTabSide + titleWidth + kTabGap, (height() - badgeHeight) / 2, badgeWidth, badgeHeight);
    QPainterPath capsule;
    // A radius of half the height makes the ends round.
    capsule.addRoundedRect(badgeRect, badgeHeight / 2, badgeHeight / 2);
    painter.fillPath(capsule, ViewColours::withAlpha(ViewColours::primary(this), 0.07));
    painter.setFont(badge);
    painter.setPen(ViewColours::secondary(this));
    painter.drawText(badgeRect, Qt::AlignCenter, count);

    if (m_selected)
        painter.fillRect(QRectF(0, height() - 2, width(), 2), WorkspaceLook::rgb(m_colour));
    if (hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 4, -1, -4), 4, 4);
    }
}

WorkspaceTabBar::WorkspaceTabBar(std::function<void(WorkspaceTab)> pick, QWidget *parent)
    : QWidget(parent), m_pick(std::move(pick)), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("workspaceTabBar"));
    //: Accessibility: the row of tabs of a workspace page
    setAccessibleName(tr("Show"));
    m_row->setContentsMargins(-2, 0, 0, 0);
    m_row->setSpacing(22);
    m_row->addStretch(1);
}

int WorkspaceTabBar::countOf(WorkspaceTab tab, const QMap<WorkspaceTab, int> &counts)
{
    // With folders 3, images 5 and links 2, Overview gives 10. The sum takes in whatever the map
    // holds, so an entry stored under Overview itself would be added too.
    if (tab != WorkspaceTab::overview)
        return counts.value(tab, 0);
    int sum = 0;
    for (int count : counts)
        sum += count;
    return sum;
}

WorkspaceTabButton *WorkspaceTabBar::button(WorkspaceTab tab) const
{
    for (WorkspaceTabButton *b : m_buttons)
        if (b->tab() == tab)
            return b;
    return nullptr;
}

void WorkspaceTabBar::set(const QList<WorkspaceTab> &tabs, const QMap<WorkspaceTab, int> &counts, WorkspaceTab selected,
                          quint32 colour)
{
    // Buttons of tabs still offered stay (with their hover); the others go.
    QList<WorkspaceTabButton *> next;
    for (WorkspaceTab tab : tabs) {
        WorkspaceTabButton *b = button(tab);
        if (!b) {
            b = new WorkspaceTabButton(tab, this);
            // Connected once, when the button is made. It captures the tab and not a position, so
            // a reused button still reports the right tab after the row changes.
            connect(b, &QAbstractButton::clicked, this, [this, tab] {
                if (m_pick)
                    m_pick(tab);
            });
        }
        next.append(b);
    }
    // Deletion waits for the event loop, so a button that is still delivering an event is not
    // destroyed under it.
    for (WorkspaceTabButton *b : std::as_const(m_buttons))
        if (!next.contains(b))
            b->deleteLater();
    // This frees only the layout's items, including the stretch; the buttons belong to the bar and
    // are added again below in the new order.
    while (m_row->count() > 0)
        delete m_row->takeAt(0);
    for (WorkspaceTabButton *b : next) {
        b->set(countOf(b->tab(), counts), b->tab() == selected, colour);
        m_row->addWidget(b);
    }
    // The stretch comes last, so spare width gathers after the tabs and they stay at the leading
    // edge.
    m_row->addStretch(1);
    m_buttons = next;
}

void WorkspaceTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(ViewColours::withAlpha(ViewColours::primary(this), 0.12));
    // Child widgets paint after their parent, so a chosen tab's underline covers this line where
    // the two meet.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}
