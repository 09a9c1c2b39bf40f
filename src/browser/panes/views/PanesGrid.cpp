/*
 * Lays out one column per model with dividers over the lines between them, and turns clicks, focus
 * changes and keys into calls on the panes. The panes object holds the splits and the active pane;
 * the grid holds the widgets and which divider is hovered or dragged. A divider never moves
 * itself: it asks the panes for a new split, and splitsChanged brings relayout(), which places
 * columns and dividers. Changes of models or arrangement go through rebuild(). The event filter
 * and the focus connection sit on the whole application, so both must be undone when the grid
 * goes.
 */
#include "browser/panes/views/PanesGrid.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/panes/views/PaneColumn.h"
#include "browser/views/ViewLook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>

namespace {

// These widgets keep Tab for themselves, and their focus is left alone when their pane becomes
// active. Null gives false.
bool isTextInput(QObject *object)
{
    return qobject_cast<QLineEdit *>(object) || qobject_cast<QTextEdit *>(object)
        || qobject_cast<QPlainTextEdit *>(object) || qobject_cast<QAbstractSpinBox *>(object);
}

}

// ---- PaneDivider

PaneDivider::PaneDivider(PanesGrid &grid, int index, PaneGeometry::SplitAxis axis, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_index(index), m_axis(axis)
{
    setObjectName(QStringLiteral("paneDivider"));
    setAttribute(Qt::WA_Hover);
    // Moves arrive without a button held as well; mouseMoveEvent() drops those.
    setMouseTracking(true);
    // A click does not give the divider the focus, only the keyboard does.
    setFocusPolicy(Qt::TabFocus);
    setCursor(axis == PaneGeometry::SplitAxis::across ? Qt::SplitHCursor : Qt::SplitVCursor);
    setToolTip(tr("Drag to resize the panes; double-click to put them back"));
    setAccessibleName(tr("Pane divider"));
}

double PaneDivider::fraction() const
{
    const QList<double> f = m_grid.fractions();
    // Falls back to the middle when the arrangement has no split with this index.
    return m_index < f.size() ? f.at(m_index) : 0.5;
}

void PaneDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const bool across = m_axis == PaneGeometry::SplitAxis::across;
    const QRectF all(rect());
    // The separator line in the middle of the band.
    const QRectF line = across ? QRectF(all.center().x() - 0.5, 0, 1, all.height())
                               : QRectF(0, all.center().y() - 0.5, all.width(), 1);
    painter.fillRect(line, look.line);
    double thickness = 0, opacity = 0;
    // An empty optional never equals an index, so this holds only for the divider being dragged.
    // While any drag runs, the hover look below is held back, so a divider the pointer crosses
    // does not light up.
    if (m_grid.dragging() == m_index) {
        thickness = 3;
        opacity = 1;
    } else if (!m_grid.dragging() && m_grid.hovered() == m_index) {
        thickness = 3;
        opacity = 0.45;
    }
    if (thickness > 0) {
        QColor grip = look.accent;
        grip.setAlphaF(opacity);
        const QRectF capsule = across ? QRectF(all.center().x() - thickness / 2, 0, thickness, all.height())
                                      : QRectF(0, all.center().y() - thickness / 2, all.width(), thickness);
        NameText::fillRounded(painter, capsule, thickness / 2, grip);
    }
    if (hasFocus()) {
        QColor ring = look.accent;
        ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, 1));
        // Half a point of inset keeps the pen, which is 1 wide and centred on the path, inside the
        // widget.
        painter.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void PaneDivider::enterEvent(QEnterEvent *event)
{
    m_grid.setHovered(m_index);
    QWidget::enterEvent(event);
}

void PaneDivider::leaveEvent(QEvent *event)
{
    // Clears only its own mark: if another divider has already claimed the hover, that one stays.
    if (m_grid.hovered() == m_index)
        m_grid.setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void PaneDivider::mousePressEvent(QMouseEvent *event)
{
    // Kept in global coordinates because the divider moves under the pointer during a drag, which
    // would shift local ones.
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->globalPosition().toPoint();
    event->accept();
}

void PaneDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    // A drag starts once the pointer has moved a point.
    if (m_grid.dragging() != m_index && (event->globalPosition().toPoint() - *m_pressAt).manhattanLength() < 1)
        return;
    // From here until the release the distance test above no longer applies, so the pointer can
    // return to where it was pressed and the split follows.
    if (m_grid.dragging() != m_index)
        m_grid.setDragging(m_index);
    // Measured in the grid, which stays put while the divider moves.
    const QPointF inGrid = m_grid.mapFromGlobal(event->globalPosition());
    const bool across = m_axis == PaneGeometry::SplitAxis::across;
    const double position = across ? inGrid.x() : inGrid.y();
    const double extent = across ? m_grid.width() : m_grid.height();
    // The pointer's place becomes a share of the grid: x 300 in a width of 1200 asks for 0.25. The
    // lower bound of 1 avoids dividing by zero. Saving waits for the release, so a drag does not
    // save at every move.
    m_grid.panes().setSplit(m_index, position / std::max(1.0, extent), m_grid.leastAcross(), m_grid.leastDown());
}

void PaneDivider::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressAt.reset();
    // A press that never became a drag has nothing to save.
    if (m_grid.dragging() == m_index) {
        m_grid.setDragging(std::nullopt);
        m_grid.panes().saveSplits();
    }
    event->accept();
}

void PaneDivider::mouseDoubleClickEvent(QMouseEvent *event)
{
    // This event comes in place of the second press, and the first release has cleared m_pressAt,
    // so moving with the button still held starts no drag.
    m_grid.panes().resetSplit(m_index);
    event->accept();
}

void PaneDivider::keyPressEvent(QKeyEvent *event)
{
    const bool across = m_axis == PaneGeometry::SplitAxis::across;
    double step = 0;
    if ((across && event->key() == Qt::Key_Right) || (!across && event->key() == Qt::Key_Down))
        step = kKeyStep;
    else if ((across && event->key() == Qt::Key_Left) || (!across && event->key() == Qt::Key_Up))
        step = -kKeyStep;
    // Keys that do not fit the divider's axis go on to the base class, such as Up on a divider
    // between left and right.
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps from the clamped fraction, the one on screen, and not from the stored one. With no
    // release to wait for, each key press saves at once.
    m_grid.panes().setSplit(m_index, fraction() + step, m_grid.leastAcross(), m_grid.leastDown());
    m_grid.panes().saveSplits();
}

// ---- PanesGrid

PanesGrid::PanesGrid(Panes &panes, BodyFactory body, QWidget *parent)
    : QWidget(parent), m_panes(panes), m_body(std::move(body))
{
    setObjectName(QStringLiteral("panesGrid"));
    connect(&panes, &Panes::modelsChanged, this, &PanesGrid::rebuild);
    connect(&panes, &Panes::arrangementChanged, this, &PanesGrid::rebuild);
    // Only a relayout: a rebuild would delete the divider in the middle of its own drag.
    connect(&panes, &Panes::splitsChanged, this, &PanesGrid::relayout);
    connect(&panes, &Panes::activeIndexChanged, this, [this] {
        // The keys follow the active pane, unless the user is typing in one of its fields.
        DirectoryModel *active = m_panes.active();
        // Null when the active model has no column yet.
        PaneColumn *column = m_columns.value(active);
        QWidget *focus = QApplication::focusWidget();
        if (active && column && !(focus && column->isAncestorOf(focus) && isTextInput(focus)))
            active->wantKeys();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
    // The filter sees the events of widgets outside the grid too, so each handler first asks
    // columnHolding() whether the event concerns a pane.
    qApp->installEventFilter(this);
    rebuild();
}

PanesGrid::~PanesGrid()
{
    qApp->removeEventFilter(this);
    // The focus still moves while the widgets below close, after this grid is gone.
    disconnect(qApp, nullptr, this, nullptr);
}

QList<PaneColumn *> PanesGrid::columns() const
{
    // Follows the order of the models, since the hash has none; a model without a column is passed
    // over.
    QList<PaneColumn *> list;
    for (DirectoryModel *model : m_panes.models())
        if (PaneColumn *column = m_columns.value(model))
            list << column;
    return list;
}

double PanesGrid::leastAcross() const
{
    // The least width as a share of the grid: 220 in a width of 1100 is 0.2. A width of zero
    // counts as 1.
    return double(PaneColumn::kMinimumWidth) / std::max(1, width());
}

double PanesGrid::leastDown() const
{
    return double(PaneColumn::kMinimumHeight) / std::max(1, height());
}

QList<double> PanesGrid::fractions() const
{
    const PaneArrangement arrangement = m_panes.arrangement();
    // Clamped anew for the present size on each call; the result is not written back to the panes
    // here.
    return PaneGeometry::clampedSplits(m_panes.currentSplits(arrangement), arrangement, leastAcross(), leastDown());
}

void PanesGrid::setHovered(std::optional<int> index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    // All are repainted, as both the divider losing the mark and the one gaining it change their
    // look.
    for (PaneDivider *divider : m_dividers)
        divider->update();
}

void PanesGrid::setDragging(std::optional<int> index)
{
    if (index == m_dragging)
        return;
    m_dragging = index;
    for (PaneDivider *divider : m_dividers)
        divider->update();
}

void PanesGrid::rebuild()
{
    // Columns follow their models: a swap moves a column, it does not rebuild it.
    QHash<DirectoryModel *, PaneColumn *> kept;
    for (DirectoryModel *model : m_panes.models()) {
        // Taking the column out leaves in m_columns just those whose models are gone, which the
        // loop below deletes.
        PaneColumn *column = m_columns.take(model);
        if (!column) {
            // The body is made without a parent; the column adopts it.
            column = new PaneColumn(m_panes, *model, m_body(*model, nullptr), this);
            // A child added to a parent that is already visible stays hidden until it is shown.
            column->show();
        }
        kept.insert(model, column);
    }
    for (PaneColumn *gone : std::as_const(m_columns))
        delete gone;
    m_columns = kept;

    qDeleteAll(m_dividers);
    m_dividers.clear();
    const PaneArrangement arrangement = m_panes.arrangement();
    // Only the index and axis of each line are used here, so default splits and a unit size will
    // do; relayout() sets the real places. It pairs dividers and lines by their position in the
    // list, so m_dividers must keep this order.
    for (const PaneGeometry::DividerLine &line :
         PaneGeometry::dividerLines(arrangement, PaneGeometry::defaultSplits(arrangement), QSizeF(1, 1))) {
        auto *divider = new PaneDivider(*this, line.index, line.axis, this);
        divider->show();
        m_dividers << divider;
    }
    relayout();
    // A column's accessible name depends on its position and the arrangement, which may have
    // changed for columns that were kept.
    for (PaneColumn *column : std::as_const(m_columns))
        column->refresh();
}

void PanesGrid::relayout()
{
    const PaneArrangement arrangement = m_panes.arrangement();
    // The same fractions place the columns and the dividers, so that both agree on where the
    // splits are.
    const QList<double> f = fractions();
    const QSizeF size(width(), height());
    const QList<QRectF> rects = PaneGeometry::paneRects(arrangement, f, size);
    const QList<DirectoryModel *> &models = m_panes.models();
    for (int i = 0; i < models.size(); ++i) {
        PaneColumn *column = m_columns.value(models.at(i));
        if (column && i < rects.size())
            column->setGeometry(rects.at(i).toRect());
    }
    const QList<PaneGeometry::DividerLine> lines = PaneGeometry::dividerLines(arrangement, f, size);
    for (int i = 0; i < m_dividers.size() && i < lines.size(); ++i) {
        const QRectF line = lines.at(i).line;
        const int half = PaneDivider::kBand / 2;
        // The band is centred on the line and wider than it, to be easier to grab: a line at x
        // 600.4 rounds to 600 and the band starts half its width to the left.
        const QRect band = lines.at(i).axis == PaneGeometry::SplitAxis::across
                               ? QRect(int(std::lround(line.x())) - half, int(line.y()), PaneDivider::kBand, int(std::lround(line.height())))
                               : QRect(int(line.x()), int(std::lround(line.y())) - half, int(std::lround(line.width())), PaneDivider::kBand);
        m_dividers.at(i)->setGeometry(band);
        // A fraction of 0.333 is read out as "33%".
        m_dividers.at(i)->setAccessibleDescription(QLocale().toString(int(std::lround(f.value(lines.at(i).index) * 100))) + QLatin1Char('%'));
        // The band overlaps the columns beside it and must lie above them to get the mouse.
        m_dividers.at(i)->raise();
        m_dividers.at(i)->update();
    }
}

void PanesGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The least fractions depend on the size, so a resize can shift the splits as well as scale
    // them.
    relayout();
}

PaneColumn *PanesGrid::columnHolding(QObject *object) const
{
    // Null for objects that are not widgets, such as the window objects the application filter
    // also sees, for widgets outside the grid, and for dividers. isAncestorOf stops at window
    // borders, so a menu or dialog opened from a column does not count as part of it.
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !isAncestorOf(widget))
        return nullptr;
    for (PaneColumn *column : std::as_const(m_columns))
        if (column == widget || column->isAncestorOf(widget))
            return column;
    return nullptr;
}

void PanesGrid::focusMoved(QWidget *now)
{
    // When the application loses the focus, `now` is null, no column is found and the active pane
    // stays.
    if (PaneColumn *column = columnHolding(now))
        m_panes.activate(column->model());
}

bool PanesGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A click anywhere in a column makes its pane active; the click still goes on.
        if (PaneColumn *column = columnHolding(watched))
            m_panes.activate(column->model());
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !isTextInput(watched)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // With a single pane, or outside the columns, Tab keeps its usual way through the
            // widgets.
            if (columnHolding(watched) && m_panes.models().size() > 1) {
                // The argument is true for Backtab or Tab with Shift.
                m_panes.moveFocus(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
                // Swallows the key, or Qt would move the focus a second time.
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
