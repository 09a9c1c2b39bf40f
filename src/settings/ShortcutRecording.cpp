/*
 * Drives the recording of new shortcuts and builds the rows that show them. start() names the row
 * that waits, handleKey() turns key presses into a combination, and checkClash() passes it to
 * apply(), refuses it with a note or leaves a question in m_clash for useClash() or keepClash() to
 * answer. Commands are written through Shortcuts, the drop shelf and link keys through
 * AppSettings, so the code branches on the target's kind. changed() tells listeners to read the
 * state again.
 */
#include "settings/ShortcutRecording.h"

#include "platform/AssignChanged.h"
#include "settings/AppSettings.h"
#include "settings/HotKey.h"

#include <QCoreApplication>

namespace {

QString recTr(const char *text)
{
    return QCoreApplication::translate("ShortcutRecording", text);
}

// A recorded combination needs one of these, unless it is a function key for a command; Shift
// alone still types text.
constexpr Qt::KeyboardModifiers kStrong = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
// Masking with this drops flags such as the keypad's, so a keypad key with nothing else held
// counts as unmodified.
constexpr Qt::KeyboardModifiers kAll = kStrong | Qt::ShiftModifier;

// The number is turned back into text and compared, so only the plain spelling passes: "F5" and
// "F12" do, "F05" and "F13" do not.
bool isFunctionKey(const QString &key)
{
    if (key.size() < 2 || key.at(0) != u'F')
        return false;
    bool ok = false;
    const int n = key.mid(1).toInt(&ok);
    return ok && n >= 1 && n <= 12 && QString::number(n) == key.mid(1);
}

}

// Changes made in either store by other code come out as changed() too, so the rows stay current.
// An empty canTake skips the desktop check in apply().
ShortcutRecording::ShortcutRecording(Shortcuts &shortcuts, AppSettings &settings, HotKeyCheck canTake, QObject *parent)
    : QObject(parent), m_shortcuts(shortcuts), m_settings(settings), m_canTake(std::move(canTake))
{
    connect(&shortcuts, &Shortcuts::changesChanged, this, &ShortcutRecording::changed);
    connect(&settings, &AppSettings::shelfShortcutChanged, this, &ShortcutRecording::changed);
    connect(&settings, &AppSettings::linkShortcutChanged, this, &ShortcutRecording::changed);
    connect(&settings, &AppSettings::trashWithDeleteKeyChanged, this, &ShortcutRecording::changed);
}

ShortcutRecording::~ShortcutRecording() = default;

KeyCombo ShortcutRecording::comboOf(const ShelfShortcut &hotKey)
{
    // fromKey() gets no typed text here, so a key outside ASCII gives nothing; the label saved
    // with the hot key is then used, in lower case as fromKey() names keys.
    if (const std::optional<KeyCombo> combo = KeyCombos::fromKey(int(hotKey.keyCode), HotKey::qtModifiers(hotKey.modifiers)))
        return *combo;
    return KeyCombo{hotKey.key.toLower(), quint32(hotKey.modifiers)};
}

// Returned by reference so that it can be assigned. It starts empty, and calling an empty
// std::function throws, so rows() tests it before the call.
std::function<bool()> &ShortcutRecording::linkKeyRefused()
{
    static std::function<bool()> refused;
    return refused;
}

QString ShortcutRecording::linkTitle()
{
    return recTr("Save a copied link (from any app)");
}

void ShortcutRecording::setQuery(const QString &query)
{
    assignChanged(this, m_query, query, &ShortcutRecording::changed);
}

// Lists the area's hot key first, then its commands, then its fixed keys, and applies the search
// last. Nothing is cached: each call reads the stores again.
QList<ShortcutRecording::Row> ShortcutRecording::rows(ShortcutAreas::Area area) const
{
    QList<Row> list;
    if (area == ShortcutAreas::Area::shelf) {
        const ShelfShortcut shelf = m_settings.shelfShortcut();
        list.append({QStringLiteral("shelf"), recTr("Show the Drop Shelf (from any app)"),
                     KeyCombos::display(comboOf(shelf)), Target::dropShelf(), shelf != ShelfShortcut::defaultShelf(), false});
    }
    if (area == ShortcutAreas::Area::workspaces) {
        const std::optional<ShelfShortcut> link = m_settings.linkShortcut();
        const bool refused = link && linkKeyRefused() && linkKeyRefused()();
        list.append({QStringLiteral("link"),
                     refused ? recTr("Save a copied link (from any app): another app has these keys") : linkTitle(),
                     link ? KeyCombos::display(comboOf(*link)) : QString(), Target::saveLink(),
                     link != ShelfShortcut::defaultLink(), false});
    }
    for (ShortcutAction action : ShortcutActions::all()) {
        if (ShortcutAreas::of(action) != area || !ShortcutAreas::isOffered(action))
            continue;
        const std::optional<KeyCombo> combo = m_shortcuts.combo(action);
        Row row{ShortcutActions::name(action), ShortcutActions::title(action),
                combo ? KeyCombos::display(*combo) : QString(), Target::of(action), m_shortcuts.isChanged(action), false};
        // Backspace is a setting beside the command's own combination. With a combination the row
        // only gets a flag; without one Backspace is the sole key left, so it fills the keys
        // column.
        if (action == ShortcutAction::moveToTrash && m_settings.trashWithDeleteKey()) {
            if (combo)
                row.alsoDelete = true;
            else
                row.keys = QKeySequence(Qt::Key_Backspace).toString(QKeySequence::NativeText);
        }
        list.append(row);
    }
    for (const FixedShortcut &fixed : FixedShortcut::all())
        if (fixed.area == area)
            list.append({ShortcutAreas::title(area) + fixed.title, fixed.title, fixed.keys, std::nullopt, false, false});
    const QString query = m_query.trimmed().toLower();
    if (query.isEmpty())
        return list;
    const QString areaTitle = ShortcutAreas::title(area).toLower();
    QList<Row> found;
    // A match on the area's title keeps all its rows: in English, "panes" lists the whole Panes
    // and Layouts area.
    for (const Row &row : list)
        if (row.title.toLower().contains(query) || row.keys.toLower().contains(query) || areaTitle.contains(query))
            found.append(row);
    return found;
}

// A removed link key counts as a change, since no value differs from the default. Two changed
// commands and a removed link key give 3.
int ShortcutRecording::changedCount() const
{
    return m_shortcuts.changedCount() + (m_settings.shelfShortcut() != ShelfShortcut::defaultShelf() ? 1 : 0)
        + (m_settings.linkShortcut() != ShelfShortcut::defaultLink() ? 1 : 0);
}

// Starting on another row drops an open question and note, so they can't be taken for the new
// row's.
void ShortcutRecording::start(const Target &target)
{
    m_recording.reset();
    m_clash.reset();
    m_note.reset();
    m_noteIsGood = false;
    m_recording = target;
    m_lastTarget = target;
    Q_EMIT changed();
}

// m_lastTarget and the note stay, so a result can still be shown at the row after recording ends.
void ShortcutRecording::stop()
{
    if (!m_recording)
        return;
    m_recording.reset();
    Q_EMIT changed();
}

void ShortcutRecording::setNote(const std::optional<QString> &note, bool good)
{
    m_note = note;
    m_noteIsGood = good;
    Q_EMIT changed();
}

bool ShortcutRecording::handleKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (!m_recording)
        return false;
    const Target target = *m_recording;
    modifiers &= kAll;
    if (modifiers == Qt::NoModifier) {
        if (key == Qt::Key_Escape) {
            stop();
            return true;
        }
        // On the trash row Backspace turns the setting on instead of clearing the shortcut. This
        // test must come before the general one below; Delete still clears that row.
        if (key == Qt::Key_Backspace && target == Target::of(ShortcutAction::moveToTrash)) {
            m_settings.setTrashWithDeleteKey(true);
            stop();
            setNote(m_shortcuts.combo(ShortcutAction::moveToTrash)
                        ? recTr("Backspace alone now moves to the Trash too, while the files have the focus; %1 still does.")
                              .arg(KeyCombos::display(*m_shortcuts.combo(ShortcutAction::moveToTrash)))
                        : recTr("Backspace alone now moves to the Trash, while the files have the focus."),
                    true);
            return true;
        }
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            stop();
            if (target.shelf) {
                setNote(recTr("The Drop Shelf always has a shortcut."));
            } else if (target.link) {
                m_settings.setLinkShortcutInMemory(std::nullopt);
                m_settings.store(AppSettings::Key::linkShortcut);
            } else {
                m_shortcuts.set(std::nullopt, *target.action);
            }
            return true;
        }
    }
    const std::optional<KeyCombo> combo = KeyCombos::fromKey(key, modifiers, text);
    if (!combo)
        return true; // a modifier alone: the recording goes on
    // A command takes F5 or Shift+F5 as it is. Anything else without a strong modifier gets the
    // note, and the recording goes on because stop() is not called.
    if (!(modifiers & kStrong)) {
        if (isFunctionKey(combo->key) && !target.isHotKey()) {
            stop();
            checkClash(*combo, target, std::nullopt);
        } else {
            setNote(recTr("Add Ctrl, Alt or Meta: a plain key would get in the way of typing."));
        }
        return true;
    }
    stop();
    std::optional<ShelfShortcut> hotKey;
    // The hot key keeps the raw key code beside its label. caps() puts the key's name after the
    // modifiers, so last() is that label.
    if (target.isHotKey())
        hotKey = ShelfShortcut{quint32(key), HotKey::storedModifiers(modifiers), KeyCombos::caps(*combo).last()};
    checkClash(*combo, target, hotKey);
    return true;
}

void ShortcutRecording::checkClash(const KeyCombo &combo, const Target &target, const std::optional<ShelfShortcut> &hotKey)
{
    // The target's own keys are left out of the comparison, or recording the same keys again would
    // clash with itself.
    const std::optional<KeyCombo> shelf =
        target.shelf ? std::nullopt : std::optional<KeyCombo>(comboOf(m_settings.shelfShortcut()));
    const std::optional<ShelfShortcut> linkKey = target.link ? std::nullopt : m_settings.linkShortcut();
    const std::optional<KeyCombo> link = linkKey ? std::optional<KeyCombo>(comboOf(*linkKey)) : std::nullopt;
    const std::optional<Shortcuts::Owner> owner = m_shortcuts.owner(combo, target.action, shelf, link);
    const QString keys = KeyCombos::display(combo);
    if (!owner) {
        apply(combo, target, hotKey);
        return;
    }
    switch (owner->kind) {
    case Shortcuts::Owner::Kind::fixed:
        setNote(recTr("%1 is %2, which can’t change.").arg(keys, owner->fixedTitle));
        return;
    case Shortcuts::Owner::Kind::shelf:
        setNote(recTr("%1 brings up the Drop Shelf. Give the Drop Shelf another shortcut first.").arg(keys));
        return;
    case Shortcuts::Owner::Kind::link:
        setNote(recTr("%1 saves a copied link. Give that another shortcut first.").arg(keys));
        return;
    case Shortcuts::Owner::Kind::action:
        // Only a command can be made to give up its keys, so only this case asks. The clash keeps
        // the hot key as well, because the key press is gone by the time useClash() runs.
        m_clash = Clash{target, combo, *owner->action, hotKey};
        Q_EMIT changed();
        return;
    }
}

// Returns whether the target has the new keys afterwards; useClash() relies on this before it
// takes them from their owner. A refusal leaves a note and the old keys.
bool ShortcutRecording::apply(const KeyCombo &combo, const Target &target, const std::optional<ShelfShortcut> &hotKey)
{
    if (!target.isHotKey()) {
        m_shortcuts.set(combo, *target.action);
        return true;
    }
    if (!hotKey || !hotKey->hasCommandKey()) {
        setNote(target.shelf ? recTr("The Drop Shelf needs Ctrl, Alt or Meta.")
                             : recTr("A key that works in any app needs Ctrl, Alt or Meta."));
        return false;
    }
    const std::optional<ShelfShortcut> now =
        target.shelf ? std::optional<ShelfShortcut>(m_settings.shelfShortcut()) : m_settings.linkShortcut();
    // The keys it has already: our own grab would make the check below fail.
    if (now == hotKey)
        return true;
    // A key the desktop refuses would leave the hot key without one: nothing changes.
    if (m_canTake && !m_canTake(*hotKey)) {
        setNote(recTr("Another program already uses %1. Try other keys.").arg(KeyCombos::display(combo)));
        return false;
    }
    if (target.shelf) {
        m_settings.setShelfShortcutInMemory(*hotKey);
        m_settings.store(AppSettings::Key::shelfShortcut);
    } else {
        m_settings.setLinkShortcutInMemory(*hotKey);
        m_settings.store(AppSettings::Key::linkShortcut);
    }
    return true;
}

// Nothing was applied when the question arose, so dropping it leaves both sides with their old
// keys.
void ShortcutRecording::keepClash()
{
    m_clash.reset();
    Q_EMIT changed();
}

void ShortcutRecording::useClash()
{
    if (!m_clash)
        return;
    // Copied first, since resetting m_clash destroys the value that apply() and the removal still
    // need.
    const Clash clash = *m_clash;
    m_clash.reset();
    // The other command gives up its keys only once the new keys are known to apply.
    if (apply(clash.combo, clash.target, clash.hotKey))
        m_shortcuts.set(std::nullopt, clash.owner);
    Q_EMIT changed();
}

// A target that is not a hot key must hold an action, as it is dereferenced unchecked. changed()
// is sent here even if the stores had nothing to change and stayed silent.
void ShortcutRecording::reset(const Target &target)
{
    if (target.shelf) {
        m_settings.setShelfShortcutInMemory(ShelfShortcut::defaultShelf());
        m_settings.store(AppSettings::Key::shelfShortcut);
    } else if (target.link) {
        m_settings.setLinkShortcutInMemory(ShelfShortcut::defaultLink());
        m_settings.store(AppSettings::Key::linkShortcut);
    } else {
        m_shortcuts.reset(*target.action);
    }
    Q_EMIT changed();
}

void ShortcutRecording::restoreDefaults()
{
    // setChanges() only changes memory, so save() has to follow; with no changes left it removes
    // the stored key.
    m_shortcuts.setChanges({});
    m_shortcuts.save();
    reset(Target::dropShelf());
    reset(Target::saveLink());
    m_clash.reset();
    m_note.reset();
    Q_EMIT changed();
}
