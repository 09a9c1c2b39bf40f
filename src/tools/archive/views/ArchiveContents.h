#pragma once

#include "browser/preview/views/ArchiveViewMakers.h"
#include "tools/archive/ArchiveState.h"

#include <QPointer>
#include <QSet>

class ArchiveList;
class ArchiveLoader;
class ArchiveRowModel;
class DirectoryModel;
class QLabel;
class QPushButton;
class QStackedWidget;

// What an archive holds, in the preview pane in place of its picture: a summary line, a
// short list whose folders open in place, notes on a cut or locked listing, a hint and
// Unpack. Reads the archive again when its modification date changes, keeping the open
// folders. Main thread.
class ArchiveContents : public ArchiveItemView {
    Q_OBJECT
public:
    ArchiveContents(DirectoryModel *pane, const FileItem &item, QWidget *parent = nullptr);

    void setItem(const FileItem &item) override;

    // For tests.
    const ArchiveState &state() const { return m_state; }
    const QSet<QString> &openFolders() const { return m_open; }
    ArchiveList *list() const { return m_list; }
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *cutNote() const { return m_cut; }
    QLabel *lockNote() const { return m_lock; }
    QLabel *failureLabel() const { return m_failure; }
    QPushButton *unpackButton() const { return m_unpack; }

private:
    void apply(const ArchiveState &state);
    void refreshRows();
    void toggle(const QString &id);

    QPointer<DirectoryModel> m_pane;
    FileItem m_item;
    ArchiveState m_state;
    QSet<QString> m_open;
    ArchiveLoader *m_loader;
    ArchiveRowModel *m_rows;
    QStackedWidget *m_stack;
    QLabel *m_failure;
    QLabel *m_summary;
    ArchiveList *m_list;
    QWidget *m_listCard;
    QLabel *m_cut;
    QWidget *m_lockRow;
    QLabel *m_lock;
    QPushButton *m_unpack;
};
