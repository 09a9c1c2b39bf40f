/*
 * Answers how the desktop wants the program to look and behave: dark or light, accent colour,
 * motion, event sounds, icon theme, font and text scale. The portal-backed look asks for all
 * values once, asynchronously, and listens for single changes; both paths end in apply(), which
 * stores the value, and changed() then tells listeners to read again. The fixed look takes its
 * values from setters instead. shared() returns the look given to setShared(), or else one made on
 * first use, fixed under tests and portal-backed otherwise.
 */
#include "platform/SystemLook.h"

#include "platform/AssignChanged.h"
#include "platform/DesktopFont.h"
#include "platform/ProcessInfo.h"
#include "platform/SharedInstances.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kSystemLookPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSystemLookInterface = QStringLiteral("org.freedesktop.portal.Settings");

// These namespaces are both requested in ReadAll and matched in apply(); a new one has to be added
// in both places, or its first value is not asked for.
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeSound = QStringLiteral("org.gnome.desktop.sound");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kKdeIcons = QStringLiteral("org.kde.kdeglobals.Icons");
const QString kKdeGeneral = QStringLiteral("org.kde.kdeglobals.General");

// Portal values arrive wrapped in one or more D-Bus variants.
QVariant unwrapped(QVariant value)
{
    // Peels one layer each round: a variant holding a variant holding 1 comes out as 1, and a
    // plain value passes through untouched.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

using Namespaces = QMap<QString, QVariantMap>;

// The desktop's look over the settings portal, with the palette's lightness where the
// portal is silent. Values arrive asynchronously; until then the palette decides.
class PortalSystemLook final : public SystemLook {
    Q_OBJECT
public:
    PortalSystemLook(QDBusConnection bus, QObject *parent) : SystemLook(parent)
    {
        // QtDBus can only turn the reply's nested map into this type once it is registered;
        // without it the reply below would count as an error.
        qDBusRegisterMetaType<Namespaces>();
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
        // Without a bus the palette and the default values answer, and the event filter is already
        // in place.
        if (!bus.isConnected())
            return;
        // Subscribed before the values are requested, so a change made between the two steps is
        // not missed.
        bus.connect(kService, kSystemLookPath, kSystemLookInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QDBusMessage)));
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kSystemLookPath, kSystemLookInterface, QStringLiteral("ReadAll"));
        call << QStringList{kAppearance, kGnomeInterface, kGnomeSound, kKdeGlobals, kKdeIcons, kKdeGeneral};
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusPendingReply<Namespaces> reply = *finished;
            // After an error or the two-second timeout nothing is stored, and later SettingChanged
            // signals can still fill the values in.
            if (reply.isError())
                return;
            const Namespaces namespaces = reply.value();
            for (auto space = namespaces.begin(); space != namespaces.end(); ++space) {
                for (auto it = space->begin(); it != space->end(); ++it)
                    apply(space.key(), it.key(), unwrapped(*it));
            }
            // Sent once, after the whole reply is stored, so listeners don't react to a
            // half-filled look.
            Q_EMIT changed();
        });
    }

    bool isDark() const override
    {
        if (m_dark)
            return *m_dark;
        // Lightness runs from 0 to 255: a window colour of #202020 has 32 and is dark, #F0F0F0 has
        // 240 and is light.
        const QColor window = QGuiApplication::palette().color(QPalette::Window);
        return window.lightness() < 128;
    }
    quint32 accentRGB() const override
    {
        if (m_accent)
            return *m_accent;
        return kDefaultAccent;
    }
    bool reduceMotion() const override { return m_reduceMotion; }
    bool eventSoundsOn() const override { return m_eventSounds; }
    // Plasma's own setting before the GNOME key a portal may pass on beside it.
    std::optional<QString> iconTheme() const override { return m_kdeIconTheme ? m_kdeIconTheme : m_gnomeIconTheme; }
    std::optional<QFont> font() const override { return m_kdeFont ? m_kdeFont : m_gnomeFont; }
    std::optional<double> textScale() const override { return m_textScale; }

protected:
    // The palette decides dark or light while the portal is silent.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees other objects' events too, so the watched test keeps
        // one palette change to one signal. Once m_dark is set the palette no longer affects
        // isDark().
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()
            && !m_dark)
            Q_EMIT changed();
        return SystemLook::eventFilter(watched, event);
    }

private Q_SLOTS:
    // Read from the message itself: a slot typed (QString, QString, QDBusVariant) is never
    // called for the portal's (ssv), so a change would go unseen until the next start.
    void settingChanged(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() == 3 && apply(arguments[0].toString(), arguments[1].toString(), unwrapped(arguments[2])))
            Q_EMIT changed();
    }

private:
    // Takes one portal value; true when it is one this look follows.
    bool apply(const QString &space, const QString &key, const QVariant &value)
    {
        if (space == kAppearance && key == QLatin1String("color-scheme")) {
            // A value other than 1 or 2 empties m_dark, which hands the decision back to the
            // palette.
            m_dark = darkFromColorScheme(value);
        } else if (space == kAppearance && key == QLatin1String("accent-color")) {
            m_accent = rgbFromAccentColor(value);
        } else if (space == kGnomeInterface && key == QLatin1String("enable-animations")) {
            m_reduceMotion = !value.toBool();
        } else if (space == kKdeGlobals && key == QLatin1String("AnimationDurationFactor")) {
            bool ok = false;
            const double factor = value.toDouble(&ok);
            // Shares its field with the GNOME key above, so the value applied last decides. In the
            // first reply that is this one, because the map is walked in sorted order and
            // org.gnome comes before org.kde. A factor of 0 reduces motion, 0.5 does not, and text
            // that is no number counts as not reduced.
            m_reduceMotion = ok && factor <= 0;
        } else if (space == kGnomeSound && key == QLatin1String("event-sounds")) {
            m_eventSounds = value.toBool();
        } else if (space == kGnomeInterface && key == QLatin1String("icon-theme")) {
            m_gnomeIconTheme = themeName(value);
        } else if (space == kKdeIcons && key == QLatin1String("Theme")) {
            m_kdeIconTheme = themeName(value);
        } else if (space == kGnomeInterface && key == QLatin1String("font-name")) {
            m_gnomeFont = DesktopFont::fromPango(value.toString());
        } else if (space == kKdeGeneral && key == QLatin1String("font")) {
            m_kdeFont = DesktopFont::fromQtText(value.toString());
        } else if (space == kGnomeInterface && key == QLatin1String("text-scaling-factor")) {
            bool ok = false;
            const double scale = value.toDouble(&ok);
            // A scale of 1.25 is kept; 0.1, 8 or an unreadable value clears the earlier scale
            // instead of leaving it in force.
            m_textScale = ok && scale >= 0.5 && scale <= 4 ? std::optional<double>(scale) : std::nullopt;
        } else {
            return false;
        }
        // True even when the value was unusable, since clearing a field can change the look as
        // well.
        return true;
    }

    std::optional<bool> m_dark;
    std::optional<quint32> m_accent;
    bool m_reduceMotion = false;
    // A name that is no theme's folder name says nothing.
    static std::optional<QString> themeName(const QVariant &value)
    {
        // "breeze-dark" passes; "../icons" or ".hidden" is refused, as it would act as a path or a
        // hidden folder.
        const QString theme = value.toString().trimmed();
        if (theme.isEmpty() || theme.contains(QLatin1Char('/')) || theme.startsWith(QLatin1Char('.')))
            return std::nullopt;
        return theme;
    }

    bool m_eventSounds = true;
    std::optional<QString> m_gnomeIconTheme;
    std::optional<QString> m_kdeIconTheme;
    std::optional<QFont> m_gnomeFont;
    std::optional<QFont> m_kdeFont;
    std::optional<double> m_textScale;
};

// g_installed belongs to whoever set it; g_own is created and deleted here.
SystemLook *g_installed = nullptr;
SystemLook *g_own = nullptr;

}

SystemLook::SystemLook(QObject *parent)
    : QObject(parent)
{
}

SystemLook::~SystemLook()
{
    // Clears the pointers that name this object, so the next shared() call falls back to another
    // look instead of returning a deleted one.
    if (g_installed == this)
        g_installed = nullptr;
    if (g_own == this)
        g_own = nullptr;
}

SystemLook &SystemLook::shared()
{
    if (g_installed)
        return *g_installed;
    if (!g_own) {
        // Under a test host the desktop's look would make results depend on the machine.
        if (ProcessInfo::isRunningTests())
            g_own = new FixedSystemLook;
        else
            g_own = new PortalSystemLook(QDBusConnection::sessionBus(), nullptr);
        // The destructor resets g_own to null, so a shared() call after the reset builds a new
        // look.
        SharedInstances::registerReset([] { delete g_own; });
    }
    return *g_own;
}

// Makes a separate look on the given bus; shared() doesn't return it unless it is passed to
// setShared().
SystemLook *SystemLook::portalLook(const QDBusConnection &bus, QObject *parent)
{
    return new PortalSystemLook(bus, parent);
}

void SystemLook::setShared(SystemLook *look)
{
    // Null goes back to the look made by shared(). No changed() is sent here, and connections to
    // the earlier look stay with that object.
    g_installed = look;
}

std::optional<bool> SystemLook::darkFromColorScheme(const QVariant &value)
{
    bool ok = false;
    const uint scheme = unwrapped(value).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

std::optional<quint32> SystemLook::rgbFromAccentColor(const QVariant &value)
{
    const QVariant inner = unwrapped(value);
    double channels[3] = {-1, -1, -1};
    // A D-Bus structure arrives still packed and has to be streamed out in order; a plain list of
    // three numbers is accepted too.
    if (inner.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = inner.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::StructureType)
            return std::nullopt;
        argument.beginStructure();
        argument >> channels[0] >> channels[1] >> channels[2];
        argument.endStructure();
    } else {
        const QVariantList list = inner.toList();
        if (list.size() != 3)
            return std::nullopt;
        for (int i = 0; i < 3; ++i)
            channels[i] = list[i].toDouble();
    }
    quint32 rgb = 0;
    for (double channel : channels) {
        // Written as a negated range test so that NaN fails it too. One bad channel drops the
        // whole colour.
        if (!(channel >= 0 && channel <= 1))
            return std::nullopt;
        // Each round moves the earlier channels up a byte, leaving red on top: (1.0, 0.5, 0.0)
        // becomes 255, 128 and 0, so 0xFF8000.
        rgb = (rgb << 8) | quint32(std::lround(channel * 255));
    }
    return rgb;
}

FixedSystemLook::FixedSystemLook(QObject *parent)
    : SystemLook(parent)
{
}

// Like the setters below, leaves the field and the signal to assignChanged. changed() doesn't say
// which value moved, so listeners read back what they need.
void FixedSystemLook::setDark(bool dark)
{
    assignChanged(this, m_dark, dark, &FixedSystemLook::changed);
}

void FixedSystemLook::setAccentRGB(quint32 rgb)
{
    assignChanged(this, m_accent, rgb, &FixedSystemLook::changed);
}

void FixedSystemLook::setReduceMotion(bool reduce)
{
    assignChanged(this, m_reduceMotion, reduce, &FixedSystemLook::changed);
}

void FixedSystemLook::setEventSoundsOn(bool on)
{
    assignChanged(this, m_eventSounds, on, &FixedSystemLook::changed);
}

void FixedSystemLook::setIconTheme(const std::optional<QString> &theme)
{
    assignChanged(this, m_iconTheme, theme, &FixedSystemLook::changed);
}

void FixedSystemLook::setFont(const std::optional<QFont> &font)
{
    assignChanged(this, m_font, font, &FixedSystemLook::changed);
}

void FixedSystemLook::setTextScale(std::optional<double> scale)
{
    assignChanged(this, m_textScale, scale, &FixedSystemLook::changed);
}

#include "SystemLook.moc"
