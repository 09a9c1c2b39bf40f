/*
 * Shows a small always-on-top window when links reach the link inbox, lets a click move them to a
 * collection, and hides it again on a timer. start() hooks the controller into the inbox, so a
 * delivery leads to present(), which creates the window on first use, fills it, places it and
 * starts the timer. The window reads the delivery from the inbox itself and reports clicks and
 * pointer moves through three callbacks that the controller sets. Two flags, one for the pointer
 * being inside and one for a pick, decide whether a timer that runs out closes the notice. Closing
 * also clears the inbox's delivery.
 */
#include "bookmarks/views/LinkNotice.h"

#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/LinkInbox.h"
#include "platform/Clock.h"
#include "platform/SharedInstances.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace {
LinkNoticeController *g_noticeController = nullptr;
constexpr int kNoticeWidth = 320;
constexpr int kLinkNoticeRowHeight = 30;
constexpr int kRowsShown = 6;
}

LinkNoticeWindow::LinkNoticeWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Leaves the corners outside the rounded card see-through; paintEvent() draws the card itself.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Saved to Quendo"));
    setFixedWidth(kNoticeWidth);
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(12, 12, 12, 12);
    m_content->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon->setFixedSize(32, 32);
    header->addWidget(icon);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_title = new QLabel(this);
    m_title->setFont(themedFont(13, QFont::Bold));
    m_detail = new QLabel(this);
    m_detail->setFont(themedFont(12));
    QPalette secondary = m_detail->palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    m_detail->setPalette(secondary);
    lines->addWidget(m_title);
    lines->addWidget(m_detail);
    header->addLayout(lines, 1);
    m_content->addLayout(header);
    m_collections = new QWidget(this);
    m_content->addWidget(m_collections);
}

QString LinkNoticeWindow::titleText() const
{
    return m_title->text();
}

QString LinkNoticeWindow::detailText() const
{
    return m_detail->text();
}

// Counts by object name through the nested scroll area, so the New Collection button, which has no
// such name, is left out.
int LinkNoticeWindow::collectionRows() const
{
    return int(m_collections->findChildren<QPushButton *>(QStringLiteral("collectionRow")).size());
}

void LinkNoticeWindow::refresh()
{
    LinkInbox &inbox = LinkInbox::shared();
    m_title->setText(inbox.firstLine());
    // The text may be 320 - 24 - 42 = 254 pixels wide: the margins take 12 on each side, the icon
    // 32 and the gap beside it 10. The tooltip keeps the uncut text.
    const QFontMetrics metrics(m_detail->font());
    m_detail->setText(metrics.elidedText(inbox.secondLine(), Qt::ElideMiddle, kNoticeWidth - 24 - 42));
    m_detail->setToolTip(inbox.secondLine());
    // A deleted widget also leaves its parent's layout, so m_content holds just the header and the
    // new widget afterwards.
    delete m_collections;
    m_collections = new QWidget(this);
    m_content->addWidget(m_collections);
    const auto &delivery = inbox.delivery();
    if (delivery && !delivery->links.isEmpty()) {
        auto *layout = new QVBoxLayout(m_collections);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const QList<BookmarkCollection> collections = inbox.bookmarks().collections();
        const ThemePalette palette = ThemePalette::current();
        if (!collections.isEmpty()) {
            auto *caption = new QLabel(tr("PUT IT IN"), m_collections);
            QFont font = themedFont(10.5, QFont::DemiBold);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
            caption->setFont(font);
            caption->setContentsMargins(2, 12, 0, 4);
            layout->addWidget(caption);
            auto *scroll = new QScrollArea(m_collections);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setFocusPolicy(Qt::NoFocus);
            scroll->setVerticalScrollBarPolicy(collections.size() > kRowsShown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Three collections give a height of 90; nine give 6 * 30 = 180, and the rest are
            // reached by scrolling.
            scroll->setFixedHeight(kLinkNoticeRowHeight * std::min<int>(kRowsShown, int(collections.size())));
            auto *rows = new QWidget(scroll);
            auto *rowsLayout = new QVBoxLayout(rows);
            rowsLayout->setContentsMargins(0, 0, 0, 0);
            rowsLayout->setSpacing(0);
            for (const BookmarkCollection &c : collections) {
                // The mark comes from the delivery and not from the button's own checked state, so
                // a rebuild after a move shows what the inbox recorded.
                const bool chosen = delivery->movedTo == c.id;
                auto *row = new QPushButton(Symbols::icon(chosen ? QStringLiteral("checkmark") : c.shownSymbol(),
                                                          chosen ? palette.accent.color() : palette.sidebarIcon.color()),
                                            c.name, rows);
                row->setObjectName(QStringLiteral("collectionRow"));
                row->setFocusPolicy(Qt::NoFocus);
                row->setFixedHeight(kLinkNoticeRowHeight);
                row->setFont(themedFont(13));
                row->setAccessibleName(tr("Put it in %1").arg(c.name));
                row->setCheckable(true);
                row->setChecked(chosen);
                const QColor accent = palette.accent.color();
                row->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:0 8px;border:none;border-radius:7px;background:%1;}")
                                       .arg(chosen ? QStringLiteral("rgba(%1,%2,%3,41)").arg(accent.red()).arg(accent.green()).arg(accent.blue())
                                                   : QStringLiteral("transparent")));
                // The click comes after this function has returned and its local list is gone, so
                // the handler keeps a copy of the id and not a reference to c.
                const QUuid id = c.id;
                connect(row, &QPushButton::clicked, this, [this, id] {
                    LinkInbox::shared().move(id);
                    refresh();
                    if (picked)
                        picked();
                });
                rowsLayout->addWidget(row);
            }
            scroll->setWidget(rows);
            layout->addWidget(scroll);
        }
        // Offered for a single link only, because the newCollection callback carries one link id.
        if (delivery->links.size() == 1) {
            auto *line = new QFrame(m_collections);
            line->setFrameShape(QFrame::HLine);
            layout->addSpacing(6);
            layout->addWidget(line);
            layout->addSpacing(6);
            auto *create = new QPushButton(Symbols::icon(QStringLiteral("plus")), tr("New Collection…"), m_collections);
            create->setFocusPolicy(Qt::NoFocus);
            create->setMinimumHeight(26);
            create->setFont(themedFont(13));
            create->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding-left:8px;border:none;}"));
            const QUuid link = delivery->links.first();
            connect(create, &QPushButton::clicked, this, [this, link] {
                if (newCollection)
                    newCollection(link);
            });
            layout->addWidget(create);
        }
    }
    // Layouts skip hidden widgets, and a new child starts hidden, so it must be shown before
    // adjustSize() measures the window.
    m_collections->show();
    adjustSize();
}

void LinkNoticeWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it whole inside
    // the window.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(palette().color(QPalette::Window));
    p.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
    p.drawRoundedRect(r, 14, 14);
}

void LinkNoticeWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (hover)
        hover(true);
}

void LinkNoticeWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (hover)
        hover(false);
}

// The notice is a window of its own, parented to nothing: it goes with its controller.
LinkNoticeController::~LinkNoticeController()
{
    delete m_window;
}

LinkNoticeController &LinkNoticeController::shared()
{
    return SharedInstances::held(g_noticeController, [] { return new LinkNoticeController; });
}

// The callback is stored in the inbox and can outlive this controller, hence the guarded pointer.
// Its argument is ignored because present() has the window read inbox.delivery(), which must be
// set by then.
void LinkNoticeController::start()
{
    QPointer<LinkNoticeController> self(this);
    LinkInbox::shared().show = [self](const LinkInbox::Delivery &) {
        if (self)
            self->present();
    };
}

bool LinkNoticeController::isShown() const
{
    return m_window && m_window->isVisible();
}

// QRect::right() and bottom() are one less than the true edge, hence each + 1. Without an anchor,
// a 320-wide notice on a 1920-wide screen starting at 0 gets x = 1919 + 1 - 320 - 10 = 1590 and y
// = 10.
QRect LinkNoticeController::noticeFrame(const QSize &size, const QRect &visible, const std::optional<QRect> &anchor)
{
    const int w = size.width();
    const int h = size.height();
    // Screen coordinates grow downwards here.
    if (!anchor)
        return QRect(visible.right() + 1 - w - 10, visible.top() + 10, w, h);
    // The notice's right edge goes 10 pixels past the icon's: an icon at x 1800, 24 wide, gives
    // 1823 + 1 + 10 - 320 = 1514.
    int x = anchor->right() + 1 + 10 - w;
    if (x <= visible.left() + 10)
        x = visible.left() + 10;
    // Applied after the left limit, so the right edge wins if the screen is too narrow for both.
    x = std::min(x, visible.right() + 1 - w - 5);
    // For an icon at y 1050, 24 high, on a 1080-high screen, below is 1080; a 200-high notice does
    // not fit there and goes to 1050 - 6 - 200 = 844.
    const int below = anchor->bottom() + 1 + 6;
    // A tray at the bottom of the screen: the notice goes above it.
    const int y = below + h <= visible.bottom() + 1 ? std::max(below, visible.top()) : anchor->top() - 6 - h;
    return QRect(x, y, w, h);
}

// The window and its callbacks are made once and reused; a delivery that arrives while the notice
// is up refills it and restarts the full time.
void LinkNoticeController::present()
{
    if (!m_window) {
        m_window = new LinkNoticeWindow;
        QPointer<LinkNoticeController> self(this);
        m_window->picked = [self] {
            if (!self)
                return;
            // The pointer is normally still on the clicked row, so this flag lets hideIfIdle()
            // close the notice despite the hover.
            self->m_picked = true;
            self->scheduleHide(kAfterPickSeconds);
        };
        m_window->hover = [self](bool inside) {
            if (!self)
                return;
            // Entering leaves the timer running; it simply has no effect if it ends while the
            // pointer is inside. Leaving after a pick must not replace the shorter pick delay.
            self->m_hovering = inside;
            if (!inside && !self->m_picked)
                self->scheduleHide(kAfterLeaveSeconds);
        };
        // close() clears the delivery, so the link id has to be the window's own copy, taken when
        // the button was built.
        m_window->newCollection = [self](const QUuid &link) {
            if (self)
                self->close();
            CollectionNaming naming;
            naming.link = link;
            BookmarksUI::shared().setCreatingCollection(naming);
        };
    }
    m_window->refresh();
    // screenAt() returns null when no screen contains the pointer position.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect();
    const std::optional<QRect> anchor = trayGeometry ? trayGeometry() : std::nullopt;
    m_window->adjustSize();
    const QSize size(kNoticeWidth, m_window->sizeHint().height());
    // A tray rectangle that is invalid or empty counts as no anchor.
    m_window->setGeometry(noticeFrame(size, visible, anchor && anchor->isValid() && !anchor->isEmpty() ? anchor : std::nullopt));
    m_window->show();
    m_window->raise();
    m_hovering = false;
    // A pick left over from the previous delivery would let the timer close this notice under the
    // pointer.
    m_picked = false;
    scheduleHide(kShowSeconds);
}

// Keeps one pending hide at most, and the latest call wins: a pick 5 s after showing closes the
// notice at 6.2 s, not at 6 s.
void LinkNoticeController::scheduleHide(double seconds)
{
    Clock::shared().cancel(m_hide);
    m_hide = Clock::shared().after(seconds, this, [this] {
        // This timer has fired, so its id is dropped before close() could try to cancel it.
        m_hide = 0;
        hideIfIdle();
    });
}

// Does nothing while the pointer is inside and nothing was picked. No timer is pending then, and
// the leave callback starts the next one.
void LinkNoticeController::hideIfIdle()
{
    if (m_picked || !m_hovering)
        close();
}

void LinkNoticeController::close()
{
    Clock::shared().cancel(m_hide);
    m_hide = 0;
    if (m_window)
        m_window->hide();
    LinkInbox::shared().setDelivery(std::nullopt);
}
