/*
 * Builds pinned rows from made-up files and checks what their tiles show and report. A row gets
 * its pins and three callbacks, for opening, showing and unpinning; the tests drive tiles by
 * mouse, button or menu entry and read back the URLs the callbacks recorded. The last test skips
 * the row and asks the static lineFor how a folder name and key share a given width.
 */
#include "workspaces/views/PinnedFilesRow.h"


#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// The state is handed in, not looked up on disk, so the paths need not exist. Each call makes a
// new id, so pins differ even with equal paths.
WorkspaceFile pin(const QString &path, const WorkspaceItemState &state = WorkspaceItemState::found())
{
    return WorkspaceFile{QUuid::createUuid(), QUrl::fromLocalFile(path), state};
}

TEST(PinnedFilesRow, HintAndKeysFollowThePinsOrder)
{
    const QList<WorkspaceFile> four = {pin("/a/1.txt"), pin("/a/2.txt"), pin("/a/3.txt"), pin("/a/4.txt")};
    PinnedFilesRow row(four, {}, [](const WorkspaceFile &) {}, [](const QUrl &) {}, [](const WorkspaceFile &) {});
    // Stops the test here on a wrong count, since the loop below indexes four tiles.
    ASSERT_EQ(row.tiles().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row.tiles().at(i)->key(), PinnedFilesRow::keyText(i));
    EXPECT_EQ(row.hint(), QStringLiteral("%1 to %2 open them").arg(PinnedFilesRow::keyText(0), PinnedFilesRow::keyText(3)));
    // Without this, a keyText that ignored its index would still pass the checks above.
    EXPECT_NE(PinnedFilesRow::keyText(0), PinnedFilesRow::keyText(3));

    PinnedFilesRow one({pin("/a/1.txt")}, {}, [](const WorkspaceFile &) {}, [](const QUrl &) {}, [](const WorkspaceFile &) {});
    EXPECT_EQ(one.hint(), QStringLiteral("%1 opens it").arg(PinnedFilesRow::keyText(0)));
}

TEST(PinnedFilesRow, APinThatCantBeReachedOnlyUnpins)
{
    // The callbacks hold these lists by reference, so they are declared before the row and outlive
    // it.
    QList<QUrl> opened;
    QList<QUrl> unpinned;
    const QList<WorkspaceFile> pins = {pin("/a/here.txt"), pin("/a/gone.txt", WorkspaceItemState::missing())};
    PinnedFilesRow row(
        pins, {}, [&](const WorkspaceFile &f) { opened << f.url; }, [](const QUrl &) {},
        [&](const WorkspaceFile &f) { unpinned << f.url; });
    PinnedTile *found = row.tiles().at(0);
    PinnedTile *missing = row.tiles().at(1);
    // The whole list is compared, so one extra entry fails; for the reachable pin just the first
    // title matters.
    EXPECT_EQ(missing->menuTitles(), QStringList{QStringLiteral("Unpin")});
    EXPECT_EQ(found->menuTitles().first(), QStringLiteral("Open"));
    EXPECT_TRUE(missing->accessibleName().endsWith(QStringLiteral(", can’t find it")));
    // The row is never shown, so the tiles are sized by hand to put the click point (75, 40)
    // inside them.
    missing->resize(150, 130);
    found->resize(150, 130);
    QTest::mouseClick(missing, Qt::LeftButton, {}, QPoint(75, 40));
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(75, 40));
    // Exactly one URL: the click on the missing tile added nothing and this one opened its file
    // once.
    EXPECT_EQ(opened, QList<QUrl>{pins.at(0).url});
    // The hover button unpins even a pin that can't be reached.
    missing->unpinButton()->click();
    EXPECT_EQ(unpinned, QList<QUrl>{pins.at(1).url});
}

TEST(PinnedFilesRow, BothShowEntriesOpenTheFilesFolderInThisWindow)
{
    QList<QUrl> shown;
    const QList<WorkspaceFile> pins = {pin("/a/here.txt")};
    PinnedFilesRow row(
        pins, {}, [](const WorkspaceFile &) {}, [&](const QUrl &url) { shown << url; }, [](const WorkspaceFile &) {});
    QMenu menu;
    row.tiles().at(0)->fillMenu(menu);
    for (const QString &title : {QStringLiteral("Show in Its Folder"), QStringLiteral("Open Item Location")}) {
        // Cleared each round, or the second entry would find two URLs in the list.
        shown.clear();
        QAction *entry = nullptr;
        for (QAction *action : menu.actions())
            if (action->text() == title)
                entry = action;
        ASSERT_TRUE(entry) << title.toStdString();
        EXPECT_TRUE(entry->isEnabled()) << title.toStdString();
        entry->trigger();
        // The callback gets the file's own URL, /a/here.txt, not that of the folder /a.
        EXPECT_EQ(shown, QList<QUrl>{pins.at(0).url}) << title.toStdString();
    }
}

}

namespace {

// The folder line of a pinned tile at its narrowest (128 points, 110 of text): the folder is
// whole when it fits, the key giving way before the folder is cut.
TEST(PinnedFilesRow, TheFolderIsWholeBeforeTheKeyShowsBesideIt)
{
    const QString key = QStringLiteral("Meta+Alt+1");
    struct PinLineCase {
        const char *folder;
        double width;
        bool whole;
        bool key;
    };
    const PinLineCase cases[] = {
        {"Documents", 110, true, false},  // the key would cut it: the key goes
        {"Documents", 400, true, true},   // room for both
        {"Downloads and more of the photographs from last summer", 110, false, false},
        {"", 110, true, true},
    };
    for (const PinLineCase &c : cases) {
        const PinnedTile::Line line = PinnedTile::lineFor(QString::fromUtf8(c.folder), key, c.width);
        // A shortened folder no longer equals its input, so whole = false expects lineFor to have
        // cut the text. The long name loses the key as well, while an empty one leaves the line to
        // the key.
        EXPECT_EQ(line.folder == QString::fromUtf8(c.folder), c.whole) << c.folder << " " << c.width;
        EXPECT_EQ(line.showsKey, c.key) << c.folder << " " << c.width;
    }
}

}
