#include "tools/agents/views/AgentsView.h"

#include "settings/views/ToolbarFocusRing.h"
#include "platform/Counts.h"
#include "platform/Symbols.h"
#include "settings/views/ToastView.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/AddServerSheet.h"
#include "tools/agents/views/AgentLook.h"
#include "tools/agents/views/McpViews.h"
#include "tools/agents/views/PaintedItems.h"
#include "tools/agents/views/ProjectGrid.h"
#include "tools/agents/views/ProjectPage.h"
#include "tools/agents/views/UsageViews.h"
#include "tools/agents/views/LocalhostCard.h"
#include "settings/views/ReaderHidden.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString viewText(const char *text) { return QCoreApplication::translate("AgentsView", text); }

QWidget *bareRow(AgentsModel &model, const AgentProject &project, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setToolTip(project.folder);
    button->setAccessibleName(project.displayName());
    button->setFixedHeight(38);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    auto *icon = new QLabel(button);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("folder"), 18, AgentLook::accent(), parent->devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(AgentLook::text(project.displayName(), AgentLook::font(13, QFont::DemiBold), button));
    auto *path = AgentLook::text(Agents::homeShortPath(project.folder, model.homePath()), AgentLook::mono(11), button,
                                 AgentLook::secondary(button));
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(path, 1);
    QObject::connect(button, &QPushButton::clicked, button, [&model, project] { model.open(project); });
    return button;
}

}

AgentsView::AgentsView(AgentsModel &model, PathAction openFolder, PathAction reveal, QWidget *parent)
    : QWidget(parent), m_model(model), m_openFolder(std::move(openFolder)), m_reveal(std::move(reveal))
{
    setAccessibleName(viewText("AI Agents"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // Tab goes from control to control inside it, never to the scrolling frame itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Columns shrink and cut their texts before the page scrolls sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the page"));
    outer->addWidget(m_scroll);
    // A page made anew lays itself out over a few turns: its scroll is put back once it is
    // tall enough, unless the user scrolls first.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &AgentsView::applyScroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_wantedScroll = -1; });

    // The program's own notice look: a card with the success tick or the error look, Undo
    // when it offers one, and a close button.
    m_toast = new ToastView(this);
    m_toast->setObjectName(QStringLiteral("agentsNotice"));
    m_toast->hide();
    connect(m_toast, &ToastView::undoRequested, this, [this] { m_model.runUndo(); });
    connect(m_toast, &ToastView::closeRequested, this, [this] { m_model.dismissToast(); });

    connect(&m_model, &AgentsModel::changed, this, &AgentsView::modelChanged);
    connect(&m_model, &AgentsModel::toastChanged, this, &AgentsView::showToast);
    m_stopQuestion = new StopQuestion(m_model, this);
    // A timer rather than a posted call: the loop draws and takes input between two slices,
    // where posted calls would run one after the other in the same turn.
    m_buildTimer = new QTimer(this);
    m_buildTimer->setSingleShot(true);
    m_buildTimer->setInterval(0);
    connect(m_buildTimer, &QTimer::timeout, this, &AgentsView::buildSome);
    rebuild();
    showToast();
    // A ring shows which of the page's controls has the keyboard (most draw none of their own).
    new ToolbarFocusRing(this);
}

AgentsView::~AgentsView()
{
    takeBackNotice();
    if (m_sheet)
        m_sheet->deleteLater();
}

void AgentsView::takeBackNotice()
{
    if (m_toast->parentWidget() != this) {
        m_toast->hide();
        m_toast->setParent(this);
    }
}

namespace {

// Two differently seeded running hashes, each text with its length: a collision of both is
// out of reach.
struct ShapeHash {
    size_t first = 0x243f6a8885a308d3ull, second = 0x13198a2e03707344ull;
    void add(const QString &s)
    {
        first = qHashMulti(first, s.size(), s);
        second = qHashMulti(second ^ 0x9e3779b97f4a7c15ull, s, s.size());
    }
    void addNumber(qint64 n)
    {
        first = qHashMulti(first, n, 0x51);
        second = qHashMulti(second ^ 0x9e3779b97f4a7c15ull, 0x51, n);
    }
    void addProject(const AgentProject &p)
    {
        add(p.folder);
        addNumber(p.setups.size());
        for (const AgentSetup &s : p.setups) {
            addNumber(int(s.agent));
            addNumber(s.files.size());
            for (const QString &file : s.files)
                add(file);
            addNumber(s.mcp.size());
            for (const MCPServer &m : s.mcp) {
                add(m.name);
                add(m.how);
            }
        }
    }
};

}

QString AgentsView::shapeKey() const
{
    ShapeHash hash;
    const std::optional<AgentProject> &home = m_model.home();
    hash.addNumber(home ? 1 : 0);
    if (home)
        hash.addProject(*home);
    // The projects and their branches are hashed again only when they differ from those
    // hashed last: a change of anything else costs no walk over thousands of projects. The
    // lists are held, so an unchanged one compares by identity at once.
    const QList<AgentProject> &projects = m_model.projects();
    const QHash<QString, QString> &branches = m_model.branches();
    if (!m_listsHashed || projects != m_hashedProjects || branches != m_hashedBranches) {
        ShapeHash lists;
        lists.addNumber(projects.size());
        for (const AgentProject &p : projects)
            lists.addProject(p);
        lists.addNumber(branches.size());
        for (auto it = branches.cbegin(); it != branches.cend(); ++it) {
            lists.add(it.key());
            lists.add(it.value());
        }
        m_listsHash = {lists.first, lists.second};
        m_listsHashed = true;
    }
    m_hashedProjects = projects;
    m_hashedBranches = branches;
    hash.addNumber(qint64(m_listsHash.first));
    hash.addNumber(qint64(m_listsHash.second));
    hash.add(m_model.openProject().value_or(QStringLiteral("-")));
    hash.add(m_model.tab() ? Agents::rawValue(*m_model.tab()) : QStringLiteral("-"));
    hash.add(m_model.file().value_or(QStringLiteral("-")));
    hash.add(QString::number(m_model.editing()) + QString::number(m_model.copyOpen()) + QString::number(m_model.askReplace()) +
             QString::number(m_model.isReading()) + QString::number(m_model.hasRead()));
    hash.add(m_model.copyTarget().value_or(QStringLiteral("-")));
    // What the copy panel lists, once it was looked at.
    hash.add(QString::number(m_model.isPlanningCopy()));
    if (const std::optional<SetupCopy> plan = m_model.copyPlan())
        for (const SetupCopy::Item &item : plan->items)
            hash.add(item.path + QString::number(item.exists));
    hash.add(QString::number(m_model.isLookingUpInstalled()));
    for (AgentKind agent : Agents::allAgents())
        hash.add(m_model.installed().value(agent));
    if (const std::optional<QString> url = m_model.fileURL()) {
        hash.add(QString::number(m_model.isUnreadable(*url)) + QString::number(m_model.isRevealed(*url)) +
                 QString::number(m_model.isLoading(*url)));
        // The saved text changes on a save and its Undo: the editor shows it again.
        hash.add(m_model.savedText(*url));
    }
    return QString::number(quint64(hash.first), 16) + QLatin1Char('-') + QString::number(quint64(hash.second), 16);
}

void AgentsView::modelChanged()
{
    syncSheet();
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    // One rebuild for a burst of changes; drafts only refresh the marks.
    QTimer::singleShot(0, this, [this] {
        m_rebuildQueued = false;
        if (QString shape = shapeKey(); shape != m_shape)
            rebuild(std::move(shape));
        else if (m_page)
            m_page->refreshMarks();
    });
}

void AgentsView::defer(std::function<void()> piece)
{
    m_pending.append(std::move(piece));
    if (!m_buildTimer->isActive())
        m_buildTimer->start();
}

void AgentsView::buildLater(std::function<bool()> step)
{
    defer([this, step = std::move(step)]() mutable {
        const bool more = step();
        // A tile or card that had the keyboard before takes it again once it is made.
        giveFocusBack();
        if (more)
            buildLater(std::move(step));
    });
}

void AgentsView::buildSome()
{
    // A turn of the event loop stays short however many projects and servers there are,
    // its drawing included.
    constexpr qint64 turnBudgetMs = 4;
    // The turn that made the page anew also lays it out and draws it: its first slice waits
    // for the next turn, whichever the loop would have run it in.
    if (m_firstSliceWaits) {
        m_firstSliceWaits = false;
        m_buildTimer->start();
        return;
    }
    QElapsedTimer turn;
    turn.start();
    while (!m_doomed.isEmpty() && turn.elapsed() < turnBudgetMs / 2) {
        QWidget *last = m_doomed.constLast().data();
        // A painted grid of thousands of tiles or cards gives them up a slice at a time
        // before it goes: freeing them all at once takes milliseconds.
        if (auto *painted = qobject_cast<PaintedItemsWidget *>(last); painted && painted->freeSome())
            continue;
        m_doomed.removeLast();
        delete last;
    }
    while (!m_pending.isEmpty() && turn.elapsed() < turnBudgetMs)
        m_pending.takeFirst()();
    if (hasPieces())
        m_buildTimer->start();
}

void AgentsView::rebuild(QString shape)
{
    m_pending.clear();
    m_firstSliceWaits = true;
    m_shape = shape.isEmpty() ? shapeKey() : std::move(shape);
    // The same page made anew keeps where the user was: its scroll and the keyboard's card.
    const QString shownPage = m_model.openProject().value_or(QString());
    const bool samePage = m_scroll->widget() && shownPage == m_shownPage;
    m_shownPage = shownPage;
    keepFocus(samePage);
    m_wantedScroll = samePage ? m_scroll->verticalScrollBar()->value() : 0;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 60);
    column->setSpacing(24);
    m_page = nullptr;
    if (const std::optional<AgentProject> open = m_model.openedProject()) {
        m_page = new ProjectPage(m_model, *open, m_openFolder, m_reveal, content);
        connect(m_page, &ProjectPage::editAsked, this, [this] { m_editorWanted = true; });
        column->addWidget(m_page);
    } else {
        column->addWidget(listing());
    }
    column->addStretch(1);
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(content);
    applyScroll();
    if (m_editorWanted && m_page && m_page->editor()) {
        // The keys typed after Edit go into the text, not onto the button.
        m_editorWanted = false;
        m_keptFocus.reset();
        m_page->editor()->setFocus(Qt::OtherFocusReason);
    }
    giveFocusBack();
    if (old) {
        // Deepest first, so each widget goes before the one holding it; held by the view
        // meanwhile, so a view closed before the last slice takes the rest with it.
        // The model no longer reaches any of them: a widget whose children are already gone
        // (a usage card, say) would otherwise rebuild into them on the model's next change.
        old->hide();
        old->setParent(this);
        m_doomed.append(QPointer<QWidget>(old));
        QObject::disconnect(&m_model, nullptr, old, nullptr);
        for (QObject *child : old->findChildren<QObject *>()) {
            QObject::disconnect(&m_model, nullptr, child, nullptr);
            if (child->isWidgetType())
                m_doomed.append(QPointer<QWidget>(static_cast<QWidget *>(child)));
        }
        defer([] {});
    }
    m_toast->raise();
}

namespace {

QString widgetIdentity(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return QString::fromLatin1(widget->metaObject()->className()) + QChar(0x1f) + widget->objectName() + QChar(0x1f)
        + widget->accessibleName() + QChar(0x1f) + (button ? button->text() : QString());
}

// Each widget of the page by what it is and shows, and which of its look-alikes it is, in one
// pass; `visit` returns false to stop.
void forEachKeyed(const QWidget *root, const std::function<bool(QWidget *, const QString &)> &visit)
{
    QHash<QString, int> alike;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        const QString identity = widgetIdentity(widget);
        if (!visit(widget, identity + QChar(0x1f) + QString::number(alike[identity]++)))
            return;
    }
}

}

void AgentsView::keepFocus(bool samePage)
{
    QWidget *content = m_scroll->widget();
    // Asked of the window, so a sheet or panel over it does not hide where its keyboard was.
    QWidget *focused = window()->focusWidget();
    if (!samePage || !content) {
        m_keptFocus.reset();
        return;
    }
    if (focused && content->isAncestorOf(focused)) {
        KeptFocus kept;
        forEachKeyed(content, [&](QWidget *widget, const QString &key) {
            if (widget != focused)
                return true;
            kept.widget = key;
            return false;
        });
        if (auto *painted = qobject_cast<PaintedItemsWidget *>(focused); painted && painted->focusedItem() >= 0)
            kept.item = painted->items().at(painted->focusedItem()).name;
        m_keptFocus = kept;
        // Held by the page itself while its parts are made anew, never passed on down the chain.
        m_scroll->setFocus(Qt::OtherFocusReason);
    } else if (focused != m_scroll) {
        // The user went elsewhere since: nothing to give back.
        m_keptFocus.reset();
    }
}

void AgentsView::giveFocusBack()
{
    if (!m_keptFocus || window()->focusWidget() != m_scroll)
        return;
    QWidget *found = nullptr;
    forEachKeyed(m_scroll->widget(), [&](QWidget *widget, const QString &key) {
        if (key != m_keptFocus->widget)
            return true;
        found = widget;
        return false;
    });
    // A control greyed for now (Refresh while it looks) takes the keyboard once it is back.
    if (!found || !found->isEnabled())
        return;
    auto *painted = qobject_cast<PaintedItemsWidget *>(found);
    if (painted && !m_keptFocus->item.isEmpty()) {
        for (int i = 0; i < painted->items().size(); ++i)
            if (painted->items().at(i).pressable && painted->items().at(i).name == m_keptFocus->item) {
                painted->focusItem(i);
                m_keptFocus.reset();
                return;
            }
        return;
    }
    found->setFocus(Qt::OtherFocusReason);
    m_keptFocus.reset();
}

void AgentsView::applyScroll()
{
    if (m_wantedScroll < 0)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(std::min(m_wantedScroll, bar->maximum()));
    // Once the page is tall enough again it scrolls as any page does.
    if (bar->maximum() >= m_wantedScroll)
        m_wantedScroll = -1;
}

QWidget *AgentsView::listing()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    //: the AI Agents page's title, over its cards
    auto *title = AgentLook::text(viewText("AI Agents"), AgentLook::font(24, QFont::Bold), box);
    title->setAccessibleName(title->text());
    title->setObjectName(QStringLiteral("pageTitle"));
    column->addWidget(title);
    column->addWidget(new UsageCard(m_model, std::nullopt, false, box));
    column->addWidget(new LocalhostCard(m_model, std::nullopt, box));

    auto *projectsBox = new QWidget(box);
    auto *projects = new QVBoxLayout(projectsBox);
    projects->setContentsMargins(0, 0, 0, 0);
    projects->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(AgentLook::text(viewText("Projects"), AgentLook::font(14, QFont::Bold), projectsBox));
    const QString where = viewText("in your workspaces and Favourites, and where Claude Code was used");
    auto *whereLabel = AgentLook::text(where, font(), projectsBox, AgentLook::secondary(projectsBox));
    whereLabel->setToolTip(where);
    whereLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    heading->addWidget(whereLabel, 1);
    if (m_model.isReading())
        heading->addWidget(AgentLook::text(viewText("Looking…"), font(), projectsBox, AgentLook::secondary(projectsBox)));
    auto *add = AgentLook::button(viewText("Add a Project…"), QStringLiteral("plus"), viewText("Show a project that's somewhere else"), projectsBox);
    auto *refresh = AgentLook::button(viewText("Refresh"), QStringLiteral("arrow.clockwise"), viewText("Look for projects and their setups again"),
                                      projectsBox);
    refresh->setEnabled(!m_model.isReading());
    connect(add, &QPushButton::clicked, this, &AgentsView::openAddPanel);
    connect(refresh, &QPushButton::clicked, this, [this] { m_model.refresh(); });
    heading->addWidget(add);
    heading->addWidget(refresh);
    projects->addLayout(heading);

    // The tiles: the home set-up, then the projects set up, each copied once.
    const QList<AgentProject> &all = m_model.projects();
    QList<AgentProject> tiles, bare;
    tiles.reserve(all.size() + 1);
    if (m_model.home())
        tiles << *m_model.home();
    const qsizetype setUpFrom = tiles.size();
    for (const AgentProject &p : all)
        (p.setups.isEmpty() ? bare : tiles) << p;
    if (tiles.size() == setUpFrom && !m_model.isReading()) {
        auto *empty = AgentLook::text(viewText("No project set up for an agent was found. Add one, or keep a CLAUDE.md or AGENTS.md in a "
                                         "project in your workspaces."),
                                      font(), projectsBox, AgentLook::secondary(projectsBox));
        empty->setWordWrap(true);
        projects->addWidget(empty);
    }
    auto *grid = new ProjectGrid(m_model, tiles, projectsBox);
    projects->addWidget(grid);
    column->addWidget(projectsBox);

    auto *servers = new MCPGrid(m_model, m_model.gatheredServers(), [this] { m_model.beginAddingNew(); }, box);
    column->addWidget(servers);
    // The tiles and cards past a first screen come over the next turns.
    if (!grid->isBuilt() || !servers->isBuilt())
        buildLater([grid = QPointer<ProjectGrid>(grid), servers = QPointer<MCPGrid>(servers)] {
        if (grid && grid->buildMore())
            return true;
        return servers && servers->buildMore();
    });

    if (!bare.isEmpty()) {
        auto *bareBox = new QWidget(box);
        auto *bareColumn = new QVBoxLayout(bareBox);
        bareColumn->setContentsMargins(0, 0, 0, 0);
        bareColumn->setSpacing(6);
        bareColumn->addWidget(AgentLook::text(viewText("Used with an agent, nothing set up yet"), AgentLook::font(12, QFont::DemiBold),
                                              bareBox, AgentLook::secondary(bareBox)));
        auto *card = new AgentPanel(bareBox);
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const AgentProject &p : std::as_const(bare))
            rows->addWidget(bareRow(m_model, p, card));
        bareColumn->addWidget(card);
        column->addWidget(bareBox);
    }
    return box;
}

void AgentsView::openAddPanel()
{
    if (m_addPanel) {
        m_addPanel->raise();
        return;
    }
    auto *panel = new QFileDialog(this);
    m_addPanel = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setLabelText(QFileDialog::Accept, viewText("Add"));
    panel->setWindowTitle(viewText("Choose project folders to see their agents' setup"));
    panel->setDirectory(m_model.homePath());
    // Several folders at once.
    for (QAbstractItemView *view : panel->findChildren<QAbstractItemView *>(QStringLiteral("listView")))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (QAbstractItemView *view : panel->findChildren<QAbstractItemView *>(QStringLiteral("treeView")))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPointer<AgentsModel> model(&m_model);
    connect(panel, &QFileDialog::filesSelected, this, [model](const QStringList &folders) {
        if (model)
            model->addProjects(folders);
    });
    panel->open();
}

void AgentsView::syncSheet()
{
    const std::optional<MCPEntry> adding = m_model.adding();
    if (!adding) {
        if (m_sheet) {
            const bool onSheet = m_toast->parentWidget() == m_sheet;
            takeBackNotice();
            m_sheet->hide();
            m_sheet->deleteLater();
            m_sheet = nullptr;
            if (onSheet)
                showToast();
        }
        return;
    }
    if (m_sheet)
        return;
    m_sheet = new AddServerSheet(m_model, *adding, this);
    connect(m_sheet, &QDialog::rejected, this, [this] { m_model.setAdding(std::nullopt); });
    m_sheet->open();
}

void AgentsView::showToast()
{
    const std::optional<AgentsModel::Toast> toast = m_model.toast();
    if (!toast) {
        m_toast->hide();
        return;
    }
    Toast shown(toast->text, std::nullopt, toast->canUndo);
    shown.id = toast->id;
    shown.isError = toast->isError;
    // While the Add sheet is open the notice shows on the sheet, at its top, where the user
    // looks, not on the page under it.
    QWidget *host = m_sheet ? static_cast<QWidget *>(m_sheet.data()) : this;
    if (m_toast->parentWidget() != host)
        m_toast->setParent(host);
    m_toast->setToast(shown);
    const QSize size = m_toast->sizeHint().boundedTo(QSize(std::max(200, host->width() - 48), 200));
    const int top = host == this ? height() - size.height() - 18 : 12;
    m_toast->setGeometry((host->width() - size.width()) / 2, top, size.width(), size.height());
    m_toast->show();
    m_toast->raise();
}

void AgentsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.setPageShown(true);
    if (!m_model.hasRead())
        m_model.refresh();
    m_model.lookUpInstalled();
}

void AgentsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model.setPageShown(false);
}

void AgentsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_toast->isVisible())
        showToast();
}
