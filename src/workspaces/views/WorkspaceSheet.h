#pragma once

#include "browser/panes/WindowDrafts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SwatchRow;
class Workspaces;

// The Edit Workspace sheet: a workspace's name, description and colour, saved together
// when both pass the store's rules. Nothing else of the workspace changes.
class WorkspaceSheet : public QDialog {
    Q_OBJECT
public:
    WorkspaceSheet(const WorkspaceSheetRequest &request, Workspaces &store, QWidget *parent = nullptr);

    const WorkspaceSheetRequest &request() const { return m_request; }
    // The problem shown under the fields (a single space when none).
    QString problem() const;
    bool canSave() const;
    // Saves and closes when the name and description pass; else nothing.
    void save();

    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    SwatchRow *swatches() const { return m_swatches; }
    QPushButton *saveButton() const { return m_save; }
    quint32 colour() const { return m_colour; }
    // The header's icon in the chosen colour.
    QLabel *preview() const { return m_icon; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void check();
    void updateIcon();
    void fitDescription();

    WorkspaceSheetRequest m_request;
    Workspaces &m_store;
    quint32 m_colour = 0;
    QLabel *m_icon;
    QLineEdit *m_name;
    QPlainTextEdit *m_description;
    SwatchRow *m_swatches;
    QLabel *m_problem;
    QPushButton *m_save;
};
