/*
 * Shows an archive's rows and turns mouse, keyboard and assistive-technology input into signals;
 * the pick and the open folders change only through whoever handles them. A press notes the row's
 * id, a move past the drag distance starts copying that entry out, and the copier's finished
 * signal either hands the file URL to the drag starter or, if the button was let go, removes the
 * copy. m_copyingId ties these steps together: while it is set, no second copy starts and Escape
 * stops the running one. Entries are remembered by id, not by row, because a signal's handler may
 * reset the model.
 */
#include "tools/archive/views/ArchiveList.h"

#include "browser/preview/PeekKeys.h"
#include "platform/PathText.h"
#include "platform/TreeRemover.h"
#include "tools/archive/ArchiveEntryCopy.h"
#include "tools/archive/ArchiveRowModel.h"
#include "tools/archive/views/ArchiveRowView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// An invalid index carries no data and so gives null, which is how a click beside the rows is told
// apart. The pointer must not be used after the model is reset.
const ArchiveRows::Row *archiveListRow(const QModelIndex &index)
{
    return static_cast<const ArchiveRows::Row *>(index.data(ArchiveRowModel::RowRole).value<const void *>());
}

// The accessibility classes have no tr() of their own, so their texts are looked up in the row
// view's context.
QString archiveListTr(const char *text)
{
    return QCoreApplication::translate("ArchiveRowView", text);
}

// One row of an archive list for assistive technology: its text, whether it is picked,
// and its actions: pressing picks it; a file (locked ones too) offers "Open a Copy".
class ArchiveRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Bound to a row number, not to an entry: after a reset the same interface speaks for whatever
    // stands in that row now.
    ArchiveRowAccessible(ArchiveList *list, int row)
        : m_list(list)
        , m_row(row)
    {
    }

    static QString openCopyAction() { return archiveListTr("Open a Copy"); }

    // False once the list is destroyed (the QPointer is null) or has fewer rows than this number;
    // the other methods check it before they touch the model.
    bool isValid() const override { return m_list && m_row < m_list->rows()->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const QModelIndex index = m_list->rows()->index(m_row);
        switch (kind) {
        case QAccessible::Name: return index.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description: return index.data(Qt::ToolTipRole).toString();
        default: return {};
        }
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = m_list->visualRect(m_list->rows()->index(m_row));
        // visualRect is in viewport coordinates, while assistive technology expects screen ones.
        return QRect(m_list->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        if (const ArchiveRows::Row *row = this->row()) {
            // The view's own selection is switched off, so the picked state comes from the model.
            state.selected = row->node->id == m_list->rows()->picked();
            // A search hit's folder has no arrow to toggle, so it is not reported as expandable.
            state.expandable = row->node->isFolder && !row->place;
            state.expanded = row->isOpen;
            state.collapsed = state.expandable && !row->isOpen;
        }
        const QRect shown = isValid() ? m_list->visualRect(m_list->rows()->index(m_row)) : QRect();
        // An empty rectangle intersects nothing, so a row that is gone counts as invisible, like
        // one scrolled out of view.
        state.invisible = !shown.intersects(m_list ? m_list->viewport()->rect() : QRect());
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        const ArchiveRows::Row *row = this->row();
        if (!row)
            return {};
        if (row->node->isFolder)
            return {pressAction()};
        return {pressAction(), openCopyAction()};
    }
    QString localizedActionDescription(const QString &name) const override
    {
        return name == openCopyAction() ? name : QAccessibleActionInterface::localizedActionDescription(name);
    }
    void doAction(const QString &name) override
    {
        const ArchiveRows::Row *row = this->row();
        if (!row)
            return;
        const QString id = row->node->id; // the rows may be made anew by the owner
        // Nothing reads `row` after a signal is emitted: the second branch checks it before its
        // own emit.
        if (name == pressAction())
            Q_EMIT m_list->picked(id);
        else if (name == openCopyAction() && !row->node->isFolder)
            Q_EMIT m_list->openCopyAsked(id);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    const ArchiveRows::Row *row() const
    {
        return isValid() ? &m_list->rows()->rows().at(m_row) : nullptr;
    }
    QPointer<ArchiveList> m_list;
    int m_row;
};

// The list for assistive technology: one row interface per row shown, made when asked.
class ArchiveListAccessible : public QAccessibleWidget {
public:
    explicit ArchiveListAccessible(ArchiveList *list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }
    // The rows' interfaces have no QObject whose end would remove them from Qt's registry, so they
    // are deleted here.
    ~ArchiveListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->rows()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Each row number keeps one registered interface, so repeated queries return the same
        // object. One left over after the rows shrink stays here, reports itself invalid, and
        // serves again when the list grows.
        if (const auto found = m_rows.constFind(index); found != m_rows.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *row = new ArchiveRowAccessible(list(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches the interfaces already made; a row never asked for has none and cannot match.
        for (auto each = m_rows.constBegin(); each != m_rows.constEnd(); ++each)
            if (QAccessible::accessibleInterface(each.value()) == child)
                return each.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = list()->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    ArchiveList *list() const { return static_cast<ArchiveList *>(widget()); }
    // Mutable because child() is const in Qt's interface yet fills this on demand.
    mutable QHash<int, QAccessible::Id> m_rows;
};

// Qt asks each installed factory in turn; null for other classes leaves them to the next one.
QAccessibleInterface *archiveListAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ArchiveList") && object && object->isWidgetType())
        return new ArchiveListAccessible(static_cast<ArchiveList *>(object));
    return nullptr;
}

}

ArchiveList::ArchiveList(ArchiveRowModel *rows, QWidget *parent)
    : QListView(parent)
    , m_rows(rows)
    , m_copy(new ArchiveEntryCopy(this))
{
    // A function-local static, so the factory is installed once however many lists are made.
    static const bool accessible = [] {
        QAccessible::installFactory(archiveListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setModel(rows);
    setItemDelegate(new ArchiveRowView(this));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are laid out 500 at a time with events handled in between, so a long listing does not
    // freeze the window.
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    // Needed by the anchor below, which restores the position to the pixel.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Rows made anew keep the row at the top where it was.
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex top = indexAt(QPoint(1, 1));
        m_anchorId = top.isValid() && top.row() < m_rows->rowCount() ? m_rows->rows().at(top.row()).node->id : QString();
        // Zero or negative: a top row scrolled 10 pixels out of view gives -10. After the reset it
        // is put at the top and the bar's value rises by 10, which hides the same 10 pixels again.
        m_anchorOffset = top.isValid() ? visualRect(top).top() : 0;
    });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] {
        // If the anchor's row is gone, for instance inside a folder now closed, the position is
        // left as the reset made it.
        const int row = m_anchorId.isEmpty() ? -1 : m_rows->rowOf(m_anchorId);
        m_anchorId.clear();
        if (row < 0)
            return;
        // The reset only schedules a layout; it must run first, or the row has no position to
        // scroll to.
        executeDelayedItemsLayout();
        scrollTo(m_rows->index(row), QAbstractItemView::PositionAtTop);
        verticalScrollBar()->setValue(verticalScrollBar()->value() - m_anchorOffset);
    });
    m_dragStarter = [this](QMimeData *data) {
        // The drag takes ownership of the data, and exec() returns only when the drag has ended.
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    };
    connect(m_copy, &ArchiveEntryCopy::progressed, this, [this](qint64 bytes) {
        if (m_copyingId.isEmpty())
            return;
        // 250 of 1000 bytes gives 0.25; an unknown or zero size gives -1, which the row shows as
        // copying without a percentage.
        const double fraction = m_copyingSize && *m_copyingSize > 0 ? double(bytes) / double(*m_copyingSize) : -1.0;
        m_rows->setCopyProgress(m_copyingId, fraction);
    });
    connect(m_copy, &ArchiveEntryCopy::finished, this, [this](const Archive::Result<QString> &copy) {
        // Taken before m_copyingId is cleared, since the row's progress and the failure's name
        // both need it: "docs/a.txt" gives "a.txt".
        const QString id = m_copyingId;
        const QString name = id.section(u'/', -1);
        m_rows->setCopyProgress(id, std::nullopt);
        m_copyingId.clear();
        setProperty(PeekKeys::kTakesEscape, false);
        if (const auto *failure = std::get_if<Archive::Failure>(&copy)) {
            if (failure->kind != Archive::Failure::Kind::cancelled)
                Q_EMIT dragCopyFailed(name, failure->description());
            return;
        }
        const QString path = std::get<QString>(copy);
        // What is removed is the folder around the copy, not just the file: for "/x/y/a.txt" that
        // is "/x/y", so the folder must hold nothing else.
        if (!m_pressed) {
            // Let go while it was copied: no drag, and nothing left behind for it.
            TreeRemover::remove(PathText::encode(path.left(path.lastIndexOf(u'/'))));
            return;
        }
        // Cleared before the drag, which takes over the mouse: the release then goes to the drag
        // and may never reach mouseReleaseEvent.
        m_pressed = false;
        auto *data = new QMimeData;
        data->setUrls({PathText::fileUrl(path)});
        m_dragStarter(data);
    });
}

ArchiveList::~ArchiveList() = default;

// The base handler is not called, so a click does not move the view's own current index. Other
// buttons and clicks beside the rows are swallowed after taking the focus.
void ArchiveList::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    const ArchiveRows::Row *row = archiveListRow(index);
    if (event->button() != Qt::LeftButton || !row) {
        event->accept();
        return;
    }
    m_pressed = true;
    m_pressAt = event->position().toPoint();
    m_pressId = row->node->id;
    if (row->node->isFolder && !row->place
        && ArchiveRowView::arrowRect(visualRect(index), row->depth).contains(event->position().toPoint())) {
        // With no id noted, moving on from the arrow cannot start a drag either.
        m_pressId.clear(); // the arrow only toggles
        const QString id = row->node->id; // the rows may be made anew by the owner
        Q_EMIT toggled(id);
        event->accept();
        return;
    }
    const QString id = row->node->id; // the rows may be made anew by the owner
    Q_EMIT picked(id);
    event->accept();
}

void ArchiveList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_pressId.isEmpty() || !m_copyingId.isEmpty() || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // The distance is the sum of both axes: with a threshold of 10, 6 across and 3 down does
    // nothing, 6 and 4 starts the copy.
    if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Looked up anew, as the pick sent by the press may have rebuilt the rows or dropped this one.
    const int at = m_rows->rowOf(m_pressId);
    if (at < 0)
        return;
    const Archive::Node node = *m_rows->rows().at(at).node;
    // One press starts at most one copy; after Escape, moving on with the button still held does
    // not start another.
    m_pressId.clear();
    if (node.isFolder || node.isLocked)
        return; // folders and locked files are not dragged
    startDragCopy(node);
}

void ArchiveList::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the copy is stopped, so a copy that still finishes finds the button up and is
    // removed instead of dragged.
    m_pressed = false;
    m_pressId.clear();
    // Letting go ends the drag before its copy was ready.
    if (!m_copyingId.isEmpty())
        stopDragCopy();
    event->accept();
}

// Qt sends the second press of a double-click here and not to mousePressEvent, so it neither picks
// nor toggles again.
void ArchiveList::mouseDoubleClickEvent(QMouseEvent *event)
{
    const ArchiveRows::Row *row = archiveListRow(indexAt(event->position().toPoint()));
    if (event->button() == Qt::LeftButton && row && !row->node->isFolder && !row->node->isLocked) {
        const QString id = row->node->id;
        Q_EMIT openCopyAsked(id);
    }
    event->accept();
}

// The order matters: a running copy takes Escape before the owner's handler sees it, and that
// handler gets unmodified keys before the list view does.
void ArchiveList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_copyingId.isEmpty()) {
        stopDragCopy();
        event->accept();
        return;
    }
    if (m_keys && event->modifiers() == Qt::NoModifier && m_keys(event->key())) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->ignore(); // the pick moves only through the owner
        return;
    }
    QListView::keyPressEvent(event);
}

void ArchiveList::startDragCopy(const Archive::Node &node)
{
    // The id and size are set before start(), so that progress and finish signals find the entry
    // they belong to.
    m_copyingId = node.id;
    m_copyingSize = node.size;
    setProperty(PeekKeys::kTakesEscape, true); // Escape cancels the copy, not Peek
    m_rows->setCopyProgress(node.id, node.size && *node.size > 0 ? 0.0 : -1.0);
    m_copy->start(node.id, m_archive, Archive::kOpenLimit, false, true);
}

void ArchiveList::stopDragCopy()
{
    // Clearing the id makes progress that still arrives after this be ignored, so the row does not
    // show it again.
    m_copy->cancel();
    m_rows->setCopyProgress(m_copyingId, std::nullopt);
    m_copyingId.clear();
    setProperty(PeekKeys::kTakesEscape, false);
}
