#include "platform/Symbols.h"

#include <optional>

#include "platform/BaseDirs.h"
#include "platform/LogText.h"

#include <QCache>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <QSvgRenderer>
#include <QThread>

namespace {

// Larger requests are clamped: no symbol is ever drawn bigger than a full-screen tile,
// and an absurd size must not allocate gigabytes.
constexpr int kMaxPixels = 1024;
// Rendered symbols kept, in KiB. A window's toolbars, sidebar and grid use a few hundred
// KiB at most; the rest is room for the sizes and tints of several themes.
constexpr int kCacheKiB = 16 * 1024;
// How faint a disabled icon is drawn, like the platform's own disabled controls.
constexpr qreal kDisabledOpacity = 0.35;

// Where an icon name is looked for: monochrome 22-point icons first (they tint cleanly),
// then the other sizes. Contexts in the order that best matches symbol-like drawings.
const char *const kContexts[] = {"actions", "places", "status", "devices", "mimetypes",
                                 "emblems", "categories", "preferences", "apps", "applets"};
const char *const kSizes[] = {"22", "24", "32", "16", "symbolic", "48", "64"};
// What an unknown symbol draws.
const char kFallbackIcons[] = "question help-about image-missing";
const char kProgramIcon[] = ":/icons/quendo.svg";
// Parsed files the main thread keeps: more than a window's toolbars and sidebar draw.
constexpr int kKeptParses = 96;

QStringList themeRoots()
{
    QStringList dataDirs = BaseDirs::dataDirs();
    // The Debian package installs here; keep it even when XDG_DATA_DIRS leaves it out.
    dataDirs << QStringLiteral("/usr/share");
    QStringList roots;
    for (const QString &dir : std::as_const(dataDirs)) {
        const QString root = QDir::cleanPath(dir + QStringLiteral("/icons/breeze"));
        if (!roots.contains(root) && QFileInfo(root).isDir())
            roots << root;
    }
    return roots;
}

QStringList splitIconNames(const char *iconNames)
{
    return QString::fromLatin1(iconNames).split(u' ', Qt::SkipEmptyParts);
}

struct State {
    State()
    {
        for (const Symbols::TableRow &row : Symbols::table())
            rows.insert(QString::fromLatin1(row.name), row.iconNames);
    }

    // Built once, then only read: needs no lock.
    QHash<QString, const char *> rows;
    const QStringList roots = themeRoots();

    QMutex mutex; // guards everything below
    QHash<QString, QString> iconPaths;   // Breeze icon name -> file ("" when missing)
    QHash<QString, QString> symbolPaths; // symbol name -> file ("" when missing)
    QSet<QString> warned;
    QCache<QString, QImage> images{kCacheKiB};
    // Each file's own drawing at a pixel size, before any tint: the same size in another
    // tint is tinted from it rather than parsed again.
    QCache<QString, QImage> drawings{kCacheKiB / 4};
    int parses = 0;
};

State &state()
{
    static State instance;
    return instance;
}

QString lookUpIcon(const QStringList &roots, const QString &iconName)
{
    for (const char *size : kSizes) {
        const bool symbolic = qstrcmp(size, "symbolic") == 0;
        const QString file = symbolic && !iconName.endsWith(QLatin1String("-symbolic"))
            ? iconName + QStringLiteral("-symbolic.svg")
            : iconName + QStringLiteral(".svg");
        for (const QString &root : roots) {
            for (const char *context : kContexts) {
                const QString path = root + u'/' + QLatin1String(context) + u'/' + QLatin1String(size) + u'/' + file;
                if (QFileInfo(path).isFile())
                    return path;
            }
        }
    }
    return {};
}

QString firstExisting(const QStringList &iconNames)
{
    for (const QString &iconName : iconNames) {
        const QString path = Symbols::iconFilePath(iconName);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// The file to draw for `name`: its own, else the stand-in (logged once per name).
QString drawingPath(const QString &name)
{
    const QString own = Symbols::filePath(name);
    if (!own.isEmpty())
        return own;
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (!s.warned.contains(name)) {
            s.warned.insert(name);
            if (s.rows.contains(name))
                qWarning("Symbols: no icon of the theme found for symbol \"%s\"; drawing a stand-in",
                         qUtf8Printable(LogText::cut(name)));
            else // names can come from files' attributes
                qWarning("Symbols: unknown symbol \"%s\"; drawing a stand-in", qUtf8Printable(LogText::cut(name)));
        }
    }
    return firstExisting(splitIconNames(kFallbackIcons));
}

// Drawn only when the icon theme itself is missing: a framed cross, plainly not a symbol.
void drawPlaceholder(QPainter &painter, int pixels)
{
    const qreal inset = pixels * 0.15;
    const QRectF frame(inset, inset, pixels - 2 * inset, pixels - 2 * inset);
    QPen pen(QColor(0x23, 0x26, 0x29));
    pen.setWidthF(qMax<qreal>(1.0, pixels / 16.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.drawLine(frame.topLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomLeft());
}

void countParse()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    ++s.parses;
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The files the main thread has parsed, kept: the same symbol at another size there (the
// toolbar's and the sidebar's) is drawn from the one parse. Main thread only.
QSvgRenderer *keptParse(const QString &path)
{
    static auto *files = new QCache<QString, QSvgRenderer>(kKeptParses);
    if (QSvgRenderer *kept = files->object(path))
        return kept;
    countParse();
    auto *renderer = new QSvgRenderer(path);
    files->insert(path, renderer);
    return renderer;
}

// The file's own drawing at `pixels`: parsed at most once for each size while it stays
// cached, and once in all on the main thread.
QImage drawing(const QString &path, int pixels)
{
    State &s = state();
    const QString key = path + u'|' + QString::number(pixels);
    {
        QMutexLocker lock(&s.mutex);
        if (const QImage *cached = s.drawings.object(key))
            return *cached;
    }
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    std::optional<QSvgRenderer> own;
    QSvgRenderer *renderer = nullptr;
    if (!path.isEmpty()) {
        if (onMainThread()) {
            renderer = keptParse(path);
        } else {
            countParse();
            renderer = &own.emplace(path);
        }
    }
    if (renderer && renderer->isValid()) {
        QSizeF natural = renderer->viewBoxF().size();
        if (natural.isEmpty())
            natural = renderer->defaultSize();
        natural.scale(pixels, pixels, Qt::KeepAspectRatio);
        const QRectF target((pixels - natural.width()) / 2, (pixels - natural.height()) / 2,
                            natural.width(), natural.height());
        renderer->render(&painter, target);
    } else {
        drawPlaceholder(painter, pixels);
    }
    painter.end();
    QMutexLocker lock(&s.mutex);
    s.drawings.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

QImage render(const QString &path, int pixels, const QColor &tint, qreal devicePixelRatio)
{
    QImage image = drawing(path, pixels);
    if (tint.isValid()) {
        // Keeps the drawing's coverage and replaces its colours: the theme's text-coloured
        // ink (its ColorScheme-Text class) becomes the tint.
        image = image.copy();
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QImage faded(const QImage &source)
{
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(kDisabledOpacity);
    painter.drawImage(0, 0, source);
    painter.end();
    result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

Symbols::TintFollowing &tintFollowing()
{
    static Symbols::TintFollowing following;
    return following;
}

class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(const QString &name, const QColor &tint, std::optional<int> madeIn = std::nullopt)
        : m_name(name)
        , m_tint(tint)
        , m_madeIn(madeIn ? *madeIn : (tintFollowing().look ? tintFollowing().look() : 0))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const int side = qMin(rect.width(), rect.height());
        if (side <= 0)
            return;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QImage image = Symbols::image(m_name, side, ink(), ratio);
        QRect target(0, 0, side, side);
        target.moveCenter(rect.center());
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * kDisabledOpacity);
        painter->drawImage(target, image);
        painter->restore();
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels here; QIcon works out the pixmap's ratio from the result.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal) override
    {
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return {};
        QImage image = Symbols::image(m_name, side, ink(), 1.0);
        if (mode == QIcon::Disabled)
            image = faded(image);
        return QPixmap::fromImage(image);
    }

    QString key() const override { return QStringLiteral("quendo-symbol"); }

private:
    // An untinted symbol keeps the icon theme's own ink on a light palette; on a dark one
    // it takes the text colour, so it stays readable in the dark appearance.
    QColor ink() const
    {
        if (m_tint.isValid()) {
            const Symbols::TintFollowing &following = tintFollowing();
            if (following.look && following.follow && following.look() != m_madeIn)
                return following.follow(m_tint, m_madeIn);
            return m_tint;
        }
        const QPalette palette = QGuiApplication::palette();
        return palette.color(QPalette::Window).lightness() < 128 ? palette.color(QPalette::WindowText) : QColor();
    }

public:
    QIconEngine *clone() const override { return new SymbolIconEngine(m_name, m_tint, m_madeIn); }
    QString iconName() override { return m_name; }
    bool isNull() override { return false; }

private:
    QString m_name;
    QColor m_tint;
    int m_madeIn = 0;
};

}

bool Symbols::isKnown(const QString &name)
{
    return state().rows.contains(name);
}

QStringList Symbols::names()
{
    QStringList result;
    for (const TableRow &row : table())
        result << QString::fromLatin1(row.name);
    return result;
}

QString Symbols::iconFilePath(const QString &iconName)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    auto found = s.iconPaths.constFind(iconName);
    if (found != s.iconPaths.constEnd())
        return *found;
    const QString path = lookUpIcon(s.roots, iconName);
    s.iconPaths.insert(iconName, path);
    return path;
}

QString Symbols::filePath(const QString &name)
{
    State &s = state();
    const auto row = s.rows.constFind(name);
    if (row == s.rows.constEnd())
        return {};
    {
        QMutexLocker lock(&s.mutex);
        auto found = s.symbolPaths.constFind(name);
        if (found != s.symbolPaths.constEnd())
            return *found;
    }
    const QString path = firstExisting(splitIconNames(*row));
    QMutexLocker lock(&s.mutex);
    s.symbolPaths.insert(name, path);
    return path;
}

QImage Symbols::image(const QString &name, int logicalSize, const QColor &tint, qreal devicePixelRatio)
{
    if (logicalSize <= 0 || !(devicePixelRatio > 0))
        return {};
    const int pixels = qBound(1, qRound(logicalSize * devicePixelRatio), kMaxPixels);
    const QString key = name + u'|' + QString::number(pixels) + u'|'
        + (tint.isValid() ? tint.name(QColor::HexArgb) : QStringLiteral("-")) + u'|'
        + QString::number(devicePixelRatio);
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (const QImage *cached = s.images.object(key))
            return *cached;
    }
    // Drawn outside the lock: two threads may draw the same symbol once each, which is
    // cheaper than making every caller wait for one SVG parse.
    const QImage drawn = render(drawingPath(name), pixels, tint, devicePixelRatio);
    QMutexLocker lock(&s.mutex);
    s.images.insert(key, new QImage(drawn), qMax<qsizetype>(1, drawn.sizeInBytes() / 1024));
    return drawn;
}

QImage Symbols::programImage(int logicalSize, qreal devicePixelRatio)
{
    if (logicalSize <= 0 || !(devicePixelRatio > 0))
        return {};
    const int pixels = qBound(1, qRound(logicalSize * devicePixelRatio), kMaxPixels);
    return render(QString::fromLatin1(kProgramIcon), pixels, QColor(), devicePixelRatio);
}

QIcon Symbols::programIcon()
{
    static const QIcon *icon = new QIcon(QString::fromLatin1(kProgramIcon));
    return *icon;
}

int Symbols::parseCount()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.parses;
}

QPixmap Symbols::pixmap(const QString &name, int logicalSize, const QColor &tint, qreal devicePixelRatio)
{
    return QPixmap::fromImage(image(name, logicalSize, tint, devicePixelRatio));
}

QIcon Symbols::icon(const QString &name, const QColor &tint)
{
    return QIcon(new SymbolIconEngine(name, tint));
}

void Symbols::setTintFollowing(TintFollowing following)
{
    tintFollowing() = std::move(following);
}
