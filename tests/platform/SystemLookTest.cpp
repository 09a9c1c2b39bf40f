/*
 * Checks how SystemLook reads dark mode, icon theme, font, text scale and accent from the desktop
 * portal. The live tests start a private bus with two connections: a fake portal answers on one,
 * and the look under test listens on the other. Each waits for the first reading, then changes one
 * setting at a time and waits for the changed signal before looking at the result. The remaining
 * tests call the converting functions directly and swap the shared look for a double.
 */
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

// The desktop portal's Settings as a test stands it up: ReadAll answers the values it holds,
// and set() changes one and says so as the portal does (SettingChanged).
class FakeSettingsPortal : public QDBusVirtualObject {
public:
    // Starts with a colour scheme of 0, so the first ReadAll always has a value to give. The
    // literal is unsigned because the setting travels as an unsigned integer.
    explicit FakeSettingsPortal(QDBusConnection bus) : m_bus(bus) { hold(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0u); }
    // Offers no description of the object; method calls still reach handleMessage().
    QString introspect(const QString &) const override { return {}; }
    // Returning false leaves a message unhandled, so the caller gets an error from QtDBus instead
    // of waiting for a reply. ReadAll's own arguments are not looked at: whatever is held is
    // returned.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("ReadAll"))
            return false;
        // QtDBus can only send this nested map once its type is registered, which each live test
        // does before it uses the bus.
        connection.send(message.createReply(QVariant::fromValue(m_values)));
        return true;
    }
    // Stores a value without announcing it. Tests use this for settings that should already be
    // there at the first reading.
    void hold(const QString &space, const QString &key, const QVariant &value)
    {
        m_values[space].insert(key, QVariant::fromValue(QDBusVariant(value)));
    }
    void set(const QString &space, const QString &key, const QVariant &value)
    {
        // Stored before the signal goes out, so a listener that answers the signal with a new
        // ReadAll finds the new value.
        hold(space, key, value);
        QDBusMessage changed = QDBusMessage::createSignal(kPortalPath, kSettings, QStringLiteral("SettingChanged"));
        // The wrapper makes the third argument a D-Bus variant; without it the value would be sent
        // as its bare type and the signal would have another signature.
        changed << space << key << QVariant::fromValue(QDBusVariant(value));
        m_bus.send(changed);
    }
    void set(uint scheme) { set(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), scheme); }

private:
    QMap<QString, QVariantMap> m_values;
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
    // Has to come before the portal's first reply, which carries this type.
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    // The two sides get their own named connections, so calls and signals really pass through the
    // daemon as they would between two programs.
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
    QDBusConnection program = bus.connect(QStringLiteral("program"));
    ASSERT_TRUE(desktop.isConnected() && program.isConnected());
    FakeSettingsPortal portal(desktop);
    ASSERT_TRUE(desktop.registerVirtualObject(kPortalPath, &portal));
    // The object is registered before the name is claimed, so anyone who finds the service on the
    // bus can already call it.
    ASSERT_TRUE(desktop.registerService(kPortalService));

    std::unique_ptr<SystemLook> look(SystemLook::portalLook(program));
    // The spy can only be attached once the look exists, so the test counts on the first reading
    // arriving later, through the event loop.
    QSignalSpy changes(look.get(), &SystemLook::changed);
    ASSERT_EVENTUALLY(changes.count() >= 1); // the first reading
    EXPECT_FALSE(look->isDark());
    // Goes 0 to 1, 1 to 2 and 2 to 1, so each step is a real change and dark is entered twice,
    // from no preference and from light.
    for (const uint scheme : {1u, 2u, 1u}) {
        SCOPED_TRACE(scheme);
        // Counted before the change is sent; counted afterwards, a quick signal could already be
        // included and the wait would never end well.
        const qsizetype before = changes.count();
        portal.set(scheme);
        ASSERT_EVENTUALLY(changes.count() > before);
        EXPECT_EQ(look->isDark(), scheme == 1);
    }
    // The look uses the program's connection, so it is destroyed before that connection is closed.
    // Closing by name also frees the names for the next test, which uses the same ones.
    look.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
}

// The icon theme the desktop names on the portal is read at the start and followed; Plasma's
// own setting goes before the GNOME key beside it, and a name that is no theme says nothing.
TEST(SystemLookTest, ThePortalsIconThemeIsFollowedLive)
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
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    const QString plasma = QStringLiteral("org.kde.kdeglobals.Icons");
    // Held before the object is on the bus, so the name is part of the first ReadAll and needs no
    // signal.
    portal.hold(gnome, QStringLiteral("icon-theme"), QStringLiteral("Adwaita"));
    ASSERT_TRUE(desktop.registerVirtualObject(kPortalPath, &portal));
    ASSERT_TRUE(desktop.registerService(kPortalService));

    std::unique_ptr<SystemLook> look(SystemLook::portalLook(program));
    QSignalSpy changes(look.get(), &SystemLook::changed);
    ASSERT_EVENTUALLY(changes.count() >= 1);
    EXPECT_EQ(look->iconTheme(), std::optional<QString>(QStringLiteral("Adwaita")));
    // The steps build on each other. Once Plasma says breeze-dark, GNOME's change to Yaru stays
    // hidden; when Plasma's value becomes empty, Yaru comes into force though it was announced a
    // step earlier. The last name holds path separators and gives no theme at all, not the
    // previous one.
    const struct {
        QString space;
        QString key;
        QString value;
        std::optional<QString> inForce;
    } steps[] = {
        {gnome, QStringLiteral("icon-theme"), QStringLiteral("Papirus"), QStringLiteral("Papirus")},
        {plasma, QStringLiteral("Theme"), QStringLiteral("breeze-dark"), QStringLiteral("breeze-dark")},
        {gnome, QStringLiteral("icon-theme"), QStringLiteral("Yaru"), QStringLiteral("breeze-dark")},
        {plasma, QStringLiteral("Theme"), QStringLiteral(""), QStringLiteral("Yaru")},
        {gnome, QStringLiteral("icon-theme"), QStringLiteral("../../etc"), std::nullopt},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QString(step.space + u' ' + step.value).toStdString());
        const qsizetype before = changes.count();
        portal.set(step.space, step.key, step.value);
        // A signal is expected even for the step to Yaru, where the theme in force stays
        // breeze-dark.
        ASSERT_EVENTUALLY(changes.count() > before);
        EXPECT_EQ(look->iconTheme(), step.inForce);
    }
    look.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
}

// The interface font and text scale the desktop gives on the portal are read at the start and
// followed: Plasma's font before GNOME's beside it, and a scale out of all reason says nothing.
TEST(SystemLookTest, ThePortalsFontAndTextScaleAreFollowedLive)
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
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    const QString plasma = QStringLiteral("org.kde.kdeglobals.General");
    portal.hold(gnome, QStringLiteral("font-name"), QStringLiteral("Cantarell 11"));
    portal.hold(gnome, QStringLiteral("text-scaling-factor"), 1.25);
    ASSERT_TRUE(desktop.registerVirtualObject(kPortalPath, &portal));
    ASSERT_TRUE(desktop.registerService(kPortalService));

    std::unique_ptr<SystemLook> look(SystemLook::portalLook(program));
    QSignalSpy changes(look.get(), &SystemLook::changed);
    ASSERT_EVENTUALLY(changes.count() >= 1);
    // Stops the test here if no font was read, since the next lines dereference the optional.
    ASSERT_TRUE(look->font());
    EXPECT_EQ(look->font()->family(), QStringLiteral("Cantarell"));
    EXPECT_DOUBLE_EQ(look->font()->pointSizeF(), 11);
    EXPECT_EQ(look->textScale(), std::optional<double>(1.25));
    // Each step keeps what earlier ones set. "Inter Bold 12" gives the family Inter, without the
    // style word and size; Plasma's value is a comma-separated font description whose first field
    // is the family. Ubuntu is hidden behind Noto Sans until Plasma's value is emptied. A scale of
    // 40.0 gives nothing: it is neither clamped nor replaced by the earlier 1.5, and the font is
    // not affected.
    const struct {
        QString space;
        QString key;
        QVariant value;
        QString family;
        std::optional<double> scale;
    } steps[] = {
        {gnome, QStringLiteral("font-name"), QStringLiteral("Inter Bold 12"), QStringLiteral("Inter"), 1.25},
        {plasma, QStringLiteral("font"), QStringLiteral("Noto Sans,10,-1,5,50,0,0,0,0,0"), QStringLiteral("Noto Sans"), 1.25},
        {gnome, QStringLiteral("font-name"), QStringLiteral("Ubuntu 11"), QStringLiteral("Noto Sans"), 1.25},
        {plasma, QStringLiteral("font"), QStringLiteral(""), QStringLiteral("Ubuntu"), 1.25},
        {gnome, QStringLiteral("text-scaling-factor"), 1.5, QStringLiteral("Ubuntu"), 1.5},
        {gnome, QStringLiteral("text-scaling-factor"), 40.0, QStringLiteral("Ubuntu"), std::nullopt},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QString(step.space + u' ' + step.value.toString()).toStdString());
        const qsizetype before = changes.count();
        portal.set(step.space, step.key, step.value);
        ASSERT_EVENTUALLY(changes.count() > before);
        ASSERT_TRUE(look->font());
        EXPECT_EQ(look->font()->family(), step.family);
        EXPECT_EQ(look->textScale(), step.scale);
    }
    look.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
}

// The answer has three states: dark, light and no statement. No preference and a value of the
// wrong type both give nullopt, which is not the same as light. A value still wrapped in a
// QDBusVariant is unwrapped first.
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
    // Each part is scaled to a byte and packed as red, green, blue: 0.0 gives 00, 122/255 gives 7A
    // and 1.0 gives FF.
    EXPECT_EQ(SystemLook::rgbFromAccentColor(QVariantList{0.0, 122.0 / 255, 1.0}), 0x007AFFu);
    // Values outside 0…1 mean the desktop has no accent.
    EXPECT_EQ(SystemLook::rgbFromAccentColor(QVariantList{-1.0, 0.5, 0.5}), std::nullopt);
    // A list that is too short and a value that is no list give no accent either, so the reader
    // never indexes past what the desktop sent.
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
    // The shared look is only pointed to and lives on this test's stack, so it must be taken out
    // again before the test returns.
    SystemLook::setShared(&look);
    QSignalSpy changes(&look, &SystemLook::changed);
    look.setDark(true);
    // Setting the same value again must not emit, which is why a single change is counted below.
    look.setDark(true);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(SystemLook::shared().isDark());
    // Null brings back the standard look, the very same object as before and not a new one.
    SystemLook::setShared(nullptr);
    EXPECT_EQ(&SystemLook::shared(), &standard);
}

}
