#pragma once

#include <QPointer>
#include <QWidget>

class DirectoryModel;
struct TransferStatus;
class QLabel;
class QProgressBar;
class QToolButton;
class Spinner;

// The pane's status line while a copy or move runs (or a Move to Trash copies to the
// home Trash): what is being done, how far it is (a spinner with item counts while no
// bytes are known, else a 120-point bar with byte counts), and Cancel. Updates in place
// from the pane's transfers; holds no state of its own.
class TransferBar : public QWidget {
    Q_OBJECT
public:
    explicit TransferBar(DirectoryModel *pane, QWidget *parent = nullptr);
    QString statusText() const;
    QString countText() const;
    // "3 of 10" while no bytes are known, else "687.9 MB of 3.15 GB".
    static QString countFor(const TransferStatus &status);

private:
    void showStatus();

    QPointer<DirectoryModel> m_pane;
    QLabel *m_label;
    Spinner *m_spinner;
    QProgressBar *m_bar;
    QLabel *m_count;
    QToolButton *m_cancel;
};
