#include "support/Eventually.h"
#include "support/FixtureDrives.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/window/SortToolbarMenu.h"
#include "browser/model/FileTrashActions.h"
#include "browser/model/ColumnListings.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneInPlace.h"
#include "browser/preview/views/FolderPreview.h"
#include "browser/preview/views/PreviewPane.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/FileListView.h"
#include "browser/views/ListRows.h"
#include "browser/views/PaneItemModel.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QMenu>

#include <unistd.h>

namespace {

FileListView *shownList(MainWindow &window)
{
    for (FileListView *view : window.findChildren<FileListView *>())
        if (view->isVisible())
            return view;
    return nullptr;
}

// Shows `window` at `size` and waits until its pane has listed the folder it opened on.
void showLoaded(MainWindow &window, QSize size = QSize(1200, 800))
{
    window.resize(size);
    window.show();
    DirectoryModel *pane = window.state().active();
    ASSERT_TRUE(pane);
    ASSERT_EVENTUALLY(pane->state().isLoaded());
}

// The names the list shows, top to bottom.
QStringList shownNames(FileListView *list)
{
    QStringList names;
    PaneItemModel *model = list->itemModel();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(QFileInfo(model->pathAt(model->index(row, 0))).fileName());
    return names;
}

// A drive that comes and goes with a trashed item on it: the program's volumes are the
// fixture's from the start (none but the root), then the stick is mounted and unmounted.
struct ComingDrive {
    explicit ComingDrive(TempHome &home) : home(home), table(home.path(QStringLiteral(".system/mountinfo")))
    {
        if (QFile file(table); file.open(QIODevice::ReadOnly))
            before = file.readAll();
        Volumes::shared().applyMountInfo(before);
    }
    // The stick's trash is on it before it is mounted; the mount table then names it.
    void mount()
    {
        const QString uid = QString::number(::getuid());
        home.file(QStringLiteral("Stick/.Trash-") + uid + QStringLiteral("/files/away.txt"), "away");
        home.file(QStringLiteral("Stick/.Trash-") + uid + QStringLiteral("/info/away.txt.trashinfo"),
                  "[Trash Info]\nPath=away.txt\nDeletionDate=2026-03-04T05:06:07\n");
        fixtureDrive(home, QStringLiteral("Stick"));
        QFile mounted(table);
        ASSERT_TRUE(mounted.open(QIODevice::ReadOnly));
        Volumes::shared().applyMountInfo(mounted.readAll());
    }
    void unmount()
    {
        QFile unmounted(table);
        ASSERT_TRUE(unmounted.open(QIODevice::WriteOnly | QIODevice::Truncate));
        unmounted.write(before);
        unmounted.close();
        Volumes::shared().applyMountInfo(before);
    }
    TempHome &home;
    const QString table;
    QByteArray before;
};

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
    ASSERT_NO_FATAL_FAILURE(showLoaded(window));
    DirectoryModel *pane = window.state().active();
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

// The Trash sorts by where its items were and by when they were trashed, from the headers and
// the Sort button, across the home trash and a drive's; out of the Trash the order by place
// is neither offered nor kept.
TEST(TrashWindow, SortsByWhereItemsWereAndByWhenTheyWereTrashed)
{
    TempHome home;
    const QString uid = QString::number(::getuid());
    fixtureDrive(home, QStringLiteral("Drive"));
    const struct {
        QString trash;
        QString name;
        QString was;
        QString when;
    } items[] = {
        {QStringLiteral(".local/share/Trash"), QStringLiteral("zeta.txt"), home.path(QStringLiteral("Docs/zeta.txt")),
         QStringLiteral("2026-05-01T10:00:00")},
        {QStringLiteral("Drive/.Trash-") + uid, QStringLiteral("alpha.txt"), QStringLiteral("Work/alpha.txt"),
         QStringLiteral("2026-03-04T05:06:07")},
        {QStringLiteral("Drive/.Trash-") + uid, QStringLiteral("mid.txt"), QStringLiteral("Old/mid.txt"),
         QStringLiteral("2025-01-02T03:04:05")},
    };
    for (const auto &item : items) {
        home.file(item.trash + QStringLiteral("/files/") + item.name, "x");
        home.file(item.trash + QStringLiteral("/info/") + item.name + QStringLiteral(".trashinfo"),
                  "[Trash Info]\nPath=" + item.was.toUtf8() + "\nDeletionDate=" + item.when.toUtf8() + "\n");
    }

    registerBrowserParts();
    MainWindow window(AppSettings::shared(), home.path());
    ASSERT_NO_FATAL_FAILURE(showLoaded(window));
    DirectoryModel *pane = window.state().active();
    pane->goTo(Trash::homeFilesFolder());
    ASSERT_EVENTUALLY(pane->currentFolder() == Trash::homeFilesFolder() && pane->state().isLoaded());
    pane->setViewMode(ViewMode::list);
    const auto list = [&window] { return shownList(window); };
    ASSERT_EVENTUALLY(list() && list()->itemModel()->rowCount() == 3);

    const QStringList byPlace{QStringLiteral("zeta.txt"), QStringLiteral("mid.txt"), QStringLiteral("alpha.txt")};
    const QStringList byWhen{QStringLiteral("mid.txt"), QStringLiteral("alpha.txt"), QStringLiteral("zeta.txt")};
    const auto reversed = [](QStringList names) {
        std::reverse(names.begin(), names.end());
        return names;
    };
    // Each header click: the order it gives, then the same header again reverses it.
    const struct {
        ListRows::Column column;
        SortField field;
        QStringList first;
    } clicks[] = {
        {ListRows::Column::trashedFrom, SortField::trashedFrom, byPlace}, // "~/Docs", "~/Drive/Old", "~/Drive/Work"
        {ListRows::Column::dateAdded, SortField::dateAdded, byWhen},               // trashed longest ago first
    };
    for (const auto &click : clicks) {
        SCOPED_TRACE(SortFields::rawValue(click.field).toStdString());
        Q_EMIT list()->header()->sectionClicked(int(click.column));
        ASSERT_FALSE(pane->sortOrder().isEmpty());
        EXPECT_EQ(pane->sortOrder().first().field, click.field);
        ASSERT_EVENTUALLY(shownNames(list()) == click.first) << shownNames(list()).join(u',').toStdString();
        EXPECT_EQ(list()->header()->sortIndicatorSection(), int(click.column));
        Q_EMIT list()->header()->sectionClicked(int(click.column));
        ASSERT_EVENTUALLY(shownNames(list()) == reversed(click.first)) << shownNames(list()).join(u',').toStdString();
    }

    // The Sort button offers the place in the Trash and picks it.
    QMenu menu;
    SortToolbarMenu::fillMenu(&menu, pane);
    auto *byPlaceAction = menu.findChild<QAction *>(QStringLiteral("sortBy.trashedFrom"));
    ASSERT_TRUE(byPlaceAction);
    EXPECT_EQ(byPlaceAction->text(), QStringLiteral("Original Location"));
    byPlaceAction->trigger();
    ASSERT_EVENTUALLY(shownNames(list()) == byPlace) << shownNames(list()).join(u',').toStdString();

    // Elsewhere: not offered, and the pane leaves that order behind.
    home.file(QStringLiteral("Elsewhere/b.txt"), "x");
    home.file(QStringLiteral("Elsewhere/a.txt"), "x");
    pane->goTo(home.path(QStringLiteral("Elsewhere")));
    ASSERT_EVENTUALLY(pane->currentFolder() == home.path(QStringLiteral("Elsewhere")) && pane->state().isLoaded());
    // The folder's choices are settled once its listing arrives.
    ASSERT_EVENTUALLY(SortOrders::fieldOf(pane->sortOrder()) != std::optional<SortField>(SortField::trashedFrom));
    QMenu elsewhere;
    SortToolbarMenu::fillMenu(&elsewhere, pane);
    EXPECT_FALSE(elsewhere.findChild<QAction *>(QStringLiteral("sortBy.trashedFrom")));
}

// The side pane of an item in the Trash says where it was and when it was trashed, never the
// Trash's own folder: a file's rows, and a folder's way to its old place.
TEST(TrashWindow, TheSidePaneOfATrashedItemSaysWhereItWasAndWhenItWasTrashed)
{
    TempHome home;
    home.file(QStringLiteral(".local/share/Trash/files/letter.txt"), "x");
    home.file(QStringLiteral(".local/share/Trash/info/letter.txt.trashinfo"),
              "[Trash Info]\nPath=" + home.path(QStringLiteral("Documents/Letters/letter.txt")).toUtf8()
                  + "\nDeletionDate=2026-05-01T10:00:00\n");
    home.file(QStringLiteral(".local/share/Trash/files/Drafts/a.txt"), "x");
    home.file(QStringLiteral(".local/share/Trash/info/Drafts.trashinfo"),
              "[Trash Info]\nPath=" + home.path(QStringLiteral("Documents/Drafts")).toUtf8()
                  + "\nDeletionDate=2026-05-02T10:00:00\n");

    registerBrowserParts();
    MainWindow window(AppSettings::shared(), home.path());
    ASSERT_NO_FATAL_FAILURE(showLoaded(window, QSize(1280, 800)));
    DirectoryModel *pane = window.state().active();
    pane->goTo(Trash::homeFilesFolder());
    ASSERT_EVENTUALLY(pane->currentFolder() == Trash::homeFilesFolder() && pane->state().isLoaded()
                      && pane->items().size() == 2);
    pane->setShowPreview(true);

    pane->selection().set({Trash::homeFilesFolder() + QStringLiteral("/letter.txt")});
    PreviewPane *preview = nullptr;
    ASSERT_EVENTUALLY((preview = window.findChild<PreviewPane *>()) && preview->isVisible());
    // The text beside a row's label in the pane's grid of facts.
    const auto rowValue = [preview](const QString &label) -> QString {
        for (QGridLayout *grid : preview->findChildren<QGridLayout *>())
            for (int i = 0; i < grid->count(); ++i) {
                auto *name = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
                if (!name || name->text() != label)
                    continue;
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                if (QLayoutItem *beside = grid->itemAtPosition(row, column + 1))
                    if (auto *value = qobject_cast<QLabel *>(beside->widget()))
                        return value->text();
            }
        return QStringLiteral("<no row %1>").arg(label);
    };
    ASSERT_EVENTUALLY(rowValue(QStringLiteral("Original Location")) == QStringLiteral("~/Documents/Letters"))
        << rowValue(QStringLiteral("Original Location")).toStdString();
    EXPECT_NE(rowValue(QStringLiteral("Trashed")), QStringLiteral("<no row Trashed>"));
    for (QLabel *label : preview->findChildren<QLabel *>()) {
        if (label->isVisible()) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("Trash/files"))) << label->text().toStdString();
        }
    }

    pane->selection().set({Trash::homeFilesFolder() + QStringLiteral("/Drafts")});
    FolderPreview *folder = nullptr;
    ASSERT_EVENTUALLY((folder = window.findChild<FolderPreview *>()) && folder->isVisible());
    QStringList crumbs;
    for (const QToolButton *button : folder->findChild<FolderPathLine *>()->findChildren<QToolButton *>())
        crumbs << button->text();
    EXPECT_TRUE(crumbs.contains(QStringLiteral("Documents"))) << crumbs.join(u',').toStdString();
    EXPECT_FALSE(crumbs.contains(QStringLiteral("Trash")) || crumbs.contains(QStringLiteral("files")))
        << crumbs.join(u',').toStdString();
}

// A drive mounted while the Trash is open brings its trash's items into the list, and they
// go again when it is unmounted.
TEST(TrashWindow, TheOpenTrashFollowsDrivesAsTheyComeAndGo)
{
    TempHome home;
    home.file(QStringLiteral(".local/share/Trash/files/here.txt"), "here");
    home.file(QStringLiteral(".local/share/Trash/info/here.txt.trashinfo"),
              "[Trash Info]\nPath=/x/here.txt\nDeletionDate=2026-03-04T05:06:07\n");
    ComingDrive drive(home);

    registerBrowserParts();
    MainWindow window(AppSettings::shared(), home.path());
    ASSERT_NO_FATAL_FAILURE(showLoaded(window));
    DirectoryModel *pane = window.state().active();
    pane->goTo(Trash::homeFilesFolder());
    ASSERT_EVENTUALLY(pane->currentFolder() == Trash::homeFilesFolder() && pane->state().isLoaded());
    const auto shownPaths = [pane] {
        QStringList paths;
        for (const FileItem &item : pane->items())
            paths.append(QFileInfo(item.path()).fileName());
        paths.sort();
        return paths;
    };
    ASSERT_EVENTUALLY(shownPaths() == QStringList{QStringLiteral("here.txt")});

    ASSERT_NO_FATAL_FAILURE(drive.mount());
    ASSERT_EVENTUALLY(shownPaths() == (QStringList{QStringLiteral("away.txt"), QStringLiteral("here.txt")}))
        << shownPaths().join(u',').toStdString();

    ASSERT_NO_FATAL_FAILURE(drive.unmount());
    ASSERT_EVENTUALLY(shownPaths() == QStringList{QStringLiteral("here.txt")}) << shownPaths().join(u',').toStdString();
}

// The Trash shown as a column beside a trashed folder opened after it, and the Trash opened in
// place in its enclosing folder's list, follow a drive as it comes and goes too: its trash's
// items come with it and go with it.
TEST(TrashWindow, TheTrashAsAColumnOrOpenedInPlaceFollowsDrivesAsTheyComeAndGo)
{
    struct Case {
        const char *name;
        ViewMode mode;
    };
    for (const Case &c : {Case{"column beside a trashed folder", ViewMode::columns},
                          Case{"opened in place", ViewMode::list}}) {
        SCOPED_TRACE(c.name);
        TempHome home;
        home.file(QStringLiteral(".local/share/Trash/files/Old/inside.txt"), "inside");
        home.file(QStringLiteral(".local/share/Trash/info/Old.trashinfo"),
                  "[Trash Info]\nPath=/x/Old\nDeletionDate=2026-03-04T05:06:07\n");
        ComingDrive drive(home);

        registerBrowserParts();
        MainWindow window(AppSettings::shared(), home.path());
        ASSERT_NO_FATAL_FAILURE(showLoaded(window));
        DirectoryModel *pane = window.state().active();
        const QString trash = Trash::homeFilesFolder();
        // The names the Trash shows, as this view holds them.
        std::function<QStringList()> shown;
        if (c.mode == ViewMode::columns) {
            pane->goTo(trash);
            ASSERT_EVENTUALLY(pane->currentFolder() == trash && pane->state().isLoaded());
            pane->setViewMode(ViewMode::columns);
            pane->navigate(trash + QStringLiteral("/Old"));
            ASSERT_EVENTUALLY(pane->currentFolder() == trash + QStringLiteral("/Old") && pane->state().isLoaded());
            shown = [&window, trash] {
                QStringList names;
                for (ColumnsView *view : window.findChildren<ColumnsView *>())
                    if (view->isVisible())
                        for (const FileItem &item : view->listings()->listing(trash).value_or(QList<FileItem>()))
                            names.append(item.name);
                names.sort();
                return names;
            };
        } else {
            pane->goTo(QFileInfo(trash).path());
            ASSERT_EVENTUALLY(pane->currentFolder() == QFileInfo(trash).path() && pane->state().isLoaded());
            pane->setViewMode(ViewMode::list);
            pane->inPlace().toggleOpenInPlace(trash, true, false);
            shown = [pane, trash] {
                QStringList names;
                for (const FileItem &item : pane->inPlace().nested().value(trash))
                    names.append(item.name);
                names.sort();
                return names;
            };
        }
        ASSERT_EVENTUALLY(shown() == QStringList{QStringLiteral("Old")}) << shown().join(u',').toStdString();

        ASSERT_NO_FATAL_FAILURE(drive.mount());
        ASSERT_EVENTUALLY(shown() == (QStringList{QStringLiteral("Old"), QStringLiteral("away.txt")}))
            << shown().join(u',').toStdString();

        ASSERT_NO_FATAL_FAILURE(drive.unmount());
        ASSERT_EVENTUALLY(shown() == QStringList{QStringLiteral("Old")}) << shown().join(u',').toStdString();
    }
}

// Folders shown inside a folder opened in place get their walked size as the folder's own
// rows do, never a lasting "…": a folder in an ordinary folder, a trashed folder in the Trash
// opened in place, and a folder in a drive's trash there.
TEST(TrashWindow, FoldersInsideAFolderOpenedInPlaceGetTheirWalkedSize)
{
    TempHome home;
    const QString uid = QString::number(::getuid());
    fixtureDrive(home, QStringLiteral("Drive"));
    const QString trash = Trash::homeFilesFolder();
    const struct {
        const char *name;
        QString opened; // the folder opened in place
        QString folder; // a folder shown inside it
        QString info;   // its trash info, for a trashed one
    } cases[] = {
        {"a folder inside a folder", home.path(QStringLiteral("Albums")), home.path(QStringLiteral("Albums/Summer")), {}},
        {"a folder in the Trash", trash, trash + QStringLiteral("/Old"), home.path(QStringLiteral(".local/share/Trash/info/Old.trashinfo"))},
        {"a folder in a drive's trash", trash, home.path(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/files/Trip")),
         home.path(QStringLiteral("Drive/.Trash-") + uid + QStringLiteral("/info/Trip.trashinfo"))},
    };
    for (const auto &c : cases) {
        home.file(c.folder.mid(home.path().size() + 1) + QStringLiteral("/photo.jpg"), QByteArray(20000, 'p'));
        if (!c.info.isEmpty())
            home.file(c.info.mid(home.path().size() + 1),
                      "[Trash Info]\nPath=/x/" + QFileInfo(c.folder).fileName().toUtf8() + "\nDeletionDate=2026-03-04T05:06:07\n");
    }

    registerBrowserParts();
    MainWindow window(AppSettings::shared(), home.path());
    ASSERT_NO_FATAL_FAILURE(showLoaded(window));
    DirectoryModel *pane = window.state().active();
    pane->setViewMode(ViewMode::list);
    const auto list = [&window] { return shownList(window); };
    // The size the list shows on a folder's row.
    const auto sizeText = [&](const QString &path) {
        if (!list())
            return QStringLiteral("(no list)");
        const QModelIndex row = list()->itemModel()->indexOfPath(path);
        if (!row.isValid())
            return QStringLiteral("(no row)");
        return list()->itemModel()->index(row.row(), int(ListRows::Column::size), row.parent()).data().toString();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = QFileInfo(c.opened).path();
        if (pane->currentFolder() != base) {
            pane->goTo(base);
            ASSERT_EVENTUALLY(pane->currentFolder() == base && pane->state().isLoaded());
        }
        pane->inPlace().toggleOpenInPlace(c.opened, true, false);
        ASSERT_EVENTUALLY(list() && list()->itemModel()->indexOfPath(c.folder).isValid());
        ASSERT_EVENTUALLY(sizeText(c.folder).contains(QStringLiteral("KB"))) << "it reads " << sizeText(c.folder).toStdString();
    }
}

// A link to a folder reads as a link to a folder wherever it lies: in the Trash (its target
// absolute, or relative to where it was, as put back it leads there again) as outside, never
// as a document of the link's own length.
TEST(TrashWindow, ALinkToAFolderShowsAsALinkToAFolderInTheTrashAsOutside)
{
    TempHome home;
    home.file(QStringLiteral("Work/Docs/note.txt"), "note");
    const QString trash = Trash::homeFilesFolder();
    const QString absolute = home.link(QStringLiteral(".local/share/Trash/files/docs-absolute"), home.path(QStringLiteral("Work/Docs")));
    home.file(QStringLiteral(".local/share/Trash/info/docs-absolute.trashinfo"),
              "[Trash Info]\nPath=" + home.path(QStringLiteral("Work/docs-absolute")).toUtf8() + "\nDeletionDate=2026-03-04T05:06:07\n");
    // Relative: "Docs" beside where it was, in ~/Work.
    const QString relative = home.path(QStringLiteral(".local/share/Trash/files/docs-relative"));
    ASSERT_EQ(::symlink("Docs", QFile::encodeName(relative).constData()), 0);
    home.file(QStringLiteral(".local/share/Trash/info/docs-relative.trashinfo"),
              "[Trash Info]\nPath=" + home.path(QStringLiteral("Work/docs-relative")).toUtf8() + "\nDeletionDate=2026-03-04T05:06:07\n");
    const QString outside = home.path(QStringLiteral("Work/docs-outside"));
    ASSERT_EQ(::symlink("Docs", QFile::encodeName(outside).constData()), 0);

    registerBrowserParts();
    MainWindow window(AppSettings::shared(), home.path());
    ASSERT_NO_FATAL_FAILURE(showLoaded(window));
    DirectoryModel *pane = window.state().active();
    pane->setViewMode(ViewMode::list);
    const auto list = [&window] { return shownList(window); };
    const auto shown = [&](const QString &path, ListRows::Column column) {
        const QModelIndex row = list()->itemModel()->indexOfPath(path);
        return list()->itemModel()->index(row.row(), int(column), row.parent()).data().toString();
    };
    const struct {
        const char *name;
        QString folder;
        QString link;
    } cases[] = {
        {"in the Trash, its target absolute", trash, absolute},
        {"in the Trash, its target beside where it was", trash, relative},
        {"outside the Trash", home.path(QStringLiteral("Work")), outside},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (pane->currentFolder() != c.folder) {
            pane->goTo(c.folder);
            ASSERT_EVENTUALLY(pane->currentFolder() == c.folder && pane->state().isLoaded());
        }
        ASSERT_EVENTUALLY(list() && list()->itemModel()->indexOfPath(c.link).isValid());
        EXPECT_EQ(shown(c.link, ListRows::Column::kind), QStringLiteral("Link to Folder"));
        EXPECT_EQ(shown(c.link, ListRows::Column::size), QStringLiteral("--")) << "not the link's own length";
        pane->selection().set({c.link});
        const std::optional<FileItem> item = pane->selectedItem();
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->linkedFolder(), home.path(QStringLiteral("Work/Docs")));
    }
}
