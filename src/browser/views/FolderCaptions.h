#pragma once

#include <QRectF>
#include <QString>

#include <optional>

struct FileItem;

// The texts written on and under folder cards, and where a folder drawing's front face is.
namespace FolderCaptions {

// The text of a count or size that could not be read: unknown, never 0.
inline const QString kUnknown = QStringLiteral("—");

// "Counting…" until the folder's items are counted, then "12 items" ("1 item").
QString countText(std::optional<int> itemCount);
// "Empty" for an empty folder, else its size, else "Calculating size…".
QString sizeCaption(std::optional<int> itemCount, std::optional<qint64> size);
// The caption under a compact card's name: "Empty"; the count and, when `withSize` and
// the size is known, " · " and the size; else the count text.
QString captionUnderName(std::optional<int> itemCount, std::optional<qint64> size, bool withSize);
// The shorter caption used when the long one does not fit: "Empty" or the count text.
QString shortCaptionUnderName(std::optional<int> itemCount);

// The same texts for a folder item; "—" for a folder that could not be read.
QString countText(const FileItem &folder);
QString sizeCaption(const FileItem &folder);
QString captionUnderName(const FileItem &folder, bool withSize);
QString shortCaptionUnderName(const FileItem &folder);

// The face rectangle of the system folder image in unit coordinates, used when it
// cannot be measured.
inline constexpr QRectF kDefaultSystemFace{0.043, 0.262, 0.914, 0.606};

// The rectangle inside a folder icon box of `width` × 0.88 `width` that holds the
// drawing's front face. `systemLook`: the system folder image (face measured as
// `systemFace` in unit coordinates), else the program's own drawing.
QRectF faceRect(bool systemLook, qreal width, const QRectF &systemFace = kDefaultSystemFace);

// The card's text scale: width / 220, within 0.8 … 1.3.
qreal cardScale(qreal width);

}
