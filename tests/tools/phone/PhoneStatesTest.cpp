#include "FakePhone.h"

#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/PhoneUsb.h"
#include "tools/phone/views/IPhoneView.h"
#include "tools/phone/views/PhoneTileGrid.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

struct StatesFixture {
    // The page's waits (a retry, the polls) move only when the test moves this clock.
    struct ClockScope {
        ManualClock clock;
        ClockScope() { Clock::setShared(&clock); }
        ~ClockScope() { Clock::setShared(nullptr); }
    } time;
    TempHome home;
    FakePhone fake;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    std::unique_ptr<IPhoneBrowser> browser;
    std::unique_ptr<IPhoneView> view;

    StatesFixture()
    {
        const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
        fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(3000, 'j'), day});
        fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG"), {QByteArray(500, 'p'), day - 60});
        browser = std::make_unique<IPhoneBrowser>(defaults);
    }
    ~StatesFixture()
    {
        view.reset();
        browser.reset();
        PhoneUsb::setRootForTesting({});
    }
    // The page of the phone the fake's default device is.
    void showPage()
    {
        view = std::make_unique<IPhoneView>(*browser, PhoneLibrary::phoneID(FakePhone::Device().serial), [] { return nullptr; });
        view->resize(900, 650);
        view->show();
    }
    // The ready page is up with the phone's two items.
    bool showsItems() const { return view->list()->isVisible() && view->list()->model()->rowCount() == 2; }
};

}

// The page follows the phone through the daemon going away and coming back (a re-plug or a
// restart of the daemon): it says the phone is gone, then reads it again on its own.
TEST(IPhonePageStates, ReadsThePhoneAgainWhenItOrTheDaemonComesBack)
{
    StatesFixture f;
    f.fake.attach(FakePhone::Device());
    f.browser->start();
    f.showPage();
    ASSERT_EVENTUALLY(f.showsItems());
    f.fake.stopDaemon();
    ASSERT_EVENTUALLY(f.view->messageTitle() == u"Connect your iPhone with a cable");
    f.fake.startDaemon();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(f.showsItems(), 15000);
    // And the page never stays reading after a reading that failed.
    f.fake.listingsBeforeHangUp = 0;
    f.browser->open(f.browser->phones().constFirst().id);
    ASSERT_EVENTUALLY(f.browser->phones().constFirst().state == IPhoneBrowser::Phone::State::connected);
    f.fake.listingsBeforeHangUp = -1;
    f.time.clock.advance(2);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(f.showsItems(), 10000);
}

// Each reason the photos cannot show has its own words, and the page moves on by itself once
// the owner tapped Trust or unlocked the phone. The program never pairs: the daemon's record,
// made by the owner's Trust, is the only one used.
TEST(IPhonePageStates, AnUntrustingOrLockedPhoneSaysWhatToDoAndOpensOnceItMay)
{
    struct Case {
        const char *what;
        bool paired;
        QString sessionError;
        QString title;
    };
    const Case cases[] = {
        {"not trusted yet", false, {}, QStringLiteral("Tap Trust on Ada's iPhone")},
        {"locked", true, QStringLiteral("PasswordProtected"), QStringLiteral("Unlock Ada's iPhone to see its photos")},
    };
    for (const Case &c : cases) {
        StatesFixture f;
        FakePhone::Device phone;
        phone.paired = c.paired;
        phone.sessionError = c.sessionError;
        f.fake.attach(phone);
        f.browser->start();
        f.showPage();
        ASSERT_EVENTUALLY(f.view->messageTitle() == c.title) << c.what << ": " << f.view->messageTitle().toStdString();
        EXPECT_TRUE(f.view->messageDetail().contains(u"tap Trust")) << c.what;
        if (!c.paired) {
            f.fake.trust(phone.id);
        } else {
            {
                std::lock_guard guard(f.fake.lock);
                f.fake.devices.first().sessionError.clear(); // unlocked
            }
            f.time.clock.advance(3);
        }
        ASSERT_EVENTUALLY_WITH_TIMEOUT(f.showsItems(), 15000) << c.what;
        std::lock_guard guard(f.fake.lock);
        EXPECT_EQ(f.fake.pairRequests, 0) << c.what;
    }
}

// A phone on the USB bus while the usbmux daemon does not answer is listed, and its page says
// what is missing; when the daemon comes, the same page reads it.
TEST(IPhonePageStates, APhoneTheDaemonDoesNotReachSaysWhatIsMissing)
{
    StatesFixture f;
    const QString usb = f.home.folder(QStringLiteral("sys/bus/usb/devices/1-2"));
    f.home.file(QStringLiteral("sys/bus/usb/devices/1-2/idVendor"), "05ac\n");
    f.home.file(QStringLiteral("sys/bus/usb/devices/1-2/idProduct"), "12a8\n");
    f.home.file(QStringLiteral("sys/bus/usb/devices/1-2/serial"), "00008110000A1B2C3D4E5F60\n");
    f.home.file(QStringLiteral("sys/bus/usb/devices/1-2/product"), "iPhone\n");
    f.home.file(QStringLiteral("sys/bus/usb/devices/1-1/idVendor"), "046d\n"); // a mouse
    f.home.file(QStringLiteral("sys/bus/usb/devices/1-1/idProduct"), "c077\n");
    PhoneUsb::setRootForTesting(QFileInfo(usb).path());
    f.fake.stopDaemon();
    f.browser->start();
    ASSERT_EVENTUALLY(f.browser->service() == IPhoneBrowser::Service::missing);
    // The daemon starts as a phone is plugged in: a phone is not shown as unreachable at once.
    QTest::qWait(1500);
    EXPECT_TRUE(f.browser->phones().isEmpty());
    f.time.clock.advance(IPhoneBrowser::kUnreachableAfterSeconds);
    ASSERT_EVENTUALLY(f.browser->phones().size() == 1);
    f.showPage();
    ASSERT_EVENTUALLY(f.view->messageTitle() == u"Quendo can't reach iPhone");
    EXPECT_TRUE(f.view->messageDetail().contains(u"Install the “usbmuxd” package")) << f.view->messageDetail().toStdString();
    // Installed but not running, it is to be started, not installed.
    PhoneUsb::setDaemonInstalledForTesting(true);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(f.view->messageDetail().contains(u"sudo systemctl start usbmuxd"), 10000)
        << f.view->messageDetail().toStdString();
    EXPECT_FALSE(f.view->messageDetail().contains(u"Install"));
    PhoneUsb::setDaemonInstalledForTesting(false);
    f.fake.startDaemon();
    f.fake.attach(FakePhone::Device());
    ASSERT_EVENTUALLY_WITH_TIMEOUT(f.showsItems(), 15000);
    EXPECT_EQ(f.browser->phones().size(), 1);
    EXPECT_EQ(f.browser->phones().constFirst().name, QStringLiteral("Ada's iPhone"));
}

// The line under the phone's name follows its battery: read again every minute while the
// page shows.
TEST(IPhonePageStates, TheBatteryIsReadAgainEveryMinute)
{
    StatesFixture f;
    f.fake.attach(FakePhone::Device());
    f.browser->start();
    f.showPage();
    ASSERT_EVENTUALLY(f.showsItems());
    EXPECT_EQ(f.browser->phones().constFirst().battery, 87);
    {
        std::lock_guard guard(f.fake.lock);
        f.fake.devices.first().battery = 42;
    }
    f.time.clock.advance(60);
    ASSERT_EVENTUALLY(f.browser->phones().constFirst().battery == 42);
    bool shown = false;
    for (QLabel *label : f.view->findChildren<QLabel *>())
        shown |= label->text().contains(u"42% battery");
    EXPECT_TRUE(shown);
}
