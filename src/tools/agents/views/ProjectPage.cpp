/*
 * Builds the page of one project from the model's state at that moment: a header, a panel for
 * copying a set-up when it is open, the list of set-up files, the chosen file's preview or editor,
 * and a rail of cards. The constructor asks a builder method for each part, then runs
 * refreshMarks, which needs the widgets they made. Most buttons change the model and not the
 * widgets, so another tab, file or mode shows once a page is built from the new state. Typing
 * takes a shorter way: it stores a draft in the model and refreshMarks updates the marks in place.
 */
#include "tools/agents/views/ProjectPage.h"

#include "platform/LinkOpener.h"
#include "tools/agents/views/UsageViews.h"
#include "tools/agents/views/LocalhostCard.h"

#include "platform/Counts.h"
#include "platform/Symbols.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/MCPEntry.h"
#include "tools/agents/Secrets.h"
#include "tools/agents/views/AgentLook.h"
#include "tools/markdown/views/MarkdownView.h"
#include "tools/agents/views/McpViews.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The translation context is "ProjectPage", so these texts are looked up apart from those of the
// project grid, even where the words are the same.
QString pageText(const char *text) { return QCoreApplication::translate("ProjectPage", text); }

bool isMarkdownFile(const QString &path)
{
    // Only the part after the last dot counts, in lower case, so "notes.en.MD" is Markdown and a
    // file without a dot is not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("md") || suffix == QLatin1String("mdc") || suffix == QLatin1String("markdown");
}

// A configuration file that may hold keys: JSON or TOML.
bool isConfigurationFile(const QString &path)
{
    // The last suffix decides here too: "settings.local.json" gives "json" and counts as
    // configuration.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("json") || suffix == QLatin1String("jsonc") || suffix == QLatin1String("toml");
}

}

namespace {
// The inner margin of the set-up file's text, read or edited.
constexpr int kTextInset = 12;
// A rendered note's: wider, as a page's reading column.
constexpr int kPreviewSideInset = 20;
constexpr int kPreviewEndInset = 16;
}

// Both actions are moved into members and may be empty; the buttons that use them test for that
// before calling. The project is read from m_project by the builder methods, so it has to be set
// before any of them runs.
ProjectPage::ProjectPage(AgentsModel &model, const AgentProject &project, PathAction openFolder, PathAction reveal,
                         QWidget *parent)
    : QWidget(parent), m_model(model), m_project(project), m_openFolder(std::move(openFolder)), m_reveal(std::move(reveal))
{
    setAccessibleName(project.isHome ? Agents::yourComputer() : project.folderName());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(header());
    // A null panel means copying is closed or not possible here. The Escape shortcut is then not
    // made either, which leaves the key to whatever else uses it.
    if (QWidget *panel = copyPanel()) {
        column->addWidget(panel);
        // Escape steps back out of the panel: from its question to its picks, then closed.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // The key works only while the focus is on this page or inside it. A shortcut's usual
        // context is the whole window, where it would take Escape from other widgets.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this] {
            if (m_model.askReplace())
                m_model.setAskReplace(false);
            else
                m_model.setCopyOpen(false);
        });
    }
    auto *columns = new QHBoxLayout;
    columns->setSpacing(14);
    QWidget *files = filesColumn();
    // The side columns keep fixed widths, 220 here and 270 for the rail, and the editor alone has
    // a stretch, so it takes all the width that is left.
    files->setFixedWidth(220);
    columns->addWidget(files, 0, Qt::AlignTop);
    columns->addWidget(editorSlot(), 1);
    auto *rail = new QWidget(this);
    rail->setFixedWidth(270);
    auto *railColumn = new QVBoxLayout(rail);
    railColumn->setContentsMargins(0, 0, 0, 0);
    // Every server this project's agents can use, the home ones included.
    railColumn->addWidget(new UsageCard(m_model, project.isHome ? std::nullopt : std::optional<QString>(project.folder), true, rail));
    railColumn->addWidget(new LocalhostCard(m_model, project, rail));
    // Home and project differ in the rail: the usage card gets no folder for the home set-up, and
    // the server list is told which of the two it shows.
    railColumn->addWidget(makeServerList(m_model, MCPEntry::forProject(project, model.home(), model.commandFinder()), project.isHome, rail));
    railColumn->addStretch(1);
    columns->addWidget(rail, 0, Qt::AlignTop);
    column->addLayout(columns);
    column->addStretch(1);
    // Runs last because the dots, Edited, Revert and Save are made by the builders above and start
    // out visible. Without it, an untouched file would be marked as edited until the first
    // keystroke.
    refreshMarks();
}

// Besides returning the row, this sets m_start, the button whose menu offers every agent with
// every terminal.
QWidget *ProjectPage::header()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *back = new QToolButton(box);
    back->setIcon(Symbols::icon(QStringLiteral("chevron.left")));
    back->setToolTip(pageText("All projects"));
    back->setAccessibleName(pageText("All projects"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { m_model.closeProject(); });
    row->addWidget(back);
    auto *icon = new QLabel(box);
    icon->setPixmap(Symbols::pixmap(m_project.isHome ? QStringLiteral("laptopcomputer") : QStringLiteral("folder"), 19,
                                    AgentLook::accent(), devicePixelRatioF()));
    row->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(AgentLook::text(m_project.isHome ? Agents::yourComputer() : m_project.folderName(), AgentLook::font(17, QFont::Bold), box));
    QString line;
    if (m_project.isHome) {
        line = pageText("What every project gets: ~/.claude, ~/.codex, ~/.gemini, ~/.cursor, ~/.config/opencode");
    } else {
        line = Agents::homeShortPath(m_project.folder, m_model.homePath());
        const QString branch = m_model.branches().value(m_project.id());
        if (!branch.isEmpty())
            line += QStringLiteral(" · ") + branch;
    }
    auto *folderLine = AgentLook::text(line, AgentLook::font(11.5), box, AgentLook::secondary(box));
    // An ignored width lets the label be narrower than its text, so a long folder path cannot
    // force the whole page wider.
    folderLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(folderLine);
    row->addLayout(titles, 1);

    // Start an Agent Here: every agent, each with the installed terminals.
    m_start = new QToolButton(box);
    m_start->setText(pageText("Start an Agent Here"));
    m_start->setIcon(Symbols::icon(QStringLiteral("play.fill")));
    m_start->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no click action of its own: pressing it opens the menu at once.
    m_start->setPopupMode(QToolButton::InstantPopup);
    m_start->setToolTip(pageText("Pick an agent and the terminal to run it in, in this folder"));
    m_start->setAccessibleName(m_start->text());
    auto *menu = new QMenu(m_start);
    const QList<AgentsModel::Terminal> terminals = m_model.terminalChoices();
    const std::optional<AgentsModel::Terminal> chosen = m_model.defaultTerminal();
    // Each agent is in one of three states: still being looked for, found, or not found. Only the
    // last puts "(not found)" in the title and offers the install page, so no agent is called
    // absent before the search has ended.
    const bool looking = m_model.isLookingUpInstalled();
    for (AgentKind agent : Agents::allAgents()) {
        const bool found = m_model.installed().contains(agent);
        QMenu *sub = menu->addMenu(QIcon(AgentLook::icon(agent, 16, devicePixelRatioF())),
                                   found || looking ? Agents::name(agent) : pageText("%1 (not found)").arg(Agents::name(agent)));
        if (looking) {
            // Until the search path was looked through, the agent is neither found nor missing.
            sub->addAction(pageText("Looking for %1 on this computer…").arg(Agents::name(agent)))->setEnabled(false);
            sub->addSeparator();
        } else if (!found) {
            sub->addAction(pageText("Not found on this computer"))->setEnabled(false);
            sub->addAction(pageText("How to Install %1…").arg(Agents::name(agent)), this,
                           [this, agent] { m_model.openInstallPage(agent); });
            sub->addSeparator();
        }
        // The terminals are listed in all three states, so an agent that was not found can still
        // be started from here.
        for (const AgentsModel::Terminal &terminal : terminals) {
            QString title = pageText("In %1").arg(terminal.app.name);
            if (chosen && chosen->app.id == terminal.app.id)
                title += pageText(" (default)");
            // The action runs long after this loop has ended, so it holds its own copies of the
            // agent, project and terminal instead of references to loop variables.
            const AgentProject project = m_project;
            sub->addAction(title, this, [this, agent, project, terminal] { m_model.startAgent(agent, project, terminal); });
        }
        if (terminals.isEmpty())
            // The desktop's own terminal, when it has one.
            sub->addAction(pageText("In the default terminal"), this,
                           [this, agent, project = m_project] { m_model.startAgent(agent, project, std::nullopt); });
    }
    menu->addSeparator();
    menu->addAction(pageText("Your default terminal is set in Settings › Open In"))->setEnabled(false);
    m_start->setMenu(menu);
    row->addWidget(m_start);

    const std::optional<AgentKind> tab = m_model.tab();
    // The same conditions as in copyPanel, apart from the panel being open: the home set-up cannot
    // be copied, and the chosen agent must have files here. The button is thus not offered where
    // the panel would refuse to appear.
    if (!m_project.isHome && tab && m_project.setup(*tab)) {
        auto *copy = AgentLook::button(pageText("Copy %1's Setup To…").arg(Agents::name(*tab)), QStringLiteral("doc.on.doc"),
                                       pageText("Copy this agent's files to another project"), box);
        connect(copy, &QPushButton::clicked, this, [this] {
            m_model.setCopyOpen(!m_model.copyOpen());
            // The target is dropped on opening and on closing alike, so the panel does not come up
            // with a project picked the last time.
            m_model.setCopyTarget(std::nullopt);
        });
        row->addWidget(copy);
    }
    auto *its = AgentLook::button(pageText("Its Folder"), QStringLiteral("folder"), pageText("Open %1 in Quendo").arg(m_project.folder), box);
    connect(its, &QPushButton::clicked, this, [this] {
        if (m_openFolder)
            m_openFolder(m_project.folder);
    });
    row->addWidget(its);
    return box;
}

// Goes through two stages, told apart by askReplace in the model: first the pick of a project with
// the list of what would be copied, then the question about files already there. Answers null when
// there is nothing to show, which the constructor checks.
QWidget *ProjectPage::copyPanel()
{
    const std::optional<AgentKind> tab = m_model.tab();
    if (!m_model.copyOpen() || !tab || m_project.isHome)
        return nullptr;
    const std::optional<AgentSetup> setup = m_project.setup(*tab);
    if (!setup)
        return nullptr;
    auto *panel = new AgentPanel(this, 12, AgentLook::withAlpha(AgentLook::accent(), 0.07));
    panel->setAccessibleName(pageText("Copy Setup To"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(AgentLook::text(pageText("Copy %1's setup from %2 to").arg(Agents::name(*tab), m_project.folderName()),
                                      AgentLook::font(13, QFont::Bold), panel));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    // The project itself is left out by its id, not its name, as two projects may have folders of
    // the same name.
    for (const AgentProject &other : m_model.projects()) {
        if (other.id() == m_project.id())
            continue;
        auto *chip = new QPushButton(other.folderName(), panel);
        chip->setCheckable(true);
        chip->setChecked(m_model.copyTarget() == other.id());
        chip->setAccessibleName(pageText("Copy to %1").arg(other.folderName()));
        // The id is captured by value, since `other` ends with the loop. Picking another project
        // also takes back the question about replacing, because it was asked about the files of
        // the project picked before.
        connect(chip, &QPushButton::clicked, this, [this, id = other.id()] {
            m_model.setCopyTarget(id);
            m_model.setAskReplace(false);
        });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    const std::optional<SetupCopy> plan = m_model.copyPlan();
    // Without a plan there are two cases: while one is being made the panel says so, and otherwise
    // it shows only the projects to pick from, with no list and no buttons.
    if (!plan && m_model.isPlanningCopy())
        column->addWidget(AgentLook::text(pageText("Looking at what's there…"), AgentLook::font(11), panel,
                                          AgentLook::secondary(panel)));
    if (plan) {
        for (const SetupCopy::Item &item : plan->items) {
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(AgentLook::text(item.path, AgentLook::mono(11.5), panel));
            line->addWidget(AgentLook::text(item.exists ? pageText("already there") : pageText("new"), AgentLook::font(11), panel,
                                            item.exists ? QColor(0xE0, 0x7B, 0x00) : QColor(0x2E, 0x9E, 0x4F)));
            line->addStretch(1);
            column->addLayout(line);
        }
        // One note is enough however many personal files the set-up has, so the loop ends at the
        // first match.
        for (const QString &personal : Agents::personalSetupFiles())
            if (setup->files.contains(personal)) {
                column->addWidget(AgentLook::text(pageText("Personal files (CLAUDE.local.md, settings.local.json) stay here."),
                                                  AgentLook::font(11), panel, AgentLook::secondary(panel)));
                break;
            }
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        // Copy passes no answer about existing files, while the second stage passes one: true to
        // replace them, false to leave them. Cancel differs as well: here it closes the panel, and
        // in the second stage it only returns to this one.
        if (!m_model.askReplace()) {
            auto *copy = new QPushButton(Counts::text(plan->items.size(), pageText("Copy 1 File"), pageText("Copy %1 Files")), panel);
            // A plan can be there and hold no files; the button then stays visible but cannot be
            // pressed.
            copy->setEnabled(!plan->items.isEmpty());
            connect(copy, &QPushButton::clicked, this, [this] { m_model.copySetup(std::nullopt); });
            auto *cancel = new QPushButton(pageText("Cancel"), panel);
            connect(cancel, &QPushButton::clicked, this, [this] { m_model.setCopyOpen(false); });
            buttons->addWidget(copy);
            buttons->addWidget(cancel);
        } else {
            buttons->addWidget(AgentLook::text(pageText("%1 already there:").arg(plan->existing().size()), AgentLook::font(12), panel));
            auto *replace = new QPushButton(pageText("Replace Them"), panel);
            auto *leave = new QPushButton(pageText("Leave Them"), panel);
            auto *cancel = new QPushButton(pageText("Cancel"), panel);
            connect(replace, &QPushButton::clicked, this, [this] { m_model.copySetup(true); });
            connect(leave, &QPushButton::clicked, this, [this] { m_model.copySetup(false); });
            connect(cancel, &QPushButton::clicked, this, [this] { m_model.setAskReplace(false); });
            buttons->addWidget(replace);
            buttons->addWidget(leave);
            buttons->addWidget(cancel);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    }
    return panel;
}

// Makes a row for every file of every agent, so a file read by two agents is listed twice. Each
// row's dot is kept in m_dots for refreshMarks.
QWidget *ProjectPage::filesColumn()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *heading = AgentLook::text(pageText("SETUP FILES"), AgentLook::font(10.5, QFont::DemiBold), box, AgentLook::secondary(box));
    heading->setContentsMargins(6, 0, 6, 4);
    column->addWidget(heading);
    bool any = false;
    for (const AgentSetup &setup : m_project.setups)
        for (const QString &path : setup.files) {
            any = true;
            // The full path, such as "/work/app/.mcp.json" for the folder "/work/app", is what
            // refreshMarks later gives the model to ask whether this file is edited.
            const QString url = m_project.folder + QLatin1Char('/') + path;
            // Both the agent and the path must match. For a file listed under two agents, the path
            // alone would mark both rows as chosen.
            const bool selected = m_model.tab() == setup.agent && m_model.file() == path;
            auto *row = new QPushButton(box);
            row->setFlat(!selected);
            row->setCheckable(true);
            row->setChecked(selected);
            row->setToolTip(pageText("%1: read by %2").arg(path, Agents::name(setup.agent)));
            row->setAccessibleName(path);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(7, 5, 7, 5);
            line->setSpacing(7);
            line->addWidget(AgentLook::iconLabel(setup.agent, 15, row));
            // Cut in the middle: a path's folder and its file's name both tell which it is.
            auto *name = AgentLook::elidedText(path, AgentLook::mono(11.5), row, selected ? AgentLook::accent() : QColor(),
                                               Qt::ElideMiddle);
            name->setToolTip(row->toolTip());
            line->addWidget(name, 1);
            auto *dot = AgentLook::text(QStringLiteral("●"), AgentLook::font(8), row, QColor(0xF0, 0x8A, 0x00));
            line->addWidget(dot);
            m_dots.append({url, dot});
            // A push button takes its size from its own text and icon, both empty here, and not
            // from the layout put inside it. Without this height the row could be too low for its
            // labels.
            row->setMinimumHeight(28);
            // The agent and path are copied into the handler because the loop's references are
            // gone when the row is clicked.
            connect(row, &QPushButton::clicked, this, [this, agent = setup.agent, path] {
                m_model.selectTab(agent);
                m_model.setCopyTarget(std::nullopt);
                m_model.openFile(path);
                // A second click on the shown file keeps the page as it is.
                Q_EMIT m_model.changed();
            });
            column->addWidget(row);
        }
    if (!any)
        column->addWidget(AgentLook::text(pageText("None yet"), AgentLook::font(12), box, AgentLook::secondary(box)));
    column->addStretch(1);
    return box;
}

// Answers one of five things: a hint when no agent with files is chosen, an empty widget when no
// file is open, a message for a file that cannot be shown, a preview, or the editor. m_editor is
// set only in the last case and m_preview only in the one before, so other code must test them.
QWidget *ProjectPage::editorSlot()
{
    const std::optional<AgentKind> tab = m_model.tab();
    if (!tab || !m_project.setup(*tab)) {
        auto *placeholder = AgentLook::text(m_project.setups.isEmpty()
                                                ? pageText("No agent is set up here yet. Start one, and its files show here.")
                                                : pageText("Pick a file."),
                                            font(), this, AgentLook::secondary(this));
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setMinimumHeight(200);
        return placeholder;
    }
    const std::optional<QString> url = m_model.fileURL();
    const std::optional<QString> file = m_model.file();
    // An empty widget still takes the stretch between the side columns, so the list and the rail
    // keep their places while no file is open.
    if (!url || !file)
        return new QWidget(this);
    auto *box = new AgentPanel(this, 12, AgentLook::withAlpha(palette().color(QPalette::Base), 0.6));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    bar->setSpacing(8);
    // The function called on the spot only changes the weight of the font, so the bar can have a
    // bold one without a named variable.
    auto *name = AgentLook::elidedText(*file, [&] { QFont f = AgentLook::mono(12); f.setWeight(QFont::DemiBold); return f; }(),
                                       box, QColor(), Qt::ElideMiddle);
    name->setMinimumWidth(60);
    bar->addWidget(name, 1);
    const bool unreadable = m_model.isUnreadable(*url);
    const bool loading = m_model.isLoading(*url);
    // This one text decides whether the file holds keys and then fills the preview or the editor,
    // so both work from the same content.
    const QString shown = m_model.text(*url);
    const bool secret = isConfigurationFile(*file) && Secrets::holdsSecret(shown);
    // Markdown can be previewed, and so can configuration in which a key was found. Configuration
    // without one gets no Preview and Edit buttons and goes straight to the editor, as do other
    // kinds of text.
    const bool previewable = (isMarkdownFile(*file) || secret) && !unreadable && !loading;
    if (previewable) {
        auto *preview = new QPushButton(pageText("Preview"), box);
        auto *edit = new QPushButton(pageText("Edit"), box);
        preview->setCheckable(true);
        edit->setCheckable(true);
        // A button group is exclusive by default: checking one of the two unchecks the other, and
        // a click on the checked one cannot leave both off.
        auto *group = new QButtonGroup(box);
        group->addButton(preview);
        group->addButton(edit);
        // A configuration holding keys opens masked; Edit, the user's choice, shows it whole.
        const bool editing = secret && !isMarkdownFile(*file) ? m_model.isRevealed(*url) : m_model.editing();
        (editing ? edit : preview)->setChecked(true);
        preview->setToolTip(pageText("Read it as it reads, or edit it"));
        // Which flag counts depends on the file: the revealed one for configuration with keys, the
        // editing one for Markdown. Both handlers set the two together, so neither has to know the
        // kind of file.
        connect(preview, &QPushButton::clicked, this, [this, target = *url] {
            m_model.setRevealed(target, false);
            m_model.setEditing(false);
        });
        connect(edit, &QPushButton::clicked, this, [this, target = *url] {
            // Sent before the flags change, so a directly connected listener still finds the model
            // in preview mode.
            Q_EMIT editAsked();
            m_model.setRevealed(target, true);
            m_model.setEditing(true);
        });
        bar->addWidget(preview);
        bar->addWidget(edit);
    }
    m_edited = AgentLook::text(pageText("Edited"), AgentLook::font(11), box, QColor(0xF0, 0x8A, 0x00));
    m_revert = new QPushButton(pageText("Revert"), box);
    m_save = new QPushButton(pageText("Save"), box);
    // The shortcut belongs to the button, so it does nothing while Save is disabled; refreshMarks
    // therefore governs the key as well as the click.
    m_save->setShortcut(QKeySequence::Save);
    auto *show = new QPushButton(box);
    show->setIcon(Symbols::icon(QStringLiteral("magnifyingglass")));
    show->setToolTip(pageText("Open Item Location"));
    show->setAccessibleName(show->toolTip());
    bar->addWidget(m_edited);
    bar->addWidget(m_revert);
    bar->addWidget(m_save);
    bar->addWidget(show);
    column->addLayout(bar);
    connect(m_save, &QPushButton::clicked, this, [this] { m_model.saveFile(); });
    connect(m_revert, &QPushButton::clicked, this, [this, target = *url] {
        // The model must drop the draft first, since the editor is then filled with what the model
        // answers. In the other order the edited text would simply be put back.
        m_model.revert(target);
        if (m_editor)
            m_editor->setPlainText(m_model.text(target));
        // In a preview there is no editor whose change of text would update the marks, so they are
        // updated here in any case.
        refreshMarks();
    });
    connect(show, &QPushButton::clicked, this, [this, target = *url] {
        if (m_reveal)
            m_reveal(target);
    });
    // When a file is both loading and marked unreadable, the message about reading wins. Returning
    // here keeps any editor from being made, so no draft can start from text that has not arrived.
    if (unreadable || loading) {
        auto *message = AgentLook::text(
            loading ? pageText("Reading %1…").arg(*file)
                    : pageText("This file is too big to edit here, or isn't text. Show it in file manager to open it in another app."),
            font(), box, AgentLook::secondary(box));
        message->setWordWrap(true);
        message->setMargin(20);
        message->setMinimumHeight(300);
        message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        column->addWidget(message);
        // refreshMarks applies the same two conditions, so its run at the end of the constructor
        // does not enable the button again.
        m_save->setEnabled(false);
        return box;
    }
    // Must stay the same rule as the one that checks Preview or Edit above; if they differed, the
    // marked button would not match what is shown below it.
    const bool editing = secret && !isMarkdownFile(*file) ? m_model.isRevealed(*url) : m_model.editing();
    if (previewable && !editing) {
        if (isMarkdownFile(*file)) {
            // The program's one Markdown view: it loads no picture and follows no link itself.
            auto *markdown = new MarkdownView(13, false, box);
            // Room between the text and the panel's edge, inside the view, so the view's own
            // background and scrolling reach the edge.
            markdown->setTextInsets(kPreviewSideInset, kPreviewEndInset);
            markdown->setMarkdown(secret ? Secrets::maskedConfigText(shown) : shown);
            markdown->linkClicked = [](const QUrl &href) {
                // Only a web page opens, in the desktop's browser; a file's own links stay put.
                if (href.scheme() == QLatin1String("https") || href.scheme() == QLatin1String("http"))
                    LinkOpener::open(href);
            };
            m_preview = markdown;
        } else {
            auto *plain = new QPlainTextEdit(box);
            plain->setReadOnly(true);
            plain->setFont(AgentLook::mono(12.5));
            // The masked text goes only into this read-only view, which has no handler for
            // changes. In the editor it would be stored as a draft, and saving would then write
            // the mask over the real keys.
            plain->setPlainText(Secrets::maskedConfigText(shown));
            plain->document()->setDocumentMargin(kTextInset);
            m_preview = plain;
        }
        m_preview->setAccessibleName(pageText("Preview of %1").arg(*file));
        // The cast is not checked at run time, so any view put into m_preview has to be a QFrame.
        static_cast<QFrame *>(m_preview)->setFrameShape(QFrame::NoFrame);

        // The same least height as the editor's, so switching between Preview and Edit does not
        // make the page jump at that size.
        m_preview->setMinimumHeight(360);
        column->addWidget(m_preview);
        return box;
    }
    m_editor = new QPlainTextEdit(box);
    m_editor->setAccessibleName(pageText("Text of %1").arg(*file));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(AgentLook::mono(12.5));
    m_editor->setMinimumHeight(360);
    // The text is set before the handler is connected. The other way round, filling the editor
    // would itself count as a change and hand the model a draft nobody typed.
    m_editor->setPlainText(shown);
    m_editor->document()->setDocumentMargin(kTextInset);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this, target = *url] {
        // Every change passes the whole text to the model, so the draft does not depend on this
        // widget staying alive.
        m_model.setDraft(target, m_editor->toPlainText());
        refreshMarks();
    });
    column->addWidget(m_editor);
    return box;
}

// Brings the marks in line with the model without rebuilding anything, so the cursor and scroll
// position in the editor are kept. With no file open the buttons do not exist, hence the test of
// each pointer.
void ProjectPage::refreshMarks()
{
    for (const auto &[url, dot] : std::as_const(m_dots))
        dot->setVisible(m_model.isEdited(url));
    const std::optional<QString> url = m_model.fileURL();
    // The test of `url` comes first because reading an empty optional is not allowed; with no file
    // open, nothing counts as edited.
    const bool edited = url && m_model.isEdited(*url);
    if (m_edited)
        m_edited->setVisible(edited);
    if (m_revert)
        m_revert->setVisible(edited);
    if (m_save) {
        // Save needs a changed file that is readable, loaded, and no write under way. During a
        // write it is disabled even with new edits, and works again only when this method runs
        // after the write has ended.
        m_save->setEnabled(edited && url && !m_model.isUnreadable(*url) && !m_model.isLoading(*url) && !m_model.isWriting());
        //: AI Agents: why Save is greyed while an earlier save, copy or add is being written
        m_save->setToolTip(m_model.isWriting() ? pageText("Saving…") : QString());
    }
}
