/*
 * Keeps an icon in the system tray and opens a frameless panel beside it. start() runs update()
 * once and again after a change of the setting; update() makes or removes the icon with its menu,
 * and decides with them whether the program may end with its last window. A click on the icon goes
 * to togglePanel(), which builds the panel on first use, places it and gives it the keyboard. From
 * then on eventFilter() watches the panel, hides it on Escape or when another window takes over,
 * and notes the time of the latter for togglePanel().
 */
#include "shelf/views/TrayController.h"

#include "app/QuitGuard.h"
#include "app/window/BrowserWindows.h"
#include "platform/Clock.h"
#include "platform/SharedInstances.h"
#include "platform/SystemLook.h"
#include "platform/X11Connection.h"
#include "settings/AppSettings.h"
#include "shelf/TrayModel.h"
#include "shelf/views/TrayView.h"

#include <QTimer>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

// Free functions have no tr(), so the translation context is named by hand; a different name here
// would miss the translated texts.
QString trayTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("TrayController", text, comment);
}

// The folder's outlines in their 100 × 88 design space.
QPainterPath trayMarkBack()
{
    // The back panel with its tab along the top left.
    QPainterPath p;
    // The radius of the right and bottom corners. Each curve starts 9 before its corner and uses
    // the corner as control point: the top right one runs from (87, 10.3) to (96, 19.3).
    const double r = 9;
    p.moveTo(4, 9);
    p.quadTo(4, 0, 13, 0);
    p.lineTo(34, 0);
    p.cubicTo(40, 0, 42, 10.3, 50, 10.3);
    p.lineTo(96 - r, 10.3);
    p.quadTo(96, 10.3, 96, 10.3 + r);
    p.lineTo(96, 86 - r);
    p.quadTo(96, 86, 96 - r, 86);
    p.lineTo(4 + r, 86);
    p.quadTo(4, 86, 4, 86 - r);
    p.closeSubpath();
    return p;
}

// Shares its left, right and bottom edges (4, 96 and 86) with the back panel, so the back shows
// only above y = 33.
QPainterPath trayMarkFront()
{
    QPainterPath p;
    p.addRoundedRect(QRectF(4, 33, 92, 53), 9, 9);
    return p;
}

QPainterPath trayMarkSheet()
{
    QPainterPath p;
    p.addRoundedRect(QRectF(19, 15, 64, 54), 3, 3);
    QTransform turn;
    // QTransform applies the last call first: the sheet's bottom left corner moves to the origin,
    // turns there by about 12 degrees clockwise, and moves back. The bottom right corner lands
    // near (81.6, 82.3), still behind the front, which reaches down to 86.
    turn.translate(19, 69);
    turn.rotateRadians(0.2094);
    turn.translate(-19, -69);
    return turn.map(p);
}

// The smallest rectangle holding every pixel whose alpha is above 16 of 255.
QRect trayInkBounds(const QImage &image)
{
    const QImage alpha = image.convertToFormat(QImage::Format_ARGB32);
    // The bounds start inside out, so the first inked pixel sets all four. If there is none, right
    // stays at -1 and the result is an empty rectangle.
    int left = alpha.width(), top = alpha.height(), right = -1, bottom = -1;
    for (int y = 0; y < alpha.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(alpha.constScanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            if (qAlpha(line[x]) > 16) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    // Both corners are inside the rectangle: left 3 and right 10 give a width of 8.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}

// Making the controller puts up no icon; that waits for start().
TrayController &TrayController::shared()
{
    static TrayController *instance = nullptr;
    return SharedInstances::held(instance, [] { return new TrayController(TrayModel::shared(), AppSettings::shared()); });
}

TrayController::TrayController(TrayModel &model, AppSettings &settings, QObject *parent)
    : QObject(parent), m_model(model), m_settings(settings)
{
}

TrayController::~TrayController()
{
    // The menu and the panel have no parent, so nothing else frees them. The icon goes first
    // because it refers to the menu. The pointers are QPointers and read null if the object is
    // already gone, which delete accepts. The view is the panel's child and goes with it.
    delete m_item.data();
    delete m_menu.data();
    delete m_panel.data();
}

QImage TrayController::statusImage(int pixels, const QColor &ink)
{
    if (pixels <= 0)
        return {};
    // Drawn at twice the size, then cropped to its ink.
    const int big = pixels * 2;
    QImage canvas(big, big, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark's frame is 20 × 17.6, centred.
    const double scale = big / 100.0 * 0.9;
    // For 22 pixels the canvas is 44 and the scale 0.396: the mark is 39.6 wide and 34.8 high,
    // moved in by 2.2 and 4.6 to sit in the middle.
    painter.translate((big - 100 * scale) / 2, (big - 88 * scale) / 2);
    painter.scale(scale, scale);
    QColor faint = ink;
    faint.setAlphaF(0.45f);
    painter.fillPath(trayMarkBack(), faint);
    painter.fillPath(trayMarkSheet(), ink);
    // A thin gap around the front, erased from the layers behind it.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // The pen is 4 design units wide, centred on the front's edge. The outer 2 stay as the gap,
    // the inner 2 are covered when the front is filled. With DestinationOut only the pen's opacity
    // counts, not its black.
    QPen gap(Qt::black, 1.6 * 100 / 20.0 / 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    gap.setMiterLimit(10);
    painter.strokePath(trayMarkFront(), gap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillPath(trayMarkFront(), ink);
    // Painting has to be finished before the canvas is read for its bounds and copied.
    painter.end();
    const QRect ink2 = trayInkBounds(canvas);
    if (ink2.isEmpty())
        return {};
    const QImage cropped = canvas.copy(ink2);
    QImage mark(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter place(&mark);
    place.setRenderHint(QPainter::SmoothPixmapTransform);
    // Ink of 40 × 35 for 22 pixels becomes 22 × 19, placed 1 pixel from the top.
    const QSize fitted = cropped.size().scaled(QSize(pixels, pixels), Qt::KeepAspectRatio);
    place.drawImage(QRect(QPoint((pixels - fitted.width()) / 2, (pixels - fitted.height()) / 2), fitted), cropped);
    return mark;
}

QIcon TrayController::trayIcon() const
{
    // Light on a dark panel, dark on a light one.
    const QColor ink = SystemLook::shared().isDark() ? QColor(Qt::white) : QColor(30, 30, 32);
    QIcon icon;
    // Each size is drawn for itself, so a tray asking for one of these need not scale another.
    for (const int size : {16, 22, 24, 32})
        icon.addPixmap(QPixmap::fromImage(statusImage(size, ink)));
    return icon;
}

void TrayController::start()
{
    // A second call would connect the signals twice.
    if (m_started)
        return;
    m_started = true;
    update();
    connect(&m_settings, &AppSettings::showsTrayIconChanged, this, [this] {
        // Queued, so that the icon and menu are not taken down from inside the setting's own
        // signal.
        QMetaObject::invokeMethod(this, &TrayController::update, Qt::QueuedConnection);
    });
    connect(&SystemLook::shared(), &SystemLook::changed, this, [this] {
        if (m_item)
            m_item->setIcon(trayIcon());
    });
}

void TrayController::update()
{
    // Calling this again without a change does nothing: an icon already wanted and present is left
    // alone, and so is an absent one that is not wanted.
    const bool wanted = m_settings.showsTrayIcon() && QSystemTrayIcon::isSystemTrayAvailable();
    if (wanted) {
        if (m_item)
            return;
        m_item = new QSystemTrayIcon(trayIcon(), this);
        m_item->setObjectName(QStringLiteral("trayIcon"));
        m_item->setToolTip(QStringLiteral("Quendo"));
        // A QMenu takes only a widget as parent and this object is none, so the destructor and the
        // removal below have to delete it.
        m_menu = new QMenu;
        m_menu->setObjectName(QStringLiteral("trayMenu"));
        QAction *open = m_menu->addAction(trayTr("Open Quendo"));
        open->setObjectName(QStringLiteral("openQuendo"));
        connect(open, &QAction::triggered, this, [] { BrowserWindows::showMainWindow(); });
        QAction *quit = m_menu->addAction(trayTr("Quit Quendo"));
        quit->setObjectName(QStringLiteral("quitQuendo"));
        connect(quit, &QAction::triggered, this, [] {
            if (QuitGuard::mayQuit(nullptr))
                QCoreApplication::quit();
        });
        m_item->setContextMenu(m_menu);
        connect(m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Trigger is the plain click. The other reasons are ignored here; the context menu is
            // set on the icon itself.
            if (reason == QSystemTrayIcon::Trigger)
                togglePanel();
        });
        m_item->show();
        // While the icon shows, the program stays when its last window closes.
        QApplication::setQuitOnLastWindowClosed(false);
        return;
    }
    if (!m_item)
        return;
    hidePanel();
    m_item->hide();
    // Deletion waits for the event loop, but the pointers are cleared at once below. Otherwise an
    // update() in between would take the outgoing icon for a present one and make no new one.
    m_item->deleteLater();
    if (m_menu)
        m_menu->deleteLater();
    m_item = nullptr;
    m_menu = nullptr;
    QApplication::setQuitOnLastWindowClosed(true);
    // No window left and no icon: nothing could bring the program back.
    if (BrowserWindows::all().isEmpty() && !QApplication::activeWindow())
        QMetaObject::invokeMethod(qApp, [] {
            // Runs from the event loop, so a window that appeared in the meantime counts and keeps
            // the program running. Menus are top-level widgets too, but are left out since they
            // offer no way back.
            bool anyVisible = false;
            for (QWidget *window : QApplication::topLevelWidgets())
                anyVisible = anyVisible || (window->isVisible() && window->isWindow() && !window->inherits("QMenu"));
            if (!anyVisible)
                QCoreApplication::quit();
        }, Qt::QueuedConnection);
}

// The panel is made once and afterwards only hidden and shown, so its view keeps following the
// model while hidden.
void TrayController::makePanel()
{
    if (m_panel)
        return;
    m_panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_panel->setObjectName(QStringLiteral("trayPanel"));
    m_panel->setWindowTitle(trayTr("Quendo"));
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel takes the size its view asks for, and changes with it when the view is rebuilt.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    TrayView::Actions actions;
    // The view hands these callbacks on, for example to the folder picker, so they may run after
    // the controller is gone. Each tests the pointer first; bringForward still shows the main
    // window without it.
    QPointer<TrayController> self(this);
    actions.close = [self] {
        if (self)
            self->hidePanel();
    };
    actions.bringForward = [self] {
        if (self)
            self->hidePanel();
        BrowserWindows::showMainWindow();
    };
    actions.showPanel = [self] {
        if (self && !self->isPanelShown())
            self->showPanel();
    };
    m_view = new TrayView(m_model, actions, m_panel);
    layout->addWidget(m_view);
    // A hidden panel needs no move: showPanel() places it before it appears.
    connect(m_view, &TrayView::resized, this, [this] {
        if (isPanelShown())
            place();
    });
    m_panel->installEventFilter(this);
    m_cutsWindow = X11Connection::sessionIsX11() && !X11Connection::compositorRunning();
}

bool TrayController::isPanelShown() const
{
    return m_panel && m_panel->isVisible();
}

void TrayController::showPanel()
{
    makePanel();
    // The panel opens at once with its last state; the scan lands a moment later.
    m_model.refresh();
    // The size has to be settled before placing, since placement() centres the panel on its width
    // and, above an icon, subtracts its height.
    m_panel->adjustSize();
    place();
    m_panel->show();
    m_panel->raise();
    // Without the keyboard the panel would get neither Escape nor the deactivation that closes it.
    m_panel->activateWindow();
    m_view->setFocus(Qt::PopupFocusReason);
}

void TrayController::hidePanel()
{
    if (m_panel && m_panel->isVisible())
        m_panel->hide();
    // Cleared even if the panel was already hidden, so the offer to undo and the note last for one
    // showing at most.
    m_model.setJustHeld({});
    m_model.setNote(std::nullopt);
}

void TrayController::togglePanel()
{
    if (isPanelShown()) {
        hidePanel();
        return;
    }
    // The click that took the keyboard from the panel closed it already.
    if (m_closedAt >= 0 && Clock::shared().monotonic() - m_closedAt < kReopenGuard)
        return;
    showPanel();
}

// Tries the icon, then the pointer on X11, then a screen edge, and last keeps the result on the
// screen. On a 1920 × 1080 screen with a 24-pixel bar at the bottom, an icon of 24 × 24 at (1800,
// 1056) and a panel of 400 × 500 give the anchor (1811, 1051) with the panel above it. The left
// edge would be 1611 but is held to 1512, and the top is 551.
QPoint TrayController::placement(const QSize &size) const
{
    const QRect icon = m_item ? m_item->geometry() : QRect();
    QScreen *screen = nullptr;
    QPoint anchor;
    bool below = true;
    if (icon.isValid() && !icon.isEmpty()) {
        screen = QGuiApplication::screenAt(icon.center());
        anchor = QPoint(icon.center().x(), icon.bottom() + 5);
        if (screen && icon.center().y() > screen->geometry().center().y()) {
            anchor = QPoint(icon.center().x(), icon.top() - 5);
            below = false;
        }
    } else if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        anchor = QCursor::pos();
        screen = QGuiApplication::screenAt(anchor);
        below = !(screen && anchor.y() > screen->geometry().center().y());
    }
    // Reached without a screen if the position lies on none, or if neither icon nor pointer could
    // be used.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect visible = screen->availableGeometry();
    const QRect whole = screen->geometry();
    if (anchor.isNull()) {
        // At the right end of the edge that holds the desktop's panel.
        const int topGap = visible.top() - whole.top();
        const int bottomGap = whole.bottom() - visible.bottom();
        // The larger reserved strip is taken for the desktop's panel. With 0 above and 40 below
        // the panel opens at the bottom; equal gaps choose the top.
        below = topGap >= bottomGap;
        anchor = QPoint(visible.right() - size.width() / 2, below ? visible.top() + 5 : visible.bottom() - 5);
    }
    int x = anchor.x() - size.width() / 2;
    // The right limit comes first and the left one last, so a panel too wide for the screen keeps
    // its left edge in view. QRect::right() is the last pixel inside, hence the + 1.
    x = std::min(x, visible.right() + 1 - size.width() - 8);
    x = std::max(x, visible.left() + 8);
    int y = below ? anchor.y() : anchor.y() - size.height();
    // std::clamp needs an upper limit no smaller than the lower one; the inner max ensures it when
    // the panel is taller than the free area, and the panel then starts at the top.
    y = std::clamp(y, visible.top(), std::max(visible.top(), visible.bottom() + 1 - size.height()));
    return {x, y};
}

void TrayController::place()
{
    if (!m_panel)
        return;
    m_panel->adjustSize();
    m_panel->move(placement(m_panel->size()));
    cutToShape();
}

void TrayController::cutToShape()
{
    // Without a compositor the clear corners of a translucent window show black: the
    // window is cut to its rounded shape then, anew at every size it takes.
    if (!m_cutsWindow || !m_panel)
        return;
    QPainterPath shape;
    // The radius of 16 has to equal the one TrayView::paintEvent() draws, or the mask would cut
    // into the border or leave corners standing.
    shape.addRoundedRect(QRectF(m_panel->rect()), 16, 16);
    m_panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

bool TrayController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel) {
        if (event->type() == QEvent::Resize) {
            // A panel that grew keeps to its anchor and the screen.
            m_panel->move(placement(m_panel->size()));
            cutToShape();
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            hidePanel();
            // The key is used up here and goes no further.
            return true;
        }
        if (event->type() == QEvent::WindowDeactivate && m_panel->isVisible()) {
            // Losing the keyboard closes the panel, unless one of its own menus took it.
            QMetaObject::invokeMethod(this, [this] {
                QWidget *active = QApplication::activeWindow();
                if (active && (active == m_panel || (m_panel && m_panel->isAncestorOf(active))))
                    return;
                // A chip's context menu is such a popup; closing the panel would take the menu
                // away with it.
                if (QApplication::activePopupWidget())
                    return;
                m_closedAt = Clock::shared().monotonic();
                hidePanel();
            }, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
