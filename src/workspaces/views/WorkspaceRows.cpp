/*
 * Paints file rows in two looks, a two-line one for the recent column and a one-line one with
 * aligned columns, and stacks the one-line rows on a rounded panel. A row button copies its data
 * and works out its age text once, at construction. Painting then only measures and cuts the
 * strings to the width at hand. Clicks and menus go through the base item to the callbacks that
 * the owner passed in, each bound to its own copy of the row.
 */
#include "workspaces/views/WorkspaceRows.h"

#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

// Empty for a URL that is not a local file, since it then has no local path.
QString fileNameOf(const QUrl &url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

}

// A file added on its own shows its place even if the folder fields are set. Otherwise folder
// "Docs" with "img/raw" inside gives "Docs › img/raw", and a file directly in the folder gives
// just "Docs".
QString WorkspaceRowButton::placeText(const WorkspacePage::Row &row)
{
    if (row.addedFrom)
        return tr("Added file · %1", "Where a file added to a workspace on its own lives; the value is its place")
            .arg(*row.addedFrom);
    if (row.within.isEmpty())
        return row.folderName;
    return row.folderName + QStringLiteral(" › ") + row.within;
}

// The age is fixed against `now` here, so the row must be built anew for its text to move on.
WorkspaceRowButton::WorkspaceRowButton(Look look, const WorkspacePage::Row &row, const QDateTime &now,
                                       std::function<void(const WorkspacePage::Row &)> open, WorkspaceMenu menu,
                                       QWidget *parent)
    : PageItem(std::move(menu), parent), m_look(look), m_row(row), m_changed(WorkspaceTexts::changedAgo(row.modified, now))
{
    // Without a callback no activation is set, so an empty function is never called.
    if (open)
        setActivate([open = std::move(open), row] { open(row); }, Click::activates);
    // Tab reaches the row, but a click does not give it focus, so the focus wash in the painting
    // marks keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Show it in its folder", "Help tag of a file row on a workspace page"));
    setAccessibleName(fileNameOf(row.url) + QStringLiteral(", ") + placeText(row) + QStringLiteral(", ") + m_changed);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize WorkspaceRowButton::sizeHint() const
{
    if (m_look == Look::file)
        return {300, 34};
    const double name = QFontMetricsF(font()).height();
    const double caption = QFontMetricsF(themedFont(TextStyle::caption)).height();
    // The 12 is the 6-point margin above and below that the painting uses. With a name 17 high and
    // a caption 13 high, 17 + 2 + 13 + 12 gives 44; the floor of 22 leaves room for the icon.
    return {280, int(std::ceil(std::max(22.0, name + 2 + caption) + 12))};
}

void WorkspaceRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    const QColor secondary = ViewColours::secondary(this);
    const QString name = fileNameOf(m_row.url);
    const QIcon icon = SystemFolderIcon::fileIconForName(name);
    const QString place = placeText(m_row);

    if (m_look == Look::recent) {
        // Focus shares the hover wash, which is the only mark of it drawn here.
        if (m_hovered || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ViewColours::withAlpha(primary, 0.06));
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const QRectF inner = QRectF(rect()).adjusted(8, 6, -8, -6);
        painter.drawPixmap(QPointF(inner.left(), inner.top()), icon.pixmap(QSize(22, 22), devicePixelRatioF()));
        // The 22-point icon and a gap of 10.
        const double left = inner.left() + 32;
        const double width = inner.right() - left;
        const QFontMetricsF nameMetrics(font());
        painter.setPen(primary);
        painter.setFont(font());
        painter.drawText(QRectF(left, inner.top(), width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(name, Qt::ElideMiddle, width));
        const QFont caption = themedFont(TextStyle::caption);
        const QFontMetricsF captionMetrics(caption);
        const double y = inner.top() + nameMetrics.height() + 2;
        // The age is measured first and takes its full width; the place gets what is left. The
        // extra point allows for rounding.
        const double when = captionMetrics.horizontalAdvance(m_changed) + 1;
        painter.setFont(caption);
        painter.setPen(secondary);
        painter.drawText(QRectF(inner.right() - when, y, when, captionMetrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                         m_changed);
        double placeLeft = left;
        // In a row 304 wide the text runs from 40 to 296, so it has 256 points. An age 61 wide
        // leaves the place 256 - 61 - 4 = 191, or 179 once the pin and its gap have taken 12.
        double placeWidth = width - when - 4;
        if (m_row.addedFrom) {
            const int pin = 9;
            painter.drawPixmap(QPointF(placeLeft, y + (captionMetrics.height() - pin) / 2),
                               Symbols::pixmap(QStringLiteral("pin.fill"),
                                               pin, ViewColours::accent(), devicePixelRatioF()));
            placeLeft += pin + 3;
            placeWidth -= pin + 3;
        }
        // Added files are cut in the middle; paths inside folders at the head, so their end shows.
        painter.drawText(QRectF(placeLeft, y, placeWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         captionMetrics.elidedText(place, m_row.addedFrom ? Qt::ElideMiddle : Qt::ElideLeft, placeWidth));
        // The recent look ends here; the rest paints the one-line file look.
        return;
    }

    if (m_hovered || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewColours::withAlpha(primary, 0.05));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const QRectF inner = QRectF(rect()).adjusted(10, 0, -10, 0);
    painter.drawPixmap(QPointF(inner.left(), inner.center().y() - 9), icon.pixmap(QSize(18, 18), devicePixelRatioF()));
    const QFont callout = themedFont(TextStyle::callout);
    const QFontMetricsF calloutMetrics(callout);
    // A fixed width, whatever the age text, lines up the ages and the right edges of the places
    // from row to row.
    const double whenWidth = 96;
    // As wide as its text needs but at most 260, so a long path cannot push out the name.
    const double placeWidth = std::min(260.0, calloutMetrics.horizontalAdvance(place) + 1);
    const double nameLeft = inner.left() + 28;
    // What remains between the icon and the place. In a row 600 wide with a place of 150, that is
    // 590 - 96 - 10 - 150 - 12 - 38 = 284. The floor of 20 keeps the width positive in a narrow
    // row.
    const double nameWidth = std::max(20.0, inner.right() - whenWidth - 10 - placeWidth - 12 - nameLeft);
    painter.setFont(font());
    painter.setPen(primary);
    painter.drawText(QRectF(nameLeft, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font()).elidedText(name, Qt::ElideMiddle, nameWidth));
    painter.setFont(callout);
    painter.setPen(secondary);
    // Must use the same 96 and 10 as the name's width above, or the 12-point gap between name and
    // place would change.
    const double placeRight = inner.right() - whenWidth - 10;
    painter.drawText(QRectF(placeRight - placeWidth, 0, placeWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                     calloutMetrics.elidedText(place, m_row.addedFrom ? Qt::ElideMiddle : Qt::ElideLeft, placeWidth));
    painter.drawText(QRectF(inner.right() - whenWidth, 0, whenWidth, height()), Qt::AlignRight | Qt::AlignVCenter, m_changed);
}

WorkspaceRowList::WorkspaceRowList(const QList<WorkspacePage::Row> &rows, const QDateTime &now,
                                   std::function<void(const WorkspacePage::Row &)> open,
                                   std::function<void(QMenu &, const WorkspacePage::Row &)> menu, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    // Keeps the rows' hover washes clear of the panel's edge.
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    for (const WorkspacePage::Row &row : rows) {
        // Left empty when the list has no menu, so that a row is not given a wrapper around an
        // empty function. Callback and row are both copied, since the button lives on after this
        // constructor returns.
        WorkspaceMenu rowMenu;
        if (menu)
            rowMenu = [menu, row](QMenu &m) { menu(m, row); };
        auto *button = new WorkspaceRowButton(WorkspaceRowButton::Look::file, row, now, open, rowMenu, this);
        column->addWidget(button);
        // Kept in the order of `rows`; the buttons belong to this widget as their parent.
        m_rows.append(button);
    }
}

// Qt paints a parent before its children, so this panel lies beneath the rows and their
// translucent washes.
void WorkspaceRowList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    painter.setBrush(ViewColours::withAlpha(primary, 0.03));
    painter.setPen(QPen(ViewColours::withAlpha(primary, 0.07), 1));
    // Moved in by half the 1-point edge, which would otherwise be cut off at the widget's bounds.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
