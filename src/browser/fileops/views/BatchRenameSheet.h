#pragma once

#include "browser/fileops/BatchRename.h"
#include "browser/model/PaneItemActions.h"

#include <QDialog>
#include <QPointer>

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
// changes; Rename hands the rows to the pane. Cancel or Esc changes nothing.
class BatchRenameSheet : public QDialog {
    Q_OBJECT
public:
    BatchRenameSheet(DirectoryModel *pane, const BatchRenameRequest &request, QWidget *parent = nullptr);
    ~BatchRenameSheet() override;

    const BatchRenameRequest &request() const { return m_request; }
    const BatchRenameRule &rule() const { return m_rule; }
    void setRule(const BatchRenameRule &rule);
    const QList<BatchRenameRow> &rows() const { return m_preview.rows(); }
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

    QPointer<DirectoryModel> m_pane;
    BatchRenameRequest m_request;
    BatchRenameRule m_rule;
    bool m_listedRead = false; // false until read, and again after the listing changed
    BatchRename::Preview m_preview;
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
