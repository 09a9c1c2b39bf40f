#pragma once

#include "tools/archive/views/ArchiveListedView.h"

class ArchiveList;
class QLabel;
class QPushButton;
class QStackedWidget;

// What an archive holds, in the preview pane in place of its picture: a summary line, a
// short list whose folders open in place, notes on a cut or locked listing, a hint and
// Unpack. Reads the archive again when its modification date changes, keeping the open
// folders. Main thread.
class ArchiveContents : public ArchiveListedView {
    Q_OBJECT
public:
    ArchiveContents(DirectoryModel *pane, const FileItem &item, QWidget *parent = nullptr);

    void setItem(const FileItem &item) override;

    // For tests.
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
