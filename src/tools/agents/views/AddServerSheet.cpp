/*
 * Builds a dialog whose rows are made anew from the model's plans whenever a field or the model
 * changes. The ticks live in the model, not in the sheet: a checkbox hands the model a new set of
 * agents, and the rows and the Add button are worked out from that. Each rebuild ends by measuring
 * the rows and fitting the window to the screen. toAdd() is the one source of the entry, for the
 * rows, the count and the final add alike.
 */
#include "tools/agents/views/AddServerSheet.h"

#include "settings/views/ToolbarFocusRing.h"
#include "platform/Counts.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/Secrets.h"
#include "tools/agents/views/AgentLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString sheetText(const char *text) { return QCoreApplication::translate("AddServerSheet", text); }

// Shows the text as it gets it and masks nothing, so callers pass it through Secrets first.
QLabel *sheetCodeBox(const QString &text, QWidget *parent)
{
    auto *label = AgentLook::text(text, AgentLook::mono(11), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setMargin(8);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    // A faint tint of the text colour, so the box stands out on light and dark palettes alike.
    palette.setColor(QPalette::Window, AgentLook::withAlpha(palette.color(QPalette::WindowText), 0.06));
    label->setPalette(palette);
    return label;
}

}

// An entry with no places is a new server and gets the two input fields; otherwise m_name and
// m_how stay null for the sheet's whole life, and code using them has to check m_isNew or the
// pointer.
AddServerSheet::AddServerSheet(AgentsModel &model, const MCPEntry &entry, QWidget *parent)
    : QDialog(parent), m_model(model), m_entry(entry), m_isNew(entry.places.isEmpty())
{
    setModal(true);
    setFixedWidth(560);
    setWindowTitle(m_isNew ? sheetText("Add a server") : sheetText("Give “%1” to more agents").arg(entry.server.name));
    setAccessibleName(windowTitle());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    column->addWidget(AgentLook::text(windowTitle(), AgentLook::font(16, QFont::Bold), this));
    auto *intro = AgentLook::text(
        sheetText("Each agent keeps its servers in its own file, in its own way. Quendo writes each one for you, for every project; "
           "Undo puts them back. Keys and tokens in a server's environment and headers are never read or copied: if it needs "
           "them, add them in that agent's settings. Keys in its command or address go with it, hidden here."),
        font(), this, AgentLook::secondary(this));
    intro->setWordWrap(true);
    column->addWidget(intro);
    if (m_isNew) {
        m_name = new QLineEdit(entry.server.name, this);
        m_name->setPlaceholderText(sheetText("Name (for example playwright)"));
        m_name->setAccessibleName(sheetText("Name"));
        m_how = new QLineEdit(entry.server.how, this);
        m_how->setPlaceholderText(sheetText("Command (npx -y @playwright/mcp@latest) or address (https://…)"));
        m_how->setAccessibleName(sheetText("Command or address"));
        m_how->setFont(AgentLook::mono(12));
        column->addWidget(m_name);
        column->addWidget(m_how);
        // Connected after the fields got their first text: rebuildRows() needs m_rowsLayout and
        // m_add, which are made further down.
        connect(m_name, &QLineEdit::textChanged, this, &AddServerSheet::rebuildRows);
        connect(m_how, &QLineEdit::textChanged, this, &AddServerSheet::rebuildRows);
    } else if (entry.onlyInProjects()) {
        // A server only a project's file names (a cloned repository's): where it came from and what it runs.
        QStringList files;
        for (const QString &folder : entry.sourceFolders)
            files << Agents::homeShortPath(folder, model.homePath());
        auto *origin = AgentLook::text(sheetText("Found only in the files of %1. It runs:").arg(Agents::andList(files)),
                                       AgentLook::font(12), this, QColor(0xE0, 0x7B, 0x00));
        origin->setWordWrap(true);
        column->addWidget(origin);
        column->addWidget(sheetCodeBox(Secrets::masked(entry.server).how, this));
    }
    // The agents' rows scroll inside the sheet, so that the sheet fits the screen whatever
    // they hold and its buttons stay in reach.
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    // Keeps the limits of m_rows in step with its layout as rows come and go.
    m_rowsLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_scroll = new QScrollArea(this);
    // Tab goes from control to control inside it, never to the scrolling frame itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setObjectName(QStringLiteral("agentRows"));
    m_scroll->setAccessibleName(sheetText("Agents"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_rows);
    m_scroll->verticalScrollBar()->setAccessibleName(sheetText("Scroll the agents"));
    column->addWidget(m_scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(sheetText("Cancel"), this);
    // Return adds, never cancels.
    cancel->setAutoDefault(false);
    m_add = new QPushButton(this);
    m_add->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    column->addLayout(buttons);
    // Only clears the model's adding(); the button doesn't close the dialog itself.
    connect(cancel, &QPushButton::clicked, this, [this] { m_model.setAdding(std::nullopt); });
    // toAdd() is called at the click, so the entry holds what the fields say then, not what they
    // said when the sheet opened.
    connect(m_add, &QPushButton::clicked, this, [this] { m_model.addMCPServer(toAdd()); });
    // Once adding() is empty the sheet has nothing left to offer, so later changes in the model
    // leave its rows alone.
    connect(&m_model, &AgentsModel::changed, this, [this] {
        if (m_model.adding())
            rebuildRows();
    });
    // Comes after m_add is made, because the rebuild sets that button's text and state.
    rebuildRows();
    // A ring shows which of the page's controls has the keyboard (most draw none of their own).
    new ToolbarFocusRing(this);
}

MCPServer AddServerSheet::serverFrom(const QString &name, const QString &how)
{
    MCPServer server;
    server.name = name;
    const QString trimmed = how.trimmed();
    server.how = trimmed;
    // Only a web address is an address: a command named httpd-mcp is a command.
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://"))) {
        server.url = trimmed;
        return server;
    }
    QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // takeFirst() needs a non-empty list; blank input leaves the command empty.
    if (!words.isEmpty())
        server.command = words.takeFirst();
    server.args = words;
    return server;
}

// Does nothing on a sheet for an existing server, which has no fields. Each text that really
// changes sets off a rebuild of the rows through textChanged.
void AddServerSheet::setFields(const QString &name, const QString &how)
{
    if (m_name)
        m_name->setText(name);
    if (m_how)
        m_how->setText(how);
}

// An existing server's entry goes back whole, with its places; a new one carries only the server
// read from the fields.
MCPEntry AddServerSheet::toAdd() const
{
    if (!m_isNew)
        return m_entry;
    MCPEntry entry;
    entry.server = serverFrom(m_name->text(), m_how->text());
    return entry;
}

// Counts the ticked agents whose file can be written now. A plan still being worked out, or one of
// another kind, doesn't count: with three agents ticked, one having the server already and one
// still pending, the result is 1. An empty or refused name gives 0, which greys Add.
int AddServerSheet::targetCount()
{
    const MCPEntry entry = toAdd();
    if (entry.server.name.isEmpty() || MCPAdd::isRefusedName(entry.server.name))
        return 0;
    int n = 0;
    for (AgentKind agent : Agents::allAgents())
        if (const std::optional<MCPAdd::Plan> plan = m_model.addTo().contains(agent) ? m_model.addPlan(entry, agent) : std::nullopt;
            plan && plan->kind == MCPAdd::Plan::Kind::write)
            ++n;
    return n;
}

void AddServerSheet::rebuildRows()
{
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        // A row's own checkbox may be the one announcing this change.
        if (QWidget *widget = item->widget()) {
            // Hidden at once, because deleteLater() waits for the event loop and the old row would
            // show beside the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() gives up the layout item, and deleting it doesn't delete the widget it held.
        delete item;
    }
    const MCPEntry entry = toAdd();
    for (AgentKind agent : Agents::allAgents()) {
        // Each agent's file is looked at on a worker; its row says so until the plan is in.
        const std::optional<MCPAdd::Plan> planned = entry.server.name.isEmpty()
                                                        ? std::optional(MCPAdd::Plan::cannot(sheetText("Name it first.")))
                                                        : m_model.addPlan(entry, agent);
        // A plan not yet in becomes a `cannot` plan with a waiting text, so the code below has
        // just the four kinds to handle.
        const MCPAdd::Plan plan = planned.value_or(MCPAdd::Plan::cannot(sheetText("Looking at its settings…")));
        auto *row = new QWidget(m_rows);
        row->setAccessibleName(Agents::name(agent));
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(5);
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        const bool ticked = m_model.addTo().contains(agent);
        if (plan.kind == MCPAdd::Plan::Kind::write) {
            auto *tick = new QCheckBox(row);
            // Set before the connection below, so that restoring a tick doesn't call setAddTo()
            // and start another rebuild.
            tick->setChecked(ticked);
            tick->setAccessibleName(sheetText("Add to %1").arg(Agents::name(agent)));
            connect(tick, &QCheckBox::toggled, this, [this, agent](bool on) {
                QSet<AgentKind> agents = m_model.addTo();
                if (on)
                    agents.insert(agent);
                else
                    agents.remove(agent);
                m_model.setAddTo(agents);
            });
            line->addWidget(tick);
        } else {
            // Stands where the checkbox would be in a row that can't be ticked.
            auto *none = AgentLook::text(QStringLiteral("–"), AgentLook::font(13), row, AgentLook::secondary(row));
            none->setFixedWidth(18);
            line->addWidget(none);
        }
        line->addWidget(AgentLook::iconLabel(agent, 18, row));
        line->addWidget(AgentLook::text(Agents::name(agent), AgentLook::font(13, QFont::DemiBold), row));
        QString status;
        switch (plan.kind) {
        case MCPAdd::Plan::Kind::write:
            status = sheetText("adds it to %1").arg(MCPAdd::pathText(plan.file, m_model.homePath()));
            break;
        case MCPAdd::Plan::Kind::command:
            status = sheetText("Claude Code rewrites its own file while it runs: paste this in a terminal instead");
            break;
        case MCPAdd::Plan::Kind::cannot:
            // A `cannot` text may have several lines: the first is the reason shown here, the rest
            // goes into a code box below. "reason\nA\nB" gives the status "reason" and a box with
            // A and B.
            status = Secrets::maskedConfigText(plan.text.section(QLatin1Char('\n'), 0, 0));
            break;
        case MCPAdd::Plan::Kind::already:
            status = sheetText("has it already");
            break;
        }
        auto *statusLabel = AgentLook::text(status, AgentLook::font(11.5), row, AgentLook::secondary(row));
        statusLabel->setWordWrap(true);
        line->addWidget(statusLabel, 1);
        column->addLayout(line);
        if (plan.kind == MCPAdd::Plan::Kind::command) {
            auto *commandLine = new QHBoxLayout;
            commandLine->setSpacing(6);
            commandLine->addWidget(sheetCodeBox(Secrets::maskedLine(plan.text), row), 1);
            // m_copied outlives the rows, so a button made by a later rebuild still says Copied.
            auto *copy = new QPushButton(m_copied ? sheetText("Copied") : sheetText("Copy"), row);
            copy->setAccessibleName(sheetText("Copy the command"));
            // Held by value in the lambda, since `plan` is gone by the time of the click. This is
            // the unmasked text; the box beside the button shows the masked one.
            const QString command = plan.text;
            connect(copy, &QPushButton::clicked, this, [this, copy, command] {
                QApplication::clipboard()->setText(command);
                m_copied = true;
                copy->setText(sheetText("Copied"));
            });
            commandLine->addWidget(copy);
            column->addLayout(commandLine);
        } else if (plan.kind == MCPAdd::Plan::Kind::cannot && plan.text.contains(QLatin1Char('\n'))) {
            column->addWidget(sheetCodeBox(Secrets::maskedConfigText(plan.text.section(QLatin1Char('\n'), 1)), row));
        } else if (plan.kind == MCPAdd::Plan::Kind::write && ticked) {
            // Only a ticked row shows the text it would add, so ticking makes the sheet taller,
            // which is why each rebuild fits it again.
            column->addWidget(sheetCodeBox(Secrets::maskedConfigText(plan.added), row));
        }
        m_rowsLayout->addWidget(row);
        // Shown now, not on the next turn, so that the sheet is measured with it.
        row->show();
    }
    const int targets = targetCount();
    const MCPEntry now = toAdd();
    m_add->setText(Counts::text(targets, sheetText("Add to 1 Agent"), sheetText("Add to %1 Agents")));
    // targetCount() already gives 0 for an empty or refused name; what this adds is that the
    // command or address is filled in and no write is under way.
    m_add->setEnabled(targets > 0 && !now.server.name.isEmpty() && !now.server.how.isEmpty() &&
                      !MCPAdd::isRefusedName(now.server.name) && !m_model.isWriting());
    //: AI Agents: why Add is greyed while an earlier save, copy or add is being written
    m_add->setToolTip(m_model.isWriting() ? sheetText("Saving…") : QString());
    fitToScreen();
}

// Gives the rows their full height if there is room, else what is left, and lets them scroll. With
// 1000 pixels of screen, rows of 900, other parts of 300 and a frame of 40, the rows get 1000 - 40
// - 40 - 300 = 620.
void AddServerSheet::fitToScreen()
{
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 720);
    // As tall as the rows ask, up to what the screen leaves beside the sheet's other parts.
    // The rows' height at the width they get: wrapped texts grow with narrower rows.
    const QMargins margins = layout()->contentsMargins();
    const int width = this->width() - margins.left() - margins.right();
    const int rows = m_rowsLayout->hasHeightForWidth() ? m_rowsLayout->totalHeightForWidth(width)
                                                       : m_rowsLayout->totalSizeHint().height();
    // A first pass at full height: with the scroll area fixed to `rows`, the layout's size hint
    // less `rows` is the height of everything else.
    m_scroll->setFixedHeight(std::max(0, rows));
    const int others = layout()->sizeHint().height() - rows;
    // The window manager's title bar: known once the sheet is shown, else a usual one.
    const int frame = std::max(int(kTitleBar), frameGeometry().height() - geometry().height());
    // On a very low screen the least height wins: 400 pixels with 300 of other parts would leave
    // 20, and the rows still get 160.
    const int fits = std::max(kLeastRows, room.height() - kScreenMargin * 2 - frame - others);
    m_scroll->setFixedHeight(std::min(rows, fits));
    // Not adjustSize(): it holds a window to two thirds of the screen, squeezing the rows
    // under the buttons.
    layout()->activate();
    // The layout is activated first so that its size hint reckons with the height just set on the
    // scroll area.
    resize(this->width(), layout()->sizeHint().height());
    // A sheet that grew keeps to the screen.
    if (isVisible()) {
        // The frame's box is used because move() places the window with its frame. Bottom is
        // checked before top and right before left, so a sheet larger than the screen ends with
        // its top left corner in view.
        QRect box = frameGeometry();
        if (box.bottom() > room.bottom() - kScreenMargin)
            box.moveBottom(room.bottom() - kScreenMargin);
        if (box.top() < room.top())
            box.moveTop(room.top());
        if (box.right() > room.right())
            box.moveRight(room.right());
        if (box.left() < room.left())
            box.moveLeft(room.left());
        move(box.topLeft());
    }
}

// The fit made in the constructor ran before the sheet was visible and so couldn't move it; this
// one can, and also sees the real frame if it is known by now.
void AddServerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitToScreen();
}
