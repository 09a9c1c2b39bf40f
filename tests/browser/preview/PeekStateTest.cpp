/*
 * Tests Peek in two layers. The first tests use plain values: which paths a Peek walks, where it
 * starts, what is left when files vanish, and the texts for it. The PeekKeysTest fixture then
 * sends keys to PeekKeys::handle() with a real pane model over temporary files. Opening a file is
 * replaced by a recorder, so nothing is launched.
 */
#include "Eventually.h"
#include "TempHome.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/Peek.h"
#include "browser/preview/PeekKeys.h"
#include "browser/preview/PeekTexts.h"
#include "platform/Clock.h"
#include "platform/Opener.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Paths count from 1, so "/f/4" sits at index 3.
QStringList rows(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("/f/%1").arg(i);
    return list;
}

}

TEST(PeekState, OneSelectedFileWalksTheWholePaneFromIt)
{
    const std::optional<Peek> peek = Peek::make(rows(8), {QStringLiteral("/f/4")});
    ASSERT_TRUE(peek);
    EXPECT_EQ(peek->paths, rows(8));
    // The index counts from 0 and the text from 1: index 3 reads "4 of 8".
    EXPECT_EQ(peek->index, 3);
    EXPECT_TRUE(peek->followsSelection);
    EXPECT_EQ(PeekTexts::positionText(*peek), QStringLiteral("4 of 8"));
}

TEST(PeekState, SeveralSelectedFilesWalkOnlyThemInRowOrder)
{
    const std::optional<Peek> peek = Peek::make(rows(8), {QStringLiteral("/f/6"), QStringLiteral("/f/2")});
    ASSERT_TRUE(peek);
    // The selection names 6 before 2, but the rows decide the order, so the walk starts at "/f/2".
    EXPECT_EQ(peek->paths, QStringList({"/f/2", "/f/6"}));
    EXPECT_EQ(peek->index, 0);
    EXPECT_FALSE(peek->followsSelection);
    EXPECT_EQ(PeekTexts::positionText(*peek), QStringLiteral("1 of 2"));
}

TEST(PeekState, NothingSelectedOrNotAmongTheRowsGivesNoPeek)
{
    EXPECT_FALSE(Peek::make(rows(3), {}));
    EXPECT_FALSE(Peek::make(rows(3), {QStringLiteral("/elsewhere")}));
}

TEST(PeekState, NarrowingKeepsTheShownFileOrTakesTheOneThatFollowed)
{
    // Index 2: "c" is the file being shown.
    const Peek abcd{{"a", "b", "c", "d"}, 2, true};
    struct Case {
        QSet<QString> present;
        std::optional<Peek> expected;
    };
    // The index is worked out again for the shorter list. With "b" and "d" left, the first
    // survivor after "c" is "d", now at index 1. With "a" and "b" left nothing follows "c", so the
    // last one, "b" at index 1, is taken.
    const Case cases[] = {
        {{"b", "d"}, Peek{{"b", "d"}, 1, true}},           // c and a gone: d takes c's place
        {{"a", "c"}, Peek{{"a", "c"}, 1, true}},           // c stays shown
        {{"a", "b"}, Peek{{"a", "b"}, 1, true}},           // c and the last gone: the new last shows
        {{}, std::nullopt},                                // nothing left closes Peek
        {{"a", "b", "c", "d"}, abcd},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Peek::keeping(c.present, abcd), c.expected);
}

TEST(PeekTexts, ItemCountsReadRight)
{
    EXPECT_EQ(PeekTexts::itemCountText(0), QStringLiteral("0 items"));
    EXPECT_EQ(PeekTexts::itemCountText(1), QStringLiteral("1 item"));
    EXPECT_EQ(PeekTexts::itemCountText(3), QStringLiteral("3 items"));
}

TEST(PeekTexts, OnlyADownloadInProgressGetsAPlaceholder)
{
    FileItem item;
    item.folder = QStringLiteral("/nowhere");
    item.name = QStringLiteral("movie.mp4.part");
    item.category = FileCategory::downloading;
    EXPECT_EQ(PeekTexts::placeholderText(item), QStringLiteral("Still downloading"));
    // The name still ends in ".part", so it is the category that decides.
    item.category = FileCategory::videos;
    EXPECT_FALSE(PeekTexts::placeholderText(item));
}

// The keys Peek takes, on a real pane model.
class PeekKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the model is made, so that the model finds the manual clock from the start;
        // TearDown takes it away again.
        Clock::setShared(&clock);
        folder = home.folder(QStringLiteral("K"));
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            home.file(QStringLiteral("K/") + QLatin1String(name), "x");
        home.file(QStringLiteral("K/run.sh"), "#!/bin/sh\necho hi\n");
        // The execute bit goes with the "#!" line to make a script that could really be run.
        QFile::setPermissions(home.path(QStringLiteral("K/run.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        model = std::make_unique<DirectoryModel>(folder, nullptr, home.path());
        // The rows must be there before a test selects one of them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isListing() && model->state().isLoaded(); }, 10000));
        model->setViewMode(ViewMode::list);
        // Works on a copy of the model's services, so the ones not replaced here stay as they
        // were.
        PaneServices services = model->services();
        services.openWithSystem = [this](const QString &path, OpenWay) { opened << path; return QString(); };
        // The real check is kept, so the consent test judges run.sh by the program's own rule.
        services.isLaunchRisk = [](const QString &path) { return Opener::isLaunchRisk(path); };
        model->setServices(services);
    }
    void TearDown() override
    {
        // An opening may still be running on a worker and would call back into this fixture, so it
        // has to end first. The model can be null if SetUp stopped before making it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model || !model->isOpening(); }, scaledWait(5000)));
        Clock::setShared(nullptr);
    }
    QString p(const char *name) const { return folder + u'/' + QLatin1String(name); }
    // Call it only while Peek is closed: togglePeek() on an open one would close it, and the
    // assertion would fail.
    void peekAt(const char *name)
    {
        model->selection().set({p(name)});
        model->opening().togglePeek();
        ASSERT_TRUE(model->opening().peek());
    }

    TempHome home;
    ManualClock clock;
    QString folder;
    std::unique_ptr<DirectoryModel> model;
    QStringList opened;
};

TEST_F(PeekKeysTest, ArrowsMoveWithoutWrappingAndMoveTheSelection)
{
    peekAt("a.txt");
    // At the first file Left is still taken, but the index stays 0. The third argument tells
    // whether the user is typing in a field.
    EXPECT_TRUE(PeekKeys::handle(Qt::Key_Left, Qt::NoModifier, false, *model));
    EXPECT_EQ(model->opening().peek()->index, 0);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("a.txt")});
    // Shift does not extend the selection here: "b.txt" replaces "a.txt".
    EXPECT_TRUE(PeekKeys::handle(Qt::Key_Right, Qt::ShiftModifier, false, *model));
    EXPECT_EQ(model->opening().peekedItem()->path(), p("b.txt"));
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("b.txt")});
}

TEST_F(PeekKeysTest, SpaceAndEscapeCloseButNotWithCommandKeysAndOnlyEscapeWhileTyping)
{
    for (int key : {Qt::Key_Space, Qt::Key_Escape}) {
        peekAt("b.txt");
        EXPECT_FALSE(PeekKeys::handle(key, Qt::ControlModifier, false, *model));
        EXPECT_FALSE(PeekKeys::handle(key, Qt::AltModifier, false, *model));
        EXPECT_TRUE(model->opening().peek());
        // In Peek's search field Space types; Escape still closes.
        EXPECT_EQ(PeekKeys::handle(key, Qt::NoModifier, true, *model), key == Qt::Key_Escape);
        // Escape has closed Peek by now, Space has not. That is why Peek is reopened only if it is
        // gone, before the Shift press is tried.
        EXPECT_EQ(model->opening().peek().has_value(), key != Qt::Key_Escape);
        if (!model->opening().peek())
            peekAt("b.txt");
        EXPECT_TRUE(PeekKeys::handle(key, Qt::ShiftModifier, false, *model));
        EXPECT_FALSE(model->opening().peek());
    }
    EXPECT_FALSE(PeekKeys::handle(Qt::Key_Space, Qt::NoModifier, false, *model)); // closed: not taken
    peekAt("b.txt");
    // Keys that mean nothing to Peek are refused even while it is open, so the caller can handle
    // them.
    EXPECT_FALSE(PeekKeys::handle(Qt::Key_A, Qt::NoModifier, false, *model));
}

TEST_F(PeekKeysTest, ReturnOpensThroughThePanesRulesSoAScriptWaitsForConsent)
{
    peekAt("run.sh");
    EXPECT_TRUE(PeekKeys::handle(Qt::Key_Return, Qt::NoModifier, false, *model));
    EXPECT_FALSE(model->opening().peek());
    // The opening is checked on a worker: what it did is read once the pane has its answer.
    ASSERT_EVENTUALLY(!model->isOpening());
    // Nothing was opened: the script is held in a launch request until the user agrees.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(model->opening().launchRequest());
    EXPECT_EQ(model->opening().launchRequest()->paths, QStringList{p("run.sh")});

    peekAt("c.txt");
    EXPECT_TRUE(PeekKeys::handle(Qt::Key_Enter, Qt::NoModifier, false, *model));
    ASSERT_EVENTUALLY(!model->isOpening());
    // A plain text file goes straight through. The list holds "c.txt" alone, so run.sh was not
    // opened in the meantime either.
    EXPECT_EQ(opened, QStringList{p("c.txt")});
}
