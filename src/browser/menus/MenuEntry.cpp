#include "browser/menus/MenuEntry.h"


#include <QCoreApplication>

namespace {

struct Row {
    MenuEntry entry;
    const char *raw;
    const char *title;
    const char *tileWord; // nullptr: the title
    const char *symbol;
    bool fitsBar;
};

// One row per entry, in declaration order.
constexpr Row kRows[] = {
    {MenuEntry::open, "open", QT_TRANSLATE_NOOP("MenuEntry", "Open"), nullptr, "arrow.up.forward.app", true},
    {MenuEntry::openWith, "openWith", QT_TRANSLATE_NOOP("MenuEntry", "Open With"), nullptr, "square.grid.2x2", false},
    {MenuEntry::peek, "peek", QT_TRANSLATE_NOOP("MenuEntry", "Peek"), nullptr, "eye", true},
    {MenuEntry::singlePeek, "quickLook", QT_TRANSLATE_NOOP("MenuEntry", "Peek"), nullptr, "eye.circle", true},
    {MenuEntry::packageContents, "packageContents", QT_TRANSLATE_NOOP("MenuEntry", "Show Package Contents"), nullptr,
     "shippingbox", false},
    {MenuEntry::openIn, "openIn", QT_TRANSLATE_NOOP("MenuEntry", "Open In Your Apps"), nullptr, "terminal", false},
    {MenuEntry::cut, "cut", QT_TRANSLATE_NOOP("MenuEntry", "Cut"), nullptr, "scissors", true},
    {MenuEntry::copy, "copy", QT_TRANSLATE_NOOP("MenuEntry", "Copy"), nullptr, "doc.on.doc", true},
    {MenuEntry::paste, "paste", QT_TRANSLATE_NOOP("MenuEntry", "Paste"), nullptr, "doc.on.clipboard", true},
    {MenuEntry::duplicate, "duplicate", QT_TRANSLATE_NOOP("MenuEntry", "Duplicate"), nullptr, "doc.badge.plus", true},
    {MenuEntry::makeAlias, "makeAlias", QT_TRANSLATE_NOOP("MenuEntry", "Make Link"),
     QT_TRANSLATE_NOOP("MenuEntry", "Link"), "arrowshape.turn.up.right", true},
    {MenuEntry::newFolderWithSelection, "newFolderWithSelection",
     QT_TRANSLATE_NOOP("MenuEntry", "New Folder with Selection"), QT_TRANSLATE_NOOP("MenuEntry", "Into Folder"),
     "folder.badge.plus", true},
    {MenuEntry::otherPane, "otherPane", QT_TRANSLATE_NOOP("MenuEntry", "Copy and Move to the Other Pane"), nullptr,
     "rectangle.split.2x1", false},
    {MenuEntry::airDrop, "airDrop", QT_TRANSLATE_NOOP("MenuEntry", "AirDrop"), nullptr, "airplayaudio", true},
    {MenuEntry::share, "share", QT_TRANSLATE_NOOP("MenuEntry", "Share"), nullptr, "square.and.arrow.up", false},
    {MenuEntry::showInFileManager, "showInFinder", QT_TRANSLATE_NOOP("MenuEntry", "Open Item Location"),
     QT_TRANSLATE_NOOP("MenuEntry", "In file manager"), "macwindow", true},
    {MenuEntry::copyPath, "copyPath", QT_TRANSLATE_NOOP("MenuEntry", "Copy Path"), QT_TRANSLATE_NOOP("MenuEntry", "Path"),
     "link", true},
    {MenuEntry::rename, "rename", QT_TRANSLATE_NOOP("MenuEntry", "Rename"), nullptr, "pencil", true},
    {MenuEntry::symbol, "symbol", QT_TRANSLATE_NOOP("MenuEntry", "Choose Symbol"), QT_TRANSLATE_NOOP("MenuEntry", "Symbol"),
     "star", true},
    {MenuEntry::colour, "colour", QT_TRANSLATE_NOOP("MenuEntry", "Colour"), nullptr, "paintpalette", false},
    {MenuEntry::addToSidebar, "addToSidebar", QT_TRANSLATE_NOOP("MenuEntry", "Add to Sidebar"),
     QT_TRANSLATE_NOOP("MenuEntry", "Sidebar"), "sidebar.left", true},
    {MenuEntry::pinToShelf, "pinToShelf", QT_TRANSLATE_NOOP("MenuEntry", "Pin to Drop Shelf"),
     QT_TRANSLATE_NOOP("MenuEntry", "Drop Shelf"), "tray.and.arrow.down", true},
    {MenuEntry::addToQuickAccess, "addToQuickAccess", QT_TRANSLATE_NOOP("MenuEntry", "Add to Quick Access"),
     QT_TRANSLATE_NOOP("MenuEntry", "Quick Access"), "menubar.rectangle", true},
    {MenuEntry::addToWorkspace, "addToWorkspace", QT_TRANSLATE_NOOP("MenuEntry", "Add to Workspace"), nullptr,
     "square.grid.2x2.fill", false},
    {MenuEntry::uninstall, "uninstall", QT_TRANSLATE_NOOP("MenuEntry", "Uninstall…"),
     QT_TRANSLATE_NOOP("MenuEntry", "Uninstall"), "xmark.app", true},
    {MenuEntry::moveToTrash, "moveToTrash", QT_TRANSLATE_NOOP("MenuEntry", "Move to Trash"),
     QT_TRANSLATE_NOOP("MenuEntry", "Trash"), "trash", true},
    {MenuEntry::services, "services", QT_TRANSLATE_NOOP("MenuEntry", "Services"), nullptr, "gearshape.2", false},
};

static_assert(std::size(kRows) == 27);

const Row &row(MenuEntry entry)
{
    return kRows[int(entry)];
}

QString menuEntryTranslated(const char *text)
{
    return QCoreApplication::translate("MenuEntry", text);
}

}

namespace MenuEntries {

const QList<MenuEntry> &all()
{
    static const QList<MenuEntry> entries = [] {
        QList<MenuEntry> list;
        for (const Row &r : kRows)
            list << r.entry;
        return list;
    }();
    return entries;
}

QString rawValue(MenuEntry entry)
{
    return QLatin1String(row(entry).raw);
}

std::optional<MenuEntry> fromRawValue(const QString &raw)
{
    for (const Row &r : kRows)
        if (raw == QLatin1String(r.raw))
            return r.entry;
    return std::nullopt;
}

QString title(MenuEntry entry)
{
    return menuEntryTranslated(row(entry).title);
}

QString tileWord(MenuEntry entry)
{
    const Row &r = row(entry);
    return menuEntryTranslated(r.tileWord ? r.tileWord : r.title);
}

QString symbolName(MenuEntry entry)
{
    return QLatin1String(row(entry).symbol);
}

bool fitsBar(MenuEntry entry)
{
    return row(entry).fitsBar;
}

bool isOnThisSystem(MenuEntry entry)
{
    return entry != MenuEntry::airDrop && entry != MenuEntry::packageContents;
}

bool isAnotherHere(MenuEntry entry)
{
    return entry == MenuEntry::singlePeek;
}

}
