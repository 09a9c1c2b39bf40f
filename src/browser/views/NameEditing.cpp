/*
 * Finds the part of a name to select and asks NameFit for the byte limit.
 */
#include "browser/views/NameEditing.h"

#include "platform/NameFit.h"

#include <QCoreApplication>
#include <QFile>

namespace NameEditing {

TextRange nameStemRange(const QString &name, bool isFolder)
{
    const int whole = int(name.size());
    if (isFolder)
        return {0, whole};
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // “a.tar.gz” selects “a.tar”; “.profile” has its last dot at 0 and is selected whole.
    if (dot <= 0)
        return {0, whole};
    return {0, dot};
}

int nameMaxBytes(const QString &folderPath)
{
    return NameFit::maxBytes(folderPath);
}

}
