#pragma once

#include "platform/FileCategory.h"
#include "app/pictures/QuendoWindowPicture.h"

#include <QImage>
#include <QList>
#include <QString>

class QPainter;
class QPointF;

// The two Downloads pictures of the window turn: the plain window with thirty loose
// made-up files, and the program's window with the same files sorted into a folder per
// kind. Both are still drawings at 1360 × 713 points; the turn scales them.
struct MessyFile {
    enum class Look { img, shot, pdf, dmg, txt, xls, zip, mov, md, pkg, doc };
    QString name;
    Look look;
    double x;
    double y;
    QString label;

    static const QList<MessyFile> &samples();
    static FileCategory category(Look look);
    // The kind a look is counted under ("Images", "Screenshots" …).
    static QString kind(Look look);
    // Draws one tile (120 points wide) with its top-left corner at `topLeft`.
    static void paintTile(QPainter &painter, const MessyFile &file, int index, const QPointF &topLeft, bool dark);
};

// One kind's folder of the tidied Downloads: how many of the thirty files it holds and the
// made-up bytes they take.
struct DownloadsKind {
    FileCategory kind;
    int count = 0;
    qint64 bytes = 0;
};

namespace TurnPictures {

// The seven kinds in their fixed order (PDFs, images, screenshots, installers, archives,
// videos, documents), counted from the thirty files.
const QList<DownloadsKind> &downloadsKinds();
// The `most` largest kinds, largest first, equal sizes in list order.
QList<DownloadsKind> largestKinds(int most);
// The count on a kind's folder: "1 file", "5 files".
QString countText(const DownloadsKind &kind);
// A kind's bar as a share of the total, never under 0.012.
double barShare(qint64 bytes, qint64 total);
// The base colour of a kind's folder.
quint32 kindFolderColour(FileCategory kind);

// A generic plain file window: a title bar with the window buttons at its right, a side
// list of places and the thirty files scattered as Downloads piles up.
void paintPlainWindow(QPainter &painter, bool dark);
// The program's window of the same folder: one folder per kind with its count and size.
// The tour shows the same window (with other pages in it) and this page.
void paintDownloadsWindow(QPainter &painter, bool dark);
QuendoWindowPicture downloadsWindowPicture();
void paintDownloadsPage(QPainter &painter, const QRectF &area, const WindowPictureColours &colours);

// Both pictures drawn at `width` × (width × 713 / 1360) points and the device-pixel
// ratio with corners of radius 12 cut, kept per size, ratio, appearance and locale
// (static layers).
QImage plainWindow(int width, double devicePixelRatio, bool dark);
QImage downloadsWindow(int width, double devicePixelRatio, bool dark);
void clearCache();

}
