/*
 * Answers two questions about a path from its extended attributes and from the kernel's mount
 * table.
 */
#include "tools/clean/DownloadMarks.h"

#include "platform/Volumes.h"
#include "platform/Xattr.h"

#include <QFile>

namespace BrushUp {

bool wasDownloaded(const QString &path)
{
    // Either attribute is enough.
    for (const char *name : {"xdg.origin.url", "xdg.referrer.url"})
        if (Xattr::read(path, QString::fromLatin1(name), Xattr::Links::NoFollow))
            return true;
    return false;
}

bool isMountPoint(const QString &path)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    // A mount table that cannot be opened gives the same answer as no match.
    if (path.isEmpty() || !table.open(QIODevice::ReadOnly))
        return false;
    const QList<MountEntry> entries = Volumes::parseMountInfo(table.readAll());
    // Both sides are normalized, so an accented letter matches in composed and decomposed form.
    for (const MountEntry &entry : entries)
        if (entry.mountPoint.normalized(QString::NormalizationForm_C) == path.normalized(QString::NormalizationForm_C))
            return true;
    return false;
}

}
