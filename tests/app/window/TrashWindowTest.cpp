#include "support/Eventually.h"
#include "support/FixtureDrives.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "browser/model/FileTrashActions.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/FileListView.h"
#include "browser/views/ListRows.h"
#include "browser/views/PaneItemModel.h"
#include "platform/Trash.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHeaderView>

#include <unistd.h>

namespace {

FileListView *shownList(MainWindow &window)
{
    for (FileListView *view : window.findChildren<FileListView *>())
        if (view->isVisible())
            return view;
    return nullptr;
}

}

// A file another program trashed on a mounted drive is in the Trash, with where it was and
// when, and Put Back takes it home to the drive.
TEST(TrashWindow, AFileTrashedOnADriveShowsInTheTrashWithItsPlaceAndPutBackRestoresIt)
{
    TempHome home;
    const QString uid = QString::number(::getuid());
    const QString drive = fixtureDrive(home, QStringLiteral("Drive"));
    home.folder(QStringLiteral("Drive/Work"));
    const QString item = home.file(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/files/plan.txt"), "plan");
    home.file(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/info/plan.txt.trashinfo"),
              "[Trash Info]\nPath=Work/plan.txt\nDeletionDate=2026-03-04T05:06:07\n");
    home.folder(QStringLiteral(".local/share/Trash/files"));
    home.folder(QStringLiteral(".local/share/Trash/info"));

    registerBrowserParts();
    MainWindow window(AppSettings::shared(), home.path());
    window.resize(1200, 800);
    window.show();
    DirectoryModel *pane = window.state().active();
    ASSERT_TRUE(pane);
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    pane->goTo(Trash::homeFilesFolder()); // where the sidebar's Trash goes
    ASSERT_EVENTUALLY(pane->currentFolder() == Trash::homeFilesFolder() && pane->state().isLoaded());
    pane->setViewMode(ViewMode::list);
    // The list shown now (a change of place may build it anew).
    const auto list = [&window] { return shownList(window); };
    ASSERT_EVENTUALLY(list() && list()->itemModel()->indexOfPath(item).isValid());

    const int column = int(ListRows::Column::trashedFrom);
    EXPECT_FALSE(list()->header()->isSectionHidden(column));
    EXPECT_EQ(list()->header()->visualIndex(column), 1) << "next to the name";
    EXPECT_EQ(list()->itemModel()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Original Location"));
    const QModelIndex row = list()->itemModel()->indexOfPath(item);
    // The drive lies in the fixture home, so its folders are written from "~".
    EXPECT_EQ(list()->itemModel()->index(row.row(), column, row.parent()).data().toString(), QStringLiteral("~/Drive/Work"));
    EXPECT_TRUE(list()->itemModel()->index(row.row(), 0, row.parent()).data(Qt::ToolTipRole).toString().contains(
        QStringLiteral("Was in ~/Drive/Work")));
    EXPECT_EQ(list()->itemModel()->index(row.row(), int(ListRows::Column::dateAdded), row.parent()).data().toString(),
              ListRows::listDateText(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))));

    // Sorting by when items were trashed is the Date Added header; the place sorts nothing.
    const SortOrder before = pane->sortOrder();
    Q_EMIT list()->header()->sectionClicked(column);
    EXPECT_EQ(pane->sortOrder(), before);
    Q_EMIT list()->header()->sectionClicked(int(ListRows::Column::dateAdded));
    ASSERT_FALSE(pane->sortOrder().isEmpty());
    EXPECT_EQ(pane->sortOrder().first().field, SortField::dateAdded);

    pane->selection().set({item});
    FileTrashActions::of(pane)->putBack(pane->actions().orderedAsShown({item}));
    ASSERT_EVENTUALLY(QFileInfo::exists(drive + QStringLiteral("/Work/plan.txt")));
    EXPECT_FALSE(QFileInfo::exists(item));
    // The emptied Trash shows its empty state in place of the list.
    ASSERT_EVENTUALLY(pane->items().isEmpty() && (!list() || !list()->itemModel()->indexOfPath(item).isValid()));

    // Elsewhere the column is not there.
    pane->goTo(home.path());
    ASSERT_EVENTUALLY(pane->currentFolder() == home.path() && pane->state().isLoaded());
    ASSERT_EVENTUALLY(list() && list()->header()->isSectionHidden(column));
}
