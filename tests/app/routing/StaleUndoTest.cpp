#include "app/routing/RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "browser/fileops/FileOperationRecord.h"
#include "browser/model/PaneFileActions.h"

#include <QAction>
#include <QFile>

namespace {

// An undo whose items were all deleted for good since does nothing, says so with the
// problem look instead of a success's check, and leaves Edit › Undo.
class StaleUndo : public RoutingFixture {};

TEST_F(StaleUndo, AnUndoWhoseItemsAreGoneSaysSoAndLeavesTheMenu)
{
    open(documents);
    const QString copy = home.file(QStringLiteral("Documents/report 2.txt"), "numbers");
    FileOperationRecord record;
    record.copies = {copy};
    pane()->actions().registerUndo(record, QStringLiteral("Duplicate"));
    QAction *undo = window->findChild<QAction *>(QStringLiteral("undo"));
    ASSERT_TRUE(undo);
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->text().contains(QStringLiteral("Duplicate"))) << qPrintable(undo->text());
    ASSERT_TRUE(QFile::remove(copy)); // deleted for good outside the program

    undo->trigger();
    ASSERT_EVENTUALLY(pane()->actions().alertMessage().has_value());
    EXPECT_TRUE(pane()->actions().alertMessage()->contains(QStringLiteral("Nothing to undo")))
        << qPrintable(*pane()->actions().alertMessage());
    const std::optional<PaneToast> toast = pane()->actions().toast();
    EXPECT_FALSE(toast && toast->message.contains(QStringLiteral("Undid"))) << "no success for a non-event";
    EXPECT_FALSE(undo->isEnabled() && undo->text().contains(QStringLiteral("Duplicate"))) << "the step left the stack";
    EXPECT_TRUE(QFileInfo::exists(report)) << "nothing else was touched";
}

}
