#include "FakePhone.h"
#include "TestPictures.h"

#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuBar.h"
#include "app/window/ToolbarSearchItem.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SavedFolders.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/sidebar/views/SidebarView.h"
#include "settings/AppSettings.h"
#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/PhonePictures.h"
#include "tools/phone/views/IPhoneView.h"
#include "tools/phone/views/PhoneParts.h"
#include "tools/phone/views/PhoneTileGrid.h"
#include "platform/Defaults.h"
#include "workspaces/WorkspaceParts.h"
#include "workspaces/Workspaces.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {
QAction *menuCommand(MainWindow &window, const QString &menuName, const QString &name)
{
    for (QMenu *menu : window.menus()->menus())
        if (menu->objectName() == menuName)
            window.menus()->refresh(menu);
    return window.menus()->action(name);
}
} // namespace

// The window's search field searches the phone's screenshots by the words read in them:
// typed one key at a time it finds the screenshot that shows the word and says how many,
// each screenshot is read once, the folder's own search is left alone, and the search is
// gone when the page goes.
TEST(IPhonePage, TheWindowsSearchFindsAWordDrawnInAScreenshot)
{
    TempHome home;
    FakePhone fake;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(3000, 'j'), day});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG"),
                      {TestPictures::screenshot({QStringLiteral("BOARDING PASS"), QStringLiteral("GATE 42")}), day - 60});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0003.PNG"), {TestPictures::screenshot({QStringLiteral("INVOICE 4521")}), day - 90});
    fake.attach(FakePhone::Device());
    registerBrowserParts();
    registerPhoneParts();
    MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Documents")));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1200, 800);
    window.show();
    ContentState &state = window.state();
    auto *search = window.findChild<ToolbarSearchItem *>();
    ASSERT_TRUE(search);
    state.setSearchFieldText(QStringLiteral("report"));
    ASSERT_EVENTUALLY(search->field()->text() == u"report");

    IPhoneBrowser &browser = IPhoneBrowser::shared();
    browser.start();
    ASSERT_EVENTUALLY(!browser.phones().isEmpty());
    state.panes().setPage(PanesPage::iPhone(browser.phones().constFirst().id));
    IPhoneView *page = nullptr;
    ASSERT_EVENTUALLY((page = qobject_cast<IPhoneView *>(window.content()->detail())) && page->list()->model()->rowCount() == 3);
    ASSERT_EVENTUALLY(search->field()->text().isEmpty());
    EXPECT_TRUE(search->isEnabled());
    EXPECT_EQ(search->field()->placeholderText(), QStringLiteral("Search the screenshots' text"));
    QAction *command = menuCommand(window, QStringLiteral("editMenu"), QStringLiteral("search"));
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->isEnabled());

    // While the words are read, the page shows it beside the count.
    QWidget *readingMark = nullptr;
    for (QWidget *widget : page->findChildren<QWidget *>())
        if (widget->accessibleName() == u"Reading the screenshots' words")
            readingMark = widget;
    ASSERT_TRUE(readingMark);
    bool sawReading = false;
    bool sawMark = false;
    QObject::connect(&browser, &IPhoneBrowser::readingTextChanged, page, [&] { sawReading |= browser.isReadingText(); });
    QObject::connect(&browser, &IPhoneBrowser::screenshotTextChanged, page,
                     [&] { sawMark |= browser.isReadingText() && readingMark->isVisible(); });
    search->field()->setFocus();
    QTest::keyClicks(search->field(), QStringLiteral("gate"), Qt::NoModifier, 150);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(page->searchLine()->text() == QStringLiteral("1 screenshot with “gate”"), 30000)
        << page->searchLine()->text().toStdString();
    EXPECT_TRUE(sawReading);
    EXPECT_TRUE(sawMark);
    QAbstractItemModel *rows = page->list()->model();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("IMG_0002.PNG"));
    EXPECT_EQ(browser.query(), QStringLiteral("gate"));
    EXPECT_EQ(state.active()->searchText(), QStringLiteral("report"));

    // Read once: another search finds the other screenshot without asking the phone again.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!browser.isReadingText(), 30000);
    EXPECT_FALSE(readingMark->isVisible());
    const auto served = [&] {
        std::lock_guard guard(fake.lock);
        return fake.bytesServed;
    };
    const QHash<QString, qint64> before = served();
    search->field()->selectAll();
    QTest::keyClicks(search->field(), QStringLiteral("4521"), Qt::NoModifier, 150);
    ASSERT_EVENTUALLY(page->searchLine()->text() == QStringLiteral("1 screenshot with “4521”"));
    EXPECT_EQ(rows->index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("IMG_0003.PNG"));
    search->field()->selectAll();
    QTest::keyClicks(search->field(), QStringLiteral("pelican"), Qt::NoModifier, 150);
    ASSERT_EVENTUALLY(page->searchLine()->text() == QStringLiteral("0 screenshots with “pelican”"));
    EXPECT_EQ(served(), before);

    state.panes().setPage(std::nullopt);
    ASSERT_EVENTUALLY(state.searchFieldText() == u"report");
    ASSERT_EVENTUALLY(browser.query().isEmpty());
}

// A phone attached by cable shows under Locations by the name its owner gave it; its row
// shows its page, titled with that name; unplugged, the row goes and the page says how to
// connect it again.
TEST(IPhonePage, APhoneShowsUnderLocationsByItsNameAndItsRowShowsItsPage)
{
    TempHome home;
    FakePhone fake;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(3000, 'j'), day});
    registerBrowserParts();
    registerPhoneParts();
    // Locations starts folded on the first launch; the user has opened it.
    AppSettings::shared().setSidebarSection(QStringLiteral("Locations"), true);
    MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Documents")));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1200, 800);
    window.show();
    auto *sidebar = window.findChild<SidebarView *>();
    ASSERT_TRUE(sidebar);
    IPhoneBrowser &browser = IPhoneBrowser::shared();
    ASSERT_TRUE(browser.isStarted()); // the sidebar started it
    ASSERT_EVENTUALLY(browser.phones().isEmpty());
    const QString id = PhoneLibrary::phoneID(FakePhone::Device().serial);
    EXPECT_FALSE(sidebar->rowFor(SidebarSelection::iPhone(id)));

    fake.attach(FakePhone::Device());
    SidebarRow *row = nullptr;
    ASSERT_EVENTUALLY((row = sidebar->rowFor(SidebarSelection::iPhone(id))) && row->entry().title == u"Ada's iPhone"
                      && row->isVisible());
    QTest::mouseClick(row, Qt::LeftButton);
    IPhoneView *page = nullptr;
    ASSERT_EVENTUALLY((page = qobject_cast<IPhoneView *>(window.content()->detail())) && page->list()->isVisible()
                      && page->list()->model()->rowCount() == 1);
    ASSERT_EVENTUALLY(window.windowTitle() == u"Ada's iPhone") << window.windowTitle().toStdString();
    ASSERT_EVENTUALLY((row = sidebar->rowFor(SidebarSelection::iPhone(id))) && row->isSelected());

    fake.detach(FakePhone::Device().id);
    ASSERT_EVENTUALLY(page->messageTitle() == u"Connect your iPhone with a cable");
    ASSERT_EVENTUALLY(!sidebar->rowFor(SidebarSelection::iPhone(id)));
    ASSERT_EVENTUALLY(window.windowTitle() == u"iPhone");
    window.state().panes().setPage(std::nullopt);
}

// Items dragged from the phone's page land in a favourite's folder through the page's own
// copy; a drag from another program, or onto a favourite that is gone, copies nothing.
TEST(IPhonePage, PhoneItemsDroppedOnAFavouriteAreCopiedThere)
{
    TempHome home;
    FakePhone fake;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(3000, 'j'), day});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG"), {QByteArray(500, 'p'), day - 60});
    fake.attach(FakePhone::Device());
    registerBrowserParts();
    registerPhoneParts();
    const QString shots = home.folder(QStringLiteral("Shots"));
    const QString gone = home.folder(QStringLiteral("Gone"));
    MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Documents")));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1200, 800);
    window.show();
    IPhoneBrowser &browser = IPhoneBrowser::shared();
    browser.start();
    ASSERT_EVENTUALLY(!browser.phones().isEmpty());
    const QString phone = browser.phones().constFirst().id;
    auto *sidebar = window.findChild<SidebarView *>();
    ASSERT_TRUE(sidebar);
    sidebar->model().insertFolders({shots, gone}, 0);
    const auto rowOf = [&](const QString &folder) -> QPoint {
        for (const SavedFolders::Favorite &favourite : sidebar->model().saved().favorites())
            if (favourite.resolvedPath() == folder)
                if (SidebarRow *row = sidebar->rowFor(SidebarSelection::favorite(favourite.id)))
                    return row->mapTo(sidebar, row->rect().center());
        return {};
    };
    ASSERT_EVENTUALLY(!rowOf(shots).isNull() && !rowOf(gone).isNull());

    window.state().panes().setPage(PanesPage::iPhone(phone));
    IPhoneView *page = nullptr;
    ASSERT_EVENTUALLY((page = qobject_cast<IPhoneView *>(window.content()->detail())) && page->list()->model()->rowCount() > 0);
    QAbstractItemModel *rows = page->list()->model();
    const QModelIndexList jpeg = rows->match(rows->index(0, 0), Qt::DisplayRole, QStringLiteral("IMG_0001.JPG"), 1,
                                             Qt::MatchRecursive | Qt::MatchExactly);
    ASSERT_EQ(jpeg.size(), 1);
    const std::unique_ptr<QMimeData> drag(rows->mimeData(jpeg));
    ASSERT_TRUE(drag);
    // The data names the items only: no path another program could open.
    EXPECT_TRUE(drag->urls().isEmpty());
    EXPECT_TRUE(QString::fromUtf8(drag->data(QStringLiteral("com.quendoapp.quendo.phone-items"))).startsWith(u"IMG_0001.JPG|"));

    EXPECT_FALSE(sidebar->handleDrop(drag.get(), rowOf(shots), nullptr, Qt::NoModifier)); // another program's drag
    const QPoint goneRow = rowOf(gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    EXPECT_FALSE(sidebar->handleDrop(drag.get(), goneRow, page->list(), Qt::NoModifier));
    EXPECT_TRUE(IPhoneView::dragged().has_value());
    ASSERT_FALSE(rowOf(shots).isNull());
    EXPECT_TRUE(sidebar->handleDrop(drag.get(), rowOf(shots), page->list(), Qt::NoModifier));
    EXPECT_FALSE(IPhoneView::dragged().has_value());
    ASSERT_EVENTUALLY(QDir(shots).entryList(QDir::Files) == QStringList{QStringLiteral("IMG_0001.JPG")});
    ASSERT_EVENTUALLY(window.state().active()->actions().toast().has_value());
    EXPECT_EQ(window.state().active()->actions().toast()->message, QStringLiteral("Copied 1 item to Shots. Still on your iPhone"));
    // One drag gives one copy.
    EXPECT_FALSE(sidebar->handleDrop(drag.get(), rowOf(shots), page->list(), Qt::NoModifier));
    window.state().panes().setPage(std::nullopt);
}

// A workspace as the copy's target: chosen from Copy to and remembered, copying into its
// folder when it has one that is there, else into Pictures with the copies joining it; a
// drop on its sidebar row copies for it whatever the page's target; a workspace gone by
// the time of the copy copies nothing and keeps the picks.
TEST(IPhonePage, CopiesForAWorkspaceFromCopyToAndFromItsSidebarRow)
{
    TempHome home;
    FakePhone fake;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(3000, 'j'), day});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG"), {QByteArray(500, 'p'), day - 60});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0005.JPG"), {QByteArray(700, 'k'), day - 90});
    fake.attach(FakePhone::Device());
    registerBrowserParts();
    registerWorkspaceParts(); // the sidebar's workspace rows
    registerPhoneParts();
    const QString pictures = home.folder(QStringLiteral("Pictures"));
    const QString tripFolder = home.folder(QStringLiteral("Trip"));
    const std::optional<QUuid> trip = Workspaces::shared().create(QStringLiteral("Trip"), {}, 0x6B56DC, {QUrl::fromLocalFile(tripFolder)});
    const std::optional<QUuid> taxes = Workspaces::shared().create(QStringLiteral("Taxes"), {}, 0x2F6FDB);
    ASSERT_TRUE(trip && taxes);
    MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Documents")));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1200, 800);
    window.show();
    IPhoneBrowser &browser = IPhoneBrowser::shared();
    browser.start();
    ASSERT_EVENTUALLY(!browser.phones().isEmpty());
    window.state().panes().setPage(PanesPage::iPhone(browser.phones().constFirst().id));
    auto *sidebar = window.findChild<SidebarView *>();
    ASSERT_TRUE(sidebar);
    sidebar->model().insertFolders({home.folder(QStringLiteral("Shots")), home.folder(QStringLiteral("Desktop"))}, 0);
    // The sidebar adds folders a moment later; the menu reads them as they are then.
    const auto favouriteShots = [] {
        for (const SavedFolders::Favorite &favourite : SavedFolders::sidebar().favorites())
            if (favourite.resolvedPath().endsWith(QLatin1String("/Shots")))
                return true;
        return false;
    };
    ASSERT_EVENTUALLY(favouriteShots());
    IPhoneView *page = nullptr;
    ASSERT_EVENTUALLY((page = qobject_cast<IPhoneView *>(window.content()->detail())) && page->list()->model()->rowCount() > 0);
    EXPECT_EQ(page->target(), PhoneCopyTarget::ofFolder(pictures));

    // Copy to lists the folders, then the workspaces under their heading.
    QToolButton *copyTo = nullptr;
    for (QToolButton *button : page->findChildren<QToolButton *>())
        if (button->accessibleName() == u"Copy to")
            copyTo = button;
    ASSERT_TRUE(copyTo && copyTo->menu());
    Q_EMIT copyTo->menu()->aboutToShow();
    QStringList titles;
    QAction *taxesCommand = nullptr;
    for (QAction *action : copyTo->menu()->actions()) {
        titles << action->text();
        if (action->text() == u"Taxes")
            taxesCommand = action;
    }
    EXPECT_EQ(titles.mid(0, 4), (QStringList{QStringLiteral("Desktop"), QStringLiteral("Documents"), QStringLiteral("Downloads"),
                                             QStringLiteral("Pictures")}));
    // The favourites follow, each folder once; the workspaces come last, before the chooser.
    EXPECT_EQ(titles.count(QStringLiteral("Desktop")), 1);
    EXPECT_EQ(titles.count(QStringLiteral("Shots")), 1);
    const qsizetype heading = titles.indexOf(QStringLiteral("Workspaces"));
    EXPECT_GT(heading, titles.indexOf(QStringLiteral("Shots")));
    EXPECT_EQ(titles.mid(heading), (QStringList{QStringLiteral("Workspaces"), QStringLiteral("Trip"), QStringLiteral("Taxes"),
                                                QString(), QStringLiteral("Choose a Folder…")}));
    ASSERT_TRUE(taxesCommand);
    taxesCommand->trigger();
    EXPECT_EQ(page->target(), PhoneCopyTarget::ofWorkspace(*taxes));
    EXPECT_EQ(copyTo->text(), QStringLiteral("Taxes"));
    EXPECT_EQ(Defaults::shared().text(QStringLiteral("iPhoneCopyTarget")),
              QStringLiteral("workspace:") + taxes->toString(QUuid::WithoutBraces).toUpper());

    // A drop on Trip's row copies into Trip's folder and adds nothing to it.
    QAbstractItemModel *rows = page->list()->model();
    const auto rowOf = [&](const char *name) {
        return rows->match(rows->index(0, 0), Qt::DisplayRole, QString::fromLatin1(name), 1, Qt::MatchRecursive | Qt::MatchExactly)
            .value(0);
    };
    const std::unique_ptr<QMimeData> drag(rows->mimeData({rowOf("IMG_0001.JPG")}));
    ASSERT_TRUE(drag);
    // Trip's row where the sidebar shows it now, once its rows are laid out again.
    QPoint onTrip;
    const auto tripUnder = [&] {
        SidebarRow *row = sidebar->rowFor(SidebarSelection::workspace(*trip));
        if (!row || !row->isVisible())
            return false;
        onTrip = row->mapTo(sidebar, row->rect().center());
        QWidget *at = sidebar->childAt(onTrip);
        while (at && at != row)
            at = at->parentWidget();
        return at == row;
    };
    ASSERT_EVENTUALLY(tripUnder());
    EXPECT_FALSE(sidebar->handleDrop(drag.get(), onTrip, nullptr, Qt::NoModifier)); // another program's drag
    EXPECT_TRUE(sidebar->handleDrop(drag.get(), onTrip, page->list(), Qt::NoModifier));
    ASSERT_EVENTUALLY(QDir(tripFolder).entryList(QDir::Files) == QStringList{QStringLiteral("IMG_0001.JPG")});
    EXPECT_TRUE(Workspaces::shared().workspace(*trip)->files.isEmpty());
    EXPECT_TRUE(QDir(pictures).entryList(QDir::Files).isEmpty());

    // The copy button copies the rest for Taxes: into Pictures, the copies joining it.
    ASSERT_EVENTUALLY(page->toCopy().size() == 2);
    page->startCopy();
    ASSERT_EVENTUALLY(QDir(pictures).entryList(QDir::Files).size() == 2);
    ASSERT_EVENTUALLY(Workspaces::shared().workspace(*taxes)->files.size() == 2);
    QStringList joined;
    const auto taxesNow = Workspaces::shared().workspace(*taxes);
    for (const WorkspaceFile &file : taxesNow->files)
        joined << file.path();
    joined.sort();
    EXPECT_EQ(joined, (QStringList{pictures + QStringLiteral("/IMG_0002.PNG"), pictures + QStringLiteral("/IMG_0005.JPG")}));
    ASSERT_EVENTUALLY(window.state().active()->actions().toast().has_value()
                      && window.state().active()->actions().toast()->message.contains(u"to Taxes"));

    // Taxes is gone by the time of the next copy: nothing copied, an error notice, the picks kept.
    page->chip(PhoneLibrary::Filter::all)->click(); // the copies are on this computer now
    rows = page->list()->model();
    page->list()->selectionModel()->select(rowOf("IMG_0002.PNG"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(page->toCopy().size(), 1);
    ASSERT_TRUE(Workspaces::shared().remove(*taxes));
    page->startCopy();
    ASSERT_EVENTUALLY(window.state().active()->actions().toast().has_value() && window.state().active()->actions().toast()->isError);
    EXPECT_EQ(page->toCopy().size(), 1);
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), 2);
    window.state().panes().setPage(std::nullopt);
}

namespace {

// The bytes of a PNG that declares `width` x `height` pixels and holds no picture data:
// what a decoder would have to make of it is all it tells.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    const auto crc = [](const QByteArray &bytes) -> quint32 {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    const auto bigEndian = [](quint32 value) -> QByteArray {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(value >> (24 - 8 * i));
        return bytes;
    };
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) -> QByteArray {
        const QByteArray typed = type + data;
        return bigEndian(quint32(data.size())) + typed + bigEndian(crc(typed));
    };
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(64, '\0'))
        + chunk("IEND", {});
}

}

// Screenshots too large to read (past the most read of a file, or a picture that would take
// more memory than any picture may) are never counted as read: the page's search says how
// many could not be read and why, and they are not asked for again.
TEST(IPhonePage, TheSearchSaysHowManyScreenshotsWereTooLargeToRead)
{
    TempHome home;
    FakePhone fake;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    const QByteArray gate = TestPictures::screenshot({QStringLiteral("GATE 42")});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.PNG"), {gate, day});
    // A whole picture, and more bytes after it than are ever read of one file.
    const QString pastTheCap = QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG");
    fake.files.insert(pastTheCap, {gate + QByteArray(int(PhonePictures::kWholeCap), '\0'), day - 60});
    // 16,000 pixels square, in a file of a few bytes.
    const QString huge = QStringLiteral("/DCIM/100APPLE/IMG_0003.PNG");
    fake.files.insert(huge, {pngDeclaring(16000, 16000), day - 120});
    fake.attach(FakePhone::Device());
    registerBrowserParts();
    registerPhoneParts();
    MainWindow window(AppSettings::shared(), home.folder(QStringLiteral("Documents")));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1200, 800);
    window.show();
    ContentState &state = window.state();
    auto *search = window.findChild<ToolbarSearchItem *>();
    ASSERT_TRUE(search);
    IPhoneBrowser &browser = IPhoneBrowser::shared();
    browser.start();
    ASSERT_EVENTUALLY(!browser.phones().isEmpty());
    state.panes().setPage(PanesPage::iPhone(browser.phones().constFirst().id));
    IPhoneView *page = nullptr;
    ASSERT_EVENTUALLY((page = qobject_cast<IPhoneView *>(window.content()->detail())) && page->list()->model()->rowCount() == 3);

    search->field()->setFocus();
    QTest::keyClicks(search->field(), QStringLiteral("gate"), Qt::NoModifier, 150);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!browser.isReadingText()
                                       && page->searchLine()->text()
                                           == QStringLiteral("1 screenshot with “gate” · 2 screenshots couldn't be read: too large"),
                                   30000)
        << page->searchLine()->text().toStdString();
    EXPECT_EQ(browser.screenshotText().size(), 1) << "the two too large are not among the read";

    // Not asked for again: another search reads nothing, and says the same of them.
    const auto served = [&] {
        std::lock_guard guard(fake.lock);
        return fake.bytesServed;
    };
    const QHash<QString, qint64> before = served();
    search->field()->selectAll();
    QTest::keyClicks(search->field(), QStringLiteral("zebra"), Qt::NoModifier, 150);
    ASSERT_EVENTUALLY(page->searchLine()->text()
                      == QStringLiteral("0 screenshots with “zebra” · 2 screenshots couldn't be read: too large"))
        << page->searchLine()->text().toStdString();
    ASSERT_EVENTUALLY(!browser.isReadingText());
    EXPECT_EQ(served(), before);

    state.panes().setPage(std::nullopt);
}
