/*
 * Works out the XDG base folders from the environment on each call, falling back to fixed
 * defaults. Nothing checks that a folder exists or makes it.
 */
#include "platform/BaseDirs.h"

#include "platform/PathText.h"

#include <QDir>

namespace {

// A variable's value as the bytes of a path.
QString variable(const char *name)
{
    // Unset and empty variables both come back empty from qgetenv(), so both lead to the fallback.
    return PathText::decode(qgetenv(name));
}

}

namespace BaseDirs {

// A relative value is ignored as if unset.
QString folder(const QString &value, const QString &fallback)
{
    return QDir::cleanPath(!value.isEmpty() && QDir::isAbsolutePath(value) ? value : fallback);
}

// Order is kept and relative parts are dropped: "/a/:b:/c" gives /a and /c. The fallback replaces
// the list only when no part is left; it is never added to it.
QStringList folders(const QString &value, const QStringList &fallback)
{
    QStringList out;
    for (const QString &part : value.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(part))
            out << QDir::cleanPath(part);
    return out.isEmpty() ? fallback : out;
}

QString configHome()
{
    return folder(variable("XDG_CONFIG_HOME"), QDir::homePath() + QStringLiteral("/.config"));
}

QString dataHome()
{
    return folder(variable("XDG_DATA_HOME"), QDir::homePath() + QStringLiteral("/.local/share"));
}

QString cacheHome()
{
    return folder(variable("XDG_CACHE_HOME"), QDir::homePath() + QStringLiteral("/.cache"));
}

QString stateHome()
{
    return folder(variable("XDG_STATE_HOME"), QDir::homePath() + QStringLiteral("/.local/state"));
}

QStringList configDirs()
{
    return folders(variable("XDG_CONFIG_DIRS"), {QStringLiteral("/etc/xdg")});
}

QStringList dataDirs()
{
    return folders(variable("XDG_DATA_DIRS"), {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
}

}
