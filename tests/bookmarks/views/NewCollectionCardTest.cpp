/*
 * Exercises the new-collection card inside a shown main window, with real key and mouse events,
 * and checks the outcome in the bookmark store. The sidebar draft in the content state drives
 * everything: setting it makes the host put up a card and a toolbar cover, and clearing it takes
 * them down. Creating runs from the card through the commitDraft service and the DraftStores
 * callbacks into Bookmarks::shared(). The clock and those callbacks are process-wide, so the
 * fixture installs them before each test and resets them afterwards.
 */
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "bookmarks/BookmarkSidebar.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/views/NewCollectionCard.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class NewCollectionCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared clock is a raw pointer to a fixture member, so TearDown must reset it before
        // the fixture is destroyed.
        Clock::setShared(&clock);
        settings = std::make_unique<AppSettings>(Defaults::shared());
        state = std::make_unique<ContentState>(*settings, home.folder(QStringLiteral("Downloads")));
        // Captures nothing and looks up Bookmarks::shared() on each call, so the callback holds no
        // pointer into the fixture.
        DraftStores::shared().addCollection = [](const QString &name, const QString &symbol) -> std::optional<QUuid> {
            return Bookmarks::shared().addCollection(name, symbol);
        };
        DraftStores::shared().putLinkInCollection = [](const QUrl &link, const QUuid &collection) {
            BookmarkSidebar::putLinkInCollection(Bookmarks::shared(), link, collection);
        };
        ContentState::Services services;
        // Without this service the card's Return would have no route to the stores; it ties the
        // state under test to the two callbacks set above.
        services.commitDraft = [](const SidebarDraft &draft) { return SidebarDrafts::commit(draft, DraftStores::shared()); };
        state->setServices(services);
        window.resize(800, 600);
        toolbar = window.addToolBar(QStringLiteral("Tools"));
        toolbarButton = toolbar->addAction(QStringLiteral("Go"));
        window.setCentralWidget(new QWidget);
        // The host takes the state by reference and the central widget as its parent, so both must
        // exist by now.
        host = new NewCollectionCardHost(*state, window.centralWidget());
        window.show();
    }
    void TearDown() override
    {
        DraftStores::shared().addCollection = nullptr;
        DraftStores::shared().putLinkInCollection = nullptr;
        Clock::setShared(nullptr);
    }
    // Opens a card by setting the draft alone, then reads the host at once without running the
    // event loop, so the host has to react synchronously. Callers check the result for null before
    // using it.
    NewCollectionCard *open(const std::optional<QUrl> &link = std::nullopt)
    {
        state->panes().setSidebarDraft(SidebarDrafts::newCollection(link));
        return host->card();
    }
    void type(NewCollectionCard *card, const QString &text)
    {
        // Selecting first makes the new text replace the old: typing "Reading" after the blanks
        // gives "Reading", not blanks followed by it.
        card->nameField()->selectAll();
        QTest::keyClicks(card->nameField(), text);
    }
    QStringList collectionNames() const
    {
        QStringList names;
        for (const BookmarkCollection &collection : Bookmarks::shared().collections())
            names << collection.name;
        return names;
    }

    // Members are destroyed in reverse order, so the declaration order matters: the window and its
    // widgets go before the state they refer to, the state before the settings, and the temporary
    // home last.
    TempHome home;
    ManualClock clock{QDateTime(QDate(2026, 11, 12), QTime(12, 0), Qt::LocalTime)};
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ContentState> state;
    QMainWindow window;
    QToolBar *toolbar = nullptr;
    QAction *toolbarButton = nullptr;
    NewCollectionCardHost *host = nullptr;
};

TEST_F(NewCollectionCardTest, TheCardNamesAndPicksTheSymbolOfTheCollectionItMakes)
{
    NewCollectionCard *card = open();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->createButton()->isEnabled());
    ASSERT_EQ(card->cells().size(), 48);
    EXPECT_TRUE(card->cells().first()->isChecked());
    EXPECT_EQ(card->tileSymbol(), QStringLiteral("rectangle.stack"));
    EXPECT_EQ(card->subtitleLabel()->text(), QStringLiteral("A collection of links, like a folder in Bookmarks."));

    // Whitespace of any length counts as no name, so Create stays disabled.
    type(card, QStringLiteral("  \t "));
    EXPECT_FALSE(card->createButton()->isEnabled());
    type(card, QStringLiteral("Reading"));
    EXPECT_TRUE(card->createButton()->isEnabled());
    CollectionSymbolCell *book = nullptr;
    for (CollectionSymbolCell *cell : card->cells())
        if (cell->symbol() == QLatin1String("book"))
            book = cell;
    ASSERT_NE(book, nullptr);
    QTest::mouseClick(book, Qt::LeftButton);
    // The click is followed from the draft to the tile and then to the cells, where checking one
    // symbol unchecks the first.
    EXPECT_EQ(state->panes().sidebarDraft()->symbol, QStringLiteral("book"));
    EXPECT_EQ(card->tileSymbol(), QStringLiteral("book"));
    EXPECT_TRUE(book->isChecked());
    EXPECT_FALSE(card->cells().first()->isChecked());

    // The click left the typing in the name; Return on a cell creates as well.
    EXPECT_TRUE(card->nameField()->hasFocus() || !card->isActiveWindow());
    book->setFocus();
    QTest::keyClick(book, Qt::Key_Return);
    ASSERT_EQ(Bookmarks::shared().collections().size(), 1);
    EXPECT_EQ(Bookmarks::shared().collections().at(0).name, QStringLiteral("Reading"));
    EXPECT_EQ(Bookmarks::shared().collections().at(0).symbol, QStringLiteral("book"));
    // A successful create clears the draft, which also removes card and cover; the local card
    // pointer must not be used past this point.
    EXPECT_EQ(state->panes().sidebarDraft(), std::nullopt);
    EXPECT_EQ(host->card(), nullptr);
    EXPECT_EQ(host->cover(), nullptr);
}

TEST_F(NewCollectionCardTest, EscapeAndCancelMakeNothingAndReturnOnABlankNameKeepsTheCard)
{
    NewCollectionCard *card = open();
    ASSERT_NE(card, nullptr);
    type(card, QStringLiteral("   "));
    QTest::keyClick(card->nameField(), Qt::Key_Return);
    // Comparing with the same pointer shows that the card stayed up, not that a new one replaced
    // it.
    EXPECT_EQ(host->card(), card);
    EXPECT_TRUE(collectionNames().isEmpty());

    // A valid name is typed before each dismissal, so an accidental create would show up in the
    // collection names.
    type(card, QStringLiteral("Kept"));
    QTest::keyClick(card->nameField(), Qt::Key_Escape);
    EXPECT_EQ(state->panes().sidebarDraft(), std::nullopt);
    EXPECT_TRUE(collectionNames().isEmpty());

    // Escape ended the first card, so the pointer has to be fetched again.
    card = open();
    ASSERT_NE(card, nullptr);
    type(card, QStringLiteral("Kept"));
    QPushButton *cancel = nullptr;
    for (QPushButton *button : card->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Cancel"))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(state->panes().sidebarDraft(), std::nullopt);
    EXPECT_TRUE(collectionNames().isEmpty());
}

TEST_F(NewCollectionCardTest, ACardMadeFromASavedLinkNamesItAndPutsItIn)
{
    const QUuid id = Bookmarks::shared().add(QUrl(QStringLiteral("https://example.com/story")), std::nullopt, std::nullopt,
                                             clock.now())->id;
    // Gives the saved link the title that the card's subtitle quotes below.
    Bookmarks::shared().applyPage(id, QStringLiteral("The Story"), std::nullopt, false, false, std::nullopt);
    NewCollectionCard *card = open(QUrl(QStringLiteral("https://example.com/story")));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->subtitleLabel()->text(), QStringLiteral("“The Story” goes in it."));
    // Fifty characters go in and forty are stored, which pins the length limit on names.
    type(card, QString(50, u'n'));
    QTest::keyClick(card->nameField(), Qt::Key_Return);
    ASSERT_EQ(Bookmarks::shared().collections().size(), 1);
    const BookmarkCollection made = Bookmarks::shared().collections().at(0);
    EXPECT_EQ(made.name, QString(40, u'n'));
    // The draft carried the link, so the commit both made the collection and filed the link under
    // its id, and under no other.
    EXPECT_EQ(Bookmarks::shared().link(id)->collections, QList<QUuid>{made.id});

    // A link that is gone leaves the general line.
    SidebarDraft gone = SidebarDrafts::newCollection(QUrl(QStringLiteral("https://gone.example/")));
    EXPECT_EQ(NewCollectionCard::subtitle(gone, Bookmarks::shared()),
              QStringLiteral("A collection of links, like a folder in Bookmarks."));
}

TEST_F(NewCollectionCardTest, SymbolCellsAreNamedForListening)
{
    NewCollectionCard *card = open();
    ASSERT_NE(card, nullptr);
    QString spoken;
    for (CollectionSymbolCell *cell : card->cells())
        if (cell->symbol() == QLatin1String("chevron.left.forwardslash.chevron.right"))
            spoken = cell->accessibleName();
    // Dots in the symbol name become spaces for a screen reader. If no cell matched, spoken would
    // stay empty and this would fail as well.
    EXPECT_EQ(spoken, QStringLiteral("chevron left forwardslash chevron right"));
    EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("newCollectionCardBody"))->accessibleName(),
              QStringLiteral("New Collection"));
}

TEST_F(NewCollectionCardTest, TheCoverLiesOverTheToolbarStripAndSwallowsItsClicks)
{
    int triggered = 0;
    QObject::connect(toolbarButton, &QAction::triggered, [&] { ++triggered; });
    ASSERT_NE(open(), nullptr);
    ToolbarCover *cover = host->cover();
    ASSERT_NE(cover, nullptr);
    // Computed afresh on each call, so it follows the resize: its width goes from 800 to 1000, and
    // its height is wherever the central widget starts below the toolbar.
    const auto strip = [&] { return QRect(0, 0, window.width(), window.centralWidget()->y()); };
    // With a strip of zero height the geometry checks below would prove nothing about covering the
    // toolbar.
    EXPECT_GT(strip().height(), 0);
    EXPECT_EQ(cover->geometry(), strip());
    window.resize(1000, 700);
    // Lets pending layout and resize events run before the geometry is compared again.
    QApplication::processEvents();
    EXPECT_EQ(cover->geometry(), strip());
    EXPECT_EQ(host->card()->geometry(), window.centralWidget()->rect());

    QWidget *button = toolbar->widgetForAction(toolbarButton);
    const QPoint at = button->mapTo(&window, button->rect().center());
    EXPECT_EQ(window.childAt(at), cover);
    // QTest delivers the click straight to the widget it is given, so childAt picks the receiver
    // as a real click would; aiming at the button would bypass the cover. The point is in window
    // coordinates and is mapped into the cover's own.
    QTest::mouseClick(window.childAt(at), Qt::LeftButton, {}, cover->mapFrom(&window, at));
    EXPECT_EQ(triggered, 0);

    // Clearing the draft directly, without a key or button on the card, is enough to remove the
    // cover.
    state->panes().setSidebarDraft(std::nullopt);
    EXPECT_EQ(host->cover(), nullptr);
}

}
