#include "platform/SystemLook.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusVariant>
#include <QSignalSpy>

namespace {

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
