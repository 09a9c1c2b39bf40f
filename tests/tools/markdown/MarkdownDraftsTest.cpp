#include "platform/Clock.h"
#include "platform/QuitSignals.h"
#include "tools/markdown/MarkdownDrafts.h"

#include "Eventually.h"
#include "Fifo.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

class MarkdownDraftsTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override { Clock::setShared(nullptr); }

    QString folder() const { return home.path(QStringLiteral(".local/state/quendo/markdown-drafts")); }
    QStringList keptFiles() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
    QUrl fileUrl(const char *name) const { return QUrl::fromLocalFile(home.path(QString::fromLatin1(name))); }

    ManualClock clock;
    TempHome home;
};

mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// What is typed reaches the disk a moment later, privately, and leaves it with the draft.
TEST_F(MarkdownDraftsTest, EachDraftIsKeptOnDiskAMomentAfterTypingAndGoesWithIt)
{
    MarkdownDrafts drafts;
    drafts.keepOnDisk(folder());
    const QUrl url = fileUrl("notes.md");
    const FileStamp base{1, 2, 3, 4, 5};
    drafts.set(url, QStringLiteral("first words"), base);
    drafts.set(url, QStringLiteral("first words and more"));
    EXPECT_TRUE(keptFiles().isEmpty()) << "kept at once, not a moment later";
    clock.advance(MarkdownDrafts::kKeepDelay + 0.01);
    const QString kept = MarkdownDrafts::keptPath(folder(), url);
    ASSERT_EVENTUALLY(QFile::exists(kept));
    drafts.keepNow(); // the write on its thread has ended
    EXPECT_EQ(modeOf(kept), 0600u);
    EXPECT_EQ(modeOf(folder()), 0700u);
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("text")).toString(),
              QStringLiteral("first words and more"));

    drafts.remove(url);
    clock.advance(MarkdownDrafts::kKeepDelay + 0.01);
    drafts.keepNow();
    EXPECT_TRUE(keptFiles().isEmpty());

    // keepNow() writes what waits at once, without the moment.
    drafts.set(url, QStringLiteral("typed just before the end"));
    drafts.keepNow();
    EXPECT_TRUE(QFile::exists(kept));
    drafts.clear();
    drafts.keepNow();
    EXPECT_TRUE(keptFiles().isEmpty());
}

// The next start takes back what a run left: text, the file it was made over, and a mark
// that it was taken back, which the next edit clears. A draft of this run wins.
TEST_F(MarkdownDraftsTest, TheNextStartTakesBackWhatWasKept)
{
    const QUrl a = fileUrl("a.md"), b = fileUrl("b b.md"), c = fileUrl("c.md");
    const FileStamp base{7, 8, 9, 10, 11};
    {
        MarkdownDrafts before;
        before.keepOnDisk(folder());
        before.set(a, QStringLiteral("a's draft"), base);
        before.set(b, QStringLiteral("b's draft"));
        before.set(c, QStringLiteral("c's old draft"));
        before.keepNow();
    }
    MarkdownDrafts next;
    next.set(c, QStringLiteral("c, typed in this run"));
    next.keepOnDisk(folder());
    QSignalSpy recovered(&next, &MarkdownDrafts::recovered);
    next.restoreKept();
    ASSERT_EVENTUALLY(recovered.count() == 1);
    QList<QUrl> taken = recovered.first().first().value<QList<QUrl>>();
    std::sort(taken.begin(), taken.end());
    QList<QUrl> expected{a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(next.text(a), QStringLiteral("a's draft"));
    EXPECT_EQ(next.base(a), base);
    EXPECT_EQ(next.base(b), std::nullopt);
    EXPECT_EQ(next.text(c), QStringLiteral("c, typed in this run"));
    EXPECT_TRUE(next.isRecovered(a));
    EXPECT_FALSE(next.isRecovered(c));
    next.set(a, QStringLiteral("a's draft, edited"));
    EXPECT_FALSE(next.isRecovered(a));
    EXPECT_EQ(next.base(a), base) << "the draft was still made over the file it began on";
}

// Recovery files are read as untrusted input: what is no draft of this program is left alone.
TEST_F(MarkdownDraftsTest, WhatIsNoKeptDraftIsNeverTakenBack)
{
    QDir().mkpath(folder());
    const QUrl own = fileUrl("own.md");
    const QString ownName = QFileInfo(MarkdownDrafts::keptPath(folder(), own)).fileName();
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        home.file(QDir(home.path()).relativeFilePath(folder() + u'/' + name), bytes);
    };
    write(QStringLiteral("0.json"), "not json");
    write(QStringLiteral("1.json"), R"({"url": "https://example.org/a.md", "text": "x"})");
    // A draft of own.md under another file's name: a copy, not what keptPath names.
    write(QStringLiteral("2.json"),
          QJsonDocument(QJsonObject{{QStringLiteral("url"), QString::fromLatin1(own.toEncoded())},
                                    {QStringLiteral("text"), QStringLiteral("misplaced")}})
              .toJson());
    write(ownName, R"({"url": 5, "text": "wrong kind"})");
    const Fifo fifo(folder() + QStringLiteral("/3.json"));
    ASSERT_TRUE(fifo.made());

    MarkdownDrafts drafts;
    drafts.keepOnDisk(folder());
    QSignalSpy recovered(&drafts, &MarkdownDrafts::recovered);
    drafts.restoreKept();
    drafts.keepNow(); // waits for the read, which runs on the same thread before it
    QCoreApplication::processEvents(); // its answer
    EXPECT_TRUE(drafts.isEmpty());
    EXPECT_EQ(recovered.count(), 0);

    // The same folder with one draft as the program keeps it: taken back.
    {
        MarkdownDrafts before;
        before.keepOnDisk(folder());
        before.set(own, QStringLiteral("own draft"));
    }
    drafts.restoreKept();
    ASSERT_EVENTUALLY(recovered.count() == 1);
    EXPECT_EQ(drafts.urls(), QList<QUrl>{own});
}

// One signal per run of the event loop: SIGTERM and SIGHUP (a logout) end the program
// without a question, with what was typed a moment ago kept for the next start.
class MarkdownDraftsAtASignal : public ::testing::TestWithParam<int> {};

TEST_P(MarkdownDraftsAtASignal, WhatWasTypedJustBeforeIsKept)
{
    ManualClock clock; // the moment never comes on its own
    Clock::setShared(&clock);
    TempHome home;
    const QString folder = home.path(QStringLiteral(".local/state/quendo/markdown-drafts"));
    MarkdownDrafts drafts;
    drafts.keepOnDisk(folder);
    const QUrl url = QUrl::fromLocalFile(home.path(QStringLiteral("notes.md")));
    drafts.set(url, QStringLiteral("typed a moment ago"));
    ASSERT_FALSE(QFile::exists(MarkdownDrafts::keptPath(folder, url)));
    QuitSignals::install();
    const int signal = GetParam();
    QTimer::singleShot(0, [signal] { ::raise(signal); });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(2); }); // only when it fails
    safety.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    safety.stop();
    QFile kept(MarkdownDrafts::keptPath(folder, url));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("typed a moment ago"));
    drafts.keepOnDisk({});
    Clock::setShared(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, MarkdownDraftsAtASignal, ::testing::Values(SIGTERM, SIGHUP));

}
