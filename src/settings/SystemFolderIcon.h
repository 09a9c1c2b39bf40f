#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
struct FileItem;

// The desktop's own folder icon (Breeze "folder"), recoloured towards a folder colour by
// hue rotation, saturation and brightness, with the folder's symbol on its front face; and
// file icons by name. The icon is measured once per icon theme: its average colour and the
// rectangle of its front face. Main thread.
namespace SystemFolderIcon {

struct Hsb {
    double hue = 0;        // 0…1
    double saturation = 0; // 0…1
    double brightness = 0; // 0…1
    bool operator==(const Hsb &) const = default;
};

// The desktop's folder icon rendered at `side` pixels square (transparent when missing).
QImage image(int side);
// The average colour of the icon's opaque pixels; (0.57, 0.6, 0.95) when none.
Hsb reference();
// The front face as fractions (x, y, width, height) of the icon's side.
QRectF faceRect();

// The measurements themselves, on any image: the average of pixels with alpha above 0.9
// drawn at 32 × 32, and the face found on the image drawn at 256 × 256 (with the
// fallback (0.043, 0.262, 0.914, 0.606) when the icon shows no clear face).
Hsb referenceOf(const QImage &icon);
QRectF faceRectOf(const QImage &icon);
QRectF fallbackFaceRect();

// The filter values for a tint: hue rotation in degrees, saturation factor, brightness
// offset, and the base colour of the symbol.
struct Recolour {
    double degrees = 0;
    double saturation = 1;
    double brightness = 0;
    Hsb symbolBase;
};
Recolour recolourFor(std::optional<quint32> tint, const Hsb &reference);

// The recoloured look, width × 0.88 width points with its top-left at the painter's origin.
void paint(QPainter *painter, double width, std::optional<quint32> tint, const QString &symbol, double opening);
// Symbol size: 0.34 × width under 40 points, else 0.2 × width.
double symbolPointSize(double width);

// The desktop's icon for files of this name's extension (case-insensitive), looked up once
// per extension. The theme is read on a worker, never here: an extension not yet looked up
// gives plain data's icon (none while that too is unknown) and is looked up on a worker;
// FileIconArrivals tells when it came. Main thread.
QIcon fileIconForName(const QString &name);
// Looks up, on the calling worker, the icons of the extensions of `items`' files that are
// not known yet, so that rows drawn from them show their icons at once. Any thread but the
// main one.
void prepareFileIcons(const QList<FileItem> &items);
// The extensions prepareFileIcons(items) looks up, and that look-up alone: a long listing
// reads its icons on another worker beside its arrangement.
QStringList fileIconExtensions(const QList<FileItem> &items);
void prepareFileIcons(const QStringList &extensions);
// The icon theme's icon of that name ("org.gnome.Nautilus"), the theme made ready first
// (where the platform names none, Breeze); null when the theme has no such icon.
QIcon themeIcon(const QString &name);

}

// Tells that file icons asked for before they were known have come: views drawn with plain
// data's icon draw again. One signal for a burst. Main thread.
class FileIconArrivals : public QObject {
    Q_OBJECT
public:
    static FileIconArrivals &shared();

Q_SIGNALS:
    void arrived();

private:
    using QObject::QObject;
};
