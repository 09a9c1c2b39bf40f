#pragma once

#include "browser/model/FileGroups.h"
#include "browser/views/IconGridLayout.h"
#include "browser/views/ViewLook.h"
#include "platform/FileItem.h"
#include "settings/FolderPalette.h"

#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;

// How the icon grid draws its tiles: folder cards (a folder icon with its facts on the
// face and its name under it), group cards, file cards (a preview well over a name row)
// and section headings. Pure drawing, with the measures the grid lays out by.
namespace TilePainter {

struct Metrics {
    IconGrid::SizeSpec spec;
    QFont label;          // the name under a folder
    QFont caption;        // the facts under a compact folder's name
    QFont fileName;       // the file card's name
    QFont fileSubtitle;   // kind and size
    QFont header;         // section headings
    qreal folderTileWidth = 0;
    qreal folderTileHeight = 0;
    qreal fileTileHeight = 0;
    qreal headerHeight = 0;

    static Metrics of(IconSize size);

    // Where the parts of a tile lie.
    QRectF folderIconRect(const QRectF &tile) const;
    QRectF folderLabelRect(const QRectF &tile) const;  // the name's frame (two lines)
    QRectF folderInfoRect(const QRectF &tile, bool systemLook) const; // the info button
    QRectF fileWellRect(const QRectF &tile) const;
    QRectF fileNameRect(const QRectF &tile) const;     // the name's line
    QRectF fileMenuRect(const QRectF &tile) const;     // the "More" glyph; empty in mini cards
    qreal renameFontSize(bool fileCard) const;
};

// The symbol a folder shows: the picked one, else its automatic one.
QString folderSymbol(const FileItem &item);
// The folder palette of a picked colour (none: the default colours).
std::optional<FolderPalette> folderPalette(std::optional<quint32> pickedColour);
// Whether folders are drawn in the desktop's own look.
bool systemLook(const ViewLook &look);

void paintFolderCard(QPainter &painter, const QRectF &tile, const FileItem &item, bool selected, bool hovered,
                     bool editing, const Metrics &metrics, const ViewLook &look);
// `total`: the group's bytes, taken once by the caller (ListRows::groupFacts), not per paint.
void paintGroupCard(QPainter &painter, const QRectF &tile, const FileGroup &group, qint64 total, const Metrics &metrics,
                    const ViewLook &look);
void paintFileCard(QPainter &painter, const QRectF &tile, const FileItem &item, bool selected, bool editing,
                   const QImage &thumbnail, const Metrics &metrics, const ViewLook &look);
// The whole name of a compact folder card, in a pill laid from the top of its label.
void paintWholeNamePill(QPainter &painter, const QRectF &labelRect, const QString &name, bool selected,
                        const Metrics &metrics, const ViewLook &look);
// "Folders", "Files", "By kind" or "By date added".
QString sectionTitle(const IconGrid::Section &section, GroupMode groupMode);
void paintSectionHeader(QPainter &painter, const QRectF &rect, const IconGrid::Section &section, const QString &title,
                        const Metrics &metrics, const ViewLook &look);
// The clickable part of the folders heading.
QRectF foldingHeaderHitRect(const QRectF &rect, const QString &title, int count, const Metrics &metrics);
// A page-shaped kind icon `size` high and 0.78 × size wide.
void paintKindPage(QPainter &painter, const QRectF &box, FileCategory category, const QString &extension,
                   qreal size, const ViewLook &look);

// The mark of a symbolic link: a small round badge with a curved arrow, at the bottom left
// of `icon`, `side` points across.
void paintLinkBadge(QPainter &painter, const QRectF &icon, qreal side, const ViewLook &look);
// Where paintLinkBadge draws it.
QRectF linkBadgeRect(const QRectF &icon, qreal side);

// Thumbnails: whether a file's category may show one, whether it fills the well, and
// the size asked for a well `wellWidth` points wide (bucketed to 40-point steps).
bool showsThumbnail(const FileItem &item);
bool fillsWell(const FileItem &item);
QSizeF thumbnailRequest(const FileItem &item, qreal wellWidth);
qreal thumbnailBucket(qreal width);

}
