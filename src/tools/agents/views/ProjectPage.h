#pragma once

#include "tools/agents/AgentRecords.h"

#include <QWidget>

#include <functional>

class AgentsModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QAbstractScrollArea;
class QToolButton;

// One project's page: the header (back, name, folder, Start an Agent Here, Copy Setup To,
// Its Folder), the Copy Setup To panel, the set-up files, the editor of the chosen file
// and the rail of its MCP servers. Owns no data: it reads and writes the agents model.
class ProjectPage : public QWidget {
    Q_OBJECT
public:
    using PathAction = std::function<void(const QString &)>;
    ProjectPage(AgentsModel &model, const AgentProject &project, PathAction openFolder, PathAction reveal,
                QWidget *parent = nullptr);

    // Follows drafts without rebuilding, so the editor keeps its cursor.
    void refreshMarks();
    QToolButton *startMenuButton() const { return m_start; }
    QPlainTextEdit *editor() const { return m_editor; }

Q_SIGNALS:
    // Edit was pressed: the page made anew gives its editor the keyboard.
    void editAsked();

private:
    QWidget *header();
    QWidget *copyPanel();
    QWidget *filesColumn();
    QWidget *editorSlot();

    AgentsModel &m_model;
    AgentProject m_project;
    PathAction m_openFolder;
    PathAction m_reveal;
    QToolButton *m_start = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QAbstractScrollArea *m_preview = nullptr; // the Markdown view, or a configuration masked
    QPushButton *m_save = nullptr;
    QPushButton *m_revert = nullptr;
    QLabel *m_edited = nullptr;
    QList<std::pair<QString, QLabel *>> m_dots;
};
