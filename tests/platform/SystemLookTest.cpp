#include "support/Eventually.h"
#include "support/PrivateBus.h"
#include "support/TempHome.h"

#include "platform/SystemLook.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// The desktop portal's Settings as a test stands it up: ReadAll answers the colour scheme
// it holds, and set() changes it and says so as the portal does (SettingChanged).
class FakeSettingsPortal : public QDBusVirtualObject {
public:
    explicit FakeSettingsPortal(QDBusConnection bus) : m_bus(bus) {}
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("ReadAll"))
            return false;
        QMap<QString, QVariantMap> all;
        all.insert(QStringLiteral("org.freedesktop.appearance"),
                   QVariantMap{{QStringLiteral("color-scheme"), QVariant::fromValue(QDBusVariant(m_scheme))}});
        connection.send(message.createReply(QVariant::fromValue(all)));
        return true;
    }
    void set(uint scheme)
    {
        m_scheme = scheme;
        QDBusMessage changed = QDBusMessage::createSignal(kPortalPath, kSettings, QStringLiteral("SettingChanged"));
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(scheme));
        m_bus.send(changed);
    }
    uint m_scheme = 0;

private:
    QDBusConnection m_bus;
};

// The desktop's dark mode is followed while the program runs: the first reading, then every
// change the portal announces, each way, and "no preference" falls back on the palette.
TEST(SystemLookTest, ThePortalsColourSchemeIsFollowedLive)
{
    TempHome home;
    PrivateBus bus(home);
    if (bus.address.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
    QDBusConnection program = bus.connect(QStringLiteral("program"));
    ASSERT_TRUE(desktop.isConnected() && program.isConnected());
    FakeSettingsPortal portal(desktop);
    ASSERT_TRUE(desktop.registerVirtualObject(kPortalPath, &portal));
    ASSERT_TRUE(desktop.registerService(kPortalService));

    std::unique_ptr<SystemLook> look(SystemLook::portalLook(program));
    QSignalSpy changes(look.get(), &SystemLook::changed);
    ASSERT_EVENTUALLY(changes.count() >= 1); // the first reading
    EXPECT_FALSE(look->isDark());
    for (const uint scheme : {1u, 2u, 1u}) {
        SCOPED_TRACE(scheme);
        const qsizetype before = changes.count();
        portal.set(scheme);
        ASSERT_EVENTUALLY(changes.count() > before);
        EXPECT_EQ(look->isDark(), scheme == 1);
    }
    look.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
}

TEST(SystemLookTest, ColorSchemeOfThePortal)
{
    EXPECT_EQ(SystemLook::darkFromColorScheme(QVariant(1u)), true);
    EXPECT_EQ(SystemLook::darkFromColorScheme(QVariant(2u)), false);
    EXPECT_EQ(SystemLook::darkFromColorScheme(QVariant(0u)), std::nullopt);
    EXPECT_EQ(SystemLook::darkFromColorScheme(QVariant::fromValue(QDBusVariant(QVariant(1u)))), true);
    EXPECT_EQ(SystemLook::darkFromColorScheme(QVariant(QStringLiteral("dark"))), std::nullopt);
}

TEST(SystemLookTest, AccentColourOfThePortal)
{
    EXPECT_EQ(SystemLook::rgbFromAccentColor(QVariantList{0.0, 122.0 / 255, 1.0}), 0x007AFFu);
    // Values outside 0…1 mean the desktop has no accent.
    EXPECT_EQ(SystemLook::rgbFromAccentColor(QVariantList{-1.0, 0.5, 0.5}), std::nullopt);
    EXPECT_EQ(SystemLook::rgbFromAccentColor(QVariantList{0.5, 0.5}), std::nullopt);
    EXPECT_EQ(SystemLook::rgbFromAccentColor(QVariant(3)), std::nullopt);
}

TEST(SystemLookTest, TheTestHostGetsAFixedLookAndADoubleReplacesIt)
{
    SystemLook &standard = SystemLook::shared();
    EXPECT_FALSE(standard.isDark());
    EXPECT_FALSE(standard.reduceMotion());
    EXPECT_EQ(standard.accentRGB(), SystemLook::kDefaultAccent);

    FixedSystemLook look;
    SystemLook::setShared(&look);
    QSignalSpy changes(&look, &SystemLook::changed);
    look.setDark(true);
    look.setDark(true);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(SystemLook::shared().isDark());
    SystemLook::setShared(nullptr);
    EXPECT_EQ(&SystemLook::shared(), &standard);
}

}
