/*
 * Holds the table of commands with their names, titles and default keys, and works out the
 * shortcut in force for each. combo() asks the installed provider first and falls back to the
 * table; keySequence() then turns the stored key name and modifier bits into a Qt key sequence,
 * from which the texts for menus and tooltips are made. The table is indexed by the command's
 * number, so its order must match the enumeration. The provider is shared by all lookups, and
 * replacing it is announced through ShortcutChanges.
 */
#include "settings/ShortcutAction.h"


#include <QCoreApplication>
#include <QHash>

namespace {

// Short names for the table below. keySequence() maps Command to Qt's Control modifier and Option
// to Alt, so "N" with Sft | Cmd is Ctrl+Shift+N on Linux.
constexpr quint32 Cmd = KeyCombo::Command;
constexpr quint32 Opt = KeyCombo::Option;
constexpr quint32 Sft = KeyCombo::Shift;

// One command. The name is read as Latin-1 and the key as UTF-8, since keys may be signs such as
// "↩"; a key is a single character, an entry of kNamedKeys or F1 to F12. The modifiers have no
// effect when the key is nullptr.
struct ShortcutActionRow {
    ShortcutAction action;
    const char *name;
    const char *title;
    const char *key; // nullptr: no default shortcut
    quint32 modifiers;
};

// One row per command, in declaration order. The defaults are the keys Dolphin and Nautilus
// share (Return opens, F5 reloads, F3 a second pane, F4 a terminal, F9 the sidebar, F1 help,
// Delete trashes, Alt+arrows and Alt+Home move, Ctrl+H, Ctrl+L, Ctrl+D, Ctrl+M), Dolphin's
// Shift+F5/F6 for the other pane, else the program's own. No default holds Meta (the desktop
// keeps it) nor Ctrl+Alt+T or Ctrl+Alt+L (its terminal and its lock).
const ShortcutActionRow kShortcutActionRows[] = {
    {ShortcutAction::newFolder, "newFolder", QT_TRANSLATE_NOOP("Shortcut", "New Folder"), "N", Sft | Cmd},
    {ShortcutAction::newFolderWithSelection, "newFolderWithSelection", QT_TRANSLATE_NOOP("Shortcut", "New Folder with Selection"), nullptr, 0},
    {ShortcutAction::newWorkspace, "newWorkspace", QT_TRANSLATE_NOOP("Shortcut", "New Workspace"), "N", Opt | Cmd},
    {ShortcutAction::newCollection, "newCollection", QT_TRANSLATE_NOOP("Shortcut", "New Collection"), "N", Opt | Sft | Cmd},
    {ShortcutAction::addLink, "addLink", QT_TRANSLATE_NOOP("Shortcut", "Add Link"), "L", Sft | Cmd},
    {ShortcutAction::open, "open", QT_TRANSLATE_NOOP("Shortcut", "Open"), "↩", 0},
    {ShortcutAction::peek, "quickLook", QT_TRANSLATE_NOOP("Shortcut", "Peek"), "Y", Cmd},
    {ShortcutAction::quickActions, "quickActions", QT_TRANSLATE_NOOP("Shortcut", "Quick Actions"), ".", Cmd},
    {ShortcutAction::openInTerminal, "openInTerminal", QT_TRANSLATE_NOOP("Shortcut", "Open in Terminal"), "F4", 0},
    {ShortcutAction::openInEditor, "openInEditor", QT_TRANSLATE_NOOP("Shortcut", "Open in Code Editor"), "E", Opt | Sft | Cmd},
    {ShortcutAction::duplicate, "duplicate", QT_TRANSLATE_NOOP("Shortcut", "Duplicate"), nullptr, 0},
    {ShortcutAction::makeAlias, "makeAlias", QT_TRANSLATE_NOOP("Shortcut", "Make Link"), "M", Cmd},
    {ShortcutAction::copyToOtherPane, "copyToOtherPane", QT_TRANSLATE_NOOP("Shortcut", "Copy to Other Pane"), "F5", Sft},
    {ShortcutAction::moveToOtherPane, "moveToOtherPane", QT_TRANSLATE_NOOP("Shortcut", "Move to Other Pane"), "F6", Sft},
    {ShortcutAction::airDrop, "airDrop", QT_TRANSLATE_NOOP("Shortcut", "AirDrop"), nullptr, 0},
    {ShortcutAction::showInFileManager, "showInFinder", QT_TRANSLATE_NOOP("Shortcut", "Open Item Location"), "O", Opt | Cmd},
    {ShortcutAction::copyPath, "copyPath", QT_TRANSLATE_NOOP("Shortcut", "Copy Path"), "C", Opt | Cmd},
    {ShortcutAction::addToSidebar, "addToSidebar", QT_TRANSLATE_NOOP("Shortcut", "Add to Sidebar"), "D", Cmd},
    {ShortcutAction::pinToShelf, "pinToShelf", QT_TRANSLATE_NOOP("Shortcut", "Pin to Drop Shelf"), nullptr, 0},
    {ShortcutAction::addToQuickAccess, "addToQuickAccess", QT_TRANSLATE_NOOP("Shortcut", "Add to Quick Access"), nullptr, 0},
    {ShortcutAction::tidy, "tidy", QT_TRANSLATE_NOOP("Shortcut", "Tidy Folder"), "T", Sft | Cmd},
    {ShortcutAction::eject, "eject", QT_TRANSLATE_NOOP("Shortcut", "Eject"), "E", Cmd},
    {ShortcutAction::moveToTrash, "moveToTrash", QT_TRANSLATE_NOOP("Shortcut", "Move to Trash"), "⌦", 0},
    {ShortcutAction::moveItemHere, "moveItemHere", QT_TRANSLATE_NOOP("Shortcut", "Move Item Here"), "V", Sft | Cmd},
    {ShortcutAction::search, "search", QT_TRANSLATE_NOOP("Shortcut", "Search"), "F", Cmd},
    {ShortcutAction::asList, "asList", QT_TRANSLATE_NOOP("Shortcut", "as List"), "1", Cmd},
    {ShortcutAction::asIcons, "asIcons", QT_TRANSLATE_NOOP("Shortcut", "as Icons"), "2", Cmd},
    {ShortcutAction::asColumns, "asColumns", QT_TRANSLATE_NOOP("Shortcut", "as Columns"), "3", Cmd},
    {ShortcutAction::iconsBigger, "iconsBigger", QT_TRANSLATE_NOOP("Shortcut", "Make Icons Bigger"), "+", Cmd},
    {ShortcutAction::iconsSmaller, "iconsSmaller", QT_TRANSLATE_NOOP("Shortcut", "Make Icons Smaller"), "-", Cmd},
    {ShortcutAction::sidebar, "sidebar", QT_TRANSLATE_NOOP("Shortcut", "Show or Hide Sidebar"), "F9", 0},
    {ShortcutAction::preview, "preview", QT_TRANSLATE_NOOP("Shortcut", "Show or Hide Preview"), "P", Sft | Cmd},
    {ShortcutAction::insights, "insights", QT_TRANSLATE_NOOP("Shortcut", "Show or Hide Insights"), "I", Opt | Cmd},
    {ShortcutAction::hiddenFiles, "hiddenFiles", QT_TRANSLATE_NOOP("Shortcut", "Show or Hide Hidden Files"), "H", Cmd},
    {ShortcutAction::reload, "reload", QT_TRANSLATE_NOOP("Shortcut", "Reload"), "F5", 0},
    {ShortcutAction::dualPane, "dualPane", QT_TRANSLATE_NOOP("Shortcut", "Show or Hide Dual Pane"), "F3", 0},
    {ShortcutAction::swapPanes, "swapPanes", QT_TRANSLATE_NOOP("Shortcut", "Swap Panes"), "U", Cmd},
    {ShortcutAction::openInOtherPane, "openInOtherPane", QT_TRANSLATE_NOOP("Shortcut", "Open This Folder in the Other Pane"), nullptr, 0},
    {ShortcutAction::homeScreen, "homeScreen", QT_TRANSLATE_NOOP("Shortcut", "Home"), "H", Sft | Cmd},
    {ShortcutAction::back, "back", QT_TRANSLATE_NOOP("Shortcut", "Back"), "←", Opt},
    {ShortcutAction::forward, "forward", QT_TRANSLATE_NOOP("Shortcut", "Forward"), "→", Opt},
    {ShortcutAction::enclosingFolder, "enclosingFolder", QT_TRANSLATE_NOOP("Shortcut", "Enclosing Folder"), "↑", Opt},
    {ShortcutAction::documents, "documents", QT_TRANSLATE_NOOP("Shortcut", "Documents"), "O", Sft | Cmd},
    {ShortcutAction::desktop, "desktop", QT_TRANSLATE_NOOP("Shortcut", "Desktop"), "D", Sft | Cmd},
    {ShortcutAction::downloads, "downloads", QT_TRANSLATE_NOOP("Shortcut", "Downloads"), "J", Sft | Cmd},
    {ShortcutAction::home, "home", QT_TRANSLATE_NOOP("Shortcut", "Home Folder"), "↖", Opt},
    {ShortcutAction::iCloudDrive, "iCloudDrive", QT_TRANSLATE_NOOP("Shortcut", "iCloud Drive"), nullptr, 0},
    {ShortcutAction::applications, "applications", QT_TRANSLATE_NOOP("Shortcut", "Applications"), "A", Sft | Cmd},
    {ShortcutAction::installed, "installed", QT_TRANSLATE_NOOP("Shortcut", "Installed"), nullptr, 0},
    {ShortcutAction::agents, "agents", QT_TRANSLATE_NOOP("Shortcut", "AI Agents"), nullptr, 0},
    {ShortcutAction::iPhone, "iPhone", QT_TRANSLATE_NOOP("Shortcut", "iPhone"), nullptr, 0},
    {ShortcutAction::bookmarks, "bookmarks", QT_TRANSLATE_NOOP("Shortcut", "Bookmarks"), "B", Opt | Cmd},
    {ShortcutAction::smartClean, "smartClean", QT_TRANSLATE_NOOP("Shortcut", "Smart Clean"), "K", Opt | Cmd},
    {ShortcutAction::quickSwitch, "quickSwitch", QT_TRANSLATE_NOOP("Shortcut", "Go to Workspace or Folder"), "K", Cmd},
    {ShortcutAction::goToFolder, "goToFolder", QT_TRANSLATE_NOOP("Shortcut", "Go to Folder"), "G", Sft | Cmd},
    {ShortcutAction::typePath, "typePath", QT_TRANSLATE_NOOP("Shortcut", "Type a Path"), "L", Cmd},
    {ShortcutAction::quendoHelp, "quendoHelp", QT_TRANSLATE_NOOP("Shortcut", "Quendo Help"), "F1", 0},
    {ShortcutAction::groupByKind, "groupByKind", QT_TRANSLATE_NOOP("Shortcut", "Group by Kind"), "K", Opt | Sft | Cmd},
    {ShortcutAction::groupByDateAdded, "groupByDateAdded", QT_TRANSLATE_NOOP("Shortcut", "Group by Date Added"), "D", Opt | Sft | Cmd},
    {ShortcutAction::noGrouping, "noGrouping", QT_TRANSLATE_NOOP("Shortcut", "Don't Group"), nullptr, 0},
    {ShortcutAction::sortByName, "sortByName", QT_TRANSLATE_NOOP("Shortcut", "Sort by Name"), nullptr, 0},
    {ShortcutAction::sortByDateModified, "sortByDateModified", QT_TRANSLATE_NOOP("Shortcut", "Sort by Date Modified"), nullptr, 0},
    {ShortcutAction::layoutOne, "layoutOne", QT_TRANSLATE_NOOP("Shortcut", "One Pane"), "1", Opt | Cmd},
    {ShortcutAction::layoutSideBySide, "layoutSideBySide", QT_TRANSLATE_NOOP("Shortcut", "Side by Side"), "2", Opt | Cmd},
    {ShortcutAction::layoutStacked, "layoutStacked", QT_TRANSLATE_NOOP("Shortcut", "Stacked"), "3", Opt | Cmd},
    {ShortcutAction::layoutThree, "layoutThree", QT_TRANSLATE_NOOP("Shortcut", "Three Columns"), "4", Opt | Cmd},
    {ShortcutAction::layoutBigAndTwo, "layoutBigAndTwo", QT_TRANSLATE_NOOP("Shortcut", "One Big, Two Small"), "5", Opt | Cmd},
    {ShortcutAction::layoutFour, "layoutFour", QT_TRANSLATE_NOOP("Shortcut", "Four"), "6", Opt | Cmd},
};

// Fails the build when a row is added or dropped without this number being changed too. It checks
// only the count: two rows in the wrong order still compile, and row() would then mix up their
// commands.
static_assert(std::size(kShortcutActionRows) == 68);

// Uses the command's number directly as the index, with no search and no range check, so the
// action must be a declared command that has its row at that place.
const ShortcutActionRow &row(ShortcutAction action)
{
    return kShortcutActionRows[int(action)];
}

// Created on first use and empty until setProvider() fills it, so commands can be asked for their
// shortcuts before any provider is installed and then get the defaults.
ShortcutActions::Provider &provider()
{
    static ShortcutActions::Provider installed;
    return installed;
}

// A key whose name is not the character it types, or that types none.
struct NamedKey {
    const char *name;
    Qt::Key key;
};

// keyForName() looks here before its other rules, which would misread these names: "Space" would
// be taken for the letter S, and "↩" for the code point of the arrow sign instead of
// Qt::Key_Return.
const NamedKey kNamedKeys[] = {
    {"↓", Qt::Key_Down}, {"↑", Qt::Key_Up}, {"←", Qt::Key_Left}, {"→", Qt::Key_Right},
    {"⌫", Qt::Key_Backspace}, {"⌦", Qt::Key_Delete}, {"↩", Qt::Key_Return}, {"⇥", Qt::Key_Tab},
    {"Space", Qt::Key_Space}, {"↖", Qt::Key_Home}, {"↘", Qt::Key_End}, {"⇞", Qt::Key_PageUp},
    {"⇟", Qt::Key_PageDown},
};

} // namespace

// The one object through which changes of shortcuts are announced; setProvider() uses it, so
// listeners need to connect to this instance.
ShortcutChanges &ShortcutChanges::shared()
{
    static ShortcutChanges changes;
    return changes;
}

namespace ShortcutActions {

// Lists the commands in table order, which is also the order of their numbers.
QList<ShortcutAction> all()
{
    QList<ShortcutAction> list;
    list.reserve(int(std::size(kShortcutActionRows)));
    for (const ShortcutActionRow &r : kShortcutActionRows)
        list << r.action;
    return list;
}

QString name(ShortcutAction action)
{
    return QString::fromLatin1(row(action).name);
}

// The hash is built from the table on the first call and kept, so later calls need no walk through
// the rows. Names match exactly and are not always the enumerator's: "quickLook" gives peek and
// "showInFinder" gives showInFileManager. An unknown name gives an empty result.
std::optional<ShortcutAction> fromName(const QString &name)
{
    static const QHash<QString, ShortcutAction> byName = [] {
        QHash<QString, ShortcutAction> map;
        for (const ShortcutActionRow &r : kShortcutActionRows)
            map.insert(QString::fromLatin1(r.name), r.action);
        return map;
    }();
    const auto it = byName.constFind(name);
    if (it == byName.cend())
        return std::nullopt;
    return *it;
}

QString title(ShortcutAction action)
{
    // The context must stay the same as in the table's QT_TRANSLATE_NOOP marks, or the lookup
    // returns the English title.
    return QCoreApplication::translate("Shortcut", row(action).title);
}

// Gives the table's combination, ignoring the provider. For newFolder, "N" becomes "n" with Shift
// and Command; "F5" has two characters and keeps its capital, which keyForName() needs to
// recognise it. Signs such as "←" are single characters too, but have no lower case and stay as
// they are.
std::optional<KeyCombo> defaultCombo(ShortcutAction action)
{
    const ShortcutActionRow &r = row(action);
    if (!r.key)
        return std::nullopt;
    // One-letter keys are kept in lower case, as a key press records them.
    const QString key = QString::fromUtf8(r.key);
    return KeyCombo{key.size() == 1 ? key.toLower() : key, r.modifiers};
}

// The provider is asked on each call and nothing is cached here, so a changed answer takes effect
// at the next lookup. The default applies when no provider is installed or when it has no answer
// for this command.
std::optional<KeyCombo> combo(ShortcutAction action)
{
    if (const Provider &p = provider()) {
        if (const auto change = p(action))
            return *change;
    }
    return defaultCombo(action);
}

void setProvider(Provider p)
{
    // The new provider must be in place before the announcement, so that a listener asking for a
    // shortcut in response gets the new answer. An empty provider brings the defaults back.
    provider() = std::move(p);
    ShortcutChanges::shared().announce();
}

// Finds the Qt key for a stored name, trying the named keys, then F1 to F12, then the first
// character. Returns 0 only for an empty name or a null character; keySequence() takes 0 as no
// key.
int keyForName(const QString &name)
{
    if (name.isEmpty())
        return 0;
    for (const NamedKey &named : kNamedKeys)
        if (name == QString::fromUtf8(named.name))
            return named.key;
    // The length check leaves a plain "F" to be the letter.
    if (name.size() > 1 && name.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int number = name.mid(1).toInt(&ok);
        // For "F5" the number is 5 and the result Qt::Key_F1 + 4, which is Qt::Key_F5, as Qt
        // numbers these keys in a row. Writing the number back and comparing refuses other
        // spellings, such as "F05".
        if (ok && number >= 1 && number <= 12 && QString::number(number) == name.mid(1))
            return Qt::Key_F1 + number - 1;
    }
    // Qt's key codes for printable characters are their upper-case code points.
    return name.at(0).toUpper().unicode();
}

// Builds the sequence from the key and its modifier bits. The stored "n" with Shift and Command
// becomes key 0x4E with Qt's Control and Shift modifiers; an empty key name gives an empty
// sequence, whatever the modifiers.
QKeySequence keySequence(const KeyCombo &c)
{
    const int key = keyForName(c.key);
    if (key == 0)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (c.modifiers & KeyCombo::Command)
        modifiers |= Qt::ControlModifier;
    if (c.modifiers & KeyCombo::Option)
        modifiers |= Qt::AltModifier;
    // Command already stands for Qt's Control modifier, so the Control bit goes to Meta. Each of
    // the four bits thus has a modifier of its own, and two different sets of bits never end up as
    // the same keys.
    if (c.modifiers & KeyCombo::Control)
        modifiers |= Qt::MetaModifier;
    if (c.modifiers & KeyCombo::Shift)
        modifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

// An empty sequence means that the command has no shortcut, either by default or by the provider's
// answer.
QKeySequence shortcut(ShortcutAction action)
{
    const auto c = combo(action);
    return c ? keySequence(*c) : QKeySequence();
}

// Native text is the form meant for display, which depends on platform and language, so it is not
// suited to being stored or compared. Empty when the command has no shortcut.
QString shortcutText(ShortcutAction action)
{
    return shortcut(action).toString(QKeySequence::NativeText);
}

// With the default keys on Linux in English, "Peek" becomes "Peek (Ctrl+Y)". A command without a
// shortcut returns the text unchanged, so no empty brackets appear.
QString withShortcut(const QString &text, ShortcutAction action)
{
    const QString keys = shortcutText(action);
    if (keys.isEmpty())
        return text;
    return text + QStringLiteral(" (") + keys + QLatin1Char(')');
}

}
