#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/UnnamedParts.h"
#include "support/FocusRings.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuBar.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/panes/PanesPage.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Trash.h"
#include "settings/AppSettings.h"
#include "settings/views/ToastView.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/preview/views/PeekStage.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/Duplicates.h"
#include "tools/clean/views/BrushUpView.h"
#include "tools/clean/views/CleanCards.h"
#include "tools/clean/views/ReviewBar.h"
#include "tools/clean/views/ReviewHeader.h"
#include "tools/clean/views/ReviewListModel.h"
#include "tools/clean/views/ReviewPage.h"
#include "tools/clean/views/SmartCleanParts.h"
#include "tools/clean/views/StorageCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

using namespace BrushUp;

namespace {

// A Smart Clean model over a test home's files, alone (no window): `places` says what the
// machine around them is.
class ModelOverHome {
public:
    ModelOverHome(TempHome &home, const Places &places)
        : m_defaults(home.path(QStringLiteral("store.json"))), m_model(setupFor(home, places, &m_defaults))
    {
    }
    BrushUpModel &model() { return m_model; }
    // Looks once; answers whether the look and its measuring ended within `ms`.
    bool look(int ms)
    {
        m_model.search();
        return QTest::qWaitFor([this] { return m_model.hasSearched() && !m_model.isSearching() && !m_model.isMeasuring(); }, ms);
    }

private:
    static BrushUpModel::Setup setupFor(TempHome &home, const Places &places, Defaults *defaults)
    {
        BrushUpModel::Setup setup;
        setup.root = home.folder(QStringLiteral("root"));
        setup.trashURL = home.folder(QStringLiteral("data/Trash"));
        setup.defaults = defaults;
        setup.places = [places] { return places; };
        setup.sound = [](SoundEffects::Effect) {};
        setup.isPreview = true;
        return setup;
    }

    Defaults m_defaults;
    BrushUpModel m_model;
};

void setOld(const QString &path, const QDateTime &when)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = when.toSecsSinceEpoch();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

QString sized(TempHome &home, const QString &relative, qint64 size, char fill)
{
    return home.file(relative, QByteArray(int(size), fill));
}

// A real browser window with Smart Clean registered, whose model searches a fixture home:
// a developer cache, a duplicated photo (one copy loose in Downloads), an installer of an
// installed app held apart, and two big files.
class SmartCleanPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBrowserParts();
        registerSmartCleanParts();
        now = QDateTime::currentDateTimeUtc().addDays(100);
        const QDateTime old = now.addDays(-300);
        sized(home, QStringLiteral(".npm/_cacache/index/one"), 20480, 'n');
        photo = sized(home, QStringLiteral("Documents/keep/photo.jpg"), 1'200'000, 'p');
        copy = sized(home, QStringLiteral("Downloads/photo.jpg"), 1'200'000, 'p');
        installer = sized(home, QStringLiteral("Documents/setups/tool_1.0.deb"), 300'000, 't');
        big = sized(home, QStringLiteral("Documents/big.iso"), 400'000, 'b');
        for (const QString &path : {photo, copy, installer, big})
            setOld(path, old);
        places = Places::empty(home.path(), now);
        places.bigFileSize = 350'000;
        places.lastOpened = [old](const FileURL &) -> std::optional<QDateTime> { return old; };
        InstalledApplication tool;
        tool.id = QStringLiteral("tool");
        tool.name = QStringLiteral("Tool");
        tool.entryPath = home.file(QStringLiteral("entries/tool.desktop"), "[Desktop Entry]\n");
        tool.version = QStringLiteral("1.0");
        places.apps = [tool] { return QList<InstalledApplication>{tool}; };

        window = std::make_unique<MainWindow>(AppSettings::shared(), home.folder(QStringLiteral("Downloads")));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        BrushUpModel::Setup setup;
        setup.root = home.folder(QStringLiteral("root"));
        setup.trashURL = Trash::homeTrash();
        setup.defaults = &defaults;
        setup.places = [this] { return places; };
        setup.sound = [](SoundEffects::Effect) {};
        // The window's content takes this model for its page.
        model = new BrushUpModel(setup, &window->state());
        window->resize(1200, 900);
        window->show();
    }
    void TearDown() override { window.reset(); }

    QAction *goAction(const QString &name)
    {
        for (QMenu *menu : window->menus()->menus())
            if (menu->objectName() == QLatin1String("goMenu"))
                window->menus()->refresh(menu);
        return window->menus()->action(name);
    }
    BrushUpView *openPage()
    {
        QAction *smartClean = goAction(QStringLiteral("smartClean"));
        EXPECT_TRUE(smartClean && smartClean->isEnabled());
        if (smartClean)
            smartClean->trigger();
        BrushUpView *view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (view = window->findChild<BrushUpView *>()) != nullptr; }, 5000));
        return view;
    }
    void waitSearched(BrushUpView *view)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().hasSearched() && !view->model().isSearching(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().isMeasuring() && !view->model().isSettling(); }, 10000));
        QTest::qWait(20); // the page redraws on the next turn
    }
    template <typename Card>
    QList<Card *> cardsOf(BrushUpView *view)
    {
        QList<Card *> cards;
        for (QWidget *w : view->safeGrid()->cards() + view->callGrid()->cards())
            if (auto *card = qobject_cast<Card *>(w))
                cards << card;
        return cards;
    }

    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    QDateTime now;
    Places places;
    QString photo, copy, installer, big;
    std::unique_ptr<MainWindow> window;
    BrushUpModel *model = nullptr;
};

}

TEST_F(SmartCleanPageTest, TheGoMenuOpensThePageWhichSearchesOnceAndShowsBothGroups)
{
    BrushUpView *view = openPage();
    ASSERT_TRUE(view);
    EXPECT_EQ(&view->model(), model);
    EXPECT_TRUE(window->state().showsSmartClean());
    waitSearched(view);
    const QList<CleanSuggestionCard *> cards = cardsOf<CleanSuggestionCard>(view);
    QStringList kinds;
    for (CleanSuggestionCard *card : cards)
        kinds << rawValue(card->suggestion().kind);
    EXPECT_EQ(kinds, (QStringList{"duplicates", "installers", "developerCaches", "bigFiles", "oldDownloads"}));
    for (CleanSuggestionCard *card : cards)
        EXPECT_FALSE(card->accessibleName().isEmpty());
    EXPECT_TRUE(view->safeBlock()->isVisible());
    EXPECT_TRUE(view->callBlock()->isVisible());
    EXPECT_EQ(view->safeTotal()->text(), sizeText(model->suggestion(Kind::duplicates)->totalBytes()
                                                  + model->suggestion(Kind::installers)->totalBytes()
                                                  + model->suggestion(Kind::developerCaches)->totalBytes()));
    // Kinds that found nothing are named in one line; Mail's never (it cannot find anything here).
    EXPECT_TRUE(view->nothingFoundLine()->isVisible());
    const QString none = view->nothingFoundLine()->text();
    EXPECT_TRUE(none.startsWith(QLatin1String("Nothing to clear in App leftovers, Unused apps"))) << none.toStdString();
    EXPECT_TRUE(none.endsWith(QLatin1String("Screen recordings."))) << none.toStdString();
    EXPECT_FALSE(none.contains(QLatin1String("Mail")));
    EXPECT_FALSE(view->lookAgainButton()->text().isEmpty());
    EXPECT_TRUE(view->lookAgainButton()->isEnabled());
    EXPECT_TRUE(view->storageCard()->inputs().couldFree.has_value());
    EXPECT_TRUE(view->storageCard()->savingPill()->isVisible());

    // Leaving and coming back does not search again; Look Again does.
    window->state().setSmartClean(false);
    QTest::qWait(20);
    window->state().setSmartClean(true);
    ASSERT_EVENTUALLY(window->findChild<BrushUpView *>());
    view = window->findChild<BrushUpView *>();
    EXPECT_FALSE(model->isSearching());
    view->lookAgainButton()->click();
    EXPECT_TRUE(model->isSearching());
    waitSearched(view);
}

TEST_F(SmartCleanPageTest, AReviewTicksCountsFoldsAndMovesThroughItsOwnControls)
{
    BrushUpView *view = openPage();
    waitSearched(view);
    // Installers: one held apart, none suggested.
    for (CleanSuggestionCard *card : cardsOf<CleanSuggestionCard>(view))
        if (card->suggestion().kind == Kind::installers)
            card->click();
    ASSERT_EVENTUALLY(view->reviewPage());
    ReviewPage *page = view->reviewPage();
    ReviewBar *bar = view->reviewBar();
    EXPECT_EQ(page->header()->tickButton()->text(), QStringLiteral("Nothing suggested to tick"));
    EXPECT_FALSE(page->header()->tickButton()->isEnabled());
    EXPECT_EQ(bar->tally()->text(), QStringLiteral("Nothing ticked"));
    EXPECT_FALSE(bar->moveButton()->isEnabled());
    EXPECT_FALSE(bar->heldApart()->isVisible());
    EXPECT_FALSE(page->header()->untickButton()->isEnabled());
    // Held-apart cards start closed: a heading and the app's card head only.
    ASSERT_TRUE(page->tickTheseTooButton());
    const int closedLines = page->lines()->rowCount();
    page->tickTheseTooButton()->click();
    EXPECT_GT(page->lines()->rowCount(), closedLines);
    EXPECT_TRUE(model->isTicked(installer, Kind::installers));
    EXPECT_EQ(bar->tally()->text(), QStringLiteral("1 ticked \u00B7 ") + sizeText(model->suggestion(Kind::installers)->totalBytes()));
    EXPECT_TRUE(bar->heldApart()->isVisible());
    EXPECT_EQ(bar->heldApart()->text(), QStringLiteral("including 1 held apart"));
    EXPECT_EQ(bar->moveButton()->text(), QStringLiteral("Move 1 to Trash"));
    EXPECT_TRUE(bar->moveButton()->isEnabled());
    ASSERT_TRUE(page->header()->untickButton()->isEnabled());
    page->header()->untickButton()->click();
    EXPECT_EQ(bar->tally()->text(), QStringLiteral("Nothing ticked"));
    EXPECT_FALSE(page->header()->untickButton()->isEnabled());

    // Back to all suggestions, then a duplicates review: its copy comes ticked.
    page->header()->backButton()->click();
    ASSERT_EVENTUALLY(!view->reviewPage());
    model->setReviewing(Kind::duplicates);
    ASSERT_EVENTUALLY(view->reviewPage());
    page = view->reviewPage();
    bar = view->reviewBar();
    EXPECT_EQ(page->header()->tickButton()->text(), QStringLiteral("Tick 1 spare copy"));
    // Its one spare copy comes ticked: the button has nothing left to do, and says so.
    EXPECT_FALSE(page->header()->tickButton()->isEnabled());
    EXPECT_EQ(page->header()->tickButton()->toolTip(), QStringLiteral("Every suggested one is ticked already"));
    page->header()->untickButton()->click();
    EXPECT_TRUE(page->header()->tickButton()->isEnabled());
    page->header()->tickButton()->click();
    EXPECT_FALSE(page->header()->tickButton()->isEnabled());
    EXPECT_EQ(page->header()->summary()->text(), reviewFirstLine(Kind::duplicates, model->suggestion(Kind::duplicates)->items));
    // The card folds by its chevron and opens again; folding keeps the ticks.
    const QString cardId = page->lines()->layout().cards.first().id;
    const int open = page->lines()->rowCount();
    page->setOpen(cardId, false, false);
    EXPECT_LT(page->lines()->rowCount(), open);
    page->setOpen(cardId, false, true);
    EXPECT_EQ(page->lines()->rowCount(), open);
    EXPECT_TRUE(model->isTicked(copy, Kind::duplicates));
    // Space on a row unticks it through the list.
    int rowLine = -1;
    for (int i = 0; i < page->lines()->rowCount(); ++i)
        if (page->lines()->line(i).type == ReviewLine::Type::row)
            rowLine = i;
    ASSERT_GE(rowLine, 0);
    page->list()->setFocus();
    page->list()->setCurrentIndex(page->lines()->index(rowLine));
    QTest::keyClick(page->list(), Qt::Key_Space);
    EXPECT_FALSE(model->isTicked(copy, Kind::duplicates));
    EXPECT_EQ(page->lines()->data(page->lines()->index(rowLine), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    QTest::keyClick(page->list(), Qt::Key_Space);
    EXPECT_TRUE(model->isTicked(copy, Kind::duplicates));

    // Move: the copy goes, the suggestion empties, the overview returns, the toast offers Undo.
    bar->moveButton()->click();
    ASSERT_EVENTUALLY(!model->isMoving());
    EXPECT_FALSE(QFile::exists(copy));
    ASSERT_EVENTUALLY(!view->reviewPage());
    ASSERT_TRUE(model->toast());
    ToastView *toast = view->findChild<ToastView *>(QStringLiteral("cleanToast"));
    ASSERT_TRUE(toast);
    ASSERT_EVENTUALLY(toast->isVisible());
    QPushButton *undo = nullptr;
    for (QPushButton *button : toast->findChildren<QPushButton *>())
        if (button->isVisible())
            undo = button;
    ASSERT_TRUE(undo);
    undo->click();
    ASSERT_EVENTUALLY(QFile::exists(copy));
    ASSERT_EVENTUALLY(model->suggestion(Kind::duplicates).has_value());
}

TEST_F(SmartCleanPageTest, EmptyTrashAsksFirstAndFailuresShowInTheErrorAlert)
{
    BrushUpView *view = openPage();
    waitSearched(view);
    model->moveTickedToTrash(Kind::developerCaches);
    ASSERT_EVENTUALLY(!model->isMoving());
    ASSERT_EVENTUALLY(view->storageCard()->trashPill()->isVisible());
    QPushButton *empty = view->storageCard()->emptyTrashButton();
    ASSERT_TRUE(empty->isEnabled());
    empty->click();
    EXPECT_TRUE(model->isConfirmingEmptyTrash());
    ASSERT_EVENTUALLY(view->emptyTrashQuestion());
    QMessageBox *question = view->emptyTrashQuestion();
    EXPECT_EQ(question->text(), QStringLiteral("Empty the Trash?"));
    EXPECT_GE(question->sizeHint().width(), 440) << "a width its title and message read at";
    EXPECT_TRUE(question->informativeText().startsWith(QLatin1String("1 item (")));
    // Cancel changes nothing.
    QAbstractButton *cancel = nullptr;
    QAbstractButton *confirm = nullptr;
    for (QAbstractButton *button : question->buttons())
        (button->objectName() == QLatin1String("confirmEmptyTrash") ? confirm : cancel) = button;
    ASSERT_TRUE(cancel && confirm);
    cancel->click();
    ASSERT_EVENTUALLY(!model->isConfirmingEmptyTrash());
    EXPECT_EQ(model->trash()->count, 1);
    empty->click();
    ASSERT_EVENTUALLY(view->emptyTrashQuestion());
    for (QAbstractButton *button : view->emptyTrashQuestion()->buttons())
        if (button->objectName() == QLatin1String("confirmEmptyTrash"))
            button->click();
    ASSERT_EVENTUALLY(model->trash() && model->trash()->count == 0);
    EXPECT_EQ(model->toast()->message.left(18), QStringLiteral("Emptied the Trash:"));

    // A failure shows the error look, with the model's words; OK clears it.
    model->setAlertMessage(QStringLiteral("These stayed where they are:\nx: It changed after the search"));
    ASSERT_EVENTUALLY(view->errorAlert());
    EXPECT_EQ(view->errorAlert()->icon(), QMessageBox::Critical);
    EXPECT_EQ(view->errorAlert()->text(), QStringLiteral("Couldn't complete the action"));
    EXPECT_EQ(view->errorAlert()->informativeText(), *model->alertMessage());
    view->errorAlert()->buttons().first()->click();
    ASSERT_EVENTUALLY(!model->alertMessage());
}

TEST_F(SmartCleanPageTest, ScreenReadersReachEveryControlOfThePageAndItsReviewByName)
{
    BrushUpView *view = openPage();
    waitSearched(view);
    QSet<QAccessible::Role> roles = UnnamedParts::readerRoles();
    roles << QAccessible::Button << QAccessible::StaticText << QAccessible::List << QAccessible::ListItem;
    EXPECT_EQ(UnnamedParts::under(QAccessible::queryAccessibleInterface(view), roles).join(u'\n').toStdString(), std::string());
    // Every review the search found something for.
    int reviewed = 0;
    for (const Kind kind : allCases()) {
        if (!model->suggestion(kind))
            continue;
        SCOPED_TRACE(rawValue(kind).toStdString());
        model->setReviewing(kind);
        ASSERT_EVENTUALLY(view->reviewPage());
        QTest::qWait(20);
        EXPECT_EQ(UnnamedParts::under(QAccessible::queryAccessibleInterface(view), roles).join(u'\n').toStdString(), std::string());
        view->reviewPage()->header()->backButton()->click();
        ASSERT_EVENTUALLY(!view->reviewPage());
        ++reviewed;
    }
    EXPECT_GE(reviewed, 4) << "caches, duplicates, installers and big files";
}

TEST_F(SmartCleanPageTest, FileCommandsNeverActOnThePaneHiddenBehindThePage)
{
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(!pane->items().isEmpty());
    pane->selection().set(QSet<QString>{copy});
    QAction *trash = nullptr;
    for (QMenu *menu : window->menus()->menus()) {
        window->menus()->refresh(menu);
        if (QAction *action = window->menus()->action(QStringLiteral("moveToTrash")))
            trash = action;
    }
    ASSERT_TRUE(trash);
    EXPECT_TRUE(trash->isEnabled());
    BrushUpView *view = openPage();
    waitSearched(view);
    for (QMenu *menu : window->menus()->menus())
        window->menus()->refresh(menu);
    EXPECT_FALSE(trash->isEnabled());
    trash->trigger();
    EXPECT_TRUE(QFile::exists(copy));
}

// Every stop Tab makes on the page shows where the keyboard is, the overview's cards and
// buttons and a review's "‹ All suggestions", tick buttons, list and Move button alike; no
// stop is a bare scrolling frame.
TEST_F(SmartCleanPageTest, EveryTabStopOfThePageAndItsReviewShowsARing)
{
    BrushUpView *view = openPage();
    waitSearched(view);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    view->findChild<QPushButton *>(QStringLiteral("lookAgain"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(FocusRings::stopsWithoutRing(view, 14), QStringList());
    model->setReviewing(Kind::duplicates);
    ASSERT_EVENTUALLY(view->reviewPage());
    view->reviewPage()->header()->backButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(FocusRings::stopsWithoutRing(view, 10), QStringList());
    // The way back and the Move button were among them.
    view->reviewPage()->header()->backButton()->setFocus(Qt::TabFocusReason);
    ToolbarFocusRing *ring = view->findChild<ToolbarFocusRing *>();
    ASSERT_EVENTUALLY(ring->isVisible() && ring->target() == view->reviewPage()->header()->backButton());
    view->reviewBar()->moveButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY(ring->isVisible() && ring->target() == view->reviewBar()->moveButton());
}

// A move that empties the review goes back to the overview with the keyboard still on the
// page, on the first card left, never on the window's toolbar.
TEST_F(SmartCleanPageTest, AfterAMoveEmptiesItsReviewTheKeysStayOnThePage)
{
    BrushUpView *view = openPage();
    waitSearched(view);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    model->setReviewing(Kind::duplicates);
    ASSERT_EVENTUALLY(view->reviewPage());
    view->reviewBar()->moveButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view->reviewBar()->moveButton()->isEnabled());
    QTest::keyClick(view->reviewBar()->moveButton(), Qt::Key_Space);
    ASSERT_EVENTUALLY(!model->isMoving() && !view->reviewPage());
    ASSERT_EVENTUALLY(QApplication::focusWidget() && view->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(QApplication::focusWidget()->objectName().startsWith(QStringLiteral("cleanCard.")))
        << QApplication::focusWidget()->objectName().toStdString();
}

TEST_F(SmartCleanPageTest, TheReviewWorksFromTheKeyboardAlone)
{
    BrushUpView *view = openPage();
    waitSearched(view);
    window->activateWindow();
    // Return on a focused card opens its review, and the keys land in it.
    CleanSuggestionCard *installers = nullptr;
    for (CleanSuggestionCard *card : cardsOf<CleanSuggestionCard>(view))
        if (card->suggestion().kind == Kind::installers)
            installers = card;
    ASSERT_TRUE(installers);
    installers->setFocus(Qt::TabFocusReason);
    QTest::keyClick(installers, Qt::Key_Return);
    ASSERT_EVENTUALLY(view->reviewPage());
    ReviewPage *page = view->reviewPage();
    ReviewBar *bar = view->reviewBar();
    ASSERT_EVENTUALLY(QApplication::focusWidget() == page->list());

    // Tab, one key at a time, from the way back: the tick buttons, the lines, Tick These
    // Too, then the bar's Move button (greyed buttons are passed over).
    page->header()->backButton()->setFocus(Qt::TabFocusReason);
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited.mid(0, 3), QStringList({"allSuggestions", "reviewList", "tickTheseToo"}));

    // On a card's head Right opens it and Left folds it; Left on one of its rows goes to it.
    int head = -1;
    for (int at = 0; at < page->lines()->rowCount() && head < 0; ++at)
        if (page->lines()->line(at).type == BrushUp::ReviewLine::Type::head)
            head = at;
    ASSERT_GE(head, 0);
    const BrushUp::ReviewLine headLine = page->lines()->line(head);
    const QString cardId = page->lines()->layout().cardOf(headLine).id;
    page->list()->setFocus(Qt::TabFocusReason);
    page->list()->setCurrentIndex(page->lines()->index(head));
    QTest::keyClick(page->list(), Qt::Key_Left);
    EXPECT_FALSE(page->isOpen(cardId, headLine.aside));
    QTest::keyClick(page->list(), Qt::Key_Right);
    ASSERT_TRUE(page->isOpen(cardId, headLine.aside));
    ASSERT_EVENTUALLY(page->lines()->rowCount() > head + 1);
    ASSERT_EQ(page->lines()->line(head + 1).type, BrushUp::ReviewLine::Type::row);
    page->list()->setCurrentIndex(page->lines()->index(head + 1));
    QTest::keyClick(page->list(), Qt::Key_Left);
    EXPECT_EQ(page->list()->currentIndex().row(), head);
    EXPECT_TRUE(page->isOpen(cardId, headLine.aside)) << "Left on a row only goes to its card";

    // Tick These Too by the keyboard, then the Move button takes Tab and Space.
    page->tickTheseTooButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->tickTheseTooButton(), Qt::Key_Space);
    ASSERT_TRUE(model->isTicked(installer, Kind::installers));
    page = view->reviewPage();
    ASSERT_EVENTUALLY(page->tickTheseTooButton() && bar->moveButton()->isEnabled());
    page->tickTheseTooButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->tickTheseTooButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar->moveButton());

    // Escape leaves the review, the focus back on the card it came from.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(!view->reviewPage());
    ASSERT_EVENTUALLY(QApplication::focusWidget()
                      && QApplication::focusWidget()->objectName() == QStringLiteral("cleanCard.installers"));
    EXPECT_TRUE(model->isTicked(installer, Kind::installers)) << "ticks stay in the model";
}

// The eye of a review row peeks at that file wherever it lies, Downloads (which shows its
// files in groups) as well as a plain folder, and Peek's Open Item Location leaves the page
// for the file picked in its folder in the window's pane.
TEST_F(SmartCleanPageTest, PeekFromAReviewShowsTheRowsFileAndOpensItsLocation)
{
    struct Case {
        Kind kind;
        QString path;
    };
    for (const Case &test : {Case{Kind::duplicates, copy}, Case{Kind::bigFiles, big}}) {
        SCOPED_TRACE(test.path.toStdString());
        BrushUpView *view = openPage();
        ASSERT_TRUE(view);
        waitSearched(view);
        model->setReviewing(test.kind);
        ASSERT_EVENTUALLY(view->reviewPage());
        model->setPeekURL(test.path); // what the row's eye does
        PeekOverlay *peek = nullptr;
        ASSERT_EVENTUALLY((peek = view->findChild<PeekOverlay *>()) && peek->isVisible() && peek->stage()->isLoaded());
        EXPECT_EQ(peek->panel()->accessibleName(), QStringLiteral("Peek: ") + QFileInfo(test.path).fileName());
        ASSERT_TRUE(peek->revealButton()->isEnabled()) << peek->revealButton()->toolTip().toStdString();
        QPointer<BrushUpView> page(view);
        peek->revealButton()->click();
        ASSERT_EVENTUALLY(!window->state().showsSmartClean() && !page);
        DirectoryModel *pane = window->state().active();
        ASSERT_EVENTUALLY(pane->currentFolder() == QFileInfo(test.path).path() && pane->selection().contains(test.path));
    }
}

TEST_F(SmartCleanPageTest, BackAfterSmartCleanReturnsToThePageItWasOpenedFrom)
{
    // From a page of the window (the Applications page stands for any), Smart Clean, then Back.
    window->state().panes().setPage(PanesPage::of(PanesPage::Kind::apps));
    ASSERT_TRUE(window->state().panes().page());
    BrushUpView *view = openPage();
    ASSERT_TRUE(view);
    ASSERT_TRUE(window->state().showsSmartClean());
    EXPECT_FALSE(window->state().panes().page());
    ASSERT_TRUE(window->state().canGoBack());
    window->state().goBack();
    EXPECT_FALSE(window->state().showsSmartClean());
    ASSERT_TRUE(window->state().panes().page());
    EXPECT_EQ(window->state().panes().page()->kind, PanesPage::Kind::apps);
    // From the folder view, Back returns to the folder view.
    window->state().panes().setPage(std::nullopt);
    openPage();
    window->state().goBack();
    EXPECT_FALSE(window->state().showsSmartClean());
    EXPECT_FALSE(window->state().panes().page());
}

// The page's first drawing, in the turn it is shown, has its lines in place: the first line
// where the drawing put it, the last one reachable by the scroll bar, and a line far down
// found where it is drawn after a scroll.
static void expectLinesFromTheFirstDrawing(ReviewPage &page)
{
    page.resize(1100, 800);
    page.show();
    QListView *list = page.list();
    list->viewport()->grab(); // the first drawing, in this turn
    EXPECT_EQ(list->indexAt(QPoint(list->viewport()->width() / 2, 4)).row(), 0);
    const QModelIndex last = page.lines()->index(page.lines()->rowCount() - 1);
    const QRect lastRect = list->visualRect(last);
    ASSERT_TRUE(lastRect.isValid());
    EXPECT_GE(list->verticalScrollBar()->maximum() + list->viewport()->height(), lastRect.bottom() + list->verticalScrollBar()->value());
    list->scrollTo(last);
    EXPECT_EQ(list->indexAt(list->visualRect(last).center()), last);
    const QModelIndex middle = page.lines()->index(page.lines()->rowCount() / 2);
    list->scrollTo(middle, QAbstractItemView::PositionAtTop);
    list->viewport()->grab();
    EXPECT_EQ(list->indexAt(QPoint(list->viewport()->width() / 2, list->visualRect(middle).center().y())), middle);
    EXPECT_EQ(list->visualRect(middle).top(), 0);
}

// A review longer than a few hundred lines shows its lines in its first drawing and scrolls
// over all of them from the start, before the event loop turns again.
TEST(SmartCleanReviewPage, ALongReviewShowsItsLinesAndWholeHeightFromTheFirstDrawing)
{
    TempHome home;
    constexpr int kSets = 200; // three copies each: a card and its two spare copies
    for (int set = 0; set < kSets; ++set) {
        const QByteArray tag = QByteArray::number(set).rightJustified(12, '0');
        for (int copy = 0; copy < 3; ++copy) {
            const QString path = home.file(QStringLiteral("Documents/shoot%1/frame%2%3.raw")
                                                .arg(set / 50)
                                                .arg(set)
                                                .arg(copy ? QStringLiteral(" copy %1").arg(copy) : QString()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(tag);
            file.seek(kSmallestDuplicate - tag.size());
            file.write(tag); // a hole between the two tags
        }
    }
    ModelOverHome over(home, Places::empty(home.path(), QDateTime::currentDateTimeUtc().addDays(30)));
    ASSERT_TRUE(over.look(20000));
    BrushUpModel &model = over.model();
    ASSERT_TRUE(model.suggestion(Kind::duplicates));
    ASSERT_EQ(model.suggestion(Kind::duplicates)->items.size(), 2 * kSets);

    ReviewPage page(model, Kind::duplicates, {});
    ASSERT_GT(page.lines()->rowCount(), 3 * kSets - 1);
    expectLinesFromTheFirstDrawing(page);

    // The summary line is kept through ticks and made again once a move changes the items.
    const QString before = page.header()->summary()->text();
    const QList<Item> items = model.suggestion(Kind::duplicates)->items;
    model.setTicked(items, false, Kind::duplicates);
    EXPECT_EQ(page.header()->summary()->text(), before);
    model.setTicked(items.mid(0, 3), true, Kind::duplicates);
    model.moveTickedToTrash(Kind::duplicates);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isMoving() && model.suggestion(Kind::duplicates)->items.size() == 2 * kSets - 3; }, 20000));
    const QString after = reviewFirstLine(Kind::duplicates, model.suggestion(Kind::duplicates)->items);
    ASSERT_NE(after, before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.header()->summary()->text() == after; }, 5000)) << page.header()->summary()->text().toStdString();
}

// Longer than Qt's list lays out in one pass cheaply: 20,200 big files, a line each.
TEST(SmartCleanReviewPage, AVeryLongReviewShowsItsLinesFromTheFirstDrawingToo)
{
    TempHome home;
    constexpr int kFiles = 20200;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(home.file(QStringLiteral("Documents/folder%1/big%2.bin").arg(i / 1000).arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // A year from now, every file is one not opened lately, and each counts as big.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Places places = Places::empty(home.path(), now.addDays(400));
    places.bigFileSize = 1;
    places.lastOpened = [now](const FileURL &) -> std::optional<QDateTime> { return now; };
    ModelOverHome over(home, places);
    ASSERT_TRUE(over.look(60000));
    BrushUpModel &model = over.model();
    ASSERT_TRUE(model.suggestion(Kind::bigFiles));
    ASSERT_EQ(model.suggestion(Kind::bigFiles)->items.size(), kFiles);

    ReviewPage page(model, Kind::bigFiles, {});
    ASSERT_GT(page.lines()->rowCount(), 20000);
    expectLinesFromTheFirstDrawing(page);
}

// The review keeps each line's texts from one paint to the next; a page whose lines were laid
// out again (a fold moves every later line up) or that got narrower draws what a page made
// afresh in that state draws, never a text kept for the line that was there before.
TEST(SmartCleanReviewPage, KeptLineTextsNeverOutliveTheirLineOrWidth)
{
    TempHome home;
    constexpr int kSets = 6;
    for (int set = 0; set < kSets; ++set) {
        const QByteArray tag = QByteArray::number(set).rightJustified(12, '0');
        for (int copy = 0; copy < 3; ++copy) {
            QFile file(home.file(QStringLiteral("Documents/set%1/%2%3.raw")
                                     .arg(set)
                                     .arg(QString(set + 1, QLatin1Char('a' + set)))
                                     .arg(copy ? QStringLiteral(" copy %1").arg(copy) : QString())));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(tag);
            file.seek(kSmallestDuplicate - tag.size());
            file.write(tag);
        }
    }
    ModelOverHome over(home, Places::empty(home.path(), QDateTime::currentDateTimeUtc().addDays(30)));
    ASSERT_TRUE(over.look(20000));
    BrushUpModel &model = over.model();
    ASSERT_TRUE(model.suggestion(Kind::duplicates));

    struct Step {
        const char *what;
        int width;
        QList<int> folded; // cards folded, by place
    };
    const Step steps[] = {
        {"as opened", 1100, {}},
        {"the first card folded", 1100, {0}},
        {"narrower", 640, {0}},
        {"two cards folded, wider", 900, {0, 2}},
        {"all open again", 900, {}},
    };
    ReviewPage kept(model, Kind::duplicates, {});
    const QList<ReviewCard> cards = kept.lines()->layout().cards;
    ASSERT_GE(cards.size(), 3);
    auto setUp = [&](ReviewPage &page, const Step &step) {
        page.resize(step.width, 800);
        for (int card = 0; card < cards.size(); ++card)
            page.setOpen(cards.at(card).id, false, !step.folded.contains(card));
        page.show();
        return page.list()->viewport()->grab().toImage();
    };
    for (const Step &step : steps) {
        const QImage drawn = setUp(kept, step);
        kept.hide();
        ReviewPage fresh(model, Kind::duplicates, {});
        const QImage expected = setUp(fresh, step);
        fresh.hide();
        EXPECT_EQ(drawn, expected) << step.what;
    }
}
