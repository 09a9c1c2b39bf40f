// Every reader of a file the program keeps, against a FIFO or a link to an endless device at
// the file's name: it answers at once with nothing read, never waits for a writer that does
// not come and never reads without end.
#include "bookmarks/BookmarkPictures.h"
#include "home/StickerPictures.h"
#include "platform/Autostart.h"
#include "platform/Copier.h"
#include "platform/Defaults.h"
#include "platform/Opener.h"
#include "platform/RecentlyUsed.h"
#include "platform/UserDirs.h"
#include "tools/markdown/MarkdownDrafts.h"

#include "Fifo.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <future>

namespace {

const QUuid kReadLink = QUuid::fromString(QStringLiteral("{00000001-0000-4000-8000-00000000000b}"));
// The whole file name, ending included: the row below uses it both for the path and for the
// question to the store.
const QString kReadSticker = QStringLiteral("00000001-0000-4000-8000-00000000000C.png");

// Both functions get the same home and have to mean the same path. If they differed, the reader
// would find no file, read nothing and pass without having met the FIFO or the device.
struct StoreReader {
    const char *name;
    std::function<QString(TempHome &)> file; // the path the reader reads
    std::function<bool(TempHome &)> read;    // whether it read nothing, as it should
};

QList<StoreReader> readers()
{
    // Paths are functions because some rows ask the program itself, as ownListPath() and
    // entryPath() do, and that has to happen while the round's temporary home is in place.
    return {
        {"settings", [](TempHome &h) { return h.path(QStringLiteral(".config/quendo/defaults.json")); },
         [](TempHome &h) { return Defaults(h.path(QStringLiteral(".config/quendo/defaults.json"))).keys().isEmpty(); }},
        {"recently opened", [](TempHome &) { return RecentlyUsed::ownListPath(); },
         [](TempHome &) { return RecentlyUsed::read(RecentlyUsed::ownListPath()).isEmpty(); }},
        {"open at login", [](TempHome &) { return Autostart::entryPath(); }, [](TempHome &) { return !Autostart::isOn(); }},
        {"the desktop's folders", [](TempHome &h) { return h.path(QStringLiteral(".config/user-dirs.dirs")); },
         [](TempHome &) { return UserDirs::folder(QStringLiteral("XDG_MUSIC_DIR")).isEmpty(); }},
        {"bookmark picture",
         [](TempHome &h) { return BookmarkPictures(h.path(QStringLiteral("pictures"))).filePath(false, kReadLink); },
         [](TempHome &h) { return BookmarkPictures(h.path(QStringLiteral("pictures"))).image(false, kReadLink).isNull(); }},
        {"sticker", [](TempHome &h) { return h.path(QStringLiteral("stickers/") + kReadSticker); },
         [](TempHome &h) { return !StickerPictures(h.path(QStringLiteral("stickers"))).image(kReadSticker); }},
        {"the desktop's default applications", [](TempHome &h) { return h.path(QStringLiteral(".config/mimeapps.list")); },
         [](TempHome &) { return !Opener(Opener::Locations::fromEnvironment()).defaultApplication(QStringLiteral("text/plain")); }},
        {"the desktop's terminal", [](TempHome &h) { return h.path(QStringLiteral(".config/kdeglobals")); },
         [](TempHome &h) {
             // The result is not looked at: this row checks only that the call returns in time.
             Opener::findTerminal(h.path(QStringLiteral(".config")));
             return true;
         }},
        {"partial-copy note", [](TempHome &h) { return h.path(QStringLiteral(".local/state/quendo/partials/note")); },
         [](TempHome &) {
             // Clearing reports nothing to compare, so here too returning is the whole test.
             Copier::clearLeftovers();
             return true;
         }},
    };
}

}

TEST(StoreReads, NoReaderWaitsOnAFifoOrReadsAnEndlessDevice)
{
    for (const StoreReader &reader : readers()) {
        for (const bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(reader.name) + (fifo ? ", a FIFO" : ", a link to /dev/zero"));
            // A new home for each round, made before the path is asked for, so nothing from the
            // round before stands in the way.
            TempHome home;
            const QString path = reader.file(home);
            QDir().mkpath(QFileInfo(path).absolutePath());
            std::unique_ptr<Fifo> pipe;
            if (fifo) {
                // Opening a FIFO to read normally blocks until someone opens it to write, and
                // nobody does here.
                pipe = std::make_unique<Fifo>(path);
                ASSERT_TRUE(pipe->made());
            } else {
                // /dev/zero never reports an end, so a reader that reads until the end would not
                // return.
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
            }
            // std::launch::async forces a real thread; a deferred call would run only when asked
            // for, and wait_for() could not time it. The thread uses `home` and `reader` by
            // reference, so it has to end within this round.
            std::future<bool> answered = std::async(std::launch::async, [&] { return reader.read(home); });
            const bool done = answered.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
            pipe.reset(); // lets a reader stuck on it go
            EXPECT_TRUE(done) << "the reader waited on what stands at its file's name";
            // Comes after the pipe is gone, since waiting for a reader still stuck on it would
            // hang the test as well.
            answered.wait();
            // A late reader has already failed above, and what it answered once the pipe went says
            // nothing, so it is not judged.
            if (done) {
                EXPECT_TRUE(answered.get());
            }
        }
    }
}
