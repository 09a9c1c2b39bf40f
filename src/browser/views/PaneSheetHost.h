#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class DirectoryModel;
class QDialog;

// The one place a pane's sheets show: its alerts and questions, the clash question, Batch
// Rename, Tidy, New Folder and the symbol picker. One sheet of a pane shows at a time, modal
// to the pane's window and placed over it; a sheet asked for while another shows waits its
// turn and opens when the one before it closes. A sheet closed or deleted while it waits is
// simply dropped. Main thread.
class PaneSheetHost : public QObject {
    Q_OBJECT
public:
    static PaneSheetHost *of(DirectoryModel *pane);

    // Shows `sheet` now, or once the sheets before it have closed.
    void present(QDialog *sheet);
    // Whether `sheet` shows or waits its turn: a presenter asks before it makes another.
    bool holds(const QDialog *sheet) const;
    // The sheet on show, and how many wait behind it.
    QDialog *shown() const;
    int waiting() const;

private:
    explicit PaneSheetHost(DirectoryModel *pane);
    void showNext();

    // Held as QObject: a sheet is still asked about while it is being destroyed, when it is
    // no longer a QDialog.
    QPointer<QObject> m_shown;
    QList<QPointer<QObject>> m_waiting;
};
