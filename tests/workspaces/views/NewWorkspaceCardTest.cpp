#include "workspaces/views/NewWorkspaceCard.h"

#include "TempHome.h"
#include "app/ContentState.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "workspaces/views/SwatchRow.h"

#include <gtest/gtest.h>
#include <QApplication>

#include <QAbstractButton>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The card against a store of names that answers like the workspace store's rules.
class NewWorkspaceCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is a copy, taken before any function is replaced, so TearDown can restore the
        // stores as they were.
        saved = DraftStores::shared();
        DraftStores &stores = DraftStores::shared();
        // Names are compared trimmed and without regard to case, so "taxes" clashes with "Taxes",
        // while the message quotes the name as typed.
        stores.workspaceNameProblem = [](const QString &name) -> std::optional<QString> {
            const QString trimmed = name.trimmed();
            if (trimmed.isEmpty())
                return QStringLiteral("Give the workspace a name.");
            if (trimmed.compare(QStringLiteral("Taxes"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("There’s already a workspace called “%1”.").arg(trimmed);
            return std::nullopt;
        };
        stores.descriptionProblem = [](const QString &text) -> std::optional<QString> {
            // Runs of whitespace count as one character here, and a text of exactly 120 is still
            // accepted.
            if (text.simplified().size() > 120)
                return QStringLiteral("Keep the description to 120 characters.");
            return std::nullopt;
        };
        // Returning a fresh id reports success. The lambda captures the fixture, so it must not
        // stay in the shared stores once the fixture is gone.
        stores.insertWorkspace = [this](const QString &name, const QString &, quint32 colour, const QList<QUrl> &) {
            made << name;
            madeColour = colour;
            return std::optional<QUuid>(QUuid::createUuid());
        };
        settings = std::make_unique<AppSettings>(Defaults::shared());
        // The window keeps to settings built just before it, and the card host is built on the
        // window in turn, so this order matters.
        window = std::make_unique<ContentState>(*settings, home.folder(QStringLiteral("Downloads")));
        ContentState::Services services;
        services.commitDraft = [](const SidebarDraft &draft) { return SidebarDrafts::commit(draft, DraftStores::shared()); };
        window->setServices(services);
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        // The host widget is the parent and deletes this object, which is why the fixture holds it
        // as a plain pointer.
        cards = new NewWorkspaceCardHost(*window, host.get());
    }
    void TearDown() override
    {
        // The widgets go first because the card host was built on a reference to the window.
        host.reset();
        window.reset();
        DraftStores::shared() = saved;
    }

    // The card must appear as soon as the draft is set, with no event loop in between. The pointer
    // is good only while that draft stands; later checks ask the host again. Without folders, the
    // draft is a plain one.
    NewWorkspaceCard *start(const QList<QUrl> &folders = {})
    {
        window->panes().setSidebarDraft(SidebarDrafts::newWorkspace(folders, 0x0F9D8A));
        return cards->card();
    }

    TempHome home;
    DraftStores saved;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ContentState> window;
    std::unique_ptr<QWidget> host;
    NewWorkspaceCardHost *cards = nullptr;
    QStringList made;
    quint32 madeColour = 0;
};

TEST_F(NewWorkspaceCardTest, ShowsForAWorkspaceDraftAndGoesWithIt)
{
    EXPECT_EQ(cards->card(), nullptr);
    NewWorkspaceCard *card = start();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->swatches()->chosen(), 0x0F9D8Au);
    EXPECT_FALSE(card->createButton()->isEnabled()); // blank name
    EXPECT_TRUE(card->nameProblem().isEmpty());      // but no message for it
    QTest::keyClick(card, Qt::Key_Escape);
    EXPECT_FALSE(window->panes().sidebarDraft().has_value());
    EXPECT_EQ(cards->card(), nullptr);
    EXPECT_TRUE(made.isEmpty());
}

// The keyboard goes back where it was when the card goes, by Escape or by Create, not to
// the next field in the window (the sidebar's search field).
TEST_F(NewWorkspaceCardTest, FocusGoesBackWhereItWasWhenTheCardGoes)
{
    // Escape runs first and Create second, each with new fields, so neither round inherits focus
    // from the other.
    for (const bool create : {false, true}) {
        auto *search = new QLineEdit(host.get()); // first in the chain, as the sidebar's field is
        auto *before = new QLineEdit(host.get());
        search->setGeometry(0, 0, 100, 20);
        before->setGeometry(0, 30, 100, 20);
        search->show();
        before->show();
        host->show();
        host->activateWindow();
        // Qt reports a focus widget only while the application has an active window, so the focus
        // checks would mean nothing before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        before->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), before);
        NewWorkspaceCard *card = start();
        ASSERT_NE(card, nullptr);
        // The card has to take the focus first; otherwise finding it on the old field at the end
        // would prove nothing.
        EXPECT_TRUE(card->isAncestorOf(QApplication::focusWidget()));
        if (create) {
            QTest::keyClicks(card->nameField(), QStringLiteral("Launch"));
            QTest::mouseClick(card->createButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(card, Qt::Key_Escape);
        }
        ASSERT_EQ(cards->card(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), before) << (create ? "create" : "escape");
        delete search;
        delete before;
    }
}

struct NameCase {
    const char *name;
    QString typed;
    bool canCreate;
    QString problem;
};

// The base fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CardNames : public NewWorkspaceCardTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CardNames, CreateFollowsTheNameRules)
{
    const NameCase c = GetParam();
    NewWorkspaceCard *card = start();
    QTest::keyClicks(card->nameField(), c.typed);
    EXPECT_EQ(card->createButton()->isEnabled(), c.canCreate);
    EXPECT_EQ(card->nameProblem(), c.problem);
    // Return in the field must obey the same rule as the button. After an accepted name the card
    // is gone, so the card pointer isn't used again below.
    QTest::keyClick(card->nameField(), Qt::Key_Return);
    EXPECT_EQ(made.size(), c.canCreate ? 1 : 0);
    // A refused Return leaves the card open with what was typed.
    if (!c.canCreate) {
        ASSERT_NE(cards->card(), nullptr);
        EXPECT_EQ(cards->card()->draft().name, c.typed);
    }
}

// Three spaces count as blank: creation is refused, yet no problem is shown, although the store's
// rule does return a message for it. A taken name is refused with its message.
INSTANTIATE_TEST_SUITE_P(Table, CardNames,
                         ::testing::Values(NameCase{"fresh", QStringLiteral("  Mobile App "), true, QString()},
                                           NameCase{"taken", QStringLiteral("taxes"), false,
                                                    QStringLiteral("There’s already a workspace called “taxes”.")},
                                           NameCase{"spaces", QStringLiteral("   "), false, QString()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NewWorkspaceCardTest, CreatesWithTheChosenColourAndOpensThePage)
{
    NewWorkspaceCard *card = start();
    QTest::keyClicks(card->nameField(), QStringLiteral("Mobile App"));
    // This swatch differs from the draft's starting colour 0x0F9D8A, so finding 0xD9467A in the
    // store proves that the click carried through.
    card->swatches()->swatches().at(3)->click();
    EXPECT_EQ(card->draft().colour, 0xD9467Au);
    card->createButton()->click();
    EXPECT_EQ(made, QStringList{QStringLiteral("Mobile App")});
    EXPECT_EQ(madeColour, 0xD9467Au);
    EXPECT_FALSE(window->panes().sidebarDraft().has_value());
    EXPECT_TRUE(window->panes().openWorkspace().has_value());
}

TEST_F(NewWorkspaceCardTest, ADraftOfChosenItemsSaysWhatItStartsWithInsteadOfThePicker)
{
    const QString folder = home.folder(QStringLiteral("Projects/Alpha"));
    NewWorkspaceCard *withItems = start({QUrl::fromLocalFile(folder)});
    EXPECT_TRUE(withItems->startButtons().isEmpty());
    // The summary may arrive some time after the card does, so the test waits up to five seconds
    // for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !withItems->startSummary().isEmpty(); }, 5000));
    // Dropping the first draft makes the next card start afresh, without the chosen folder.
    window->panes().setSidebarDraft(std::nullopt);
    NewWorkspaceCard *plain = start();
    ASSERT_EQ(plain->startButtons().size(), 3);
    EXPECT_TRUE(plain->startButtons().at(0)->isChecked()); // Empty
}

TEST_F(NewWorkspaceCardTest, ItsHintSaysNothingMovesAndCancelOrAClickBehindMakesNothing)
{
    NewWorkspaceCard *card = start();
    auto *hint = card->findChild<QLabel *>(QStringLiteral("draftCardHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("Nothing is moved. Esc cancels and nothing is made."));
    // A click on the dimmed content behind the card stays with the card.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(cards->card(), card);
    QPushButton *cancel = nullptr;
    // The button is found by its visible text, so changing that label breaks this test.
    for (QPushButton *button : card->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(window->panes().sidebarDraft().has_value());
    EXPECT_TRUE(made.isEmpty());

    // With chosen items the hint leaves out the sentence about nothing being moved and keeps only
    // the part about Esc.
    NewWorkspaceCard *withItems = start({QUrl::fromLocalFile(home.folder(QStringLiteral("Projects/Beta")))});
    EXPECT_EQ(withItems->findChild<QLabel *>(QStringLiteral("draftCardHint"))->text(),
              QStringLiteral("Esc cancels and nothing is made."));
}

}
