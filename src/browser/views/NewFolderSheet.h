#pragma once

#include "browser/model/PaneActions.h"

#include <QDialog>
#include <QPointer>

class DirectoryModel;
class QLabel;
class QLineEdit;
class QPushButton;

// The sheet in which the user names a new folder, shown while the pane's New Folder
// request is set. It checks the name as it is typed, says why a name cannot be used
// (Create is off meanwhile), and on Create hands the name to the pane, which makes the
// folder and takes the request away. Cancel or Esc takes the request away without making
// anything.
class NewFolderSheet : public QDialog {
    Q_OBJECT
public:
    NewFolderSheet(DirectoryModel *pane, const PaneActions::NewFolderRequest &request, QWidget *parent = nullptr);

    const PaneActions::NewFolderRequest &request() const { return m_request; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }
    // The reason shown under the field; empty when the name can be used.
    QString problem() const;

    void create();
    void reject() override;

private:
    void check();

    QPointer<DirectoryModel> m_pane;
    PaneActions::NewFolderRequest m_request;
    QLineEdit *m_name;
    QLabel *m_problem;
    QPushButton *m_create;
    bool m_done = false;
};
