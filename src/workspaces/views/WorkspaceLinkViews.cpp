/*
 * Shows a workspace's saved links as tiles, as list rows or as side cards, and draws the toast
 * with its Undo or Redo button. Tiles and rows share WorkspaceLinkItem, which wires up opening,
 * menu, drag and accessible name, and differ in how they place and paint things; side cards are
 * set up from the same link data and actions. All three take their icons from `linkIconPixmap` and
 * are tied to BookmarksUI through `followHighlight`. The toast keeps no state of its own beyond
 * its widgets: it reads BookmarksUI again on each change and tells it while the pointer rests on
 * the toast.
 */
#include "workspaces/views/WorkspaceLinkViews.h"

#include "bookmarks/BookmarkPictures.h"
#include "bookmarks/BookmarksUI.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"
#include "workspaces/WorkspaceLinks.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/DocumentList.h"
#include "workspaces/views/SideCard.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QBoxLayout>
#include <QCursor>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// The lead, trail and icon sizes are used by both the tile's painting and its button placement, so
// the text ends before the button.
constexpr double kLinkTileLead = 12;
constexpr double kLinkTileTrail = 6;
constexpr int kLinkTileIcon = 28;
constexpr double kLinkTileCorner = 12;
constexpr int kLinkRowIcon = 24;
constexpr int kLinkHeaderHeight = 30;

QString savedAgo(const Bookmark &link, const QDateTime &now)
{
    // The age is worked out once, from the `now` given when the view is built; it does not advance
    // while the view stays up.
    return WorkspaceLinkItem::tr("Saved %1", "On a workspace's link; the value is how long ago the link was saved (“3 days ago”)")
        .arg(WorkspaceTexts::changedAgo(link.saved, now));
}

// Every link view follows the bookmarks' highlight: the named link takes the picked-out look.
template <typename Item, typename Apply>
void followHighlight(QObject *view, BookmarksUI &ui, const QList<Item *> &items, Apply apply)
{
    // The connection lasts as long as the view and `ui`, which may be longer than a single item,
    // so items are held as QPointers and deleted ones are skipped. `apply` runs for each remaining
    // item, which also takes the look off the link that had it before.
    auto update = [&ui, items = QList<QPointer<Item>>(items.cbegin(), items.cend()), apply] {
        for (const QPointer<Item> &item : items)
            if (item)
                apply(item.data(), ui.highlighted());
    };
    QObject::connect(&ui, &BookmarksUI::highlightedChanged, view, update);
    // The signal tells only of later changes; this call shows a highlight that was set before the
    // view was built.
    update();
}

}

QPixmap linkIconPixmap(const Bookmark &link, double side, qreal devicePixelRatio, QObject *context,
                       std::function<void()> reload)
{
    // The pixmap is sized in device pixels and then given the ratio, so everything below is drawn
    // in points. A side of 28 at a ratio of 1.5 makes 42 pixels; rounding up keeps a fractional
    // size from cutting the edge.
    QPixmap pixmap(QSize(int(std::ceil(side * devicePixelRatio)), int(std::ceil(side * devicePixelRatio))));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, side, side);
    QPainterPath clip;
    clip.addRoundedRect(square, side * 0.22, side * 0.22);
    if (link.hasIcon) {
        // With no image in the cache, drawing falls through to the letter below, so the caller
        // gets a usable pixmap either way. `reload` and its `context` are handed to the cache
        // along with the request.
        if (const auto image = BookmarkPictures::shared().cached(true, link.id, context, std::move(reload))) {
            painter.setClipPath(clip);
            // The whole image is fitted and centred, not cropped: a 64 by 32 image in a side of 28
            // becomes 28 by 14, with 7 points free above and below.
            const QSizeF fitted = QSizeF(image->size()).scaled(square.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), *image);
            return pixmap;
        }
    }
    const QColor accent = ViewColours::accent();
    painter.fillPath(clip, ViewColours::withAlpha(accent, 0.16));
    const QString title = link.title().trimmed();
    // A title that is empty or only spaces has no first letter, so a question mark stands in.
    const QString initial = title.isEmpty() ? QStringLiteral("?") : title.left(1).toUpper();
    painter.setPen(accent.darker(115));
    painter.setFont(WorkspaceLook::font(side * 0.5, QFont::DemiBold));
    painter.drawText(square, Qt::AlignCenter, initial);
    return pixmap;
}

// ---- One link

WorkspaceLinkItem::WorkspaceLinkItem(const Bookmark &link, const QDateTime &now, const LinkViewActions &actions,
                                     QWidget *parent)
    : PageItem(actions.menu ? WorkspaceMenu([menu = actions.menu, link](QMenu &m) { menu(m, link); }) : WorkspaceMenu(),
               parent),
      m_link(link), m_saved(savedAgo(link, now))
{
    // The item is reached with the Tab key; a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The action and the link are captured by value, because `actions` and `link` are references
    // that may not outlive the constructor. An empty action is not wrapped, here or for the menu
    // above: calling an empty std::function would throw.
    if (actions.open)
        setActivate([open = actions.open, link] { open(link); }, Click::activates);
    // Move is not among the offered actions, so a drop target gets a copy of the address or a link
    // to it.
    setDragUrl(link.url, Qt::CopyAction | Qt::LinkAction);
    setToolTip(link.url.toString());
    //: Accessibility: a saved link on a workspace page; the values are its title and site
    setAccessibleName(tr("%1, link, %2").arg(link.title(), siteText()));
    //: Accessibility: the menu button of a workspace list row; the value is the item's name
    m_more = makeMenuButton(QStringLiteral("ellipsis.circle"), tr("More for %1").arg(link.title()));
    // No layout holds this button: the tile and the row each move it in their own `resizeEvent`.
    m_more->setFixedSize(24, 24);
    m_more->setIconSize(QSize(14, 14));
}

void WorkspaceLinkItem::setHighlighted(bool on)
{
    // `followHighlight` calls this for each item on each change, so without this test the whole
    // page would repaint when one link is picked out.
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    setAccessibleDescription(on ? tr("Just saved", "Accessibility: the saved link picked out after a save") : QString());
    update();
}

QString WorkspaceLinkItem::siteText() const
{
    return WorkspaceLinks::siteText(m_link, false);
}

QPixmap WorkspaceLinkItem::icon(double side)
{
    // Called from `paintEvent`, so the pixmap is made anew on each paint. The callback therefore
    // needs only to ask for another paint, which queries the cache again, and the QPointer covers
    // a callback that comes after the item is gone.
    QPointer<WorkspaceLinkItem> self(this);
    return linkIconPixmap(m_link, side, devicePixelRatioF(), this, [self] {
        if (self)
            self->update();
    });
}

// ---- Tiles

WorkspaceLinkTile::WorkspaceLinkTile(const Bookmark &link, const QDateTime &now, const LinkViewActions &actions,
                                     QWidget *parent)
    : WorkspaceLinkItem(link, now, actions, parent)
{
    setObjectName(QStringLiteral("linkTile"));
    setFixedHeight(kHeight);
    // Hidden until the pointer arrives; `hoverChanged` shows it from then on.
    m_more->setVisible(false);
}

void WorkspaceLinkTile::hoverChanged()
{
    // Moving the pointer into the open menu ends the hover, so an open menu also keeps its button
    // in view.
    m_more->setVisible(m_hovered || (m_more->menu() && m_more->menu()->isVisible()));
}

void WorkspaceLinkTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Set from the right edge: a tile 220 wide puts the 24 wide button at 220 - 6 - 24 = 190.
    m_more->move(int(width() - kLinkTileTrail - m_more->width()), (kHeight - m_more->height()) / 2);
}

void WorkspaceLinkTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WorkspaceLook::paintTileCard(painter, this, kLinkTileCorner, m_highlighted, m_hovered);
    const QColor primary = ViewColours::primary(this);
    painter.drawPixmap(QPointF(kLinkTileLead, (kHeight - kLinkTileIcon) / 2.0), icon(kLinkTileIcon));
    const double left = kLinkTileLead + kLinkTileIcon + 10;
    // The text gets more room while the button is hidden. On a tile 220 wide it starts at 50 and
    // ends at 214, or at 186 with the button shown, which leaves 164 or 136 points. On a very
    // narrow tile the difference would be negative, so the next line stops it at 0.
    const double right = width() - kLinkTileTrail - (m_more->isVisible() ? m_more->width() + 4 : 0);
    const double width = std::max(0.0, right - left);
    const QFont titleFont = WorkspaceLook::font(12.5, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    const QFont siteFont = WorkspaceLook::font(11);
    const QFontMetricsF siteMetrics(siteFont);
    // The two lines and the 2 points between them are centred as one block.
    const double top = (kHeight - titleMetrics.height() - 2 - siteMetrics.height()) / 2;
    painter.setFont(titleFont);
    painter.setPen(primary);
    painter.drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_link.title(), Qt::ElideRight, width));
    // The site gives way, cut in the middle; when it was saved keeps its full width.
    const QString saved = QStringLiteral(" · ") + m_saved;
    // The saved time is measured first and the site gets what is left: of 164 points, a saved text
    // of 100 leaves 64 for the site. If the saved text alone fills the width, the site is left
    // with 0.
    const double savedWidth = std::min(width, siteMetrics.horizontalAdvance(saved) + 1);
    const QString site = siteMetrics.elidedText(siteText(), Qt::ElideMiddle, std::max(0.0, width - savedWidth));
    // Measured after the cut, so the saved time follows right behind a short site instead of
    // standing at a fixed column.
    const double siteWidth = siteMetrics.horizontalAdvance(site);
    const double y = top + titleMetrics.height() + 2;
    painter.setFont(siteFont);
    painter.setPen(ViewColours::secondary(this));
    painter.drawText(QRectF(left, y, siteWidth + 1, siteMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, site);
    painter.drawText(QRectF(left + siteWidth, y, savedWidth, siteMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, saved);
}

WorkspaceLinkTiles::WorkspaceLinkTiles(const QList<Bookmark> &links, const QDateTime &now, const LinkViewActions &actions,
                                       BookmarksUI &ui, QWidget *parent)
    : WorkspaceGrid(Mode::columns, 220, 100000, 10, 10, parent)
{
    // Columns are at least 220 wide where the grid has that much room, and the maximum of 100000
    // is far beyond a window's width, so the tiles fill the whole row.
    setObjectName(QStringLiteral("linkTiles"));
    for (const Bookmark &link : links) {
        auto *tile = new WorkspaceLinkTile(link, now, actions);
        m_tiles.append(tile);
        addItem(tile);
    }
    // The id is an optional: when nothing is highlighted it equals no link's id, and every tile
    // loses the look.
    followHighlight(this, ui, m_tiles, [](WorkspaceLinkTile *tile, const std::optional<QUuid> &id) {
        tile->setHighlighted(id == tile->link().id);
    });
}

// ---- List

namespace {

class LinkListHeader : public QWidget {
public:
    // The class has no Q_OBJECT, so its own `tr` would look texts up under QWidget; the titles
    // below use WorkspaceLinkList's instead.
    explicit LinkListHeader(QWidget *parent) : QWidget(parent) { setFixedHeight(kLinkHeaderHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The rows work out their cells from the same function and their own width, so titles and
        // cells line up as long as header and rows are equally wide.
        const DocumentColumns columns = DocumentColumns::forWidth(width());
        painter.setFont(WorkspaceLook::font(11, QFont::DemiBold));
        painter.setPen(ViewColours::secondary(this));
        const int v = Qt::AlignVCenter | Qt::AlignLeft;
        painter.drawText(columns.name, v, WorkspaceLinkList::tr("Name", "Column title of a workspace's link list"));
        painter.drawText(columns.place, v, WorkspaceLinkList::tr("Site", "Column title of a workspace's link list"));
        painter.drawText(columns.changed, v, WorkspaceLinkList::tr("Saved", "Column title of a workspace's link list"));
    }
};

}

WorkspaceLinkRow::WorkspaceLinkRow(const Bookmark &link, const QDateTime &now, const LinkViewActions &actions,
                                   QWidget *parent)
    : WorkspaceLinkItem(link, now, actions, parent)
{
    setObjectName(QStringLiteral("linkRow"));
    setFixedHeight(kHeight);
    // Replaces the “Saved …” wording set by the base class with the bare age, since the column's
    // title already says it.
    m_saved = WorkspaceTexts::changedAgo(link.saved, now);
}

void WorkspaceLinkRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const DocumentColumns columns = DocumentColumns::forWidth(width());
    // Only the button's right edge comes from the columns; its height on the row is centred here,
    // which is why `paintEvent` leaves `columns.more` unshifted.
    m_more->move(int(columns.more.right() - m_more->width()), (kHeight - m_more->height()) / 2);
}

void WorkspaceLinkRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    // The highlight wins over the hover tint, so a row just saved keeps its look under the
    // pointer.
    if (m_highlighted)
        painter.fillRect(rect(), ViewColours::withAlpha(ViewColours::accent(), 0.12));
    else if (m_hovered)
        painter.fillRect(rect(), ViewColours::withAlpha(primary, 0.035));
    if (hasFocus()) {
        // A 1.5 wide pen reaches 0.75 to each side of its line, so an inset of 1 keeps the focus
        // ring inside the row.
        painter.setPen(QPen(ViewColours::accent(), 1.5));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // DocumentColumns are laid out for the document rows' height: centre them on this row.
    DocumentColumns columns = DocumentColumns::forWidth(width());
    // Negative when the row is lower than the document rows: a row of 40 with cells of 48 would
    // shift them up by 4. `columns` is a local copy, so the shift does not add up from paint to
    // paint.
    const double dy = (kHeight - columns.name.height()) / 2;
    for (QRectF *cell : {&columns.icon, &columns.name, &columns.place, &columns.changed})
        cell->translate(0, dy);
    painter.drawPixmap(QPointF(columns.icon.center().x() - kLinkRowIcon / 2.0, columns.icon.center().y() - kLinkRowIcon / 2.0),
                       icon(kLinkRowIcon));
    const QFont nameFont = WorkspaceLook::font(13, QFont::Medium);
    painter.setFont(nameFont);
    painter.setPen(primary);
    painter.drawText(columns.name, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(nameFont).elidedText(m_link.title(), Qt::ElideRight, columns.name.width()));
    const QColor secondary = ViewColours::secondary(this);
    const QFont small = WorkspaceLook::font(12);
    const QFontMetricsF smallMetrics(small);
    painter.setFont(small);
    painter.setPen(secondary);
    // A copy, because its left edge moves past the link symbol: 11 for the symbol and 5 for the
    // gap take 16 points off the width the site is cut to.
    QRectF place = columns.place;
    const int side = 11;
    painter.drawPixmap(QPointF(place.left(), place.center().y() - side / 2.0),
                       Symbols::pixmap(QStringLiteral("link"), side, secondary, devicePixelRatioF()));
    place.setLeft(place.left() + side + 5);
    painter.drawText(place, Qt::AlignVCenter | Qt::AlignLeft, smallMetrics.elidedText(siteText(), Qt::ElideMiddle, place.width()));
    painter.drawText(columns.changed, Qt::AlignVCenter | Qt::AlignLeft,
                     smallMetrics.elidedText(m_saved, Qt::ElideRight, columns.changed.width()));
}

WorkspaceLinkList::WorkspaceLinkList(const QList<Bookmark> &links, const QDateTime &now, const LinkViewActions &actions,
                                     BookmarksUI &ui, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("linkList"));
    auto *column = new QVBoxLayout(this);
    // Children paint over their parent, so this margin leaves a one-point edge where the list's
    // own painting stays visible. With no spacing between them the rows touch.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(new LinkListHeader(this));
    for (const Bookmark &link : links) {
        auto *row = new WorkspaceLinkRow(link, now, actions, this);
        m_rows.append(row);
        column->addWidget(row);
    }
    // The same matching as for the tiles: with nothing highlighted the comparison is false for
    // every row.
    followHighlight(this, ui, m_rows, [](WorkspaceLinkRow *row, const std::optional<QUuid> &id) {
        row->setHighlighted(id == row->link().id);
    });
}

void WorkspaceLinkList::paintEvent(QPaintEvent *)
{
    // The rows are copied into a list of QWidget pointers because a QList of a derived pointer
    // type does not convert by itself.
    paintDocumentListLook(this, QList<QWidget *>(m_rows.cbegin(), m_rows.cend()));
}

// ---- Side cards

LinkSideCards::LinkSideCards(const QList<Bookmark> &links, IconSize size, const QDateTime &now,
                             const LinkViewActions &actions, BookmarksUI &ui, QWidget *parent)
    : WorkspaceGrid(Mode::columns, SideCard::columnMinimum(size), 100000, 16, 16, parent)
{
    setObjectName(QStringLiteral("linkCards"));
    const double s = SideCard::linkIcon(size);
    const qreal ratio = devicePixelRatioF();
    for (const Bookmark &link : links) {
        // The click handler is always passed and tests `open` when it runs, whereas a missing menu
        // action gives an empty WorkspaceMenu.
        auto *card = new SideCard([open = actions.open, link] {
            if (open)
                open(link);
        }, {}, actions.menu ? WorkspaceMenu([menu = actions.menu, link](QMenu &m) { menu(m, link); }) : WorkspaceMenu());
        card->setObjectName(QStringLiteral("linkCard"));
        // The icon sits on a rounded well of the card-well colour.
        QPixmap well(QSize(int(std::ceil(s * ratio)), int(std::ceil(s * ratio))));
        well.setDevicePixelRatio(ratio);
        well.fill(Qt::transparent);
        {
            // The braces end this painter before `well` is handed to the card; a pixmap should not
            // be copied while a painter is still active on it.
            QPainter painter(&well);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(WorkspaceLook::wellFill());
            painter.drawRoundedRect(QRectF(0, 0, s, s), 0.26 * s, 0.26 * s);
            QPointer<SideCard> guard(card);
            const QPixmap glyph = linkIconPixmap(link, 0.72 * s, ratio, card, [guard] {
                if (guard)
                    guard->update();
            });
            // The icon takes 0.72 of the side and 0.14 is left around it: a well of 100 holds an
            // icon of 72 placed at 14, 14.
            painter.drawPixmap(QPointF(0.14 * s, 0.14 * s), glyph);
        }
        SideCard::Lines lines;
        lines.name = link.title();
        lines.detail = WorkspaceLinks::siteText(link, true);
        lines.place = savedAgo(link, now);
        card->set(size, well, lines, false, false);
        card->setDragUrl(link.url, Qt::CopyAction | Qt::LinkAction);
        card->setToolTip(link.url.toString());
        //: Accessibility: a saved link on a workspace page; the values are its title and site
        card->setAccessibleName(WorkspaceLinkItem::tr("%1, link, %2").arg(link.title(), lines.detail));
        m_cards.append(card);
        addItem(card);
    }
    // The cards are matched to links by position, so this list must keep the order in which the
    // cards were appended.
    QList<QUuid> ids;
    for (const Bookmark &link : links)
        ids.append(link.id);
    followHighlight(this, ui, m_cards, [cards = m_cards, ids](SideCard *card, const std::optional<QUuid> &id) {
        // The captured card pointers are only compared here, not followed. The test for -1 matters
        // because `value` would answer a bad index with a null id.
        const qsizetype at = cards.indexOf(card);
        card->setSelected(at >= 0 && id == ids.value(at));
    });
}

// ---- The toast

LinkToast::LinkToast(BookmarksUI &ui, QWidget *parent)
    : QWidget(parent), m_ui(ui), m_text(new QLabel(this)),
      m_undo(new QPushButton(tr("Undo", "The Undo button of the toast after pasting a link"), this))
{
    setObjectName(QStringLiteral("linkToast"));
    setAccessibleName(tr("Notice", "Accessibility: the toast after pasting a link"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    m_text->setFont(WorkspaceLook::font(13));
    m_text->setTextFormat(Qt::PlainText);
    m_undo->setFont(WorkspaceLook::font(12, QFont::DemiBold));
    m_undo->setFixedHeight(22);
    row->addWidget(m_text);
    row->addWidget(m_undo);
    connect(m_undo, &QPushButton::clicked, this, [this] { m_ui.undoToast(); });
    connect(&m_ui, &BookmarksUI::toastChanged, this, &LinkToast::refresh);
    // Takes up a toast that is already there, and hides the widget if there is none.
    refresh();
}

LinkToast::~LinkToast()
{
    // Releases the hold that a pointer resting on the toast may have left, so BookmarksUI does not
    // keep one for a deleted widget. It also means that BookmarksUI must outlive the toast.
    m_ui.holdToast(this, false);
}

void LinkToast::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_ui.holdToast(this, true);
}

void LinkToast::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_ui.holdToast(this, false);
}

void LinkToast::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding lets go of the toast as well, so the release does not depend on a leave event
    // arriving.
    m_ui.holdToast(this, false);
}

QString LinkToast::text() const
{
    // The label keeps its last text after the toast is gone, so the toast itself is asked first.
    return m_ui.toast() ? m_text->text() : QString();
}

void LinkToast::refresh()
{
    const auto &toast = m_ui.toast();
    setVisible(bool(toast));
    if (!toast)
        return;
    // The text and the button are set before `place`, because the size hint that places the toast
    // depends on both.
    m_text->setText(toast->text);
    // One button serves both directions. Undo wins if both are set, and a click calls `undoToast`
    // under either label.
    m_undo->setVisible(toast->undo || toast->redo);
    m_undo->setText(toast->undo ? tr("Undo", "The Undo button of the toast after pasting a link")
                                : tr("Redo", "The toast's button that makes an undone change again"));
    // Built again on each refresh so that it takes the colours of the current palette. The radius
    // of 11 is half the button's fixed height of 22, which gives it round ends.
    m_undo->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:11px;padding:0 10px;}")
                              .arg(ViewColours::accentFill().name(), ThemePalette::current().onAccent.color().name()));
    place();
    raise();
    // A new text resizes it: it holds only while the pointer is still on it.
    if (isVisible())
        m_ui.holdToast(this, rect().contains(mapFromGlobal(QCursor::pos())));
}

void LinkToast::place()
{
    if (!parentWidget())
        return;
    // Centred along the parent's bottom edge, 18 points above it: a 200 by 42 toast in a parent of
    // 600 by 400 goes to 200, 340. No layout of the parent is involved.
    const QSize size = sizeHint();
    setGeometry((parentWidget()->width() - size.width()) / 2, parentWidget()->height() - size.height() - 18, size.width(),
                size.height());
}

void LinkToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.12), 1));
    painter.setBrush(WorkspaceLook::cardFill());
    // The inset of half a point keeps the one-point outline wholly inside the widget, and a radius
    // of half the height rounds the ends fully.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
}
