#include "ViewFixture.h"

#include "browser/model/PaneItemActions.h"
#include "browser/views/IconGridView.h"
#include "browser/views/RenameField.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>

namespace {

class RenameFieldTest : public ViewTest {
protected:
    void SetUp() override
    {
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            home.file(QStringLiteral("place/") + QString::fromLatin1(name), "text");
        pane = open(QStringLiteral("place"), ViewMode::icons);
        view = std::make_unique<IconGridView>(pane.get());
        show(*view);
        QApplication::setActiveWindow(view.get());
    }
    QString at(const char *name) const { return path(QStringLiteral("place/") + QString::fromLatin1(name)); }
    // Opens the field on `name`, types `typed` into it and lets it settle.
    RenameField *editing(const char *name, const QString &typed)
    {
        pane->actions().startRename(at(name));
        RenameField *field = view->renameField();
        EXPECT_NE(field, nullptr);
        if (!field)
            return nullptr;
        field->setText(typed);
        clock.advance(1.0);
        EXPECT_TRUE(field->isSettled());
        return field;
    }
    QWidget *keyTarget() const { return QApplication::focusWidget() ? QApplication::focusWidget() : view.get(); }

    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<IconGridView> view;
};

}

// Leaving the field for another part of the window commits what it holds; the window
// losing the focus, or a popup taking it a moment, keeps it editing, the half-typed name
// unsaved.
TEST_F(RenameFieldTest, OnlyLeavingItInsideTheWindowCommits)
{
    struct FocusCase {
        const char *name;
        Qt::FocusReason reason;
        bool commits;
    };
    const QList<FocusCase> cases{
        {"the window lost the focus", Qt::ActiveWindowFocusReason, false},
        {"a popup took it", Qt::PopupFocusReason, false},
        {"a click elsewhere in the window", Qt::MouseFocusReason, true},
        {"Tab to the next control", Qt::TabFocusReason, true},
    };
    for (const FocusCase &row : cases) {
        SCOPED_TRACE(row.name);
        const QString before = at("a.txt");
        RenameField *field = editing("a.txt", QStringLiteral("half.txt"));
        ASSERT_TRUE(field);
        QFocusEvent out(QEvent::FocusOut, row.reason);
        QCoreApplication::sendEvent(field, &out);
        EXPECT_EQ(pane->actions().renaming().isEmpty(), row.commits);
        EXPECT_EQ(QFileInfo::exists(at("half.txt")), row.commits);
        if (row.commits) {
            ASSERT_TRUE(QFile::rename(at("half.txt"), before));
            pane->reload(true);
            ASSERT_TRUE(waitFor([&] { return !pane->isListing() && pane->allItems().size() == 3; }));
        } else {
            QTest::keyClick(field, Qt::Key_Escape);
            ASSERT_TRUE(pane->actions().renaming().isEmpty());
        }
    }
}

// A field whose item vanished while the user typed into it says so, and the keys typed for
// it (Ctrl+A, the name, Return, Return) rename nothing else: they go nowhere until Return.
TEST_F(RenameFieldTest, KeysForAFieldWhoseItemVanishedGoNowhere)
{
    RenameField *field = editing("a.txt", QStringLiteral("y"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    ASSERT_TRUE(QFile::remove(at("a.txt")));
    pane->reload(true);
    ASSERT_TRUE(waitFor([&] { return pane->actions().renaming().isEmpty() && pane->allItems().size() == 2; }));
    ASSERT_TRUE(pane->actions().alertMessage());
    EXPECT_TRUE(pane->actions().alertMessage()->contains(QStringLiteral("“a.txt” is no longer here"))) << pane->actions().alertMessage()->toStdString();
    pane->actions().setAlertMessage(std::nullopt);

    QTest::keyClick(keyTarget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keyTarget(), QStringLiteral(".txt"));
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->selection().isEmpty()) << "keys meant for the field picked items";
    EXPECT_FALSE(PaneItemActions::of(pane.get())->batchRename()) << "a Return opened a batch rename";
    EXPECT_TRUE(QFileInfo::exists(at("b.txt")));
    EXPECT_TRUE(QFileInfo::exists(at("c.txt")));

    // After the Return the view has its keys again: an arrow picks an item.
    ASSERT_TRUE(pane->selection().isEmpty());
    QTest::keyClick(keyTarget(), Qt::Key_Right);
    EXPECT_TRUE(waitFor([&] { return pane->selection().size() == 1; }));
}
