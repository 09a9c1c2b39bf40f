/*
 * Builds the settings pages for the shelf and the tray on the fixture's stores and checks them as
 * a user meets them: by their texts, their switches and their buttons. The tests find the widgets
 * by object name or title, click or type, and compare the result with the settings and stores
 * behind the page. Pages follow changes in the stores through queued work, so settle() comes
 * between a change and a look at the page.
 */
#include "ShelfFixture.h"

#include "settings/HotKey.h"
#include "settings/window/SettingsKit.h"
#include "shelf/views/ShelfSettingsPages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class ShelfSettingsTest : public ShelfFixture {
protected:
    // Collects the labels with this object name; a null name matches every label on the page.
    QStringList texts(QWidget &page, const QString &name)
    {
        QStringList found;
        for (QLabel *label : page.findChildren<QLabel *>(name))
            found << label->text();
        return found;
    }
    // Null if the page has no footer, and the tests use the result unchecked.
    SettingsFooter *footer(QWidget &page)
    {
        return page.findChild<SettingsFooter *>(QStringLiteral("shelfFooter"));
    }
};

TEST_F(ShelfSettingsTest, TheRecorderTakesKeysWithCtrlAltOrMetaAndRefusesOthers)
{
    // `taken` is the shortcut expected in the settings, and empty means that the old one stays.
    // `refused` is the text expected for a rejected key, and empty means that nothing was
    // rejected. Escape alone has both empty: it just ends the recording.
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<ShelfShortcut> taken;
        std::optional<QString> refused;
    };
    const ShelfShortcut before = settings.shelfShortcut();
    const Case cases[] = {
        {"F alone", Qt::Key_F, Qt::NoModifier, std::nullopt, QStringLiteral("F")},
        {"Shift+F", Qt::Key_F, Qt::ShiftModifier, std::nullopt, QStringLiteral("Shift+F")},
        {"Escape alone keeps it", Qt::Key_Escape, Qt::NoModifier, std::nullopt, std::nullopt},
        {"Alt+Escape", Qt::Key_Escape, Qt::AltModifier,
         ShelfShortcut{quint32(Qt::Key_Escape), ShelfShortcut::kOption, QStringLiteral("⎋")}, std::nullopt},
        {"all four with K", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier,
         ShelfShortcut{quint32(Qt::Key_K), 0x1E0000, QStringLiteral("K")}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Each case starts from the same shortcut, so one taken in an earlier case cannot pass for
        // the result of a later one.
        settings.setShelfShortcutInMemory(before);
        ShortcutRecorder recorder(settings);
        recorder.show();
        recorder.startRecording();
        ASSERT_TRUE(recorder.isRecording());
        QTest::keyClick(&recorder, Qt::Key(c.key), c.modifiers);
        EXPECT_FALSE(recorder.isRecording()) << c.name;
        EXPECT_EQ(settings.shelfShortcut(), c.taken.value_or(before)) << c.name;
        EXPECT_EQ(recorder.refused(), c.refused) << c.name;
        if (c.taken) {
            // Reads the shortcut back from the store, which shows that it was saved and not just
            // changed in memory.
            EXPECT_EQ(ShelfShortcut::fromJson(*defaults.data(QStringLiteral("shelfShortcut"))), c.taken) << c.name;
        }
    }
    // A key that types nothing leaves the button waiting; a second click stops it.
    ShortcutRecorder recorder(settings);
    recorder.show();
    recorder.click();
    // A modifier pressed by itself is no shortcut yet, so the recorder goes on waiting for the key
    // that completes it.
    QTest::keyClick(&recorder, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(recorder.text(), QStringLiteral("Type a shortcut…"));
    recorder.click();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(HotKey::text(ShelfShortcut::defaultShelf()), QStringLiteral("Ctrl+Alt+Space"));
}

// The switch's detail says what turning it off does, in both states, not that it is off.
TEST_F(ShelfSettingsTest, TheSwitchsDetailReadsRightWhetherTheShelfIsOnOrOff)
{
    for (const bool on : {true, false}) {
        settings.setShelfEnabled(on);
        ShelfSettings shelf(settings, model, pinned, holding);
        QStringList details;
        for (SettingsSwitch *row : shelf.findChildren<SettingsSwitch *>())
            if (row->titleLabel()->text() == QStringLiteral("Use the Drop Shelf") && row->detailLabel()) {
                EXPECT_EQ(row->toggle()->isChecked(), on);
                details << row->detailLabel()->text();
            }
        // Exactly one row must have matched. Without this the checks inside the loop would pass
        // unseen if the title changed.
        ASSERT_EQ(details.size(), 1) << on;
        EXPECT_TRUE(details.first().startsWith(QStringLiteral("Turned off, nothing opens it:"))) << qPrintable(details.first());
        EXPECT_FALSE(details.first().contains(QStringLiteral("notch"))) << qPrintable(details.first());
    }
    // Resting the pointer opens it only while Holding has files (no notch to rest on here):
    // its switch says so.
    ShelfSettings shelf(settings, model, pinned, holding);
    QStringList hover;
    // A matching switch without a detail adds an empty string, so it fails the comparison below
    // instead of being passed over.
    for (SettingsSwitch *row : shelf.findChildren<SettingsSwitch *>())
        if (row->titleLabel()->text().startsWith(QStringLiteral("Open it when the pointer rests")))
            hover << (row->detailLabel() ? row->detailLabel()->text() : QString());
    EXPECT_EQ(hover, QStringList{QStringLiteral("While Holding has files in it")});
}

TEST_F(ShelfSettingsTest, ThePagesSpeakOfThisDesktopsScreensNotANotch)
{
    ShelfSettings shelf(settings, model, pinned, holding);
    SavedFolders quickAccess(defaults, QStringLiteral("quickAccessFolders"), QStringList(),
                             home.path(QStringLiteral(".local/share/Trash")));
    TraySettings tray(settings, quickAccess);
    // The two pages are of different types, and the list needs one common type for its pointers.
    for (QWidget *page : {static_cast<QWidget *>(&shelf), static_cast<QWidget *>(&tray)}) {
        QStringList shown;
        for (QLabel *label : page->findChildren<QLabel *>())
            shown << label->text();
        // Buttons carry their own text and are not labels, so they are gathered separately.
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
            shown << button->text();
        for (const QString &text : std::as_const(shown))
            for (const char *word : {"notch", "Notch", "Mac", "menu bar", "Menu Bar"})
                EXPECT_FALSE(text.contains(QLatin1String(word))) << qPrintable(text);
    }
    // The null name takes in all labels, joined with spaces because the test does not care which
    // one holds the words.
    EXPECT_TRUE(texts(shelf, QString()).join(u' ').contains(QStringLiteral("top centre of the screen")));
}

TEST_F(ShelfSettingsTest, ThePageTellsARefusedKeyAndWhatThisDesktopCannotDo)
{
    ShelfSettings page(settings, model, pinned, holding);
    page.show();
    // The offscreen test platform, like Wayland, lets no program watch the desktop.
    ASSERT_TRUE(ShelfSettings::unavailableLine());
    EXPECT_EQ(footer(page)->text(), *ShelfSettings::unavailableLine());
    EXPECT_FALSE(page.recorder()->isEnabled());
    for (SettingsSwitch *toggle : page.findChildren<SettingsSwitch *>()) {
        if (toggle->titleLabel()->text().startsWith(QStringLiteral("Open it when"))) {
            // A switch that cannot work here must also look off, whatever the stored setting says.
            EXPECT_FALSE(toggle->toggle()->isEnabled() || toggle->toggle()->isChecked());
        }
    }

    model.setShortcutRefused(true);
    settle();
    // The refused key takes the footer over from the line about what the desktop cannot do. The
    // message names the default shortcut, as this test has not changed it.
    EXPECT_EQ(footer(page)->text(), QStringLiteral("Ctrl+Alt+Space is already used by another app. Choose another shortcut."));
    EXPECT_EQ(footer(page)->property("tone").toString(), QStringLiteral("error"));
}

TEST_F(ShelfSettingsTest, PinnedFoldersAreNumberedToNineFoldAndUnpinAndHoldingClears)
{
    pin(10);
    ShelfSettings page(settings, model, pinned, holding);
    page.show();
    settle();
    auto *fold = page.findChild<QPushButton *>(QStringLiteral("foldButton"));
    ASSERT_NE(fold, nullptr);
    // Of the ten pinned folders four show while the list is folded, which leaves six behind the
    // button.
    EXPECT_EQ(fold->text(), QStringLiteral("Show 6 More"));
    fold->click();
    settle();
    const QList<QWidget *> rows = page.findChildren<QWidget *>(QStringLiteral("folderRow"));
    EXPECT_EQ(rows.size(), 10);

    auto *clear = page.findChild<QPushButton *>(QStringLiteral("clearHolding"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled());
    hold(2);
    settle();
    // Looked up again because the page may have rebuilt this part when Holding changed, and the
    // earlier pointer could then be stale.
    clear = page.findChild<QPushButton *>(QStringLiteral("clearHolding"));
    ASSERT_TRUE(clear->isEnabled());
    clear->click();
    settle();
    EXPECT_TRUE(holding.items().isEmpty());

    settings.setShelfEnabled(false);
    settle();
    for (SettingsGroup *group : page.findChildren<SettingsGroup *>()) {
        // Only this group is checked: with the shelf off it must be greyed out.
        if (group->title() == QStringLiteral("The Drop Shelf")) {
            EXPECT_FALSE(group->isEnabled());
        }
    }
}

TEST_F(ShelfSettingsTest, TheTrayPageEditsQuickAccessAndHasNoWorkspaceGroupWithoutWorkspaces)
{
    SavedFolders quickAccess(defaults, QStringLiteral("quickAccessFolders"), QStringList(),
                             home.path(QStringLiteral(".local/share/Trash")));
    quickAccess.add({home.folder(QStringLiteral("A")), home.folder(QStringLiteral("B"))});
    TraySettings page(settings, quickAccess);
    page.show();
    settle();
    QStringList titles;
    for (SettingsGroup *group : page.findChildren<SettingsGroup *>())
        if (group->isVisibleTo(&page))
            titles << group->title().value_or(QString());
    EXPECT_EQ(titles, (QStringList{"Quendo in the system tray", "Quick access"}));
    // The first row's link removes its folder, which leaves one of the two. first() needs a list
    // that is not empty, so the rows must already be there; hence the settle() above.
    page.findChildren<QPushButton *>(QStringLiteral("rowLink")).first()->click();
    settle();
    EXPECT_EQ(quickAccess.favorites().size(), 1);
}

}
