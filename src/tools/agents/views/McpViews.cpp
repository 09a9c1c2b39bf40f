#include "tools/agents/views/McpViews.h"

#include "platform/Counts.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/Secrets.h"
#include "tools/agents/views/AgentLook.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString mcpText(const char *text) { return QCoreApplication::translate("MCPGrid", text); }

QStringList usersNames(const MCPEntry &entry)
{
    QStringList names;
    for (AgentKind agent : Agents::allAgents())
        if (entry.users.count(agent))
            names << Agents::name(agent);
    return names;
}

QWidget *agentChip(const MCPEntry &entry, AgentKind agent, QWidget *parent)
{
    auto *box = new AgentPanel(parent, 8);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(4, 3, 9, 3);
    row->setSpacing(6);
    row->addWidget(AgentLook::iconLabel(agent, 18, box));
    row->addWidget(AgentLook::text(Agents::name(agent), AgentLook::font(12, QFont::DemiBold), box));
    row->addWidget(AgentLook::text(MCPGrid::placeText(entry, agent), AgentLook::font(12), box, AgentLook::secondary(box)));
    const auto names = entry.projects.find(agent);
    if (names != entry.projects.end() && names->second.size() >= 2)
        box->setToolTip(mcpText("In %1").arg(Agents::andList(names->second)));
    return box;
}

QWidget *serverCard(AgentsModel &model, const MCPEntry &entry, QWidget *parent)
{
    const MCPServer shown = Secrets::masked(entry.server);
    auto *box = new AgentPanel(parent, 11);
    box->setAccessibleName(entry.server.name);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(0);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(AgentLook::text(entry.server.name, AgentLook::font(14, QFont::Bold), box));
    const bool online = bool(entry.server.url);
    auto *kind = AgentLook::text(online ? mcpText("Online") : mcpText("Runs on your computer"), AgentLook::font(11, QFont::DemiBold), box,
                                 AgentLook::secondary(box));
    title->addWidget(kind);
    if (entry.app)
        title->addWidget(AgentLook::text(mcpText("inside %1").arg(*entry.app), AgentLook::font(11.5), box, AgentLook::secondary(box)));
    title->addStretch(1);
    column->addLayout(title);
    auto *how = AgentLook::text(MCPEntry::shortText(shown), AgentLook::mono(12), box, AgentLook::secondary(box));
    how->setToolTip(shown.how);
    how->setMinimumWidth(40);
    how->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addSpacing(5);
    column->addWidget(how);
    column->addSpacing(10);
    column->addWidget(AgentLook::text(mcpText("USED BY"), AgentLook::font(10.5, QFont::Bold), box, AgentLook::secondary(box)));
    column->addSpacing(5);
    auto *agents = new QGridLayout;
    agents->setSpacing(6);
    int n = 0;
    for (AgentKind agent : Agents::allAgents())
        if (entry.users.count(agent)) {
            agents->addWidget(agentChip(entry, agent, box), n / 2, n % 2, Qt::AlignLeft);
            ++n;
        }
    if (MCPGrid::offersMoreAgents(entry)) {
        auto *give = AgentLook::button(mcpText("Give to another agent"), QStringLiteral("plus"),
                                       mcpText("Add %1 to more agents: Quendo writes each one's own file, and Undo takes it out again")
                                           .arg(entry.server.name),
                                       box);
        give->setFlat(true);
        QObject::connect(give, &QPushButton::clicked, box, [&model, entry] { model.beginAdding(entry); });
        agents->addWidget(give, n / 2, n % 2, Qt::AlignLeft);
    }
    column->addLayout(agents);
    if (entry.missing) {
        auto *warning = AgentLook::text(
            mcpText("Quendo didn't find %1 on this computer, so %2 may not be able to start it.").arg(*entry.missing, Agents::orList(usersNames(entry))),
            AgentLook::font(12), box, QColor(0xE0, 0x7B, 0x00));
        warning->setWordWrap(true);
        column->addSpacing(9);
        column->addWidget(warning);
    }
    return box;
}

}

QString MCPGrid::placeText(const MCPEntry &entry, AgentKind agent)
{
    const auto place = entry.users.find(agent);
    if (place != entry.users.end() && place->second == MCPPlace::mac)
        return mcpText("everywhere");
    const auto names = entry.projects.find(agent);
    const QStringList list = names != entry.projects.end() ? names->second : QStringList();
    if (list.size() == 1)
        return mcpText("in %1").arg(list.first());
    return Counts::text(list.size(), mcpText("in 1 project"), mcpText("in %1 projects"));
}

QString MCPGrid::countText(const QList<MCPEntry> &entries)
{
    int own = 0, apps = 0;
    for (const MCPEntry &e : entries)
        (e.app ? apps : own)++;
    if (apps > 0)
        return mcpText("%1 of yours · %2 came with apps").arg(own).arg(apps);
    return QString::number(own);
}

bool MCPGrid::offersMoreAgents(const MCPEntry &entry)
{
    for (AgentKind agent : Agents::allAgents())
        if (agent != AgentKind::copilot && !entry.users.count(agent))
            return true;
    return false;
}

MCPGrid::MCPGrid(AgentsModel &model, const QList<MCPEntry> &entries, std::function<void()> addNew, QWidget *parent,
                 Defer defer)
    : QWidget(parent), m_model(model), m_entries(entries), m_defer(std::move(defer))
{
    auto *panel = new AgentPanel(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(0);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(AgentLook::text(mcpText("MCP servers"), AgentLook::font(14, QFont::Bold), panel));
    heading->addWidget(AgentLook::text(countText(entries), AgentLook::font(12), panel, AgentLook::secondary(panel)));
    heading->addStretch(1);
    if (addNew) {
        auto *add = AgentLook::button(mcpText("Add a Server…"), QStringLiteral("plus"),
                                      mcpText("Add a server to one or more agents, for every project"), panel);
        connect(add, &QPushButton::clicked, this, [addNew] { addNew(); });
        heading->addWidget(add);
    }
    column->addLayout(heading);
    column->addSpacing(3);
    column->addWidget(AgentLook::text(mcpText("Extra tools your agents can use, like GitHub or a database. Each agent has its own list."),
                                      AgentLook::font(12), panel, AgentLook::secondary(panel)));
    if (entries.isEmpty()) {
        column->addSpacing(12);
        column->addWidget(AgentLook::text(mcpText("No agent has an MCP server set yet."), AgentLook::font(12), panel,
                                          AgentLook::secondary(panel)));
    }
    m_own = new QGridLayout;
    m_own->setSpacing(10);
    column->addSpacing(12);
    column->addLayout(m_own);
    QStringList apps;
    int appCount = 0;
    for (const MCPEntry &e : entries)
        if (e.app) {
            ++appCount;
            if (!apps.contains(*e.app))
                apps << *e.app;
        }
    if (appCount > 0) {
        column->addSpacing(14);
        auto *toggle = new QPushButton(panel);
        toggle->setFlat(true);
        const QString note = apps.size() > 1
                                 ? mcpText("%1 · programs inside %2, which those apps usually set up for their own features")
                                 : mcpText("%1 · programs inside %2, which that app usually sets up for its own features");
        toggle->setText(mcpText("Came with apps") + QStringLiteral("  ") + note.arg(appCount).arg(Agents::andList(apps)));
        toggle->setAccessibleName(mcpText("Show the servers that came with apps"));
        column->addWidget(toggle, 0, Qt::AlignLeft);
        m_appsBox = new QWidget(panel);
        m_apps = new QGridLayout(m_appsBox);
        m_apps->setContentsMargins(0, 10, 0, 0);
        m_apps->setSpacing(10);
        m_appsBox->setVisible(false);
        column->addWidget(m_appsBox);
        connect(toggle, &QPushButton::clicked, this, [this, toggle] {
            m_showsApps = !m_showsApps;
            m_appsBox->setVisible(m_showsApps);
            toggle->setAccessibleName(m_showsApps ? mcpText("Hide the servers that came with apps")
                                                  : mcpText("Show the servers that came with apps"));
        });
    }
    layOutCards();
}

void MCPGrid::layOutCards()
{
    int own = 0, app = 0;
    constexpr int columns = 2;
    const QPointer<MCPGrid> self(this);
    for (const MCPEntry &e : std::as_const(m_entries)) {
        std::function<void()> make;
        if (e.app && m_apps) {
            make = [self, e, row = app / columns, column = app % columns] {
                if (self)
                    self->m_apps->addWidget(serverCard(self->m_model, e, self->m_appsBox), row, column);
            };
            ++app;
        } else if (!e.app) {
            make = [self, e, row = own / columns, column = own % columns] {
                if (self)
                    self->m_own->addWidget(serverCard(self->m_model, e, self), row, column);
            };
            ++own;
        }
        if (!make)
            continue;
        if (m_defer)
            m_defer(make);
        else
            make();
    }
    for (int c = 0; c < columns; ++c) {
        m_own->setColumnStretch(c, 1);
        if (m_apps)
            m_apps->setColumnStretch(c, 1);
    }
}

QWidget *makeServerList(AgentsModel &model, const QList<MCPEntry> &entries, QWidget *parent)
{
    Q_UNUSED(model);
    auto *panel = new AgentPanel(parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto *heading = new QHBoxLayout;
    heading->addWidget(AgentLook::text(QCoreApplication::translate("MCPGrid", "MCP servers"), AgentLook::font(13.5, QFont::Bold), panel));
    heading->addWidget(AgentLook::text(QString::number(entries.size()), AgentLook::font(12), panel, AgentLook::secondary(panel)));
    heading->addStretch(1);
    column->addLayout(heading);
    if (entries.isEmpty())
        column->addWidget(AgentLook::text(QCoreApplication::translate("MCPGrid", "None"), AgentLook::font(12), panel,
                                          AgentLook::secondary(panel)));
    // Every server, home ones included, as the tile counts them.
    for (const MCPEntry &entry : entries) {
        const MCPServer shown = Secrets::masked(entry.server);
        auto *row = new QWidget(panel);
        auto *line = new QVBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(2);
        auto *top = new QHBoxLayout;
        top->setSpacing(4);
        top->addWidget(AgentLook::text(entry.server.name, AgentLook::font(12.5, QFont::DemiBold), row));
        top->addStretch(1);
        for (AgentKind agent : Agents::allAgents())
            if (entry.users.count(agent))
                top->addWidget(AgentLook::iconLabel(agent, 15, row));
        line->addLayout(top);
        auto *how = AgentLook::text(MCPEntry::shortText(shown), AgentLook::mono(11), row, AgentLook::secondary(row));
        how->setToolTip(shown.how);
        how->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(how);
        column->addWidget(row);
    }
    return panel;
}
