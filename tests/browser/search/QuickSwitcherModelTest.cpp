/*
 * Drives a QuickSwitcherModel with a manual clock and fake search sources, so that waiting times,
 * late answers and key handling can be checked without a real search. The fake place and file
 * searches only note the text they were asked for and keep the callback. A test sets a query,
 * advances the clock until the searches start, and then calls the kept callbacks to deliver rows.
 * That order matters, because there is no callback to call before a search has started. Links take
 * no part in this: their source returns a fixed list directly.
 */
#include "browser/search/QuickSwitcherModel.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using Item = QuickSwitchItem;
using Chip = QuickSwitchItem::Chip;
using Key = QuickSwitcherModel::Key;
using Press = QuickSwitcherModel::KeyPress;

// The title is whatever follows the last slash, so "/h/tax.txt" gives "tax.txt". A path without a
// slash keeps its whole text, since lastIndexOf returns -1 and mid then starts at 0.
Item fileRow(const QString &path, std::optional<FileCategory> category = FileCategory::documents)
{
    Item item;
    item.kind = Item::Kind::file;
    item.path = path;
    item.title = path.mid(path.lastIndexOf(u'/') + 1);
    item.category = category;
    return item;
}

Item placeRow(const QString &path)
{
    Item item;
    item.kind = Item::Kind::place;
    item.path = path;
    item.title = path.mid(path.lastIndexOf(u'/') + 1);
    return item;
}

// Modifiers, composing and focus stay at the defaults of KeyPress; a test that needs them sets
// them on the returned value.
Press press(Key key, QString text = {})
{
    Press p;
    p.key = key;
    p.text = std::move(text);
    return p;
}

class QuickSwitcherModelTest : public ::testing::Test {
protected:
    // The manual clock becomes the shared one before the model exists, so the model's waits run on
    // it. Inputs and sources are filled first because they are handed to the model's constructor.
    QuickSwitcherModelTest()
    {
        Clock::setShared(&clock);
        inputs.home = QStringLiteral("/h");
        // The one workspace folder ends in "Docs", so the query "docs" matches it while "tax" does
        // not.
        StoreLookups::WorkspaceInfo work{QUuid::createUuid(), QStringLiteral("Work"), 0x336699, {},
                                         {{QUrl::fromLocalFile(QStringLiteral("/h/Work/Docs")), true}}};
        inputs.workspaces = {work};
        // The callback is kept rather than called, which leaves each test to decide when, and
        // whether, an answer arrives.
        sources.findPlaces = [this](const QString &text, const QSet<QString> &offered, const QuickSwitcherModel::Inputs &,
                                    QuickSwitcherModel::Done done) {
            placeAsks.append(text);
            lastOffered = offered;
            placeAnswers.append(done);
        };
        sources.findFiles = [this](const QString &text, QuickSwitcherModel::Done done) {
            fileAsks.append(text);
            fileAnswers.append(done);
        };
        // The title holds the word "tax", so every "tax" query also shows one bookmark row, which
        // the row numbers and totals below include.
        sources.links = [] {
            return QList<StoreLookups::LinkInfo>{{QUrl(QStringLiteral("https://example.org")), QStringLiteral("Example tax guide"), {}, {}}};
        };
        model = std::make_unique<QuickSwitcherModel>(inputs, sources, defaults);
        model->appear();
    }
    ~QuickSwitcherModelTest() override
    {
        // Members are destroyed only after this body has run. Without the reset the model would
        // outlive the shared clock it was using.
        model.reset();
        Clock::setShared(nullptr);
    }

    // Types `text`, lets both searches start and answers them.
    void typeAndFind(const QString &text, const QList<Item> &places, const QList<Item> &files)
    {
        // 0.25 s is longer than both waits, so each search has started by the time its last
        // callback is used. A blank text starts no search and must not be passed here.
        model->setQuery(text);
        clock.advance(0.25);
        placeAnswers.last()(places);
        fileAnswers.last()(files);
    }

    // The order of these members counts: defaults takes its path from home, and the model,
    // declared last, goes before anything it was given.
    ManualClock clock;
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    QuickSwitcherModel::Inputs inputs;
    QuickSwitcherModel::Sources sources;
    QStringList placeAsks;
    QStringList fileAsks;
    // The paths handed to the latest place search as already on show.
    QSet<QString> lastOffered;
    QList<QuickSwitcherModel::Done> placeAnswers;
    QList<QuickSwitcherModel::Done> fileAnswers;
    std::unique_ptr<QuickSwitcherModel> model;
};

TEST_F(QuickSwitcherModelTest, TypingSearchesOnceAfterThePausesAndDropsOvertakenAnswers)
{
    model->setQuery(QStringLiteral("t"));
    // Each keystroke restarts the wait. The last one falls at 0.10 s, so at 0.24 s only 0.14 s
    // have passed and nothing runs. At 0.26 s the place search starts, and at 0.31 s, 0.21 s after
    // the keystroke, the file search follows.
    clock.advance(0.05);
    model->setQuery(QStringLiteral("ta"));
    clock.advance(0.05);
    model->setQuery(QStringLiteral("tax"));
    clock.advance(0.14);
    EXPECT_TRUE(placeAsks.isEmpty());
    clock.advance(0.02);
    EXPECT_EQ(placeAsks, QStringList{QStringLiteral("tax")});
    EXPECT_TRUE(fileAsks.isEmpty()) << "files wait 0.2 s";
    EXPECT_EQ(model->emptyText(), QStringLiteral("Searching\u2026"));
    clock.advance(0.05);
    EXPECT_EQ(fileAsks, QStringList{QStringLiteral("tax")});
    EXPECT_TRUE(lastOffered.isEmpty());

    // No time passes after this change, so the last callbacks still belong to "tax" and their
    // answers come too late.
    model->setQuery(QStringLiteral("taxi"));
    placeAnswers.last()({placeRow(QStringLiteral("/h/Tax"))});
    fileAnswers.last()({fileRow(QStringLiteral("/h/tax.txt"))});
    EXPECT_TRUE(model->places().isEmpty()) << "an answer for a replaced text changes nothing";
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_NE(model->filesFor(), QStringLiteral("taxi"));

    // Only the file search for "taxi" is answered. The text about finding nothing appears although
    // the place search is still open.
    clock.advance(0.25);
    fileAnswers.last()({});
    EXPECT_EQ(model->filesFor(), QStringLiteral("taxi"));
    EXPECT_EQ(model->emptyText(), QStringLiteral("Nothing called \u201ctaxi\u201d, and no file with it inside"));

    model->setQuery(QStringLiteral("docs"));
    clock.advance(0.25);
    EXPECT_EQ(lastOffered, QSet<QString>{QStringLiteral("/h/Work/Docs")}) << "a workspace folder shown is not found again";
}

TEST_F(QuickSwitcherModelTest, ABlankQueryRunsNoSearchAndEmptiesTheLists)
{
    typeAndFind(QStringLiteral("tax"), {placeRow(QStringLiteral("/h/Tax"))}, {fileRow(QStringLiteral("/h/tax.txt"))});
    EXPECT_EQ(model->files().size(), 1);
    model->setQuery(QStringLiteral("   "));
    // One second is far beyond both waits, so a search that was going to start would have done so.
    // The single place request is the one from typeAndFind.
    clock.advance(1);
    EXPECT_EQ(placeAsks.size(), 1);
    EXPECT_TRUE(model->places().isEmpty());
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_TRUE(model->handleKey(press(Key::tab)));
    EXPECT_EQ(model->chip(), Chip::all) << "Tab does nothing without a query";
    EXPECT_EQ(model->resultStatus(), QString());
}

TEST_F(QuickSwitcherModelTest, KeysMoveOpenPeekSwitchChipsAndClose)
{
    // This gives rows 0 and 1 as folder cards, 2 as the bookmark, 3 as the document and 4 as the
    // show-all row.
    typeAndFind(QStringLiteral("tax"), {placeRow(QStringLiteral("/h/Tax")), placeRow(QStringLiteral("/h/Taxes"))},
                {fileRow(QStringLiteral("/h/tax.txt"))});
    // Sections: folders (2 cards), bookmarks (1), documents (1), show-all (1).
    QSignalSpy opened(model.get(), &QuickSwitcherModel::openRequested);
    QSignalSpy closed(model.get(), &QuickSwitcherModel::closeRequested);

    EXPECT_TRUE(model->handleKey(press(Key::right))) << "on a card the arrows move the highlight";
    EXPECT_EQ(model->selected(), 1);
    // Down leaves the cards for row 2, the bookmark, and the next Down reaches row 3, the file.
    EXPECT_TRUE(model->handleKey(press(Key::down)));
    EXPECT_EQ(model->selected(), 2);
    EXPECT_FALSE(model->handleKey(press(Key::left))) << "on a row the field moves its caret";
    EXPECT_TRUE(model->handleKey(press(Key::down)));
    EXPECT_EQ(model->highlighted()->kind, Item::Kind::file);

    // Space peeks here because the key before it was an arrow. Once a letter has been typed, the
    // same key returns false and goes to the field.
    EXPECT_TRUE(model->handleKey(press(Key::space, QStringLiteral(" "))));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last().at(1).value<QuickSwitchAction>(), QuickSwitchAction::peek);

    EXPECT_FALSE(model->handleKey(press(Key::other, QStringLiteral("a"))));
    EXPECT_FALSE(model->handleKey(press(Key::space, QStringLiteral(" ")))) << "after typing, Space types";

    Press alternate = press(Key::enter);
    alternate.alt = true;
    EXPECT_TRUE(model->handleKey(alternate));
    EXPECT_EQ(opened.last().at(1).value<QuickSwitchAction>(), QuickSwitchAction::alternate);

    Press commandY = press(Key::y, QStringLiteral("y"));
    commandY.control = true;
    EXPECT_TRUE(model->handleKey(commandY));
    EXPECT_EQ(opened.size(), 3);
    // Row 0 is a folder, which has nothing to peek at. The key is still taken, but the count of
    // open requests stays at three.
    model->setSelected(0);
    EXPECT_TRUE(model->handleKey(commandY)) << "Command-Y on a folder is consumed";
    EXPECT_EQ(opened.size(), 3);

    // The chips form a ring: Shift-Tab from "all" wraps to bookmarks, one Tab returns to "all",
    // and a second goes on to workspaces.
    Press shiftTab = press(Key::tab);
    shiftTab.shift = true;
    EXPECT_TRUE(model->handleKey(shiftTab));
    EXPECT_EQ(model->chip(), Chip::bookmarks);
    EXPECT_TRUE(model->handleKey(press(Key::tab)));
    EXPECT_TRUE(model->handleKey(press(Key::tab)));
    EXPECT_EQ(model->chip(), Chip::workspaces);
    EXPECT_EQ(model->selected(), 0);

    EXPECT_TRUE(model->handleKey(press(Key::escape)));
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(QuickSwitcherModelTest, KeysGoToTheFieldWhileItComposesOrHasCommandKeys)
{
    typeAndFind(QStringLiteral("tax"), {}, {fileRow(QStringLiteral("/h/tax.txt"))});
    QSignalSpy opened(model.get(), &QuickSwitcherModel::openRequested);
    QSignalSpy focus(model.get(), &QuickSwitcherModel::focusWanted);
    // While an input method composes, these keys belong to it: Enter accepts a candidate, for
    // instance, and must not open a result.
    for (Key key : {Key::up, Key::down, Key::enter, Key::escape, Key::tab}) {
        Press composing = press(key);
        composing.composing = true;
        EXPECT_FALSE(model->handleKey(composing)) << int(key);
    }
    EXPECT_TRUE(opened.isEmpty());

    // A character typed while the field lacks focus is added to the query by the model itself,
    // turning "tax" into "taxx", and focus is asked for once.
    Press unfocused = press(Key::other, QStringLiteral("x"));
    unfocused.fieldHasFocus = false;
    EXPECT_TRUE(model->handleKey(unfocused));
    EXPECT_EQ(model->query(), QStringLiteral("taxx"));
    EXPECT_EQ(focus.size(), 1);
    Press copy = unfocused;
    copy.control = true;
    copy.text = QStringLiteral("c");
    EXPECT_FALSE(model->handleKey(copy));
    Press control = unfocused;
    control.meta = true;
    EXPECT_FALSE(model->handleKey(control));
    // The character lies in Unicode's private use area, so it is a key without printable text and
    // must not end up in the query.
    Press function = unfocused;
    function.text = QString(QChar(0xF704));
    EXPECT_FALSE(model->handleKey(function));
    EXPECT_EQ(model->query(), QStringLiteral("taxx"));
}

TEST_F(QuickSwitcherModelTest, OpeningRemembersTheSearchWithItsCountAndRecentRowsRefillTheField)
{
    // The blanks around the text are there to show that the remembered search is trimmed.
    typeAndFind(QStringLiteral("  tax "), {placeRow(QStringLiteral("/h/Tax"))},
                {fileRow(QStringLiteral("/h/tax.png"), FileCategory::images), fileRow(QStringLiteral("/h/tax.txt"))});
    EXPECT_EQ(model->chipCount(Chip::all), 4) << "place, two files and the link";
    EXPECT_EQ(model->chipCount(Chip::images), 1);
    EXPECT_EQ(model->chipCount(Chip::documents), 1);
    EXPECT_EQ(model->chipCount(Chip::folders), 1);
    EXPECT_EQ(model->chipCount(Chip::bookmarks), 1);
    EXPECT_EQ(model->resultStatus(), QStringLiteral("4 results"));
    EXPECT_TRUE(model->handleKey(press(Key::enter)));
    EXPECT_EQ(RecentSearches::load(defaults), (QList<RecentSearches::Entry>{{QStringLiteral("tax"), 4}}));

    // With the field empty again, appear brings up the remembered searches as the first section.
    model->clearQuery();
    model->appear();
    const auto sections = model->sections();
    ASSERT_FALSE(sections.isEmpty());
    EXPECT_EQ(sections.first().id, QStringLiteral("recent"));
    QSignalSpy opened(model.get(), &QuickSwitcherModel::openRequested);
    model->choose(sections.first().items.first());
    EXPECT_EQ(model->query(), QStringLiteral("tax"));
    EXPECT_TRUE(opened.isEmpty()) << "a recent search opens nothing";
    EXPECT_EQ(RecentSearches::load(defaults).size(), 1);

    model->clearRecentSearches();
    EXPECT_TRUE(RecentSearches::load(defaults).isEmpty());
    EXPECT_TRUE(model->recentSearches().isEmpty());
}

TEST_F(QuickSwitcherModelTest, AShrinkingListHighlightsItsLastResult)
{
    typeAndFind(QStringLiteral("tax"), {placeRow(QStringLiteral("/h/A tax")), placeRow(QStringLiteral("/h/B tax"))}, {});
    // Two folders, the bookmark and the show-all row make four rows, so 40 is far past the end and
    // the highlight falls on row 3.
    model->setSelected(40);
    const auto highlighted = model->highlighted();
    ASSERT_TRUE(highlighted);
    EXPECT_EQ(highlighted->kind, Item::Kind::searchInside) << "the show-all row ends the list";
}

}
