#pragma once

#include "browser/fileops/BatchRename.h"
#include "browser/model/PaneItemActions.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

#include <memory>

class DirectoryModel;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class BatchRenameRowsModel;

// The sheet in which several selected items get new names by one rule (replace text, add
// text, or a name and a number), each item's new name and problem shown before anything
// changes; Rename hands the rows to the pane. Cancel or Esc changes nothing. Many items'
// rows are made on a worker, the last rows shown meanwhile; Rename waits for the rows of
// the rule on screen.
class BatchRenameSheet : public QDialog {
    Q_OBJECT
public:
    BatchRenameSheet(DirectoryModel *pane, const BatchRenameRequest &request, QWidget *parent = nullptr);
    ~BatchRenameSheet() override;

    const BatchRenameRequest &request() const { return m_request; }
    const BatchRenameRule &rule() const { return m_rule; }
    void setRule(const BatchRenameRule &rule);
    // From this many items on, the rows are made on a worker.
    static constexpr qsizetype kPreviewOnWorker = 20000;
    const QList<BatchRenameRow> &rows() const { return *m_shown; }
    // Whether the rows shown are not yet those of the rule on screen.
    bool previewPending() const;
    QPushButton *renameButton() const { return m_rename; }
    QString footerText() const;
    int listHeight() const;

    void rename();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showMode();
    // The keyboard goes to the first field of the mode shown, its text chosen, so what the
    // person types replaces it.
    void focusField();
    void recompute();
    // Makes the rows of the rule on screen on a worker, unless some are being made: those
    // come first, and the rule then on screen is made next.
    void startPreview();
    void showRows(const QList<BatchRenameRow> *rows, const BatchRename::Preview::Summary &summary,
                  const BatchRenameRule &rule, quint64 listing);
    void showSummary();

    QPointer<DirectoryModel> m_pane;
    BatchRenameRequest m_request;
    BatchRenameRule m_rule;
    bool m_listedRead = false; // false until read, and again after the listing changed
    quint64 m_listing = 0;      // counts the reads of the folder's names
    std::optional<QSet<QString>> m_listedToSend; // read, not yet handed to the worker
    // Shared with the worker that makes its rows; used by one thread at a time.
    std::shared_ptr<BatchRename::Preview> m_preview;
    const QList<BatchRenameRow> *m_shown = nullptr;
    BatchRename::Preview::Summary m_summary;
    BatchRenameRule m_shownRule;
    quint64 m_shownListing = 0;
    bool m_making = false; // a worker is making rows
    QButtonGroup *m_modes;
    QStackedWidget *m_fields;
    QLineEdit *m_find;
    QLineEdit *m_replaceWith;
    QLineEdit *m_text;
    QButtonGroup *m_where;
    QLineEdit *m_name;
    QLineEdit *m_start;
    QTableView *m_list;
    BatchRenameRowsModel *m_model;
    QLabel *m_footer;
    QPushButton *m_rename;
    bool m_done = false;
};
