/*
 * Runs MarkdownDocument against real files in a temporary home: reading, sharing drafts, saving
 * and noticing changes on disk. Loading is asynchronous, so most tests open a document, call
 * waitLoaded() and only then compare or save. Documents made over the same MarkdownDrafts share
 * the text typed for a URL: setText() leaves a draft there, and it goes when the text is saved,
 * reverted or typed back to what the file holds. Save tests check both the bytes on disk and the
 * state the document reports.
 */
#include "tools/markdown/MarkdownDocument.h"
#include "tools/markdown/MarkdownDrafts.h"

#include "Eventually.h"
#include "Fifo.h"
#include "TempHome.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "MarkdownTestText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace {

// Returns while the file is still loading. The document gets a plain pointer to the drafts, so
// tests declare the drafts first and they outlive it.
std::unique_ptr<MarkdownDocument> openDocument(const QString &path, MarkdownDrafts &drafts)
{
    auto doc = std::make_unique<MarkdownDocument>(QUrl::fromLocalFile(path), std::nullopt, &drafts);
    return doc;
}

// Loading also ends when the file can't be read; a caller that needs the text must have written a
// readable file.
void waitLoaded(MarkdownDocument &doc)
{
    ASSERT_EVENTUALLY(!doc.isLoading());
}

TEST(MarkdownDocumentRead, RefusesWhatItCannotShow)
{
    TempHome home;
    // The limit itself is still accepted; one byte more is refused.
    const QString exact = home.file(QStringLiteral("exact.md"), QByteArray(MarkdownDocument::kMaxBytes, 'a'));
    const QString big = home.file(QStringLiteral("big.md"), QByteArray(MarkdownDocument::kMaxBytes + 1, 'a'));
    const QString latin = home.file(QStringLiteral("latin.md"), QByteArray("caf\xe9\n"));
    const QString empty = home.file(QStringLiteral("empty.md"));
    // Opening a FIFO for reading normally blocks until a writer comes, so a read() that treated it
    // as a plain file would hang here.
    Fifo fifo(home.path(QStringLiteral("a.md")));
    ASSERT_TRUE(fifo.made());
    home.folder(QStringLiteral("folder.md"));

    struct Case {
        QString path;
        std::optional<qsizetype> textLength;
        const char *problemStart;
    };
    const Case cases[] = {
        {exact, MarkdownDocument::kMaxBytes, nullptr},
        {big, std::nullopt, "This file is too big to show here ("},
        {latin, std::nullopt, "This file isn't text Quendo can read (UTF-8)."},
        {empty, 0, nullptr},
        {fifo.path(), std::nullopt, "Quendo couldn't read this file."},
        {home.path(QStringLiteral("folder.md")), std::nullopt, "Quendo couldn't read this file."},
        {home.path(QStringLiteral("missing.md")), std::nullopt, "Quendo couldn't read this file."},
    };
    for (const Case &c : cases) {
        const MarkdownDocument::ReadResult r = MarkdownDocument::read(c.path);
        // Exactly one of text and problem is set, never both or neither.
        EXPECT_NE(r.text.has_value(), r.problem.has_value()) << c.path.toStdString();
        // Asks whether a length is expected, not whether it is above zero: empty.md expects a text
        // of length 0, not a problem.
        if (c.textLength) {
            ASSERT_TRUE(r.text) << c.path.toStdString();
            EXPECT_EQ(r.text->size(), *c.textLength);
        } else {
            ASSERT_TRUE(r.problem) << c.path.toStdString();
            // Only the start is compared, because the message for a big file goes on after the
            // bracket.
            EXPECT_TRUE(r.problem->startsWith(u(c.problemStart))) << r.problem->toStdString();
        }
    }
}

TEST(MarkdownDocument, LoadsOffTheMainThreadAndStartsInPreview)
{
    TempHome home;
    MarkdownDrafts drafts;
    const QString path = home.file(QStringLiteral("notes.md"), "# A\n\ntext\n## B");
    auto doc = openDocument(path, drafts);
    // Nothing has run the event loop yet, so the load can't have been reported.
    EXPECT_TRUE(doc->isLoading());
    EXPECT_EQ(doc->text(), QString());
    EXPECT_EQ(doc->mode(), MarkdownDocument::Mode::preview);
    EXPECT_TRUE(doc->showsOutline());
    waitLoaded(*doc);
    EXPECT_EQ(doc->text(), u("# A\n\ntext\n## B"));
    EXPECT_TRUE(doc->modified().has_value());
    // The first number is the index among all blocks, not among headings: the paragraph is block
    // 1, so "B" is 2.
    const QList<MarkdownDocument::Heading> expected{{0, 1, u("A")}, {2, 2, u("B")}};
    EXPECT_EQ(doc->headings(), expected);
}

TEST(MarkdownDocument, DraftsAreSharedAndEndWhenTheTextIsSavedAgain)
{
    TempHome home;
    MarkdownDrafts drafts;
    const QString path = home.file(QStringLiteral("notes.md"), "caf\xc3\xa9");
    auto first = openDocument(path, drafts);
    auto second = openDocument(path, drafts);
    waitLoaded(*first);
    waitLoaded(*second);
    // Watches the second document while the first is typed in, so the count shows that the change
    // crossed over, once.
    QSignalSpy changed(second.get(), &MarkdownDocument::textChanged);
    first->setText(u("changed"));
    EXPECT_TRUE(drafts.contains(QUrl::fromLocalFile(path)));
    EXPECT_EQ(second->text(), u("changed"));
    EXPECT_EQ(changed.count(), 1);
    // Back to the saved text, spelled decomposed: no draft.
    second->setText(u("cafe\xcc\x81"));
    EXPECT_FALSE(drafts.contains(QUrl::fromLocalFile(path)));
    // A document made later for the same file shows a draft left behind.
    first->setText(u("left behind"));
    first.reset();
    auto third = openDocument(path, drafts);
    // Read without waiting: the draft shows before the file has loaded.
    EXPECT_EQ(third->text(), u("left behind"));
    third->revert();
    waitLoaded(*third);
    // QString compares code units, so this is the composed spelling from the file and not the
    // decomposed one typed above.
    EXPECT_EQ(third->text(), u("caf\xc3\xa9"));
}

TEST(MarkdownDocument, SavesThroughALinkKeepingItAndThePermissions)
{
    TempHome home;
    MarkdownDrafts drafts;
    const QString target = home.file(QStringLiteral("real/notes.md"), "old");
    // 0640 is neither the usual 0644 of a new file nor the 0600 of a temporary one, so a
    // replacement that doesn't take over the mode is noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = home.link(QStringLiteral("notes.md"), QStringLiteral("real/notes.md"));
    auto doc = openDocument(link, drafts);
    waitLoaded(*doc);
    doc->setText(u("new text"));
    ASSERT_TRUE(doc->save());
    EXPECT_FALSE(doc->hasDraft());
    EXPECT_EQ(doc->saved(), u("new text"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new text"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No leftovers of the replacement beside it.
    EXPECT_EQ(QDir(home.path(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(MarkdownDocument, NoticesAChangeOnDiskSinceReading)
{
    TempHome home;
    MarkdownDrafts drafts;
    const QString path = home.file(QStringLiteral("notes.md"), "one");
    auto doc = openDocument(path, drafts);
    waitLoaded(*doc);
    EXPECT_FALSE(doc->changedOnDisk());
    // The date moves backwards, so an older file must count as changed too, as after a restore.
    TempHome::setModified(path, QDateTime::currentDateTime().addSecs(-3600));
    EXPECT_TRUE(doc->changedOnDisk());
    doc->setText(u("two"));
    ASSERT_TRUE(doc->save());
    EXPECT_FALSE(doc->changedOnDisk()); // what was written is what is known
    // The other length tells the change even if both writes fall on the same timestamp.
    home.file(QStringLiteral("notes.md"), "someone else's longer text");
    EXPECT_TRUE(doc->changedOnDisk());
}

// Sync tools, `cp -p`, `rsync -t` and restores leave another file of the same size and date:
// its inode or change time tells it. Save then never writes over it unasked, also when it
// lands between the look and the write.
TEST(MarkdownDocument, AFileReplacedByOneOfTheSameSizeAndDateIsNeverWrittenOverUnasked)
{
    // Copies access and modification time to the nanosecond. The change time can't be set this
    // way, which leaves it as a trace.
    const auto sameTimes = [](const QString &from, const QString &to) {
        struct stat st {};
        ::stat(QFile::encodeName(from).constData(), &st);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0);
    };
    const struct {
        const char *what;
        std::function<void(TempHome &, const QString &)> replace;
    } cases[] = {
        {"renamed over it, as sync tools do",
         [&](TempHome &home, const QString &path) {
             // "OTHER-VER!." and "first text." are both 11 bytes, so the size gives nothing away;
             // the rename brings another inode.
             const QString other = home.file(QStringLiteral(".notes.md.sync"), "OTHER-VER!.");
             sameTimes(path, other);
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
         }},
        {"written in place with its old date put back",
         [&](TempHome &home, const QString &path) {
             // Writing updates the date, so the old times are parked on a spare file first.
             const QString keep = home.file(QStringLiteral("times"), "");
             sameTimes(path, keep);
             QFile file(path);
             // ReadWrite doesn't truncate and keeps the inode; the 11 bytes cover the old text
             // exactly.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_EQ(file.write("OTHER-VER!."), 11);
             // Closed before the times are put back, since a buffered write flushed later would
             // set a new date.
             file.close();
             sameTimes(keep, path);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        MarkdownDrafts drafts;
        const QString path = home.file(QStringLiteral("notes.md"), "first text.");
        auto doc = openDocument(path, drafts);
        waitLoaded(*doc);
        doc->setText(u("mine"));
        // An ASSERT inside the lambda only leaves the lambda; this wrapper ends the test as well.
        ASSERT_NO_FATAL_FAILURE(c.replace(home, path));
        EXPECT_TRUE(doc->changedOnDisk());
        // With true, save() gives way to a change on disk; the plain save() below writes over it.
        EXPECT_FALSE(doc->save(true));
        EXPECT_FALSE(doc->saveProblem().has_value()) << "a change on disk is asked about, not a failure";
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), QByteArray("OTHER-VER!."));
        EXPECT_TRUE(doc->hasDraft());
        // Asked and answered: written.
        EXPECT_TRUE(doc->save());
        EXPECT_FALSE(doc->changedOnDisk());
    }
}

TEST(MarkdownDocument, AFailedSaveKeepsTheDraftAndSaysWhy)
{
    TempHome home;
    MarkdownDrafts drafts;
    const QString folder = home.folder(QStringLiteral("gone"));
    const QString path = home.file(QStringLiteral("gone/notes.md"), "old");
    auto doc = openDocument(path, drafts);
    waitLoaded(*doc);
    doc->setText(u("new"));
    // The folder goes away under the page: the replacement cannot even be made.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(doc->save());
    EXPECT_TRUE(doc->hasDraft());
    EXPECT_EQ(doc->text(), u("new"));
    EXPECT_EQ(doc->saved(), u("old"));
    ASSERT_TRUE(doc->saveProblem().has_value());
    const QString start = u("Couldn't save “notes.md”: ");
    EXPECT_TRUE(doc->saveProblem()->startsWith(start)) << doc->saveProblem()->toStdString();
    EXPECT_GT(doc->saveProblem()->size(), start.size()); // the system's reason follows
    // A failed save must not bring the folder back.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(MarkdownDocument, SavingIsRefusedWhileLoadingOrUnreadable)
{
    TempHome home;
    MarkdownDrafts drafts;
    const QString path = home.file(QStringLiteral("latin.md"), QByteArray("caf\xe9"));
    auto doc = openDocument(path, drafts);
    // Leaves a draft, so the refusals below are not merely for want of something to save.
    doc->setText(u("typed while loading"));
    EXPECT_FALSE(doc->save());
    waitLoaded(*doc);
    ASSERT_TRUE(doc->problem().has_value());
    EXPECT_FALSE(doc->save());
    // A refusal is no failed write, so it leaves no save problem to show.
    EXPECT_FALSE(doc->saveProblem().has_value());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("caf\xe9"));
}

TEST(MarkdownDocument, ExtensionsThatMeanMarkdown)
{
    for (const char *name : {"README.MD", "notes.markdown", "a.mdown", "b.mkd"})
        EXPECT_TRUE(MarkdownDocument::isMarkdownFile(u(name))) << name;
    // ".md" is a hidden file's name without an extension, and "md" has no dot at all.
    for (const char *name : {"notes.mdx", "md", ".md", "notes.txt"})
        EXPECT_FALSE(MarkdownDocument::isMarkdownFile(u(name))) << name;
}

}
