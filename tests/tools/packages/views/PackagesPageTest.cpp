/*
 * Drives the Installed Packages page in a real MainWindow over a temporary home that SetUp fills
 * with Homebrew kegs, an npm module, a Go program and an npm cache. A pick in the sidebar opens
 * PackagesView, the shared PackagesModel scans the home in the background, and the table, chips,
 * panel, tidy-up lists and save sheet follow that model. Files and sources have to be in place
 * before the page opens, and tests wait for the read to end before they count rows. One test needs
 * no home and gives a view a model of its own, to compare the picture used by the arrival fade
 * with the page.
 */
#include "../PackageFixture.h"
#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/UnnamedParts.h"
#include "support/WithoutPermissionBypass.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "settings/views/EasedChange.h"
#include "app/window/MenuBar.h"
#include "browser/model/DirectoryModel.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/views/PackageCommandLine.h"
#include "tools/packages/views/PackageDetails.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTable.h"
#include "tools/packages/views/PackagesParts.h"
#include "tools/packages/views/PackagesView.h"
#include "tools/packages/views/SaveListSheet.h"
#include "tools/packages/views/TidyViews.h"
#include "support/DefaultLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace PackageFixture;

namespace {

// The home holds seven packages: wget, openssl@3, xz, node and node@18 from Homebrew, typescript
// from npm and gopls from Go. The counts 5 and 7 in the tests come from this list, so a package
// added in SetUp() changes them.
class PackagesPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
        registerBrowserParts();
        registerPackagesParts();
        folder = home.folder("Downloads");
        const QString prefix = home.path(".linuxbrew");
        // The receipt names openssl@3 as a dependency, which is what makes the panel say that
        // openssl@3 came with wget.
        keg(prefix, "wget", "1.24.5", R"({"installed_on_request": true, "runtime_dependencies": [{"full_name": "openssl@3"}]})");
        keg(prefix, "openssl@3", "3.3.1", R"({"installed_on_request": false})");
        // Not asked for and named by no other receipt, so xz is the one package the "left behind"
        // filter finds.
        keg(prefix, "xz", "5.6.2", R"({"installed_on_request": false})");
        keg(prefix, "node", "22.5.1", R"({"installed_on_request": true})");
        keg(prefix, "node@18", "18.20.4", R"({"installed_on_request": true})");
        // Only node is linked into bin, so typing node runs 22.5.1, while node@18 counts as off
        // the path.
        link(prefix + "/bin/node", "../Cellar/node/22.5.1/bin/node");
        write(home.path(".npm-global/lib/node_modules/typescript/package.json"),
              R"({"name": "typescript", "version": "5.5.4", "description": "Typed JavaScript", "bin": {"tsc": "bin/tsc"}})");
        write(home.path("go/bin/gopls"), elf());
        // Gives the npm cache 1.2 MB, so that the Caches list has a block with npm's clean-up
        // command.
        write(home.path(".npm/_cacache/content-v2/blob"), QByteArray(1200000, 'n'));
        useFixture();
    }
    void TearDown() override
    {
        setDefaultLocaleWhileIdle(QLocale::system());
        // Closes the window while the temporary home still exists, since its models show files
        // from there.
        window.reset();
    }

    // Lays out one installed version as Homebrew does: Cellar/name/version with its receipt and a
    // program, and a relative link in opt that marks the version in use. The program takes the
    // base name, so node@18 brings a command called node, just as node does.
    void keg(const QString &prefix, const QString &name, const QString &version, const QByteArray &receipt)
    {
        const QString path = prefix + "/Cellar/" + name + "/" + version;
        write(path + "/INSTALL_RECEIPT.json", receipt);
        write(path + "/bin/" + PackageDouble::baseName(name), elf());
        link(prefix + "/opt/" + name, "../Cellar/" + name + "/" + version);
    }
    void useFixture()
    {
        const QString root = home.folder("root"), path = home.path();
        // The strings are captured by value because the model calls this function after
        // useFixture() has returned, and again for a later read.
        PackagesModel::shared().setSources([root, path] {
            PackageSources::Environment environment;
            // System folders are looked for below this folder instead of the machine's real root,
            // which keeps the packages of the computer running the tests out of the counts.
            environment.root = root;
            environment.cacheHome = path + "/.cache";
            return PackageSources::standard(path, environment);
        });
    }
    void open()
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        // The unique_ptr owns the window; if closing it deleted it as well, it would be deleted
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1400, 900);
        window->show();
    }
    SidebarModel &sidebar() { return window->findChild<SidebarView *>()->model(); }
    // Returns a copy of the entry, so a test has to call this again to see a changed count. Empty
    // when the sidebar has no such row.
    std::optional<SidebarEntry> installedRow()
    {
        for (const SidebarEntry &entry : sidebar().entries())
            if (entry.selection && entry.selection->kind == SidebarSelection::Kind::packages)
                return entry;
        return std::nullopt;
    }
    // Null while the window shows something other than the packages page, which tests use to tell
    // that the page is gone.
    PackagesView *page() { return qobject_cast<PackagesView *>(window->content()->detail()); }
    // Opens the page from the sidebar and waits for the whole scan.
    PackagesView *openPage()
    {
        open();
        sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::packages));
        PackagesView *view = page();
        // A finished read needs both conditions, as isReading() alone is also false when no read
        // has begun. The result is ignored: after ten seconds the caller goes on and its own
        // checks fail.
        if (view)
            (void)QTest::qWaitFor([] { return !PackagesModel::shared().isReading() && PackagesModel::shared().report(); }, 10000);
        return view;
    }
    // Names in the order shown, after filters, search and sorting.
    static QStringList rowNames(PackageTable *table)
    {
        QStringList names;
        for (int i = 0; i < table->rows()->rowCount(); ++i)
            names << table->rows()->package(i).name;
        return names;
    }
    static void clickRow(PackageTable *table, int row)
    {
        // All rows belong to one widget, so the click is aimed at the middle of the row's
        // rectangle rather than at a child.
        QTest::mouseClick(table->rows(), Qt::LeftButton, {}, table->rows()->rowRect(row).center());
    }
    // Chips are found by object name: "why." or "tidy." with the number of the enum value,
    // "why.all", or "tool." with the tool. Null when there is none.
    PackageChip *chip(QWidget *in, const QString &name) { return in->findChild<PackageChip *>(name); }

    // Declared before the window, so it is destroyed after it.
    TempHome home;
    QString folder;
    std::unique_ptr<MainWindow> window;
};

TEST_F(PackagesPage, TheSidebarRowOpensThePageWhichFillsInAndCountsThePackages)
{
    open();
    ASSERT_TRUE(installedRow());
    EXPECT_TRUE(installedRow()->enabled) << "the page is part of the program";
    // Empty text means not counted yet. A count of none reads "0", as the test with nothing
    // installed shows.
    EXPECT_EQ(installedRow()->count, QString()) << "nothing counted or remembered yet";

    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::packages));
    PackagesView *view = page();
    ASSERT_TRUE(view);
    EXPECT_EQ(window->state().windowTitle(), QStringLiteral("Installed Packages"));
    // Checked straight after the pick, before the event loop has had a turn to bring in packages.
    EXPECT_TRUE(view->placeholder()->isVisible()) << "the loading placeholder shows until the packages arrive";
    ASSERT_EVENTUALLY(view->content()->isVisible());
    ASSERT_EVENTUALLY(!PackagesModel::shared().isReading());
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("7 packages"));
    // Only the end is compared, which leaves out the size in front of it. The three tools are
    // Homebrew, npm and Go.
    EXPECT_TRUE(view->subtitle()->text().endsWith(QStringLiteral("on your computer, from 3 tools")))
        << view->subtitle()->text().toStdString();
    EXPECT_FALSE(view->busyLabel()->isVisible());
    EXPECT_TRUE(view->refreshButton()->isEnabled());
    EXPECT_EQ(installedRow()->count, QStringLiteral("7"));

    // Refresh reads again, and is off while it does.
    view->refreshButton()->click();
    // No events are handled between the click and this check, so the read has to be marked as
    // begun within the click itself.
    EXPECT_TRUE(PackagesModel::shared().isReading());
    EXPECT_FALSE(view->refreshButton()->isEnabled());
    ASSERT_EVENTUALLY(view->refreshButton()->isEnabled());
}

// A read that finds another package eases the count, the subtitle's size and the space bar
// to their new values under a motion style, and changes them at once with none; the first
// numbers simply show.
TEST_F(PackagesPage, NewNumbersEaseInUnderAMotionStyle)
{
    struct Case {
        MotionStyle style;
        const char *package;
        QString count;
        int moves; // eased changes of the count
    };
    // Set before the page opens, so that the check for no moves proves the first number skips
    // easing even when a motion style is on.
    AppSettings::shared().setMotion(MotionStyle::glide);
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    ASSERT_EVENTUALLY(view->countLabel()->text() == QStringLiteral("7 packages"));
    EXPECT_EQ(view->countMotion()->moves(), 0) << "the first number shows at once";
    // The order matters: the second round still finds the package written in the first, so the
    // count goes from 7 to 8 and then to 9.
    for (const Case &c : {Case{MotionStyle::glide, "prettier", QStringLiteral("8 packages"), 1},
                          Case{MotionStyle::none, "eslint", QStringLiteral("9 packages"), 0}}) {
        SCOPED_TRACE(c.package);
        AppSettings::shared().setMotion(c.style);
        // The counters run on through both rounds, so each round notes where they stood and
        // compares the difference.
        const int count = view->countMotion()->moves(), subtitle = view->subtitleMotion()->moves(),
                  bar = view->spaceBarMoves();
        // The trailing spaces keep the JSON valid and make the package about 20 kB larger, so the
        // size in the subtitle and the space bar have something to move to.
        write(home.path(QStringLiteral(".npm-global/lib/node_modules/%1/package.json").arg(QLatin1String(c.package))),
              QStringLiteral(R"({"name": "%1", "version": "3.3.3", "bin": {"%1": "bin/%1"}})").arg(QLatin1String(c.package)).toUtf8()
                  + QByteArray(20000, ' '));
        view->refreshButton()->click();
        ASSERT_EVENTUALLY(view->countLabel()->text() == c.count && !PackagesModel::shared().isReading());
        EXPECT_EQ(view->countMotion()->moves() - count, c.moves);
        // The size may be added up in more than one step: each step eases, none without a style.
        EXPECT_EQ(view->subtitleMotion()->moves() > subtitle, c.moves > 0);
        EXPECT_EQ(view->spaceBarMoves() > bar, c.moves > 0);
    }
    // The settings are shared by the whole process, so the style is set back for the tests that
    // follow.
    AppSettings::shared().setMotion(MotionStyle::quiet);
}

// A long first read shows the rows it has found so far, in place of the placeholder; a
// Refresh leaves the whole report on show until the new one is whole.
TEST_F(PackagesPage, TheFirstReadShowsItsFirstRowsBeforeTheWholeReportIsIn)
{
    PackagesModel &model = PackagesModel::shared();
    model.setFirstPartWait(0); // every part, however quick the read
    // Not openPage(), which would return only after the whole read, when the partial rows are
    // gone. Here the listener is connected while the read is still under way.
    open();
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::packages));
    PackagesView *view = page();
    ASSERT_TRUE(view);
    // What the page showed at one rowsChanged signal. The states in between are gone by the time
    // the wait ends, so each is recorded as it happens.
    struct Shown {
        bool partial;
        int rows;
        bool table;
        QString count;
        QStringList toolChips, whyChips; // the chips' texts
    };
    QList<Shown> shown;
    const auto texts = [](const QList<PackageChip *> &chips) {
        QStringList out;
        for (PackageChip *chip : chips)
            out << chip->text();
        return out;
    };
    // After the page's own: the rows are laid out when this runs.
    QObject::connect(&model, &PackagesModel::rowsChanged, view, [&] {
        shown << Shown{model.isPartial(), view->table()->rows()->rowCount(), view->content()->isVisible() && !view->placeholder()->isVisible(),
                       view->countLabel()->text(), texts(view->toolChips()), texts(view->whyFilters()->chips())};
    });
    ASSERT_EVENTUALLY(!model.isReading());
    // At least one part and the whole report; how many parts come in between is left open.
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown.first().partial);
    EXPECT_EQ(shown.first().rows, 5) << "Homebrew's kegs, before npm and Go are read";
    EXPECT_TRUE(shown.first().table) << "the rows show in place of the placeholder";
    EXPECT_EQ(shown.first().count, QStringLiteral("5 packages"));
    EXPECT_FALSE(shown.last().partial);
    EXPECT_EQ(shown.last().rows, 7);
    EXPECT_EQ(installedRow()->count, QStringLiteral("7"));
    // The chips kept from one report to the next say the newest one's counts.
    const QString brew = PackageTools::title(PackageTool::homebrew);
    // While the report is partial the chip says the count alone. In the whole report " · " and
    // more text follow the count, so those chips are compared by their start.
    EXPECT_EQ(shown.first().toolChips, QStringList{brew + QStringLiteral(", 5")});
    EXPECT_EQ(shown.first().whyChips.value(0), QStringLiteral("All, 5"));
    ASSERT_EQ(shown.last().toolChips.size(), 3) << shown.last().toolChips.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.last().toolChips[0].startsWith(brew + QStringLiteral(", 5 · "))) << shown.last().toolChips[0].toStdString();
    EXPECT_TRUE(shown.last().toolChips[1].startsWith(PackageTools::title(PackageTool::npm) + QStringLiteral(", 1")));
    EXPECT_EQ(shown.last().whyChips.value(0), QStringLiteral("All, 7"));
    // Looks through all children by name, so a chip left over from the partial report would be
    // counted as a second one.
    EXPECT_EQ(view->findChildren<PackageChip *>(QStringLiteral("tool.homebrew")).size(), 1) << "one chip a tool";

    // Drops the first read's records, so that the loop below sees only what Refresh caused.
    shown.clear();
    view->refreshButton()->click();
    ASSERT_EVENTUALLY(!model.isReading());
    ASSERT_FALSE(shown.isEmpty());
    for (const Shown &s : std::as_const(shown)) {
        EXPECT_FALSE(s.partial);
        EXPECT_EQ(s.rows, 7) << "the report on show stays whole";
    }
}

TEST_F(PackagesPage, TheTableFiltersSortsAndPicks)
{
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    PackageTable *table = view->table();
    EXPECT_EQ(table->rows()->rowCount(), 7);

    // A reason chip narrows the table; "All" brings every package back.
    const QList<PackageChip *> whys = view->whyFilters()->chips();
    ASSERT_FALSE(whys.isEmpty());
    // The name is built from the enum value, so the lookup still holds if the reasons are
    // renumbered.
    PackageChip *left = chip(view->whyFilters(), "why." + QString::number(int(PackageWhy::leftBehind)));
    ASSERT_TRUE(left);
    left->click();
    EXPECT_EQ(rowNames(table), QStringList{"xz"});
    EXPECT_TRUE(view->leftBehindButton()->isVisible());
    chip(view->whyFilters(), "why.all")->click();
    EXPECT_EQ(table->rows()->rowCount(), 7);

    // A tool chip shows that tool's packages; a second click every tool's.
    PackageChip *npm = chip(view, "tool.npm");
    ASSERT_TRUE(npm);
    npm->click();
    EXPECT_EQ(rowNames(table), QStringList{"typescript"});
    chip(view, "tool.npm")->click();
    EXPECT_EQ(table->rows()->rowCount(), 7);

    // Column heads sort, a second click reverses.
    table->head(PackageReport::Column::name)->click();
    // By name gopls is the lowest of the seven and xz the highest. The reversed order stays on for
    // the rest of this test.
    EXPECT_EQ(rowNames(table).first(), QStringLiteral("gopls"));
    table->head(PackageReport::Column::name)->click();
    EXPECT_EQ(rowNames(table).first(), QStringLiteral("xz"));

    // The toolbar's search field searches the page.
    window->state().setSearchFieldText(QStringLiteral("TYPED"));
    // The search covers descriptions and ignores case: "TYPED" is not in the name typescript but
    // matches its description, "Typed JavaScript".
    EXPECT_EQ(rowNames(table), QStringList{"typescript"});
    window->state().setSearchFieldText(QStringLiteral("zzz"));
    EXPECT_EQ(table->rows()->rowCount(), 0);
    EXPECT_EQ(table->emptyMessage()->text(), QStringLiteral("No packages match “zzz”."));
    // The search has to be cleared, or the steps below would find no rows to click.
    window->state().setSearchFieldText(QString());

    // A row opens its package's panel; a second click closes it.
    const int wget = int(rowNames(table).indexOf("wget"));
    clickRow(table, wget);
    ASSERT_TRUE(view->details()->isVisible());
    EXPECT_EQ(view->details()->package()->name, QStringLiteral("wget"));
    EXPECT_EQ(view->details()->findChild<QLabel *>("whyItsHere")->text(), QStringLiteral("You installed it."));
    // The same row again closes the panel, but the keyboard cursor stays on wget, where the next
    // steps start.
    clickRow(table, wget);
    EXPECT_FALSE(view->details()->isVisible());

    // The keyboard reaches the rows too, from the row last clicked.
    table->rows()->setFocus();
    QTest::keyClick(table->rows(), Qt::Key_Down);
    QTest::keyClick(table->rows(), Qt::Key_Return);
    // Down went from wget to the row below it, and Return opened that one.
    EXPECT_EQ(PackagesModel::shared().pickedPackage()->name, rowNames(table).at(wget + 1));
    // With the panel open the arrows take it along, row by row; Return then closes it.
    QTest::keyClick(table->rows(), Qt::Key_Up);
    ASSERT_TRUE(PackagesModel::shared().pickedPackage());
    EXPECT_EQ(PackagesModel::shared().pickedPackage()->name, QStringLiteral("wget"));
    EXPECT_EQ(view->details()->package()->name, QStringLiteral("wget"));
    QTest::keyClick(table->rows(), Qt::Key_Return);
    EXPECT_FALSE(PackagesModel::shared().picked());
    // The panel is closed now, so Down moves the cursor and picks nothing; the Return after it
    // opens the row the cursor reached.
    QTest::keyClick(table->rows(), Qt::Key_Down);
    EXPECT_FALSE(PackagesModel::shared().picked()) << "with no panel open the arrows only move the cursor";
    QTest::keyClick(table->rows(), Qt::Key_Return);
    ASSERT_TRUE(PackagesModel::shared().picked());
    QTest::keyClick(table->rows(), Qt::Key_Escape);
    EXPECT_FALSE(PackagesModel::shared().picked()) << "Escape closes the panel";
}

TEST_F(PackagesPage, ColumnHeadsStayOverTheirCellsWhenThePanelNarrowsThePage)
{
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    PackageTable *table = view->table();
    ASSERT_GT(table->rows()->rowCount(), 0);
    // Each round opens the panel with a click on row 0 and closes it with the same click at the
    // end. Without that last click the next round would start with the panel open and shut it.
    for (const int width : {1400, 1100, 900}) {
        window->resize(width, 800);
        clickRow(table, 0);
        ASSERT_TRUE(view->details()->isVisible());
        // Lets the layout settle after the resize and the opening of the panel; positions read
        // earlier could be the old ones.
        QApplication::processEvents();
        // At 900 the page may scroll sideways, so only the two wider windows are held to this.
        if (width >= 1100) {
            EXPECT_EQ(view->findChild<QScrollArea *>("pageScroll")->horizontalScrollBar()->maximum(), 0)
                << "the columns narrow before the page scrolls sideways, at window width " << width;
        }
        for (const PackageReport::Column column : PackageColumns::all()) {
            // The cell around the column head is measured, not the head itself. Both positions are
            // mapped to the table, so they can be compared; 2 px are allowed for rounding.
            const QWidget *cell = table->head(column)->parentWidget();
            const int head = cell->mapTo(table, QPoint(0, 0)).x();
            const int row = table->rows()->mapTo(table, table->rows()->cellRect(0, column).topLeft()).x();
            EXPECT_NEAR(head, row, 2) << "column " << int(column) << " at window width " << width;
        }
        // Nothing in the page's head reaches past the page beside the panel.
        EXPECT_LE(view->findChild<QWidget *>("headCard")->minimumSizeHint().width(), 600) << "at window width " << width;
        clickRow(table, 0);
    }
}

TEST_F(PackagesPage, ThePanelCopiesTheRemoveCommandAndOpensTheFolderInThisWindow)
{
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    // Packages are picked by a key of tool and name, as in "homebrew/openssl@3". The panel follows
    // the model with no click in the table.
    PackagesModel::shared().setPicked(QStringLiteral("homebrew/openssl@3"));
    PackageDetails *details = view->details();
    ASSERT_TRUE(details->isVisible());
    EXPECT_EQ(details->findChild<QLabel *>("whyItsHere")->text(), QStringLiteral("Came with wget, which needs it."));
    QPushButton *copy = details->button("copyRemove");
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("brew uninstall openssl@3"));
    EXPECT_EQ(view->note(), QStringLiteral("Copied “brew uninstall openssl@3”. Paste it in a terminal to remove openssl@3."));

    PackagesModel::shared().setPicked(QStringLiteral("go/gopls"));
    // button() gives null when the panel has no such button for the package on show.
    EXPECT_FALSE(details->button("copyRemove")) << "Go has no remove command";
    details->button("openFolder")->click();
    EXPECT_EQ(window->state().panes().page(), std::nullopt) << "the page gives way to the folder";
    DirectoryModel *pane = window->state().active();
    // The folder and the selection in it arrive one after the other, so each is waited for. The
    // folder is the one that holds the gopls program.
    ASSERT_EVENTUALLY(pane->currentFolder() == home.path("go/bin"));
    ASSERT_EVENTUALLY(pane->selection().contains(home.path("go/bin/gopls")));
}

// A pip package in the user's ~/.local on a Python its package manager keeps: the panel
// offers the command pip accepts there, says which installation it is, and has one way to
// its folder, not two buttons that do the same.
TEST_F(PackagesPage, ThePanelsRemoveCommandFitsHowThePackageWasInstalled)
{
    // Placed below the root folder that useFixture() hands to the sources, and before the page
    // opens. This marker file makes pip refuse to change that Python's packages unless
    // --break-system-packages is given.
    write(home.path("root/usr/lib/python3.11/EXTERNALLY-MANAGED"), "[externally-managed]\n");
    const QString info = home.path(".local/lib/python3.11/site-packages/black-24.1.1.dist-info");
    write(info + "/METADATA", "Name: black\nVersion: 24.1.1\n");
    write(info + "/RECORD", "black/__init__.py,h,100\n");
    // An empty REQUESTED file is how pip marks a package the user asked for by name, as opposed to
    // one brought in as a dependency.
    write(info + "/REQUESTED");
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    ASSERT_TRUE(PackagesModel::shared().report());
    PackagesModel::shared().setPicked(QStringLiteral("pip/black"));
    PackageDetails *details = view->details();
    ASSERT_TRUE(details->isVisible());
    // The interpreter's version comes from the folder python3.11 that the package lies in, so the
    // command reaches the right Python when there are several.
    const QString command = QStringLiteral("python3.11 -m pip uninstall --break-system-packages black");
    EXPECT_EQ(details->findChild<QLabel *>("removeCommand")->text(), command);
    QLabel *where = details->findChild<QLabel *>("removeWhere");
    ASSERT_TRUE(where);
    // Only the opening sentence is held to; more text may follow it.
    EXPECT_TRUE(where->text().startsWith(QStringLiteral("Installed for you alone (~/.local)."))) << where->text().toStdString();
    details->button("copyRemove")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
    EXPECT_TRUE(details->button("openFolder"));
    EXPECT_FALSE(details->button("reveal")) << "a second button that opens the same folder";
}

TEST_F(PackagesPage, TheTidyUpListsCopyTheirCommands)
{
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    PackageChip *caches = chip(view->tidyFilters(), "tidy." + QString::number(int(PackagesModel::Lens::caches)));
    ASSERT_TRUE(caches);
    caches->click();
    // The tidy-up list takes the table's place; the two are not shown together.
    EXPECT_TRUE(view->tidyList()->isVisible());
    EXPECT_FALSE(view->table()->isVisible());
    QPushButton *copy = nullptr;
    // The tooltip holds the full command, which tells npm's copy button from those of other
    // caches.
    for (QPushButton *button : view->tidyList()->findChildren<QPushButton *>())
        if (button->toolTip().contains(QStringLiteral("npm cache clean --force")))
            copy = button;
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("npm cache clean --force"));
    EXPECT_EQ(view->note(), QStringLiteral("Copied “npm cache clean --force”. Paste it in a terminal when nothing is installing."));

    chip(view->tidyFilters(), "tidy." + QString::number(int(PackagesModel::Lens::doubles)))->click();
    const QLabel *title = view->tidyList()->findChild<QLabel *>("tidyTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Two of the same"));
    // Gathers the texts of all labels, so the explanation is found wherever it stands in the list.
    // The sentence is the one PackageTexts writes for a version that runs and one off the path.
    QStringList texts;
    for (const QLabel *label : view->tidyList()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Typing node in a terminal runs node 22.5.1. node@18 is used only where you’ve "
                                              "set it up, such as a project that needs that version. Keep it if one does.")))
        << texts.join(" | ").toStdString();

    // "All packages" brings the table back; so does picking a reason.
    for (QPushButton *button : view->tidyList()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("All packages"))
            button->click();
    // No lens means that the ordinary table is on show.
    EXPECT_FALSE(PackagesModel::shared().lens());
    EXPECT_TRUE(view->table()->isVisible());
}

TEST_F(PackagesPage, TheListIsCopiedOrSavedAsSeenInThePreview)
{
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    view->saveListButton()->click();
    SaveListSheet *sheet = view->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tools(), (QList<PackageTool>{PackageTool::homebrew, PackageTool::npm, PackageTool::go}));
    // Homebrew has five packages, but the sheet counts three: wget, node and node@18. openssl@3
    // and xz were not asked for.
    EXPECT_EQ(sheet->tick(PackageTool::homebrew)->text(), QStringLiteral("Homebrew · 3 packages"));
    // Kept while every tool is ticked; the clipboard and the saved file are both compared with
    // this text.
    const QString preview = sheet->findChild<QPlainTextEdit *>("preview")->toPlainText();
    sheet->tick(PackageTool::go)->click();
    EXPECT_NE(sheet->findChild<QPlainTextEdit *>("preview")->toPlainText(), preview) << "the preview follows the ticks";
    // Ticks Go again, so that what is copied below matches the first preview.
    sheet->tick(PackageTool::go)->click();
    // Collects the parts of the sheet that carry no name and lists them in the failure message;
    // empty text means that each has one.
    const QString unnamed = UnnamedParts::unnamedIn(sheet);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();

    sheet->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text() + QString(), preview + QString());
    EXPECT_FALSE(PackagesModel::shared().savesList());
    // The model drops the sheet at once, while the widget may take a moment to go.
    ASSERT_EVENTUALLY(!view->sheet());
    EXPECT_EQ(view->note(), QStringLiteral("Copied the list."));

    // Save… asks where in a dialog of its own and writes the file.
    view->saveListButton()->click();
    // Fetched again, because the sheet from the copy above is gone.
    sheet = view->sheet();
    ASSERT_TRUE(sheet);
    sheet->saveButton()->click();
    QFileDialog *dialog = sheet->saveDialog();
    ASSERT_TRUE(dialog);
    // value(0) gives empty text instead of failing when the dialog suggests no file; the section
    // after the last slash is the file name.
    EXPECT_EQ(dialog->selectedFiles().value(0).section('/', -1), QStringLiteral("Brewfile"));
    dialog->selectFile(home.path("Documents/Brewfile"));
    // The folder has to be there before accept(), since the file is written into it.
    QDir().mkpath(home.path("Documents"));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept();
    QFile saved(home.path("Documents/Brewfile"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), preview);
    EXPECT_EQ(view->note(), QStringLiteral("Saved “Brewfile” in Documents."));
}

TEST_F(PackagesPage, ASaveThatFailsLeavesTheFileAsItWasAndSaysWhy)
{
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    const QString place = home.folder("locked");
    // The old list has to be written before the folder's mode becomes 0555, which lets files in it
    // be read but none be added, renamed or replaced.
    const QString path = write(place + "/Brewfile", "the old list\n");
    ::chmod(QFile::encodeName(place).constData(), 0555);
    view->saveListButton()->click();
    SaveListSheet *sheet = view->sheet();
    ASSERT_TRUE(sheet);
    {
        // A process with root's rights passes over folder permissions, and the save would then
        // succeed. The block limits this to the saving, and the file is read back afterwards.
        WithoutPermissionBypass asUser;
        sheet->saveButton()->click();
        QFileDialog *dialog = sheet->saveDialog();
        ASSERT_TRUE(dialog);
        // The file exists already, so without this option accept() would stop to ask about
        // replacing it, with nobody there to answer.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the old list\n"));
    EXPECT_TRUE(view->note().startsWith(QStringLiteral("Couldn’t save the list: "))) << view->note().toStdString();
    // The reason's wording is left open; the note only has to be longer than its fixed start.
    EXPECT_GT(view->note().size(), QStringLiteral("Couldn’t save the list: ").size()) << "with the reason";
    EXPECT_TRUE(view->noteIsError());
    EXPECT_TRUE(PackagesModel::shared().savesList()) << "the sheet stays open for another place";
    EXPECT_TRUE(view->sheet());
}

TEST_F(PackagesPage, ANoteStaysThreeAndAHalfSecondsAndANewOneStartsAgain)
{
    ManualClock clock;
    // Set before the page opens, so that the note's time is measured on the clock the test moves
    // by hand.
    Clock::setShared(&clock);
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    view->show(QStringLiteral("first"));
    clock.advance(3);
    view->show(QStringLiteral("second"));
    // Six seconds after the first note and three after the second. Had the time not started again,
    // the note would have gone at 3.5; it now lasts until 6.5, and the next step of 0.6 goes past
    // that.
    clock.advance(3);
    EXPECT_EQ(view->note(), QStringLiteral("second"));
    clock.advance(0.6);
    EXPECT_EQ(view->note(), QString());
    // The clock is a local object that ends with this test, before TearDown() runs, so the window
    // has to go first and the shared clock is reset after it.
    window.reset();
    Clock::setShared(nullptr);
}

TEST_F(PackagesPage, FileCommandsNeverReachTheFolderThePageCovers)
{
    const QString kept = write(folder + "/kept.txt", "keep me");
    open();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->shownItems().size() == 1);
    // The selection is made while the folder still shows, so that the commands below would have a
    // file to act on if they reached the covered pane.
    pane->selectAll();
    ASSERT_EQ(pane->selection().size(), 1);
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::packages));
    ASSERT_TRUE(page());
    window->menus()->action(QStringLiteral("moveToTrash"))->trigger();
    window->menus()->action(QStringLiteral("duplicate"))->trigger();
    // Nothing is meant to happen, so there is no change to wait for; the fixed pause gives a
    // wrongly started file operation time to show.
    QTest::qWait(200);
    EXPECT_TRUE(QFileInfo::exists(kept)) << "Delete on the Installed page trashed a file of the hidden folder";
    // Still one file: a duplicate made behind the page would be a second one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    // Back in the folder the same command acts on what shows.
    sidebar().pick(std::nullopt);
    ASSERT_FALSE(page());
    // No file is selected anew, so this also shows that the earlier selection outlived the page,
    // and that the command does work when the folder shows.
    window->menus()->action(QStringLiteral("moveToTrash"))->trigger();
    ASSERT_EVENTUALLY(!QFileInfo::exists(kept));
}

TEST_F(PackagesPage, WithNothingInstalledThePageSaysSo)
{
    // Replaces the sources from SetUp() before the page opens, so the files in the home are not
    // read.
    PackagesModel::shared().setSources([] { return PackageSources{}; });
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_FALSE(view->content()->isVisible());
    EXPECT_FALSE(view->refreshButton()->isVisible());
    EXPECT_EQ(installedRow()->count, QStringLiteral("0"));
}

}

namespace {

// The page's arrival fades what is on screen, never the whole table laid out at full height
// (50,000 packages drew a picture of every row into one pixmap: 8.6 GB and a frozen window).
TEST_F(PackagesPage, TheArrivalFadesOnlyWhatIsOnScreenHoweverLongTheTable)
{
    const QString root = home.path(".npm-global/lib/node_modules");
    // The number is padded to five digits, as in pkg-00007, so the folders sort by number. In the
    // JSON the first arg() fills the name and the second both places marked %2.
    for (int i = 0; i < 3000; ++i)
        write(root + QString("/pkg-%1/package.json").arg(i, 5, 10, QChar('0')),
              QString(R"({"name": "pkg-%1", "version": "1.0.%2", "description": "Package number %2"})")
                  .arg(i, 5, 10, QChar('0'))
                  .arg(i)
                  .toUtf8());
    // Not openPage(): the fade runs while that would still be waiting, so the widgets are watched
    // from the first moment.
    open();
    sidebar().pick(SidebarSelection::of(SidebarSelection::Kind::packages));
    PackagesView *view = page();
    ASSERT_TRUE(view);
    auto *scroll = view->findChild<QScrollArea *>("pageScroll");
    ASSERT_TRUE(scroll);
    int faded = 0;
    // Runs again and again while the test waits, and checks the height of each widget that has an
    // effect switched on. It ends only when the whole report is in and a fade was seen, so the
    // test cannot pass for want of a fade.
    const auto look = [&] {
        for (QWidget *w : view->findChildren<QWidget *>())
            if (w->graphicsEffect() && w->graphicsEffect()->isEnabled()) {
                ++faded;
                EXPECT_LE(w->height(), scroll->viewport()->height() + 1)
                    << "a fade over " << w->height() << " px renders all of it at every frame";
            }
        return PackagesModel::shared().report() && !PackagesModel::shared().isReading() && faded > 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(look, 15000)) << "the page arrives with its fade";
    ASSERT_TRUE(PackagesModel::shared().report());
    // At least, because the fixture's own packages are in the report too.
    EXPECT_GE(PackagesModel::shared().report()->packages.size(), 3000);
}


// The fade's picture is taken of the page laid out for what arrived (its scroll bar shown),
// and a later arrival's picture, drawn into the kept memory, shows that arrival's rows.
TEST(PackagesArrival, TheFadesPictureShowsThePageAsItWillRest)
{
    // Makes packages whose names, versions and summaries differ between arrivals, so a picture
    // left from the earlier one could not match. Padded numbers keep the rows in order by name.
    const auto packagesOf = [](const QString &name, int count) {
        QList<Package> packages;
        for (int i = 0; i < count; ++i) {
            Package package;
            package.tool = PackageTools::all().first();
            package.name = QString("%1-%2").arg(name).arg(i, 4, 10, QChar('0'));
            package.version = QString("1.0.%1").arg(i);
            package.summary = QString("Package %1 number %2").arg(name).arg(i);
            package.size = 4096 * (i + 1);
            package.location = QString("/nowhere/%1/%2").arg(name).arg(i);
            packages << package;
        }
        return PackageReport{packages};
    };
    PackagesModel model([] { return PackageSources{}; }, nullptr);
    // Declared after the model it shows, so the view is destroyed first.
    PackagesView view(model, {});
    view.resize(1000, 600);
    // PackagesView has a show() of its own that takes a note's text and hides the one from
    // QWidget, so the base class has to be named.
    view.QWidget::show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The model's own read, which finds nothing, has to be over first, or its empty report could
    // replace the one set below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.report() && !model.isReading(); }, 5000));
    auto *scroll = view.findChild<QScrollArea *>("pageScroll");
    ASSERT_TRUE(scroll);
    QWidget *viewport = scroll->viewport();
    for (const QString &name : {QString("first"), QString("second")}) {
        SCOPED_TRACE(name.toStdString());
        // Empties the page first, so that the packages set next count as an arrival in both
        // rounds. The short wait lets the page take in the empty state.
        model.setReportForTesting(PackageReport{});
        QTest::qWait(50);
        // 200 rows do not fit a view 600 px high, so the scroll bar has to appear and the page
        // becomes narrower.
        model.setReportForTesting(packagesOf(name, 200));
        ASSERT_TRUE(viewport->graphicsEffect()) << "the arrival fades";
        viewport->repaint(); // the fade's first frame, drawn before anything else is handled
        ASSERT_FALSE(view.arrivalPicture().isNull());
        // The page as it is now, drawn the way the picture is (its column, which the fade
        // does not lie on): the kept memory holds this arrival, not the last.
        const qreal ratio = viewport->devicePixelRatio();
        // The pixmap is sized in device pixels and told its ratio, so drawing goes on in logical
        // units: a viewport of 900 by 500 at ratio 2 needs 1800 by 1000 pixels.
        QPixmap now(viewport->size() * ratio);
        now.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, and the render below draws no window background, so
        // untouched pixels would otherwise differ by chance.
        now.fill(Qt::transparent);
        // Renders the scrolled column, not the viewport, because the effect lies on the viewport
        // and would be drawn in. The region cuts the tall column down to what fits on screen.
        scroll->widget()->render(&now, QPoint(), QRegion(viewport->rect()), QWidget::DrawChildren);
        EXPECT_EQ(view.arrivalPicture().toImage(), now.toImage()) << "the picture shows this arrival's page";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewport->graphicsEffect(); }, 3000)) << "the fade ends";
        ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
        // With the scroll bar shown the viewport is narrower; a picture taken before the bar
        // appeared would be wider than this.
        EXPECT_EQ(view.arrivalPicture().size(), viewport->size() * ratio)
            << "the picture was taken at the width the page rests at";
    }
}

}

// The Caches list names each cache the tools keep in the home: what Homebrew downloaded and
// the versions it kept, npm's and pip's, in that order, each with its own clean-up command.
TEST_F(PackagesPage, TheCachesListShowsHomebrewNpmAndPipCachesOfTheHome)
{
    const QString prefix = home.path(".linuxbrew");
    // The two downloads add up to 1.1 MB and are listed as one part; the old keg below is a part
    // of its own. npm's cache is already there from SetUp().
    write(home.path(".cache/Homebrew/downloads/0a1b--wget-1.24.5.bottle.tar.gz"), QByteArray(700000, 'd'));
    write(home.path(".cache/Homebrew/Cask/font-inter.zip"), QByteArray(400000, 'c'));
    write(prefix + "/Cellar/wget/1.21.4/bin/wget", QByteArray(1200000, 'w')); // kept beside the one in use
    write(home.path(".cache/pip/http-v2/a/b/c"), QByteArray(1100000, 'p'));
    PackagesView *view = openPage();
    ASSERT_TRUE(view);
    // The caches are waited for in their own right, as the end of the package scan alone does not
    // show that they are in.
    ASSERT_EVENTUALLY(PackagesModel::shared().caches().size() == 3);
    PackageChip *caches = chip(view->tidyFilters(), "tidy." + QString::number(int(PackagesModel::Lens::caches)));
    ASSERT_TRUE(caches);
    caches->click();
    ASSERT_TRUE(view->tidyList()->isVisible());

    // The blocks top to bottom: each command line and the parts line above it.
    QList<PackageCommandLine *> lines = view->tidyList()->findChildren<PackageCommandLine *>();
    // findChildren() follows the tree of widgets, not the screen, so the lines are sorted by
    // height. Global positions are used because the lines may have different parents.
    std::sort(lines.begin(), lines.end(), [](const QWidget *a, const QWidget *b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    QStringList commands;
    for (const PackageCommandLine *line : lines)
        commands << line->command();
    EXPECT_EQ(commands, (QStringList{"brew cleanup --prune=all", "npm cache clean --force", "pip3 cache purge"}));
    QStringList parts;
    // A parts line is told by the " (" before its size. isVisibleTo() leaves out labels that are
    // hidden within the page.
    for (const QLabel *label : view->tidyList()->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral(" (")) && label->isVisibleTo(view))
            parts << label->text();
    // Compares the start only, up to the bracket, so the sizes themselves are not held to a
    // number.
    const auto listed = [&parts](const QString &start) {
        return std::any_of(parts.begin(), parts.end(), [&start](const QString &text) { return text.startsWith(start); });
    };
    EXPECT_TRUE(listed(QStringLiteral("What it downloaded to install (")) && listed(QStringLiteral("Packages it downloaded (")))
        << parts.join(" | ").toStdString();
    // Homebrew's two parts share one label, joined by "; ", so the second is looked for inside the
    // text and not at its start.
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const QString &text) {
        return text.contains(QStringLiteral("; Old versions it kept: wget 1.21.4 ("));
    })) << parts.join(" | ").toStdString();
    EXPECT_TRUE(listed(QStringLiteral("Packages it downloaded for your projects ("))) << parts.join(" | ").toStdString();
}
