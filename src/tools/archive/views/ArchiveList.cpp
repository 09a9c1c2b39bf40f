#include "tools/archive/views/ArchiveList.h"

#include "browser/preview/PeekKeys.h"
#include "platform/PathText.h"
#include "platform/TreeRemover.h"
#include "tools/archive/ArchiveEntryCopy.h"
#include "tools/archive/ArchiveRowModel.h"
#include "tools/archive/views/ArchiveRowView.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

const ArchiveRows::Row *archiveListRow(const QModelIndex &index)
{
    return static_cast<const ArchiveRows::Row *>(index.data(ArchiveRowModel::RowRole).value<const void *>());
}

}

ArchiveList::ArchiveList(ArchiveRowModel *rows, QWidget *parent)
    : QListView(parent)
    , m_rows(rows)
    , m_copy(new ArchiveEntryCopy(this))
{
    setModel(rows);
    setItemDelegate(new ArchiveRowView(this));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_dragStarter = [this](QMimeData *data) {
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    };
    connect(m_copy, &ArchiveEntryCopy::progressed, this, [this](qint64 bytes) {
        if (m_copyingId.isEmpty())
            return;
        const double fraction = m_copyingSize && *m_copyingSize > 0 ? double(bytes) / double(*m_copyingSize) : -1.0;
        m_rows->setCopyProgress(m_copyingId, fraction);
    });
    connect(m_copy, &ArchiveEntryCopy::finished, this, [this](const Archive::Result<QString> &copy) {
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
        if (!m_pressed) {
            // Let go while it was copied: no drag, and nothing left behind for it.
            TreeRemover::remove(PathText::encode(path.left(path.lastIndexOf(u'/'))));
            return;
        }
        m_pressed = false;
        auto *data = new QMimeData;
        data->setUrls({PathText::fileUrl(path)});
        m_dragStarter(data);
    });
}

ArchiveList::~ArchiveList() = default;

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
    m_pressId = row->node.id;
    if (row->node.isFolder && !row->place
        && ArchiveRowView::arrowRect(visualRect(index), row->depth).contains(event->position().toPoint())) {
        m_pressId.clear(); // the arrow only toggles
        const QString id = row->node.id; // the rows may be made anew by the owner
        Q_EMIT toggled(id);
        event->accept();
        return;
    }
    const QString id = row->node.id; // the rows may be made anew by the owner
    Q_EMIT picked(id);
    event->accept();
}

void ArchiveList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_pressId.isEmpty() || !m_copyingId.isEmpty() || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    const int at = m_rows->rowOf(m_pressId);
    if (at < 0)
        return;
    const Archive::Node node = m_rows->rows().at(at).node;
    m_pressId.clear();
    if (node.isFolder || node.isLocked)
        return; // folders and locked files are not dragged
    startDragCopy(node);
}

void ArchiveList::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    m_pressId.clear();
    // Letting go ends the drag before its copy was ready.
    if (!m_copyingId.isEmpty())
        stopDragCopy();
    event->accept();
}

void ArchiveList::mouseDoubleClickEvent(QMouseEvent *event)
{
    const ArchiveRows::Row *row = archiveListRow(indexAt(event->position().toPoint()));
    if (event->button() == Qt::LeftButton && row && !row->node.isFolder && !row->node.isLocked) {
        const QString id = row->node.id;
        Q_EMIT openCopyAsked(id);
    }
    event->accept();
}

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
    m_copyingId = node.id;
    m_copyingSize = node.size;
    setProperty(PeekKeys::kTakesEscape, true); // Escape cancels the copy, not Peek
    m_rows->setCopyProgress(node.id, node.size && *node.size > 0 ? 0.0 : -1.0);
    m_copy->start(node.id, m_archive, ArchiveEntryCopy::kOpenLimit, false, true);
}

void ArchiveList::stopDragCopy()
{
    m_copy->cancel();
    m_rows->setCopyProgress(m_copyingId, std::nullopt);
    m_copyingId.clear();
    setProperty(PeekKeys::kTakesEscape, false);
}
