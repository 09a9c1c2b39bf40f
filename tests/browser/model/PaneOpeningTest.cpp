/*
 * Drives the pane's opening of files, archives, programs and folders against a real temporary
 * folder, with the services that would start something outside replaced by fakes. The fixture puts
 * one entry of each kind in the folder, opens a model on it and records in string lists what the
 * fakes were asked to do. A test asks for an opening by item or path, waits until the model says
 * it is no longer opening, and then reads those lists, the launch request or the alert. The wait
 * matters because the fakes run on worker threads and fill the lists there. The last tests turn to
 * peeking, which follows the rows and the selection and opens nothing outside.
 */
#include "DirectoryModelFixture.h"

#include "platform/Opener.h"
#include "settings/MarkdownOpener.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QUrl>

#include <mutex>

namespace {

// Keeps the folder, the model and the lists together because the fakes capture the fixture by
// pointer: a test arranges failures through failing and reads results from opened and markdown.
class Opening : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("O"));
        home.folder(QStringLiteral("O/Inner"));
        home.folder(QStringLiteral("Elsewhere"));
        home.link(QStringLiteral("O/to-elsewhere"), home.path(QStringLiteral("Elsewhere")));
        home.file(QStringLiteral("O/notes.MD"), "# hi");
        home.file(QStringLiteral("O/notes.markdown.txt"), "x");
        home.file(QStringLiteral("O/photos.tar.gz"), "x");
        home.file(QStringLiteral("O/letter.txt"), "x");
        home.file(QStringLiteral("O/run.sh"), "#!/bin/sh\necho hi\n");
        // The file starts with the ELF magic bytes and the next call adds the owner's execute bit,
        // so it looks like a native program without being one that could run.
        home.file(QStringLiteral("O/tool"), "\x7f" "ELF");
        QFile::setPermissions(home.path(QStringLiteral("O/tool")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home.file(QStringLiteral("O/app.desktop"), "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
        home.file(QStringLiteral("O/Thing.AppImage"), "x");
        model = open(folder);

        // Services are copied, changed and set back as a whole; entries not replaced here keep
        // what the model already had. No unpack is put in, which the archive test relies on.
        PaneServices services = model->services();
        // The way of opening is recorded as a suffix: "tool!" was run as a program, "run.sh?" was
        // opened as a document, and a bare "letter.txt" went the ordinary way. The returned text
        // is the error, with an empty string for success.
        services.openWithSystem = [this](const QString &path, OpenWay way) {
            opened.append(PaneModel_fileName(path)
                          + (way == OpenWay::run ? QStringLiteral("!") : way == OpenWay::asDocument ? QStringLiteral("?") : QString()));
            return failing.contains(PaneModel_fileName(path)) ? QStringLiteral("No way to open ") + PaneModel_fileName(path)
                                                              : QString();
        };
        services.isLaunchRisk = [](const QString &path) { return Opener::isLaunchRisk(path); };
        services.opensMarkdown = [this](const QString &path) { markdown.append(PaneModel_fileName(path)); };
        services.markdownOpener = [] { return MarkdownOpener::quendo(); };
        model->setServices(services);
    }
    // Waits for openings still under way before the fixture goes, since the fakes on the workers
    // write into its lists.
    void TearDown() override { EXPECT_TRUE(opensDone()); }
    static QString PaneModel_fileName(const QString &path) { return path.section(u'/', -1); }
    // Openings are checked and handed over on a worker; what they did is read once the
    // pane has their answer (the lists the fakes fill are then theirs no longer).
    bool opensDone() const { return waitFor([&] { return !model->isOpening(); }); }
    // The ASSERT leaves just this helper when the wait runs out; the calling test goes on to its
    // own checks.
    void openAndWait(const QString &name)
    {
        model->opening().open(item(name));
        ASSERT_TRUE(opensDone());
    }
    // Looks in the model's current listing, so the folder must be listed first. A missing name
    // records a failure and gives back an empty item, which lets the test run on.
    FileItem item(const QString &name) const
    {
        for (const FileItem &i : model->items())
            if (i.name == name)
                return i;
        ADD_FAILURE() << "no item " << name.toStdString();
        return {};
    }
    QString p(const QString &name) const { return QDir::cleanPath(folder + u'/' + name); }

    QString folder;
    std::unique_ptr<DirectoryModel> model;
    QStringList opened;
    QStringList failing;
    QStringList markdown;
};

TEST_F(Opening, ProgramsWaitForTheUsersConsent)
{
    // Thing.AppImage holds the same single "x" as letter.txt, which opens without a question, so
    // it is the name that makes it count as a program here.
    for (const char *name : {"tool", "run.sh", "app.desktop", "Thing.AppImage"}) {
        SCOPED_TRACE(name);
        opened.clear();
        openAndWait(QString::fromLatin1(name));
        ASSERT_TRUE(model->opening().launchRequest().has_value());
        EXPECT_EQ(model->opening().launchRequest()->paths, QStringList{p(QString::fromLatin1(name))});
        EXPECT_TRUE(opened.isEmpty());
        model->opening().answerLaunch(QUuid::createUuid(), true); // another request's answer does nothing
        EXPECT_TRUE(opened.isEmpty());
        // Refusing takes the request away and hands nothing over, so the next name in the loop
        // starts with no request pending.
        model->opening().answerLaunch(model->opening().launchRequest()->id, false);
        EXPECT_FALSE(model->opening().launchRequest().has_value());
        EXPECT_TRUE(opened.isEmpty());
    }
    openAndWait(QStringLiteral("tool"));
    model->opening().answerLaunch(model->opening().launchRequest()->id, true);
    ASSERT_TRUE(opensDone());
    EXPECT_EQ(opened, QStringList{"tool!"});
}

// Whether a file would start a program reads its first bytes and type, and handing it over
// starts a process: on a dead drive either waits for good. Neither runs on the main thread,
// which answers meanwhile.
TEST_F(Opening, FilesAreCheckedAndHandedOverOffTheMainThread)
{
    // The test body runs on the main thread, so this is the thread that must not turn up among
    // those noted by the fakes.
    QThread *const main = QThread::currentThread();
    // Guards the thread list, which the fakes append to from workers.
    std::mutex lock;
    QList<QThread *> threads;
    // Starts with no permits, so the first check blocks until the test releases one. The wait in
    // the fake ends after 3000 ms anyway, which turns a check run inline into failed expectations
    // instead of a hang.
    QSemaphore held;
    PaneServices services = model->services();
    const auto noteThread = [&] {
        const std::lock_guard<std::mutex> guard(lock);
        threads.append(QThread::currentThread());
    };
    services.isLaunchRisk = [&, noteThread](const QString &path) {
        noteThread();
        // A drive that does not answer, until the test lets it (inline, the main thread
        // itself would wait here the whole time).
        held.tryAcquire(1, 3000);
        return Opener::isLaunchRisk(path);
    };
    // Keeps the fixture's fake and wraps it, so opened is still filled while the calling thread is
    // noted.
    const auto openWithSystem = services.openWithSystem;
    services.openWithSystem = [&, noteThread, openWithSystem](const QString &path, OpenWay way) {
        noteThread();
        return openWithSystem(path, way);
    };
    // Reports failure, which makes the opening fall back to the system: that is how notes.MD comes
    // to be in opened further down, although an application was chosen for Markdown.
    services.openWithApplication = [&, noteThread](const QString &, const QString &) {
        noteThread();
        return false;
    };
    services.markdownOpener = [] { return MarkdownOpener::app(QUrl::fromLocalFile(QStringLiteral("/nowhere/app.desktop"))); };
    model->setServices(services);

    model->opening().open(item(QStringLiteral("tool")));
    // No permit has been released yet, so the check of the tool cannot have finished, and there
    // can be no launch request either.
    EXPECT_TRUE(model->isOpening()) << "the pane answers while the file is looked at";
    EXPECT_FALSE(model->opening().launchRequest().has_value());
    held.release();
    ASSERT_TRUE(opensDone());
    ASSERT_TRUE(model->opening().launchRequest().has_value()) << "the answer arrives on the main thread";
    model->opening().answerLaunch(model->opening().launchRequest()->id, LaunchAnswer::run);
    // Two permits ahead, for the checks of the two documents opened next. Nothing waits between
    // the answer and these openings, so the order expected in opened also shows they are handed
    // over in the order asked.
    held.release(2);
    model->opening().open(item(QStringLiteral("letter.txt")));
    model->opening().open(item(QStringLiteral("notes.MD")));
    ASSERT_TRUE(opensDone());
    EXPECT_EQ(opened, QStringList({"tool!", "letter.txt", "notes.MD"}));
    const std::lock_guard<std::mutex> guard(lock);
    // The tool and letter.txt each account for a check and a handover, and notes.MD for the
    // application attempt and the system fallback: 2 + 2 + 2 = 6, with room for a check of
    // notes.MD.
    EXPECT_GE(threads.size(), 6);
    EXPECT_FALSE(threads.contains(main)) << "a check or an opening ran on the main thread";
}

// Besides running and refusing there is a third answer, which hands the script over as a document
// and uses up the request just the same.
TEST_F(Opening, AProgramCanBeOpenedAsADocumentInstead)
{
    openAndWait(QStringLiteral("run.sh"));
    ASSERT_TRUE(model->opening().launchRequest().has_value());
    model->opening().answerLaunch(model->opening().launchRequest()->id, LaunchAnswer::openAsDocument);
    ASSERT_TRUE(opensDone());
    EXPECT_EQ(opened, QStringList{"run.sh?"});
    EXPECT_FALSE(model->opening().launchRequest().has_value());
}

TEST_F(Opening, AnOpenThatFailsSaysWhyInTheAlert)
{
    // Both names make the fake return an error text, one for a plain document and one for a
    // program, to cover the path with and without a launch request.
    failing = {QStringLiteral("letter.txt"), QStringLiteral("tool")};
    openAndWait(QStringLiteral("letter.txt"));
    EXPECT_EQ(model->actions().alertMessage(), std::optional<QString>(QStringLiteral("No way to open letter.txt")));
    // Cleared by hand so that the next check tells a fresh alert from the one just read.
    model->actions().setAlertMessage(std::nullopt);
    openAndWait(QStringLiteral("notes.markdown.txt"));
    EXPECT_FALSE(model->actions().alertMessage().has_value()) << "an open that worked says nothing";
    openAndWait(QStringLiteral("tool"));
    model->opening().answerLaunch(model->opening().launchRequest()->id, LaunchAnswer::run);
    ASSERT_TRUE(opensDone());
    EXPECT_EQ(model->actions().alertMessage(), std::optional<QString>(QStringLiteral("No way to open tool")));
}

// The last extension decides: notes.markdown.txt counts as text and goes to the system, not to the
// Markdown service. The second opening is asked for while the first may still be running, and the
// order holds.
TEST_F(Opening, DocumentsGoToTheirApplicationAtOnce)
{
    model->opening().open(item(QStringLiteral("letter.txt")));
    model->opening().open(item(QStringLiteral("notes.markdown.txt")));
    ASSERT_TRUE(opensDone());
    EXPECT_EQ(opened, QStringList({"letter.txt", "notes.markdown.txt"}));
    EXPECT_FALSE(model->opening().launchRequest().has_value());
}

TEST_F(Opening, MarkdownByItsExtensionInAnyCase)
{
    // With the fixture's choice of Markdown opener the file goes to opensMarkdown and the system
    // is not asked at all.
    openAndWait(QStringLiteral("notes.MD"));
    EXPECT_EQ(markdown, QStringList{"notes.MD"});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Opening, ArchivesAreUnpackedOrElseOpened)
{
    openAndWait(QStringLiteral("photos.tar.gz"));
    EXPECT_EQ(opened, QStringList{"photos.tar.gz"}); // no unpacker yet: the system opens it
    QStringList unpacked;
    PaneServices services = model->services();
    // The second argument tells the unpacker whether it may open the archive when it cannot unpack
    // it; opening an item passes true, hence "or open" in the record.
    services.unpack = [&](const QString &path, bool fallback) {
        unpacked.append(PaneModel_fileName(path) + (fallback ? QStringLiteral(" or open") : QString()));
    };
    model->setServices(services);
    // There is no wait before the check, so the unpacker has to be called before open() returns,
    // unlike the handovers done on a worker.
    model->opening().open(item(QStringLiteral("photos.tar.gz")));
    EXPECT_EQ(unpacked, QStringList{"photos.tar.gz or open"});
}

TEST_F(Opening, FoldersAndLinksToFoldersOpenInThePane)
{
    // The pane ends up at the link's target by its canonical path, not at the path of the link,
    // and the current folder changes before the listing has arrived.
    model->opening().open(item(QStringLiteral("to-elsewhere")));
    EXPECT_EQ(model->currentFolder(), QFileInfo(home.path(QStringLiteral("Elsewhere"))).canonicalFilePath());
    ASSERT_TRUE(settled(*model));
    model->goBack();
    // Going back has to settle first, because item() finds Inner in the listing of the original
    // folder.
    ASSERT_TRUE(settled(*model));
    model->opening().open(item(QStringLiteral("Inner")));
    EXPECT_EQ(model->currentFolder(), p("Inner"));
}

TEST_F(Opening, SeveralItemsSkipFoldersAndAskOnceForPrograms)
{
    // The folder is passed over, the document opens at once, and the two programs share one
    // request. Its paths are compared as sets, so their order is left open.
    model->opening().openItems({p("Inner"), p("letter.txt"), p("tool"), p("run.sh")});
    ASSERT_TRUE(opensDone());
    EXPECT_EQ(opened, QStringList{"letter.txt"});
    ASSERT_TRUE(model->opening().launchRequest().has_value());
    EXPECT_EQ(QSet<QString>(model->opening().launchRequest()->paths.cbegin(), model->opening().launchRequest()->paths.cend()),
              QSet<QString>({p("tool"), p("run.sh")}));
}

TEST_F(Opening, PeekFollowsASingleSelection)
{
    model->setViewMode(ViewMode::list);
    const QList<FileItem> rows = model->displayRows();
    // With one item selected the peek covers all the rows and starts at that item's row, here
    // index 2.
    model->selection().select(rows.at(2).path(), false);
    model->opening().togglePeek();
    ASSERT_TRUE(model->opening().peek().has_value());
    EXPECT_EQ(model->opening().peek()->paths.size(), rows.size());
    EXPECT_EQ(model->opening().peek()->index, 2);
    model->opening().movePeek(1);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{rows.at(3).path()});
    // Steps past the end stop at the last row: from index 3, a step of 100 lands on index 9 when
    // the ten entries are shown.
    model->opening().movePeek(100);
    EXPECT_EQ(model->opening().peek()->index, rows.size() - 1);
    model->opening().togglePeek();
    EXPECT_FALSE(model->opening().peek().has_value());
}

TEST_F(Opening, PeekOfSeveralShowsJustThoseAndLeavesTheSelection)
{
    model->setViewMode(ViewMode::list);
    const QList<FileItem> rows = model->displayRows();
    // Given out of row order on purpose of the check: the peek must list rows 1, 4, 6 as they are
    // shown, whatever order the set yields.
    const QSet<QString> chosen{rows.at(4).path(), rows.at(1).path(), rows.at(6).path()};
    model->selection().set(chosen);
    model->opening().togglePeek();
    ASSERT_TRUE(model->opening().peek().has_value());
    EXPECT_EQ(model->opening().peek()->paths, QStringList({rows.at(1).path(), rows.at(4).path(), rows.at(6).path()}));
    // The peek starts at the first of its three paths, so one step lands on row 4 and skips the
    // unselected rows between. The selection must stay whole, as it is what the peek was made
    // from.
    model->opening().movePeek(1);
    EXPECT_EQ(model->selection().paths(), chosen);
    EXPECT_EQ(model->opening().peekedItem()->path(), rows.at(4).path());
}

TEST_F(Opening, PeekMovesToTheNextSurvivorWhenItsFileIsDeleted)
{
    model->setViewMode(ViewMode::list);
    const QList<FileItem> rows = model->displayRows();
    model->selection().select(rows.at(3).path(), false);
    model->opening().togglePeek();
    // The peek holds paths, so it learns of the deletion through the new listing. Row 3 is gone,
    // the peek moves to what was row 4, and the selection moves with it as in any peek of a single
    // item.
    ASSERT_TRUE(QFile::remove(rows.at(3).path()));
    model->reload();
    ASSERT_TRUE(settled(*model));
    ASSERT_TRUE(model->opening().peek().has_value());
    EXPECT_EQ(model->opening().peek()->current(), rows.at(4).path());
    EXPECT_EQ(model->selection().paths(), QSet<QString>{rows.at(4).path()});
}

TEST_F(Opening, PeekAndTheSinglePeekAreNeverOpenTogether)
{
    model->selection().select(p("letter.txt"), false);
    // The two kinds of peek exclude each other: opening the ordinary one empties the path of the
    // single one.
    model->opening().toggleSinglePeek();
    EXPECT_EQ(model->opening().singlePeekPath(), p("letter.txt"));
    model->opening().togglePeek();
    EXPECT_TRUE(model->opening().singlePeekPath().isEmpty());
}

}
