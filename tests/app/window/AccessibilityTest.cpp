/*
 * Checks that the browser window can be used through an assistive technology: its items, names,
 * roles, states, actions and announcements are read back through QAccessible. The fixture turns
 * accessibility on, installs an update handler and fills a temporary folder before each test; a
 * test then calls open, which shows a window on that folder in one view mode. From there the tree
 * is read either whole, by walk and the helpers built on it, or directly from the icon grid's
 * children. Announcements take another path: the handler appends them to a list of the fixture's
 * through a global pointer, which must be set before and cleared after the test.
 */
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/window/ToolbarSearchItem.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/IconGridAccessible.h"
#include "browser/views/IconGridView.h"
#include "browser/views/RenameField.h"
#include "browser/views/ViewAccessibility.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QToolButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <dlfcn.h>

#include <iostream>

namespace {

// Turns accessibility on as an assistive technology would. Offscreen nothing does, and
// QAccessible::setActive only tells observers; the switch Qt's own tests use lives in its
// private platform layer, whose headers are not installed, so it is reached by the names
// the library exports. Returns whether the switch was found.
bool switchAccessibility(bool on)
{
    // This symbol is a static pointer variable, so dlsym gives the address of the pointer, not the
    // integration itself. That is why it is read through a `void **`, and why both the address and
    // what it holds are checked for null below.
    auto *integration = static_cast<void **>(dlsym(RTLD_DEFAULT, "_ZN22QGuiApplicationPrivate20platform_integrationE"));
    // A const member function, called as a plain function whose first argument is the object.
    // Going through the symbol runs exactly this body, with no virtual dispatch.
    auto *accessibilityOf = reinterpret_cast<void *(*)(const void *)>(
        dlsym(RTLD_DEFAULT, "_ZNK20QPlatformIntegration13accessibilityEv"));
    auto *setActive = reinterpret_cast<void (*)(void *, bool)>(dlsym(RTLD_DEFAULT, "_ZN22QPlatformAccessibility9setActiveEb"));
    // A Qt library that exports any of these under another name ends here with false, which SetUp
    // turns into a failed test instead of a call through null.
    if (!integration || !*integration || !accessibilityOf || !setActive)
        return false;
    void *accessibility = accessibilityOf(*integration);
    if (!accessibility)
        return false;
    setActive(accessibility, on);
    // The state is read back, so true means the switch took effect in the direction asked, for off
    // as well as on.
    return QAccessible::isActive() == on;
}

// Events the window sends to assistive technology, kept while a test listens.
struct Heard {
    QAccessible::Event type;
    // Kept for comparison with a known widget only; the object may be gone by the time a test
    // reads the list.
    QObject *object;
    // Negative when the event concerns the object itself and not one of its children.
    int child;
    // Read while the event is delivered, since the child's index may mean another item, or none,
    // once the view changes.
    QString childName;
};
// The update handler is a bare function pointer and can carry no context, so it finds the running
// test's list here. Null means nobody listens; the list belongs to the fixture.
QList<Heard> *heard = nullptr;

void listen(QAccessibleEvent *event)
{
    if (!heard)
        return;
    QString name;
    // For a child event, accessibleInterface gives the child's element, so the name is the card's
    // and not the grid's. Events about the object itself keep an empty name.
    if (event->child() >= 0) {
        if (QAccessibleInterface *iface = event->accessibleInterface())
            name = iface->text(QAccessible::Name);
    }
    heard->append({event->type(), event->object(), event->child(), name});
}

// One element of the tree as a reader finds it.
struct Element {
    // Borrowed from Qt's accessibility cache: usable only while the window lives and the view
    // keeps the element.
    QAccessibleInterface *iface;
    QString where; // the roles and names down to it, for failure messages
};

// The roles a user acts on: each needs a name a reader can say.
bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    // Button and PushButton are one value in Qt, so this case also covers the grid's folding
    // heading, whose role is tested as Button.
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::Table:
        return true;
    // Headings, plain text, containers and table cells land here and may go without a name.
    default:
        return false;
    }
}

// Covers items of lists, trees and tables. A Cell counts here although isInteractive leaves it
// out.
bool isItem(QAccessible::Role role)
{
    return role == QAccessible::ListItem || role == QAccessible::TreeItem || role == QAccessible::Cell;
}

QString roleName(QAccessible::Role role)
{
    // Hexadecimal without a prefix: a push button, 0x2B, is written "2b".
    return QString::number(int(role), 16);
}

// Owns everything a test needs and undoes the process-wide accessibility changes afterwards, so
// one test's listener does not outlive its list.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAccessibility::install();
        ASSERT_TRUE(switchAccessibility(true)) << "accessibility could not be turned on";
        previousHandler = QAccessible::installUpdateHandler(listen);
        // Set once the handler is in; an event arriving between the two steps finds null and is
        // dropped.
        heard = &events;

        registerBrowserParts();
        folder = home.folder(QStringLiteral("Projects"));
        // Two folders and three files: the counts in the headings and the child totals expected by
        // the grid tests rest on these.
        home.folder(QStringLiteral("Projects/Alpha"));
        home.folder(QStringLiteral("Projects/Beta"));
        home.file(QStringLiteral("Projects/notes.txt"), "some notes");
        home.file(QStringLiteral("Projects/report.pdf"), "%PDF-1.4");
        home.file(QStringLiteral("Projects/data.csv"), "a,b\n1,2\n");
    }
    void TearDown() override
    {
        // The window goes first, while the listener and its list are still in place. The pointer
        // is cleared before the old handler returns, so an event in between is ignored.
        window.reset();
        heard = nullptr;
        QAccessible::installUpdateHandler(previousHandler);
        switchAccessibility(false);
    }

    // The window on the fixture folder, shown offscreen and loaded, in `mode`.
    void open(ViewMode mode)
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        // The unique_ptr owns the window; deleting itself on close as well would free it twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Showing the window does not mean its folder was read, so the mode is set only after the
        // listing has ended and the content is loaded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane()->isListing() && pane()->state().isLoaded(); }, 10000));
        pane()->setViewMode(mode);
        QCoreApplication::processEvents();
    }
    // Needs an open window: call it only between open and the window's reset.
    DirectoryModel *pane() const { return window->state().active(); }
    // The first icon grid that is visible, or null when none is; hidden grids are passed over.
    IconGridView *grid() const
    {
        for (IconGridView *view : window->findChildren<IconGridView *>())
            if (view->isVisible())
                return view;
        return nullptr;
    }

    // Every element under the window that is not hidden, depth first.
    std::vector<Element> walk() const
    {
        std::vector<Element> found;
        walkFrom(QAccessible::queryAccessibleInterface(window.get()), QString(), 0, found);
        return found;
    }
    static void walkFrom(QAccessibleInterface *iface, const QString &where, int depth, std::vector<Element> &found)
    {
        // A hidden element ends the walk of its whole branch, so its children are not reported
        // either. The depth limit stops a tree that leads back into itself.
        if (!iface || !iface->isValid() || depth > 40 || iface->state().invisible)
            return;
        const QObject *object = iface->object();
        // One step of the path reads like ` / 2b:QToolButton#searchButton"name"`. An element with
        // no QObject behind it has nothing between the colon and the quoted name. As each step is
        // added to its parent's, a search in the path also matches ancestors.
        const QString here = where + QStringLiteral(" / ") + roleName(iface->role()) + QLatin1Char(':')
            + (object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('#') + object->objectName()
                      : QString())
            + QLatin1Char('"') + iface->text(QAccessible::Name) + QLatin1Char('"');
        found.push_back({iface, here});
        const int count = iface->childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface *child = iface->child(i);
            // Only children backed by a QObject that name a different parent fail; one with no
            // parent is let through. The walk goes on after a failure, so one run reports every
            // such child it reaches.
            if (child && child->parent() && child->parent() != iface && child->object())
                ADD_FAILURE() << "a child does not name its parent: " << here.toStdString();
            walkFrom(child, here, depth + 1, found);
        }
    }
    // The item elements whose names start with the file name.
    QList<QAccessibleInterface *> itemsNamed(const QString &name) const
    {
        QList<QAccessibleInterface *> items;
        for (const Element &e : walk()) {
            const QString text = e.iface->text(QAccessible::Name);
            // The name must end there or go on with a comma: "Alpha" matches "Alpha, folder, …"
            // but not "Alphabet".
            if (isItem(e.iface->role()) && (text == name || text.startsWith(name + QLatin1Char(','))))
                items.append(e.iface);
        }
        return items;
    }
    // Looks at the grid's direct children only and returns null if none fits, which the folding
    // test relies on. The role is not checked, so "Folders" would find the heading "Folders, 2".
    QAccessibleInterface *card(const QString &name) const
    {
        QAccessibleInterface *gridFace = QAccessible::queryAccessibleInterface(grid());
        for (int i = 0; gridFace && i < gridFace->childCount(); ++i) {
            QAccessibleInterface *child = gridFace->child(i);
            if (child && child->text(QAccessible::Name).startsWith(name + QLatin1Char(',')))
                return child;
        }
        return nullptr;
    }

    // Declared before the window so that it is destroyed after it: the folder outlasts what shows
    // it.
    TempHome home;
    QString folder;
    std::unique_ptr<MainWindow> window;
    QList<Heard> events;
    QAccessible::UpdateHandler previousHandler = nullptr;
    const QStringList names = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("notes.txt"),
                               QStringLiteral("report.pdf"), QStringLiteral("data.csv")};
};

TEST_F(AccessibilityTest, EveryItemOfEachViewIsInTheTreeByItsName)
{
    for (const ViewMode mode : {ViewMode::icons, ViewMode::list, ViewMode::columns}) {
        SCOPED_TRACE(int(mode));
        open(mode);
        // open waits for the pane's listing, not for the view to build its items, so each name is
        // polled for.
        for (const QString &name : names)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !itemsNamed(name).isEmpty(); }, 5000))
                << name.toStdString() << " is not in the tree in view mode " << int(mode);
        // Without this, the next open would build its window while the old one still existed, as
        // the assignment destroys the old one last.
        window.reset();
    }
}

TEST_F(AccessibilityTest, EveryInteractiveElementOfEachViewHasAName)
{
    // Enough files for the views to scroll.
    for (int i = 0; i < 80; ++i)
        home.file(QStringLiteral("Projects/file-%1.txt").arg(i, 2, 10, QLatin1Char('0')), "x");
    const auto unnamed = [&](const char *stage) {
        int interactive = 0;
        QStringList missing;
        for (const Element &e : walk()) {
            if (!isInteractive(e.iface->role()))
                continue;
            ++interactive;
            if (e.iface->text(QAccessible::Name).trimmed().isEmpty())
                missing << e.where;
        }
        // Guards against an empty pass: a tree that was not built has no unnamed elements either.
        EXPECT_GT(interactive, 20) << stage;
        EXPECT_TRUE(missing.isEmpty()) << stage << ", no name:\n" << missing.join(QLatin1Char('\n')).toStdString();
        // Setting this variable prints the tree's paths, which helps when an element is missing or
        // misnamed.
        if (qEnvironmentVariableIsSet("QUENDO_DUMP_ACCESSIBILITY")) {
            for (const Element &e : walk())
                std::cout << e.where.toStdString() << '\n';
        }
    };
    for (const ViewMode mode : {ViewMode::icons, ViewMode::list, ViewMode::columns}) {
        SCOPED_TRACE(int(mode));
        open(mode);
        // A selected file brings the columns' preview and the status bar's counts.
        pane()->selection().select(home.path(QStringLiteral("Projects/notes.txt")), false);
        QCoreApplication::processEvents();
        unnamed("a view");
        window.reset();
    }

    // The search field, open with a filter, shows its own buttons.
    open(ViewMode::icons);
    auto *search = window->findChild<ToolbarSearchItem *>();
    ASSERT_NE(search, nullptr);
    auto *button = search->findChild<QToolButton *>(QStringLiteral("searchButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    auto *field = search->findChild<QLineEdit *>(QStringLiteral("searchField"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->isVisible(); }, 5000));
    field->setText(QStringLiteral("file"));
    QCoreApplication::processEvents();
    // The buttons sit inside the line edit, so their paths contain its object name; each match
    // adds one.
    int fieldButtons = 0;
    for (const Element &e : walk())
        fieldButtons += e.iface->role() == QAccessible::PushButton && e.where.contains(QStringLiteral("searchField"));
    EXPECT_EQ(fieldButtons, 2) << "the search and clear buttons show";
    unnamed("the search field");
}

TEST_F(AccessibilityTest, TheGridIsAListOfHeadingsAndCardsNamedByFileAndKind)
{
    open(ViewMode::icons);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Projects"));
    QStringList children;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(list->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), list);
        // The scroll bar's container is a child of the grid too when present, and is left out so
        // that only headings and cards are counted.
        if (!child->object() || child->object() != grid()->verticalScrollBar()->parentWidget())
            children << child->text(QAccessible::Name);
    }
    // Two headings, two folders and three files make seven; the Files heading therefore comes at
    // index 3, after its predecessors 0 to 2.
    ASSERT_EQ(children.size(), 7) << children.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(children.at(0), QStringLiteral("Folders, 2"));
    EXPECT_TRUE(children.at(1).startsWith(QStringLiteral("Alpha, folder, ")));
    EXPECT_TRUE(children.at(2).startsWith(QStringLiteral("Beta, folder, ")));
    EXPECT_EQ(children.at(3), QStringLiteral("Files, 3"));
    EXPECT_EQ(list->child(3)->role(), QAccessible::Heading);
    // The order of the files is left open: each must match exactly one child, with text on both
    // sides of the dot after its name.
    for (const QString &file : {QStringLiteral("notes.txt"), QStringLiteral("report.pdf"), QStringLiteral("data.csv")})
        EXPECT_TRUE(children.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(file)
                                                       + QStringLiteral(", .+ · .+")))
                        .size()
                    == 1)
            << file.toStdString() << " with its kind and size: " << children.join(QLatin1Char('|')).toStdString();

    // A card is where it is drawn, and is found there.
    QAccessibleInterface *notes = card(QStringLiteral("notes.txt"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->role(), QAccessible::ListItem);
    EXPECT_FALSE(notes->rect().isEmpty());
    // Both rect and childAt use screen coordinates. Comparing pointers also requires the grid to
    // hand out the same element for the same card each time.
    EXPECT_EQ(list->childAt(notes->rect().center().x(), notes->rect().center().y()), notes);
    EXPECT_TRUE(notes->state().selectable);
    EXPECT_FALSE(notes->state().selected);

    // The selected state follows the pane's selection.
    pane()->selection().select(home.path(QStringLiteral("Projects/notes.txt")), false);
    // Read from the element fetched before the selection, so its state must be worked out when
    // asked and not stored.
    EXPECT_TRUE(notes->state().selected);
    EXPECT_FALSE(card(QStringLiteral("data.csv"))->state().selected);
}

TEST_F(AccessibilityTest, TheFoldersHeadingIsAButtonThatFoldsThem)
{
    open(ViewMode::icons);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid());
    QAccessibleInterface *heading = list->child(0);
    ASSERT_EQ(heading->role(), QAccessible::Button);
    EXPECT_EQ(heading->text(QAccessible::Value), QStringLiteral("Folders shown"));
    ASSERT_NE(heading->actionInterface(), nullptr);
    QAccessibleInterface *alpha = card(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    // The id is kept because folding deletes the element; the pointer could not be used
    // afterwards, while looking up a dropped id simply gives null.
    const QAccessible::Id alphaId = QAccessible::uniqueId(alpha);

    heading->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(pane()->foldersFolded());
    EXPECT_EQ(heading->text(QAccessible::Value), QStringLiteral("Folders folded"));
    EXPECT_TRUE(heading->state().collapsed);
    EXPECT_EQ(card(QStringLiteral("Alpha")), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(alphaId), nullptr) << "the folded card's element is let go";
    // Two headings and three files remain, plus the scroll bar's container when it shows.
    EXPECT_EQ(list->childCount(), 5 + (grid()->verticalScrollBar()->isVisible() ? 1 : 0));
    heading->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(pane()->foldersFolded());
}

TEST_F(AccessibilityTest, ACardOpensOnPressAndRenamesOnItsRenameAction)
{
    open(ViewMode::icons);
    QAccessibleInterface *notes = card(QStringLiteral("notes.txt"));
    ASSERT_NE(notes, nullptr);
    QAccessibleActionInterface *actions = notes->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(actions->actionNames().contains(IconGridAccessible::renameAction()));
    EXPECT_EQ(actions->localizedActionName(IconGridAccessible::renameAction()), QStringLiteral("Rename"));

    actions->doAction(IconGridAccessible::renameAction());
    QCoreApplication::processEvents();
    ASSERT_NE(grid()->renameField(), nullptr);
    EXPECT_EQ(grid()->renameField()->path(), home.path(QStringLiteral("Projects/notes.txt")));
    bool fieldInTree = false;
    for (const Element &e : walk())
        fieldInTree |= e.iface->role() == QAccessible::EditableText
            && e.iface->text(QAccessible::Name) == QStringLiteral("Name of notes.txt");
    EXPECT_TRUE(fieldInTree) << "the rename field is reached through the grid";
    // The rename is ended before another card is pressed, so the open field plays no part in the
    // second half.
    pane()->actions().endRename();
    QCoreApplication::processEvents();

    QAccessibleInterface *alpha = card(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    alpha->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Checked without waiting: the press must change the pane's folder before doAction returns.
    EXPECT_EQ(pane()->currentFolder(), home.path(QStringLiteral("Projects/Alpha")));
}

TEST_F(AccessibilityTest, SelectionAndCursorChangesAreAnnounced)
{
    open(ViewMode::icons);
    grid()->setFocus();
    // The result is dropped on purpose; asking creates the grid's element before the changes to be
    // announced.
    QAccessible::queryAccessibleInterface(grid());
    // Forgets what opening and focusing sent, so that the checks see only the selection's own
    // events.
    events.clear();
    const QString notes = home.path(QStringLiteral("Projects/notes.txt"));
    pane()->selection().select(notes, false);
    QCoreApplication::processEvents();
    // Matches the event type, the grid as its source and the card's name up to the comma, so a
    // like event from another widget does not count.
    auto heardFor = [&](QAccessible::Event type, const QString &name) {
        return std::any_of(events.cbegin(), events.cend(), [&](const Heard &h) {
            return h.type == type && h.object == grid() && h.childName.startsWith(name + QLatin1Char(','));
        });
    };
    EXPECT_TRUE(heardFor(QAccessible::SelectionAdd, QStringLiteral("notes.txt")));
    EXPECT_TRUE(std::any_of(events.cbegin(), events.cend(), [&](const Heard &h) {
        return h.type == QAccessible::SelectionWithin && h.object == grid();
    }));

    // Arrow keys move the cursor: the card under it takes the focus.
    events.clear();
    // Puts the cursor on the first file if selecting did not, so that the later move is a real
    // change.
    if (pane()->selection().cursor() != notes)
        pane()->selection().setCursor(notes);
    // Selecting with false replaces the selection, hence one removal and one addition are expected
    // below.
    pane()->selection().select(home.path(QStringLiteral("Projects/data.csv")), false);
    pane()->selection().setCursor(home.path(QStringLiteral("Projects/data.csv")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(heardFor(QAccessible::SelectionRemove, QStringLiteral("notes.txt")));
    EXPECT_TRUE(heardFor(QAccessible::SelectionAdd, QStringLiteral("data.csv")));
    // The focus events are checked only if the grid really holds the keyboard focus, which the
    // platform may not grant the window.
    if (grid()->hasFocus()) {
        EXPECT_TRUE(heardFor(QAccessible::Focus, QStringLiteral("data.csv")));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid());
        ASSERT_NE(list->focusChild(), nullptr);
        EXPECT_TRUE(list->focusChild()->text(QAccessible::Name).startsWith(QStringLiteral("data.csv,")));
        EXPECT_TRUE(list->focusChild()->state().focused);
    }
}

}
