#pragma once

#include "tools/agents/MCPEntry.h"

#include <QWidget>

#include <functional>

class AgentsModel;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

// The MCP servers section: one card per server with the agents that use it and where,
// the warning for a program not found, and "Give to another agent"; servers that came
// with apps are folded under a toggle row. Secrets in commands and addresses are masked.
class MCPGrid : public QWidget {
    Q_OBJECT
public:
    // `defer` runs a piece of the building later, so that many cards never hold the main
    // thread for long; without it every card is made at once.
    using Defer = std::function<void(std::function<void()>)>;
    MCPGrid(AgentsModel &model, const QList<MCPEntry> &entries, std::function<void()> addNew, QWidget *parent = nullptr,
            Defer defer = {});

    static QString placeText(const MCPEntry &entry, AgentKind agent);
    static QString countText(const QList<MCPEntry> &entries);
    static bool offersMoreAgents(const MCPEntry &entry);

private:
    void layOutCards();
    AgentsModel &m_model;
    QList<MCPEntry> m_entries;
    QGridLayout *m_own = nullptr;
    QGridLayout *m_apps = nullptr;
    QWidget *m_appsBox = nullptr;
    bool m_showsApps = false;
    Defer m_defer;
};

// The rail's list of servers beside one project.
QWidget *makeServerList(AgentsModel &model, const QList<MCPEntry> &entries, QWidget *parent);
