#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class QDBusConnection;

// The desktop's appearance: dark or light, its accent colour, whether it wants reduced
// motion, whether its event sounds are on, its icon theme, interface font and text scale.
// Read from the desktop portal (org.freedesktop.appearance: color-scheme, accent-color; the
// desktop's own animation, event-sound, icon, font and text-scale settings where the portal
// passes them on), else from the application palette's lightness. Tests install a double with setShared(). Main thread.
class SystemLook : public QObject {
    Q_OBJECT
public:
    ~SystemLook() override;

    // The look in force: the desktop's, unless a test installed another one.
    static SystemLook &shared();
    // Installs `look` as the shared one (not owned); nullptr restores the desktop's.
    static void setShared(SystemLook *look);
    // The desktop's look as the settings portal on `bus` gives it (the session bus for the
    // program, a private one for tests).
    static SystemLook *portalLook(const QDBusConnection &bus, QObject *parent = nullptr);

    virtual bool isDark() const = 0;
    // The desktop's accent colour as 0xRRGGBB in its light form.
    virtual quint32 accentRGB() const = 0;
    virtual bool reduceMotion() const = 0;
    // The desktop's switch for interface event sounds; on when the desktop does not say.
    virtual bool eventSoundsOn() const = 0;
    // The icon theme the desktop names (GNOME's icon-theme, Plasma's [Icons] Theme); none
    // when it says nothing, and the settings files decide.
    virtual std::optional<QString> iconTheme() const = 0;
    // The interface font the desktop names (Plasma's [General] font, GNOME's font-name), and
    // its text scale (GNOME's text-scaling-factor); none when it says nothing, and the
    // settings files decide.
    virtual std::optional<QFont> font() const = 0;
    virtual std::optional<double> textScale() const = 0;

    // Readings of the portal's values, for the desktop look and its tests.
    // color-scheme: 1 prefers dark, 2 prefers light, 0 or anything else says nothing.
    static std::optional<bool> darkFromColorScheme(const QVariant &value);
    // accent-color: a (ddd) tuple of sRGB fractions; values outside 0…1 mean "unset".
    static std::optional<quint32> rgbFromAccentColor(const QVariant &value);

    // The accent the palette falls back on when the desktop names none.
    static constexpr quint32 kDefaultAccent = 0x007AFF;

Q_SIGNALS:
    // Any of the values above changed.
    void changed();

protected:
    explicit SystemLook(QObject *parent = nullptr);
};

// A look that tests set value by value; emits changed() on every real change.
class FixedSystemLook final : public SystemLook {
    Q_OBJECT
public:
    explicit FixedSystemLook(QObject *parent = nullptr);
    bool isDark() const override { return m_dark; }
    quint32 accentRGB() const override { return m_accent; }
    bool reduceMotion() const override { return m_reduceMotion; }
    bool eventSoundsOn() const override { return m_eventSounds; }
    std::optional<QString> iconTheme() const override { return m_iconTheme; }
    std::optional<QFont> font() const override { return m_font; }
    std::optional<double> textScale() const override { return m_textScale; }

    void setDark(bool dark);
    void setAccentRGB(quint32 rgb);
    void setReduceMotion(bool reduce);
    void setEventSoundsOn(bool on);
    void setIconTheme(const std::optional<QString> &theme);
    void setFont(const std::optional<QFont> &font);
    void setTextScale(std::optional<double> scale);

private:
    bool m_dark = false;
    quint32 m_accent = kDefaultAccent;
    bool m_reduceMotion = false;
    bool m_eventSounds = true;
    std::optional<QString> m_iconTheme;
    std::optional<QFont> m_font;
    std::optional<double> m_textScale;
};
