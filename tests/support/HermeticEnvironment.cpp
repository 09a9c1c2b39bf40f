#include "HermeticEnvironment.h"

#include <QDir>
#include <QFile>
#include <QIcon>

#include <unistd.h>

namespace {

constexpr const char *kMarker = "QUENDO_TEST_ENVIRONMENT";

// Variables through which a desktop session, a developer's tools or Qt's own overrides would
// reach a test: each is removed, so a test passes alike on a bare server and on a desktop.
const char *const kRemoved[] = {
    // The session: its display, buses, desktop and helpers.
    "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_DESKTOP", "XDG_SESSION_TYPE", "XDG_SESSION_CLASS", "XDG_SESSION_ID", "XDG_SEAT", "XDG_VTNR",
    "DESKTOP_SESSION", "GDMSESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "KDE_SESSION_UID",
    "GNOME_DESKTOP_SESSION_ID", "GNOME_SHELL_SESSION_MODE", "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN",
    "AT_SPI_BUS_ADDRESS", "SSH_AUTH_SOCK", "GPG_AGENT_INFO", "XMODIFIERS", "GTK_IM_MODULE", "QT_IM_MODULE",
    "GTK_THEME", "GTK_MODULES", "BROWSER", "TERMINAL", "USBMUXD_SOCKET_ADDRESS",
    // Qt's look and scale overrides.
    "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
    "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
    "QT_PLUGIN_PATH", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_MEDIA_BACKEND",
    // The language: the C locale stands.
    "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES",
    "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
    // Where developer tools keep their packages.
    "CARGO_HOME", "RUSTUP_HOME", "GOPATH", "GOBIN", "NVM_DIR", "NVM_BIN", "NODE_PATH", "npm_config_prefix",
    "NPM_CONFIG_PREFIX", "PYTHONUSERBASE", "VIRTUAL_ENV", "CONDA_PREFIX", "PYENV_ROOT", "PIPX_HOME",
    "PIPX_BIN_DIR", "HOMEBREW_PREFIX", "HOMEBREW_CELLAR", "HOMEBREW_REPOSITORY", "GEM_HOME", "GEM_PATH",
    // A developer's git settings.
    "GIT_DIR", "GIT_WORK_TREE", "GIT_CONFIG_GLOBAL", "GIT_CONFIG_SYSTEM", "GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL",
    "GIT_COMMITTER_NAME", "GIT_COMMITTER_EMAIL",
};

// Fonts of the packages the project installs, the families Debian's configuration picks
// for each generic name, and the system's caches of them (read only).
QByteArray fontConfiguration(const QString &cache)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
    for (const char *folder : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/truetype/dejavu"})
        text += QByteArray("  <dir>") + folder + "</dir>\n";
    text += "  <cachedir>/var/cache/fontconfig</cachedir>\n  <cachedir>" + QFile::encodeName(cache) + "</cachedir>\n";
    // A family asked for and not found falls back to sans-serif (the rule comes first, so the
    // aliases below then apply to it too); Qt asks for "Sans Serif" when no font is set.
    text += "  <match target=\"pattern\"><test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>sans-serif</string></test>"
            "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>serif</string></test>"
            "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>monospace</string></test>"
            "<edit name=\"family\" mode=\"append_last\"><string>sans-serif</string></edit></match>\n";
    text += "  <alias><family>Sans Serif</family><prefer><family>Noto Sans</family></prefer></alias>\n";
    const char *const generic[][3] = {
        {"sans-serif", "Noto Sans", "DejaVu Sans"},
        {"serif", "Noto Serif", "DejaVu Serif"},
        {"monospace", "Noto Sans Mono", "DejaVu Sans Mono"},
    };
    for (const auto &row : generic) {
        text += QByteArray("  <alias><family>") + row[0] + "</family><prefer><family>" + row[1] + "</family><family>"
            + row[2] + "</family><family>Noto Color Emoji</family></prefer></alias>\n";
    }
    // Drawn as Debian draws by default: grey-scale antialiasing with slight hinting.
    text += "  <match target=\"font\"><edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>"
            "<edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>"
            "<edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>"
            "<edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>"
            "<edit name=\"lcdfilter\" mode=\"assign\"><const>lcddefault</const></edit></match>\n";
    text += "</fontconfig>\n";
    return text;
}

}

namespace HermeticEnvironment {

QString programPath()
{
    return QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin");
}

void apply(const QString &home)
{
    // A test program started by a test (to run one test in a child) keeps the environment
    // its parent made and handed it, display and bus included.
    if (qEnvironmentVariableIsSet(kMarker))
        return;
    qputenv(kMarker, "1");
    for (const char *name : kRemoved)
        qunsetenv(name);
    qputenv("LANG", "C.UTF-8");
    qputenv("TZ", "UTC");
    qputenv("PATH", QFile::encodeName(programPath()));
    // No bus answers at these addresses: a test that wants a bus starts its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home) + "/no-session-bus");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home) + "/no-system-bus");

    const QString fonts = home + QStringLiteral("/fonts.conf");
    QDir().mkpath(home + QStringLiteral("/font-cache"));
    QFile file(fonts);
    if (file.open(QIODevice::WriteOnly))
        file.write(fontConfiguration(home + QStringLiteral("/font-cache")));
    qputenv("FONTCONFIG_FILE", QFile::encodeName(fonts));
    qunsetenv("FONTCONFIG_PATH");
}

void useIconThemes(const QString &home)
{
    const QString icons = home + QStringLiteral("/icons");
    QDir().mkpath(icons);
    for (const char *theme : {"breeze", "breeze-dark"})
        ::symlink(QByteArray(QByteArray("/usr/share/icons/") + theme).constData(), QFile::encodeName(icons + u'/' + QLatin1String(theme)).constData());
    QIcon::setThemeSearchPaths({icons});
}

}
