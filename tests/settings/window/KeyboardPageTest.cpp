/*
 * Checks the keyboard settings page against real shortcut and settings objects kept in a temporary
 * home. The fixture's helpers find a row by its id, then the key button or other parts inside it,
 * and send hover events straight to a widget. Changes go both ways: some are made in the shortcuts
 * and awaited on the page, others are made by clicking the page and, for a reset, confirmed in the
 * shortcuts.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "settings/KeyNames.h"
#include "settings/Shortcuts.h"
#include "settings/views/KeyCap.h"
#include "settings/window/KeycapButton.h"
#include "settings/window/ShortcutsSettings.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The members are built in the order they are declared: the home gives defaults its path, and
// shortcuts and settings are then built on defaults. Destruction runs in reverse, so reordering
// them would break both ends.
class KeyboardPageTest : public ::testing::Test {
protected:
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    Shortcuts shortcuts{defaults};
    AppSettings settings{defaults};

    // Returns a page that is already sized and shown. The callback accepts whatever shelf shortcut
    // it is given, so nothing is refused on that side. The caller owns the page and should let it
    // go before the fixture, whose objects it was built on.
    std::unique_ptr<ShortcutsSettings> page()
    {
        auto page = std::make_unique<ShortcutsSettings>(shortcuts, settings, [](const ShelfShortcut &) { return true; }, true);
        page->resize(760, 900);
        page->show();
        return page;
    }
    // Rows are found by object name, so the id "eject" looks for "keyRow:eject". The result is
    // null when no row has that name.
    static QWidget *row(QWidget *page, const QString &id)
    {
        return page->findChild<QWidget *>(QStringLiteral("keyRow:") + id);
    }
    // A missing row gives null just as a missing button does, so callers need a single check.
    static KeycapButton *cap(QWidget *page, const QString &id)
    {
        QWidget *line = row(page, id);
        return line ? line->findChild<KeycapButton *>(QStringLiteral("keycap")) : nullptr;
    }
    // A row may hold several widgets of the same name, and one visible is enough.
    // isVisibleTo(page) looks at hiding between the widget and the page, so the answer doesn't
    // depend on the window itself being on screen. A missing row counts as not shown, so a
    // misspelt id would satisfy a check that expects false.
    static bool shown(QWidget *page, const QString &id, const QString &name)
    {
        QWidget *line = row(page, id);
        if (!line)
            return false;
        for (QWidget *widget : line->findChildren<QWidget *>(name))
            if (widget->isVisibleTo(page))
                return true;
        return false;
    }
    // sendEvent delivers at once, so the button's hover state can be read on the next line and the
    // real pointer plays no part.
    static void hover(QWidget *widget, bool in)
    {
        if (in) {
            QEnterEvent enter(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }
};

// The header says how many keys are changed ("All as they come" when none), how to record,
// and what the four modifier caps are called, read as one line.
TEST_F(KeyboardPageTest, TheHeaderCountsChangesAndShowsTheInstructionAndTheLegend)
{
    auto view = page();
    auto *count = view->findChild<QLabel *>(QStringLiteral("changedCount"));
    auto *restore = view->findChild<QPushButton *>(QStringLiteral("restoreDefaults"));
    ASSERT_TRUE(count && restore);
    EXPECT_EQ(count->text(), QStringLiteral("All as they come"));
    EXPECT_FALSE(restore->isEnabled());

    auto *instruction = view->findChild<QLabel *>(QStringLiteral("keysInstruction"));
    ASSERT_NE(instruction, nullptr);
    EXPECT_EQ(instruction->text(), QStringLiteral("Click a shortcut, then press the new keys. Esc keeps it, Backspace removes it "
                                                  "(on Move to Trash, Backspace becomes its key too)."));

    QWidget *legend = view->findChild<QWidget *>(QStringLiteral("keysLegend"));
    ASSERT_NE(legend, nullptr);
    QStringList caps;
    // The children's order matters here, because the caps are compared as a sequence: Ctrl, Alt,
    // Meta, Shift.
    for (KeyCap *cap : legend->findChildren<KeyCap *>())
        caps << cap->key();
    EXPECT_EQ(caps, (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Meta"), QStringLiteral("Shift")}));
    EXPECT_EQ(legend->accessibleName(), QStringLiteral("Ctrl: Control, Alt: Alt, Meta: Super, the logo key, Shift: Shift"));

    // The change is made in the shortcuts and not on the page, so the header has to follow by
    // itself. The wait allows for a page that refreshes a little later.
    shortcuts.set(KeyCombo{QStringLiteral("j"), KeyCombo::Command}, ShortcutAction::eject);
    ASSERT_EVENTUALLY(count->text() == QStringLiteral("1 changed"));
    EXPECT_TRUE(restore->isEnabled());
}

// Each kind of row, as a person meets it: keys split into caps with their spoken help, a
// changed row's Reset, a row without keys ("+ Add Shortcut"), recording ("Type keys…"), and a
// fixed row's lock with dimmed caps that cannot be clicked. "Change" shows under the pointer
// only where a click changes the keys.
TEST_F(KeyboardPageTest, EachKindOfRowShowsItsKeysItsHelpAndWhatAClickDoes)
{
    // Set before the page is built, so the row must show a change that already exists. Command
    // with Shift and "j" appears in the table below as the caps Ctrl, Shift and J.
    shortcuts.set(KeyCombo{QStringLiteral("j"), KeyCombo::Command | KeyCombo::Shift}, ShortcutAction::eject);
    auto view = page();
    // A fixed row's id is its area's title followed directly by the key's title, with no
    // separator. Asking ShortcutAreas for the title keeps the ids right if an area is renamed.
    const QString fixedCopy = ShortcutAreas::title(ShortcutAreas::Area::files) + QStringLiteral("Copy");
    const QString fixedFullScreen = ShortcutAreas::title(ShortcutAreas::Area::app) + QStringLiteral("Full Screen");
    const QString fixedBack = ShortcutAreas::title(ShortcutAreas::Area::go) + QStringLiteral("Back");
    // The last four columns are separate facts. The row without keys is enabled, since a click
    // starts recording, yet offers no "Change" because it has no keys to change.
    const struct {
        const char *name;
        QString id;
        QStringList caps;
        QString text;
        QString accessible;
        QString help;
        bool enabled;
        bool reset;
        bool lock;
        bool change;
    } rows[] = {
        {"keys", QStringLiteral("addToSidebar"), {QStringLiteral("Ctrl"), QStringLiteral("D")}, QStringLiteral("Ctrl+D"),
         QStringLiteral("Shortcut Control D"), QStringLiteral("Control D. Click, then press the new keys"), true, false, false, true},
        {"changed", QStringLiteral("eject"), {QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("J")},
         QStringLiteral("Ctrl+Shift+J"), QStringLiteral("Shortcut Control Shift J"),
         QStringLiteral("Control Shift J. Click, then press the new keys"), true, true, false, true},
        {"no keys", QStringLiteral("pinToShelf"), {}, QStringLiteral("Add Shortcut"), QStringLiteral("Add Shortcut"),
         QStringLiteral("Add Shortcut. Click, then press the new keys"), true, false, false, false},
        {"fixed", fixedCopy, {QStringLiteral("Ctrl"), QStringLiteral("C")}, QStringLiteral("Ctrl+C"),
         QStringLiteral("Shortcut Control C"), QStringLiteral("Control C. Can’t change"), false, false, true, false},
        // A fixed key of the window shows its key, never an "Add Shortcut" that cannot be clicked.
        {"fixed window key", fixedFullScreen, {QStringLiteral("F11")}, QStringLiteral("F11"), QStringLiteral("Shortcut F11"),
         QStringLiteral("F11. Can’t change"), false, false, true, false},
        {"a key of the file views", fixedBack, {QStringLiteral("Backspace")}, QStringLiteral("Backspace"),
         QStringLiteral("Shortcut Backspace"), QStringLiteral("Backspace. Can’t change"), false, false, true, false},
    };
    for (const auto &r : rows) {
        KeycapButton *button = cap(view.get(), r.id);
        ASSERT_NE(button, nullptr) << r.name;
        EXPECT_EQ(button->caps(), r.caps) << r.name;
        EXPECT_EQ(button->text(), r.text) << r.name;
        EXPECT_EQ(button->accessibleName(), r.accessible) << r.name;
        EXPECT_EQ(button->toolTip(), r.help) << r.name;
        EXPECT_EQ(button->isEnabled(), r.enabled) << r.name;
        // For these rows, fixed and enabled are exact opposites: only a locked key has its button
        // disabled.
        EXPECT_EQ(button->isFixed(), !r.enabled) << r.name;
        EXPECT_EQ(shown(view.get(), r.id, QStringLiteral("reset")), r.reset) << r.name;
        EXPECT_EQ(shown(view.get(), r.id, QStringLiteral("fixedLock")), r.lock) << r.name;
        hover(button, true);
        EXPECT_EQ(button->offersChange(), r.change) << r.name;
        // Hover is ended before the next row, which also proves that the offer goes away with the
        // pointer.
        hover(button, false);
        EXPECT_FALSE(button->offersChange()) << r.name;
    }

    // Recording shows the pill, says so to readers, and offers no "Change".
    KeycapButton *empty = cap(view.get(), QStringLiteral("pinToShelf"));
    empty->click();
    // The button is looked up afresh at every poll and once more afterwards, so the checks hold
    // even if recording rebuilds the row and replaces the button that was clicked.
    ASSERT_EVENTUALLY(cap(view.get(), QStringLiteral("pinToShelf"))->isRecording());
    empty = cap(view.get(), QStringLiteral("pinToShelf"));
    EXPECT_EQ(empty->text(), QStringLiteral("Type keys…"));
    EXPECT_EQ(empty->accessibleName(), QStringLiteral("Recording a shortcut"));
    EXPECT_TRUE(empty->caps().isEmpty());

    // Reset takes the row back to its own keys, and the link goes.
    QPushButton *reset = nullptr;
    for (QPushButton *button : row(view.get(), QStringLiteral("eject"))->findChildren<QPushButton *>(QStringLiteral("reset")))
        reset = button;
    ASSERT_NE(reset, nullptr);
    reset->click();
    ASSERT_EVENTUALLY(!shown(view.get(), QStringLiteral("eject"), QStringLiteral("reset")));
    // The link's disappearance is only what the page shows; this confirms that the shortcut itself
    // went back to its default.
    EXPECT_FALSE(shortcuts.isChanged(ShortcutAction::eject));
}

}
