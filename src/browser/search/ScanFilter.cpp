#include "browser/search/ScanFilter.h"

#include <QStringList>

#include <array>

namespace {

// Folders of the system itself: nothing of the user's lives there.
constexpr std::array kSystemRoots = {
    "/proc", "/sys", "/dev", "/run", "/boot", "/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
    "/opt", "/etc", "/var", "/tmp", "/srv", "/snap", "/lost+found",
};

// Folders with these extensions are single documents or bundles: their insides are left out.
constexpr std::array kPackageExtensions = {
    "app", "appex", "bundle", "framework", "plugin", "kext", "xpc", "photoslibrary", "photolibrary",
    "musiclibrary", "tvlibrary", "imovielibrary", "fcpbundle", "logicx", "band", "xcodeproj", "xcworkspace",
    "xcarchive", "playground", "pages", "numbers", "key", "rtfd", "sparsebundle", "lrlibrary", "aplibrary",
};

bool isUnder(const QString &path, const QString &root)
{
    return path == root || (path.startsWith(root) && path.size() > root.size() && path.at(root.size()) == u'/');
}

// Under /run live the drives the desktop mounts (/run/media/<user>/<drive>) and the network
// shares of the desktop's file layer (/run/user/<uid>/gvfs/<share>): the user's, searched.
bool isUsersPlaceUnderRun(const QStringList &parts)
{
    if (parts.size() >= 2 && parts.at(0) == QLatin1String("run") && parts.at(1) == QLatin1String("media"))
        return true;
    return parts.size() >= 4 && parts.at(0) == QLatin1String("run") && parts.at(1) == QLatin1String("user")
        && parts.at(3) == QLatin1String("gvfs");
}

} // namespace

bool skipsWhenScanning(const QString &path, const QString &home)
{
    // Inside the home only the part below it is judged: a home that itself lives under a
    // system folder (/var/home/ann) or a hidden one is still the user's.
    const bool inHome = !home.isEmpty() && isUnder(path, home);
    const QStringList parts = (inHome ? path.mid(home.size()) : path).split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.startsWith(u'.') || part == QLatin1String("node_modules"))
            return true;
    if (!inHome && !isUsersPlaceUnderRun(parts))
        for (const char *root : kSystemRoots)
            if (isUnder(path, QLatin1String(root)))
                return true;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const qsizetype dot = part.lastIndexOf(u'.');
        if (dot <= 0)
            continue;
        const QString extension = part.mid(dot + 1).toLower();
        for (const char *package : kPackageExtensions)
            if (extension == QLatin1String(package))
                return true;
    }
    return false;
}
