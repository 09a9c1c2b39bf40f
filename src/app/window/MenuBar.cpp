#include "app/window/MenuBar.h"

#include "browser/views/MenuRefill.h"
#include "platform/FirstFrame.h"
#include "settings/Shortcuts.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

using Kind = MenuLayout::Item::Kind;

// Fixed entries keep their own keys.
QKeySequence fixedKeys(Kind kind)
{
    switch (kind) {
    case Kind::cut: return FixedShortcut::sequence(FixedShortcut::Key::cut);
    case Kind::copy: return FixedShortcut::sequence(FixedShortcut::Key::copy);
    case Kind::paste: return FixedShortcut::sequence(FixedShortcut::Key::paste);
    case Kind::selectAll: return FixedShortcut::sequence(FixedShortcut::Key::selectAll);
    case Kind::rename: return FixedShortcut::sequence(FixedShortcut::Key::rename);
    default: return {};
    }
}

// A command's keys: its own and its fixed second keys. Return and Enter alone stay with the
// focused field or view (the file views open with them): the menu shows the key, the window
// does not take it from a text field.
void bindKeys(QAction *action, ShortcutAction command)
{
    QList<QKeySequence> keys;
    if (const QKeySequence own = ShortcutActions::shortcut(command); !own.isEmpty())
        keys << own;
    keys += FixedShortcut::alternatesOf(command);
    action->setShortcuts(keys);
    bool typing = false;
    if (!keys.isEmpty()) {
        const QKeyCombination first = keys.first()[0];
        typing = (first.key() == Qt::Key_Return || first.key() == Qt::Key_Enter)
            && !(first.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
    action->setShortcutContext(typing ? Qt::WidgetShortcut : Qt::WindowShortcut);
}

bool isSubmenu(Kind kind)
{
    return kind == Kind::iconSize || kind == Kind::groupBy || kind == Kind::sortBy || kind == Kind::layout
        || kind == Kind::addToWorkspace;
}

// Commands of which exactly one (or none) is in force at a time.
const QList<QList<ShortcutAction>> &choiceGroups()
{
    using A = ShortcutAction;
    static const QList<QList<ShortcutAction>> groups = {
        {A::asList, A::asIcons, A::asColumns},
        {A::groupByKind, A::groupByDateAdded, A::noGrouping},
        {A::sortByName, A::sortByDateModified},
        MenuLayout::layoutMenu(),
    };
    return groups;
}

}

MenuBar::MenuBar(QMainWindow &window, FileCommands::Context context, QObject *parent)
    : QObject(parent), m_window(window), m_commands(std::move(context))
{
    // The lasting actions, named by their commands, live on the window so their keys work
    // wherever the focus is in it, with or without a visible menu bar.
    auto lasting = [this](const MenuLayout::Layout &layout) {
        for (const MenuLayout::Group &group : layout)
            for (const MenuLayout::Item &item : group)
                lastingAction(item);
    };
    lasting(MenuLayout::file());
    lasting(MenuLayout::edit());
    lasting(MenuLayout::view());
    lasting(MenuLayout::go());
    lasting(MenuLayout::help());
    for (const auto &group : MenuLayout::groupByMenu())
        for (ShortcutAction a : group)
            lastingAction(MenuLayout::Item::of(a));
    for (ShortcutAction a : MenuLayout::sortByMenu())
        lastingAction(MenuLayout::Item::of(a));
    for (ShortcutAction a : MenuLayout::layoutMenu())
        lastingAction(MenuLayout::Item::of(a));

    connect(&ShortcutChanges::shared(), &ShortcutChanges::changed, this, &MenuBar::updateShortcuts);

    addMenu(tr("&File"), QStringLiteral("file"));
    addMenu(tr("&Edit"), QStringLiteral("edit"));
    addMenu(tr("&View"), QStringLiteral("view"));
    addMenu(tr("&Go"), QStringLiteral("go"));
    addMenu(tr("&Help"), QStringLiteral("help"));
}

QMenuBar *MenuBar::menuBar() const
{
    return m_window.menuBar();
}

QMenu *MenuBar::addMenu(const QString &title, const QString &name)
{
    QMenu *menu = m_window.menuBar()->addMenu(title);
    // A greyed item says why.
    menu->setToolTipsVisible(true);
    menu->setObjectName(name + QStringLiteral("Menu"));
    menu->setSeparatorsCollapsible(true);
    m_menuNames.insert(menu, name);
    m_menus << menu;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { refresh(menu); });
    // Between showings the actions stay enabled, so their keys reach the commands, which
    // check themselves when they run.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        for (QAction *action : std::as_const(m_actions))
            action->setEnabled(true);
    });
    // Filled for the lasting actions, which stay enabled: whether each can run is asked when
    // the menu opens or the key is pressed. The actions and their keys are there from the
    // start; the menu's entries wait for the first window to be drawn, which they are not in.
    FirstFrame::whenDrawn(menu, [this, menu] {
        m_commands.setAsksHandlers(false);
        refresh(menu);
        m_commands.setAsksHandlers(true);
        for (QAction *action : std::as_const(m_actions))
            action->setEnabled(true);
    });
    return menu;
}

MenuCommand MenuBar::commandOf(const MenuLayout::Item &item) const
{
    switch (item.kind) {
    case Kind::action: return m_commands.command(item.action);
    case Kind::cut: return m_commands.cut();
    case Kind::copy: return m_commands.copy();
    case Kind::paste: return m_commands.paste();
    case Kind::selectAll: return m_commands.selectAll();
    case Kind::rename: return m_commands.rename();
    default: return m_commands.submenu(item.kind);
    }
}

QAction *MenuBar::lastingAction(const MenuLayout::Item &item)
{
    const QString name = MenuLayout::itemName(item);
    if (QAction *existing = m_actions.value(name))
        return existing;
    auto *action = new QAction(&m_window);
    action->setObjectName(name);
    action->setShortcutContext(Qt::WindowShortcut);
    if (item.kind == Kind::action)
        bindKeys(action, item.action);
    else
        action->setShortcut(fixedKeys(item.kind));
    if (item.kind == Kind::action) {
        // One choice among several reads as such: drawn with round marks, not tick boxes.
        const auto &groups = choiceGroups();
        for (qsizetype g = 0; g < groups.size(); ++g) {
            if (!groups.at(g).contains(item.action))
                continue;
            QActionGroup *&group = m_choices[g];
            if (!group) {
                group = new QActionGroup(this);
                group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            group->addAction(action);
        }
    }
    if (!isSubmenu(item.kind)) {
        connect(action, &QAction::triggered, this, [this, item] {
            const MenuCommand command = commandOf(item);
            if (!command.isDisabled && !command.isHidden && command.perform)
                command.perform();
        });
        m_window.addAction(action);
    }
    m_actions.insert(name, action);
    return action;
}

void MenuBar::updateShortcuts()
{
    for (ShortcutAction a : ShortcutActions::all())
        if (QAction *action = m_actions.value(ShortcutActions::name(a)))
            bindKeys(action, a);
}

void MenuBar::applyCommand(QAction *action, const MenuCommand &command)
{
    action->setText(command.title);
    action->setEnabled(!command.isDisabled);
    action->setVisible(!command.isHidden);
    action->setToolTip(command.isDisabled ? command.whyDisabled : QString());
    action->setStatusTip(command.isDisabled ? command.whyDisabled : QString());
    action->setCheckable(command.checked.has_value());
    if (command.checked)
        action->setChecked(*command.checked);
}

QAction *MenuBar::addCommand(QMenu *menu, const MenuCommand &command, const QKeySequence &keys)
{
    if (command.isHidden)
        return nullptr;
    QAction *action = menu->addAction(command.title);
    action->setEnabled(!command.isDisabled);
    if (command.isDisabled && !command.whyDisabled.isEmpty()) {
        action->setToolTip(command.whyDisabled);
        action->setStatusTip(command.whyDisabled);
    }
    action->setShortcut(keys);
    if (command.checked) {
        action->setCheckable(true);
        action->setChecked(*command.checked);
    }
    auto perform = command.perform;
    connect(action, &QAction::triggered, menu, [perform] {
        if (perform)
            perform();
    });
    return action;
}

void MenuBar::addWindowAction(QMenu *menu, const QString &name)
{
    if (QAction *action = m_windowActions.value(name))
        menu->addAction(action);
}

void MenuBar::fillItem(QMenu *menu, const MenuLayout::Item &item)
{
    const MenuCommand command = commandOf(item);
    if (command.isHidden)
        return;
    if (isSubmenu(item.kind)) {
        QMenu *submenu = menu->addMenu(command.title);
        submenu->setObjectName(MenuLayout::itemName(item) + QStringLiteral("Menu"));
        submenu->setEnabled(!command.isDisabled);
        fillSubmenu(submenu, item.kind);
        return;
    }
    QAction *action = lastingAction(item);
    applyCommand(action, command);
    menu->addAction(action);
}

void MenuBar::fillLayout(QMenu *menu, const MenuLayout::Layout &layout)
{
    MenuLayout::renderGroups(
        layout, [this, menu](const MenuLayout::Item &item) { fillItem(menu, item); },
        [menu] { menu->addSeparator(); });
}

void MenuBar::fillSubmenu(QMenu *menu, Kind kind)
{
    switch (kind) {
    case Kind::iconSize:
        for (const MenuCommand &choice : m_commands.iconSizeChoices())
            addCommand(menu, choice);
        break;
    case Kind::groupBy: {
        const auto &groups = MenuLayout::groupByMenu();
        for (int g = 0; g < groups.size(); ++g) {
            if (g > 0)
                menu->addSeparator();
            for (ShortcutAction a : groups.at(g))
                fillItem(menu, MenuLayout::Item::of(a));
        }
        break;
    }
    case Kind::sortBy:
        for (ShortcutAction a : MenuLayout::sortByMenu())
            fillItem(menu, MenuLayout::Item::of(a));
        menu->addSeparator();
        addCommand(menu, m_commands.filesFirst());
        break;
    case Kind::layout: {
        for (ShortcutAction a : MenuLayout::layoutMenu())
            fillItem(menu, MenuLayout::Item::of(a));
        const QList<MenuCommand> saved = m_commands.savedLayouts();
        if (!saved.isEmpty()) {
            menu->addSeparator();
            for (const MenuCommand &layout : saved)
                addCommand(menu, layout);
        }
        menu->addSeparator();
        addCommand(menu, m_commands.saveCurrentLayout());
        break;
    }
    case Kind::addToWorkspace: {
        const QList<MenuCommand> items = m_commands.addToWorkspaceItems();
        for (int i = 0; i < items.size(); ++i) {
            if (i == items.size() - 1 && items.size() > 1)
                menu->addSeparator();
            addCommand(menu, items.at(i));
        }
        break;
    }
    default:
        break;
    }
}

void MenuBar::fillGo(QMenu *menu)
{
    fillLayout(menu, MenuLayout::go());
    for (const auto &section : {m_commands.pinnedSection(), m_commands.workspacesSection()}) {
        if (!section)
            continue;
        menu->addSeparator();
        menu->addSection(section->heading);
        for (const auto &[command, keys] : section->items)
            addCommand(menu, command, keys);
    }
}

void MenuBar::fillHelp(QMenu *menu)
{
    fillLayout(menu, MenuLayout::help());
    addCommand(menu, m_commands.whatsNew());
    menu->addSeparator();
    for (const MenuCommand &mail : m_commands.feedback())
        addCommand(menu, mail);
    // This desktop keeps About in the Help menu.
    menu->addSeparator();
    addCommand(menu, m_commands.about());
}

void MenuBar::refresh(QMenu *menu)
{
    // Actions made for one showing (submenus, choices) belong to the menu and go with it;
    // the lasting actions belong to the window and stay.
    MenuRefill::clear(menu);
    const QString name = m_menuNames.value(menu);
    if (name == QLatin1String("file")) {
        addWindowAction(menu, QStringLiteral("newWindow"));
        menu->addSeparator();
        fillLayout(menu, MenuLayout::file());
        menu->addSeparator();
        addWindowAction(menu, QStringLiteral("closeWindow"));
        addWindowAction(menu, QStringLiteral("quit"));
    } else if (name == QLatin1String("edit")) {
        addWindowAction(menu, QStringLiteral("undo"));
        addWindowAction(menu, QStringLiteral("redo"));
        menu->addSeparator();
        fillLayout(menu, MenuLayout::edit());
        menu->addSeparator();
        addWindowAction(menu, QStringLiteral("settings"));
    } else if (name == QLatin1String("view")) {
        fillLayout(menu, MenuLayout::view());
        menu->addSeparator();
        if (QAction *customize = addCommand(menu, m_commands.customizeToolbar()))
            customize->setObjectName(QStringLiteral("customizeToolbar"));
        addWindowAction(menu, QStringLiteral("fullScreen"));
    } else if (name == QLatin1String("go")) {
        fillGo(menu);
    } else if (name == QLatin1String("help")) {
        fillHelp(menu);
    }
}
