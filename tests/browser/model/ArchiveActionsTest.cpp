/*
 * Checks how a pane unpacks archives and opens single entries from them, including progress, undo,
 * cancelling, refusals and the hand-over to the system's application. The fixture loads a folder
 * with a real archive and replaces the service that opens files with a fake, which notes each path
 * and returns a chosen problem. Work started through ArchiveActions shows in the pane's transfer
 * status and ends in a toast, an alert, an opened file or a refusal that awaits an answer. Since
 * it finishes in the background, the tests wait on that state before they look at the disk or the
 * noted paths.
 */
#include "browser/model/ArchiveActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModelFixture.h"
#include "platform/ArchiveStream.h"

#include "ArchiveFixture.h"
#include "OnMainThread.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

#include <sys/stat.h>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;

// The noted paths and the problem text are declared after the model and so are destroyed before
// it. The fake uses both from a worker, which is why TearDown waits for a running hand-over. The
// undo stack is declared before the model and outlives it.
class ArchivePane : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("W"));
        photos = folder + QStringLiteral("/photos.tar.gz");
        ASSERT_TRUE(ArchiveFixture::write(photos, Format::tarGz, {Entry::file("a.jpg", "a"), Entry::file("b.jpg", "b")}));
        // The name "photos" is already taken, so unpacking photos.tar.gz has to choose "photos 2"
        // and leave this folder alone.
        home.folder(QStringLiteral("W/photos"));
        pane = open(folder);
        pane->actions().setUndoStack(&stack);
        // Changes a copy of the current services and sets it back, so the services other than this
        // one stay as they were.
        PaneServices services = pane->services();
        services.openWithSystem = [this](const QString &path, OpenWay) {
            // The service is called on a worker, but the tests read the list on the main thread,
            // so the note is made there.
            onMainThread([this, path] { opened.append(path); });
            // An empty text means the file was opened; any other text is the failure to show. A
            // test sets it before it starts the work that reads it.
            return systemProblem;
        };
        pane->setServices(services);
        actions = ArchiveActions::of(pane.get());
    }
    // Handing over runs on a worker; its answer comes back after the fake's note.
    void TearDown() override { EXPECT_TRUE(handedOver()); }
    // Also true when there is no model, so TearDown does not touch a null pointer if SetUp failed
    // early.
    bool handedOver() const { return waitFor([&] { return !pane || !pane->isOpening(); }); }

    QString folder;
    QString photos;
    QUndoStack stack;
    std::unique_ptr<DirectoryModel> pane;
    // Fetched for the pane and not owned here.
    ArchiveActions *actions = nullptr;
    QStringList opened;
    QString systemProblem;
};

TEST_F(ArchivePane, UnpackShowsProgressThenSelectsTheNumberedFolderAndUndoTrashesIt)
{
    actions->unpack(photos, std::nullopt, false);
    // Checked without waiting: the progress toast is there as soon as unpack returns, and it
    // offers no undo because nothing is finished.
    ASSERT_TRUE(pane->actions().toast().has_value());
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Unpacking “photos.tar.gz”…"));
    EXPECT_FALSE(pane->actions().toast()->canUndo);
    // The strip shows the unpacking at once, with Cancel.
    const std::optional<TransferStatus> status = PaneTransfers::of(pane.get())->status();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->statusText(), QStringLiteral("Unpacking “photos.tar.gz”…"));

    // Both toasts exist at some point, so the finished one is recognised by its undo. Waiting for
    // just any toast would stop at the progress message.
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast() && pane->actions().toast()->canUndo; }));
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("Unpacked to “photos 2”"));
    EXPECT_FALSE(PaneTransfers::of(pane.get())->status().has_value());
    EXPECT_EQ(stack.undoText(), QStringLiteral("Unpack"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/photos 2/a.jpg")));
    // The selection may follow the toast, so it gets its own wait.
    EXPECT_TRUE(waitFor([&] { return pane->selection().paths() == QSet<QString>{folder + QStringLiteral("/photos 2")}; }));

    stack.undo();
    // Undo works in the background too. It takes away only the folder that unpacking made; the
    // archive and the older "photos" must remain.
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(folder + QStringLiteral("/photos 2")); }));
    EXPECT_TRUE(QFileInfo::exists(photos));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/photos")));
}

TEST_F(ArchivePane, StillDownloadingIsRefusedAndNothingStarts)
{
    const QString partial = home.file(QStringLiteral("W/archive.zip.crdownload"), "PK");
    // The refusal is immediate, so the alert is read without a wait, and neither a toast nor a
    // transfer may have begun.
    actions->unpack(partial, std::nullopt, false);
    EXPECT_EQ(pane->actions().alertMessage(), std::optional<QString>(QStringLiteral("“archive.zip.crdownload” is still downloading.")));
    EXPECT_FALSE(pane->actions().toast().has_value());
    EXPECT_FALSE(PaneTransfers::of(pane.get())->status().has_value());
}

// A double-clicked archive that was refused (entries that would land outside, links out,
// damage, a bomb for this disk) is never handed to the system's application unasked: its alert
// says why, and only its button hands it over. Without the double-click, the plain alert.
TEST_F(ArchivePane, ARefusedArchiveIsHandedOverOnlyWhenTheUserAsks)
{
    // From the numbered or plain target folder W/slip, the second entry climbs two levels:
    // W/slip/../../slipped.txt is slipped.txt in the home folder. The harmless first entry shows
    // that one bad entry is enough to refuse the whole archive.
    const QString slip = folder + QStringLiteral("/slip.zip");
    ASSERT_TRUE(ArchiveFixture::write(slip, Format::zip, {Entry::file("ok.txt", "ok"), Entry::file("../../slipped.txt", "x")}));
    const QString absolute = folder + QStringLiteral("/absolute.tar.gz");
    ASSERT_TRUE(ArchiveFixture::write(absolute, Format::tarGz, {Entry::file("/tmp/victim.txt", "x")}));
    // The order of entries matters: the link "ln" to the victim folder comes first, so a later
    // "ln/in.txt" would be written through it into victim.
    const QString through = folder + QStringLiteral("/through.tar.gz");
    ASSERT_TRUE(ArchiveFixture::write(through, Format::tarGz,
                                      {Entry::symlink("ln", QFile::encodeName(home.folder(QStringLiteral("victim")))), Entry::file("ln/in.txt", "x")}));
    // 300 equal bytes under a zip name: a file that exists but is no archive.
    const QString damaged = home.file(QStringLiteral("W/broken.zip"), QByteArray(300, 'x'));
    const struct {
        QString path;
        bool doubleClicked;
        bool handOver; // the alert's answer
    } cases[] = {
        {slip, true, false}, {slip, true, true}, {absolute, true, false}, {through, true, true},
        {damaged, true, false}, {damaged, true, true}, {damaged, false, false},
    };
    for (const auto &c : cases) {
        const QString name = QFileInfo(c.path).fileName();
        // What the previous case left is cleared, since an old alert would end the wait below
        // before this case had an answer.
        pane->actions().setAlertMessage(std::nullopt);
        opened.clear();
        actions->unpack(c.path, std::nullopt, c.doubleClicked);
        // The transfer has to end first; only then is either a refusal or a plain alert expected.
        ASSERT_TRUE(waitFor([&] { return !PaneTransfers::of(pane.get())->status().has_value(); })) << name.toStdString();
        ASSERT_TRUE(waitFor([&] { return actions->refusal() || pane->actions().alertMessage(); })) << name.toStdString();
        EXPECT_TRUE(opened.isEmpty()) << name.toStdString() << ": never handed over unasked";
        EXPECT_TRUE(stack.undoText().isEmpty());
        EXPECT_FALSE(pane->actions().toast().has_value()) << name.toStdString();
        // Without a double-click there is no question to answer, so the case ends at the alert.
        if (!c.doubleClicked) {
            EXPECT_FALSE(actions->refusal());
            EXPECT_TRUE(pane->actions().alertMessage()->startsWith(QStringLiteral("Couldn't unpack “broken.zip”: ")));
            continue;
        }
        ASSERT_TRUE(actions->refusal()) << name.toStdString();
        EXPECT_FALSE(pane->actions().alertMessage());
        // A copy is taken because answering clears the stored refusal, and the id is needed for
        // the answer.
        const ArchiveRefusal refusal = *actions->refusal();
        EXPECT_EQ(refusal.title(), QStringLiteral("Quendo didn't unpack “%1”").arg(name));
        EXPECT_TRUE(refusal.message().startsWith(refusal.failure.description())) << refusal.message().toStdString();
        actions->answerRefusal(refusal.id, c.handOver);
        EXPECT_FALSE(actions->refusal());
        // When the answer was yes, the fake's note comes from a worker, so the list is compared
        // only after the hand-over has ended.
        ASSERT_TRUE(handedOver());
        EXPECT_EQ(opened, c.handOver ? QStringList{c.path} : QStringList()) << name.toStdString();
    }
    // Nothing was written outside.
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("slipped.txt"))));
    // The folder behind the link exists, so a file written through the link would show up here.
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("victim/in.txt"))));
}

// An archive this program cannot read at all goes to the system's application, as before;
// when that cannot open it either, the failure shows.
TEST_F(ArchivePane, AnArchiveThatCannotBeReadHereGoesToTheSystem)
{
    // This switch is shared by the whole process, so it is turned back at the end for the tests
    // that follow.
    ArchiveStream::unavailable() = true;
    // The first round lets the system open the file; the second makes it fail, and only then may
    // an alert appear.
    for (const QString &problem : {QString(), QStringLiteral("No application")}) {
        pane->actions().setAlertMessage(std::nullopt);
        opened.clear();
        systemProblem = problem;
        actions->unpack(photos, std::nullopt, true);
        ASSERT_TRUE(waitFor([&] { return !PaneTransfers::of(pane.get())->status().has_value(); }));
        // Two conditions are needed: the path is noted before the hand-over ends, and the failure
        // text is only known once it has ended.
        ASSERT_TRUE(waitFor([&] { return !opened.isEmpty() && !pane->isOpening(); }));
        EXPECT_EQ(opened, QStringList{photos});
        EXPECT_FALSE(actions->refusal());
        EXPECT_EQ(pane->actions().alertMessage().has_value(), !problem.isEmpty());
    }
    ArchiveStream::unavailable() = false;
}

// No archive is read here. A status and a token are registered by hand, which isolates the link
// from the strip's cancel to the token of the work it shows.
TEST_F(ArchivePane, CancelInTheStripReachesTheUnpacking)
{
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
    // An empty status under the same id removes the entry, and with no other work the strip is
    // empty again.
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
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
    // The mask 0222 covers the write bits of owner, group and others: a mode of 0444 leaves 0,
    // while 0644 would leave 0200 and fail.
    EXPECT_EQ(status.st_mode & 0222, 0u);

    // The archive is readable but has no such entry, so the failure is told as an alert that names
    // the file.
    actions->openEntry(QStringLiteral("docs/gone.txt"), QStringLiteral("gone.txt"), zip);
    ASSERT_TRUE(waitFor([&] { return pane->actions().alertMessage().has_value(); }));
    EXPECT_EQ(*pane->actions().alertMessage(), QStringLiteral("Couldn't open “gone.txt”: It's no longer in the archive."));
}

// Taking a file out of an archive to open it shows in the strip with Cancel, which stops the
// copy: the strip clears and no failure is told.
TEST_F(ArchivePane, OpeningACopyShowsInTheStripAndItsCancelStopsIt)
{
    const QString zip = folder + QStringLiteral("/big.zip");
    // The wanted entry is placed behind 2000 others to give the cancel below time to arrive while
    // the work is still going on.
    QList<Entry> entries;
    for (int i = 0; i < 2000; ++i)
        entries.append(Entry::file(QStringLiteral("f/%1.txt").arg(i).toUtf8(), "x"));
    entries.append(Entry::file("f/last.txt", "last"));
    ASSERT_TRUE(ArchiveFixture::write(zip, Format::zip, entries));
    PaneTransfers *transfers = PaneTransfers::of(pane.get());
    actions->openEntry(QStringLiteral("f/last.txt"), QStringLiteral("last.txt"), zip);
    // Read at once after the call, so the strip has to show the work before any of it is done.
    const std::optional<TransferStatus> status = transfers->status();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->statusText(), QStringLiteral("Opening “last.txt”…"));
    transfers->cancel();
    ASSERT_TRUE(waitFor([&] { return !transfers->status().has_value(); }));
    // Cancelling is the user's own choice, so it must not end in the alert that a missing entry
    // gets.
    EXPECT_FALSE(pane->actions().alertMessage().has_value());
}

}
