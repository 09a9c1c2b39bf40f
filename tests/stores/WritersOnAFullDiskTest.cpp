// Every writer of a file the program keeps, against a disk that fills at the write, the sync
// or the close: the file that was there keeps every byte, nothing is left beside it, and the
// writer says it failed (with the system's words where it tells the user).
#include "bookmarks/BookmarkPictures.h"
#include "home/StickerPictures.h"
#include "platform/AtomicFile.h"
#include "platform/Autostart.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/RecentlyUsed.h"
#include "tools/markdown/MarkdownDocument.h"

#include "PrivateMounts.h"
#include "TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUuid>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray pngOf(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// One writer: where its file lives, the file it finds there, and the write; the write's
// answer is none when it failed, and the failure's words when it tells them (else empty).
struct Writer {
    const char *name;
    std::function<QString(TempHome &)> file;           // the path the writer keeps
    std::function<QByteArray(TempHome &)> oldBytes;    // what is there before, written by the row
    std::function<std::optional<QString>(TempHome &)> failingWrite; // none: it said it worked
};

const QUuid kLink = QUuid::fromString(QStringLiteral("{00000001-0000-4000-8000-00000000000a}"));

QList<Writer> writers()
{
    return {
        {"settings", [](TempHome &h) { return h.path(QStringLiteral(".config/quendo/defaults.json")); },
         [](TempHome &) { return QByteArray(R"({"workspaces": "Alpha"})"); },
         [](TempHome &h) -> std::optional<QString> {
             Defaults store(h.path(QStringLiteral(".config/quendo/defaults.json")));
             store.setText(QStringLiteral("workspaces"), QStringLiteral("Delta"));
             if (store.flush())
                 return std::nullopt;
             return store.saveProblem();
         }},
        {"recently used", [](TempHome &) { return RecentlyUsed::desktopListPath(); },
         [](TempHome &) {
             return *RecentlyUsed::withUse({}, {QStringLiteral("/srv/old.txt"), QStringLiteral("text/plain"),
                                                QStringLiteral("editor"), QStringLiteral("editor %u"),
                                                QDateTime::fromSecsSinceEpoch(1000)});
         },
         [](TempHome &) -> std::optional<QString> {
             if (RecentlyUsed::noteUse({QStringLiteral("/srv/new.txt"), QStringLiteral("text/plain"),
                                        QStringLiteral("editor"), QStringLiteral("editor %u"),
                                        QDateTime::currentDateTime()}) == 0)
                 return std::nullopt;
             return QString();
         }},
        {"open at login", [](TempHome &) { return Autostart::entryPath(); },
         [](TempHome &) { return Autostart::entryText(QStringLiteral("/opt/old/quendo")).toUtf8(); },
         [](TempHome &) -> std::optional<QString> { return Autostart::set(true, QStringLiteral("/opt/new/quendo")); }},
        {"bookmark picture", [](TempHome &h) { return BookmarkPictures(h.path(QStringLiteral("pictures"))).filePath(false, kLink); },
         [](TempHome &) { return pngOf(Qt::red); },
         [](TempHome &h) -> std::optional<QString> {
             if (BookmarkPictures(h.path(QStringLiteral("pictures"))).save(pngOf(Qt::blue), false, kLink))
                 return std::nullopt;
             return QString();
         }},
        {"sticker", [](TempHome &h) { return h.path(QStringLiteral("stickers/kept.png")); },
         [](TempHome &) { return pngOf(Qt::red); },
         [](TempHome &h) -> std::optional<QString> {
             const QString picture = h.file(QStringLiteral("Pictures/cat.png"), pngOf(Qt::green));
             const StickerPictures::Added added = StickerPictures(h.path(QStringLiteral("stickers"))).add(picture);
             if (!added.refusal)
                 return std::nullopt;
             EXPECT_EQ(*added.refusal, StickerPictures::Refusal::notSaved);
             return StickerPictures::refusalText(*added.refusal, added.reason);
         }},
        {"Markdown document", [](TempHome &h) { return h.path(QStringLiteral("Documents/notes.md")); },
         [](TempHome &) { return QByteArray("# Notes\n\nwritten before\n"); },
         [](TempHome &h) -> std::optional<QString> {
             return MarkdownDocument::writeText(h.path(QStringLiteral("Documents/notes.md")), QStringLiteral("# Notes\n\nnew\n"));
         }},
    };
}

}

TEST(WritersOnAFullDisk, EveryWriterKeepsTheOldFileAndSaysItFailed)
{
    ManualClock clock;
    Clock::setShared(&clock);
    const struct {
        const char *what;
        AtomicFile::Step step;
        int error;
    } faults[] = {
        {"full at the write", AtomicFile::Step::write, ENOSPC},
        {"a failing sync", AtomicFile::Step::sync, EIO},
        {"a quota at the close", AtomicFile::Step::close, EDQUOT},
    };
    for (const Writer &writer : writers()) {
        for (const auto &fault : faults) {
            SCOPED_TRACE(std::string(writer.name) + ", " + fault.what);
            TempHome home;
            const QString path = writer.file(home);
            const QByteArray before = writer.oldBytes(home);
            home.file(QDir(home.path()).relativeFilePath(path), before);
            const QStringList beside = everythingIn(QFileInfo(path).absolutePath());
            AtomicFile::setFaultForTests([&fault](AtomicFile::Step step, const QString &) {
                return step == fault.step ? fault.error : 0;
            });
            const std::optional<QString> failure = writer.failingWrite(home);
            AtomicFile::setFaultForTests({});
            ASSERT_TRUE(failure) << "the writer said it worked";
            const QString words = QString::fromLocal8Bit(std::strerror(fault.error));
            if (!failure->isEmpty()) {
                EXPECT_TRUE(failure->contains(words)) << qPrintable(*failure);
            }
            EXPECT_EQ(bytesOf(path), before);
            EXPECT_EQ(everythingIn(QFileInfo(path).absolutePath()), beside);
        }
    }
    Clock::setShared(nullptr);
}

// The same on a real small disk, filled to its last byte before the write.
TEST(WritersOnAFullDisk, OnARealFullDiskEveryWriterKeepsTheOldFile)
{
    ManualClock clock;
    Clock::setShared(&clock);
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(writer.name);
        TempHome home;
        const QString path = writer.file(home);
        const QByteArray before = writer.oldBytes(home);
        const QByteArray folder = QFile::encodeName(home.folder(QDir(home.path()).relativeFilePath(QFileInfo(path).absolutePath())));
        const std::optional<int> code = PrivateMounts::run([&]() -> int {
            if (!PrivateMounts::tmpfs(folder, 256 * 1024))
                return 2;
            home.file(QDir(home.path()).relativeFilePath(path), before);
            const int filler = ::open(QByteArray(folder + "/.filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            const QByteArray page(4096, 'f');
            while (::write(filler, page.constData(), size_t(page.size())) > 0) {
            }
            while (::write(filler, "f", 1) > 0) {
            }
            ::close(filler);
            const QStringList beside = everythingIn(QString::fromUtf8(folder));
            if (!writer.failingWrite(home)) {
                std::fprintf(stderr, "the writer said it worked\n");
                return 3;
            }
            if (bytesOf(path) != before) {
                std::fprintf(stderr, "the file now holds %lld bytes\n", qint64(bytesOf(path).size()));
                return 4;
            }
            if (everythingIn(QString::fromUtf8(folder)) != beside) {
                std::fprintf(stderr, "left beside it: %s\n", qPrintable(everythingIn(QString::fromUtf8(folder)).join(u' ')));
                return 5;
            }
            return 0;
        });
        if (!code)
            GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(*code, 0);
    }
    Clock::setShared(nullptr);
}
