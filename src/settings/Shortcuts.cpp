/*
 * Keeps the user's shortcut changes, lists the keys that can't change and converts between key
 * events, stored combinations and display text. Shortcuts holds only differences from the
 * defaults: an absent name means the default, an entry without a combination means the shortcut
 * was removed. The constructor decodes them from Defaults, set() and reset() change a copy, and
 * setChanges() announces it before save() writes it. install() makes ShortcutActions see the same
 * changes through a provider. owner() compares a wanted combination with the fixed keys, the
 * commands and the two hot keys it is given.
 */
#include "settings/Shortcuts.h"

#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "settings/KeyNames.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcShortcuts, "quendo.shortcuts")

constexpr quint32 kModifierMask = KeyCombo::Shift | KeyCombo::Control | KeyCombo::Option | KeyCombo::Command;

// Set by shared() and cleared by the destructor, so a call to shared() after the reset builds a
// new store.
Shortcuts *g_shared = nullptr;

QString fixedTr(const char *text)
{
    return QCoreApplication::translate("FixedShortcut", text);
}

// An empty result has two meanings, told apart by ok: JSON null is a removed shortcut (ok is
// true), while a damaged value sets ok to false and must not be read as a removal.
std::optional<KeyCombo> comboFromJson(const QJsonValue &value, bool *ok)
{
    *ok = true;
    if (value.isNull())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue key = object.value(QStringLiteral("key"));
    const QJsonValue modifiers = object.value(QStringLiteral("modifiers"));
    // The number must be whole and hold no bits beyond the four modifier flags: 1179648 (0x120000,
    // Ctrl and Shift) passes, while 1.5, -1 and 1 are refused.
    if (!value.isObject() || !key.isString() || key.toString().isEmpty() || !modifiers.isDouble()
        || modifiers.toDouble() < 0 || modifiers.toDouble() != double(qint64(modifiers.toDouble()))
        || (qint64(modifiers.toDouble()) & ~qint64(kModifierMask)) != 0) {
        *ok = false;
        return std::nullopt;
    }
    return KeyCombo{key.toString(), quint32(modifiers.toInteger())};
}

}

// ---- Fixed keys

namespace {

// Key names such as "⌫" are not ASCII, so the bytes are read as UTF-8.
KeyCombo plain(const char *key, quint32 modifiers = 0)
{
    return KeyCombo{QString::fromUtf8(key), modifiers};
}

}

// The list is built on the first call and kept. Titles are translated at that moment, so
// translators have to be installed before it, and references into the list stay valid.
const QList<FixedShortcut> &FixedShortcut::all()
{
    using A = FixedShortcut::Area;
    using K = FixedShortcut::Key;
    constexpr quint32 ctrl = KeyCombo::Command;
    constexpr quint32 alt = KeyCombo::Option;
    constexpr quint32 shift = KeyCombo::Shift;
    static const QList<FixedShortcut> keys = [] {
        QList<KeyCombo> workspaces;
        // Gives Alt+1 to Alt+9 in order; workspaceKey() relies on index 0 being Alt+1.
        for (char digit = '1'; digit <= '9'; ++digit)
            workspaces.append(KeyCombo{QString(QLatin1Char(digit)), alt});
        // Leaves the display text, inViews and alsoFor at neutral values; the loop below fills
        // them in.
        auto row = [](K key, A area, const QString &title, QList<KeyCombo> combos) {
            return FixedShortcut{key, area, title, std::move(combos), {}, false, std::nullopt};
        };
        // The keys this desktop's file managers share; the editing keys are the same on
        // every desktop here, so they are written out rather than asked of the platform
        // theme, which has none for some (full screen) under a bare window manager.
        QList<FixedShortcut> list{
            row(K::peek, A::files, fixedTr("Peek"), {}),
            row(K::rename, A::files, fixedTr("Rename"), {plain("F2")}),
            row(K::deleteForGood, A::files, fixedTr("Delete Permanently"), {plain("⌦", shift)}),
            row(K::cut, A::files, fixedTr("Cut"), {plain("x", ctrl)}),
            row(K::copy, A::files, fixedTr("Copy"), {plain("c", ctrl)}),
            row(K::paste, A::files, fixedTr("Paste"), {plain("v", ctrl)}),
            row(K::selectAll, A::files, fixedTr("Select All"), {plain("a", ctrl)}),
            row(K::undo, A::files, fixedTr("Undo"), {plain("z", ctrl)}),
            row(K::redo, A::files, fixedTr("Redo"), {plain("z", ctrl | shift)}),
            row(K::reload, A::view, fixedTr("Reload"), {plain("r", ctrl)}),
            row(K::switchPane, A::panes, fixedTr("Switch Pane"), {}),
            row(K::goBack, A::go, fixedTr("Back"), {plain("⌫")}),
            row(K::workspaces, A::go, fixedTr("Workspace 1 to 9"), workspaces),
            row(K::pinnedFolder, A::shelf, fixedTr("Open a pinned folder"), {}),
            row(K::shelfAway, A::shelf, fixedTr("Put the Drop Shelf away"), {}),
            row(K::settings, A::app, fixedTr("Settings"), {plain(",", ctrl)}),
            row(K::newWindow, A::app, fixedTr("New Window"), {plain("n", ctrl)}),
            row(K::closeWindow, A::app, fixedTr("Close Window"), {plain("w", ctrl)}),
            row(K::fullScreen, A::app, fixedTr("Full Screen"), {plain("F11")}),
            row(K::quit, A::app, fixedTr("Quit"), {plain("q", ctrl)}),
        };
        // The display text comes from the combinations, so the two can't drift apart. The nine
        // workspace keys are shown as one range, "Alt+1 … Alt+9".
        for (FixedShortcut &fixed : list) {
            if (fixed.key == K::workspaces)
                fixed.keys = KeyCombos::display(workspaces.first()) + QStringLiteral(" … ")
                    + KeyCombos::display(workspaces.last());
            else if (!fixed.combos.isEmpty())
                fixed.keys = KeyCombos::display(fixed.combos.first());
            fixed.inViews = fixed.key == K::deleteForGood;
            // alsoFor names the command that answers to this key as well; alternatesOf() collects
            // such keys by it.
            if (fixed.key == K::reload)
                fixed.alsoFor = ShortcutAction::reload;
            if (fixed.key == K::goBack)
                fixed.alsoFor = ShortcutAction::back;
        }
        // Gives text to the rows without combinations. Those keys are shown but never compared, so
        // owner() does not report Space or Tab as taken by them.
        auto keysOf = [&list](K key, const QString &text) {
            for (FixedShortcut &fixed : list)
                if (fixed.key == key)
                    fixed.keys = text;
        };
        keysOf(K::peek, QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText));
        keysOf(K::switchPane, QKeySequence(Qt::Key_Tab).toString(QKeySequence::NativeText));
        keysOf(K::pinnedFolder, QStringLiteral("1 … 9"));
        keysOf(K::shelfAway, QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText));
        return list;
    }();
    return keys;
}

// Each Key needs a row in all(). Reaching the end without a match is undefined behaviour, so a new
// Key must get its row at the same time.
const FixedShortcut &FixedShortcut::of(Key key)
{
    for (const FixedShortcut &fixed : all())
        if (fixed.key == key)
            return fixed;
    Q_UNREACHABLE();
}

// Gives the first combination only. For the workspaces that is Alt+1; workspaceKey() gives the
// others.
QKeySequence FixedShortcut::sequence(Key key)
{
    const FixedShortcut &fixed = of(key);
    return fixed.combos.isEmpty() ? QKeySequence() : ShortcutActions::keySequence(fixed.combos.first());
}

// The keys a command answers to besides its own: Ctrl+R for reload, Backspace for back, an empty
// list for a command no row names.
QList<QKeySequence> FixedShortcut::alternatesOf(ShortcutAction action)
{
    QList<QKeySequence> sequences;
    for (const FixedShortcut &fixed : all())
        if (fixed.alsoFor == action)
            for (const KeyCombo &combo : fixed.combos)
                sequences << ShortcutActions::keySequence(combo);
    return sequences;
}

// The index counts from zero: 0 gives Alt+1, 8 gives Alt+9, and -1 or 9 gives an empty sequence.
QKeySequence FixedShortcut::workspaceKey(int index)
{
    const QList<KeyCombo> &combos = of(Key::workspaces).combos;
    if (index < 0 || index >= combos.size())
        return {};
    return ShortcutActions::keySequence(combos.at(index));
}

// ---- Combinations

namespace KeyCombos {

// Single characters match in either case, since "K" and "k" name the same key. Longer names such
// as "Space" or "F5" must match exactly, and so must the modifiers.
bool same(const KeyCombo &a, const KeyCombo &b)
{
    if (a.modifiers != b.modifiers)
        return false;
    if (a.key.size() == 1 && b.key.size() == 1)
        return a.key.toLower() == b.key.toLower();
    return a.key == b.key;
}

QString display(const KeyCombo &combo)
{
    return caps(combo).join(u'+');
}

// One label for each modifier held and the key's label last: "n" with Command and Shift gives
// "Ctrl", "Shift", "N". The list is never empty, so callers may take last().
QStringList caps(const KeyCombo &combo)
{
    QStringList list;
    // This desktop's order, the legend's: Ctrl, Alt, Meta, Shift, then the key.
    const QList<KeyNames::Modifier> legend = KeyNames::legend();
    // Each position here must mean the same modifier as that position in the legend, or a flag
    // would be shown under another's name.
    const quint32 bits[] = {KeyCombo::Command, KeyCombo::Option, KeyCombo::Control, KeyCombo::Shift};
    for (int i = 0; i < 4; ++i)
        if (combo.modifiers & bits[i])
            list << legend.at(i).cap;
    const int key = ShortcutActions::keyForName(combo.key);
    QString name = key ? QKeySequence(key).toString(QKeySequence::NativeText) : combo.key;
    // Without a name from Qt the stored one is shown, a single character in upper case.
    if (name.isEmpty())
        name = combo.key.size() == 1 ? combo.key.toUpper() : combo.key;
    list << name;
    return list;
}

// Qt's Control becomes the Command flag and Meta becomes the Control flag, so the names don't line
// up: Ctrl+Alt gives 0x180000. Other Qt flags are dropped.
quint32 storedModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 bits = 0;
    if (modifiers & Qt::ControlModifier)
        bits |= KeyCombo::Command;
    if (modifiers & Qt::AltModifier)
        bits |= KeyCombo::Option;
    if (modifiers & Qt::MetaModifier)
        bits |= KeyCombo::Control;
    if (modifiers & Qt::ShiftModifier)
        bits |= KeyCombo::Shift;
    return bits;
}

// Tries the named keys, then F1 to F12, then printable ASCII by key code, and the typed text last.
// No result means the press names no key by itself; the recorder then goes on waiting.
std::optional<KeyCombo> fromKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const quint32 bits = storedModifiers(modifiers);
    switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
    case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_Hyper_L: case Qt::Key_Hyper_R: case Qt::Key_CapsLock:
    case Qt::Key_unknown: case 0:
        return std::nullopt;
    default:
        break;
    }
    // The keys kept by name.
    struct Named {
        int key;
        const char *name;
    };
    // Return and Enter share a name, so a shortcut on one equals the other. Qt reports Shift+Tab
    // as Backtab; mapping it to the Tab name keeps it as Tab with Shift.
    static const Named named[] = {
        {Qt::Key_Space, "Space"}, {Qt::Key_Return, "↩"}, {Qt::Key_Enter, "↩"}, {Qt::Key_Tab, "⇥"},
        {Qt::Key_Backtab, "⇥"}, {Qt::Key_Backspace, "⌫"}, {Qt::Key_Delete, "⌦"}, {Qt::Key_Left, "←"},
        {Qt::Key_Right, "→"}, {Qt::Key_Up, "↑"}, {Qt::Key_Down, "↓"}, {Qt::Key_Home, "↖"},
        {Qt::Key_End, "↘"}, {Qt::Key_PageUp, "⇞"}, {Qt::Key_PageDown, "⇟"},
    };
    for (const Named &n : named)
        if (n.key == key)
            return KeyCombo{QString::fromUtf8(n.name), bits};
    // Qt numbers the function keys in a row, so F5 is Key_F1 + 4 and gives "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return KeyCombo{QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1), bits};
    // A printable key: the character it is named by, in lower case. With Shift held the
    // key, not the character it types, is what a shortcut takes.
    if (key >= 0x21 && key <= 0x7e)
        return KeyCombo{QString(QChar(key)).toLower(), bits};
    // Reached by keys outside ASCII, such as "ö", which only the text names. Control characters
    // are refused because a key like Escape can arrive with one as its text.
    const QString typed = text.toLower();
    if (typed.isEmpty() || typed.at(0).isSpace() || typed.at(0).category() == QChar::Other_Control)
        return std::nullopt;
    return KeyCombo{typed.left(1), bits};
}

}

// ---- Store

Shortcuts &Shortcuts::shared()
{
    // The first call also installs the provider, so ShortcutActions doesn't see the user's changes
    // through this store until then.
    if (!g_shared) {
        g_shared = new Shortcuts(Defaults::shared());
        g_shared->install();
        // The provider goes before the store it reads. The destructor clears g_shared.
        SharedInstances::registerReset([] {
            ShortcutActions::setProvider(nullptr);
            delete g_shared;
        });
    }
    return *g_shared;
}

Shortcuts::Shortcuts(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults), m_records(defaults, kKey)
{
    const QVariant stored = defaults.value(kKey);
    // Nothing stored is the normal case of a user without changes, not a loss, so it ends before
    // the checks for damage.
    if (!stored.isValid())
        return;
    int skipped = 0;
    const std::optional<QByteArray> data = defaults.data(kKey);
    // m_changes is set directly and without signals, as nothing can be connected to the object
    // during construction.
    if (data) {
        m_changes = decode(*data, &skipped);
    } else {
        skipped = 1;
        qCWarning(lcShortcuts) << "the stored shortcuts are not data; starting with the defaults";
    }
    // What could not be read is kept aside before a save drops it.
    if (skipped > 0)
        m_records.noteLoss(QStringLiteral("%1 damaged members skipped").arg(skipped));
}

Shortcuts::~Shortcuts()
{
    // Another instance may be destroyed while the shared one lives on, so the pointer is cleared
    // only by its owner.
    if (g_shared == this)
        g_shared = nullptr;
}

void Shortcuts::install()
{
    // The provider can outlive the store. The guarded pointer turns null when the store is
    // destroyed, and each command then answers "no change", which gives its default.
    QPointer<Shortcuts> self(this);
    ShortcutActions::setProvider([self](ShortcutAction action) -> std::optional<std::optional<KeyCombo>> {
        if (!self)
            return std::nullopt;
        const auto it = self->m_changes.constFind(ShortcutActions::name(action));
        if (it == self->m_changes.cend())
            return std::nullopt;
        // The entry is wrapped in a second optional: a removed shortcut comes back as a present
        // answer holding no combination, which differs from the "no change" above.
        return *it;
    });
}

// A removal is written as null rather than left out, because a missing name reads back as the
// default. An example is {"open":null,"search":{"key":"f","modifiers":1048576}}.
QByteArray Shortcuts::encode(const Changes &changes)
{
    QJsonObject object;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!it.value()) {
            object.insert(it.key(), QJsonValue::Null);
            continue;
        }
        QJsonObject combo;
        combo.insert(QStringLiteral("key"), it.value()->key);
        combo.insert(QStringLiteral("modifiers"), qint64(it.value()->modifiers));
        object.insert(it.key(), combo);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One damaged entry costs only itself: with three entries and one bad, two are kept and skipped is
// 1. Text that is not a JSON object gives no changes and also counts as 1. Names are not checked
// against the commands, so an unknown one stays in the map and is written back by save(). skipped
// may be null.
Shortcuts::Changes Shortcuts::decode(const QByteArray &json, int *skipped)
{
    Changes changes;
    int bad = 0;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(lcShortcuts) << "the stored shortcuts are not a JSON object; starting with the defaults";
        if (skipped)
            *skipped = 1;
        return changes;
    }
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool ok = false;
        const std::optional<KeyCombo> combo = comboFromJson(it.value(), &ok);
        if (!ok) {
            ++bad;
            qCWarning(lcShortcuts) << "skipped the damaged shortcut of" << it.key();
            continue;
        }
        changes.insert(it.key(), combo);
    }
    if (skipped)
        *skipped = bad;
    return changes;
}

// Changes memory only; callers follow it with save(). An equal map sends no signal.
void Shortcuts::setChanges(const Changes &changes)
{
    if (changes == m_changes)
        return;
    // The new map has to be in place before the signals, since listeners read combo() in answer to
    // them.
    m_changes = changes;
    Q_EMIT changesChanged();
    ShortcutChanges::shared().announce();
}

std::optional<KeyCombo> Shortcuts::combo(ShortcutAction action) const
{
    const auto it = m_changes.constFind(ShortcutActions::name(action));
    // A removed shortcut is returned as none here and must not fall through to the default.
    if (it != m_changes.cend())
        return *it;
    return ShortcutActions::defaultCombo(action);
}

namespace {

// Two missing combinations are equal. Present ones go through same(), so a difference in letter
// case alone is no change.
bool sameOptional(const std::optional<KeyCombo> &a, const std::optional<KeyCombo> &b)
{
    if (!a || !b)
        return !a && !b;
    return KeyCombos::same(*a, *b);
}

}

// Setting the default drops the entry: F5 on reload leaves nothing stored. Removing the keys of a
// command that has no default does the same, while for other commands a removal is kept as an
// entry without a combination.
void Shortcuts::set(const std::optional<KeyCombo> &combo, ShortcutAction action)
{
    Changes next = m_changes;
    if (sameOptional(combo, ShortcutActions::defaultCombo(action)))
        next.remove(ShortcutActions::name(action));
    else
        next.insert(ShortcutActions::name(action), combo);
    setChanges(next);
    save();
}

// Dropping the entry is enough, as combo() then falls back to the default.
void Shortcuts::reset(ShortcutAction action)
{
    Changes next = m_changes;
    next.remove(ShortcutActions::name(action));
    setChanges(next);
    save();
}

void Shortcuts::save()
{
    m_records.write(encode(m_changes));
    // With the key gone, the next start finds no stored value and takes the constructor's early
    // way out.
    if (m_changes.isEmpty())
        m_defaults.remove(kKey);
}

bool Shortcuts::isChanged(ShortcutAction action) const
{
    if (!m_changes.contains(ShortcutActions::name(action)))
        return false;
    // An entry alone proves no change: decoded data or a map given to setChanges() can hold a
    // combination equal to the default.
    return !sameOptional(combo(action), ShortcutActions::defaultCombo(action));
}

// Goes through the known commands rather than the map, so entries with unknown names or default
// values are not counted.
int Shortcuts::changedCount() const
{
    int count = 0;
    for (ShortcutAction action : ShortcutActions::all())
        count += isChanged(action);
    return count;
}

// The first match wins, in the order fixed keys, commands, shelf, link. The fixed keys are
// compared whichever command is being edited. Callers pass none for a hot key that is unset or is
// itself being edited.
std::optional<Shortcuts::Owner> Shortcuts::owner(const KeyCombo &wanted, std::optional<ShortcutAction> editing,
                                                 const std::optional<KeyCombo> &shelf,
                                                 const std::optional<KeyCombo> &link) const
{
    for (const FixedShortcut &fixed : FixedShortcut::all())
        for (const KeyCombo &combo : fixed.combos)
            if (KeyCombos::same(combo, wanted))
                return Owner{Owner::Kind::fixed, std::nullopt, fixed.title};
    for (ShortcutAction action : ShortcutActions::all()) {
        // The edited command may keep its own keys. When a hot key is edited, editing is empty and
        // equals no action, so all commands are compared.
        if (editing == action)
            continue;
        const std::optional<KeyCombo> current = combo(action);
        if (current && KeyCombos::same(*current, wanted))
            return Owner{Owner::Kind::action, action, QString()};
    }
    if (shelf && KeyCombos::same(*shelf, wanted))
        return Owner{Owner::Kind::shelf, std::nullopt, QString()};
    if (link && KeyCombos::same(*link, wanted))
        return Owner{Owner::Kind::link, std::nullopt, QString()};
    return std::nullopt;
}

namespace ShortcutAreas {

QList<Area> all()
{
    // Written out by hand, so an area added to the enum needs an entry here as well as in title().
    return {Area::files, Area::view, Area::panes, Area::go, Area::workspaces, Area::shelf, Area::app};
}

QString title(Area area)
{
    // There is no default case, which lets compilers warn about an area without a title.
    switch (area) {
    case Area::files: return QCoreApplication::translate("ShortcutArea", "Files");
    case Area::view: return QCoreApplication::translate("ShortcutArea", "View");
    case Area::panes: return QCoreApplication::translate("ShortcutArea", "Panes and Layouts");
    case Area::go: return QCoreApplication::translate("ShortcutArea", "Go");
    case Area::workspaces: return QCoreApplication::translate("ShortcutArea", "Workspaces and Bookmarks");
    case Area::shelf: return QCoreApplication::translate("ShortcutArea", "Drop Shelf");
    case Area::app: return QStringLiteral("Quendo");
    }
    return {};
}

Area of(ShortcutAction action)
{
    using S = ShortcutAction;
    // A command not listed falls to Files, so a new one belonging elsewhere must be added here or
    // it appears there without any warning.
    switch (action) {
    case S::asList: case S::asIcons: case S::asColumns: case S::iconsBigger: case S::iconsSmaller:
    case S::groupByKind: case S::groupByDateAdded: case S::noGrouping: case S::preview: case S::insights:
    case S::hiddenFiles: case S::reload: case S::sidebar: case S::search: case S::sortByName: case S::sortByDateModified:
        return Area::view;
    case S::dualPane: case S::copyToOtherPane: case S::moveToOtherPane: case S::swapPanes: case S::openInOtherPane:
    case S::layoutOne: case S::layoutSideBySide: case S::layoutStacked: case S::layoutThree: case S::layoutBigAndTwo:
    case S::layoutFour:
        return Area::panes;
    case S::quickSwitch: case S::typePath: case S::goToFolder: case S::back: case S::forward: case S::enclosingFolder:
    case S::documents: case S::downloads: case S::desktop: case S::home: case S::applications: case S::iCloudDrive:
    case S::installed: case S::agents: case S::iPhone:
    case S::bookmarks: case S::smartClean: case S::homeScreen:
        return Area::go;
    case S::newWorkspace: case S::newCollection: case S::addLink:
        return Area::workspaces;
    case S::quendoHelp:
        return Area::app;
    default:
        return Area::files;
    }
}

// These two stay in ShortcutActions::all(), so owner() and changedCount() still include them; the
// settings rows leave them out.
bool isOffered(ShortcutAction action)
{
    return action != ShortcutAction::airDrop && action != ShortcutAction::iCloudDrive;
}

}
