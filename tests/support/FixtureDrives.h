#pragma once

#include "TempHome.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Makes a folder of the home that the program takes for a mounted local drive: the home's
// own mount table (which TempHome gives the Trash) lists it. Returns its absolute path.
inline QString fixtureDrive(TempHome &home, const QString &relative)
{
    const QString at = home.folder(relative);
    QFile table(home.path(QStringLiteral(".system/mountinfo")));
    if (table.open(QIODevice::Append)) {
        static int id = 100;
        ++id;
        // Spaces and the like are written as the kernel writes them.
        QByteArray point;
        for (const char c : QFile::encodeName(at))
            point += c == ' ' || c == '\t' || c == '\n' || c == '\\'
                ? QByteArray("\\") + QByteArray::number(uchar(c), 8).rightJustified(3, '0')
                : QByteArray(1, c);
        table.write(QByteArray::number(id) + " 1 254:" + QByteArray::number(id) + " / " + point
                    + " rw,relatime shared:1 - ext4 /dev/fixture" + QByteArray::number(id) + " rw\n");
    }
    return at;
}
