#include "browser/preview/PeekTexts.h"

#include "platform/FileItem.h"
#include "browser/model/Peek.h"

#include <QCoreApplication>

namespace PeekTexts {

QString positionText(const Peek &peek)
{
    return QCoreApplication::translate("Peek", "%1 of %2").arg(peek.index + 1).arg(peek.paths.size());
}

QString itemCountText(int count)
{
    // English reads right without a loaded translation; translations give their plurals.
    return count == 1 ? QCoreApplication::translate("Peek", "%n item", nullptr, count)
                      : QCoreApplication::translate("Peek", "%n items", nullptr, count);
}

std::optional<QString> placeholderText(const FileItem &item)
{
    // Files kept only in a cloud do not exist here, so the one case is a download in progress.
    if (item.category == FileCategory::downloading)
        return QCoreApplication::translate("Peek", "Still downloading");
    return std::nullopt;
}

}
