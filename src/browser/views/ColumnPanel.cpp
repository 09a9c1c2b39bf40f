/*
 * Shows one column of the column browser as a list of items, an optional header and groups, with a
 * note over it and a resizing strip at its right edge. RowsModel numbers the rows, ListView works
 * out their places by arithmetic and turns mouse events into callbacks, and RowDelegate draws each
 * row. The column keeps no selection of its own: clicks go out through ColumnCallbacks, and the
 * highlight callback says at paint time how a row looks. An unset callback switches its feature
 * off. Rows must share one height, since hit testing, scrolling and painting all divide by it.
 */
#include "browser/views/ColumnPanel.h"

#include "browser/views/DragUrls.h"
#include "browser/views/ItemDrag.h"
#include "browser/views/ListRows.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/views/PlainLabels.h"
#include "settings/SystemFolderIcon.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace Columns {

// ---- Rows ----

void RowsModel::setRows(const QList<FileItem> &items, const QString &header, const QList<FileGroup> &groups,
                        const QList<int> &order)
{
    // isSharedWith compares the lists' storage and not their elements, so this test costs the same
    // for any listing size. m_set lets the first call through even when everything it brings is
    // empty.
    if (m_set && items.isSharedWith(m_items) && order.isSharedWith(m_order) && header == m_header
        && groups == m_groups)
        return;
    // The order must be the very list already shown and the item count unchanged, or row numbers
    // could now mean other items. With an empty order nothing vouches for that, so new items lead
    // to a reset.
    if (m_set && !order.isEmpty() && order.isSharedWith(m_order) && items.size() == m_items.size()
        && header == m_header && groups == m_groups) {
        // The same rows in the same order with figures put in: their values are read again,
        // where a reset would lay out every row of a long listing once more.
        m_items = items;
        if (const int rows = rowCount(); rows > 0)
            Q_EMIT dataChanged(index(0), index(rows - 1));
        return;
    }
    // All four parts change inside one reset, because the row count and the meaning of a row
    // number depend on them together.
    beginResetModel();
    m_items = items;
    m_order = order;
    m_header = header;
    m_groups = groups;
    m_set = true;
    endResetModel();
}

std::optional<Row> RowsModel::rowAt(int row) const
{
    if (row < 0)
        return std::nullopt;
    // Items come first, then the header if there is one, then the groups. With 3 items, a header
    // and 2 groups, row 3 is the header, rows 4 and 5 are groups 0 and 1, and row 6 is nothing.
    // The returned row points into the model's data, so it must not be kept across setRows.
    const int items = itemCount();
    if (row < items)
        return Row{Row::Kind::item, &itemAt(row), nullptr, {}};
    row -= items;
    if (!m_header.isEmpty()) {
        if (row == 0)
            return Row{Row::Kind::header, nullptr, nullptr, m_header};
        --row;
    }
    if (row < m_groups.size())
        return Row{Row::Kind::group, nullptr, &m_groups.at(row), {}};
    return std::nullopt;
}

int RowsModel::rowOfPath(const QString &path) const
{
    // Items lead the numbering, so the position found is also the row number. Headers and groups
    // have no path here and are never found.
    const int items = itemCount();
    for (int i = 0; i < items; ++i) {
        if (itemAt(i).path() == path)
            return i;
    }
    return -1;
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    if (parent.isValid())
        return 0;
    return itemCount() + (m_header.isEmpty() ? 0 : 1) + int(m_groups.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    const std::optional<Row> row = rowAt(index.row());
    if (!row)
        return {};
    switch (row->kind) {
    case Row::Kind::header:
        return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? QVariant(row->text) : QVariant();
    case Row::Kind::group:
        if (role == Qt::DisplayRole)
            return row->group().title;
        if (role == Qt::AccessibleTextRole)
            return ListRows::groupAccessibleText(row->group());
        return {};
    case Row::Kind::item:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return PathText::shown(row->item().name);
        if (role == Qt::AccessibleDescriptionRole)
            return row->item().kind.text();
        return {};
    }
    return {};
}

Qt::ItemFlags RowsModel::flags(const QModelIndex &index) const
{
    const std::optional<Row> row = rowAt(index.row());
    // A header can't be selected, but it stays enabled so that it isn't treated as a greyed-out
    // row.
    if (!row || row->kind == Row::Kind::header)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- Drawing ----

namespace {

constexpr int kRowWidth = 100; // what a row asks for: QListView makes rows as wide as the list

class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(Column *panel)
        : QStyledItemDelegate(panel)
        , m_panel(panel)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The spacing is part of the row's height and must match ListView::kPitch, or rows would
        // be drawn at other places than the mouse finds them.
        return QSize(kRowWidth, Column::kRowHeight + Column::kRowSpacing);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const std::optional<Row> row = m_panel->rowsModel()->rowAt(index.row());
        if (!row)
            return;
        const ViewLook &look = m_panel->paintLook();
        // One painter serves all the rows of a paint, so each way out below must restore it.
        // Otherwise the opacity of one item would carry over to the rows after it.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The spacing is cut off the bottom, which leaves a gap between the highlights of
        // neighbouring rows.
        const QRectF slot = QRectF(option.rect).adjusted(0, 0, 0, -Column::kRowSpacing);
        if (row->kind == Row::Kind::header) {
            QFont font = ViewLook::font(10, QFont::Bold);
            painter->setFont(font);
            painter->setPen(look.tertiary);
            painter->drawText(slot.adjusted(7, 0, -7, -2), Qt::AlignLeft | Qt::AlignBottom, row->text);
            painter->restore();
            return;
        }
        if (row->kind == Row::Kind::item)
            painter->setOpacity(ViewLook::itemOpacity(row->item()));
        // Asked anew on each paint, so a changed selection needs only a repaint and no change to
        // the model.
        const Highlight highlight = m_panel->callbacks().highlight ? m_panel->callbacks().highlight(*row)
                                                                    : Highlight::none;
        if (highlight == Highlight::selected) {
            NameText::fillRounded(*painter, slot, 5, look.accent);
        } else if (highlight == Highlight::onPath) {
            QColor path = look.primary;
            path.setAlphaF(0.12);
            NameText::fillRounded(*painter, slot, 5, path);
        }
        const bool selected = highlight == Highlight::selected;
        const QColor ink = selected ? QColor(Qt::white) : look.primary;
        const QRectF content = slot.adjusted(7, 0, -7, 0);
        const QRectF iconBox(content.left(), content.center().y() - 9, 18, 18);
        const QFont &font = m_panel->rowFont();
        painter->setFont(font);
        const QFontMetricsF metrics(font);
        // The right end of the free space. The chevron and the count each move it left by their
        // width and a gap of 4, and the name gets what remains. It starts 7 inside the slot, and
        // the chevron takes 9 + 4 = 13 from it.
        qreal right = content.right();
        const auto chevron = [&] {
            const int side = 9;
            QColor tint = ink;
            tint.setAlphaF(0.55);
            const QPixmap glyph = Symbols::pixmap(QStringLiteral("chevron.right"), side, tint, look.devicePixelRatio);
            painter->drawPixmap(QRectF(right - side, content.center().y() - side / 2.0, side, side), glyph,
                                QRectF(QPointF(0, 0), glyph.deviceIndependentSize()));
            right -= side + 4;
        };
        if (row->kind == Row::Kind::group) {
            const QColor tint = selected ? QColor(Qt::white) : row->group().glyphTint;
            const QPixmap symbol = Symbols::pixmap(row->group().symbol, 11, tint, look.devicePixelRatio);
            painter->drawPixmap(QRectF(iconBox.center().x() - 5.5, iconBox.center().y() - 5.5, 11, 11), symbol,
                                QRectF(QPointF(0, 0), symbol.deviceIndependentSize()));
            chevron();
            QFont countFont = ViewLook::font(11.5);
            const QString count = QString::number(row->group().items.size());
            const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
            QColor countInk = ink;
            countInk.setAlphaF(0.6);
            painter->setFont(countFont);
            painter->setPen(countInk);
            painter->drawText(QRectF(right - countWidth, slot.top(), countWidth, slot.height()),
                              Qt::AlignRight | Qt::AlignVCenter, count);
            right -= countWidth + 4;
            painter->setFont(font);
            painter->setPen(ink);
            const QRectF text(iconBox.right() + 7, slot.top(), right - iconBox.right() - 7, slot.height());
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(row->group().title, Qt::ElideRight, text.width()));
            painter->restore();
            return;
        }
        const FileItem &item = row->item();
        if (item.isFolder) {
            FolderIcon folder;
            folder.width = 17;
            folder.palette = TilePainter::folderPalette(item.pickedColour());
            folder.flat = look.palette.flatFolders;
            folder.devicePixelRatio = look.devicePixelRatio;
            folder.paint(painter, QPointF(iconBox.left() + 0.5, iconBox.center().y() - 17 * 0.44));
            chevron();
        } else {
            SystemFolderIcon::fileIconForName(item.name)
                .paint(painter, QRectF(iconBox.left() + 0.5, iconBox.top() + 0.5, 17, 17).toAlignedRect());
        }
        // While an item is being renamed its name is left out, so it doesn't show behind the
        // rename field. Its icon and highlight stay.
        const bool editing = m_panel->callbacks().isRenaming && m_panel->callbacks().isRenaming(*row);
        if (!editing) {
            painter->setPen(ink);
            const QRectF text(iconBox.right() + 7, slot.top(), right - iconBox.right() - 7, slot.height());
            // Item names are shortened in the middle, which keeps the ending with its extension
            // readable. Group titles lose their end instead.
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(PathText::shown(item.name), Qt::ElideMiddle, text.width()));
        }
        painter->restore();
    }

private:
    Column *m_panel;
};

// The strip at a column's right edge: drag to resize, double-click to fit.
class Edge : public QWidget {
public:
    explicit Edge(Column *panel)
        : QWidget(panel)
        , m_panel(panel)
    {
        setCursor(Qt::SplitHCursor);
        setToolTip(QCoreApplication::translate("ColumnsView",
                                               "Drag to resize the column; double-click to fit the longest name"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Only the last pixel is painted; the rest of the strip is there to be grabbed.
        painter.fillRect(QRectF(width() - 1, 0, 1, height()), ViewLook::current(this).line);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Global positions are used because the strip moves along with the edge it drags, which
        // would shift local ones. A column 230 wide dragged 40 to the right asks for 270, always
        // counted from the width at the press.
        m_startX = event->globalPosition().x();
        m_startWidth = m_panel->width();
        m_dragging = true;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging && m_panel->callbacks().setWidth)
            m_panel->callbacks().setWidth(m_startWidth + event->globalPosition().x() - m_startX);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        // The second press of a double-click arrives here and not in mousePressEvent, so no drag
        // begins and a shaky hand doesn't change the fitted width again.
        if (m_panel->callbacks().setWidth && m_panel->callbacks().fitWidth)
            m_panel->callbacks().setWidth(m_panel->callbacks().fitWidth());
    }

private:
    Column *m_panel;
    qreal m_startX = 0;
    qreal m_startWidth = 0;
    bool m_dragging = false;
};

}

// ---- The list ----

class ListView : public QListView {
public:
    explicit ListView(Column *panel)
        : QListView(panel)
        , m_panel(panel)
    {
        setViewMode(QListView::ListMode);
        setUniformItemSizes(true);
        // The view's own selecting, editing and focus are off. Clicks are reported through
        // callbacks, and the delegate draws what the highlight callback answers.
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setMouseTracking(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
        // The margins lie outside the viewport, so row places count from inside the padding and
        // must be mapped before they are used in the panel.
        setViewportMargins(Column::kPadding, Column::kPadding, Column::kPadding, Column::kPadding);
        viewport()->setAttribute(Qt::WA_Hover, false);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
    }

    bool viewportEvent(QEvent *event) override
    {
        return PlainLabels::showItemTip(this, event) || QListView::viewportEvent(event); // names as typed
    }

    // Rows are of one height, so a change of their values (a folder's size arriving) never
    // moves one: only the changed rows in view are drawn again. QListView would lay every
    // row out once more, and a long range would be measured row by row.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override
    {
        // The change is cut down to the rows in view. If rows 40 to 59 show, a change of 0 to 9999
        // becomes 40 to 59, and one of 0 to 10 leaves from above to, so nothing is drawn.
        const QModelIndex top = indexAt(QPoint(1, 1));
        if (!top.isValid()) {
            viewport()->update();
            return;
        }
        const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 1));
        const int from = std::max(topLeft.row(), top.row());
        // An invalid bottom index means the list ends above the lower edge, so the last row takes
        // its place.
        const int to = std::min(bottomRight.row(), bottom.isValid() ? bottom.row() : model()->rowCount() - 1);
        if (from <= to)
            QAbstractItemView::dataChanged(model()->index(from, 0), model()->index(to, 0), roles);
    }

    // Every row is of one height (RowDelegate), so a row's place is its number times that
    // height: QListView would place every row of a long column, one by one, before its first
    // paint. These answer its questions as it would, from the row alone.
    static constexpr int kPitch = Column::kRowHeight + Column::kRowSpacing;
    int rowsHeight() const { return model() ? model()->rowCount(rootIndex()) * kPitch : 0; }
    int rowsWidth() const { return std::max(kRowWidth, viewport()->width()); }

    // Goes past QListView's layout on purpose. Anything else that asks QListView for a row's place
    // would find none laid out, so such questions need an override here too.
    void doItemsLayout() override { QAbstractItemView::doItemsLayout(); }

    QRect visualRect(const QModelIndex &index) const override
    {
        if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
            || index.column() != modelColumn())
            return {};
        // In viewport coordinates, so rows scrolled off the top have negative ones. With a pitch
        // of 30 and the list scrolled by 45, row 1 starts at 30 - 45 = -15. The answer doesn't
        // depend on whether the row is in view.
        return QRect(-horizontalOffset(), index.row() * kPitch - verticalOffset(), rowsWidth(), kPitch);
    }

    QModelIndex indexAt(const QPoint &point) const override
    {
        const int y = point.y() + verticalOffset();
        // A negative y has to be refused before the division, which rounds towards zero and would
        // make row 0 of it.
        if (!model() || y < 0 || point.x() + horizontalOffset() < 0 || point.x() + horizontalOffset() >= rowsWidth())
            return {};
        const int row = y / kPitch;
        return row < model()->rowCount(rootIndex()) ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
    }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        const QRect rect = visualRect(index);
        if (!rect.isValid())
            return;
        const QRect area = viewport()->rect();
        if (hint == EnsureVisible && area.contains(rect)) {
            viewport()->update(rect);
            return;
        }
        const bool above = hint == EnsureVisible && rect.top() < area.top();
        const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
        // The row's rectangle is relative to the viewport, so the bar moves by a difference. For a
        // row from 290 to 319 in a viewport 300 high, the bottom case adds min(290, 319 - 300 + 1)
        // = 20. The minimum keeps the top in view when a row is taller than the viewport.
        int value = verticalScrollBar()->value();
        if (hint == PositionAtTop || above)
            value += rect.top();
        else if (hint == PositionAtBottom || below)
            value += std::min(rect.top(), rect.bottom() - area.height() + 1);
        else if (hint == PositionAtCenter)
            value += rect.top() - (area.height() - rect.height()) / 2;
        verticalScrollBar()->setValue(value);
    }

    QSize viewportSizeHint() const override { return QSize(kRowWidth, rowsHeight()); }

    void updateGeometries() override
    {
        if (rowsHeight() > 0) {
            verticalScrollBar()->setSingleStep(kPitch);
            verticalScrollBar()->setPageStep(viewport()->height());
        }
        // The range is worked out from the row count, since no layout supplies a content size: 100
        // rows of pitch 30 in a viewport 600 high scroll from 0 to 2400. A list that fits gets an
        // empty range.
        verticalScrollBar()->setRange(0, std::max(0, rowsHeight() - viewport()->height()));
        // Rows are as wide as the list: nothing lies to the side.
        horizontalScrollBar()->setRange(0, 0);
        QAbstractItemView::updateGeometries();
    }

    // Readers are told of a row by its number, as QListView tells them.
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        // The events are built only while an assistive tool is listening. Just the first row of
        // each change is announced.
        if (QAccessible::isActive()) {
            for (const auto &[indexes, change] : {std::pair{selected.indexes(), QAccessible::SelectionAdd},
                                                  std::pair{deselected.indexes(), QAccessible::SelectionRemove}}) {
                if (indexes.isEmpty() || !indexes.first().isValid())
                    continue;
                QAccessibleEvent event(this, change);
                event.setChild(indexes.first().row());
                QAccessible::updateAccessibility(&event);
            }
        }
        QAbstractItemView::selectionChanged(selected, deselected);
    }

    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QAbstractItemView::currentChanged(current, previous);
        if (QAccessible::isActive() && current.isValid() && hasFocus()) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(current.row());
            QAccessible::updateAccessibility(&event);
        }
    }

    int rowAt(const QPoint &point) const
    {
        const QModelIndex index = indexAt(point);
        return index.isValid() ? index.row() : -1;
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // A press only records where it began and with which keys. Whether it becomes a click, a
        // drag or a band is settled by the moves and the release that follow.
        m_pressing = true;
        m_dragging = false;
        m_double = false;
        m_pressPos = event->position().toPoint();
        m_pressModifiers = event->modifiers();
        m_pressRow = rowAt(m_pressPos);
        m_band = QRect();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Qt sends this event in place of the second press, so the press is recorded first; that
        // also clears m_double. It counts as double only if the last click was on the same row, so
        // two quick clicks on neighbouring rows stay two single ones.
        mousePressEvent(event);
        m_double = m_pressRow >= 0 && m_pressRow == m_lastClickRow;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressing || !(event->buttons() & Qt::LeftButton) || m_dragging)
            return;
        const QPoint pos = event->position().toPoint();
        const qreal distance = std::hypot(pos.x() - m_pressPos.x(), pos.y() - m_pressPos.y());
        const std::optional<Row> row = m_panel->rowsModel()->rowAt(m_pressRow);
        // A key counts if it was down at the press or is down now, so letting go of it a little
        // early doesn't change the gesture.
        const Qt::KeyboardModifiers modifiers = event->modifiers() | m_pressModifiers;
        if (row) {
            if (row->kind == Row::Kind::item && distance >= DragUrls::kDragDistance
                && !(modifiers & Qt::ShiftModifier) && m_panel->callbacks().dragRow) { // Ctrl drags to copy
                // Set before the callback runs: the drag has taken over the gesture, and a release
                // that still arrives must not count as a click.
                m_dragging = true;
                m_pressing = false;
                m_panel->callbacks().dragRow(*row);
            }
            // A press on any row, the header included, never starts a band. Bands begin in the
            // empty space.
            return;
        }
        // The first 4 pixels are ignored so that a slightly moved click stays a click. Once a band
        // exists it follows every move, even back to its start: a QRect made from two equal
        // corners is one pixel in size and so not null.
        if (!m_panel->takesBand() || (m_band.isNull() && distance < 4))
            return;
        if (m_band.isNull() && m_panel->callbacks().beginBand)
            m_panel->callbacks().beginBand(modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
        // The band is kept in content coordinates by adding the scroll offset, and the offset is
        // taken off again to compare it with rows or paint it.
        const int offset = verticalOffset();
        m_band = QRect(QPoint(std::min(m_pressPos.x(), pos.x()), std::min(m_pressPos.y(), pos.y()) + offset),
                       QPoint(std::max(m_pressPos.x(), pos.x()), std::max(m_pressPos.y(), pos.y()) + offset));
        QSet<QString> touched;
        const QRect visible = m_band.translated(0, -offset);
        // Rows are of one height, so only those under the band are looked at.
        const int count = model()->rowCount();
        const QRect first = count > 0 ? visualRect(model()->index(0, 0)) : QRect();
        const int pitch = std::max(1, first.height());
        // One row is added at each end to cover rounding, and the intersection test below decides.
        // With a pitch of 30, a scroll of 300 and a band from 40 to 100, from is 340 / 30 - 1 = 10
        // and to is 400 / 30 + 1 = 14, of which rows 11 to 13 are touched.
        const int from = std::max(0, (visible.top() - first.top()) / pitch - 1);
        const int to = std::min(count - 1, (visible.bottom() - first.top()) / pitch + 1);
        for (int r = from; r <= to; ++r) {
            const std::optional<Row> candidate = m_panel->rowsModel()->rowAt(r);
            if (candidate && candidate->kind == Row::Kind::item && visualRect(model()->index(r, 0)).intersects(visible))
                touched.insert(candidate->item().path());
        }
        if (m_panel->callbacks().updateBand)
            m_panel->callbacks().updateBand(touched);
        viewport()->update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const bool wasPressing = m_pressing;
        m_pressing = false;
        // A release that ends a band is not a click as well, or clickEmpty would follow the band's
        // own result.
        if (!m_band.isNull()) {
            m_band = QRect();
            if (m_panel->callbacks().endBand)
                m_panel->callbacks().endBand();
            viewport()->update();
            return;
        }
        if (m_dragging || !wasPressing) {
            m_dragging = false;
            return;
        }
        // The row pressed is the one clicked, even if the pointer has slipped onto another before
        // the release.
        const std::optional<Row> row = m_panel->rowsModel()->rowAt(m_pressRow);
        if (row && row->kind != Row::Kind::header) {
            const int count = m_double ? 2 : 1;
            // A double-click forgets its row, so the next click starts a new count and is reported
            // as single.
            m_lastClickRow = count == 1 ? m_pressRow : -1;
            if (m_panel->callbacks().clickRow)
                m_panel->callbacks().clickRow(*row, count, event->modifiers() | m_pressModifiers);
        } else {
            m_lastClickRow = -1;
            if (m_panel->callbacks().clickEmpty)
                m_panel->callbacks().clickEmpty();
        }
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // Below the last row rowAt gives -1, which the model turns into no row, so the callback
        // can tell the empty space from a row.
        if (m_panel->callbacks().contextMenu)
            m_panel->callbacks().contextMenu(m_panel->rowsModel()->rowAt(rowAt(event->pos())), event->globalPos());
    }
    void paintEvent(QPaintEvent *event) override
    {
        // The look and the row font are taken once before the rows are drawn, so a change of theme
        // shows at the next paint and the rows of one paint agree.
        m_panel->takeLook();
        paintRows(event->rect());
        if (m_band.isNull())
            return;
        QPainter painter(viewport());
        const ViewLook look = ViewLook::current(this);
        QColor fill = look.accent;
        fill.setAlphaF(0.12);
        QColor edge = look.accent;
        edge.setAlphaF(0.75);
        const QRect band = m_band.translated(0, -verticalOffset());
        painter.fillRect(band, fill);
        painter.setPen(edge);
        painter.drawRect(band.adjusted(0, 0, -1, -1));
    }
    // The rows under `area`, drawn as QListView draws them.
    void paintRows(const QRect &area)
    {
        QAbstractItemDelegate *delegate = itemDelegate();
        if (!delegate || !model())
            return;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        QPainter painter(viewport());
        // The option is reused for all the rows, so each starts again from this state. Otherwise
        // selected or focused would stick to the rows after it.
        const QStyle::State state = option.state;
        const int rows = model()->rowCount(rootIndex());
        // Only rows touching the area are painted. With a pitch of 30 and a scroll of 45, an area
        // from 0 to 99 gives rows 45 / 30 = 1 to 144 / 30 = 4.
        const int first = std::max(0, (area.top() + verticalOffset()) / kPitch);
        const int last = std::min(rows - 1, (area.bottom() + verticalOffset()) / kPitch);
        const QModelIndex current = currentIndex();
        const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
            option.rect = visualRect(index);
            option.rect.setWidth(std::min(option.rect.width(), viewport()->width()));
            option.state = state;
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (state & QStyle::State_Enabled) {
                const bool enabled = model()->flags(index) & Qt::ItemIsEnabled;
                option.state.setFlag(QStyle::State_Enabled, enabled);
                option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
            }
            if (focus && current == index)
                option.state |= QStyle::State_HasFocus;
            delegate->paint(&painter, option, index);
        }
    }
    QString dropFolderAt(const QPoint &point) const
    {
        // An empty answer means that nothing can be dropped at this point. The callback also gets
        // points with no row under them and may name a folder for those.
        if (!m_panel->callbacks().dropFolder)
            return {};
        return m_panel->callbacks().dropFolder(m_panel->rowsModel()->rowAt(rowAt(point)));
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        ItemDrag::enter(event);
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (dropFolderAt(event->position().toPoint()).isEmpty())
            event->ignore();
        else
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        // Asked again at the drop itself, so the folder belongs to the final position and not to
        // the last move.
        const QString folder = dropFolderAt(event->position().toPoint());
        if (folder.isEmpty() || !m_drop) {
            event->ignore();
            return;
        }
        m_drop(event, folder);
    }

public:
    std::function<void(QDropEvent *, const QString &)> m_drop;

private:
    Column *m_panel;
    QPoint m_pressPos;
    Qt::KeyboardModifiers m_pressModifiers;
    int m_pressRow = -1;
    // The row of the last single click, or -1 after a double-click or a click on no item or group.
    int m_lastClickRow = -1;
    bool m_pressing = false;
    bool m_dragging = false;
    bool m_double = false;
    QRect m_band; // in content coordinates
};

// ---- The panel ----

Column::Column(Role role, const QString &key, QWidget *parent)
    : QWidget(parent)
    , m_role(role)
    , m_key(key)
{
    m_model = new RowsModel(this);
    // The list is made before the note and the strip, so both of those lie above it among the
    // panel's children. The panel is parent to all of them and to the model and the delegate, and
    // they are deleted with it.
    m_list = new ListView(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new RowDelegate(this));
    m_note = new QLabel(this);
    m_note->setAlignment(Qt::AlignCenter);
    // The note covers the whole list, so it lets the mouse through: clicks, drops and menus still
    // reach the list below.
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->setFont(ViewLook::font(12));
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, ViewLook::current(this).tertiary);
    m_note->setPalette(notePalette);
    m_note->hide();
    m_edge = new Edge(this);
}

QListView *Column::list() const
{
    return m_list;
}

void Column::setCallbacks(const ColumnCallbacks &callbacks)
{
    m_callbacks = callbacks;
}

void Column::takeLook()
{
    m_look = ViewLook::current(this);
    m_rowFont = ViewLook::font(13);
}

void Column::setDropHandler(std::function<void(QDropEvent *, const QString &)> handler)
{
    m_list->m_drop = std::move(handler);
}

void Column::setRows(const QList<FileItem> &items, const QString &header, const QList<FileGroup> &groups,
                     const QList<int> &order)
{
    // Read before the model changes, because a reset can move the bar. An equal item count is
    // taken as the same listing read again and gets its place back; otherwise the view decides.
    const int scroll = m_list->verticalScrollBar()->value();
    const bool sameRows = (order.isEmpty() ? items.size() : order.size()) == m_model->itemCount();
    m_model->setRows(items, header, groups, order);
    // A listing read again keeps its place.
    if (sameRows)
        m_list->verticalScrollBar()->setValue(scroll);
}

void Column::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void Column::setColumnWidth(int width)
{
    // Setting the same width again is skipped, which spares a needless round of layout.
    if (this->width() != width)
        setFixedWidth(width);
}

QRect Column::rowRect(int row) const
{
    const QRect rect = m_list->visualRect(m_model->index(row, 0));
    if (!rect.isValid())
        return {};
    // Mapped from the viewport to the panel, with the spacing taken off so that it matches the
    // slot the delegate fills. An unknown row gives an empty rectangle.
    return QRect(m_list->viewport()->mapTo(this, rect.topLeft()), rect.size() - QSize(0, kRowSpacing));
}

QRect Column::nameRect(int row) const
{
    const QRect rect = rowRect(row);
    if (rect.isEmpty())
        return {};
    // The name is drawn 7 + 18 + 7 = 32 from the row's left, and the rectangle starts 4 before it.
    // The right side leaves out the padding of 7 and the chevron's 13, so a row 200 wide gives 200
    // - 28 - 20 = 152. These numbers must follow RowDelegate::paint.
    return rect.adjusted(7 + 18 + 7 - 4, 0, -7 - 13, 0);
}

void Column::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_list->setGeometry(rect());
    m_note->setGeometry(rect());
    // The strip lies over the list's right edge and is raised to get the mouse first. In a column
    // 230 wide it covers 223 to 229.
    m_edge->setGeometry(width() - 7, 0, 7, height());
    m_edge->raise();
}

}
