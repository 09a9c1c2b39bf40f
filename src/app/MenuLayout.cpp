/*
 * Holds the window's menus as constant tables, built on first use and handed out by reference, and
 * gives the title and stable name of single entries. The order inside a table is the order on
 * screen, and where one inner list ends and the next begins a divider is drawn. Entries that are
 * shortcut commands carry their action; the others carry just a kind.
 */
#include "app/MenuLayout.h"

#include <QCoreApplication>

namespace MenuLayout {

namespace {
using A = ShortcutAction;
using K = Item::Kind;

// Short names for the two makers keep the tables below readable: a() for a shortcut command, f()
// for a fixed entry.
Item a(ShortcutAction action)
{
    return Item::of(action);
}

Item f(Item::Kind kind)
{
    return Item::fixed(kind);
}
}

const Layout &file()
{
    // Nine groups here, so renderGroups() calls for eight dividers; moving an entry to another
    // inner list also moves it across a divider.
    static const Layout layout = {
        {a(A::newFolder), a(A::newFolderWithSelection), a(A::newWorkspace), a(A::newCollection), a(A::addLink)},
        {a(A::open), a(A::peek), a(A::quickActions), a(A::openInTerminal), a(A::openInEditor)},
        {f(K::rename), a(A::duplicate), a(A::makeAlias)},
        {a(A::copyToOtherPane), a(A::moveToOtherPane)},
        {a(A::airDrop), a(A::showInFileManager), a(A::copyPath)},
        {a(A::addToSidebar), a(A::pinToShelf), a(A::addToQuickAccess), f(K::addToWorkspace)},
        {a(A::tidy)},
        {a(A::eject)},
        {a(A::moveToTrash)},
    };
    return layout;
}

const Layout &edit()
{
    // The first group mixes both sorts of entry: cut, copy and paste are told apart by their kind,
    // moveItemHere by its action.
    static const Layout layout = {
        {f(K::cut), f(K::copy), f(K::paste), a(A::moveItemHere)},
        {f(K::selectAll)},
        {a(A::search)},
    };
    return layout;
}

const Layout &view()
{
    // groupBy, sortBy and layout stand here as single entries; their choices come from
    // groupByMenu(), sortByMenu() and layoutMenu().
    static const Layout layout = {
        {a(A::asList), a(A::asIcons), a(A::asColumns)},
        {f(K::iconSize), a(A::iconsBigger), a(A::iconsSmaller)},
        {f(K::groupBy), f(K::sortBy)},
        {a(A::sidebar), a(A::preview), a(A::insights), a(A::hiddenFiles)},
        {a(A::reload)},
        {a(A::dualPane), f(K::layout), a(A::swapPanes), a(A::openInOtherPane)},
    };
    return layout;
}

const Layout &go()
{
    static const Layout layout = {
        {a(A::homeScreen), a(A::back), a(A::forward), a(A::enclosingFolder)},
        {a(A::documents), a(A::desktop), a(A::downloads), a(A::home), a(A::iCloudDrive)},
        {a(A::bookmarks), a(A::smartClean), a(A::applications), a(A::installed), a(A::agents), a(A::iPhone)},
        {a(A::quickSwitch), a(A::goToFolder), a(A::typePath)},
    };
    return layout;
}

const Layout &help()
{
    static const Layout layout = {{a(A::quendoHelp)}};
    return layout;
}

const QList<QList<ShortcutAction>> &groupByMenu()
{
    // noGrouping has a group of its own, so it stands apart from the two ways to group.
    static const QList<QList<ShortcutAction>> menu = {{A::groupByKind, A::groupByDateAdded}, {A::noGrouping}};
    return menu;
}

const QList<ShortcutAction> &sortByMenu()
{
    static const QList<ShortcutAction> menu = {A::sortByName, A::sortByDateModified};
    return menu;
}

const QList<ShortcutAction> &layoutMenu()
{
    static const QList<ShortcutAction> menu = {A::layoutOne, A::layoutSideBySide, A::layoutStacked,
                                               A::layoutThree, A::layoutBigAndTwo, A::layoutFour};
    return menu;
}

QString renameTitle(int selectionCount)
{
    // No selection takes this branch as well, so 0 and 1 both read "Rename".
    if (selectionCount < 2)
        return QCoreApplication::translate("Menu", "Rename");
    // translate() puts the count in place of %n and lets a translation choose its plural form; 3
    // gives "Rename 3 Items…".
    return QCoreApplication::translate("Menu", "Rename %n Items…", "File menu: rename several items at once",
                                       selectionCount);
}

QString itemName(const Item &item)
{
    // There is no default case, so a compiler that checks enum switches can point out a new kind
    // without a name.
    switch (item.kind) {
    case K::action: return ShortcutActions::name(item.action);
    case K::cut: return QStringLiteral("cut");
    case K::copy: return QStringLiteral("copy");
    case K::paste: return QStringLiteral("paste");
    case K::selectAll: return QStringLiteral("selectAll");
    case K::rename: return QStringLiteral("rename");
    case K::addToWorkspace: return QStringLiteral("addToWorkspace");
    case K::iconSize: return QStringLiteral("iconSize");
    case K::groupBy: return QStringLiteral("groupBy");
    case K::sortBy: return QStringLiteral("sortBy");
    case K::layout: return QStringLiteral("layout");
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return {};
}

}
