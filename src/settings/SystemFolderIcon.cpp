#include "settings/SystemFolderIcon.h"

#include "platform/DesktopIconTheme.h"
#include "platform/FileItem.h"
#include "platform/RegularFile.h"
#include "platform/WorkerPools.h"
#include "settings/FolderIcon.h"
#include "settings/DesktopSettingsFollower.h"
#include "platform/Symbols.h"
#include "settings/ColourMath.h"
#include "settings/ImageEffects.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace SystemFolderIcon {
namespace {
// The theme in force is the one file icons are read from (defined with the file icons).
void followThemeInForce();
// The theme's folder: its file and bytes, read once per theme (defined with the file icons).
std::pair<QString, QByteArray> folderDrawing();
}
}

namespace {

// Breeze's folder, where the desktop's theme has none.
const char *const kFolderIconFiles[] = {
    "/usr/share/icons/breeze/places/96/folder.svg",
    "/usr/share/icons/breeze/places/64/folder.svg",
    "/usr/share/icons/breeze/places/48/folder.svg",
};

void ensureIconTheme();

QImage renderIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ensureIconTheme();
    const auto [file, bytes] = SystemFolderIcon::folderDrawing();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (file.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(bytes);
        if (renderer.isValid()) {
            renderer.render(&painter, QRectF(0, 0, side, side));
            return image;
        }
    } else if (!bytes.isEmpty()) {
        if (const QImage drawn = QImage::fromData(bytes); !drawn.isNull()) {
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
    SystemFolderIcon::followThemeInForce();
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

// The main thread's icons by extension, made from the drawings below.
QHash<QString, QIcon> &fileIcons()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

// A file icon's drawing as read on a worker: an SVG's bytes (checked there) or a decoded
// picture. The SVG is parsed for drawing on the main thread only, from these bytes.
struct FileIconDrawing {
    // One of the theme's drawings of the icon, for the sizes its folder is for.
    struct Variant {
        DesktopIconTheme::Drawing sizes;
        QByteArray svg;
        QImage image;
        mutable std::unique_ptr<QSvgRenderer> renderer; // main thread
    };
    std::vector<Variant> variants;
    QList<DesktopIconTheme::Drawing> sizes; // the variants', in their order
    quint64 serial = 0; // names its drawings in the pixmap cache
};

// The theme file icons are read from, as the main thread last put it in force.
struct IconThemeInForce {
    QString theme;
    QString fallback;
    QStringList searchPaths;
    quint64 generation = 0;
};

// What workers and the main thread share, under one lock: the theme, and the drawings found
// for it by extension (null: the theme has no icon for it).
// The theme's folder drawing: its file and its bytes.
struct FolderDrawing {
    QString file;
    QByteArray bytes;
};

struct SharedFileIcons {
    std::mutex lock;
    IconThemeInForce theme;
    QHash<QString, std::shared_ptr<const FileIconDrawing>> drawings;
    std::optional<FolderDrawing> folder;
};

SharedFileIcons &sharedFileIcons()
{
    static SharedFileIcons *shared = new SharedFileIcons; // workers may use it while the program ends
    return *shared;
}

// Extensions asked of the pool for the theme in force (main thread).
QSet<QString> &askedExtensions()
{
    static QSet<QString> asked;
    return asked;
}

// An icon file past this is no icon; a picture past this side is not decoded.
constexpr qint64 kIconFileCap = 1024 * 1024;
constexpr int kIconSideCap = 1024;

// The extension as the map keys it: after the last dot, lowercased; none for a dot file.
QString extensionOf(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return {};
    return name.mid(dot + 1).toLower();
}

// A theme's drawings of one icon past this many are not read.
constexpr qsizetype kIconVariantCap = 24;

// `drawing`'s file read and checked into `variant`; false when it is no picture.
bool readVariant(const DesktopIconTheme::Drawing &drawing, FileIconDrawing::Variant &variant)
{
    const RegularFile::Contents contents = RegularFile::read(drawing.file, kIconFileCap);
    if (!contents)
        return false;
    variant.sizes = drawing;
    if (drawing.file.endsWith(QLatin1String(".svg"))) {
        if (!QSvgRenderer(contents.bytes).isValid())
            return false;
        variant.svg = contents.bytes;
        return true;
    }
    QBuffer buffer;
    buffer.setData(contents.bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kIconSideCap || size.height() > kIconSideCap)
        return false;
    variant.image = reader.read();
    return !variant.image.isNull();
}

// Every drawing the theme has of one icon, each for its sizes, as Qt's theme icons pick
// among them by the size drawn; null when none can be read.
std::shared_ptr<const FileIconDrawing> readDrawing(const QList<DesktopIconTheme::Drawing> &drawings)
{
    static std::atomic<quint64> serials{0};
    auto drawing = std::make_shared<FileIconDrawing>();
    for (const DesktopIconTheme::Drawing &one : drawings.mid(0, kIconVariantCap)) {
        FileIconDrawing::Variant variant;
        if (!readVariant(one, variant))
            continue;
        drawing->sizes << variant.sizes;
        drawing->variants.push_back(std::move(variant));
    }
    if (drawing->variants.empty())
        return nullptr;
    drawing->serial = ++serials;
    return drawing;
}

// The drawing of the icon for files of `extension` in `theme`: the type's icon, else its
// generic one, else plain data's, in the desktop's theme and the themes it inherits, then in
// the fallback theme. Reads the theme's files; any thread.
std::shared_ptr<const FileIconDrawing> lookUpDrawing(const QString &extension, const IconThemeInForce &theme)
{
    static const QMimeDatabase database;
    const QMimeType type = extension.isEmpty()
        ? database.mimeTypeForName(QStringLiteral("application/octet-stream"))
        : database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    const QStringList names{type.iconName(), type.genericIconName(), QStringLiteral("application-octet-stream")};
    for (const QString &themeName : {theme.theme, theme.fallback}) {
        if (themeName.isEmpty())
            continue;
        for (const QString &name : names) {
            if (name.isEmpty())
                continue;
            const QList<DesktopIconTheme::Drawing> drawings =
                DesktopIconTheme::iconDrawings(themeName, name, QStringLiteral("MimeTypes"), theme.searchPaths);
            if (drawings.isEmpty())
                continue;
            if (auto drawing = readDrawing(drawings))
                return drawing;
        }
    }
    return nullptr;
}

// The theme's own folder (Adwaita's under GNOME) through the themes it inherits, else
// Breeze's; read whole. Any thread.
FolderDrawing readFolderDrawing(const IconThemeInForce &theme)
{
    static const char *const breeze[] = {
        "/usr/share/icons/breeze/places/96/folder.svg",
        "/usr/share/icons/breeze/places/64/folder.svg",
        "/usr/share/icons/breeze/places/48/folder.svg",
    };
    FolderDrawing drawing;
    drawing.file = DesktopIconTheme::iconFile(theme.theme, QStringLiteral("folder"), QStringLiteral("Places"), theme.searchPaths);
    for (const char *file : breeze) {
        if (!drawing.file.isEmpty())
            break;
        if (QFile::exists(QString::fromLatin1(file)))
            drawing.file = QString::fromLatin1(file);
    }
    if (!drawing.file.isEmpty())
        if (const RegularFile::Contents contents = RegularFile::read(drawing.file, kIconFileCap))
            drawing.bytes = contents.bytes;
    return drawing;
}

std::pair<QString, QByteArray> folderDrawing()
{
    SharedFileIcons &shared = sharedFileIcons();
    IconThemeInForce theme;
    {
        const std::lock_guard held(shared.lock);
        if (shared.folder)
            return {shared.folder->file, shared.folder->bytes};
        theme = shared.theme;
    }
    // Asked for before the worker read it: read here, once.
    FolderDrawing drawing = readFolderDrawing(theme);
    const std::lock_guard held(shared.lock);
    if (!shared.folder && shared.theme.generation == theme.generation)
        shared.folder = drawing;
    return {drawing.file, drawing.bytes};
}

std::atomic<bool> &arrivalQueued()
{
    static std::atomic<bool> queued{false};
    return queued;
}

// Looks up the extensions not known for the theme in force and keeps what it found; true
// when it kept any. Any thread.
bool lookUp(const QStringList &extensions)
{
    SharedFileIcons &shared = sharedFileIcons();
    IconThemeInForce theme;
    QStringList wanted;
    {
        const std::lock_guard held(shared.lock);
        theme = shared.theme;
        for (const QString &extension : extensions)
            if (!shared.drawings.contains(extension))
                wanted << extension;
    }
    bool kept = false;
    for (const QString &extension : wanted) {
        std::shared_ptr<const FileIconDrawing> drawing = lookUpDrawing(extension, theme);
        const std::lock_guard held(shared.lock);
        // Another theme came meanwhile: what was found is for the old one.
        if (shared.theme.generation != theme.generation)
            return kept;
        if (!shared.drawings.contains(extension)) {
            shared.drawings.insert(extension, std::move(drawing));
            kept = true;
        }
    }
    return kept;
}

// One arrival signal for a burst of look-ups that came in.
void tellArrived()
{
    if (arrivalQueued().exchange(true))
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            arrivalQueued() = false;
            Q_EMIT FileIconArrivals::shared().arrived();
        },
        Qt::QueuedConnection);
}

// The icon drawn from a drawing read on a worker: the SVG or the picture fitted into the
// size asked for, kept in the pixmap cache. Main thread.
class DrawnFileIcon : public QIconEngine {
public:
    explicit DrawnFileIcon(std::shared_ptr<const FileIconDrawing> drawing) : m_drawing(std::move(drawing)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? std::max<qreal>(1, painter->device()->devicePixelRatioF()) : 1;
        QPixmap shown = pixmap(QSize(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio))), mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        const QString key = QStringLiteral("quendo-file-icon-%1-%2x%3-%4")
                                .arg(m_drawing->serial)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode));
        QPixmap kept;
        if (QPixmapCache::find(key, &kept))
            return kept;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The theme's drawing made for this size, as its theme icon would draw.
            const qsizetype chosen = DesktopIconTheme::drawingFor(m_drawing->sizes, std::min(size.width(), size.height()));
            const FileIconDrawing::Variant &variant = m_drawing->variants.at(size_t(std::max<qsizetype>(chosen, 0)));
            if (!variant.svg.isEmpty()) {
                if (!variant.renderer)
                    variant.renderer = std::make_unique<QSvgRenderer>(variant.svg);
                const QSizeF own = variant.renderer->defaultSize().isEmpty() ? QSizeF(size) : QSizeF(variant.renderer->defaultSize());
                variant.renderer->render(&painter, fitted(own, size));
            } else {
                painter.drawImage(fitted(QSizeF(variant.image.size()), size), variant.image);
            }
            if (mode == QIcon::Disabled) {
                // Faded, as a greyed control's icon is.
                painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                painter.fillRect(image.rect(), QColor(0, 0, 0, 110));
            }
        }
        kept = QPixmap::fromImage(image);
        QPixmapCache::insert(key, kept);
        return kept;
    }

    // As a theme icon sizes itself: a drawing made for one size is never drawn larger than it,
    // so QIcon::paint centres it crisp at its own size in a box a little larger.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const qsizetype chosen = DesktopIconTheme::drawingFor(m_drawing->sizes, std::min(size.width(), size.height()));
        if (chosen < 0 || m_drawing->sizes.at(chosen).type == DesktopIconTheme::Drawing::Type::scalable)
            return size;
        const DesktopIconTheme::Drawing &made = m_drawing->sizes.at(chosen);
        const int side = std::min(made.size * made.scale, std::min(size.width(), size.height()));
        return QSize(side, side);
    }
    QIconEngine *clone() const override { return new DrawnFileIcon(m_drawing); }
    QString key() const override { return QStringLiteral("quendo-file-icon"); }
    bool isNull() override { return false; }

private:
    // `own` fitted inside `room`, centred, its proportions kept.
    static QRectF fitted(const QSizeF &own, const QSize &room)
    {
        const QSizeF size = own.scaled(QSizeF(room), Qt::KeepAspectRatio);
        return QRectF(QPointF((room.width() - size.width()) / 2, (room.height() - size.height()) / 2), size);
    }

    std::shared_ptr<const FileIconDrawing> m_drawing;
};

// The theme now in force is the one file icons are read from (main thread).
void followThemeInForce()
{
    SharedFileIcons &shared = sharedFileIcons();
    IconThemeInForce theme;
    {
        const std::lock_guard held(shared.lock);
        shared.theme.theme = QIcon::themeName();
        shared.theme.fallback = QIcon::fallbackThemeName();
        shared.theme.searchPaths = QIcon::themeSearchPaths();
        ++shared.theme.generation;
        shared.drawings.clear();
        shared.folder.reset();
        theme = shared.theme;
    }
    // The theme's folder is read ahead on a worker, so drawing it reads nothing here.
    WorkerPools::start(WorkerPools::Pool::DesktopEntries, [theme] {
        FolderDrawing drawing = readFolderDrawing(theme);
        SharedFileIcons &shared = sharedFileIcons();
        const std::lock_guard held(shared.lock);
        if (!shared.folder && shared.theme.generation == theme.generation)
            shared.folder = std::move(drawing);
    });
}

// Asks the pool for `extension`'s icon, once for the theme in force (main thread).
void ask(const QString &extension)
{
    if (askedExtensions().contains(extension))
        return;
    askedExtensions().insert(extension);
    WorkerPools::start(WorkerPools::Pool::DesktopEntries, [extension] {
        if (lookUp({extension}))
            tellArrived();
    });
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
    askedExtensions().clear();
    followThemeInForce();
    FolderIcon::clearCache();
}

QIcon fileIconForName(const QString &name)
{
    QHash<QString, QIcon> &icons = fileIcons();
    ensureIconTheme();
    const QString extension = extensionOf(name);
    if (const auto found = icons.constFind(extension); found != icons.constEnd())
        return *found;
    std::optional<std::shared_ptr<const FileIconDrawing>> drawing;
    std::optional<std::shared_ptr<const FileIconDrawing>> plain;
    {
        SharedFileIcons &shared = sharedFileIcons();
        const std::lock_guard held(shared.lock);
        if (const auto found = shared.drawings.constFind(extension); found != shared.drawings.constEnd())
            drawing = *found;
        else if (const auto data = shared.drawings.constFind(QString()); data != shared.drawings.constEnd())
            plain = *data;
    }
    if (drawing) {
        const QIcon icon = *drawing ? QIcon(new DrawnFileIcon(*drawing)) : QIcon();
        icons.insert(extension, icon);
        return icon;
    }
    // Not known yet: plain data's icon while the worker looks.
    ask(extension);
    if (plain && *plain)
        return QIcon(new DrawnFileIcon(*plain));
    ask(QString());
    return QIcon();
}

void prepareFileIcons(const QList<FileItem> &items)
{
    prepareFileIcons(fileIconExtensions(items));
}

void prepareFileIcons(const QStringList &extensions)
{
    lookUp(extensions);
}

QStringList fileIconExtensions(const QList<FileItem> &items)
{
    QStringList extensions;
    QSet<QString> seen;
    QString last;
    for (const FileItem &item : items) {
        if (item.isFolder)
            continue;
        QString extension = extensionOf(item.name);
        if (extension == last && !extensions.isEmpty())
            continue;
        last = extension;
        if (!seen.contains(extension)) {
            seen.insert(extension);
            extensions << std::move(extension);
        }
    }
    // Plain data's icon too: it stands for any extension asked for later.
    if (!seen.contains(QString()))
        extensions << QString();
    return extensions;
}

}

FileIconArrivals &FileIconArrivals::shared()
{
    static FileIconArrivals *arrivals = new FileIconArrivals(QCoreApplication::instance());
    return *arrivals;
}
