/*
 * Finds the name of the system in an os-release file and remembers it with the path it came from.
 * systemName() answers from that memory while the path is still the current one; otherwise it
 * reads the file with the mutex released, so other callers don't wait on the disk.
 */
#include "platform/OsRelease.h"

#include <QFile>
#include <QMutex>

namespace {

QString g_path = QStringLiteral("/etc/os-release");
QMutex g_mutex;
// Texts ask for the name as they are built: the file is read once per path, not per text.
QString g_readPath;
QString g_name;

QString unquote(QString value)
{
    value = value.trimmed();
    // A lone quote mark both starts and ends with itself, so the length check leaves it as it is.
    if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) && value.endsWith(value.front()))
        value = value.mid(1, value.size() - 2);
    return value;
}

}

QString OsRelease::field(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // With the equals sign in the prefix, a search for VERSION passes over a VERSION_ID line.
    const QString prefix = key + u'=';
    // os-release is a few lines; a larger file is not one.
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(prefix))
            return unquote(text.mid(prefix.size()));
    }
    return {};
}

QString OsRelease::systemNameFrom(const QString &path)
{
    if (const QString pretty = field(path, QStringLiteral("PRETTY_NAME")); !pretty.isEmpty())
        return pretty;
    if (const QString name = field(path, QStringLiteral("NAME")); !name.isEmpty())
        return name;
    return QStringLiteral("Linux");
}

QString OsRelease::systemName()
{
    QString path;
    {
        QMutexLocker lock(&g_mutex);
        // A null QString equals an empty one, so without the null check an empty path would count
        // as already read.
        if (!g_readPath.isNull() && g_readPath == g_path)
            return g_name;
        path = g_path;
    }
    const QString name = systemNameFrom(path);
    QMutexLocker lock(&g_mutex);
    // The path may have changed during the read; the name then goes to this caller but is not
    // remembered.
    if (g_path == path) {
        g_readPath = path;
        g_name = name;
    }
    return name;
}

void OsRelease::setPathForTesting(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_path = path;
    g_readPath.clear();
}
