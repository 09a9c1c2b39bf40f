#include "settings/SystemFolderIcon.h"

#include "platform/DesktopIconTheme.h"
#include "settings/FolderIcon.h"
#include "settings/DesktopSettingsFollower.h"
#include "platform/Symbols.h"
#include "settings/ColourMath.h"
#include "settings/ImageEffects.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

// Breeze's folder, where the desktop's theme has none.
const char *const kFolderIconFiles[] = {
    "/usr/share/icons/breeze/places/96/folder.svg",
    "/usr/share/icons/breeze/places/64/folder.svg",
    "/usr/share/icons/breeze/places/48/folder.svg",
};

void ensureIconTheme();

QString folderIconFile()
{
    ensureIconTheme();
    // The desktop theme's own folder (Adwaita's under GNOME), through the themes it inherits.
    if (const QString own = DesktopIconTheme::iconFile(QIcon::themeName(), QStringLiteral("folder"), QStringLiteral("Places"),
                                                       QIcon::themeSearchPaths());
        !own.isEmpty())
        return own;
    for (const char *file : kFolderIconFiles) {
        if (QFile::exists(QString::fromLatin1(file)))
            return QString::fromLatin1(file);
    }
    return {};
}

QImage renderIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString file = folderIconFile();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (file.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(file);
        if (renderer.isValid()) {
            renderer.render(&painter, QRectF(0, 0, side, side));
            return image;
        }
    } else if (!file.isEmpty()) {
        if (const QImage drawn(file); !drawn.isNull()) {
            painter.drawImage(QRectF(0, 0, side, side), drawn);
            return image;
        }
    }
    const QIcon themed = QIcon::fromTheme(QStringLiteral("folder"));
    if (!themed.isNull())
        themed.paint(&painter, QRect(0, 0, side, side));
    return image;
}

// The picture the icon's colour and face are measured on (at 256 and 32 pixels, from this
// finer drawing); not kept.
QImage measuredImage()
{
    return renderIcon(512);
}

// Platforms without a desktop theme (offscreen, bare X11) know neither the theme nor where
// themes live; the file icons come from Breeze there.
void ensureIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList shared =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString &path : shared) {
        if (!paths.contains(path))
            paths.append(path);
    }
    // Breeze from the Debian package, where the search path does not reach it already.
    const bool breeze = std::any_of(paths.cbegin(), paths.cend(), [](const QString &path) {
        return QFileInfo::exists(path + QStringLiteral("/breeze/index.theme"));
    });
    if (!breeze && !paths.contains(QStringLiteral("/usr/share/icons")))
        paths.append(QStringLiteral("/usr/share/icons"));
    QIcon::setThemeSearchPaths(paths);
    // Without a desktop theme plugin Qt knows no theme: the one GTK or KDE was told to use,
    // where it is installed, else Breeze.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        const bool plasma = qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
        const std::optional<QString> configured =
            DesktopIconTheme::configured(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), plasma);
        QIcon::setThemeName(configured && DesktopIconTheme::installed(*configured, paths) ? *configured : QStringLiteral("breeze"));
    }
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

}

namespace SystemFolderIcon {

QImage image(int side)
{
    return renderIcon(std::max(1, side));
}

Hsb referenceOf(const QImage &icon)
{
    const QImage small = icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = 0; y < small.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            if (qAlpha(row[x]) / 255.0 <= 0.9)
                continue;
            red += qRed(row[x]);
            green += qGreen(row[x]);
            blue += qBlue(row[x]);
            ++count;
        }
    }
    if (count == 0 || icon.isNull())
        return {0.57, 0.6, 0.95};
    const QColor average = QColor::fromRgbF(float(red / count / 255), float(green / count / 255),
                                            float(blue / count / 255));
    float h, s, v;
    average.getHsvF(&h, &s, &v);
    return {h < 0 ? 0.0 : double(h), double(s), double(v)};
}

QRectF fallbackFaceRect()
{
    return QRectF(0.043, 0.262, 0.914, 0.606);
}

QRectF faceRectOf(const QImage &icon)
{
    if (icon.isNull())
        return fallbackFaceRect();
    constexpr int kSide = 256;
    const QImage image = icon.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    auto pixel = [&](int x, int y) { return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]; };
    auto opaque = [&](int x, int y) { return qAlpha(pixel(x, y)) >= 129; };
    auto brightness = [&](int x, int y) {
        const QRgb p = pixel(x, y);
        return qRed(p) + qGreen(p) + qBlue(p);
    };
    constexpr int column = 192;
    int top = -1, bottom = -1;
    for (int y = 0; y < kSide && top < 0; ++y) {
        if (opaque(column, y))
            top = y;
    }
    for (int y = kSide - 1; y >= 0 && bottom < 0; --y) {
        if (opaque(column, y))
            bottom = y;
    }
    if (top < 0 || bottom < 0)
        return fallbackFaceRect();
    int step = -1;
    for (int r = top + 2; r < 153; ++r) {
        if (brightness(column, r) - brightness(column, r - 1) > 30) {
            step = r;
            break;
        }
    }
    if (step < 0)
        return fallbackFaceRect();
    const int row = (step + bottom) / 2;
    int left = -1, right = -1;
    for (int x = 0; x < kSide && left < 0; ++x) {
        if (opaque(x, row))
            left = x;
    }
    for (int x = kSide - 1; x >= 0 && right < 0; --x) {
        if (opaque(x, row))
            right = x;
    }
    if (left < 0 || right < 0)
        return fallbackFaceRect();
    if (step - top < 85 && bottom - step > 85 && right - left > 128)
        return QRectF(left / 256.0, step / 256.0, (right + 1 - left) / 256.0, (bottom + 1 - step) / 256.0);
    return fallbackFaceRect();
}

namespace {

struct Measured {
    Hsb reference;
    QRectF face;
};

// Measured once per theme.
std::optional<Measured> &measuredSlot()
{
    static std::optional<Measured> slot;
    return slot;
}

const Measured &measured()
{
    std::optional<Measured> &slot = measuredSlot();
    if (!slot) {
        const QImage image = measuredImage();
        slot = Measured{referenceOf(image), faceRectOf(image)};
    }
    return *slot;
}

QHash<QString, QIcon> &fileIcons()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

}

Hsb reference()
{
    return measured().reference;
}

QRectF faceRect()
{
    return measured().face;
}

Recolour recolourFor(std::optional<quint32> tint, const Hsb &ref)
{
    if (!tint)
        return {0, 1, 0, ref};
    float h, s, v;
    ColourMath::fromRGB(*tint).getHsvF(&h, &s, &v);
    const double hue = h < 0 ? 0.0 : double(h);
    return {(hue - ref.hue) * 360, std::min(double(s) / std::max(ref.saturation, 0.05), 2.0),
            (double(v) - ref.brightness) * 0.25, {hue, double(s), double(v)}};
}

double symbolPointSize(double width)
{
    return width < 40 ? 0.34 * width : 0.2 * width;
}

void paint(QPainter *painter, double width, std::optional<quint32> tint, const QString &symbol, double opening)
{
    const double height = width * 0.88;
    const double side = 1.08 * width;
    const qreal dpr = std::max<qreal>(1, painter->device()->devicePixelRatioF());
    const Recolour recolour = recolourFor(tint, reference());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (opening != 0) {
        painter->translate(width / 2, height);
        painter->scale(1 + 0.05 * opening, 1 + 0.05 * opening);
        painter->translate(-width / 2, -height);
    }
    QImage folder = image(int(std::ceil(side * dpr)));
    if (tint) {
        folder = ImageEffects::hueRotated(folder, recolour.degrees);
        folder = ImageEffects::saturated(folder, recolour.saturation);
        folder = ImageEffects::brightened(folder, recolour.brightness);
    }
    const QRectF frame((width - side) / 2, (height - side) / 2, side, side);
    painter->drawImage(frame, folder);

    if (!symbol.isEmpty()) {
        const QRectF face = faceRect();
        const QRectF onImage(face.x() * side + (width - side) / 2, face.y() * side + (height - side) / 2,
                             face.width() * side, face.height() * side);
        const bool small = width < 40;
        QColor base = QColor::fromHsvF(float(recolour.symbolBase.hue), float(recolour.symbolBase.saturation),
                                       float(recolour.symbolBase.brightness));
        QColor colour = ColourMath::mixPerceptual(base, Qt::black, 0.4);
        colour.setAlphaF(small ? 0.85f : 0.6f);
        const int glyphSide = std::max(1, int(std::ceil(symbolPointSize(width) * 1.4)));
        const QImage glyph = Symbols::image(symbol, glyphSide, QColor(Qt::white), dpr);
        if (!glyph.isNull()) {
            const QRectF target(onImage.center().x() - glyphSide / 2.0, onImage.center().y() - glyphSide / 2.0,
                                glyphSide, glyphSide);
            QColor shadow(Qt::white);
            shadow.setAlphaF(0.35f);
            painter->drawImage(target.translated(0, width / 120), ImageEffects::tinted(glyph, shadow));
            painter->drawImage(target, ImageEffects::tinted(glyph, colour));
        }
    }
    painter->restore();
}

QIcon themeIcon(const QString &name)
{
    ensureIconTheme();
    return name.isEmpty() || !QIcon::hasThemeIcon(name) ? QIcon() : QIcon::fromTheme(name);
}

void useTheme(const QString &theme)
{
    ensureIconTheme();
    QIcon::setThemeName(theme);
    measuredSlot().reset();
    fileIcons().clear();
    FolderIcon::clearCache();
}

QIcon fileIconForName(const QString &name)
{
    QHash<QString, QIcon> &icons = fileIcons();
    ensureIconTheme();
    const QString extension = QFileInfo(name).suffix().toLower();
    const auto found = icons.constFind(extension);
    if (found != icons.constEnd())
        return *found;
    static const QMimeDatabase database;
    const QMimeType type = extension.isEmpty()
        ? database.mimeTypeForName(QStringLiteral("application/octet-stream"))
        : database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    // The desktop theme's icon for the type, else its generic one, else plain data's: the
    // fallback theme gives one only when the desktop's theme has none of them.
    const QStringList names{type.iconName(), type.genericIconName(), QStringLiteral("application-octet-stream")};
    QIcon icon;
    for (const QString &name : names) {
        if (!name.isEmpty()
            && !DesktopIconTheme::iconFile(QIcon::themeName(), name, QStringLiteral("MimeTypes"), QIcon::themeSearchPaths()).isEmpty()) {
            icon = QIcon::fromTheme(name);
            break;
        }
    }
    for (const QString &name : names) {
        if (!icon.isNull())
            break;
        icon = QIcon::fromTheme(name);
    }
    icons.insert(extension, icon);
    return icon;
}

}
