#pragma once

#include "platform/Archive.h"

#include <QListView>
#include <QPointer>

#include <functional>

class ArchiveEntryCopy;
class ArchiveRowModel;
class QMimeData;

// The list of an archive's rows (ArchiveRowView draws them). A click on a folder's arrow
// toggles it; any other click picks the row; a double-click on a file that is not locked
// opens a copy. Dragging such a file copies it out of the archive first, on a worker, with
// the progress in its row (Escape or letting go stops it); the drag then carries the
// copy's file URL. Main thread.
class ArchiveList : public QListView {
    Q_OBJECT
public:
    ArchiveList(ArchiveRowModel *rows, QWidget *parent = nullptr);
    ~ArchiveList() override;

    void setArchive(const QString &path) { m_archive = path; }
    ArchiveRowModel *rows() const { return m_rows; }
    // Starts the drag with the copy's data; tests give their own (the default runs QDrag).
    void setDragStarter(std::function<void(QMimeData *)> starter) { m_dragStarter = std::move(starter); }
    // Keys the owner takes first (true: handled).
    void setKeyHandler(std::function<bool(int key)> handler) { m_keys = std::move(handler); }
    // The entry being copied out for a drag; empty when none.
    QString copyingId() const { return m_copyingId; }

Q_SIGNALS:
    void toggled(const QString &id);
    void picked(const QString &id);
    void openCopyAsked(const QString &id);
    // A copy for a drag failed (not when stopped): the entry's name and the reason.
    void dragCopyFailed(const QString &name, const QString &reason);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void startDragCopy(const Archive::Node &node);
    void stopDragCopy();

    ArchiveRowModel *m_rows;
    QString m_archive;
    QPoint m_pressAt;
    QString m_pressId;
    bool m_pressed = false;
    ArchiveEntryCopy *m_copy = nullptr;
    QString m_copyingId;
    std::optional<qint64> m_copyingSize;
    std::function<void(QMimeData *)> m_dragStarter;
    std::function<bool(int key)> m_keys;
    // The row at the top before the rows were made anew, and how far above the top it was.
    QString m_anchorId;
    int m_anchorOffset = 0;
};
