#pragma once

#include "tools/agents/AgentRecords.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class AgentsModel;
class QVBoxLayout;

// The "On localhost" card: the development servers of the user's processes, every one on
// the overview, a project's own in its rail, each with Open and (inside a project) Stop.
class LocalhostCard : public QWidget {
    Q_OBJECT
public:
    LocalhostCard(AgentsModel &model, std::optional<AgentProject> project, QWidget *parent = nullptr);

private:
    void rebuild();
    AgentsModel &m_model;
    std::optional<AgentProject> m_project;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QString m_shown;
};

// The stop question of the agents page, shown while the model holds a server to stop.
class StopQuestion : public QObject {
    Q_OBJECT
public:
    StopQuestion(AgentsModel &model, QWidget *window);
    QMessageBox *box() const { return m_box; }

private:
    void sync();
    AgentsModel &m_model;
    QWidget *m_window;
    QPointer<QMessageBox> m_box;
};
