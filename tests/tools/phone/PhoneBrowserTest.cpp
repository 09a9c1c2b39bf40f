#include "FakePhone.h"

#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/UnnamedParts.h"

#include "browser/model/DirectoryModel.h"
#include "platform/Defaults.h"
#include "platform/Trash.h"
#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/PhoneMemory.h"
#include "tools/phone/PhoneSession.h"
#include "tools/phone/views/IPhoneView.h"
#include "tools/phone/views/PhoneTileGrid.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <QProgressBar>
#include <QPushButton>
#include <QUndoStack>

namespace {

constexpr qint64 kRecent = 86'400; // a day ago

QByteArray box(const char *type, const QByteArray &body)
{
    QByteArray size(4, '\0');
    qToBigEndian<quint32>(quint32(8 + body.size()), size.data());
    return size + QByteArray(type, 4) + body;
}

// A movie of 75 seconds (45,000 at 600 a second), `total` bytes long.
QByteArray movie(qsizetype total)
{
    QByteArray header(100, '\0');
    qToBigEndian<quint32>(600, header.data() + 12);
    qToBigEndian<quint32>(45'000, header.data() + 16);
    const QByteArray start = box("ftyp", "qt  \0\0\0\0qt  ") + box("moov", box("mvhd", header));
    return start + box("mdat", QByteArray(total - start.size() - 8, 'v'));
}

void fillPhone(FakePhone &fake, int jpegBytes = 3000)
{
    const qint64 day = QDateTime::currentSecsSinceEpoch() - kRecent;
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(jpegBytes, 'j'), day});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG"), {QByteArray(500, 'p'), day - 60});
    fake.files.insert(QStringLiteral("/DCIM/100APPLE/notes.txt"), {QByteArray("x"), day});
    fake.files.insert(QStringLiteral("/DCIM/101APPLE/IMG_0003.MOV"), {movie(700'000), day - 120});
    fake.files.insert(QStringLiteral("/DCIM/101APPLE/IMG_0004.HEIC"), {QByteArray(900, 'h'), day - 180});
}

struct BrowserFixture {
    TempHome home;
    FakePhone fake;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    std::unique_ptr<IPhoneBrowser> browser;

    BrowserFixture() { browser = std::make_unique<IPhoneBrowser>(defaults); }
    QString onlyPhone() const { return browser->phones().isEmpty() ? QString() : browser->phones().constFirst().id; }
    // The fake's phone attached and seen by the browser.
    void attachPhone()
    {
        fake.attach(FakePhone::Device());
        browser->start();
        ASSERT_EVENTUALLY(!onlyPhone().isEmpty());
    }
    IPhoneBrowser::Phone::State state() const
    {
        return browser->phones().isEmpty() ? IPhoneBrowser::Phone::State::connected : browser->phones().constFirst().state;
    }
};

// The phone's page over a pane of a folder of the home: the pane takes the copy's notice
// and its Undo.
struct PageOnPane {
    QString folder;
    DirectoryModel pane;
    QUndoStack undo;
    IPhoneView view;

    PageOnPane(BrowserFixture &f, const QString &name)
        : folder(f.home.folder(name))
        , pane(folder, nullptr, f.home.path())
        , view(*f.browser, f.onlyPhone(), [this] { return &pane; })
    {
        pane.actions().setUndoStack(&undo);
        view.resize(800, 600);
        view.show();
    }
};

QStringList visibleNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}

// Phones come and go as the daemon's list tells, read by the program's own watch (never the
// library's listening thread).
TEST(IPhoneBrowser, FollowsPhonesThroughTheDaemonsNews)
{
    BrowserFixture f;
    const auto listsServed = [&f] {
        std::lock_guard guard(f.fake.lock);
        return f.fake.listsServed;
    };
    f.browser->start();
    ASSERT_TRUE(f.browser->isStarted());
    ASSERT_EVENTUALLY(listsServed() >= 1);
    FakePhone::Device phone;
    f.fake.attach(phone);
    ASSERT_EVENTUALLY(f.browser->phones().size() == 1);
    // Named through lockdown; the id hashes the serial number.
    ASSERT_EVENTUALLY(f.browser->phones().constFirst().name == QStringLiteral("Ada's iPhone"));
    EXPECT_EQ(f.onlyPhone(), PhoneLibrary::phoneID(phone.serial));
    // The same serial again does not make a second phone.
    FakePhone::Device again = phone;
    again.id = 9;
    f.fake.attach(again);
    FakePhone::Device network;
    network.id = 3;
    network.serial = QStringLiteral("NET");
    network.connection = QStringLiteral("Network");
    f.fake.attach(network);
    ASSERT_EVENTUALLY(f.browser->phones().constFirst().deviceID == 9);
    f.fake.detach(1);
    // Two more looks at the list: the watch has seen the departure.
    const int seen = listsServed();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(listsServed() >= seen + 2, 10000);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.browser->phones().size(), 1);
    EXPECT_EQ(f.browser->phones().constFirst().deviceID, 9);
    f.fake.detach(9);
    ASSERT_EVENTUALLY(f.browser->phones().isEmpty());
    EXPECT_EQ(f.fake.listeners(), 0);
}

TEST(IPhoneBrowser, SessionsEndRestrictedReadingOrReady)
{
    using Restriction = IPhoneBrowser::Phone::Restriction;
    struct Case {
        const char *what;
        bool paired;
        QString sessionError;
        int hangUpAfter;
        IPhoneBrowser::Phone::State state;
        qsizetype items;
        Restriction restriction = Restriction::locked;
        bool hangUpAtTls = false;
    };
    const Case cases[] = {
        {"trusted", true, {}, -1, IPhoneBrowser::Phone::State::ready, 4},
        {"never trusted this computer", false, {}, -1, IPhoneBrowser::Phone::State::restricted, 0, Restriction::untrusted},
        {"trust forgotten by the phone", true, QStringLiteral("InvalidHostID"), -1, IPhoneBrowser::Phone::State::restricted, 0,
         Restriction::untrusted},
        {"Trust not tapped yet", true, QStringLiteral("PairingDialogResponsePending"), -1,
         IPhoneBrowser::Phone::State::restricted, 0, Restriction::untrusted},
        {"locked", true, QStringLiteral("PasswordProtected"), -1, IPhoneBrowser::Phone::State::restricted, 0},
        {"detached mid-catalogue", true, {}, 2, IPhoneBrowser::Phone::State::connected, 0},
        // The library's TLS step writes to the closed pipe: the program lives on.
        {"unplugged at the TLS step", true, {}, -1, IPhoneBrowser::Phone::State::connected, 0, Restriction::locked, true},
    };
    for (const Case &c : cases) {
        BrowserFixture f;
        fillPhone(f.fake);
        f.fake.listingsBeforeHangUp = c.hangUpAfter;
        FakePhone::Device phone;
        phone.paired = c.paired;
        phone.sessionError = c.sessionError;
        phone.hangUpAtTls = c.hangUpAtTls;
        f.fake.attach(phone);
        f.browser->start();
        ASSERT_EVENTUALLY(!f.onlyPhone().isEmpty());
        f.browser->open(f.onlyPhone());
        EXPECT_EQ(f.state(), IPhoneBrowser::Phone::State::reading) << c.what;
        ASSERT_EVENTUALLY(f.state() != IPhoneBrowser::Phone::State::reading);
        EXPECT_EQ(f.state(), c.state) << c.what;
        if (c.state == IPhoneBrowser::Phone::State::restricted) {
            EXPECT_EQ(f.browser->phones().constFirst().restriction, c.restriction) << c.what;
        }
        const QList<PhoneItem> items = f.browser->items(f.onlyPhone());
        EXPECT_EQ(items.size(), c.items) << c.what;
        if (c.items > 0) {
            // Through the library's lockdown session, with its TLS step.
            std::unique_lock sessions(f.fake.lock);
            EXPECT_GE(f.fake.secureSessions, 1);
            sessions.unlock();
            EXPECT_EQ(f.browser->phones().constFirst().battery, 87);
            const auto video = std::find_if(items.begin(), items.end(), [](const PhoneItem &i) { return i.name == u"IMG_0003.MOV"; });
            ASSERT_NE(video, items.end());
            EXPECT_EQ(video->kind, PhoneItem::Kind::video);
            EXPECT_EQ(video->size, 700'000);
            EXPECT_TRUE(video->id.startsWith(u"IMG_0003.MOV|") && video->id.endsWith(u"|700000")) << video->id.toStdString();
            // Its length comes from the movie header, read by seeks: a small window of the file.
            EXPECT_EQ(video->lengthText(), QStringLiteral("1:15"));
            std::lock_guard guard(f.fake.lock);
            EXPECT_LE(f.fake.bytesServed.value(QStringLiteral("/DCIM/101APPLE/IMG_0003.MOV")), 8192);
            for (const PhoneItem &item : items)
                EXPECT_EQ(item.length.has_value(), item.kind == PhoneItem::Kind::video) << item.name.toStdString();
        }
    }
}

TEST(IPhoneBrowser, CopiesNeverReplaceAndLeaveNoPartialFiles)
{
    BrowserFixture f;
    fillPhone(f.fake);
    f.fake.dropMidFile = QStringLiteral("/DCIM/101APPLE/IMG_0003.MOV");
    ASSERT_NO_FATAL_FAILURE(f.attachPhone());
    const QString id = f.onlyPhone();
    f.browser->open(id);
    ASSERT_EVENTUALLY(f.state() == IPhoneBrowser::Phone::State::ready);

    const QString folder = f.home.folder(QStringLiteral("Pictures"));
    f.home.file(QStringLiteral("Pictures/img_0001.jpg"), "mine"); // taken in another case
    std::optional<IPhoneBrowser::CopyResult> result;
    f.browser->copy(f.browser->items(id), id, folder, [&](const IPhoneBrowser::CopyResult &r) { result = r; });
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_EQ(result->failed, QStringList{QStringLiteral("IMG_0003.MOV")});
    EXPECT_EQ(result->copied.size(), 3);
    EXPECT_EQ(visibleNames(folder), (QStringList{QStringLiteral("IMG_0001 2.JPG"), QStringLiteral("IMG_0002.PNG"),
                                                 QStringLiteral("IMG_0004.HEIC"), QStringLiteral("img_0001.jpg")}));
    QFile mine(folder + QStringLiteral("/img_0001.jpg"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    QFile copied(folder + QStringLiteral("/IMG_0001 2.JPG"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray(3000, 'j'));

    // Remembered: a second copy skips them and copies nothing.
    EXPECT_EQ(PhoneMemory(f.defaults).copied(id).size(), 3);
    EXPECT_EQ(f.browser->onComputer(id).size(), 3);
    result.reset();
    QList<PhoneItem> again = f.browser->items(id);
    again.removeIf([](const PhoneItem &item) { return item.name == u"IMG_0003.MOV"; });
    f.browser->copy(again, id, folder, [&](const IPhoneBrowser::CopyResult &r) { result = r; });
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_TRUE(result->copied.isEmpty());
    EXPECT_TRUE(result->failed.isEmpty());
    EXPECT_EQ(result->skipped, 3);
}

TEST(IPhoneView, CopyButtonCopiesTheNewItemsWithUndoToTheTrash)
{
    BrowserFixture f;
    fillPhone(f.fake);
    ASSERT_NO_FATAL_FAILURE(f.attachPhone());
    PageOnPane page(f, QStringLiteral("Desktop"));
    auto &[folder, pane, undo, view] = page;
    // Shown, the page opens the phone and reads it.
    ASSERT_EVENTUALLY(f.state() == IPhoneBrowser::Phone::State::ready);
    ASSERT_EVENTUALLY(view.list()->model()->rowCount() > 0);
    view.setTarget(folder);
    QPushButton *button = nullptr;
    for (QPushButton *candidate : view.findChildren<QPushButton *>())
        if (candidate->text().startsWith(u"Copy "))
            button = candidate;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Copy 4 New"));
    const QString unnamed = UnnamedParts::unnamedIn(&view);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
    ASSERT_TRUE(button->isEnabled());
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_EVENTUALLY(visibleNames(folder).size() == 4);
    ASSERT_EVENTUALLY(pane.actions().toast().has_value());
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Copied 4 items to Desktop. Still on your iPhone"));
    EXPECT_TRUE(pane.actions().toast()->canUndo);
    // Everything is on this computer now: nothing new to copy, and the keyboard is left on
    // the page's chip, not on whatever comes next in the window.
    ASSERT_EVENTUALLY(!button->isEnabled());
    ASSERT_EVENTUALLY(view.chip(PhoneLibrary::Filter::notOnComputer)->hasFocus());
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoText(), QStringLiteral("Copy from iPhone"));
    undo.undo();
    ASSERT_EVENTUALLY(visibleNames(folder).isEmpty());
    EXPECT_EQ(QDir(Trash::homeTrash() + QStringLiteral("/files")).entryList(QDir::Files).size(), 4);
    // Undone, the items are new again: the page's marks follow.
    ASSERT_EVENTUALLY(button->isEnabled() && button->text() == QStringLiteral("Copy 4 New"));
}

// The copy bar's Cancel stops a copy after the read in hand: what was copied stays, with
// Undo, the partial goes, the rest is not read, and the notice says how far it got.
TEST(IPhoneView, CancelStopsTheCopyAndSaysHowFarItGot)
{
    BrowserFixture f;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - kRecent;
    const QString movie = QStringLiteral("/DCIM/100APPLE/IMG_0009.MOV");
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(3000, 'j'), day});
    // Long enough at a read each 100 ms that a loaded machine still presses Cancel mid-way.
    constexpr qint64 kMovieBytes = 16 * 1024 * 1024;
    f.fake.files.insert(movie, {QByteArray(kMovieBytes, 'v'), day - 60});
    ASSERT_NO_FATAL_FAILURE(f.attachPhone());
    PageOnPane page(f, QStringLiteral("Desktop"));
    auto &[folder, pane, undo, view] = page;
    ASSERT_EVENTUALLY(view.list()->model()->rowCount() == 2);
    view.setTarget(folder);
    EXPECT_FALSE(view.cancelButton()->isVisible());
    {
        std::lock_guard guard(f.fake.lock);
        f.fake.readDelayMs = 100; // a slow cable: the movie takes a while
    }
    // From the keyboard: the copy button pressed, the focus moves on to Cancel.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.copyButton()->setFocus();
    QTest::keyClick(view.copyButton(), Qt::Key_Space);
    // The photo is in; the movie is coming, under its partial name.
    ASSERT_EVENTUALLY(visibleNames(folder).size() == 2 && visibleNames(folder).contains(QStringLiteral("IMG_0001.JPG")));
    EXPECT_TRUE(view.cancelButton()->isVisible() && view.copyProgress()->isVisible());
    EXPECT_FALSE(view.copyButton()->isEnabled());
    EXPECT_TRUE(view.cancelButton()->hasFocus());
    qint64 servedAtCancel = 0;
    {
        std::lock_guard guard(f.fake.lock);
        servedAtCancel = f.fake.bytesServed.value(movie);
    }
    QTest::keyClick(view.cancelButton(), Qt::Key_Space);
    EXPECT_EQ(view.cancelButton()->text(), QStringLiteral("Stopping…"));
    EXPECT_TRUE(view.cancelButton()->hasFocus());
    QTest::mouseClick(view.cancelButton(), Qt::LeftButton); // a second press changes nothing
    ASSERT_EVENTUALLY(pane.actions().toast().has_value());
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Stopped after copying 1 item to Desktop. Still on your iPhone"));
    EXPECT_TRUE(pane.actions().toast()->canUndo);
    EXPECT_FALSE(pane.actions().toast()->isError);
    EXPECT_EQ(visibleNames(folder), QStringList{QStringLiteral("IMG_0001.JPG")});
    {
        std::lock_guard guard(f.fake.lock);
        // The read in hand, and one the cable was already answering, and no more.
        const qint64 served = f.fake.bytesServed.value(movie);
        EXPECT_LE(served, servedAtCancel + 2 * 256 * 1024) << "reads went on after Cancel";
        EXPECT_LT(served, kMovieBytes);
    }
    EXPECT_FALSE(view.cancelButton()->isVisible());
    EXPECT_FALSE(view.copyProgress()->isVisible());
    ASSERT_EVENTUALLY(view.copyButton()->isEnabled() && view.copyButton()->text() == QStringLiteral("Copy 1 New"));
    EXPECT_TRUE(view.copyButton()->hasFocus());
}

TEST(IPhoneView, ACopyWhereEverythingFailedShowsTheErrorLook)
{
    BrowserFixture f;
    fillPhone(f.fake);
    ASSERT_NO_FATAL_FAILURE(f.attachPhone());
    PageOnPane page(f, QStringLiteral("Documents"));
    auto &[folder, pane, undo, view] = page;
    ASSERT_EVENTUALLY(f.state() == IPhoneBrowser::Phone::State::ready);
    view.setTarget(folder);
    {
        std::lock_guard guard(f.fake.lock);
        f.fake.files.clear(); // gone from the phone since the catalogue was read
    }
    view.startCopy();
    ASSERT_EVENTUALLY(pane.actions().toast().has_value());
    EXPECT_TRUE(pane.actions().toast()->isError);
    EXPECT_FALSE(pane.actions().toast()->canUndo);
    EXPECT_EQ(pane.actions().toast()->message, QStringLiteral("Couldn't copy 4 items to Documents"));
    ASSERT_TRUE(pane.actions().toast()->detail.has_value());
    EXPECT_TRUE(pane.actions().toast()->detail->startsWith(u"Couldn't copy: IMG_"));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(visibleNames(folder).isEmpty()); // no partial file left behind
}

// Lengths come from the movie header wherever the movie box lies: at the start, after the
// media data, or not at all; a box that claims more than the file gives none.
TEST(IPhoneBrowser, VideoLengthsComeFromTheMovieHeaderWhereverItLies)
{
    BrowserFixture f;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - kRecent;
    QByteArray header(100, '\0');
    qToBigEndian<quint32>(600, header.data() + 12);
    qToBigEndian<quint32>(45'000, header.data() + 16);
    const QByteArray ftyp = box("ftyp", "qt  \0\0\0\0qt  ");
    const QByteArray moov = box("moov", box("mvhd", header));
    QByteArray overlong = box("mdat", QByteArray(100, 'v'));
    qToBigEndian<quint32>(900'000, overlong.data());
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<QString> length;
    };
    const Case cases[] = {
        {"FIRST.MOV", ftyp + moov + box("mdat", QByteArray(30'000, 'v')), QStringLiteral("1:15")},
        {"LAST.MOV", ftyp + box("mdat", QByteArray(30'000, 'v')) + moov, QStringLiteral("1:15")},
        {"FAR.MOV", ftyp + box("mdat", QByteArray(5000, 'v')) + box("free", QByteArray(9000, 'f')) + moov, QStringLiteral("1:15")},
        {"NONE.MOV", ftyp + box("mdat", QByteArray(30'000, 'v')), std::nullopt},
        {"BROKEN.MOV", ftyp + overlong, std::nullopt},
    };
    for (const Case &c : cases)
        f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/") + QLatin1String(c.name), {c.bytes, day});
    ASSERT_NO_FATAL_FAILURE(f.attachPhone());
    f.browser->open(f.onlyPhone());
    ASSERT_EVENTUALLY(f.state() == IPhoneBrowser::Phone::State::ready);
    const QList<PhoneItem> items = f.browser->items(f.onlyPhone());
    ASSERT_EQ(items.size(), 5);
    for (const Case &c : cases) {
        const auto item = std::find_if(items.begin(), items.end(), [&](const PhoneItem &i) { return i.name == QLatin1String(c.name); });
        ASSERT_NE(item, items.end()) << c.name;
        EXPECT_EQ(item->lengthText(), c.length) << c.name;
        std::lock_guard guard(f.fake.lock);
        EXPECT_LE(f.fake.bytesServed.value(QStringLiteral("/DCIM/100APPLE/") + QLatin1String(c.name)), 3 * 4096) << c.name;
    }
}

// A large camera roll shows its newest items while the rest are read, and each id stays
// what the phone's own order makes of it; a phone lost after the first items shows none.
TEST(IPhoneView, ShowsTheNewestItemsWhileTheRestAreRead)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto fill = [now](FakePhone &fake) {
        for (int n = 1; n <= 600; ++n)
            fake.files.insert(QStringLiteral("/DCIM/%1APPLE/IMG_%2.JPG").arg(n <= 300 ? 100 : 101).arg(n, 4, 10, QLatin1Char('0')),
                              {QByteArray(100, 'j'), now - 3600 - (600 - n) * 60});
        // The same name, second and size in both folders: the folder the phone lists first
        // gives its file the plain id, wherever the walk begins.
        fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(100, 'a'), now - 7200});
        fake.files.insert(QStringLiteral("/DCIM/101APPLE/IMG_0001.JPG"), {QByteArray(100, 'b'), now - 7200});
    };
    {
        BrowserFixture f;
        fill(f.fake);
        f.fake.factsBeforeHold = 250;
        ASSERT_NO_FATAL_FAILURE(f.attachPhone());
        const QString id = f.onlyPhone();
        PageOnPane page(f, QStringLiteral("Pictures"));
        ASSERT_EVENTUALLY(page.view.list()->model()->rowCount() > 0);
        EXPECT_TRUE(f.browser->isReading(id));
        EXPECT_EQ(f.state(), IPhoneBrowser::Phone::State::ready);
        const QList<PhoneItem> first = f.browser->items(id);
        EXPECT_EQ(first.size(), PhoneSession::kFirstItems);
        for (const PhoneItem &item : first)
            EXPECT_GE(item.name, QStringLiteral("IMG_0401.JPG")) << item.name.toStdString();
        EXPECT_EQ(page.view.list()->model()->rowCount(), PhoneSession::kFirstItems);
        EXPECT_EQ(page.view.list()->tiles()->item(0).name, QStringLiteral("IMG_0600.JPG"));
        {
            std::lock_guard guard(f.fake.lock);
            f.fake.factsBeforeHold = -1;
        }
        ASSERT_EVENTUALLY(!f.browser->isReading(id));
        EXPECT_EQ(page.view.list()->model()->rowCount(), 601);
        EXPECT_EQ(page.view.copyButton()->text(), QStringLiteral("Copy 601 New"));
        QList<PhoneItem> twins;
        for (const PhoneItem &item : f.browser->items(id))
            if (item.name == u"IMG_0001.JPG")
                twins << item;
        ASSERT_EQ(twins.size(), 2);
        const auto plain = std::find_if(twins.cbegin(), twins.cend(), [](const PhoneItem &item) { return item.id.endsWith(u"|100"); });
        ASSERT_NE(plain, twins.cend());
        IPhoneBrowser::CopyResult result;
        bool done = false;
        f.browser->copy({*plain}, id, page.folder, [&](const IPhoneBrowser::CopyResult &r) {
            result = r;
            done = true;
        });
        ASSERT_EVENTUALLY(done);
        ASSERT_EQ(result.copied.size(), 1);
        QFile copied(result.copied.constFirst());
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), QByteArray(100, 'a'));
    }
    {
        BrowserFixture f;
        fill(f.fake);
        f.fake.factsBeforeHangUp = 250;
        ASSERT_NO_FATAL_FAILURE(f.attachPhone());
        const QString id = f.onlyPhone();
        qsizetype shown = 0;
        QObject::connect(f.browser.get(), &IPhoneBrowser::itemsChanged, f.browser.get(),
                         [&] { shown = std::max(shown, f.browser->items(id).size()); });
        f.browser->open(id);
        ASSERT_EVENTUALLY(!f.browser->isReading(id));
        EXPECT_EQ(shown, PhoneSession::kFirstItems);
        EXPECT_EQ(f.state(), IPhoneBrowser::Phone::State::connected);
        EXPECT_TRUE(f.browser->items(id).isEmpty());
    }
}
