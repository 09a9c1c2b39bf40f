/*
 * Unpacks archives written for these tests directly through ArchiveUnpack and checks what is on
 * disk afterwards. An unpack either ends in one new folder beside the archive or fails with a kind
 * and leaves the archive's folder as it was; on the way there is a hidden folder, noted elsewhere
 * until it is gone. folderOf and failureOf take the two outcomes apart, and listings or manifests
 * from before and after show what else changed. The later tests cover links, damage, cancelling
 * and names that are not valid UTF-8.
 */
#include "browser/fileops/ArchiveUnpack.h"

#include "ArchiveFixture.h"
#include "ByteNames.h"
#include "TempHome.h"
#include "TreeManifest.h"
#include "platform/PathText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <limits>

namespace {

using ArchiveFixture::Entry;
using ArchiveFixture::Format;
using Kind = Archive::Failure::Kind;

// Archives lie in Downloads and unpack there; outside is its neighbour in the same home, where no
// unpack may write.
class Unpack : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = home.folder(QStringLiteral("Downloads"));
        outside = home.folder(QStringLiteral("outside"));
    }
    QString make(const QString &name, const QList<Entry> &entries, Format format = Format::zip)
    {
        const QString path = parent + u'/' + name;
        EXPECT_TRUE(ArchiveFixture::write(path, format, entries));
        return path;
    }
    static QStringList everything(const QString &folder) { return ArchiveFixture::everything(folder); }
    static Archive::Result<ArchiveUnpack::Unpacked> run(const QString &archive, const std::atomic_bool *cancel = nullptr,
                                                        const std::function<void(const Archive::Progress &)> &progress = {})
    {
        return ArchiveUnpack::unpack(archive, std::nullopt, false, cancel, progress);
    }
    // On failure the test is marked failed with the reason, and the null string returned then
    // differs from the path the caller expects, where std::get would have thrown.
    static QString folderOf(const Archive::Result<ArchiveUnpack::Unpacked> &result)
    {
        if (const auto *failure = std::get_if<Archive::Failure>(&result)) {
            ADD_FAILURE() << failure->description().toStdString();
            return {};
        }
        return std::get<ArchiveUnpack::Unpacked>(result).folder;
    }
    static std::optional<Kind> failureOf(const Archive::Result<ArchiveUnpack::Unpacked> &result)
    {
        if (const auto *failure = std::get_if<Archive::Failure>(&result))
            return failure->kind;
        return std::nullopt;
    }

    TempHome home;
    QString parent;
    QString outside;
};

TEST_F(Unpack, OneTopFolderKeepsItsNameAndIsNumberedWhenTaken)
{
    const QString zip = make(QStringLiteral("holiday.zip"), {Entry::folder("Photos/"), Entry::file("Photos/a.jpg", "a")});
    // The only top item is a folder, so the result is called Photos and not holiday; each further
    // run finds the names before it taken.
    for (const char *expected : {"Photos", "Photos 2", "Photos 3"}) {
        const auto result = run(zip);
        EXPECT_EQ(folderOf(result), parent + u'/' + QLatin1String(expected));
        EXPECT_TRUE(QFileInfo::exists(parent + u'/' + QLatin1String(expected) + QStringLiteral("/a.jpg")));
        if (const auto *unpacked = std::get_if<ArchiveUnpack::Unpacked>(&result)) {
            EXPECT_EQ(unpacked->record.copies, QStringList{unpacked->folder});
        }
    }
    EXPECT_EQ(everything(parent).filter(QStringLiteral(".quendo-partial")), QStringList());
}

TEST_F(Unpack, SeveralItemsOrOneFileGoIntoAFolderNamedAfterTheArchive)
{
    const QString notes = make(QStringLiteral("Notes.zip"), {Entry::file("a.txt", "a"), Entry::file("b.txt", "b")});
    EXPECT_EQ(folderOf(run(notes)), parent + QStringLiteral("/Notes"));
    EXPECT_EQ(everything(parent + QStringLiteral("/Notes")), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    const QString photos = make(QStringLiteral("photos.tar.gz"), {Entry::file("x.jpg", "x"), Entry::file("y.jpg", "y")},
                                Format::tarGz);
    home.folder(QStringLiteral("Downloads/photos"));
    EXPECT_EQ(folderOf(run(photos)), parent + QStringLiteral("/photos 2"));

    // A single file gets a folder called after the archive, unlike a single folder, which keeps
    // its own name.
    const QString report = make(QStringLiteral("report.zip"), {Entry::file("report.pdf", "%PDF")});
    EXPECT_EQ(folderOf(run(report)), parent + QStringLiteral("/report"));
    EXPECT_TRUE(QFileInfo::exists(parent + QStringLiteral("/report/report.pdf")));
}

TEST_F(Unpack, CompanionFilesDoNotCountAndMacosxGoes)
{
    // Four names are at the top, but three are companions, so Photos counts as the only one. Were
    // they counted, the folder would be called mac.
    const QString zip = make(QStringLiteral("mac.zip"), {Entry::folder("Photos/"), Entry::file("Photos/a.jpg", "a"),
                                                         Entry::file("__MACOSX/Photos/._a.jpg", "m"),
                                                         Entry::file("._Photos", "m"), Entry::file(".DS_Store", "d")});
    EXPECT_EQ(folderOf(run(zip)), parent + QStringLiteral("/Photos"));
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/__MACOSX")));
}

TEST_F(Unpack, DefaultNames)
{
    // The ending is matched in either letter case, and .tar goes along with the compression after
    // it, while a.b.zip loses only its last part. A name that is nothing but the ending stays
    // whole, so the folder still has a name.
    const struct {
        const char *archive;
        const char *name;
    } cases[] = {{"backup.tar.gz", "backup"}, {"backup.TAR.bz2", "backup"}, {"backup.tgz", "backup"},
                 {"a.b.zip", "a.b"},          {".zip", ".zip"},             {"plain", "plain"}};
    for (const auto &c : cases)
        EXPECT_EQ(ArchiveUnpack::unpackedName(QString::fromUtf8(c.archive)), QString::fromUtf8(c.name)) << c.archive;
}

TEST_F(Unpack, RefusalsTouchNothing)
{
    const QString zip = make(QStringLiteral("a.zip"), {Entry::file("a.txt", "a")});
    const QStringList before = everything(parent);
    EXPECT_EQ(failureOf(ArchiveUnpack::unpack(zip, std::nullopt, true)), std::optional<Kind>(Kind::locked));
    // Half of the largest qint64 is about 4.6 exabytes, more than a disk has free, and it can
    // still be added to without overflow.
    EXPECT_EQ(failureOf(ArchiveUnpack::unpack(zip, std::numeric_limits<qint64>::max() / 2, false)),
              std::optional<Kind>(Kind::noRoom));
    EXPECT_EQ(everything(parent), before);
}

TEST_F(Unpack, MaliciousArchivesAreRefusedWithNothingWrittenOutside)
{
    const QByteArray victim = QFile::encodeName(home.file(QStringLiteral("outside/victim.txt"), "safe"));
    const QByteArray out = QFile::encodeName(outside);
    // Counted from a hidden folder in Downloads, two steps up is home, so slip aims at outside
    // itself, while slip-inside spends one step on leaving a and ends at Downloads/outside; hence
    // both folders are listed afterwards. In the link cases an earlier entry makes the link and a
    // later one goes through it or takes its name.
    const struct {
        const char *name;
        QList<Entry> entries;
    } cases[] = {
        {"slip", {Entry::file("ok.txt", "ok"), Entry::file("../../outside/slip.txt", "bad")}},
        {"slip-inside", {Entry::file("a/../../outside/slip.txt", "bad")}},
        {"absolute", {Entry::file(out + "/absolute.txt", "bad")}},
        {"link-absolute", {Entry::symlink("link", out), Entry::file("link/through.txt", "bad")}},
        {"link-relative", {Entry::symlink("link", "../outside"), Entry::file("link/through.txt", "bad")}},
        {"link-deep", {Entry::folder("d/"), Entry::symlink("d/link", "../../outside"), Entry::file("d/link/x/through.txt", "bad")}},
        // A hard link to a file outside, then the link's name written as a file.
        {"hardlink-absolute", {Entry::hardlink("h", victim), Entry::file("h", "bad")}},
        {"hardlink-dotdot", {Entry::hardlink("h", "../outside/victim.txt"), Entry::file("h", "bad")}},
        {"hardlink-through-link", {Entry::symlink("link", out), Entry::hardlink("h", "link/victim.txt"), Entry::file("h", "bad")}},
        {"hardlink-to-link", {Entry::symlink("v", victim), Entry::hardlink("h", "v"), Entry::file("h", "bad")}},
    };
    for (const auto &c : cases) {
        const QString archive = make(QString::fromLatin1(c.name) + QStringLiteral(".tar"), c.entries, Format::pax);
        // Listed after the archive is made, as it lies in this folder too, along with those of the
        // cases before.
        const QStringList before = everything(parent);
        const auto result = run(archive);
        ASSERT_TRUE(failureOf(result).has_value()) << c.name;
        EXPECT_EQ(*failureOf(result), Kind::unreadable) << c.name;
        EXPECT_EQ(everything(outside), QStringList{QStringLiteral("victim.txt")}) << c.name;
        EXPECT_EQ(everything(parent), before) << c.name; // nothing under any name, hidden or not
        // A write through a hard link changes the victim without adding a name, so the listings
        // would miss it and the content is read again.
        QFile file(QFile::decodeName(victim));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("safe")) << c.name;
    }
}

TEST_F(Unpack, LinksThatStayInsideAreKept)
{
    // A symlink's target counts from its own folder (a.txt), a hard link's from the top of the
    // archive (top/a.txt). No later entry goes through the link to /etc, so it is dropped and the
    // rest still unpacks; an archive that writes through such a link fails as a whole.
    const QString tar = make(QStringLiteral("links.tar"),
                             {Entry::folder("top/"), Entry::file("top/a.txt", "a"), Entry::symlink("top/l", "a.txt"),
                              Entry::hardlink("top/h", "top/a.txt"), Entry::symlink("top/far", "/etc")},
                             Format::pax);
    const QString folder = folderOf(run(tar));
    ASSERT_EQ(folder, parent + QStringLiteral("/top"));
    // symLinkTarget gives an absolute path, worked out from where the link is now. A link tied to
    // the hidden folder's path would show that path here.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/l")).symLinkTarget(), folder + QStringLiteral("/a.txt"));
    QFile hard(folder + QStringLiteral("/h"));
    ASSERT_TRUE(hard.open(QIODevice::ReadOnly));
    EXPECT_EQ(hard.readAll(), QByteArray("a"));
    // A link that would lead out of the folder is left out.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/far")).isSymLink());
    // exists() follows links and is false for a dangling one, so it can't replace the check before
    // it; it catches a file or folder put in the link's place.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/far")));
}

TEST_F(Unpack, DamagedArchiveFailsClearlyAndLeavesNothing)
{
    const QString zip = make(QStringLiteral("broken.zip"), {Entry::file("a.txt", QByteArray(20000, 'a')),
                                                            Entry::file("b.txt", QByteArray(20000, 'b'))});
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A zip ends with the record that leads to its list of entries, so the cut takes that away
    // however small the data was compressed.
    file.resize(file.size() / 2); // a download cut short
    file.close();
    const auto result = run(zip);
    ASSERT_TRUE(failureOf(result).has_value());
    EXPECT_EQ(*failureOf(result), Kind::unreadable);
    EXPECT_FALSE(std::get<Archive::Failure>(result).description().isEmpty());
    EXPECT_EQ(everything(parent), QStringList{QStringLiteral("broken.zip")});
}

TEST_F(Unpack, CancelLeavesNoPartialUnderTheFinalName)
{
    const QString zip = make(QStringLiteral("many.zip"), {Entry::file("1.txt", QByteArray(70000, '1')),
                                                          Entry::file("2.txt", QByteArray(70000, '2')),
                                                          Entry::file("3.txt", QByteArray(70000, '3'))});
    std::atomic_bool cancel = false;
    int reports = 0;
    // The flag is raised from inside the progress callback, so the stop falls at a known place,
    // with at least one file whole, and not at a moment a timer picks.
    const auto result = run(zip, &cancel, [&](const Archive::Progress &progress) {
        ++reports;
        if (progress.entriesDone >= 1) // the first file is whole, the second begun
            cancel = true;
    });
    EXPECT_GE(reports, 2);
    ASSERT_TRUE(failureOf(result).has_value());
    EXPECT_EQ(*failureOf(result), Kind::cancelled);
    EXPECT_EQ(everything(parent), QStringList{QStringLiteral("many.zip")});
}

TEST_F(Unpack, TheHiddenFolderIsNotedForTheNextStartWhileItExists)
{
    const QString zip = make(QStringLiteral("noted.zip"), {Entry::file("a.txt", "a"), Entry::file("b.txt", "b")});
    const QDir notes(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quendo/partials"));
    QStringList notedWhileRunning;
    // The note is gone once the unpack has ended, so it has to be read from the callback.
    const auto result = run(zip, nullptr, [&](const Archive::Progress &) {
        for (const QString &entry : notes.entryList(QDir::Files | QDir::Hidden)) {
            QFile note(notes.filePath(entry));
            // The path is on the note's second line; value(1) gives an empty array when there is
            // none, where an index would be out of range.
            if (note.open(QIODevice::ReadOnly))
                notedWhileRunning.append(QFile::decodeName(note.readAll().split('\n').value(1)));
        }
    });
    EXPECT_EQ(folderOf(result), parent + QStringLiteral("/noted"));
    ASSERT_FALSE(notedWhileRunning.isEmpty());
    EXPECT_TRUE(notedWhileRunning.first().startsWith(parent + QStringLiteral("/.quendo-partial-")));
    EXPECT_TRUE(notes.entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Unpack, EmptyArchiveIsEmptyAndLeavesNothingEvenWithReadOnlyFolders)
{
    const QString zip = make(QStringLiteral("nothing.zip"), {Entry::file(".DS_Store", "d")});
    EXPECT_EQ(failureOf(run(zip)), std::optional<Kind>(Kind::empty));
    // Mode 0555 forbids deleting what is in the folder to anyone but root, so the listing at the
    // end shows whether the clean-up gets past that.
    const QString tar = make(QStringLiteral("companions.tar"),
                             {Entry::folder("._meta/", 0555), Entry::file("._meta/x", "x")}, Format::pax);
    EXPECT_EQ(failureOf(run(tar)), std::optional<Kind>(Kind::empty));
    EXPECT_EQ(everything(parent), (QStringList{QStringLiteral("companions.tar"), QStringLiteral("nothing.zip")}));
}

TEST_F(Unpack, AMacosxEntryIsRemovedAsItselfAndNothingItNamesIsTouched)
{
    home.file(QStringLiteral("Documents/Taxes/return.pdf"), "return");
    home.file(QStringLiteral("Documents/novel.odt"), "novel");
    const QByteArray documents = PathText::encode(home.path(QStringLiteral("Documents")));
    const auto documentsBefore = TreeManifest::of(documents);
    // In each archive holiday is the content to keep, and __MACOSX, which is thrown away, is a
    // link or holds one. Removing it by following the link would empty Documents or, for ".."
    // counted from the hidden folder, Downloads itself. The last case has the link one level down,
    // where a recursive removal meets it.
    const struct {
        const char *name;
        Format format;
        QList<Entry> entries;
    } cases[] = {
        {"absolute.tar", Format::pax, {Entry::file("holiday/readme.txt", "enjoy"), Entry::symlink("__MACOSX", documents)}},
        {"upandover.tar", Format::pax, {Entry::file("holiday/readme.txt", "enjoy"), Entry::symlink("__MACOSX", "../../Documents")}},
        {"parent.tar", Format::pax, {Entry::file("holiday/readme.txt", "enjoy"), Entry::symlink("__MACOSX", "..")}},
        {"zip-link.zip", Format::zip, {Entry::file("holiday/readme.txt", "enjoy"), Entry::symlink("__MACOSX", documents)}},
        {"inner-link.tar", Format::pax,
         {Entry::file("holiday/readme.txt", "enjoy"), Entry::folder("__MACOSX/"), Entry::symlink("__MACOSX/docs", documents),
          Entry::file("__MACOSX/._readme.txt", "m")}},
    };
    for (const auto &c : cases) {
        const QString archive = make(QString::fromLatin1(c.name), c.entries, c.format);
        const QByteArray downloads = PathText::encode(parent);
        const auto downloadsBefore = TreeManifest::of(downloads);
        const auto result = run(archive);
        EXPECT_EQ(folderOf(result), parent + QStringLiteral("/holiday")) << c.name;
        EXPECT_EQ(TreeManifest::of(documents), documentsBefore) << c.name;
        auto after = TreeManifest::of(downloads);
        after.remove("holiday");
        after.remove("holiday/readme.txt");
        EXPECT_EQ(after, downloadsBefore) << c.name; // nothing else came or went, no hidden leftovers
        // Cleared so that the next case gets holiday again and not holiday 2.
        QDir(parent + QStringLiteral("/holiday")).removeRecursively();
    }
}

TEST_F(Unpack, DataFailingItsCheckFailsTheUnpackAndLeavesNothing)
{
    QByteArray data(200000, 0);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 2654435761u) >> 13);
    const QString zip = make(QStringLiteral("corrupt.zip"), {Entry::file("f1.txt", data), Entry::file("f2.txt", data)},
                             Format::zipStored);
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Bytes in the middle of the first entry's data, stored as it is: only its CRC tells.
    for (int i = 1000; i < 1400; ++i)
        bytes[i] = char(~bytes[i]);
    // readAll left the position at the end; without going back, the bytes would be appended and
    // the first entry would stay intact.
    file.seek(0);
    file.write(bytes);
    file.close();
    const auto result = run(zip);
    ASSERT_TRUE(failureOf(result).has_value());
    // The checksum covers the whole entry, so the fault shows only after its last byte; what was
    // written until then has to go too.
    EXPECT_EQ(*failureOf(result), Kind::unreadable);
    EXPECT_EQ(everything(parent), QStringList{QStringLiteral("corrupt.zip")});
}

TEST_F(Unpack, NamesThatAreNotTextAreReachedByTheirBytes)
{
    // An archive named by bytes that are not UTF-8, beside its look-alike holding U+FFFD,
    // and an archive inside a folder so named beside its look-alike folder.
    const QString real = make(QStringLiteral("real.zip"), {Entry::file("real_odd_archive.txt", "real")});
    const QString lookAlike = make(QStringLiteral("\uFFFD.zip"), {Entry::file("lookalike_archive.txt", "look")});
    // The byte 0xff occurs in no UTF-8 text, and a plain conversion makes it U+FFFD, which is the
    // look-alike's name. PathText carries the byte through a QString and back, as the checks on
    // encoded paths below need.
    const QByteArray oddZip = PathText::encode(parent) + "/\xff.zip";
    ASSERT_EQ(::rename(PathText::encode(real).constData(), oddZip.constData()), 0);
    // The literal is split because a hex escape takes in all hex digits after it, and the d of dir
    // is one: \xffd would not fit in a char.
    const QString oddFolder = ByteNames::folder(parent, "bad\xff" "dir");
    home.folder(QStringLiteral("Downloads/bad\uFFFDdir"));
    const QString inner = oddFolder + QStringLiteral("/inner.zip");
    ASSERT_TRUE(ArchiveFixture::write(inner, Format::zip, {Entry::file("in.txt", "in")}));

    const QString unpacked = folderOf(run(PathText::decode(oddZip)));
    EXPECT_EQ(PathText::encode(unpacked), PathText::encode(parent) + "/\xff");
    EXPECT_TRUE(ByteNames::exists(PathText::encode(unpacked) + "/real_odd_archive.txt"));
    EXPECT_FALSE(ByteNames::exists(PathText::encode(unpacked) + "/lookalike_archive.txt"));
    EXPECT_TRUE(QFileInfo::exists(lookAlike));

    const QString innerFolder = folderOf(run(inner));
    EXPECT_EQ(PathText::encode(innerFolder), PathText::encode(oddFolder) + "/inner");
    EXPECT_TRUE(ByteNames::exists(PathText::encode(innerFolder) + "/in.txt"));
    EXPECT_TRUE(QDir(parent + QStringLiteral("/bad\uFFFDdir")).isEmpty());
}

}
