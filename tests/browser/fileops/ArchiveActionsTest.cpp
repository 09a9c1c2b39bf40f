/*
 * Runs a pane's archive actions from end to end on real archives in a temporary home: unpacking,
 * refusing, failing, cancelling and opening a single entry. The system opener is replaced by one
 * that notes the path and answers with a problem the test sets, so no application starts. Work
 * goes on after an action returns, so the tests wait on what the pane shows, such as its toast,
 * alert or transfer status, before they look at files or the undo stack.
 */
#include "browser/fileops/ArchiveActions.h"
#include "browser/fileops/PaneTransfers.h"
#include "browser/model/DirectoryModelFixture.h"

#include "ArchiveFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

#include <sys/stat.h>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;

class ArchivePane : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("W"));
        photos = folder + QStringLiteral("/photos.tar.gz");
        ASSERT_TRUE(ArchiveFixture::write(photos, Format::tarGz, {Entry::file("a.jpg", "a"), Entry::file("b.jpg", "b")}));
        // The name "photos" is taken before a test begins, and the archive holds two files at its
        // top, so unpacking it has to make "photos 2".
        home.folder(QStringLiteral("W/photos"));
        pane = open(folder);
        pane->setUndoStack(&stack);
        PaneServices services = pane->services();
        services.openWithSystem = [this](const QString &path, OpenWay) {
            opened.append(path);
            return systemProblem;
        };
        pane->setServices(services);
        actions = ArchiveActions::of(pane.get());
    }

    QString folder;
    QString photos;
    // Declared before the pane, which gets its address, so it is destroyed after the pane.
    QUndoStack stack;
    std::unique_ptr<DirectoryModel> pane;
    ArchiveActions *actions = nullptr;
    QStringList opened;
    QString systemProblem;
};

TEST_F(ArchivePane, UnpackShowsProgressThenSelectsTheNumberedFolderAndUndoTrashesIt)
{
    actions->unpack(photos, std::nullopt, false);
    ASSERT_TRUE(pane->toast().has_value());
    EXPECT_EQ(pane->toast()->message, QStringLiteral("Unpacking “photos.tar.gz”…"));
    EXPECT_FALSE(pane->toast()->canUndo);
    // The strip shows the unpacking at once, with Cancel.
    const std::optional<TransferStatus> status = PaneTransfers::of(pane.get())->status();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->statusText(), QStringLiteral("Unpacking “photos.tar.gz”…"));

    // The progress toast can't undo, so a toast that can marks the end of the unpacking. The
    // status must be gone by then, as it is checked without another wait.
    ASSERT_TRUE(waitFor([&] { return pane->toast() && pane->toast()->canUndo; }));
    EXPECT_EQ(pane->toast()->message, QStringLiteral("Unpacked to “photos 2”"));
    EXPECT_FALSE(PaneTransfers::of(pane.get())->status().has_value());
    EXPECT_EQ(stack.undoText(), QStringLiteral("Unpack"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/photos 2/a.jpg")));
    // The selection may come later than the toast, so it has its own wait.
    EXPECT_TRUE(waitFor([&] { return pane->selection().paths() == QSet<QString>{folder + QStringLiteral("/photos 2")}; }));

    stack.undo();
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(folder + QStringLiteral("/photos 2")); }));
    EXPECT_TRUE(QFileInfo::exists(photos));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/photos")));
}

TEST_F(ArchivePane, StillDownloadingIsRefusedAndNothingStarts)
{
    const QString partial = home.file(QStringLiteral("W/archive.zip.crdownload"), "PK");
    actions->unpack(partial, std::nullopt, false);
    // Checked without waiting: the refusal is there when unpack returns.
    EXPECT_EQ(pane->alertMessage(), std::optional<QString>(QStringLiteral("“archive.zip.crdownload” is still downloading.")));
    EXPECT_FALSE(pane->toast().has_value());
    EXPECT_FALSE(PaneTransfers::of(pane.get())->status().has_value());
}

TEST_F(ArchivePane, AFailureIsShownOrHandedToTheSystem)
{
    // Three hundred letters x are no zip, whatever the name says, so the unpacking fails in each
    // case.
    const QString broken = home.file(QStringLiteral("W/broken.zip"), QByteArray(300, 'x'));
    const struct {
        bool handOver;
        QString systemProblem;
        bool alert;
        int opens;
    } cases[] = {
        {false, {}, true, 0},
        {true, {}, false, 1},
        {true, QStringLiteral("No application"), true, 1}, // the system could not either: still shown
    };
    for (const auto &c : cases) {
        // What the case before left would satisfy the second wait below at once and hide a result
        // that never came.
        pane->setAlertMessage(std::nullopt);
        opened.clear();
        systemProblem = c.systemProblem;
        actions->unpack(broken, std::nullopt, c.handOver);
        ASSERT_TRUE(waitFor([&] { return !PaneTransfers::of(pane.get())->status().has_value(); }));
        ASSERT_TRUE(waitFor([&] { return pane->alertMessage().has_value() || !opened.isEmpty(); }));
        EXPECT_EQ(pane->alertMessage().has_value(), c.alert);
        if (c.alert) {
            EXPECT_TRUE(pane->alertMessage()->startsWith(QStringLiteral("Couldn't unpack “broken.zip”: ")));
        }
        EXPECT_EQ(opened.size(), c.opens);
        EXPECT_TRUE(stack.undoText().isEmpty());
        // Nothing is being unpacked any more: the toast that said so is gone.
        EXPECT_FALSE(pane->toast().has_value()) << pane->toast()->message.toStdString();
    }
}

TEST_F(ArchivePane, CancelInTheStripReachesTheUnpacking)
{
    // No archive is unpacked here: a made-up status and its cancel flag take the place of the
    // work, and cancelling in the strip has to set that flag.
    auto cancel = std::make_shared<TransferCancellation>();
    PaneTransfers *transfers = PaneTransfers::of(pane.get());
    TransferStatus status;
    status.unpacking = true;
    status.progress.currentName = QStringLiteral("a.zip");
    const QUuid id = QUuid::createUuid();
    transfers->setSideWork(id, status, cancel);
    EXPECT_TRUE(transfers->status().has_value());
    transfers->cancel();
    EXPECT_TRUE(cancel->isCancelled());
    // The same id with no status takes the work off the strip.
    transfers->setSideWork(id, std::nullopt);
    EXPECT_FALSE(transfers->status().has_value());
}

TEST_F(ArchivePane, OpenEntryOpensAReadOnlyCopyOrSaysWhyNot)
{
    const QString zip = folder + QStringLiteral("/docs.zip");
    ASSERT_TRUE(ArchiveFixture::write(zip, Format::zip, {Entry::file("docs/read me.txt", "hi")}));
    actions->openEntry(QStringLiteral("docs/read me.txt"), QStringLiteral("read me.txt"), zip);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    const QString copy = opened.first();
    EXPECT_TRUE(copy.startsWith(home.path(QStringLiteral(".cache"))));
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("read me.txt"));
    struct stat status;
    // Reads the mode itself, since an access check lets root write whatever the bits say. 0444 &
    // 0222 is 0, while 0644 & 0222 leaves 0200.
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0222, 0u);

    actions->openEntry(QStringLiteral("docs/gone.txt"), QStringLiteral("gone.txt"), zip);
    ASSERT_TRUE(waitFor([&] { return pane->alertMessage().has_value(); }));
    EXPECT_EQ(*pane->alertMessage(), QStringLiteral("Couldn't open “gone.txt”: It's no longer in the archive."));
}

}
