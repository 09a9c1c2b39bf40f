#pragma once

#include <QFile>

// Whether a library whose file name holds `name` is mapped into this process now.
inline bool mappedLibrary(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}
