/*
 * Exercises the shortcut store, the key recorder that edits it, the language choice and the
 * wording of access summaries. Most tests build a TempHome, put a Defaults on a file inside it,
 * and stack the settings objects on that Defaults, so a change made through one object can be
 * checked both in memory and in the stored value. The recorder tests follow one path: start()
 * names a target, handleKey() feeds key presses, and then the store, the note or the pending clash
 * is read. Steps inside a test build on each other, so moving a block changes what later blocks
 * see. A few tests touch process-wide state, such as the shared store, the translations folder and
 * the refusal hook.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "platform/GlobalHotKey.h"
#include "settings/AccessSummary.h"
#include "settings/AppSettings.h"
#include "settings/ProgramLanguage.h"
#include "settings/ShortcutRecording.h"
#include "settings/Shortcuts.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using S = ShortcutAction;

// Builds a combination on KeyCombo::Command, the flag that Qt's Ctrl modifier maps to here.
// Further flags are or-ed in through `more`, so ctrl("n", KeyCombo::Shift) is Ctrl+Shift+N.
KeyCombo ctrl(const char *key, quint32 more = 0)
{
    return {QString::fromUtf8(key), KeyCombo::Command | more};
}

// Runs the store twice over the same file, in two scopes, so the second half depends on what the
// first half flushed. The store holds differences from the defaults, not the full table: a change
// equal to the default disappears, and with no differences left the key itself goes.
TEST(ShortcutsTest, ChangesPersistAsJsonAndDefaultsRemoveThem)
{
    TempHome home;
    const QString file = home.path(QStringLiteral("defaults.json"));
    {
        Defaults defaults(file);
        Shortcuts shortcuts(defaults);
        EXPECT_EQ(shortcuts.changedCount(), 0);
        // These four actions have no default keys. The later steps rely on that: clearing
        // `duplicate` or `pinToShelf` returns it to its default and leaves no change to store.
        for (S action : {S::duplicate, S::pinToShelf, S::addToQuickAccess, S::openInOtherPane})
            EXPECT_FALSE(shortcuts.combo(action)) << ShortcutActions::name(action).toStdString();
        QSignalSpy spy(&shortcuts, &Shortcuts::changesChanged);
        shortcuts.set(ctrl("j"), S::duplicate);
        shortcuts.set(std::nullopt, S::eject);          // a removal of a default is kept as null
        shortcuts.set(std::nullopt, S::pinToShelf);     // no default: nothing to keep
        // Three calls but two signals: clearing `pinToShelf`, which had no keys, changes nothing
        // and so announces nothing.
        EXPECT_EQ(spy.size(), 2);
        EXPECT_EQ(shortcuts.combo(S::duplicate), ctrl("j"));
        EXPECT_FALSE(shortcuts.combo(S::eject));
        EXPECT_EQ(shortcuts.changedCount(), 2);
        ASSERT_TRUE(defaults.data(Shortcuts::kKey));
        EXPECT_EQ(Shortcuts::decode(*defaults.data(Shortcuts::kKey)).value(QStringLiteral("eject")), std::nullopt);
        // The second scope opens a new Defaults on this file, so the changes must be on disk
        // before this scope ends.
        ASSERT_TRUE(defaults.flush());
    }
    {
        // A stored null survives a restart.
        Defaults defaults(file);
        Shortcuts shortcuts(defaults);
        EXPECT_FALSE(shortcuts.combo(S::eject));
        // isChanged() tells a removed default from an action that never had keys; combo() is empty
        // for both.
        EXPECT_TRUE(shortcuts.isChanged(S::eject));
        EXPECT_EQ(shortcuts.combo(S::duplicate), ctrl("j"));
        // The default, in either letter case, drops the change; the last one takes the key.
        shortcuts.set(ShortcutActions::defaultCombo(S::eject), S::eject);
        // `duplicate` has no default, so no keys is its default state. This drops the last
        // remaining change, which is why the stored key is gone below.
        shortcuts.set(std::nullopt, S::duplicate);
        EXPECT_EQ(shortcuts.changedCount(), 0);
        EXPECT_FALSE(defaults.contains(Shortcuts::kKey));
    }
}

TEST(ShortcutsTest, ADamagedMemberIsSkippedAndTheRestKeptWithTheRawValueSetAside)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    // One member of each sort: a valid combination (1048576 is KeyCombo::Command), one whose key
    // is a number instead of text, and a null. The null is a valid record meaning that the keys
    // were removed, so `open` ends up without keys, while the damaged `eject` falls back to its
    // default.
    const QByteArray stored = R"({"duplicate":{"key":"j","modifiers":1048576},"eject":{"key":5},"open":null})";
    defaults.setData(Shortcuts::kKey, stored);
    Shortcuts shortcuts(defaults);
    EXPECT_EQ(shortcuts.combo(S::duplicate), ctrl("j"));
    EXPECT_FALSE(shortcuts.combo(S::open));
    EXPECT_EQ(shortcuts.combo(S::eject), ShortcutActions::defaultCombo(S::eject));
    // An ordinary change after loading makes the store write its value anew, without the damaged
    // member. The bytes as first read must by then be found under the kept-aside key, or they
    // would be lost.
    shortcuts.set(ctrl("k", KeyCombo::Shift), S::swapPanes);
    ASSERT_FALSE(shortcuts.keptAsideKey().isEmpty());
    EXPECT_EQ(defaults.data(shortcuts.keptAsideKey()), stored);
}

// Damaged values met one run after another: each is kept under a key of its own, and no
// later one overwrites an earlier copy.
TEST(ShortcutsTest, EachDamagedValueIsKeptAsideUnderAKeyOfItsOwn)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    struct Damaged {
        const char *what;
        // A QVariant because one of the cases stores a QString where the others store bytes; the
        // copy set aside must keep the type as well as the content.
        QVariant stored;
        // How many changes survive loading. The first case gives 1, since `duplicate` is intact
        // and just `eject` is dropped; the others have nothing usable and give 0.
        int changedAfter;
    };
    const Damaged runs[] = {
        {"a damaged member", QByteArray(R"({"duplicate":{"key":"j","modifiers":1048576},"eject":{"key":5}})"), 1},
        {"not a JSON object", QString(QStringLiteral("garbage")), 0},
        {"no JSON at all", QByteArray("{oops"), 0},
        {"another damaged member", QByteArray(R"({"open":{"key":7}})"), 0},
    };
    QStringList keys;
    for (const Damaged &run : runs) {
        SCOPED_TRACE(run.what);
        // Puts a new damaged value under the same main key. The Shortcuts built next reads it as a
        // fresh run would, while copies from earlier rounds remain in the same Defaults.
        defaults.setValue(Shortcuts::kKey, run.stored);
        Shortcuts shortcuts(defaults);
        EXPECT_EQ(shortcuts.changedCount(), run.changedAfter);
        // Saves with no edit in between, so setting a value aside doesn't depend on the user
        // changing a shortcut.
        shortcuts.save();
        ASSERT_FALSE(shortcuts.keptAsideKey().isEmpty());
        EXPECT_FALSE(keys.contains(shortcuts.keptAsideKey()));
        keys << shortcuts.keptAsideKey();
    }
    // Compared after the loop, so that a later round overwriting an earlier copy would show up.
    // Index i fits both lists because a round either appends one key or ends the test at the
    // assertion above.
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_EQ(defaults.value(keys.at(i)), runs[i].stored) << runs[i].what;
}

// Goes through the shared store instead of a local one, because ShortcutActions::shortcut() takes
// no store argument and must find the user's changes by itself.
TEST(ShortcutsTest, TheStoreIsTheProviderAndAnnouncesEveryChange)
{
    TempHome home;
    Shortcuts &shortcuts = Shortcuts::shared();
    QSignalSpy announced(&ShortcutChanges::shared(), &ShortcutChanges::changed);
    shortcuts.set(ctrl("j"), S::duplicate);
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(ShortcutActions::shortcut(S::duplicate), QKeySequence(Qt::CTRL | Qt::Key_J));
    // Resetting returns `duplicate` to its default, which is no keys, so the sequence is empty
    // afterwards. The reset is announced just as the set was, which makes two signals.
    shortcuts.reset(S::duplicate);
    EXPECT_EQ(announced.size(), 2);
    EXPECT_TRUE(ShortcutActions::shortcut(S::duplicate).isEmpty());
}

// owner() answers who holds a combination. Its second argument is the action being edited, which
// is left out of the search; the third and fourth are the current shelf and link keys, which the
// caller passes in.
TEST(ShortcutsTest, TheOwnerOfACombinationComparesCombinationsFixedKeysFirst)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    Shortcuts shortcuts(defaults);
    // Gives a command the keys of a fixed shortcut on purpose. The lookup must still name the
    // fixed one, Copy, so fixed keys are checked ahead of the commands.
    shortcuts.set(ctrl("c"), S::duplicate);
    using K = Shortcuts::Owner::Kind;
    EXPECT_EQ(shortcuts.owner(ctrl("c"), std::nullopt)->kind, K::fixed);
    EXPECT_EQ(shortcuts.owner(ctrl("c"), std::nullopt)->fixedTitle, QStringLiteral("Copy"));
    EXPECT_EQ(shortcuts.owner(ctrl("d"), std::nullopt)->action, S::addToSidebar);
    // The same keys as the line above, asked on behalf of their own holder: an action does not
    // clash with itself.
    EXPECT_FALSE(shortcuts.owner(ctrl("d"), S::addToSidebar));
    // This desktop's fixed keys: Full Screen, Reload's second key, Delete Permanently.
    EXPECT_EQ(shortcuts.owner(KeyCombo{QStringLiteral("F11"), 0}, std::nullopt)->fixedTitle, QStringLiteral("Full Screen"));
    EXPECT_EQ(shortcuts.owner(ctrl("r"), std::nullopt)->fixedTitle, QStringLiteral("Reload"));
    EXPECT_EQ(shortcuts.owner(KeyCombo{QStringLiteral("⌦"), KeyCombo::Shift}, std::nullopt)->fixedTitle,
              QStringLiteral("Delete Permanently"));
    EXPECT_EQ(shortcuts.owner(KeyCombo{QStringLiteral("F5"), 0}, std::nullopt)->action, S::reload);
    // The capital N is matched to New Folder's key regardless of letter case, so Shift counts
    // through its flag and not through the letter. Without the flag the same letter is New Window.
    EXPECT_EQ(shortcuts.owner(ctrl("N", KeyCombo::Shift), std::nullopt)->action, S::newFolder);
    EXPECT_EQ(shortcuts.owner(ctrl("n"), std::nullopt)->fixedTitle, QStringLiteral("New Window"));
    // The shelf's key by its combination, whatever the letter case of its name.
    const KeyCombo shelf{QStringLiteral("Space"), KeyCombo::Command | KeyCombo::Option};
    EXPECT_EQ(shortcuts.owner(shelf, std::nullopt, shelf)->kind, K::shelf);
    // Lower-case b is asked for and capital B is held. They count as the same keys, so the link is
    // reported as owner.
    EXPECT_EQ(shortcuts.owner(ctrl("b", KeyCombo::Option | KeyCombo::Control), std::nullopt, shelf,
                              ctrl("B", KeyCombo::Option | KeyCombo::Control))
                  ->kind,
              K::link);
}

// Checks both directions: a key event to a KeyCombo, then the KeyCombo to its displayed text. Ctrl
// becomes Command, Alt becomes Option and Meta becomes Control, while the display uses this
// desktop's names again.
TEST(ShortcutsTest, KeyPressesBecomeCombinationsDrawnInThisDesktopsWords)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::optional<KeyCombo> combo;
        QString shown;
    };
    // Shift+Ctrl+A arrives with the text "A" but is recorded as lower-case "a" plus the Shift
    // flag, and the capital returns in the display. Down arrives with no text and is recorded as
    // an arrow sign. The last two cases press a modifier alone, which is not yet a combination and
    // gives nullopt.
    const Case cases[] = {
        {Qt::Key_Space, Qt::AltModifier, QStringLiteral(" "), KeyCombo{QStringLiteral("Space"), KeyCombo::Option}, QStringLiteral("Alt+Space")},
        {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, QStringLiteral("A"), ctrl("a", KeyCombo::Shift), QStringLiteral("Ctrl+Shift+A")},
        {Qt::Key_F5, Qt::NoModifier, {}, KeyCombo{QStringLiteral("F5"), 0}, QStringLiteral("F5")},
        {Qt::Key_Down, Qt::ControlModifier, {}, ctrl("↓"), QStringLiteral("Ctrl+Down")},
        {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, QStringLiteral("b"),
         ctrl("b", KeyCombo::Option | KeyCombo::Control), QStringLiteral("Ctrl+Alt+Meta+B")},
        {Qt::Key_Shift, Qt::ShiftModifier, {}, std::nullopt, {}},
        {Qt::Key_Control, Qt::ControlModifier, {}, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        const std::optional<KeyCombo> combo = KeyCombos::fromKey(c.key, c.modifiers, c.text);
        EXPECT_EQ(combo, c.combo) << c.shown.toStdString();
        // The lone modifiers have no combination to display, so dereferencing would be invalid for
        // them.
        if (combo) {
            EXPECT_EQ(KeyCombos::display(*combo), c.shown);
        }
    }
    // caps() gives the same words as display() but as separate pieces, with the letter in upper
    // case.
    EXPECT_EQ(KeyCombos::caps(ctrl("n", KeyCombo::Shift)), (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("N")}));
}

// The recorder, driven as the page drives it.
struct Recorder {
    // Declaration order matters, since C++ initialises members in this order: the folder must
    // exist before Defaults opens a file in it, and Defaults before the two objects that refer to
    // it. Destruction runs the other way, so the recorder goes first.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    Shortcuts shortcuts{defaults};
    AppSettings settings{defaults};
    // Read by the callback below at the time of the call, so a test can switch the desktop's
    // answer between two key presses.
    bool refuse = false;
    // The callback stands in for asking the desktop for the keys: true means granted. It captures
    // `this`, so a Recorder must stay at the address where it was built.
    ShortcutRecording recording{shortcuts, settings, [this](const ShelfShortcut &) { return !refuse; }};
};

// The same key means different things depending on the target, so each block starts a recording
// for a particular row. The blocks share one Recorder: `eject` carries F7 from the function key
// step until Delete clears it.
TEST(ShortcutRecordingTest, EscapeBackspaceDeleteAndPlainKeys)
{
    Recorder r;
    using T = ShortcutRecording::Target;
    // Escape keeps the keys.
    r.recording.start(T::of(S::eject));
    EXPECT_TRUE(r.recording.handleKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(r.recording.recording());
    EXPECT_EQ(r.shortcuts.combo(S::eject), ShortcutActions::defaultCombo(S::eject));
    // A modifier alone waits; a plain letter is refused and the recording goes on.
    r.recording.start(T::of(S::eject));
    r.recording.handleKey(Qt::Key_Control, Qt::ControlModifier);
    // Shift doesn't count as a modifier that makes a letter usable: Shift+J is ordinary typing, so
    // it gets a note and recording continues.
    r.recording.handleKey(Qt::Key_J, Qt::ShiftModifier, QStringLiteral("J"));
    EXPECT_TRUE(r.recording.recording());
    EXPECT_TRUE(r.recording.note());
    // A function key alone is fine for a command.
    r.recording.handleKey(Qt::Key_F7, Qt::NoModifier);
    // No new start() came before F7; it was accepted by the recording that had just refused
    // Shift+J.
    EXPECT_EQ(r.shortcuts.combo(S::eject), (KeyCombo{QStringLiteral("F7"), 0}));
    // Backspace on Move to Trash turns on Backspace alone and keeps its keys.
    r.recording.start(T::of(S::moveToTrash));
    r.recording.handleKey(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_TRUE(r.settings.trashWithDeleteKey());
    // noteIsGood() separates a note that confirms something from one that explains a refusal. Here
    // the key press switched a setting on, so the note is good news.
    EXPECT_TRUE(r.recording.noteIsGood());
    EXPECT_EQ(r.shortcuts.combo(S::moveToTrash), ShortcutActions::defaultCombo(S::moveToTrash));
    // Delete removes a command's keys; on the shelf's row it keeps them.
    r.recording.start(T::of(S::eject));
    r.recording.handleKey(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_FALSE(r.shortcuts.combo(S::eject));
    r.recording.start(T::dropShelf());
    r.recording.handleKey(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(r.settings.shelfShortcut(), ShelfShortcut::defaultShelf());
    EXPECT_EQ(r.recording.note(), QStringLiteral("The Drop Shelf always has a shortcut."));
    // F5 alone is refused for the shelf.
    r.recording.start(T::dropShelf());
    r.recording.handleKey(Qt::Key_F5, Qt::NoModifier);
    // F5 was enough for a command but not for the shelf, whose keys apply across the whole
    // desktop. The recording stays open for another try.
    EXPECT_TRUE(r.recording.recording());
}

// Covers the two-step path for keys that are in use: handleKey() stores a clash, and keepClash()
// or useClash() settles it. Fixed keys and the shelf's keys take no such path; they are refused
// with a note. The changes pile up to the count near the end, so an added step there alters that
// number.
TEST(ShortcutRecordingTest, AClashAsksAndUseItHereMovesTheKeysOnlyWhenTheyApply)
{
    Recorder r;
    using T = ShortcutRecording::Target;
    // A fixed key is never taken.
    r.recording.start(T::of(S::eject));
    r.recording.handleKey(Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    // No clash is offered for a fixed key, since there is nothing the user could choose to move.
    EXPECT_FALSE(r.recording.clash());
    EXPECT_EQ(r.recording.note(), QStringLiteral("Ctrl+C is Copy, which can’t change."));
    // Another command's keys ask first; Keep It There changes nothing.
    r.recording.start(T::of(S::eject));
    r.recording.handleKey(Qt::Key_D, Qt::ControlModifier, QStringLiteral("d"));
    ASSERT_TRUE(r.recording.clash());
    EXPECT_EQ(r.recording.clash()->owner, S::addToSidebar);
    r.recording.keepClash();
    EXPECT_EQ(r.shortcuts.combo(S::addToSidebar), ctrl("d"));
    EXPECT_EQ(r.shortcuts.combo(S::eject), ShortcutActions::defaultCombo(S::eject));
    // Use It Here: the keys move.
    r.recording.start(T::of(S::eject));
    r.recording.handleKey(Qt::Key_D, Qt::ControlModifier, QStringLiteral("d"));
    // Moves the keys in both places: `eject` gains Ctrl+D and `addToSidebar` is left without keys,
    // so the two never end up sharing them.
    r.recording.useClash();
    EXPECT_EQ(r.shortcuts.combo(S::eject), ctrl("d"));
    EXPECT_FALSE(r.shortcuts.combo(S::addToSidebar));
    // The shelf taking a command's keys that the desktop refuses: nothing changes.
    r.refuse = true;
    r.recording.start(T::dropShelf());
    r.recording.handleKey(Qt::Key_U, Qt::ControlModifier, QStringLiteral("u"));
    ASSERT_TRUE(r.recording.clash());
    EXPECT_EQ(r.recording.clash()->owner, S::swapPanes);
    // The desktop is asked before the previous owner loses its keys. If the order were reversed, a
    // refusal would leave Swap Panes without Ctrl+U and the shelf without it too.
    r.recording.useClash();
    EXPECT_EQ(r.shortcuts.combo(S::swapPanes), ctrl("u"));
    EXPECT_EQ(r.settings.shelfShortcut(), ShelfShortcut::defaultShelf());
    EXPECT_TRUE(r.recording.note());
    // Taken: the shelf has it, Swap Panes has none; the shelf's keys are then refused elsewhere.
    r.refuse = false;
    r.recording.start(T::dropShelf());
    r.recording.handleKey(Qt::Key_U, Qt::ControlModifier, QStringLiteral("u"));
    r.recording.useClash();
    EXPECT_EQ(ShortcutRecording::comboOf(r.settings.shelfShortcut()), ctrl("u"));
    EXPECT_FALSE(r.shortcuts.combo(S::swapPanes));
    r.recording.start(T::of(S::eject));
    r.recording.handleKey(Qt::Key_U, Qt::ControlModifier, QStringLiteral("u"));
    EXPECT_EQ(r.recording.note(), QStringLiteral("Ctrl+U brings up the Drop Shelf. Give the Drop Shelf another shortcut first."));
    // Reset and Restore Defaults.
    // Eject, Dual Pane, Swap Panes and the shelf.
    EXPECT_EQ(r.recording.changedCount(), 4);
    // Resetting one row leaves the others alone, so the count falls from 4 to 3.
    r.recording.reset(T::of(S::eject));
    EXPECT_EQ(r.recording.changedCount(), 3);
    r.recording.restoreDefaults();
    EXPECT_EQ(r.recording.changedCount(), 0);
    // Restoring removes the stored key itself instead of leaving an empty object behind.
    EXPECT_FALSE(r.defaults.contains(Shortcuts::kKey));
    EXPECT_EQ(r.settings.shelfShortcut(), ShelfShortcut::defaultShelf());
}

// The link row differs from the shelf row in that it may be switched off. It therefore has three
// states to tell apart: default keys, chosen keys and none.
TEST(ShortcutRecordingTest, TheLinkKeysRowTurnsOffTakesKeysTheDesktopAllowsAndComesBack)
{
    Recorder r;
    using T = ShortcutRecording::Target;
    // Asks for the rows anew on each call, so the checks see the current state and not an old
    // copy. value(0) gives an empty row if the area has none, which fails the comparison instead
    // of crashing.
    const auto linkRow = [&r] { return r.recording.rows(ShortcutAreas::Area::workspaces).value(0); };
    // The default is a key the grab can take, drawn in this desktop's words, first in its area.
    EXPECT_EQ(GlobalHotKey::keysymOf(int(ShelfShortcut::defaultLink().keyCode)), quint32('b'));
    EXPECT_EQ(linkRow().id, QStringLiteral("link"));
    EXPECT_EQ(linkRow().keys, QStringLiteral("Ctrl+Alt+Shift+B"));
    EXPECT_FALSE(linkRow().changed);
    // Delete turns it off: the row counts as changed and has no keys.
    r.recording.start(T::saveLink());
    r.recording.handleKey(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(r.settings.linkShortcut(), std::nullopt);
    // Being off is stored as a flag of its own, so that it can be told from a missing shortcut,
    // which means the default.
    EXPECT_EQ(r.defaults.boolean(QStringLiteral("linkShortcutOff")), true);
    EXPECT_TRUE(linkRow().keys.isEmpty());
    EXPECT_EQ(r.recording.changedCount(), 1);
    // A lone function key is no key for the whole desktop; keys the desktop refuses change nothing.
    r.recording.start(T::saveLink());
    r.recording.handleKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(r.recording.recording());
    r.refuse = true;
    // The recording left open by the refused F5 takes this press. The desktop then refuses the
    // keys, and the row must stay off as it was, with a note giving the reason.
    r.recording.handleKey(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("j"));
    EXPECT_EQ(r.settings.linkShortcut(), std::nullopt);
    EXPECT_TRUE(r.recording.note());
    r.refuse = false;
    r.recording.start(T::saveLink());
    r.recording.handleKey(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("j"));
    EXPECT_EQ(r.settings.linkShortcut(),
              (ShelfShortcut{quint32(Qt::Key_J), ShelfShortcut::kCommand | ShelfShortcut::kOption, QStringLiteral("J")}));
    // Its keys are then refused to a command, compared as combinations.
    r.recording.start(T::of(S::eject));
    r.recording.handleKey(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("J"));
    EXPECT_EQ(r.recording.note(), QStringLiteral("Ctrl+Alt+J saves a copied link. Give that another shortcut first."));
    // A refusal by the desktop shows in the row's title.
    ShortcutRecording::linkKeyRefused() = [] { return true; };
    EXPECT_EQ(linkRow().title, QStringLiteral("Save a copied link (from any app): another app has these keys"));
    ShortcutRecording::linkKeyRefused() = {};
    EXPECT_EQ(linkRow().title, QStringLiteral("Save a copied link (from any app)"));
    // Restore Defaults brings it back with the rest.
    r.shortcuts.set(ctrl("j"), S::eject);
    // The link's Ctrl+Alt+J and the new keys of `eject` make 2; the link row counts alongside the
    // commands.
    EXPECT_EQ(r.recording.changedCount(), 2);
    r.recording.restoreDefaults();
    EXPECT_EQ(r.recording.changedCount(), 0);
    EXPECT_EQ(r.settings.linkShortcut(), ShelfShortcut::defaultLink());
    // A second AppSettings over the same Defaults shows that the stored values were reset too, not
    // just the copy held by the first object.
    EXPECT_EQ(AppSettings(r.defaults).linkShortcut(), ShelfShortcut::defaultLink());
}

// The query is matched without regard to letter case against several parts of a row: "f3" finds
// Dual Pane by its keys. A query of nothing but spaces counts as no query, so the full Go area
// comes back.
TEST(ShortcutRecordingTest, TheSearchKeepsRowsWhoseTitleKeysOrAreaMatch)
{
    Recorder r;
    r.recording.setQuery(QStringLiteral("trash"));
    EXPECT_EQ(r.recording.rows(ShortcutAreas::Area::files).size(), 1);
    r.recording.setQuery(QStringLiteral("f3"));
    const auto panes = r.recording.rows(ShortcutAreas::Area::panes);
    ASSERT_EQ(panes.size(), 1);
    EXPECT_EQ(panes.first().id, QStringLiteral("dualPane"));
    r.recording.setQuery(QStringLiteral("   "));
    EXPECT_GT(r.recording.rows(ShortcutAreas::Area::go).size(), 10);
}

// Works from plain lists to stored choice to files on disk. The list functions take their input as
// arguments, so the result does not depend on the languages of the machine running the test.
TEST(ProgramLanguageTest, LanguagesNamesAndTheForcedChoice)
{
    TempHome home;
    // "Base" is not a language and is dropped, the repeated "en" appears once, and English leads
    // the rest.
    EXPECT_EQ(ProgramLanguage::appLanguages({QStringLiteral("Base"), QStringLiteral("en"), QStringLiteral("fr"),
                                             QStringLiteral("de"), QStringLiteral("en")}),
              (QStringList{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")}));
    EXPECT_EQ(ProgramLanguage::languageName(QStringLiteral("de")), QStringLiteral("Deutsch"));
    // A code with no known name is shown as the code itself with a capital first letter, so the
    // menu never has a blank entry for it.
    EXPECT_EQ(ProgramLanguage::languageName(QStringLiteral("xq")), QStringLiteral("Xq"));
    EXPECT_EQ(ProgramLanguage::languageMenuTitle(QStringLiteral("de"), QStringLiteral("en")), QStringLiteral("Deutsch — German"));
    EXPECT_EQ(ProgramLanguage::languageMenuTitle(QStringLiteral("en"), QStringLiteral("en")), QStringLiteral("English"));
    // The wishes are tried in order and a region may fall back to its language: "de-AT" matches
    // "de" before "en" is considered. With no match at all, as for "ja" below, English is used.
    EXPECT_EQ(ProgramLanguage::effective(QStringList{QStringLiteral("de-AT"), QStringLiteral("en")},
                                         {QStringLiteral("en"), QStringLiteral("de")}),
              QStringLiteral("de"));
    EXPECT_EQ(ProgramLanguage::effective(QStringList{QStringLiteral("ja")}, {QStringLiteral("en")}), QStringLiteral("en"));

    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    EXPECT_FALSE(ProgramLanguage::chosen(defaults));
    ProgramLanguage::setChosen(QStringLiteral("de"), defaults);
    EXPECT_EQ(ProgramLanguage::chosen(defaults), QStringLiteral("de"));
    // The choice is stored as a list. A number in place of the language code is treated as no
    // choice, and setting nullopt afterwards removes the key altogether.
    defaults.setArray(QString::fromLatin1(ProgramLanguage::kKey), QVariantList{5});
    EXPECT_FALSE(ProgramLanguage::chosen(defaults)); // damaged: the desktop's choice
    ProgramLanguage::setChosen(std::nullopt, defaults);
    EXPECT_FALSE(defaults.contains(QString::fromLatin1(ProgramLanguage::kKey)));

    // The shipped languages: English and one per translation file.
    const QString folder = home.folder(QStringLiteral("translations"));
    ProgramLanguage::setTranslationsFolder(folder);
    EXPECT_EQ(ProgramLanguage::shipped(), QStringList{QStringLiteral("en")});
    // The file holds a single byte, so the language is found from the file name and its content is
    // not checked at this point.
    home.file(QStringLiteral("translations/quendo_fr.qm"), QByteArray("x"));
    EXPECT_EQ(ProgramLanguage::shipped(), (QStringList{QStringLiteral("en"), QStringLiteral("fr")}));
    // The folder is process-wide and the temporary one vanishes with `home`, so the setting is
    // cleared before the test ends.
    ProgramLanguage::setTranslationsFolder(QString());
}

TEST(AccessSummaryTest, SummariesOfReports)
{
    // Five minutes past midnight, chosen so that calendar days and elapsed time disagree: 23:58 is
    // just seven minutes earlier and must still read as yesterday.
    const QDateTime now(QDate(2026, 3, 4), QTime(0, 5));
    EXPECT_EQ(AccessSummary::make(std::nullopt, now).state, AccessSummary::State::notChecked);
    // A report with no folders says nothing about access, so it is summed up like a missing
    // report.
    EXPECT_EQ(AccessSummary::make(AccessCheck::Report{{}, now}, now).state, AccessSummary::State::notChecked);
    EXPECT_EQ(AccessSummary::namesText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("A, B and C"));
    EXPECT_TRUE(AccessSummary::whenText(QDateTime(QDate(2026, 3, 3), QTime(23, 58)), now).startsWith(QStringLiteral("yesterday at ")));
    EXPECT_TRUE(AccessSummary::whenText(QDateTime(QDate(2026, 3, 4), QTime(0, 1)), now).startsWith(QStringLiteral("today at ")));
    EXPECT_TRUE(AccessSummary::whenText(QDateTime(QDate(2026, 3, 1), QTime(9, 0)), now).startsWith(QStringLiteral("on ")));

    // One open and one closed folder: a single closed one is enough to turn the summary into the
    // warning.
    const AccessCheck::Report report{{{QStringLiteral("Open"), true}, {QStringLiteral("Closed"), false}}, now};
    const AccessSummary summary = AccessSummary::make(report, now);
    EXPECT_EQ(summary.state, AccessSummary::State::someClosed);
    EXPECT_EQ(summary.title, QStringLiteral("Quendo can’t open some folders"));
}


}
