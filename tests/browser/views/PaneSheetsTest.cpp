/*
 * Checks the message boxes a pane puts up for alerts, trash trouble, program launches, deleting
 * for good and putting items back. A test sets a state or starts an action on the model, waits for
 * the box of the expected kind, compares its words and buttons, and clicks one. It then checks
 * that the request is cleared and that files moved only as answered. Boxes come and go through the
 * event loop, so they are awaited, while the model's state is mostly read right after the click.
 */
#include "ViewFixture.h"

#include "browser/model/FileTrashActions.h"
#include "browser/views/PaneSheets.h"
#include "support/OnMainThread.h"
#include "support/ShownAsTyped.h"
#include "platform/Trash.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace {

class PaneSheetsTest : public ViewTest {
protected:
    void SetUp() override
    {
        home.folder(QStringLiteral("F"));
        home.file(QStringLiteral("F/tool"), "x");
        QFile::setPermissions(path(QStringLiteral("F/tool")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        model = open(QStringLiteral("F"), ViewMode::list);
        // Taken from the model, changed in two places and set back, so the other services stay as
        // the pane was opened with.
        PaneServices services = model->services();
        services.openWithSystem = [this](const QString &p, OpenWay way) {
            // Called on the pane's opening worker.
            onMainThread([this, p, way] { ways.append(QFileInfo(p).fileName() + QLatin1Char(' ') + QString::number(int(way))); });
            return QString();
        };
        // Makes each file count as a program that needs a question, whatever it holds, so the
        // tests do not depend on how a risk is recognised.
        services.isLaunchRisk = [](const QString &) { return true; };
        model->setServices(services);
        show(window, QSize(500, 400));
        sheets = new PaneSheets(model.get(), &window);
    }

    // The Trash's own folder in a pane of its own, as the sidebar's Trash opens it.
    std::unique_ptr<DirectoryModel> openTrash()
    {
        // A fresh home has no Trash folder until something is put there, and a pane needs an
        // existing folder to list.
        QDir().mkpath(Trash::homeTrash() + QStringLiteral("/files"));
        // The fixture opens folders by their path below the home folder, so the home path and the
        // slash after it are cut off: with a home of 6 characters, the first 7 go. This needs a
        // Trash that lies inside the test's home.
        return open(Trash::homeTrash().mid(home.path().size() + 1) + QStringLiteral("/files"), ViewMode::list);
    }

    // Waits for a box that is there, of the right kind and visible; the kind matters because
    // another box may still be up. After a timeout the result can be null, which is why callers
    // check it before use.
    QMessageBox *waitForBox(PaneSheets::Kind kind)
    {
        EXPECT_TRUE(waitFor([&] { return sheets->shown() && sheets->shownKind() == kind && sheets->shown()->isVisible(); }))
            << int(kind);
        return sheets->shown();
    }
    // Sorted, because a message box orders its buttons by the platform's style and the tests are
    // about which ones there are.
    static QStringList buttonTexts(QMessageBox *box)
    {
        QStringList texts;
        for (QAbstractButton *button : box->buttons())
            texts << button->text();
        texts.sort();
        return texts;
    }
    // Finds a button by its exact text. Without a match it records a failure that names the
    // button, and returns null.
    static QAbstractButton *button(QMessageBox *box, const QString &text)
    {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    QWidget window;
    std::unique_ptr<DirectoryModel> model;
    PaneSheets *sheets = nullptr;
    // One entry for each file opened: its name and the number of the way chosen, as in "tool 1"
    // after Run and "tool 2" after Open as Document.
    QStringList ways;
};

TEST_F(PaneSheetsTest, AnAlertTextShowsUntilOKClearsIt)
{
    model->actions().setAlertMessage(QStringLiteral("“a.txt” wasn't renamed. It is in use."));
    QMessageBox *box = waitForBox(PaneSheets::Kind::alert);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Couldn't complete the action"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("“a.txt” wasn't renamed. It is in use."));
    EXPECT_EQ(buttonTexts(box), QStringList{QStringLiteral("OK")});
    // Blocks only the window it belongs to, so other windows can still be used while the alert is
    // up.
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->parentWidget(), &window);
    button(box, QStringLiteral("OK"))->click();
    // The model forgets the message at the click itself, while the box goes a little later and is
    // waited for.
    EXPECT_FALSE(model->actions().alertMessage().has_value());
    EXPECT_TRUE(waitFor([&] { return !sheets->shown(); }));
}

// News of what the program did at start (an unfinished copy cleared away) is not a failed action.
TEST_F(PaneSheetsTest, AnAlertWithATitleOfItsOwnShowsThatTitle)
{
    model->actions().setAlertMessage(QStringLiteral("The unfinished copy was removed."), QStringLiteral("A copy was left unfinished"));
    QMessageBox *box = waitForBox(PaneSheets::Kind::alert);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("A copy was left unfinished"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("The unfinished copy was removed."));
    button(box, QStringLiteral("OK"))->click();
    EXPECT_FALSE(model->actions().alertMessage().has_value());
    // The title goes together with the message; left behind, it would head the next alert that
    // brings none of its own.
    EXPECT_TRUE(model->actions().alertTitle().isEmpty());
}

// A name holding tags is shown as typed in the pane's alerts, the program question too.
TEST_F(PaneSheetsTest, NamesHoldingTagsAreShownAsTyped)
{
    // Each case raises its box in its own way, since an alert is set directly and the question
    // comes from opening the file.
    struct Case {
        const char *what;
        PaneSheets::Kind kind;
        std::function<void()> ask;
    };
    home.file(QStringLiteral("F/<b>tool"), "x");
    model->reload(false);
    // The pane must know the new file before it is opened, and listing takes place in the
    // background.
    ASSERT_TRUE(waitFor([&] {
        const QList<FileItem> items = model->items();
        return std::any_of(items.cbegin(), items.cend(), [](const FileItem &item) { return item.name == QStringLiteral("<b>tool"); });
    }));
    const QList<Case> cases {
        {"alert", PaneSheets::Kind::alert,
         [&] { model->actions().setAlertMessage(QStringLiteral("“<b>tool” wasn't renamed. It is in use.")); }},
        {"program question", PaneSheets::Kind::launch,
         [&] { model->opening().openItems({path(QStringLiteral("F/<b>tool"))}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.ask();
        QMessageBox *box = waitForBox(c.kind);
        ASSERT_TRUE(box);
        // Makes sure that the name appears at all; without it the next check would also pass on a
        // box that left the name out.
        EXPECT_GT(ShownAsTyped::showing(box, QStringLiteral("<b>tool")), 0);
        EXPECT_EQ(ShownAsTyped::readAsMarkup(box, QStringLiteral("<b>tool")), QStringList());
        // Dismisses the box as Cancel does. The wait after it keeps the next case from meeting
        // this one's box.
        box->reject();
        EXPECT_TRUE(waitFor([&] { return !sheets->shown(); }));
    }
}

TEST_F(PaneSheetsTest, ARefusedTrashOffersItsFixBesideCancel)
{
    const QString locked = path(QStringLiteral("F/tool"));
    // The refusal is made by hand, so no file has to be locked and no real move to the Trash has
    // to fail.
    TrashTrouble trouble{QUuid::createUuid(), {TrashRefused{locked, TrashRefusal{TrashRefusal::Why::locked, {}}}}};
    model->actions().setTrashTrouble(trouble);
    QMessageBox *box = waitForBox(PaneSheets::Kind::trashTrouble);
    ASSERT_TRUE(box);
    // The words come from the trouble itself; the check is that the box shows them unchanged.
    EXPECT_EQ(box->text(), trouble.alertTitle());
    EXPECT_EQ(box->informativeText(), trouble.alertMessage());
    EXPECT_EQ(buttonTexts(box), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Unlock and Move to Trash")}));
    button(box, QStringLiteral("Cancel"))->click();
    EXPECT_FALSE(model->actions().trashTrouble().has_value());
    EXPECT_TRUE(QFileInfo::exists(locked)) << "Cancel leaves the item where it is";
}

TEST_F(PaneSheetsTest, ARefusalNothingHereCanFixOnlyTells)
{
    const QString held = path(QStringLiteral("F/tool"));
    // A folder that can't be changed has no remedy to offer, so the box has a plain OK where the
    // locked item had a choice of two buttons.
    TrashTrouble trouble{QUuid::createUuid(), {TrashRefused{held, TrashRefusal{TrashRefusal::Why::folderCantChange, {}}}}};
    model->actions().setTrashTrouble(trouble);
    QMessageBox *box = waitForBox(PaneSheets::Kind::trashTrouble);
    ASSERT_TRUE(box);
    EXPECT_EQ(buttonTexts(box), QStringList{QStringLiteral("OK")});
    button(box, QStringLiteral("OK"))->click();
    EXPECT_FALSE(model->actions().trashTrouble().has_value());
    EXPECT_TRUE(QFileInfo::exists(held));
}

TEST_F(PaneSheetsTest, AProgramRunsOrOpensAsADocumentOnlyAsTheUserAnswers)
{
    struct Case {
        const char *button;
        QStringList ways;
    };
    // The answer clicked and what must have been opened by then. Cancel expects an empty list, so
    // the file is not opened in any way.
    const QList<Case> cases = {{"Cancel", {}}, {"Run", {"tool 1"}}, {"Open as Document", {"tool 2"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ways.clear();
        model->opening().openItems({path(QStringLiteral("F/tool"))});
        EXPECT_TRUE(ways.isEmpty()) << "nothing runs before the answer";
        QMessageBox *box = waitForBox(PaneSheets::Kind::launch);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Run the program “tool”?"));
        // Cancel is the default, so pressing Return without reading does not run the program.
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
        button(box, QString::fromUtf8(c.button))->click();
        // Opening goes on in a worker after the click. Comparing earlier could miss an entry for
        // Run, or miss a wrong one after Cancel.
        ASSERT_TRUE(waitFor([&] { return !model->isOpening(); }));
        EXPECT_EQ(ways, c.ways);
        EXPECT_FALSE(model->opening().launchRequest().has_value());
    }
}

TEST_F(PaneSheetsTest, AlertsSetTogetherComeOneAfterTheOther)
{
    // The question arrives once the file is looked at on a worker; the alert right after it.
    model->opening().openItems({path(QStringLiteral("F/tool"))});
    // The question has to be in place before the alert is set, or the order the test relies on
    // would be left to chance.
    ASSERT_TRUE(waitFor([&] { return model->opening().launchRequest().has_value(); }));
    model->actions().setAlertMessage(QStringLiteral("first"));
    QMessageBox *launch = waitForBox(PaneSheets::Kind::launch);
    ASSERT_TRUE(launch);
    // Answering the question makes room for the alert, which was kept with its text in the
    // meantime.
    button(launch, QStringLiteral("Cancel"))->click();
    QMessageBox *alert = waitForBox(PaneSheets::Kind::alert);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("first"));
}

TEST_F(PaneSheetsTest, LaunchQuestionNamesEveryProgramWithTheRightCount)
{
    // Only the file names count for the text: the folder /x is left out, and several names are
    // quoted and joined by commas.
    EXPECT_EQ(PaneSheets::launchTitle({QStringLiteral("/x/a.sh"), QStringLiteral("/x/b")}), QStringLiteral("Run 2 programs?"));
    EXPECT_TRUE(PaneSheets::launchMessage({QStringLiteral("/x/a.sh"), QStringLiteral("/x/b")}).contains(QStringLiteral("“a.sh”, “b”")));
    EXPECT_FALSE(PaneSheets::launchMessage({QStringLiteral("/x/a.sh")}).contains(QStringLiteral("Mac")));
}

}

namespace {

TEST_F(PaneSheetsTest, DeletingFromTheTrashIsAskedWithCancelAsTheDefault)
{
    // Really moves the file, since the question below is about an item that lies in the Trash.
    const Trash::Result trashed = Trash::moveToTrash(path(QStringLiteral("F/tool")));
    ASSERT_TRUE(trashed.ok());
    auto trash = openTrash();
    auto *trashSheets = new PaneSheets(trash.get(), &window);
    // Cancel comes first because it must leave the item there for the second round, which deletes
    // it.
    for (const char *answer : {"Cancel", "Delete"}) {
        SCOPED_TRACE(answer);
        // For an item already in the Trash the same action means deleting it for good, and so it
        // leads to a question.
        trash->actions().moveToTrash({trashed.trashedPath});
        ASSERT_TRUE(waitFor([&] { return trashSheets->shown() && trashSheets->shownKind() == PaneSheets::Kind::trashQuestion; }));
        QMessageBox *box = trashSheets->shown();
        EXPECT_EQ(box->text(), QStringLiteral("Delete “tool” permanently?"));
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(QFileInfo::exists(trashed.trashedPath)) << "nothing goes before the answer";
        button(box, QString::fromUtf8(answer))->click();
        // The question is gone as soon as it is answered; the deletion itself takes longer and is
        // waited for after the loop.
        EXPECT_FALSE(FileTrashActions::of(trash.get())->question().has_value());
    }
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(trashed.trashedPath); }));
    // These boxes work on the local trash pane, which is destroyed at the end of the test, while
    // their parent window lives longer. They are deleted first so as not to outlast the pane.
    delete trashSheets;
}


// Put Back whose folder was removed asks: make the folder again, choose another place, or
// leave the item in the Trash; never a raw "No such file or directory".
TEST_F(PaneSheetsTest, PutBackWhoseFolderIsGoneOffersToMakeItAgainOrChooseAnotherPlace)
{
    auto trash = openTrash();
    auto *trashSheets = new PaneSheets(trash.get(), &window);
    const QString elsewhere = home.folder(QStringLiteral("Elsewhere"));
    // Takes the place of the folder dialog, which would wait for a user, and always picks
    // Elsewhere.
    trashSheets->chooseFolder = [&](QWidget *) { return elsewhere; };
    const struct {
        const char *answer;
        QString endsAt; // empty: stays in the Trash
    } cases[] = {
        {"Cancel", {}},
        {"Make Folder Again", path(QStringLiteral("F/Drafts/d1.txt"))},
        {"Choose Another Place…", elsewhere + QStringLiteral("/d1.txt")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.answer);
        // Each round trashes a file of its own, as the answers other than Cancel take it out of
        // the Trash again.
        const Trash::Result trashed = Trash::moveToTrash(home.file(QStringLiteral("F/Drafts/d1.txt"), "d1"));
        ASSERT_TRUE(trashed.ok());
        // Only now is the original folder removed: the item must be in the Trash with its old
        // place noted before that place disappears.
        ASSERT_TRUE(QDir(path(QStringLiteral("F/Drafts"))).removeRecursively());
        // The Trash keeps a .trashinfo file for each item, under the item's name in the Trash. The
        // name is taken from the trashed path because it can differ from the original when that
        // one was taken.
        const QString info = Trash::homeTrash() + QStringLiteral("/info/") + QFileInfo(trashed.trashedPath).fileName()
            + QStringLiteral(".trashinfo");
        FileTrashActions::of(trash.get())->putBack({trashed.trashedPath});
        ASSERT_TRUE(waitFor([&] { return trashSheets->shown() && trashSheets->shownKind() == PaneSheets::Kind::putBackHome; }));
        QMessageBox *box = trashSheets->shown();
        EXPECT_EQ(box->text(), QStringLiteral("The folder “Drafts” is gone"));
        EXPECT_EQ(box->informativeText(),
                  QStringLiteral("“d1.txt” came from “~/F/Drafts”, which no longer exists. Make the folder again and put it "
                                 "back there, or choose another place for it."));
        // The missing folder must be put as a question alone, not as an alert for a failed action
        // as well.
        EXPECT_FALSE(trash->actions().alertMessage()) << qPrintable(trash->actions().alertMessage().value_or(QString()));
        button(box, QString::fromUtf8(row.answer))->click();
        if (row.endsAt.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return !trashSheets->shown(); }));
            EXPECT_TRUE(QFileInfo::exists(trashed.trashedPath));
            EXPECT_TRUE(QFileInfo::exists(info));
            // Clears the item away, so the next round's file meets no earlier d1.txt in the Trash.
            Trash::erase(trashed.trashedPath);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(row.endsAt); }));
        // Waited for separately: the file can be back in its place a moment before its info is
        // removed.
        EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(info); })) << "no info is left without its item";
        EXPECT_FALSE(QFileInfo::exists(trashed.trashedPath));
        ASSERT_TRUE(waitFor([&] { return trash->actions().toast().has_value(); }));
        EXPECT_EQ(trash->actions().toast()->message, QStringLiteral("Put back “d1.txt”"));
        EXPECT_FALSE(trash->actions().alertMessage());
        // Frees the name at the destination for the rounds to come.
        QFile::remove(row.endsAt);
        // A toast left over from this round would satisfy the next round's wait at once, before
        // its own item was put back.
        trash->actions().clearToast();
    }
    delete trashSheets;
}


// Put Back onto a name something else has taken is a question with ways forward, not a
// dead end: back beside it under a numbered name, into another place, or left in the Trash.
TEST_F(PaneSheetsTest, PutBackOntoATakenNameOffersKeepBothOrAnotherPlace)
{
    auto trash = openTrash();
    auto *trashSheets = new PaneSheets(trash.get(), &window);
    const QString elsewhere = home.folder(QStringLiteral("Elsewhere"));
    trashSheets->chooseFolder = [&](QWidget *) { return elsewhere; };
    const struct {
        const char *answer;
        QString endsAt; // empty: stays in the Trash
    } cases[] = {
        {"Cancel", {}},
        {"Keep Both", path(QStringLiteral("F/Drafts/d1 2.txt"))},
        {"Choose Another Place…", elsewhere + QStringLiteral("/d1.txt")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.answer);
        // The trashed file holds "old" and the one that takes its name below holds "new", so the
        // contents tell them apart wherever they end up.
        const Trash::Result trashed = Trash::moveToTrash(home.file(QStringLiteral("F/Drafts/d1.txt"), "old"));
        ASSERT_TRUE(trashed.ok());
        // Written after the move to the Trash, at the very path the item came from, which is what
        // makes the name taken.
        const QString newer = home.file(QStringLiteral("F/Drafts/d1.txt"), "new");
        const QString info = Trash::homeTrash() + QStringLiteral("/info/") + QFileInfo(trashed.trashedPath).fileName()
            + QStringLiteral(".trashinfo");
        FileTrashActions::of(trash.get())->putBack({trashed.trashedPath});
        ASSERT_TRUE(waitFor([&] { return trashSheets->shown() && trashSheets->shownKind() == PaneSheets::Kind::putBackHome; }))
            << qPrintable(trash->actions().alertMessage().value_or(QString()));
        QMessageBox *box = trashSheets->shown();
        EXPECT_EQ(box->text(), QStringLiteral("Something else is where “d1.txt” would go"));
        EXPECT_EQ(box->informativeText(),
                  QStringLiteral("Put it back in “~/F/Drafts” beside it under a new name, or choose another place for it."));
        // The folder still exists here, so there is no offer to make it again; Keep Both stands in
        // its place.
        EXPECT_EQ(buttonTexts(box), QStringList({QStringLiteral("Cancel"), QStringLiteral("Choose Another Place…"),
                                                 QStringLiteral("Keep Both")}));
        button(box, QString::fromUtf8(row.answer))->click();
        if (row.endsAt.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return !trashSheets->shown(); }));
            EXPECT_TRUE(QFileInfo::exists(trashed.trashedPath));
            EXPECT_TRUE(QFileInfo::exists(info));
            Trash::erase(trashed.trashedPath);
        } else {
            ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(row.endsAt); }));
            EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(info); })) << "no info is left without its item";
            EXPECT_FALSE(QFileInfo::exists(trashed.trashedPath));
            QFile back(row.endsAt);
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            // Shows that it was the trashed file that went there, not a copy of the newer one.
            EXPECT_EQ(back.readAll(), QByteArray("old"));
            ASSERT_TRUE(waitFor([&] { return trash->actions().toast().has_value(); }));
            // The message gives the name the file ended up with, so after Keep Both it reads "d1
            // 2.txt" and not the original name.
            EXPECT_EQ(trash->actions().toast()->message,
                      QStringLiteral("Put back “%1”").arg(QFileInfo(row.endsAt).fileName()));
            QFile::remove(row.endsAt);
            trash->actions().clearToast();
        }
        // Checked in each round, after Cancel too, since none of the three answers may touch the
        // newer file.
        QFile kept(newer);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("new")) << "what took the place is never touched";
        EXPECT_FALSE(trash->actions().alertMessage());
        // Leaves the path free, so the next round can make its own d1.txt and trash it.
        QFile::remove(newer);
    }
    delete trashSheets;
}

}
