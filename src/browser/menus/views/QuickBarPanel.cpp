/*
 * Builds and runs a floating strip of tiles for a set of picked paths, and closes it again when
 * input lands elsewhere or activation is lost. Opening goes through the static functions, which
 * first close an existing bar, then construct, show and register the new one in a file-wide
 * pointer, and last install it as an event filter on the application. Tile handlers copy what they
 * need, close the bar, and do their work from a zero-delay timer. Closing hides the panel at once
 * but defers its deletion, so it may be called from the panel's own handlers.
 */
#include "browser/menus/views/QuickBarPanel.h"

#include "browser/menus/FileContextMenu.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/QuickBar.h"
#include "browser/menus/views/ContextMenuView.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The one open bar, or null. The panel is a child of its window and can be destroyed along with
// it; the QPointer then clears itself, so closeAll() never touches a dead panel.
QPointer<QuickBarPanel> g_current;

// Makes one tile, owned by `parent`. An invalid `tint` means the look's primary colour, which is
// how ordinary entries ask for the default.
QToolButton *tile(QWidget *parent, const QString &title, const QString &symbol, const QColor &tint)
{
    const ViewLook look = ViewLook::current(parent);
    auto *button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(64, 54);
    button->setIcon(Symbols::icon(symbol, tint.isValid() ? tint : look.primary));
    button->setIconSize(QSize(18, 18));
    button->setText(title);
    button->setAccessibleName(title);
    button->setFont(ViewLook::font(10.5));
    // Without a focus policy, clicking a tile doesn't move keyboard focus to it.
    button->setFocusPolicy(Qt::NoFocus);
    // Each arg() call fills every occurrence of its marker, so three calls serve all three rules.
    // The last number in each rgba() is alpha out of 255: 18 is about 7 %, 36 on hover about 14 %.
    button->setStyleSheet(QStringLiteral("QToolButton { border-radius: 10px; background: rgba(%1,%2,%3,18); }"
                                         "QToolButton:hover { background: rgba(%1,%2,%3,36); }"
                                         "QToolButton:disabled { color: rgba(%1,%2,%3,100); }")
                              .arg(look.primary.red())
                              .arg(look.primary.green())
                              .arg(look.primary.blue()));
    return button;
}

}

QuickBarPanel *QuickBarPanel::current()
{
    return g_current;
}

// Safe to call with no bar open. The pointer is cleared before the panel is hidden, so a nested
// call finds nothing to do. deleteLater() matters because callers include the panel's own event
// filter and its tiles' click handlers, which still have to return through the object.
void QuickBarPanel::closeAll()
{
    if (g_current) {
        QuickBarPanel *panel = g_current;
        g_current = nullptr;
        qApp->removeEventFilter(panel);
        panel->hide();
        panel->deleteLater();
    }
}

QuickBarPanel *QuickBarPanel::show(DirectoryModel *pane, const QSet<QString> &paths, QWidget *window, bool showsMore,
                                   const QPoint &point)
{
    // Runs before the checks, so a request that ends in nullptr still closes the previous bar.
    closeAll();
    if (!pane || !window || paths.isEmpty())
        return nullptr;
    const QList<MenuEntry> entries = QuickBar::offered(paths, *pane);
    // With nothing to offer, the bar still opens if it can carry the More tile alone.
    if (entries.isEmpty() && !showsMore)
        return nullptr;
    auto *panel = new QuickBarPanel(pane, paths, entries, showsMore, window->window(), point);
    g_current = panel;
    // The static show() above hides QWidget's own, hence the qualified call.
    panel->QWidget::show();
    panel->raise();
    // Installed on the application, not on the window, so that input to its other windows is seen
    // too.
    qApp->installEventFilter(panel);
    return panel;
}

QuickBarPanel *QuickBarPanel::showForSelection(DirectoryModel *pane, QWidget *window)
{
    if (!pane || pane->selection().isEmpty() || !window)
        return nullptr;
    QWidget *top = window->window();
    // The pointer position is used only if it lies inside the window. Otherwise, in a 1000 by 800
    // window, the bar is placed for the point (500, 480).
    QPoint point = top->mapFromGlobal(QCursor::pos());
    if (!top->rect().contains(point))
        point = QPoint(top->width() / 2, int(top->height() * 0.6));
    return show(pane, pane->selection().paths(), top, false, point);
}

QuickBarPanel::QuickBarPanel(DirectoryModel *pane, const QSet<QString> &paths, const QList<MenuEntry> &entries,
                             bool showsMore, QWidget *window, const QPoint &point)
    : QFrame(window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_pane(pane), m_paths(paths), m_window(window), m_point(point)
{
    setObjectName(QStringLiteral("quickBar"));
    setAccessibleName(tr("Quick Actions"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    const ViewLook look = ViewLook::current(window);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);

    // Header: the icon, the title with its detail line, and the key of the command.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->setSpacing(9);
    auto *icon = new QLabel(this);
    icon->setFixedSize(26, 26);
    if (paths.size() == 1) {
        const QIcon fileIcon = QFileIconProvider().icon(QFileInfo(*paths.cbegin()));
        icon->setPixmap(fileIcon.pixmap(26, 26));
    } else {
        icon->setPixmap(Symbols::pixmap(QStringLiteral("square.stack"), 18, look.secondary, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
    }
    header->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(ViewLook::font(13, QFont::DemiBold));
    title->setMaximumWidth(260);
    // Elided in the middle, so both the start of a long name and its ending stay readable within
    // 260 pixels.
    title->setText(title->fontMetrics().elidedText(QuickBar::title(paths, *pane), Qt::ElideMiddle, 260));
    texts->addWidget(title);
    if (paths.size() == 1) {
        // The detail line appears only when the pane lists the item; with no size text it shows
        // the kind alone, without the dot.
        if (const auto item = FileContextMenu::listedItem(*pane, *paths.cbegin())) {
            const QString size = SizeText::itemSize(item->size, item->isDirectoryOnDisk);
            auto *detail = new QLabel(size.isEmpty() ? item->kind.text() : QString(item->kind + QStringLiteral(" \u00B7 ") + size), this);
            detail->setObjectName(QStringLiteral("detail"));
            detail->setFont(ViewLook::font(11));
            QPalette palette = detail->palette();
            palette.setColor(QPalette::WindowText, look.secondary);
            detail->setPalette(palette);
            texts->addWidget(detail);
        }
    }
    header->addLayout(texts);
    header->addStretch(1);
    const QKeySequence keys = MenuFeatures::shortcut(QStringLiteral("quickActions"));
    if (!keys.isEmpty()) {
        auto *badge = new QLabel(keys.toString(QKeySequence::NativeText), this);
        badge->setObjectName(QStringLiteral("key"));
        badge->setFont(ViewLook::font(10.5));
        badge->setStyleSheet(QStringLiteral("QLabel { color: %1; border-radius: 5px; padding: 2px 6px;"
                                            " background: rgba(%2,%3,%4,18); }")
                                 .arg(look.secondary.name())
                                 .arg(look.primary.red())
                                 .arg(look.primary.green())
                                 .arg(look.primary.blue()));
        header->addWidget(badge);
    }
    outer->addLayout(header);

    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    for (MenuEntry entry : entries) {
        const QColor tint = entry == MenuEntry::moveToTrash ? QColor(0xE5, 0x48, 0x4D) : QColor();
        QToolButton *button = tile(this, MenuEntries::tileWord(entry),
                                   MenuEntries::symbolName(entry), tint);
        button->setObjectName(MenuEntries::rawValue(entry));
        button->setToolTip(MenuEntries::title(entry));
        // Being offered and being enabled are separate questions: an entry can have a tile and
        // still be greyed for these paths.
        button->setEnabled(QuickBar::enables(entry, paths, *pane));
        // `entry` is captured by value because the loop variable is gone by the time of the click.
        connect(button, &QToolButton::clicked, this, [this, entry] { act(entry); });
        row->addWidget(button);
        m_tiles << button;
    }
    if (showsMore) {
        QToolButton *button = tile(this, tr("More"), QStringLiteral("ellipsis"), QColor());
        button->setObjectName(QStringLiteral("more"));
        connect(button, &QToolButton::clicked, this, [this] { more(); });
        row->addWidget(button);
        m_tiles << button;
    }
    outer->addLayout(row);

    // The layout must settle the size here, since both the mask and the placement below read it.
    adjustSize();
    // Without a compositor the corners would show black: the panel is cut to its shape.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    const QRect frame = window->geometry();
    // The point is relative to the window, while the panel is a top-level window itself, so the
    // point is mapped to screen coordinates to match the window's geometry.
    const QPoint global = window->mapToGlobal(point);
    const QPointF origin = QuickBar::panelOrigin(QSizeF(size()), QPointF(global), QRectF(frame));
    move(origin.toPoint());
}

void QuickBarPanel::paintEvent(QPaintEvent *)
{
    const ViewLook look = ViewLook::current(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the edge line
    // whole inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(path, look.card.isValid() ? look.card : palette().window().color());
    QColor edge = look.primary;
    edge.setAlphaF(0.12);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);
}

void QuickBarPanel::act(MenuEntry entry)
{
    // Copies, because the panel is on its way to deletion once closeAll() returns. The timer's
    // context is qApp for the same reason: with `this`, deleting the panel would cancel the call.
    // The pane is checked again when the timer fires, as it may have gone meanwhile.
    QPointer<DirectoryModel> pane = m_pane;
    const QSet<QString> paths = m_paths;
    closeAll();
    QTimer::singleShot(0, qApp, [pane, paths, entry] {
        if (pane)
            QuickBar::perform(entry, paths, *pane);
    });
}

void QuickBarPanel::more()
{
    QPointer<QWidget> window = m_window;
    const QPoint point = m_point;
    closeAll();
    QTimer::singleShot(0, qApp, [window, point] {
        if (!window)
            return;
        // A right-click where the bar was opened: the view there opens its menu.
        QWidget *target = window->childAt(point);
        if (!target)
            target = window;
        const QPoint local = target->mapFrom(window, point);
        // The screen position is worked out now, not at opening, so it follows a window that has
        // moved. sendEvent() delivers synchronously, which is why the event can live on the stack.
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, window->mapToGlobal(point), Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    });
}

// Returning false lets the event go on to its receiver; true swallows it.
bool QuickBarPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            return false;
        // Read before closeAll() and returned after it, so closing and swallowing stay separate
        // decisions.
        const bool escape = event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        closeAll();
        return escape; // Escape only closes the bar; anything else goes on
    }
    case QEvent::ApplicationDeactivate:
        closeAll();
        return false;
    case QEvent::WindowDeactivate:
        // Other windows lose activation too; only the one the bar was opened over counts.
        if (watched == m_window)
            closeAll();
        return false;
    default:
        return false;
    }
}
