#include "tour/views/TourPictures.h"

#include "browser/panes/PanesPage.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "settings/Toast.h"
#include "settings/views/ToastView.h"
#include "settings/ThemePalette.h"
#include "tour/DevTour.h"
#include "tour/HomeTourPicture.h"
#include "tour/TourTimelines.h"
#include "tour/WorkspacesDemo.h"
#include "tour/views/TourPaint.h"
#include "app/pictures/QuendoWindowPicture.h"
#include "app/pictures/TurnPictures.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPainterPath>

#include <cmath>

using namespace TourPaint;

namespace TourPictures {

namespace {

constexpr double kCanvasWidth = 1360;
constexpr double kCanvasHeight = 713;
constexpr double kDisplayScale = 800.0 / 1360.0;
constexpr double kShadowPad = 64; // room for the window's shadow around the kept picture

QString trTour(const char *text)
{
    return QCoreApplication::translate("Tour", text);
}

// The program's drawn window for a page: the welcome's window picture with the page's lit
// row, title, tools and lists. Downloads, the shelf and the tray pages show the welcome's
// tidied Downloads window whole; the others get their moving page painted over it.
QuendoWindowPicture windowFor(TourPage page, double t)
{
    using Lit = QuendoWindowPicture::Lit;
    QuendoWindowPicture picture;
    picture.tools = QuendoWindowPicture::Tools::page;
    picture.workspaces = QuendoWindowPicture::sampleWorkspaces();
    switch (page) {
    case TourPage::home:
        picture.lit = Lit::home;
        picture.tools = QuendoWindowPicture::Tools::title;
        picture.title = QCoreApplication::translate("Home (the page)", "Home");
        break;
    case TourPage::clean:
        picture.lit = Lit::freeUpSpace;
        picture.title = trTour("Smart Clean");
        break;
    case TourPage::workspaces: {
        const auto &example = WorkspacesDemo::examples().at(WorkspacesDemo::exampleSlot(t).index);
        picture.workspaces.clear();
        for (const auto &e : WorkspacesDemo::examples())
            picture.workspaces.append({e.name, e.colour});
        picture.lit = Lit::workspace;
        picture.litWorkspace = example.name;
        picture.title = example.name;
        break;
    }
    case TourPage::bookmarks:
        picture.lit = Lit::allBookmarks;
        picture.title = BookmarkScope::all().title();
        picture.status = trTour("12 links");
        picture.collections = {{QStringLiteral("Design"), QStringLiteral("paintpalette")},
                               {QStringLiteral("Reading"), QStringLiteral("book")},
                               {QStringLiteral("Travel"), QStringLiteral("airplane")}};
        break;
    case TourPage::developer: {
        const bool agents = DevTour::slot(t).index == 0;
        picture.lit = agents ? Lit::agents : Lit::installed;
        picture.title = DevTour::pages().at(agents ? 0 : 1).title;
        break;
    }
    case TourPage::downloads:
    case TourPage::shelf:
    case TourPage::tray:
    case TourPage::more: picture = TurnPictures::downloadsWindowPicture(); break;
    }
    return picture;
}

// The window's static layers (for the Downloads pages the page too) with its shadow and its
// hairline edge, drawn once per look, appearance, accent, locale, pixel density and ground.
// Where the page draws up to the window's right and bottom edges, those parts of the edge
// are kept apart, to be laid over the page afterwards.
struct KeptWindow {
    QImage image;      // marked with the device's own ratio
    QImage right, bottom; // the edge over the page area, transparent elsewhere
    QPoint rightAt, bottomAt; // their places in the image's pixels
};

// The page area's edge bands, in window points: the right edge from under the title bar down,
// the bottom edge from the sidebar across.
QRectF rightBand()
{
    return QRectF(kWindowSize.width() - 14, 52 * kDisplayScale, 14, kWindowSize.height() - 52 * kDisplayScale);
}

QRectF bottomBand()
{
    return QRectF(228 * kDisplayScale, kWindowSize.height() - 14, kWindowSize.width() - 14 - 228 * kDisplayScale, 14);
}

void paintEdge(QPainter &p, bool dark)
{
    // The hairline edge: white at 16 % in the dark appearance, 60 % in the light one.
    roundRect(p, QRectF(QPointF(0, 0), kWindowSize), 12, Qt::transparent, rgb(0xFFFFFF, dark ? 0.16 : 0.6));
}

// `dpr` is pixels per point; the image is marked with the device's own ratio `deviceRatio`.
// With a valid opaque `ground` the image is opaque: the frame's own ground lies under the shadow.
QHash<QString, KeptWindow> &keptWindows()
{
    static QHash<QString, KeptWindow> cache;
    return cache;
}

const KeptWindow &chrome(const QuendoWindowPicture &picture, bool dark, qreal dpr, qreal deviceRatio, bool pageOver,
                         const QColor &ground)
{
    QHash<QString, KeptWindow> &cache = keptWindows();
    QStringList names;
    for (const auto &w : picture.workspaces)
        names << w.first;
    for (const auto &c : picture.collections)
        names << c.first;
    const bool opaque = ground.isValid() && ground.alpha() == 255;
    const QString key = QString::number(int(picture.lit)) + u'|' + picture.litWorkspace + u'|' + picture.title + u'|'
        + QString::number(int(picture.tools)) + u'|' + QString::number(picture.crumbs.has_value()) + u'|'
        + names.join(u'/') + u'|' + picture.status.value_or(QStringLiteral("-")) + u'|' + QString::number(dark) + u'|'
        + QString::number(dpr) + u'/' + QString::number(deviceRatio) + u'|' + QString::number(ThemePalette::current().accent.rgb(dark)) + u'|'
        + QLocale().name() + u'|' + QString::number(bool(picture.page)) + u'|' + QString::number(pageOver) + u'|'
        + QString::number(opaque ? ground.rgba() : 0);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Left for a later slice of making ahead: nothing is drawn of it.
        static const KeptWindow none;
        if (!mayMake())
            return none;
        const Making making;
        KeptWindow kept;
        const QSize size(qCeil((kWindowSize.width() + 2 * kShadowPad) * dpr), qCeil((kWindowSize.height() + 2 * kShadowPad) * dpr));
        kept.image = QImage(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        kept.image.fill(opaque ? ground : QColor(Qt::transparent));
        // Painted at the device's own ratio, as the frame would paint it.
        kept.image.setDevicePixelRatio(deviceRatio);
        // The bands in whole pixels of the image.
        const auto pixels = [&](const QRectF &r) {
            return QRectF((r.topLeft() + QPointF(kShadowPad, kShadowPad)) * dpr, r.size() * dpr).toAlignedRect();
        };
        const QRect right = pageOver ? pixels(rightBand()) : QRect();
        const QRect bottom = pageOver ? pixels(bottomBand()).adjusted(0, 0, -std::max(0, pixels(bottomBand()).right() - right.left() + 1), 0) : QRect();
        {
            QPainter p(&kept.image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(dpr / deviceRatio, dpr / deviceRatio);
            p.translate(kShadowPad, kShadowPad);
            // The window's shadow is part of the kept picture: one copy per frame for both.
            shadow(p, QRectF(QPointF(0, 0), kWindowSize), 12, 22, 18, 0.3);
            p.save();
            QPainterPath corners;
            corners.addRoundedRect(QRectF(0, 0, kWindowSize.width(), kWindowSize.height()), 12, 12);
            p.setClipPath(corners);
            p.scale(kDisplayScale, kDisplayScale);
            picture.paint(p, dark);
            p.restore();
            QRegion outside(QRect(QPoint(0, 0), size));
            outside -= right;
            outside -= bottom;
            p.save();
            p.resetTransform();
            p.scale(1 / deviceRatio, 1 / deviceRatio);
            p.setClipRegion(outside);
            p.scale(dpr, dpr);
            p.translate(kShadowPad, kShadowPad);
            paintEdge(p, dark);
            p.restore();
        }
        // The edge over the page, drawn on its own in the same pixels.
        if (pageOver) {
            QImage edge(size, QImage::Format_ARGB32_Premultiplied);
            edge.fill(Qt::transparent);
            edge.setDevicePixelRatio(deviceRatio);
            QPainter p(&edge);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr / deviceRatio, dpr / deviceRatio);
            p.translate(kShadowPad, kShadowPad);
            paintEdge(p, dark);
            p.end();
            kept.right = edge.copy(right);
            kept.bottom = edge.copy(bottom);
            kept.rightAt = right.topLeft();
            kept.bottomAt = bottom.topLeft();
            kept.right.setDevicePixelRatio(deviceRatio);
            kept.bottom.setDevicePixelRatio(deviceRatio);
        }
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(key, kept);
    }
    return *it;
}

// Lays a picture out on a canvas of the page area divided by `scale` and shrinks it into
// the page area.
void fittedPage(QPainter &p, double scale, bool pathBar, bool status, const std::function<void(QSizeF)> &content)
{
    const double top = pathBar ? 86 : 52;
    const QSizeF canvas = TourTimelines::fittedCanvas(scale, status, pathBar);
    p.save();
    p.setClipRect(QRectF(228, top, canvas.width() * scale, canvas.height() * scale));
    p.translate(228, top);
    p.scale(scale, scale);
    content(canvas);
    p.restore();
}

void paintToast(QPainter &p, double t, bool dark)
{
    const double progress = TourTimelines::toastProgress(t);
    if (progress <= 0)
        return;
    // The program's own toast, drawn once into the picture's cache and shown 1.3 times its size.
    static const QSize size = [] {
        ToastView view;
        view.setToast(Toast(trTour("Tidied 30 files into 7 folders"), trTour("Undo puts them all back"), true));
        return view.sizeHint().expandedTo(QSize(360, 64));
    }();
    const QRectF box(1360 / 2.0 - size.width() / 2.0, 713 - 52 - size.height(), size.width(), size.height());
    const auto pop = TourCurves::popIn(progress);
    transformed(p, box, pop.opacity, pop.scale * 1.3, pop.offset, [&] {
        layer(p, QStringLiteral("tidytoast|%1|%2").arg(dark).arg(accent().rgb()), box, [&](QPainter &lp, const QRectF &) {
            ToastView view;
            view.setPalette(widgetPalette(dark));
            view.setToast(Toast(trTour("Tidied 30 files into 7 folders"), trTour("Undo puts them all back"), true));
            view.resize(size);
            view.ensurePolished();
            view.render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
        });
    });
}

}

qint64 keptBytes()
{
    qint64 bytes = TourPaint::keptBytes();
    for (const KeptWindow &kept : std::as_const(keptWindows()))
        bytes += kept.image.sizeInBytes() + kept.right.sizeInBytes() + kept.bottom.sizeInBytes();
    return bytes;
}

void releaseKept()
{
    keptWindows() = {};
    TourPaint::releaseKept();
}

QRectF keptWindowRect()
{
    return QRectF(QPointF(0, 0), kWindowSize).adjusted(-kShadowPad, -kShadowPad, kShadowPad, kShadowPad);
}

void paintWindow(QPainter &p, TourPage page, double t, bool reduceMotion, bool dark, const QColor &ground)
{
    const QuendoWindowPicture picture = windowFor(page, t);
    const QRectF frame(0, 0, kWindowSize.width(), kWindowSize.height());
    const QRectF kept = keptWindowRect();
    // Pages that draw over their page area get the edge laid over them afterwards.
    const bool pageOver = page != TourPage::shelf && page != TourPage::tray && page != TourPage::more;
    const qreal deviceRatio = TourPaint::deviceRatio(p);
    const QTransform world = p.worldTransform();
    const KeptWindow *window = nullptr;
    QPointF windowAt; // in the device's pixels when copied straight
    const bool plain = world.type() <= QTransform::TxScale && world.m11() > 0 && qFuzzyCompare(world.m11(), world.m22());
    if (plain) {
        // Kept at the exact pixels it lands on, so each frame copies it without scaling.
        const double pixels = std::round(deviceRatio * world.m11() * 1000) / 1000;
        window = &chrome(picture, dark, pixels, deviceRatio, pageOver, ground);
        const QPointF at = world.map(kept.topLeft()) * deviceRatio;
        windowAt = QPointF(std::round(at.x()), std::round(at.y()));
        // In device pixels with no transform left, the screen's ratio undone too: a scale of
        // exactly 1 would still go through the engine's sampling loop.
        p.save();
        p.setWorldTransform(QTransform::fromScale(1 / deviceRatio, 1 / deviceRatio));
        p.setRenderHint(QPainter::SmoothPixmapTransform, false); // a straight copy, no sampling
        if (window->image.format() == QImage::Format_RGB32)
            p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(windowAt, devicePixels(window->image));
        p.restore();
    } else {
        const qreal dpr = deviceRatio * std::max(1.0, world.m11());
        window = &chrome(picture, dark, std::min<qreal>(std::ceil(dpr * 2) / 2, 3), 1.0, pageOver, ground);
        p.drawImage(kept, window->image, QRectF(QPointF(0, 0), window->image.size()));
    }
    p.save();
    // The corners are rounded in the kept window; the page stays inside its own area.
    p.setClipRect(frame);
    p.scale(kDisplayScale, kDisplayScale);
    switch (page) {
    case TourPage::home:
        fittedPage(p, 0.82, false, false, [&](QSizeF canvas) { paintHome(p, canvas, reduceMotion ? 30 : t, dark); });
        break;
    case TourPage::downloads:
        paintToast(p, t, dark);
        break;
    case TourPage::clean:
        fittedPage(p, 0.78, false, false, [&](QSizeF canvas) { paintClean(p, canvas, t, dark); });
        break;
    case TourPage::workspaces: {
        const auto slot = WorkspacesDemo::exampleSlot(t);
        fittedPage(p, 0.71, false, false, [&](QSizeF canvas) { paintWorkspace(p, canvas, slot.index, slot.local, dark); });
        break;
    }
    case TourPage::bookmarks:
        fittedPage(p, 0.86, false, true, [&](QSizeF canvas) { paintBookmarks(p, canvas, t, dark); });
        break;
    case TourPage::developer: {
        const auto slot = DevTour::slot(t);
        const int marks = reduceMotion ? 0 : DevTour::marks(slot.local);
        fittedPage(p, 0.9, false, false, [&](QSizeF canvas) {
            if (slot.index == 0)
                paintAgents(p, canvas, slot.local, marks, dark);
            else
                paintInstalled(p, canvas, slot.local, marks, dark);
        });
        break;
    }
    case TourPage::shelf:
    case TourPage::tray:
    case TourPage::more: break; // the kept window holds its Downloads page
    }
    p.restore();
    if (!pageOver || window->image.isNull())
        return;
    // The edge over the page area, from the same kept pixels.
    if (plain) {
        p.save();
        p.setWorldTransform(QTransform::fromScale(1 / deviceRatio, 1 / deviceRatio));
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(windowAt + QPointF(window->rightAt), devicePixels(window->right));
        p.drawImage(windowAt + QPointF(window->bottomAt), devicePixels(window->bottom));
        p.restore();
    } else {
        const double scale = window->image.width() / kept.width();
        for (const auto &[image, at] : {std::pair{&window->right, window->rightAt}, std::pair{&window->bottom, window->bottomAt}})
            p.drawImage(QRectF(kept.topLeft() + QPointF(at) / scale, QSizeF(image->size()) / scale), *image);
    }
}

void paintMarker(QPainter &p, const QPointF &centre, int number, double local, int marks)
{
    const auto m = TourTimelines::marker(number, local, marks);
    if (!m.shown)
        return;
    const QRectF disc(centre.x() - 20, centre.y() - 20, 40, 40);
    transformed(p, disc, m.opacity, m.scale, 0, [&] {
        QColor halo = accent();
        halo.setAlphaF(m.halo ? 0.3f : 0.f);
        p.setPen(Qt::NoPen);
        if (m.halo) {
            p.setBrush(halo);
            p.drawEllipse(disc.adjusted(-9, -9, 9, 9));
        }
        shadow(p, disc, 20, 6, 3, 0.25);
        p.setBrush(accent());
        p.drawEllipse(disc);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(rgb(0xFFFFFF, 0.9), 2.5));
        p.drawEllipse(disc.adjusted(1.25, 1.25, -1.25, -1.25));
        text(p, disc, QString::number(number), font(22, QFont::Black), Qt::white, Qt::AlignCenter);
    });
}

}
