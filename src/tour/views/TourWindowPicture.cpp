#include "tour/views/TourPictures.h"

#include "platform/PlatformWords.h"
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

#include <QCoreApplication>
#include <QHash>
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

enum class Lit { home, downloads, freeUpSpace, workspace, allBookmarks, agents, installed };

struct WindowLook {
    Lit lit;
    QString litName;     // the lit workspace
    QString title;
    bool pathBar = false;
    bool status = false;
    QString statusText;
    QList<QPair<QString, quint32>> workspaces;
    QStringList collections;
};

QString trTour(const char *text)
{
    return QCoreApplication::translate("Tour", text);
}

QList<QPair<QString, quint32>> sidebarWorkspaces()
{
    return {{trTour("Client Work"), 0x6B56DC}, {trTour("Side Project"), 0xD97706}, {trTour("Taxes 2026"), 0x2E9E5B}};
}

// The fixed colours of the drawn window, light and dark.
struct Colours {
    QColor background, text, secondary, tertiary, accent, symbol, sidebar, sidebarEdge, separator, control,
        controlEdge, selection, field;
};

Colours coloursFor(bool dark)
{
    if (dark)
        return {rgb(0x252525), rgb(0xF2F2F7), rgb(0xEBEBF5, 0.62), rgb(0xEBEBF5, 0.36), rgb(0x8A76EA),
                rgb(0xA897F3), rgb(0x36343C, 0.94), rgb(0xFFFFFF, 0.1), rgb(0xFFFFFF, 0.1), rgb(0xFFFFFF, 0.07),
                rgb(0xFFFFFF, 0.13), rgb(0x8A76EA, 0.3), rgb(0xFFFFFF, 0.08)};
    return {rgb(0xFFFFFF), rgb(0x1D1D1F), rgb(0x6E6E73), rgb(0xAEAEB2), rgb(0x6B56DC), rgb(0x6B56DC),
            rgb(0xF4F3F8, 0.97), rgb(0x000000, 0.07), rgb(0x000000, 0.09), rgb(0xFFFFFF), rgb(0x000000, 0.08),
            rgb(0x6B56DC, 0.15), rgb(0x000000, 0.07)};
}

// STAND-IN for the drawn program window of the welcome flow: the sidebar card, the toolbar,
// an optional path bar and status line, in 1360 × 713 points. The welcome's own window
// picture takes its place when both are in the program; only this function changes then.
void paintProgramWindowStandIn(QPainter &p, const WindowLook &look, bool dark)
{
    const Colours c = coloursFor(dark);
    p.fillRect(QRectF(0, 0, kCanvasWidth, kCanvasHeight), c.background);

    // Sidebar card.
    const QRectF card(8, 8, 212, 697);
    shadow(p, card, 18, 11, 6, 0.1);
    roundRect(p, card, 18, c.sidebar, c.sidebarEdge);
    const quint32 lights[] = {0xFF5F57, 0xFEBC2E, 0x28C840};
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(lights[i]));
        p.drawEllipse(QRectF(24 + i * 20, 26, 12, 12));
    }
    text(p, QRectF(24, 52, 180, 30), QStringLiteral("Quendo"), font(17, QFont::Bold), c.text);
    // Home button and search bar.
    const bool homeLit = look.lit == Lit::home;
    roundRect(p, QRectF(18, 90, 28, 26), 7, homeLit ? c.selection : c.field);
    symbol(p, QStringLiteral("house"), QRectF(25, 96, 14, 14), homeLit ? c.accent : c.secondary);
    roundRect(p, QRectF(52, 90, 156, 26), 7, c.field);
    symbol(p, QStringLiteral("magnifyingglass"), QRectF(59, 97, 12, 12), c.secondary);
    text(p, QRectF(75, 90, 100, 26), QCoreApplication::translate("Sidebar", "Search everything"), font(11.5), c.secondary);
    text(p, QRectF(170, 90, 34, 26), QStringLiteral("Ctrl+K"), font(10), c.tertiary, Qt::AlignRight | Qt::AlignVCenter);

    double y = 122;
    auto heading = [&](const QString &title) {
        text(p, QRectF(26, y + 12, 170, 14), title, font(11, QFont::Bold), c.secondary);
        y += 29;
    };
    auto row = [&](const QString &title, const QString &sym, bool lit, const QString &count = {},
                   std::optional<quint32> folder = std::nullopt) {
        if (y + 28 > 640)
            return;
        const QRectF r(16, y, 196, 28);
        if (lit)
            roundRect(p, r, 8, c.selection);
        if (folder) {
            FolderIcon icon;
            icon.width = 18;
            icon.palette = FolderPalette::fromBase(*folder);
            icon.devicePixelRatio = 2;
            icon.paint(&p, QPointF(26, y + 6));
        } else {
            symbol(p, sym, QRectF(26, y + 6, 16, 16), c.symbol);
        }
        text(p, QRectF(52, y, 120, 28), title, font(13, lit ? QFont::DemiBold : QFont::Normal), c.text);
        if (!count.isEmpty())
            text(p, QRectF(170, y, 32, 28), count, font(12), c.secondary, Qt::AlignRight | Qt::AlignVCenter);
        y += 28;
    };
    heading(trTour("Workspaces"));
    for (const auto &[name, colour] : look.workspaces)
        row(name, {}, look.lit == Lit::workspace && look.litName == name, {}, colour);
    heading(trTour("Bookmarks"));
    row(trTour("All Bookmarks"), QStringLiteral("bookmark"), look.lit == Lit::allBookmarks, QStringLiteral("12"));
    row(trTour("Favourites"), QStringLiteral("star"), false, QStringLiteral("3"));
    for (const QString &collection : look.collections)
        row(collection, QStringLiteral("folder"), false);
    heading(trTour("Favorites"));
    row(trTour("Desktop"), QStringLiteral("menubar.dock.rectangle"), false);
    row(trTour("Documents"), QStringLiteral("doc"), false);
    row(trTour("Downloads"), QStringLiteral("arrow.down.circle"), look.lit == Lit::downloads);
    heading(trTour("Tools"));
    row(trTour("Free Up Space"), QStringLiteral("gauge.with.dots.needle.67percent"), look.lit == Lit::freeUpSpace);
    row(trTour("Installed"), QStringLiteral("shippingbox"), look.lit == Lit::installed, QStringLiteral("61"));
    row(trTour("AI Agents"), QStringLiteral("brain.head.profile"), look.lit == Lit::agents);

    // The computer row at the bottom of the card.
    p.fillRect(QRectF(14, 646, 200, 1), c.separator);
    symbol(p, QStringLiteral("laptopcomputer"), QRectF(22, 660, 24, 24), c.text);
    text(p, QRectF(58, 654, 150, 18), PlatformWords::systemName(), font(12.5, QFont::DemiBold), c.text);
    roundRect(p, QRectF(58, 678, 50, 3), 1.5, c.symbol.lighter(160));
    roundRect(p, QRectF(58, 678, 35.5, 3), 1.5, c.symbol);
    text(p, QRectF(114, 672, 100, 14), QStringLiteral("147.8 GB free"), font(10.5), c.secondary);

    // Toolbar: navigation, title, search.
    const QRectF nav(234, 10, 72, 32);
    roundRect(p, nav, 16, c.control, c.controlEdge);
    symbol(p, QStringLiteral("chevron.left"), QRectF(250, 19, 14, 14), c.text);
    symbol(p, QStringLiteral("chevron.right"), QRectF(276, 19, 14, 14), c.tertiary);
    text(p, QRectF(322, 0, 600, 52), look.title, font(15, QFont::Bold), c.text);
    const QRectF search(1360 - 14 - 180, 10, 180, 32);
    roundRect(p, search, 16, c.control, c.controlEdge);
    symbol(p, QStringLiteral("magnifyingglass"), QRectF(search.left() + 12, 19, 14, 14), c.secondary);
    text(p, search.adjusted(32, 0, 0, 0), trTour("Search"), font(13), c.secondary);

    if (look.pathBar) {
        // Crumbs as this program's path bar shows them: the home folder, then Downloads.
        double x = 244;
        const QList<QPair<QString, QString>> crumbs{{QStringLiteral("house"), trTour("you")},
                                                    {QStringLiteral("arrow.down.circle"), trTour("Downloads")}};
        for (int i = 0; i < crumbs.size(); ++i) {
            if (i > 0) {
                symbol(p, QStringLiteral("chevron.right"), QRectF(x, 64, 9, 9), c.tertiary);
                x += 15;
            }
            symbol(p, crumbs[i].first, QRectF(x, 62, 12, 12), c.symbol);
            x += 17;
            const bool last = i == crumbs.size() - 1;
            const QFont f = font(12.5, last ? QFont::DemiBold : QFont::Normal);
            text(p, QRectF(x, 52, 300, 34), crumbs[i].second, f, last ? c.text : c.secondary);
            x += textWidth(crumbs[i].second, f) + 6;
        }
        p.fillRect(QRectF(228, 85, 1132, 1), c.separator);
    }
    if (look.status) {
        p.fillRect(QRectF(228, 688, 1132, 1), c.separator);
        text(p, QRectF(242, 688, 700, 25), look.statusText, font(11), c.secondary);
    }
}

WindowLook lookFor(TourPage page, double t)
{
    WindowLook look{Lit::downloads, {}, trTour("Downloads"), true, true,
                    trTour("%1 items · 212 GB available").arg(30), sidebarWorkspaces(), {}};
    switch (page) {
    case TourPage::home:
        look = {Lit::home, {}, QCoreApplication::translate("Home (the page)", "Home"), false, false, {}, sidebarWorkspaces(), {}};
        break;
    case TourPage::clean:
        look = {Lit::freeUpSpace, {}, trTour("Smart Clean"), false, false, {}, sidebarWorkspaces(), {}};
        break;
    case TourPage::workspaces: {
        const auto &example = WorkspacesDemo::examples().at(WorkspacesDemo::exampleSlot(t).index);
        QList<QPair<QString, quint32>> list;
        for (const auto &e : WorkspacesDemo::examples())
            list.append({e.name, e.colour});
        look = {Lit::workspace, example.name, example.name, false, false, {}, list, {}};
        break;
    }
    case TourPage::bookmarks:
        look = {Lit::allBookmarks, {}, trTour("All Bookmarks"), false, true, trTour("12 links"), sidebarWorkspaces(),
                {QStringLiteral("Design"), QStringLiteral("Reading"), QStringLiteral("Travel")}};
        break;
    case TourPage::developer: {
        const bool agents = DevTour::slot(t).index == 0;
        look = {agents ? Lit::agents : Lit::installed, {}, DevTour::pages().at(agents ? 0 : 1).title, false, false, {},
                sidebarWorkspaces(), {}};
        break;
    }
    case TourPage::downloads:
    case TourPage::shelf:
    case TourPage::menuBar:
    case TourPage::more: break;
    }
    return look;
}

// The window's static layers, drawn once per look, appearance, accent and pixel density.
const QPixmap &chrome(const WindowLook &look, bool dark, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    QStringList names;
    for (const auto &w : look.workspaces)
        names << w.first;
    const QString key = QString::number(int(look.lit)) + u'|' + look.litName + u'|' + look.title + u'|'
        + names.join(u'/') + u'|' + look.collections.join(u'/') + u'|' + look.statusText + u'|'
        + QString::number(dark) + u'|' + QString::number(dpr) + u'|'
        + QString::number(ThemePalette::current().accent.rgb(dark));
    auto it = cache.find(key);
    if (it == cache.end()) {
        // The window's shadow is part of the kept picture: one blit per frame for both.
        QPixmap pixmap(QSize(qCeil((kWindowSize.width() + 2 * kShadowPad) * dpr),
                             qCeil((kWindowSize.height() + 2 * kShadowPad) * dpr)));
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(kShadowPad, kShadowPad);
        shadow(p, QRectF(QPointF(0, 0), kWindowSize), 12, 22, 18, 0.3);
        QPainterPath corners;
        corners.addRoundedRect(QRectF(0, 0, kWindowSize.width(), kWindowSize.height()), 12, 12);
        p.setClipPath(corners);
        p.scale(kDisplayScale, kDisplayScale);
        paintProgramWindowStandIn(p, look, dark);
        p.end();
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(key, pixmap);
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
            view.setToast(Toast(trTour("Tidied 30 files into 7 folders"), trTour("Undo puts them all back"), true));
            view.resize(size);
            view.ensurePolished();
            view.render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
        });
    });
}

}

void paintWindow(QPainter &p, TourPage page, double t, bool reduceMotion, bool dark)
{
    const WindowLook look = lookFor(page, t);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() * std::max(1.0, p.transform().m11()) : 1.0;
    const QRectF frame(0, 0, kWindowSize.width(), kWindowSize.height());
    const QPixmap &window = chrome(look, dark, std::min<qreal>(std::ceil(dpr * 2) / 2, 3));
    p.drawPixmap(frame.adjusted(-kShadowPad, -kShadowPad, kShadowPad, kShadowPad), window,
                 QRectF(QPointF(0, 0), window.size()));
    p.save();
    // The corners are rounded in the kept window; the page stays inside its own area.
    p.setClipRect(frame);
    p.scale(kDisplayScale, kDisplayScale);
    switch (page) {
    case TourPage::home:
        fittedPage(p, 0.82, false, false, [&](QSizeF canvas) { paintHome(p, canvas, reduceMotion ? 30 : t, dark); });
        break;
    case TourPage::downloads:
        fittedPage(p, 1.0, true, true, [&](QSizeF canvas) {
            layer(p, QStringLiteral("downloads|%1").arg(dark), QRectF(QPointF(0, 0), canvas),
                  [&](QPainter &lp, const QRectF &) { paintDownloads(lp, canvas, dark); });
        });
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
    case TourPage::menuBar:
    case TourPage::more:
        fittedPage(p, 1.0, true, true, [&](QSizeF canvas) {
            layer(p, QStringLiteral("downloads|%1").arg(dark), QRectF(QPointF(0, 0), canvas),
                  [&](QPainter &lp, const QRectF &) { paintDownloads(lp, canvas, dark); });
        });
        break;
    }
    p.restore();
    // The hairline edge: white at 16 % in the dark appearance, 60 % in the light one.
    roundRect(p, frame, 12, Qt::transparent, rgb(0xFFFFFF, dark ? 0.16 : 0.6));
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
