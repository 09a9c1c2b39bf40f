/*
 * Turns a folder's item count and size into the caption texts of its card. The overloads taking a
 * folder first check whether it could be read, then pass its count and size to the overloads
 * taking plain values, where the wording is chosen. Nothing is stored, so a caption changes when
 * it is asked for again.
 */
#include "browser/views/FolderCaptions.h"

#include "settings/FolderIcon.h"

#include "platform/FileItem.h"
#include "browser/views/SizeText.h"
#include "platform/Counts.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace FolderCaptions {

QString countText(std::optional<int> itemCount)
{
    if (!itemCount)
        return QCoreApplication::translate("FolderCard", "Counting…");
    return Counts::items(*itemCount);
}

QString sizeCaption(std::optional<int> itemCount, std::optional<qint64> size)
{
    // An unset count does not equal 0, so a folder still being counted is not called empty.
    if (itemCount == 0)
        return QCoreApplication::translate("FolderCard", "Empty");
    if (size)
        return SizeText::byteCount(*size);
    return QCoreApplication::translate("FolderCard", "Calculating size…");
}

QString captionUnderName(std::optional<int> itemCount, std::optional<qint64> size, bool withSize)
{
    if (itemCount == 0)
        return QCoreApplication::translate("FolderCard", "Empty");
    // A known size is held back until the count is known as well, so the size never follows
    // "Counting…".
    if (itemCount && withSize && size)
        return countText(itemCount) + QStringLiteral(" · ") + SizeText::byteCount(*size);
    return countText(itemCount);
}

QString shortCaptionUnderName(std::optional<int> itemCount)
{
    if (itemCount == 0)
        return QCoreApplication::translate("FolderCard", "Empty");
    return countText(itemCount);
}

namespace {
bool unreadable(const FileItem &folder)
{
    // A folder without contents is not unreadable; it goes on to the counting and calculating
    // texts.
    return folder.contents() && folder.contents()->unreadable;
}
}

QString countText(const FileItem &folder)
{
    return unreadable(folder) ? kUnknown : countText(folder.itemCount());
}

QString sizeCaption(const FileItem &folder)
{
    return unreadable(folder) ? kUnknown : sizeCaption(folder.itemCount(), folder.size);
}

QString captionUnderName(const FileItem &folder, bool withSize)
{
    return unreadable(folder) ? kUnknown : captionUnderName(folder.itemCount(), folder.size, withSize);
}

QString shortCaptionUnderName(const FileItem &folder)
{
    return unreadable(folder) ? kUnknown : shortCaptionUnderName(folder.itemCount());
}

QRectF faceRect(bool systemLook, qreal w, const QRectF &systemFace)
{
    return FolderIcon::faceRect(systemLook, w, systemFace);
}

qreal cardScale(qreal width)
{
    // A width of 264 gives 1.2, while 110 gives 0.5 and is raised to 0.8.
    return std::clamp(width / 220.0, 0.8, 1.3);
}

}
