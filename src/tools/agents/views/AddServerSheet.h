#pragma once

#include "tools/agents/MCPEntry.h"

#include <QDialog>

class AgentsModel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// Adds one MCP server to several agents at once, each in its own home configuration:
// per agent a tick and the text it would add, Claude Code's command to paste, or why not.
// Secrets are masked on screen; Copy copies the real command.
class AddServerSheet : public QDialog {
    Q_OBJECT
public:
    AddServerSheet(AgentsModel &model, const MCPEntry &entry, QWidget *parent = nullptr);

    // The entry the fields describe ("http://" and "https://" make an address).
    MCPEntry toAdd() const;
    static MCPServer serverFrom(const QString &name, const QString &how);
    int targetCount();
    QPushButton *addButton() const { return m_add; }
    void setFields(const QString &name, const QString &how);

    // The least height the agents' rows get, and the room kept free around the sheet.
    static constexpr int kLeastRows = 160;
    static constexpr int kScreenMargin = 20;
    static constexpr int kTitleBar = 40;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildRows();
    void fitToScreen();
    AgentsModel &m_model;
    MCPEntry m_entry;
    bool m_isNew;
    bool m_copied = false;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_how = nullptr;
    QWidget *m_rows = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QPushButton *m_add = nullptr;
};
