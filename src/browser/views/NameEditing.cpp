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
    if (dot <= 0)
        return {0, whole};
    return {0, dot};
}

int nameMaxBytes(const QString &folderPath)
{
    return NameFit::maxBytes(folderPath);
}

std::optional<QString> typedNameRefusal(const QString &typed, int maxBytes)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return QCoreApplication::translate("RenameField", "Type a name.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QCoreApplication::translate("RenameField", "A name can't be “.” or “..”.");
    if (name.contains(QLatin1Char('/')))
        return QCoreApplication::translate("RenameField", "A name can't contain “/”.");
    if (name.contains(QChar(0)))
        return QCoreApplication::translate("RenameField", "A name can't contain a null character.");
    if (name.toUtf8().size() > maxBytes)
        return QCoreApplication::translate("RenameField", "That name is too long.");
    return std::nullopt;
}

}
