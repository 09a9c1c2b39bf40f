// The archive views as the preview pane and Peek show them: made through the makers the
// program registers at start-up, on archives written here with libarchive.
#include "browser/views/ViewFixture.h"
#include "support/ArchiveFixture.h"
#include "support/OnMainThread.h"
#include "support/UnnamedParts.h"

#include "browser/preview/PeekStageKind.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/views/IconGridView.h"
#include "browser/preview/views/PreviewPane.h"
#include "platform/Archive.h"
#include "platform/PathText.h"
#include "tools/archive/ArchiveLoader.h"
#include "tools/archive/ArchiveRowModel.h"
#include "tools/archive/views/ArchiveBrowser.h"
#include "tools/archive/views/ArchiveContents.h"
#include "tools/archive/views/ArchiveFileStage.h"
#include "tools/archive/views/ArchiveList.h"
#include "tools/archive/views/ArchiveParts.h"
#include "tools/archive/views/ArchiveRowView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;

QByteArray archiveViewsPng()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}

class ArchiveViews : public ViewTest {
protected:
    void SetUp() override
    {
        registerArchiveViews();
        folder = home.folder(QStringLiteral("box"));
        ASSERT_TRUE(ArchiveFixture::write(folder + QStringLiteral("/Project.zip"), Format::zip,
                                          {Entry::file("Project/readme.md", "# hi"), Entry::file("Project/src/run.sh", "#!/bin/sh\necho hi\n"),
                                           Entry::file("Project/art/logo.png", archiveViewsPng()),
                                           Entry::file("Project/art/big.bin", QByteArray(300000, 'b'))}));
        pane = open(QStringLiteral("box"), ViewMode::list);
        PaneServices services = pane->services();
        services.openWithSystem = [this](const QString &path, OpenWay way) {
            onMainThread([this, path, way] { opened.append({path, way}); });
            return QString();
        };
        services.isLaunchRisk = [](const QString &path) { return path.endsWith(QLatin1String(".sh")); };
        pane->setServices(services);
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitFor([&] { return !pane || !pane->isOpening(); }));
        ArchiveViewMakers::setMakers({}, {});
        Archive::setAvailableBytesForTests({});
    }
    FileItem itemOf(const QString &name) const
    {
        for (const FileItem &item : pane->allItems())
            if (item.name == name)
                return item;
        ADD_FAILURE() << name.toStdString();
        return {};
    }
    // The rows' ids as the list shows them.
    static QStringList ids(const ArchiveList *list)
    {
        QStringList shown;
        for (const ArchiveRows::Row &row : list->rows()->rows())
            shown.append(row.node->id);
        return shown;
    }
    // The row of an entry as assistive technology reaches it.
    static QAccessibleInterface *accessibleRow(ArchiveList *list, const QString &id)
    {
        QAccessibleInterface *listed = QAccessible::queryAccessibleInterface(list);
        if (!listed) {
            ADD_FAILURE() << "the list has no accessible interface";
            return nullptr;
        }
        EXPECT_EQ(listed->childCount(), list->rows()->rowCount());
        QAccessibleInterface *row = listed->child(list->rows()->rowOf(id));
        EXPECT_NE(row, nullptr) << id.toStdString();
        if (row) {
            EXPECT_EQ(listed->indexOfChild(row), list->rows()->rowOf(id));
        }
        return row;
    }
    static QPoint centreOf(ArchiveList *list, const QString &id)
    {
        const int row = list->rows()->rowOf(id);
        EXPECT_GE(row, 0) << id.toStdString();
        return list->visualRect(list->rows()->index(row)).center();
    }

    QString folder;
    std::unique_ptr<DirectoryModel> pane;
    QList<std::pair<QString, OpenWay>> opened;
};

TEST_F(ArchiveViews, ThePreviewPaneListsTheArchiveWithItsOneFolderOpen)
{
    PreviewPane view(pane.get(), {});
    show(view, QSize(360, 800));
    pane->selection().set({folder + QStringLiteral("/Project.zip")});
    auto *contents = qobject_cast<ArchiveContents *>(view.archiveView());
    ASSERT_NE(contents, nullptr);
    ASSERT_TRUE(waitFor([&] { return contents->state().isRead(); }));
    EXPECT_EQ(contents->openFolders(), QSet<QString>{QStringLiteral("Project")});
    EXPECT_EQ(ids(contents->list()), (QStringList{QStringLiteral("Project"), QStringLiteral("Project/art"),
                                                  QStringLiteral("Project/src"), QStringLiteral("Project/readme.md")}));
    EXPECT_TRUE(contents->summaryLabel()->text().startsWith(QStringLiteral("4 files in 3 folders \u00B7 ")));
    EXPECT_FALSE(contents->cutNote()->isVisibleTo(contents));
    EXPECT_FALSE(contents->lockNote()->isVisibleTo(contents));
    EXPECT_TRUE(contents->unpackButton()->isEnabled());
    EXPECT_EQ(contents->list()->parentWidget()->height(), ArchiveRows::paneListHeight(4));

    // A click on a folder's arrow opens it and picks nothing; a click on the row picks it too.
    ArchiveList *list = contents->list();
    const int artRow = list->rows()->rowOf(QStringLiteral("Project/art"));
    const QRect art = list->visualRect(list->rows()->index(artRow));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ArchiveRowView::arrowRect(art, 1).center());
    EXPECT_TRUE(contents->openFolders().contains(QStringLiteral("Project/art")));
    EXPECT_TRUE(list->rows()->picked().isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, QStringLiteral("Project/readme.md")));
    EXPECT_EQ(list->rows()->picked(), QStringLiteral("Project/readme.md"));
    EXPECT_EQ(ids(list).size(), 6);

    // Another file in the pane: the archive's list goes.
    pane->selection().set({});
    QCoreApplication::processEvents();
    EXPECT_EQ(view.archiveView(), nullptr);
}

TEST_F(ArchiveViews, ACopiedScriptIsOfferedOnlyAsADocumentNeverRun)
{
    PreviewPane view(pane.get(), {});
    show(view, QSize(360, 800));
    pane->selection().set({folder + QStringLiteral("/Project.zip")});
    auto *contents = qobject_cast<ArchiveContents *>(view.archiveView());
    ASSERT_NE(contents, nullptr);
    ASSERT_TRUE(waitFor([&] { return contents->state().isRead(); }));
    ArchiveList *list = contents->list();
    const int srcRow = list->rows()->rowOf(QStringLiteral("Project/src"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rows()->index(srcRow)).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, QStringLiteral("Project/src/run.sh")));
    ASSERT_TRUE(waitFor([&] { return pane->opening().launchRequest().has_value(); }));
    const LaunchRequest request = *pane->opening().launchRequest();
    EXPECT_TRUE(request.documentOnly);
    ASSERT_EQ(request.paths.size(), 1);
    EXPECT_TRUE(request.paths.first().endsWith(QStringLiteral("/run.sh")));
    EXPECT_TRUE(opened.isEmpty()); // nothing opened before the answer
    pane->opening().answerLaunch(request.id, LaunchAnswer::run);
    ASSERT_TRUE(waitFor([&] { return !pane->isOpening(); }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().second, OpenWay::asDocument);
    // A failed open shows in the alert.
    PaneServices services = pane->services();
    services.openWithSystem = [](const QString &, OpenWay) { return QStringLiteral("No application opens it."); };
    pane->setServices(services);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, QStringLiteral("Project/readme.md")));
    ASSERT_TRUE(waitFor([&] { return pane->actions().alertMessage().has_value(); }));
    EXPECT_EQ(*pane->actions().alertMessage(), QStringLiteral("No application opens it."));
}

TEST_F(ArchiveViews, LockedAndCutListingsSaySoAndUnpackSeesTheWholeArchive)
{
    QList<Entry> entries;
    for (int i = 0; i < 20000; ++i)
        entries.append(Entry::file("many/f" + QByteArray::number(i)));
    entries.append(Entry::file("many/last.bin", QByteArray(5'000'000, 'z')));
    ASSERT_TRUE(ArchiveFixture::write(folder + QStringLiteral("/many.tar"), Format::pax, entries));
    if (!ArchiveFixture::write(folder + QStringLiteral("/secret.zip"), Format::zip, {Entry::file("plans.txt", "x")}, "pw"))
        GTEST_SKIP() << "this libarchive cannot write encrypted zips";
    pane->reload(true);
    ASSERT_TRUE(settled(*pane));
    PreviewPane view(pane.get(), {});
    show(view, QSize(360, 800));

    pane->selection().set({folder + QStringLiteral("/secret.zip")});
    auto *locked = qobject_cast<ArchiveContents *>(view.archiveView());
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(waitFor([&] { return locked->state().isRead(); }));
    EXPECT_TRUE(locked->lockNote()->isVisibleTo(locked));
    EXPECT_FALSE(locked->unpackButton()->isEnabled());

    pane->selection().set({folder + QStringLiteral("/many.tar")});
    auto *cut = qobject_cast<ArchiveContents *>(view.archiveView());
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(waitFor([&] { return cut->state().isRead(); }));
    EXPECT_TRUE(cut->state().listing->isCut);
    EXPECT_TRUE(cut->cutNote()->isVisibleTo(cut));
    EXPECT_EQ(cut->cutNote()->text(), QStringLiteral("The first %1 items. Unpack it to see them all.").arg(QLocale().toString(20000)));
    // The first 20000 entries hold no bytes; the one left out holds 5 MB, more than there is
    // room for: Unpack refuses by the whole archive's size, before anything is written.
    Archive::setAvailableBytesForTests([](const QString &) { return std::optional<qint64>(Archive::kRoomMargin + 1'000'000); });
    cut->unpackButton()->click();
    ASSERT_TRUE(waitFor([&] { return pane->actions().alertMessage().has_value(); }));
    EXPECT_EQ(*pane->actions().alertMessage(), QStringLiteral("Couldn't unpack “many.tar”: ")
                                         + Archive::Failure::of(Archive::Failure::Kind::noRoom, 5'000'000).description());
}

TEST_F(ArchiveViews, PeekBrowsesSearchesAndPreviewsAPictureFromInside)
{
    PeekStage stage;
    stage.setPane(pane.get());
    show(stage, QSize(1000, 640));
    stage.setItem(itemOf(QStringLiteral("Project.zip")));
    auto *browser = qobject_cast<ArchiveBrowser *>(stage.archiveView());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(waitFor([&] { return browser->state().isRead(); }));
    // Each state of the browser is read with a name for every control.
    const auto expectNamed = [browser](const char *state) {
        const QString unnamed = UnnamedParts::unnamedIn(browser);
        EXPECT_TRUE(unnamed.isEmpty()) << state << ", no name:\n" << unnamed.toStdString();
    };
    // The first file of the one folder is picked and copied for its preview.
    ASSERT_TRUE(browser->picked());
    EXPECT_EQ(browser->picked()->id, QStringLiteral("Project/readme.md"));
    ASSERT_NE(browser->fileStage(), nullptr);
    EXPECT_TRUE(browser->openCopyButton()->isEnabled());

    browser->searchField()->setText(QStringLiteral("LOGO"));
    EXPECT_EQ(ids(browser->list()), QStringList{QStringLiteral("Project/art/logo.png")});
    EXPECT_EQ(browser->list()->rows()->rows().first().place, std::optional<QString>(QStringLiteral("Project \u203A art")));
    // Down with the pick hidden by the search picks the first row.
    QTest::keyClick(browser->list(), Qt::Key_Down);
    ASSERT_EQ(browser->picked()->id, QStringLiteral("Project/art/logo.png"));
    QPointer<ArchiveFileStage> picture = browser->fileStage();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(waitFor([&] { return picture->copy().has_value(); }));
    ASSERT_TRUE(std::holds_alternative<QString>(*picture->copy()));
    const QString copy = std::get<QString>(*picture->copy());
    ASSERT_TRUE(waitFor([&] { return picture->preview() && picture->preview()->isLoaded(); }));
    EXPECT_EQ(picture->preview()->shownKind(), PeekStageKind::image);
    expectNamed("a picture picked");
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);

    browser->searchField()->setText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(browser->emptySearchLabel()->isVisibleTo(browser));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(browser->list(), &up);
    EXPECT_FALSE(up.isAccepted()); // no rows: the key goes on
    browser->searchField()->setText(QStringLiteral("  "));
    EXPECT_EQ(ids(browser->list()).size(), 4); // spaces only: the tree

    // Picking a folder shows its count and removes the picture's copy with its folder.
    browser->searchField()->clear();
    QTest::mouseClick(browser->list()->viewport(), Qt::LeftButton, {}, centreOf(browser->list(), QStringLiteral("Project/art")));
    EXPECT_EQ(browser->picked()->id, QStringLiteral("Project/art"));
    EXPECT_EQ(browser->placeholderLabel()->text(), QStringLiteral("2 files"));
    expectNamed("a folder picked");
    EXPECT_FALSE(browser->openCopyButton()->isEnabled());
    EXPECT_FALSE(picture);
    EXPECT_FALSE(QFileInfo::exists(copy.section(u'/', 0, -2)));
}

TEST_F(ArchiveViews, ABigEntryShowsWhyItIsNotPreviewed)
{
    // The volume lacks room for it above the margin.
    Archive::setAvailableBytesForTests([](const QString &) { return std::optional<qint64>(Archive::kRoomMargin + 1000); });
    ArchiveFileStage stage(pane.get(), folder + QStringLiteral("/Project.zip"),
                           [] {
                               Archive::Node node;
                               node.id = QStringLiteral("Project/art/big.bin");
                               node.name = QStringLiteral("big.bin");
                               node.size = 300000;
                               return node;
                           }());
    QSignalSpy done(&stage, &ArchiveFileStage::copyDone);
    ASSERT_TRUE(done.wait(10000));
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(*stage.copy()));
    EXPECT_EQ(stage.problemLabel()->text(), Archive::Failure::of(Archive::Failure::Kind::noRoom, 300000).description());
}

TEST_F(ArchiveViews, DraggingAFileOutCopiesItFirstAndEscapeOrLettingGoStopsIt)
{
    PreviewPane view(pane.get(), {});
    show(view, QSize(360, 800));
    pane->selection().set({folder + QStringLiteral("/Project.zip")});
    auto *contents = qobject_cast<ArchiveContents *>(view.archiveView());
    ASSERT_NE(contents, nullptr);
    ASSERT_TRUE(waitFor([&] { return contents->state().isRead(); }));
    ArchiveList *list = contents->list();
    QList<QUrl> dragged;
    list->setDragStarter([&](QMimeData *data) {
        dragged = data->urls();
        delete data;
    });
    const QString copies = Archive::copiesFolder();
    const auto copiesMade = [&] { return QDir(copies).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const qsizetype before = copiesMade();
    const QPoint readme = centreOf(list, QStringLiteral("Project/readme.md"));
    const QPoint away = readme + QPoint(60, 4);

    // Escape right after the drag began: no drag, whatever the worker finished.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, readme);
    QTest::mouseMove(list->viewport(), away);
    EXPECT_EQ(list->copyingId(), QStringLiteral("Project/readme.md"));
    EXPECT_TRUE(list->rows()->data(list->rows()->index(list->rows()->rowOf(QStringLiteral("Project/readme.md"))),
                                   ArchiveRowModel::CopyProgressRole).isValid());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(list->copyingId().isEmpty());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, away);
    ArchiveLoader::pool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dragged.isEmpty());
    EXPECT_EQ(copiesMade(), before); // nothing left of the stopped copy

    // Held until the copy is made: the drag carries the copy's URL.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, readme);
    QTest::mouseMove(list->viewport(), away);
    ASSERT_TRUE(waitFor([&] { return !dragged.isEmpty(); }));
    ASSERT_EQ(dragged.size(), 1);
    const QString path = PathText::pathOfUrl(dragged.first());
    EXPECT_TRUE(path.startsWith(copies + u'/'));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/readme.md")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("# hi"));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, away);
    EXPECT_EQ(copiesMade(), before + 1);

    // Folders are not dragged.
    dragged.clear();
    const QPoint projectRow = centreOf(list, QStringLiteral("Project")) + QPoint(40, 0);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, projectRow);
    QTest::mouseMove(list->viewport(), projectRow + QPoint(60, 4));
    EXPECT_TRUE(list->copyingId().isEmpty());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, projectRow + QPoint(60, 4));
}

TEST_F(ArchiveViews, EachRowOffersOpenACopyToAssistiveTechnologyForFilesOnly)
{
    if (!ArchiveFixture::write(folder + QStringLiteral("/secret.zip"), Format::zip,
                               {Entry::file("plans.txt", "x"), Entry::file("notes.txt", "y")}, "pw"))
        GTEST_SKIP() << "this libarchive cannot write encrypted zips";
    pane->reload(true);
    ASSERT_TRUE(settled(*pane));
    PreviewPane view(pane.get(), {});
    show(view, QSize(360, 800));
    pane->selection().set({folder + QStringLiteral("/Project.zip")});
    auto *contents = qobject_cast<ArchiveContents *>(view.archiveView());
    ASSERT_NE(contents, nullptr);
    ASSERT_TRUE(waitFor([&] { return contents->state().isRead(); }));
    ArchiveList *list = contents->list();
    const QString openCopy = QStringLiteral("Open a Copy");

    // A folder: pressing picks it (and opens it, as a click on its row does); no copy.
    QAccessibleInterface *art = accessibleRow(list, QStringLiteral("Project/art"));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->role(), QAccessible::ListItem);
    ASSERT_NE(art->actionInterface(), nullptr);
    EXPECT_FALSE(art->actionInterface()->actionNames().contains(openCopy));
    EXPECT_FALSE(art->state().selected);
    art->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(list->rows()->picked(), QStringLiteral("Project/art"));
    EXPECT_TRUE(contents->openFolders().contains(QStringLiteral("Project/art")));
    EXPECT_TRUE(accessibleRow(list, QStringLiteral("Project/art"))->state().selected);
    art->actionInterface()->doAction(openCopy);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(pane->opening().launchRequest().has_value());

    // A file: "Open a Copy" opens a copy as a double-click does.
    QAccessibleInterface *readme = accessibleRow(list, QStringLiteral("Project/readme.md"));
    ASSERT_NE(readme, nullptr);
    EXPECT_TRUE(readme->text(QAccessible::Name).startsWith(QStringLiteral("readme.md")));
    ASSERT_TRUE(readme->actionInterface()->actionNames().contains(openCopy));
    readme->actionInterface()->doAction(openCopy);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened.first().first.endsWith(QStringLiteral("/readme.md")));

    // A locked file offers it too, and the open fails in the pane's alert.
    pane->selection().set({folder + QStringLiteral("/secret.zip")});
    auto *locked = qobject_cast<ArchiveContents *>(view.archiveView());
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(waitFor([&] { return locked->state().isRead(); }));
    QAccessibleInterface *plans = accessibleRow(locked->list(), QStringLiteral("plans.txt"));
    ASSERT_NE(plans, nullptr);
    ASSERT_TRUE(plans->actionInterface()->actionNames().contains(openCopy));
    plans->actionInterface()->doAction(openCopy);
    ASSERT_TRUE(waitFor([&] { return pane->actions().alertMessage().has_value(); }));
    EXPECT_TRUE(pane->actions().alertMessage()->endsWith(Archive::Failure::of(Archive::Failure::Kind::locked).description()))
        << pane->actions().alertMessage()->toStdString();
    EXPECT_EQ(opened.size(), 1);
}

// Rows shown while the reading goes on: the first batch at once, the whole listing after,
// with the same rows a one-shot listing gives; a damage found later replaces the rows with
// its reason.
TEST_F(ArchiveViews, TheFirstRowsShowWhileTheRestIsReadAndEndAsTheWholeListing)
{
    QList<Entry> entries;
    for (int i = 0; i < 6000; ++i)
        entries.append(Entry::file("Photos/" + QByteArray(i % 2 ? "b" : "a") + "/p" + QByteArray::number(i) + ".txt",
                                   QByteArray(200, char('a' + i % 26))));
    entries.append(Entry::file("Photos/cover.txt", "the first file, read last"));
    ASSERT_TRUE(ArchiveFixture::write(folder + QStringLiteral("/many.tar.gz"), Format::tarGz, entries));
    QFile whole(folder + QStringLiteral("/many.tar.gz"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(folder + QStringLiteral("/cut.tar.gz"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    pane->reload(true);
    ASSERT_TRUE(settled(*pane));
    const auto oneShot = Archive::listing(folder + QStringLiteral("/many.tar.gz"), ArchiveState::kViewLimit);
    ASSERT_TRUE(std::holds_alternative<Archive::Listing>(oneShot));
    const QList<Archive::Node> &nodes = std::get<Archive::Listing>(oneShot).nodes;

    struct Seen {
        int page = -1;
        int rows = 0;
        QString summary;
        bool read = true;
    };
    // The preview pane.
    PreviewPane view(pane.get(), {});
    show(view, QSize(360, 800));
    for (const QString &name : {QStringLiteral("many.tar.gz"), QStringLiteral("cut.tar.gz")}) {
        SCOPED_TRACE(name.toStdString());
        pane->selection().set({folder + u'/' + name});
        auto *contents = qobject_cast<ArchiveContents *>(view.archiveView());
        ASSERT_NE(contents, nullptr);
        QList<Seen> seen;
        QObject::connect(contents->loader(), &ArchiveLoader::readSoFar, contents, [&] {
            auto *stack = contents->findChild<QStackedWidget *>();
            seen.append({stack->currentIndex(), contents->list()->rows()->rowCount(), contents->summaryLabel()->text(),
                         contents->state().isRead()});
        });
        ASSERT_TRUE(waitFor([&] { return contents->state().kind != ArchiveState::Kind::reading; }));
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.first().page, 2); // the list, not the placeholder
        EXPECT_GT(seen.first().rows, 1);
        EXPECT_EQ(seen.first().summary, QStringLiteral("Looking inside…"));
        EXPECT_FALSE(seen.first().read);
        if (name == QStringLiteral("cut.tar.gz")) {
            EXPECT_EQ(contents->state().kind, ArchiveState::Kind::failed);
            EXPECT_TRUE(contents->failureLabel()->isVisibleTo(contents));
            EXPECT_TRUE(contents->failureLabel()->text().startsWith(QStringLiteral("Can't look inside: ")));
            continue;
        }
        ASSERT_TRUE(contents->state().isRead());
        EXPECT_EQ(contents->openFolders(), ArchiveRows::initiallyOpen(nodes));
        const QList<ArchiveRows::Row> rows = ArchiveRows::rows(nodes, ArchiveRows::initiallyOpen(nodes), QString());
        EXPECT_TRUE(std::equal(rows.cbegin(), rows.cend(), contents->list()->rows()->rows().cbegin(),
                               contents->list()->rows()->rows().cend()));
        EXPECT_TRUE(contents->summaryLabel()->text().startsWith(QStringLiteral("%1 files in 3 folders").arg(QLocale().toString(6001))));
    }

    // Peek: a pick made while reading stays; with none the first file is picked at the end.
    for (const bool picksEarly : {true, false}) {
        SCOPED_TRACE(picksEarly);
        PeekStage stage;
        stage.setPane(pane.get());
        show(stage, QSize(1000, 640));
        stage.setItem(itemOf(QStringLiteral("many.tar.gz")));
        auto *browser = qobject_cast<ArchiveBrowser *>(stage.archiveView());
        ASSERT_NE(browser, nullptr);
        bool pickedWhileReading = false;
        QObject::connect(browser->loader(), &ArchiveLoader::readSoFar, browser, [&] {
            if (pickedWhileReading)
                return;
            EXPECT_FALSE(browser->picked()); // no copy is made for a pick that may change
            if (!picksEarly)
                return;
            const std::optional<Archive::Node> folderB = browser->list()->rows()->nodeOf(QStringLiteral("Photos/b"));
            ASSERT_TRUE(folderB);
            browser->pick(*folderB);
            pickedWhileReading = true;
        });
        ASSERT_TRUE(waitFor([&] { return browser->state().isRead(); }));
        ASSERT_TRUE(browser->picked());
        if (picksEarly) {
            ASSERT_TRUE(pickedWhileReading);
            EXPECT_EQ(browser->picked()->id, QStringLiteral("Photos/b"));
            EXPECT_EQ(browser->picked()->fileCount, 3000); // the node of the whole listing
            EXPECT_EQ(browser->placeholderLabel()->text(), QStringLiteral("%1 files").arg(QLocale().toString(3000)));
        } else {
            EXPECT_EQ(browser->picked()->id, QStringLiteral("Photos/cover.txt"));
        }
        EXPECT_TRUE(browser->summaryLabel()->text().startsWith(QStringLiteral("%1 files").arg(QLocale().toString(6001))));
    }
}

TEST_F(ArchiveViews, RightAndLeftOpenAndCloseFoldersInPeekAndMovePeekOnlyFromAFile)
{
    ASSERT_TRUE(ArchiveFixture::write(folder + QStringLiteral("/Zeta.zip"), Format::zip, {Entry::file("z.txt", "z")}));
    pane->reload(true);
    ASSERT_TRUE(settled(*pane));
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *view = new IconGridView(pane.get(), &host);
    layout->addWidget(view);
    auto *overlay = new PeekOverlay(&host, [this] { return pane.get(); }, {});
    show(host, QSize(1200, 760));
    pane->selection().set({folder + QStringLiteral("/Project.zip")});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(pane->opening().peek());
    ArchiveBrowser *browser = nullptr;
    ASSERT_TRUE(waitFor([&] {
        browser = qobject_cast<ArchiveBrowser *>(overlay->stage()->archiveView());
        return browser && browser->state().isRead();
    }));
    ASSERT_EQ(browser->picked()->id, QStringLiteral("Project/readme.md"));
    browser->list()->setFocus();
    const struct {
        Qt::Key key;
        const char *picked;
        bool artOpen;
        bool projectOpen;
    } steps[] = {
        {Qt::Key_Up, "Project/src", false, true},
        {Qt::Key_Up, "Project/art", false, true},
        {Qt::Key_Right, "Project/art", true, true},          // opens the folder
        {Qt::Key_Right, "Project/art/big.bin", true, true},  // steps into it
        {Qt::Key_Left, "Project/art", true, true},           // out to the folder above
        {Qt::Key_Left, "Project/art", false, true},          // closes it
        {Qt::Key_Left, "Project", false, true},
        {Qt::Key_Left, "Project", false, false},
        {Qt::Key_Right, "Project", false, true},
        {Qt::Key_Down, "Project/art", false, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.picked);
        QTest::keyClick(browser->list(), step.key);
        ASSERT_EQ(pane->opening().peekedItem()->name, QStringLiteral("Project.zip")) << "Peek moved on";
        ASSERT_TRUE(browser->picked());
        EXPECT_EQ(browser->picked()->id, QString::fromLatin1(step.picked));
        EXPECT_EQ(browser->openFolders().contains(QStringLiteral("Project/art")), step.artOpen);
        EXPECT_EQ(browser->openFolders().contains(QStringLiteral("Project")), step.projectOpen);
    }
    // On a file the arrows are Peek's again: Right shows the next item.
    QTest::keyClick(browser->list(), Qt::Key_Down);
    QTest::keyClick(browser->list(), Qt::Key_Down);
    ASSERT_EQ(browser->picked()->id, QStringLiteral("Project/readme.md"));
    QTest::keyClick(browser->list(), Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return pane->opening().peekedItem() && pane->opening().peekedItem()->name == QStringLiteral("Zeta.zip"); }));
}

TEST_F(ArchiveViews, AnArchiveInsideAnArchivePicksNothingByItselfAndNestsOnlySoDeep)
{
    // outer.zip holds level1.zip, which holds level2.zip, and so on.
    QByteArray inner;
    for (int level = 3; level >= 0; --level) {
        const QString path = home.path(QStringLiteral("level%1.zip").arg(level));
        const QList<Entry> entries = level == 3 ? QList<Entry>{Entry::file("deep.txt", "deep")}
                                                : QList<Entry>{Entry::file("level" + QByteArray::number(level + 1) + ".zip", inner)};
        ASSERT_TRUE(ArchiveFixture::write(level == 0 ? folder + QStringLiteral("/outer.zip") : path, Format::zip, entries));
        QFile written(level == 0 ? folder + QStringLiteral("/outer.zip") : path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        inner = written.readAll();
    }
    pane->reload(true);
    ASSERT_TRUE(settled(*pane));
    PeekStage stage;
    stage.setPane(pane.get());
    show(stage, QSize(1200, 700));
    stage.setItem(itemOf(QStringLiteral("outer.zip")));
    // The archive Peek shows picks its first file; each one inside picks nothing.
    QList<ArchiveBrowser *> browsers;
    auto *outer = qobject_cast<ArchiveBrowser *>(stage.archiveView());
    ASSERT_NE(outer, nullptr);
    browsers.append(outer);
    ASSERT_TRUE(waitFor([&] { return outer->state().isRead() && outer->fileStage(); }));
    EXPECT_EQ(outer->picked()->id, QStringLiteral("level1.zip"));
    for (int nested = 2; nested <= ArchiveBrowser::kMostNested; ++nested) {
        SCOPED_TRACE(nested);
        ArchiveBrowser *above = browsers.last();
        ArchiveBrowser *browser = nullptr;
        ASSERT_TRUE(waitFor([&] {
            const QList<ArchiveBrowser *> found = above->fileStage()->findChildren<ArchiveBrowser *>();
            browser = found.isEmpty() ? nullptr : found.first();
            return browser && browser->state().isRead();
        }));
        EXPECT_EQ(ArchiveBrowser::nesting(browser), nested);
        QTest::qWait(50);
        EXPECT_FALSE(browser->picked().has_value());
        EXPECT_EQ(browser->fileStage(), nullptr);
        browser->pick(browser->state().listing->nodes.first());
        ASSERT_NE(browser->fileStage(), nullptr);
        browsers.append(browser);
    }
    // The deepest stage refuses the archive in it: no copy, no further browser.
    ArchiveFileStage *deepest = browsers.last()->fileStage();
    ASSERT_TRUE(deepest->copy().has_value());
    ASSERT_TRUE(std::holds_alternative<Archive::Failure>(*deepest->copy()));
    EXPECT_TRUE(deepest->problemLabel()->isVisibleTo(deepest));
    EXPECT_TRUE(deepest->problemLabel()->text().contains(QStringLiteral("Open a Copy")));
    EXPECT_EQ(deepest->preview(), nullptr);
    EXPECT_EQ(stage.findChildren<ArchiveBrowser *>().size(), ArchiveBrowser::kMostNested);
}

TEST_F(ArchiveViews, PeeksListCutAtItsLimitSaysSoAlsoWhileFinding)
{
    QList<Entry> entries;
    for (int i = 0; i < 20010; ++i)
        entries.append(Entry::file("many/f" + QByteArray::number(i)));
    ASSERT_TRUE(ArchiveFixture::write(folder + QStringLiteral("/many.tar"), Format::pax, entries));
    pane->reload(true);
    ASSERT_TRUE(settled(*pane));
    PeekStage stage;
    stage.setPane(pane.get());
    show(stage, QSize(1000, 640));
    stage.setItem(itemOf(QStringLiteral("many.tar")));
    auto *browser = qobject_cast<ArchiveBrowser *>(stage.archiveView());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(waitFor([&] { return browser->state().isRead(); }));
    ASSERT_TRUE(browser->state().listing->isCut);
    EXPECT_TRUE(browser->cutNote()->isVisibleTo(browser));
    EXPECT_EQ(browser->cutNote()->text(), QStringLiteral("The first %1 items. Unpack it to see them all.").arg(QLocale().toString(20000)));
    browser->searchField()->setText(QStringLiteral("f20005"));
    EXPECT_TRUE(browser->emptySearchLabel()->isVisibleTo(browser));
    EXPECT_TRUE(browser->cutNote()->isVisibleTo(browser));
    EXPECT_EQ(browser->cutNote()->text(),
              QStringLiteral("Find inside looks through the first %1 items only. Unpack it to find in them all.").arg(QLocale().toString(20000)));
    // A whole listing has no such note.
    stage.setItem(itemOf(QStringLiteral("Project.zip")));
    auto *whole = qobject_cast<ArchiveBrowser *>(stage.archiveView());
    ASSERT_NE(whole, nullptr);
    ASSERT_TRUE(waitFor([&] { return whole->state().isRead(); }));
    EXPECT_FALSE(whole->cutNote()->isVisibleTo(whole));
}

TEST_F(ArchiveViews, AFileInsideShowsInTheFontTheSameFileOnDiskShowsIn)
{
    // Plain text reads in the interface font, code and data in the fixed font, inside an
    // archive as on disk.
    const struct {
        const char *name;
        PeekStageKind kind;
    } cases[] = {
        {"notes.txt", PeekStageKind::text},
        {"guide.md", PeekStageKind::text},
        {"data.json", PeekStageKind::monospacedText},
        {"run.sh", PeekStageKind::monospacedText},
    };
    QList<Entry> entries;
    for (const auto &c : cases)
        entries.append(Entry::file(QByteArray("texts/") + c.name, "| a | b |\n"));
    ASSERT_TRUE(ArchiveFixture::write(folder + QStringLiteral("/texts.zip"), Format::zip, entries));
    pane->reload(true);
    ASSERT_TRUE(settled(*pane));
    PeekStage stage;
    stage.setPane(pane.get());
    show(stage, QSize(1000, 640));
    stage.setItem(itemOf(QStringLiteral("texts.zip")));
    auto *browser = qobject_cast<ArchiveBrowser *>(stage.archiveView());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(waitFor([&] { return browser->state().isRead(); }));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString onDisk = home.file(QStringLiteral("disk/") + QString::fromLatin1(c.name), "| a | b |\n");
        EXPECT_EQ(PeekStages::kind(FileItem::fromPath(onDisk)), c.kind);
        const std::optional<Archive::Node> node =
            ArchiveRows::find(browser->state().listing->nodes, QStringLiteral("texts/") + QString::fromLatin1(c.name));
        ASSERT_TRUE(node);
        browser->pick(*node);
        QPointer<ArchiveFileStage> shown = browser->fileStage();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(waitFor([&] { return shown && shown->preview() && shown->preview()->isLoaded(); }));
        EXPECT_EQ(shown->preview()->shownKind(), c.kind);
    }
}
