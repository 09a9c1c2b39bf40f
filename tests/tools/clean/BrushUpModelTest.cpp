/*
 * Runs the model behind the clean-up page against real files in a temporary home, then checks both
 * what the model reports and what is left on disk. The fixture builds the tree, ages it and hands
 * the model its settings; a test then searches, ticks items, moves them, and undoes the move or
 * empties the Trash. Searching, moving and emptying finish later, so the helpers wait for the
 * model's busy flags to clear before a test looks at results. Places and the replacement for the
 * Trash must be set before the first search. Several tests change files between the search and the
 * move, because the model must act on what it listed and not on whatever now has that name.
 */
#include "CleanFixtures.h"

#include "support/Eventually.h"
#include "support/FixtureDrives.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Trash.h"
#include "platform/VolumeReadings.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace BrushUp;
using namespace CleanFixtures;

namespace {

// Well above the 100'000 bytes set as the big-file limit, so a duplicate of this size is listed
// under Big files as well as Duplicates.
constexpr qint64 kCopySize = 1'200'000;

// Space taken on disk, not the file's length: st_blocks counts units of 512 bytes whatever the
// file system's block size, so 40 units give 20480. A path that cannot be read gives -1, so sizes
// have to be taken before a file is moved away.
qint64 allocated(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_blocks) * 512 : -1;
}

// Sets or clears the immutable flag; false where the file system or the user cannot.
bool setImmutable(const QString &path, bool on)
{
    // Flags are read and set through a descriptor, and read-only access is enough for that.
    // O_NONBLOCK keeps the open from waiting if the path is a pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The current flags are read first and one bit is changed, so the file's other flags survive.
    // Setting this bit needs a privilege ordinary users lack, which is why callers skip their test
    // on false.
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Owns everything the model points at or calls back into: the defaults, the undo stack, the places
// and the list of sounds. The model therefore has to be gone before these members are.
class SmartCleanModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        now = nowAhead(100);
        const QDateTime old = now.addDays(-300);
        npm = sized(home, QStringLiteral(".npm/_cacache/index/one"), 20480);
        // The two reports share a name but differ in size and bytes, so they are not duplicates.
        // The two photos share size and fill, so they are.
        reportA = sized(home, QStringLiteral("Documents/a/report.pdf"), 200'000, 'a');
        reportB = sized(home, QStringLiteral("Documents/b/report.pdf"), 300'000, 'b');
        kept = sized(home, QStringLiteral("Documents/keep/photo.jpg"), kCopySize, 'p');
        copy = sized(home, QStringLiteral("Downloads/photo.jpg"), kCopySize, 'p');
        inner = sized(home, QStringLiteral("Downloads/folder/inner.bin"), 150'000, 'i');
        folder = home.path(QStringLiteral("Downloads/folder"));
        // Times are set once the whole tree exists: creating a file inside a folder renews the
        // folder's own modification time, which would make Downloads/folder look recent.
        for (const QString &path : {reportA, reportB, kept, copy, inner, folder})
            setTimes(path, old);
        places = CleanFixtures::places(home, now);
        // Both photos, both reports and inner.bin (150'000) are over this limit; the npm cache
        // file at 20480 is under it.
        places.bigFileSize = 100'000;
        // Answers 300 days ago for whatever is asked, so the results don't hang on how the file
        // system records access times.
        places.lastOpened = [old](const FileURL &) -> std::optional<QDateTime> { return old; };
        root = home.folder(QStringLiteral("root"));
    }
    // The model goes first, while the clock and the members it refers to still exist. The shared
    // clock is a pointer to a member, so it must be cleared before the fixture is destroyed.
    void TearDown() override
    {
        model.reset();
        Clock::setShared(nullptr);
    }
    void make()
    {
        BrushUpModel::Setup setup;
        setup.root = root;
        setup.trashURL = Trash::homeTrash();
        setup.defaults = &defaults;
        // Reads the fixture's places at the time of the call, so a test may still change them
        // after the model is made. The moveToTrash function below is copied instead: setting it
        // later has no effect on this model.
        setup.places = [this] { return places; };
        setup.sound = [this](SoundEffects::Effect effect) { sounds << effect; };
        setup.moveToTrash = moveToTrash;
        model = std::make_unique<BrushUpModel>(setup);
        model->setUndoStack(&stack);
    }
    // Makes the model on first use and keeps it for later searches. The search, the storage
    // measuring and the reading of the Trash end separately, so there is a wait for each; a test
    // that compares sizes or Trash counts needs the last two as well.
    void searchAndWait()
    {
        if (!model)
            make();
        model->search();
        ASSERT_EVENTUALLY(!model->isSearching());
        ASSERT_EVENTUALLY(!model->isMeasuring());
        ASSERT_EVENTUALLY(model->trash().has_value());
    }
    // Returns at once when the model refuses to start or has nothing to move, so tests can also
    // use it to show that nothing happened.
    void moveAndWait(Kind kind)
    {
        model->moveTickedToTrash(kind);
        ASSERT_EVENTUALLY(!model->isMoving());
    }
    void undoAndWait()
    {
        model->undoFromToast();
        ASSERT_EVENTUALLY(!model->isMoving());
    }
    // An empty list means either no items or no suggestion of this kind at all, since a suggestion
    // disappears once its last item has gone.
    QStringList urlsOf(Kind kind) const
    {
        QStringList urls;
        // The optional is held in a named variable for the whole loop; looping over the items of a
        // temporary would leave the loop reading destroyed data.
        if (const std::optional<Suggestion> suggestion = model->suggestion(kind))
            for (const Item &item : suggestion->items)
                urls << item.url;
        return urls;
    }
    // A path that is not listed gives a default Item and no failure, so tests that depend on a
    // tick first assert that the path is listed.
    Item itemOf(Kind kind, const QString &url) const
    {
        if (const std::optional<Suggestion> suggestion = model->suggestion(kind))
            for (const Item &item : suggestion->items)
                if (item.url == url)
                    return item;
        return {};
    }
    // Changes one tick and leaves the others of that kind alone. Ticks the search set by itself
    // stay, so tests that want a single item to go clear the kind first.
    void tick(Kind kind, const QString &url, bool on = true) { model->setTicked({itemOf(kind, url)}, on, kind); }

    TempHome home;
    ManualClock clock;
    // Built from a path inside home, so home has to stay declared above it.
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    QUndoStack stack;
    QList<SoundEffects::Effect> sounds;
    Places places;
    QDateTime now;
    QString npm, reportA, reportB, kept, copy, inner, folder, root;
    std::unique_ptr<BrushUpModel> model;
    BrushUpModel::MoveToTrash moveToTrash; // none: the platform Trash
};

}

TEST_F(SmartCleanModel, ASearchPlacesEachKindBiggestFirstWithItsTicksAndWritesWhatCouldGo)
{
    searchAndWait();
    for (Kind kind : allCases())
        EXPECT_EQ(model->checks().value(kind), BrushUpModel::Check::done) << rawValue(kind).toStdString();
    QList<Kind> kinds;
    for (const Suggestion &suggestion : model->suggestions())
        kinds << suggestion.kind;
    // Roughly in bytes: Big files over 1'850'000, Old downloads 1'350'000 (photo plus folder),
    // Duplicates 1'200'000, caches 20480. The gaps are wide enough that rounding up to disk blocks
    // cannot change the order.
    EXPECT_EQ(kinds, (QList<Kind>{Kind::bigFiles, Kind::oldDownloads, Kind::duplicates, Kind::developerCaches}));
    EXPECT_TRUE(model->hasSearched());
    // Two reports, two photos and inner.bin. The npm cache file is not among them.
    EXPECT_EQ(model->filesSeen(), 5);
    // The cache is listed as its folder, not as the file inside it, and starts ticked, as the
    // spare copy does. Big files start without ticks because size alone doesn't make a file
    // disposable.
    EXPECT_EQ(model->ticked().value(Kind::developerCaches), QSet<QString>{standardized(home.path(QStringLiteral(".npm/_cacache")))});
    EXPECT_EQ(model->ticked().value(Kind::duplicates), QSet<QString>{copy});
    EXPECT_TRUE(model->ticked().value(Kind::bigFiles).isEmpty());
    EXPECT_EQ(model->keptPaths(), QSet<QString>{kept});
    EXPECT_EQ(model->note(kept), QStringLiteral("The copy Duplicates keeps"));
    // What could go: every listed path once, a folder's contents once, never the kept copy.
    const qint64 expected = allocated(npm) + allocated(reportA) + allocated(reportB) + allocated(copy) + allocated(inner);
    // The spare photo is listed under three kinds, and inner.bin both by itself and inside its
    // folder, yet their blocks are added once. The kept photo adds nothing, although Big files
    // lists it.
    EXPECT_EQ(model->couldFree(), expected);
    EXPECT_EQ(defaults.integer(QStringLiteral("freeUpSpaceCouldFree")), expected);
    // The settle period, then the progress line's last words.
    EXPECT_TRUE(model->isSettling());
    // The test's clock moves only when told to, so the settle period cannot run out by itself
    // during the checks above.
    clock.advance(BrushUpModel::kSettleSeconds);
    EXPECT_FALSE(model->isSettling());
    EXPECT_EQ(model->progressTitle(), QStringLiteral("Looked in 9 places"));
    // No time passed on the test's clock during the search, and the advance that came after its
    // end is not counted in.
    EXPECT_EQ(model->progressDetail(), QStringLiteral("in 0.0 s"));
    EXPECT_EQ(model->progressFraction(), 1.0);
}

TEST_F(SmartCleanModel, ANewSearchStartsAfreshAndTheOlderOnesResultsAreIgnored)
{
    make();
    model->search();
    // Set between the two searches so that the checks below can show the second search closes an
    // open review.
    model->setReviewing(Kind::duplicates);
    model->search(); // before the first one is done
    // These checks run before any wait, so they see the state search() itself leaves behind and
    // not a result that arrived later.
    EXPECT_TRUE(model->suggestions().isEmpty());
    EXPECT_EQ(model->filesSeen(), 0);
    EXPECT_EQ(model->reviewing(), std::nullopt);
    EXPECT_EQ(model->progressFraction(), 0.0);
    EXPECT_EQ(model->progressTitle(), QStringLiteral("Going through your folders"));
    ASSERT_EVENTUALLY(!model->isSearching());
    // Four kinds and five files, as after a single search: if the first search's results were
    // taken too, the counts would be higher or kinds would appear twice.
    EXPECT_EQ(model->suggestions().size(), 4);
    EXPECT_EQ(model->filesSeen(), 5);
    // A search during the settle period ends it at once.
    EXPECT_TRUE(model->isSettling());
    model->search();
    EXPECT_FALSE(model->isSettling());
    ASSERT_EVENTUALLY(!model->isSearching());
}

TEST_F(SmartCleanModel, TwoMovesAndAnUndoPutBackTheLatestWithItsTicksAndLastCopies)
{
    searchAndWait();
    // Taken before the move, as the path is gone afterwards and the toast's text is built from
    // this size.
    const qint64 cacheBytes = allocated(npm);
    moveAndWait(Kind::developerCaches);
    EXPECT_FALSE(QFile::exists(npm));
    EXPECT_FALSE(model->suggestion(Kind::developerCaches));
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->message, QStringLiteral("Moved 1 item (%1) to the Trash").arg(sizeText(cacheBytes)));
    EXPECT_EQ(model->toast()->detail, QStringLiteral("The space comes back once the Trash is emptied"));
    EXPECT_TRUE(model->toast()->canUndo);
    EXPECT_EQ(sounds, (QList<SoundEffects::Effect>{SoundEffects::Effect::tidied}));
    // A move also becomes a command on the window's undo stack, so it can be taken back from the
    // toast or from there; both ways have to keep the model's moves and the stack in agreement.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move to Trash"));

    // The copy goes from Duplicates: it leaves every suggestion, and its kept file becomes
    // the last copy.
    moveAndWait(Kind::duplicates);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(urlsOf(Kind::bigFiles).contains(copy));
    EXPECT_FALSE(urlsOf(Kind::oldDownloads).contains(copy));
    EXPECT_EQ(model->lastCopies(), QSet<QString>{kept});
    EXPECT_EQ(model->note(kept), QStringLiteral("Its other copy is in the Trash"));
    EXPECT_EQ(model->moves().size(), 2);
    // The cache folder and the photo. The Trash is read again in the background after a move,
    // hence the wait.
    ASSERT_EVENTUALLY(model->trash() && model->trash()->count == 2);

    // Undo from the toast takes back the copy, with its tick, wherever it was listed.
    undoAndWait();
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(urlsOf(Kind::duplicates), QStringList{copy});
    EXPECT_TRUE(model->isTicked(copy, Kind::duplicates));
    EXPECT_TRUE(urlsOf(Kind::bigFiles).contains(copy));
    EXPECT_TRUE(urlsOf(Kind::oldDownloads).contains(copy));
    EXPECT_TRUE(model->lastCopies().isEmpty());
    EXPECT_EQ(model->toast()->message, QStringLiteral("Put back 1 item"));
    // The toast for an undo offers no undo of its own; the earlier move is reached through the
    // stack.
    EXPECT_FALSE(model->toast()->canUndo);
    // Edit › Undo now takes back the first move, and the window's stack is in step.
    EXPECT_EQ(stack.index(), 1);
    stack.undo();
    ASSERT_EVENTUALLY(!model->isMoving());
    EXPECT_TRUE(QFile::exists(npm));
    EXPECT_EQ(urlsOf(Kind::developerCaches), QStringList{standardized(home.path(QStringLiteral(".npm/_cacache")))});
    EXPECT_TRUE(model->moves().isEmpty());
    EXPECT_FALSE(stack.canUndo());
}

TEST_F(SmartCleanModel, UndoPutsBackTheItemsWhosePathsCameBackNotThoseThatShareTheirName)
{
    searchAndWait();
    // Both items are called report.pdf, so the ones to restore can be told apart by full path
    // only.
    tick(Kind::bigFiles, reportA);
    tick(Kind::bigFiles, reportB);
    moveAndWait(Kind::bigFiles);
    EXPECT_FALSE(QFile::exists(reportA));
    EXPECT_FALSE(QFile::exists(reportB));
    // Something else now stands where one report was: that one cannot come back.
    home.file(QStringLiteral("Documents/a/report.pdf"), "new");
    undoAndWait();
    ASSERT_TRUE(model->alertMessage());
    // The occupied place is not overwritten: the report that cannot return is named in an alert,
    // and the other one still comes back.
    EXPECT_TRUE(model->alertMessage()->contains(QLatin1String("report.pdf")));
    EXPECT_TRUE(QFile::exists(reportB));
    EXPECT_TRUE(urlsOf(Kind::bigFiles).contains(reportB));
    EXPECT_TRUE(model->isTicked(reportB, Kind::bigFiles));
    // Checked by path because the name alone would match the other report, which did return.
    EXPECT_FALSE(urlsOf(Kind::bigFiles).contains(reportA));
}

TEST_F(SmartCleanModel, ItemsThatChangedAfterTheSearchStayAndSayWhy)
{
    searchAndWait();
    tick(Kind::bigFiles, reportB);
    // Still over the big-file limit, but 310'000 bytes in place of 300'000 and other contents, so
    // the file no longer matches what the search recorded.
    sized(home, QStringLiteral("Documents/b/report.pdf"), 310'000, 'z');
    moveAndWait(Kind::bigFiles);
    EXPECT_TRUE(QFile::exists(reportB));
    EXPECT_EQ(model->alertMessage(), QStringLiteral("These stayed where they are:\nreport.pdf: It changed after the search"));
    // An item that changed loses its tick but stays listed, so a second move would not pick it up
    // again unasked.
    EXPECT_FALSE(model->isTicked(reportB, Kind::bigFiles));
    EXPECT_TRUE(urlsOf(Kind::bigFiles).contains(reportB));
    EXPECT_FALSE(model->toast());
    EXPECT_TRUE(model->moves().isEmpty());
    EXPECT_TRUE(sounds.isEmpty());
    // A move with nothing ticked changes nothing, and none runs during a search.
    model->setAlertMessage(std::nullopt);
    moveAndWait(Kind::bigFiles);
    EXPECT_FALSE(model->alertMessage());
    model->search();
    tick(Kind::developerCaches, npm);
    model->moveTickedToTrash(Kind::developerCaches);
    // Checked without waiting: a move that had started would show as moving straight after the
    // call.
    EXPECT_FALSE(model->isMoving());
    ASSERT_EVENTUALLY(!model->isSearching());
}

TEST_F(SmartCleanModel, AListedCopyThatIsNoLongerTheFileTheSearchSawStaysAndNothingElseMoves)
{
    // Each case: a duplicate in its own folder of Downloads, and what happens after the search.
    struct SwapCase {
        const char *name;
        char fill;
        // Run after the search and the tick, just before the move. An ASSERT inside it ends this
        // function alone, not the whole test.
        std::function<void(const QString &folder, const QString &copy, const QString &victim)> after;
    };
    // The replaced files get this same date, so neither size nor modification time gives the swap
    // away.
    const QDateTime old = now.addDays(-300);
    const QList<SwapCase> cases{
        {"a folder on its path swapped for a link", 'k',
         [](const QString &folder, const QString &, const QString &victim) {
             // The real folder is renamed aside and a link to the victim's folder takes its name.
             // The listed path then still opens, but leads to a file the search never listed.
             ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(folder + QStringLiteral("-real")).constData()), 0);
             ASSERT_EQ(::symlink(QFile::encodeName(QFileInfo(victim).path()).constData(), QFile::encodeName(folder).constData()), 0);
         }},
        {"a folder on its path swapped for another folder", 'm',
         [old](const QString &folder, const QString &copy, const QString &victim) {
             // Here no link is involved: an ordinary folder holds an ordinary file with the listed
             // name, size and date. It differs in its bytes and in being another file.
             ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(folder + QStringLiteral("-real")).constData()), 0);
             QDir().mkpath(folder);
             ASSERT_TRUE(QFile::copy(victim, copy));
             setTimes(copy, old);
         }},
        {"its bytes rewritten with its dates put back", 'n',
         [old](const QString &, const QString &copy, const QString &) {
             QFile file(copy);
             // ReadWrite does not cut the file short, so writing 4096 bytes over the start leaves
             // the length and the file itself the same. After the dates are put back, the contents
             // and the change time still differ.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write(QByteArray(4096, 'z'));
             file.close();
             setTimes(copy, old);
         }},
    };
    struct Made {
        QString folder, copy, victim;
    };
    QList<Made> made;
    for (const SwapCase &row : cases) {
        // The letter serves as folder name and as contents: 'k' gives Documents/k/x.bin and
        // Downloads/ksub/x (1).bin. Different letters keep the three pairs from being duplicates
        // of one another or of the photos.
        const QString tag = QString(QLatin1Char(row.fill));
        const QString keptFile = sized(home, QStringLiteral("Documents/%1/x.bin").arg(tag), kCopySize, row.fill);
        const QString copyFile = sized(home, QStringLiteral("Downloads/%1sub/x (1).bin").arg(tag), kCopySize, row.fill);
        // Outside the user's folders: other bytes, the same size and dates.
        const QString victim = sized(home, QStringLiteral("Elsewhere/%1/x (1).bin").arg(tag), kCopySize, 'v');
        for (const QString &path : {keptFile, copyFile, victim})
            setTimes(path, old);
        made << Made{QFileInfo(copyFile).path(), copyFile, victim};
    }
    searchAndWait();
    // Without this, a copy the search had missed would stay in place too, and the test would pass
    // without testing anything.
    for (const Made &one : made)
        ASSERT_TRUE(urlsOf(Kind::duplicates).contains(one.copy)) << one.copy.toStdString();
    // Clears the ticks the search set, the photo's among them, so the Trash must end up empty if
    // the three swapped copies are refused.
    model->setTicked(model->suggestion(Kind::duplicates)->items, false, Kind::duplicates);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        tick(Kind::duplicates, made.at(i).copy);
        cases.at(i).after(made.at(i).folder, made.at(i).copy, made.at(i).victim);
    }
    const QByteArray victimBytes(kCopySize, 'v');
    moveAndWait(Kind::duplicates);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name);
        QFile victim(made.at(i).victim);
        ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
        EXPECT_EQ(victim.readAll(), victimBytes) << "never listed, never moved";
        // Follows links, so in the first case this finds the victim through the link; in the other
        // two it finds the file now at the listed path.
        EXPECT_TRUE(QFileInfo::exists(made.at(i).copy)) << "what is at the listed place now was never listed";
    }
    EXPECT_EQ(Trash::itemsIn(Trash::homeTrash() + QStringLiteral("/files")), QStringList());
    ASSERT_TRUE(model->alertMessage());
    // The three copies share one file name, so a count of three means that each refusal got its
    // own line.
    EXPECT_EQ(model->alertMessage()->count(QStringLiteral("x (1).bin: ")), 3) << model->alertMessage()->toStdString();
    EXPECT_FALSE(model->toast());
}

// A folder of listed copies swapped again and again with a link to another folder of files
// of the same names while the copies move: whatever the timing, nothing of that other folder
// leaves its place or changes, and whatever reached the Trash is one of the listed copies.
TEST_F(SmartCleanModel, AFolderSwappedWithALinkWhileTheCopiesMoveNeverSendsAnotherFileAnywhere)
{
    // More copies make the move last longer and give the swapping thread more chances to strike in
    // the middle of it.
    constexpr int kPairs = 60;
    const QDateTime old = now.addDays(-300);
    QStringList copies;
    for (int i = 0; i < kPairs; ++i) {
        const QString name = QStringLiteral("big%1").arg(i, 3, 10, QLatin1Char('0'));
        // Runs from 'a' to 't' and then starts over: 19 gives 't', 20 gives 'a' again. It never
        // reaches 'v', the victims' letter, so the first bytes of a file tell which side it came
        // from.
        const char fill = char('a' + i % 20);
        const QString keptFile = sized(home, QStringLiteral("Documents/k/%1.bin").arg(name), kCopySize, fill);
        const QString copyFile = sized(home, QStringLiteral("Downloads/race/%1 (1).bin").arg(name), kCopySize, fill);
        const QString victim = sized(home, QStringLiteral("Elsewhere/victims/%1 (1).bin").arg(name), kCopySize, 'v');
        for (const QString &path : {keptFile, copyFile, victim})
            setTimes(path, old);
        copies << copyFile;
    }
    const QString race = home.path(QStringLiteral("Downloads/race"));
    // Holds a ready link beside the folder, so one rename can trade the two names.
    const QString raceLink = home.link(QStringLiteral("Downloads/race-link"), home.path(QStringLiteral("Elsewhere/victims")));
    searchAndWait();
    for (const QString &copy : std::as_const(copies))
        ASSERT_TRUE(urlsOf(Kind::duplicates).contains(copy)) << copy.toStdString();
    model->setTicked(model->suggestion(Kind::duplicates)->items, false, Kind::duplicates);
    for (const QString &copy : std::as_const(copies))
        tick(Kind::duplicates, copy);
    std::atomic_bool racing{true};
    std::atomic_int swaps{0};
    // RENAME_EXCHANGE trades both names in one step, so the path always leads somewhere: to the
    // real folder or to the victims. No ASSERT may return from this body before the join, because
    // destroying a running std::thread ends the program.
    std::thread racer([&] {
        const QByteArray a = QFile::encodeName(race), b = QFile::encodeName(raceLink);
        while (racing)
            if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
                ++swaps;
    });
    moveAndWait(Kind::duplicates);
    racing = false;
    racer.join();
    // Where the file system cannot exchange names, no swap takes place and the checks below would
    // prove nothing.
    EXPECT_GT(swaps.load(), 0);
    // Back the way they were: the real folder at its name.
    if (QFileInfo(race).isSymLink()) {
        // Needed after an odd number of swaps, when the link holds the folder's name; after an
        // even number the names are already right.
        ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(race).constData(), AT_FDCWD, QFile::encodeName(raceLink).constData(),
                              RENAME_EXCHANGE),
                  0);
    }
    const QString victims = home.path(QStringLiteral("Elsewhere/victims"));
    // Hidden entries are counted too, so a trash folder made among the victims would show up as
    // one too many.
    EXPECT_EQ(QDir(victims).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), kPairs)
        << "nothing left the other folder, nothing was made in it";
    const QByteArray victimBytes(kCopySize, 'v');
    for (int i = 0; i < kPairs; ++i) {
        QFile victim(victims + QStringLiteral("/big%1 (1).bin").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(victim.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(victim.readAll(), victimBytes) << i;
    }
    // How many copies reached the Trash depends on timing and is not checked, only that none is a
    // victim. Sixteen bytes are enough, as a file here is one letter repeated.
    for (const QString &trashed : Trash::itemsIn(Trash::homeTrash() + QStringLiteral("/files"))) {
        QFile file(trashed);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_NE(file.read(16), victimBytes.left(16)) << trashed.toStdString();
    }
    EXPECT_TRUE(QDir(race).entryList({QStringLiteral(".Trash*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(SmartCleanModel, MovingAFolderTakesTheListedItemsInsideItAndUndoBringsThemBack)
{
    searchAndWait();
    model->setReviewing(Kind::oldDownloads);
    // The same file is now ticked by itself under Big files, while its folder goes from Old
    // downloads: one move has to update both lists.
    tick(Kind::bigFiles, inner);
    model->setTicked(model->suggestion(Kind::oldDownloads)->items, false, Kind::oldDownloads);
    tick(Kind::oldDownloads, folder);
    moveAndWait(Kind::oldDownloads);
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_FALSE(urlsOf(Kind::bigFiles).contains(inner));
    // The photo's tick was cleared, so it stays as the one old download.
    EXPECT_EQ(urlsOf(Kind::oldDownloads), QStringList{copy});
    undoAndWait();
    EXPECT_TRUE(QFile::exists(inner));
    EXPECT_TRUE(urlsOf(Kind::bigFiles).contains(inner));
    // This tick belongs to a kind the move was not started from, so the undo has to restore ticks
    // across kinds.
    EXPECT_TRUE(model->isTicked(inner, Kind::bigFiles));
    EXPECT_TRUE(model->isTicked(folder, Kind::oldDownloads));
    // The review stays open because Old downloads still had the photo and was never emptied.
    EXPECT_EQ(model->reviewing(), Kind::oldDownloads);
}

TEST_F(SmartCleanModel, AnEmptiedSuggestionLeavesItsReviewAndComesBackAtItsPlaceBySize)
{
    searchAndWait();
    model->setReviewing(Kind::developerCaches);
    moveAndWait(Kind::developerCaches);
    // The cache folder was the only item of its kind, so the suggestion being reviewed no longer
    // exists.
    EXPECT_EQ(model->reviewing(), std::nullopt);
    undoAndWait();
    // Put back at the end, where its 20480 bytes place it, as the smallest of the four.
    EXPECT_EQ(model->suggestions().last().kind, Kind::developerCaches);
    EXPECT_EQ(model->suggestions().last().notListed, 0);
}

TEST_F(SmartCleanModel, WhatTheTrashRefusesStaysListedTickedAndNamedInTheAlert)
{
    searchAndWait();
    // An immutable file cannot be renamed, even by root, so the move to the Trash is bound to fail
    // for this one.
    if (!setImmutable(reportB, true))
        GTEST_SKIP() << "files cannot be made immutable here";
    tick(Kind::bigFiles, reportA);
    tick(Kind::bigFiles, reportB);
    // Read while the item is still listed; after the move itemOf would give a default Item.
    const qint64 goingBytes = itemOf(Kind::bigFiles, reportA).bytes;
    moveAndWait(Kind::bigFiles);
    // Cleared before any check that could end the test early, because an immutable file cannot be
    // deleted with the temporary home either.
    setImmutable(reportB, false);
    EXPECT_TRUE(QFile::exists(reportB));
    EXPECT_EQ(model->alertMessage(), QStringLiteral("These couldn't be moved to the Trash: report.pdf"));
    EXPECT_TRUE(urlsOf(Kind::bigFiles).contains(reportB));
    // A refused item keeps its tick, so the move can be tried again; an item that changed after
    // the search loses it.
    EXPECT_TRUE(model->isTicked(reportB, Kind::bigFiles));
    // The toast counts and sizes only what went.
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->message, QStringLiteral("Moved 1 item (%1) to the Trash").arg(sizeText(goingBytes)));
}

TEST_F(SmartCleanModel, APartialMoveIsToldAsPartialAndAnotherDrivesTrashIsNotPromisedBack)
{
    // The Trash layer's outcomes: what went whole, what went with parts left behind, what
    // went to another drive's own Trash.
    const QString driveTrash = home.folder(QStringLiteral("drive/.Trash-1000/files"));
    // Stands in for the platform's Trash and must be set before the model is made. The first
    // report is renamed into a folder laid out like a drive's trash; the others really go to the
    // home Trash, and the second report is also declared partly left behind.
    moveToTrash = [&](const QStringList &paths, const Trash::Reach &) {
        BrushUpModel::TrashMove move;
        for (const QString &path : paths) {
            const bool toDrive = path == reportA;
            const QString to = toDrive ? driveTrash + QStringLiteral("/report.pdf") : Trash::moveToTrash(path).trashedPath;
            if (toDrive) {
                EXPECT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(to).constData()), 0);
            }
            // Pairs the old place with the new one; an undo needs both.
            move.record.trashed.append({path, to});
            if (path == reportB) {
                move.partlyLeft << path;
                move.partlyLeftText = QStringLiteral("“report.pdf” is in the Trash, but some of it stayed where it was: x (Permission denied).");
            }
        }
        return move;
    };
    struct TrashCase {
        const char *name;
        QString *path;
        std::optional<QString> detail;
        bool alert;
    };
    const QList<TrashCase> cases{
        {"whole, home Trash", &copy, QStringLiteral("The space comes back once the Trash is emptied"), false},
        {"parts left behind", &reportB, QStringLiteral("Some of it stayed where it was: see why in the alert"), true},
        {"another drive's Trash", &reportA,
         QStringLiteral("What was on another drive is in that drive's own Trash, which Empty Trash here leaves"), false},
    };
    searchAndWait();
    for (const TrashCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Alert and toast are cleared so that a row cannot pass on what the row before it left.
        model->setAlertMessage(std::nullopt);
        model->setToast(std::nullopt);
        const Kind kind = *row.path == copy ? Kind::duplicates : Kind::bigFiles;
        // Leaves just this row's item ticked, so one move yields one outcome and one detail text.
        model->setTicked(model->suggestion(kind)->items, false, kind);
        tick(kind, *row.path);
        moveAndWait(kind);
        ASSERT_TRUE(model->toast());
        EXPECT_EQ(model->toast()->detail, row.detail);
        EXPECT_EQ(model->alertMessage().has_value(), row.alert);
        if (row.alert) {
            EXPECT_TRUE(model->alertMessage()->contains(QStringLiteral("some of it stayed where it was")))
                << model->alertMessage()->toStdString();
        }
    }
}

TEST_F(SmartCleanModel, OneCopyOfDuplicatedContentsSurvivesEvenWhenAnInstallerListsIt)
{
    const QString keptInstaller = sized(home, QStringLiteral("Documents/keep/tool_1.0.deb"), kCopySize, 't');
    const QString looseInstaller = sized(home, QStringLiteral("Downloads/tool_1.0.deb"), kCopySize, 't');
    setTimes(keptInstaller, now.addDays(-300));
    setTimes(looseInstaller, now.addDays(-300));
    // An installed application whose name and version match the .deb files, which gets them listed
    // as installers that are no longer needed.
    InstalledApplication tool;
    tool.id = QStringLiteral("tool");
    tool.name = QStringLiteral("Tool");
    tool.entryPath = home.file(QStringLiteral("entries/tool.desktop"), "[Desktop Entry]\n");
    tool.version = QStringLiteral("1.0");
    places.apps = [tool] { return QList<InstalledApplication>{tool}; };
    searchAndWait();
    ASSERT_TRUE(urlsOf(Kind::installers).contains(keptInstaller));
    ASSERT_TRUE(urlsOf(Kind::duplicates).contains(looseInstaller));
    model->setTicked(model->suggestion(Kind::duplicates)->items, false, Kind::duplicates);
    tick(Kind::duplicates, looseInstaller);
    moveAndWait(Kind::duplicates);
    EXPECT_FALSE(QFile::exists(looseInstaller));
    // With the loose copy in the Trash, the file in Documents is the last one with these contents,
    // and it is still offered under Installers.
    ASSERT_TRUE(model->lastCopies().contains(keptInstaller));
    // The installer that is now the last copy stays.
    tick(Kind::installers, keptInstaller);
    // The same file is reachable through another kind, so the rule about last copies has to hold
    // in whichever list the move starts from.
    moveAndWait(Kind::installers);
    EXPECT_TRUE(QFile::exists(keptInstaller));
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("These stayed where they are:\ntool_1.0.deb: Its other copies are in the Trash"));
}

TEST_F(SmartCleanModel, AKeptCopyWhoseCopiesAreAllTickedToGoStays)
{
    searchAndWait();
    // The spare photo is already ticked under Duplicates by the search. Only Big files is moved
    // here, but that other tick counts: following both would leave no copy.
    tick(Kind::bigFiles, kept);
    moveAndWait(Kind::bigFiles);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(model->alertMessage(), QStringLiteral("These stayed where they are:\nphoto.jpg: Its other copies are ticked to go too"));
    // With its copy no longer ticked, it may go.
    model->setAlertMessage(std::nullopt);
    tick(Kind::duplicates, copy, false);
    tick(Kind::bigFiles, kept);
    moveAndWait(Kind::bigFiles);
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_FALSE(model->alertMessage());
    // Its listed copy left Duplicates, and that copy is the last one now.
    EXPECT_FALSE(model->suggestion(Kind::duplicates));
    EXPECT_EQ(model->lastCopies(), QSet<QString>{copy});
}

TEST_F(SmartCleanModel, StorageIsMeasuredIntoPartsAndKeptWithoutTheSystemFigure)
{
    // Sizes are multiples of 4096, so on the usual 4 KiB blocks the space taken equals the length:
    // 40960 is ten blocks.
    sized(home, QStringLiteral("root/home/u/a.bin"), 40960);
    sized(home, QStringLiteral("root/opt/tool/t.bin"), 8192);
    sized(home, QStringLiteral("root/usr/bin/prog"), 12288);
    searchAndWait();
    ASSERT_TRUE(model->disk());
    ASSERT_TRUE(model->parts());
    // Your files, the tool under opt, the programs under usr, and a last part for the rest of what
    // the disk has in use.
    ASSERT_EQ(model->parts()->size(), 4);
    EXPECT_EQ(model->parts()->at(0).bytes, 40960);
    EXPECT_EQ(model->parts()->at(1).bytes, 8192);
    EXPECT_EQ(model->parts()->at(2).bytes, 12288);
    EXPECT_EQ(model->measured().yourFiles, 40960);
    EXPECT_TRUE(model->measured().at);
    const QByteArray stored = defaults.data(QStringLiteral("storageMeasured")).value_or(QByteArray());
    EXPECT_TRUE(stored.contains("\"yourFiles\""));
    EXPECT_FALSE(stored.contains("system"));
    // The next search shows the kept figures at once, with the system still to come.
    model->search();
    ASSERT_TRUE(model->parts());
    // The system's figure is not stored, so the parts that depend on it cannot be shown until the
    // new measuring ends: two in place of four.
    EXPECT_EQ(model->parts()->size(), 2);
    EXPECT_TRUE(model->isMeasuring());
    ASSERT_EVENTUALLY(!model->isSearching() && !model->isMeasuring());
}

// The card's disk is the one reading every view of its volume shares: the card's own
// reading reaches the others, and a later reading of theirs moves the card and its bar.
TEST_F(SmartCleanModel, TheDiskIsTheReadingEveryViewOfItsVolumeShares)
{
    sized(home, QStringLiteral("root/home/u/a.bin"), 40960);
    searchAndWait();
    ASSERT_TRUE(model->disk());
    ASSERT_TRUE(model->parts());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &info), 0);
    // Readings are shared by device number, so the folder's own device is the key that finds the
    // card's reading.
    const quint64 device = quint64(info.st_dev);
    const std::optional<VolumeSpace> shared = VolumeReadings::shared().latest(device);
    ASSERT_TRUE(shared) << "the card's reading was kept to itself";
    EXPECT_EQ(shared->total, model->disk()->total);
    EXPECT_EQ(shared->available, model->disk()->available);
    const qint64 otherBefore = model->parts()->last().bytes;
    // The total stays and a million bytes fewer are available, so a million more are in use. The
    // measured parts don't change, so the last part takes up the whole difference.
    const VolumeSpace later{shared->total, shared->available - 1'000'000};
    VolumeReadings::shared().take({device, later});
    // Checked straight after take(), without a wait: the model has to follow a shared reading
    // within that call.
    EXPECT_EQ(model->disk()->total, later.total);
    EXPECT_EQ(model->disk()->available, later.available);
    EXPECT_EQ(model->parts()->last().bytes, otherBefore + 1'000'000);
    // Another volume's reading leaves the card alone.
    VolumeReadings::shared().take({device + 1, VolumeSpace{1000, 10}});
    // The made-up reading for the next device number has 10 bytes available, so a model that
    // ignored the device would show it here.
    EXPECT_EQ(model->disk()->available, later.available);
}

TEST_F(SmartCleanModel, EmptyingTheTrashDeletesItsEntriesForGoodLeavesLinkedFoldersAndEndsUndo)
{
    searchAndWait();
    moveAndWait(Kind::developerCaches);
    moveAndWait(Kind::duplicates);
    ASSERT_EQ(stack.count(), 2);
    // A link in the Trash to a folder outside it: the link goes, the folder stays.
    const QString outside = sized(home, QStringLiteral("Elsewhere/keep.txt"), 10);
    const QString files = Trash::homeTrash() + QStringLiteral("/files");
    ASSERT_EQ(::symlink(QFile::encodeName(home.path(QStringLiteral("Elsewhere"))).constData(),
                        QFile::encodeName(files + QStringLiteral("/link")).constData()),
              0);
    // The link was put there behind the model's back, so the model has to look again: the cache
    // folder, the photo and the link make three.
    model->refreshTrash();
    ASSERT_EVENTUALLY_EQ(model->trash() ? model->trash()->count : -1, 3);
    const qint64 measured = model->trash()->bytes;
    // Drops the sounds of the two moves, so the list below holds just what emptying played.
    sounds.clear();
    model->setConfirmingEmptyTrash(true);
    model->emptyTrash();
    EXPECT_FALSE(model->isConfirmingEmptyTrash());
    ASSERT_EVENTUALLY(!model->isMoving());
    // QDir::System also lists broken links and special files, which would otherwise be left
    // unnoticed.
    EXPECT_TRUE(QDir(files).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/info")).isEmpty());
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(model->moves().isEmpty());
    EXPECT_TRUE(model->lastCopies().isEmpty());
    // The files are gone for good, so the commands that would bring them back have to leave the
    // stack too.
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(sounds, (QList<SoundEffects::Effect>{SoundEffects::Effect::emptiedTrash}));
    EXPECT_EQ(model->toast()->message, QStringLiteral("Emptied the Trash: %1 freed").arg(sizeText(measured)));
    ASSERT_EVENTUALLY(model->trash() && model->trash()->count == 0);
}

TEST_F(SmartCleanModel, EmptyTrashDeletesExactlyWhatItsQuestionCounted)
{
    searchAndWait();
    const QString files = Trash::homeTrash() + QStringLiteral("/files");
    const QString info = Trash::homeTrash() + QStringLiteral("/info");
    // Writes an item as another program would: the data under files/ and its record under info/,
    // without telling the model.
    const auto trashed = [&](const QString &name, qint64 size) {
        sized(home, QStringLiteral(".local/share/Trash/files/") + name, size);
        home.file(QStringLiteral(".local/share/Trash/info/%1.trashinfo").arg(name), "[Trash Info]\nPath=/x\n");
    };
    trashed(QStringLiteral("one.bin"), 40960);
    trashed(QStringLiteral("two.bin"), 40960);
    trashed(QStringLiteral("swapped.bin"), 4096);
    model->refreshTrash();
    ASSERT_EVENTUALLY_EQ(model->trash() ? model->trash()->count : -1, 3);
    // Another program trashes more after the page last looked: the question counts them.
    trashed(QStringLiteral("before-asking.bin"), 8192);
    // Asking the question takes a new count in the background, and that count fixes what may be
    // deleted. The page's earlier figure of three is already out of date.
    model->setConfirmingEmptyTrash(true);
    ASSERT_EVENTUALLY(model->countedTrash().has_value());
    EXPECT_EQ(model->countedTrash()->count, 4);
    const qint64 counted = model->countedTrash()->bytes;
    // While the question shows: one more item, and a counted name now holding another file.
    trashed(QStringLiteral("while-asking.bin"), 8192);
    ASSERT_TRUE(QFile::remove(files + QStringLiteral("/swapped.bin")));
    // The same name, but another file of another size. Matching by name alone would delete
    // something the question never counted.
    trashed(QStringLiteral("swapped.bin"), 8192);
    model->emptyTrash();
    ASSERT_EVENTUALLY(!model->isMoving());
    QStringList left = QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"swapped.bin", "while-asking.bin"}));
    // An item that stays needs its record as well, since that holds the path it came from.
    EXPECT_TRUE(QFile::exists(info + QStringLiteral("/while-asking.bin.trashinfo")));
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->message, QStringLiteral("Emptied the Trash: %1 freed").arg(sizeText(counted)));
    ASSERT_EVENTUALLY(model->trash() && model->trash()->count == 2);
}

// Empty Trash empties every trash the Trash lists: a mounted drive's too, a name in both
// trashes counted and deleted in each, and what the drive's trash gets after the question stays.
TEST_F(SmartCleanModel, EmptyTrashEmptiesTheDrivesTrashesTooExactlyAsCounted)
{
    searchAndWait();
    // A drive's trash is named after the user's number, so user 1000 has Drive/.Trash-1000.
    const QString uid = QString::number(::getuid());
    fixtureDrive(home, QStringLiteral("Drive"));
    const QString driveTrash = QStringLiteral("Drive/.Trash-") + uid;
    const auto trashed = [&](const QString &trash, const QString &name, qint64 size) {
        sized(home, trash + QStringLiteral("/files/") + name, size);
        home.file(trash + QStringLiteral("/info/%1.trashinfo").arg(name), "[Trash Info]\nPath=x\n");
    };
    trashed(QStringLiteral(".local/share/Trash"), QStringLiteral("same.bin"), 40960);
    // The same name as in the home Trash. Counting by name would give two items; counting by place
    // gives three, one at home and two on the drive.
    trashed(driveTrash, QStringLiteral("same.bin"), 40960);
    trashed(driveTrash, QStringLiteral("other.bin"), 8192);
    model->refreshTrash();
    ASSERT_EVENTUALLY_EQ(model->trash() ? model->trash()->count : -1, 3);
    model->setConfirmingEmptyTrash(true);
    ASSERT_EVENTUALLY(model->countedTrash().has_value());
    EXPECT_EQ(model->countedTrash()->count, 3);
    // Arrives after the count, so it must survive with its record while the two counted items
    // beside it go.
    trashed(driveTrash, QStringLiteral("while-asking.bin"), 8192);
    model->emptyTrash();
    ASSERT_EVENTUALLY(!model->isMoving());
    EXPECT_TRUE(QDir(Trash::homeTrash() + QStringLiteral("/files")).isEmpty());
    EXPECT_EQ(QDir(home.path(driveTrash + QStringLiteral("/files"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("while-asking.bin")});
    EXPECT_EQ(QDir(home.path(driveTrash + QStringLiteral("/info"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("while-asking.bin.trashinfo")});
    ASSERT_EVENTUALLY(model->trash() && model->trash()->count == 1);
}

TEST_F(SmartCleanModel, WhatTheTrashCannotDeleteIsNamedAndTheRestGoes)
{
    searchAndWait();
    moveAndWait(Kind::developerCaches);
    // The file that cannot be deleted lies one level down, while the alert names the entry the
    // user sees in the Trash: locked, not x.txt.
    const QString locked = sized(home, QStringLiteral(".local/share/Trash/files/locked/x.txt"), 10);
    if (!setImmutable(locked, true))
        GTEST_SKIP() << "files cannot be made immutable here";
    model->emptyTrash();
    ASSERT_EVENTUALLY(!model->isMoving());
    // The flag is taken off before the checks, so the temporary home can be deleted however they
    // turn out.
    setImmutable(locked, false);
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("Some items in the Trash couldn't be deleted (they may be locked or in use): locked"));
    EXPECT_FALSE(QFile::exists(Trash::homeTrash() + QStringLiteral("/files/_cacache")));
    // Undo ends even though the emptying was incomplete, because the cache folder it would have
    // put back has been deleted.
    EXPECT_TRUE(model->moves().isEmpty());
    // The toast of the earlier move may still be showing, so only a message that claims the Trash
    // was emptied counts as wrong.
    EXPECT_FALSE(model->toast() && model->toast()->message.startsWith(QLatin1String("Emptied")));
}

TEST_F(SmartCleanModel, ATrashThatCannotBeListedIsReportedAndNothingSoundsOrToasts)
{
    searchAndWait();
    moveAndWait(Kind::developerCaches);
    // files/ replaced by something that is no folder: it cannot be listed.
    const QString files = Trash::homeTrash() + QStringLiteral("/files");
    // Takes the moved cache folder away as well, but from outside the model, so the model's own
    // list of moves stays as it was.
    ASSERT_TRUE(QDir(files).removeRecursively());
    home.file(QStringLiteral(".local/share/Trash/files"), "not a folder");
    // Toast and sounds of the earlier move are cleared, so whatever appears from here on comes
    // from the failed emptying.
    model->setToast(std::nullopt);
    sounds.clear();
    model->emptyTrash();
    ASSERT_EVENTUALLY(!model->isMoving());
    EXPECT_EQ(model->alertMessage(), QStringLiteral("The Trash couldn't be emptied: its folder can't be read."));
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_FALSE(model->toast());
    EXPECT_EQ(model->moves().size(), 1); // nothing was deleted: Undo still has its move
}
