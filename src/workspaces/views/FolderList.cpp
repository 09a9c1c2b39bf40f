/*
 * Shows a workspace's folders as rows under the header shared with the document list. FolderList
 * makes one row per card and wires its callbacks; each row keeps its own copy of the card and
 * paints its cells from it, with only the pill, Locate… and menu button as child widgets. Both
 * resizeEvent and paintEvent ask DocumentColumns for the same geometry, which keeps the children
 * in line with the painted text. Later changes come in through FolderList::setFacts, which passes
 * them to the row with the same folder id.
 */
#include "workspaces/views/FolderList.h"

#include "browser/views/FolderCaptions.h"
#include "browser/views/SizeText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/DocumentList.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspacePill.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

FolderRow::FolderRow(const WorkspacePage::Card &card, quint32 colour, const QDateTime &now, std::function<void()> open,
                     std::function<void()> locate, WorkspaceMenu menu, QWidget *parent)
    : PageItem(std::move(menu), parent), m_card(card), m_colour(colour)
{
    // A single click opens the folder, unlike a document's row, where a click selects.
    setActivate(std::move(open), Click::activates);
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    const QString name = WorkspaceTexts::displayName(card.folder.path());
    // Stays empty for a folder that can't be reached or has no known change, which leaves the cell
    // blank.
    if (card.folder.state.isFound() && card.changed)
        m_changed = WorkspaceTexts::changedAgo(*card.changed, now);
    using Kind = WorkspaceItemState::Kind;
    switch (card.folder.state.kind) {
    case Kind::missing:
        m_pill = new WorkspacePill(this);
        m_pill->set(tr("Can’t find it", "The pill on a workspace folder that has gone missing"), std::nullopt,
                    QStringLiteral("exclamationmark.triangle"), WorkspacePill::Style::warning);
        m_locate = new QPushButton(tr("Locate…", "The button of a missing folder in a workspace's folder list"), this);
        connect(m_locate, &QPushButton::clicked, this, [locate] {
            if (locate)
                locate();
        });
        setToolTip(tr("Can’t find “%1”. Click to locate it.", "Help tag of a missing workspace folder").arg(name));
        setAccessibleName(tr("%1, folder, can’t be found", "Accessibility: a workspace folder that can't be reached").arg(name));
        break;
    case Kind::notConnected:
        m_pill = new WorkspacePill(this);
        m_pill->set(tr("Not connected", "The pill on a workspace folder whose drive isn't plugged in"), std::nullopt,
                    QStringLiteral("externaldrive.badge.xmark"), WorkspacePill::Style::warning);
        setToolTip(tr("Plug in the drive to see “%1”.", "Help tag of a workspace folder on an unplugged drive").arg(name));
        setAccessibleName(tr("%1, folder, can’t be found", "Accessibility: a workspace folder that can't be reached").arg(name));
        break;
    case Kind::found:
        setToolTip(card.folder.path());
        // countText reads m_card, which the initializer list has already filled.
        setAccessibleName(card.itemCount ? tr("%1, folder, %2", "Accessibility: a workspace folder and its count").arg(name, countText())
                                         : tr("%1, folder", "Accessibility: a workspace folder").arg(name));
        break;
    }
    //: Accessibility: the menu button of a workspace list row; the value is the item's name
    m_more = makeMenuButton(QStringLiteral("ellipsis.circle"), tr("More for %1").arg(name));
    m_more->setIconSize(QSize(14, 14));
    m_more->setFixedSize(22, 22);
}

// Refreshes the painted facts and the accessible name of the same folder. The pill, Locate… and
// the help tag are set up in the constructor alone, so a change of state takes a new row.
void FolderRow::setFacts(const WorkspacePage::Card &card, const QDateTime &now)
{
    // Must come before countText below, which reads the count from m_card and would otherwise
    // announce the old one.
    m_card = card;
    m_changed = card.folder.state.isFound() && card.changed ? WorkspaceTexts::changedAgo(*card.changed, now) : QString();
    if (card.folder.state.isFound()) {
        const QString name = WorkspaceTexts::displayName(card.folder.path());
        setAccessibleName(card.itemCount ? tr("%1, folder, %2", "Accessibility: a workspace folder and its count").arg(name, countText())
                                         : tr("%1, folder", "Accessibility: a workspace folder").arg(name));
    }
    update();
}

void FolderList::setFacts(const WorkspacePage::Card &card, const QDateTime &now)
{
    // Rows are matched by folder id, not by path or position; an id that no row has changes
    // nothing. as_const keeps the loop from detaching the list.
    for (FolderRow *row : std::as_const(m_rows))
        if (row->card().folder.id == card.folder.id)
            row->setFacts(card, now);
}

QString FolderRow::countText() const
{
    if (!m_card.itemCount)
        return {};
    return FolderCaptions::countText(m_card.itemCount);
}

QString FolderRow::sizeText() const
{
    if (!m_card.folder.state.isFound())
        return {};
    // Checked before the size, so an empty folder reads “Empty” whatever size is known for it. A
    // found folder with neither a count of 0 nor a size leaves the cell blank.
    if (m_card.itemCount == 0)
        return tr("Empty", "The size column of a workspace's folder list for an empty folder");
    return m_card.size ? SizeText::byteCount(*m_card.size) : QString();
}

void FolderRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const DocumentColumns columns = DocumentColumns::forWidth(width());
    m_more->move(int(columns.more.right() - 22), (kHeight - 22) / 2);
    // The pill and Locate… follow the name.
    const QFont nameFont = WorkspaceLook::font(13, QFont::Medium);
    const QString name = WorkspaceTexts::displayName(m_card.folder.path());
    // The name counts for at most 60% of its column, the same share paintEvent cuts it to beside a
    // pill, so the two don't overlap. In a column 300 wide, a name of 100 puts the pill 108 from
    // the column's left edge, and a name of 250 counts as 180 and puts it at 188.
    double x = columns.name.left() + std::min(QFontMetricsF(nameFont).horizontalAdvance(name), columns.name.width() * 0.6) + 8;
    if (m_pill) {
        const int w = m_pill->sizeHint().width();
        m_pill->setGeometry(int(x), (kHeight - WorkspacePill::kHeight) / 2, w, WorkspacePill::kHeight);
        x += w + 8;
    }
    if (m_locate) {
        m_locate->adjustSize();
        m_locate->move(int(x), (kHeight - m_locate->height()) / 2);
    }
}

void FolderRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered)
        painter.fillRect(rect(), ViewColours::withAlpha(ViewColours::primary(this), 0.035));
    if (hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 1.5));
        // One pixel of inset keeps the whole 1.5 wide line inside the row, where it would
        // otherwise be clipped at the edge.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const DocumentColumns columns = DocumentColumns::forWidth(width());
    const bool found = m_card.folder.state.isFound();
    FolderIcon icon;
    icon.width = 30;
    // The folder's own colour wins; the colour given to the list is used only when the card has
    // none.
    const quint32 colour = m_card.colour.value_or(m_colour);
    // Being unreachable comes before any colour, so such a folder is grey even when it has one of
    // its own. Purple is singled out because it has a ready palette instead of one derived from
    // the base colour.
    if (!found)
        icon.palette = FolderPalette::fromBase(WorkspaceLook::kUnreachableGrey);
    else if (colour == ThemePalette::kPurple)
        icon.palette = FolderPalette::purple();
    else
        icon.palette = FolderPalette::fromBase(colour);
    // Read on each paint, so a repaint is enough to pick up a changed theme setting.
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = devicePixelRatioF();
    painter.save();
    painter.setOpacity(found ? 1 : 0.6);
    icon.paint(&painter, QPointF(columns.icon.left(), (kHeight - icon.height()) / 2));
    painter.restore();

    const QFont nameFont = WorkspaceLook::font(13, QFont::Medium);
    const QFontMetricsF nameMetrics(nameFont);
    const QString name = WorkspaceTexts::displayName(m_card.folder.path());
    const QString count = found ? countText() : QString();
    const QFont small = WorkspaceLook::font(11.5);
    const double countWidth = count.isEmpty() ? 0 : QFontMetricsF(small).horizontalAdvance(count) + 8;
    // Without a pill, the name gives up just the room the count needs. In a column 300 wide with a
    // count of 50, countWidth is 58 and the name gets 242; the count then starts at 250 at the
    // latest and ends at 300.
    const double nameWidth = m_pill ? columns.name.width() * 0.6 : columns.name.width() - countWidth;
    painter.setFont(nameFont);
    painter.setPen(ViewColours::primary(this));
    const QString shownName = nameMetrics.elidedText(name, Qt::ElideMiddle, std::max(20.0, nameWidth));
    painter.drawText(QRectF(columns.name.left(), 0, nameWidth, kHeight), Qt::AlignVCenter | Qt::AlignLeft, shownName);
    const QColor secondary = ViewColours::secondary(this);
    painter.setPen(secondary);
    if (!count.isEmpty()) {
        painter.setFont(small);
        // Placed after the name as shown, not the full name, so the count stays next to a
        // shortened one.
        painter.drawText(QRectF(columns.name.left() + nameMetrics.horizontalAdvance(shownName) + 8, 0, countWidth, kHeight),
                         Qt::AlignVCenter | Qt::AlignLeft, count);
    }
    const QFont cell = WorkspaceLook::font(12);
    const QFontMetricsF cellMetrics(cell);
    painter.setFont(cell);
    // A copy, because a found folder's text moves 16 to the right to clear its 11 pixel symbol.
    QRectF place = columns.place;
    if (found) {
        painter.drawPixmap(QPointF(place.left(), place.center().y() - 5.5),
                           Symbols::pixmap(m_card.place.symbol, 11, secondary, devicePixelRatioF()));
        place.setLeft(place.left() + 16);
    }
    // A found place is shortened in the middle to keep both of its ends readable; the message for
    // a folder that can't be reached is cut at the end, so its beginning stays.
    painter.drawText(place, Qt::AlignVCenter | Qt::AlignLeft,
                     cellMetrics.elidedText(placeCellText(m_card.folder.state, m_card.place),
                                            found ? Qt::ElideMiddle : Qt::ElideRight, place.width()));
    painter.drawText(columns.changed, Qt::AlignVCenter | Qt::AlignLeft,
                     cellMetrics.elidedText(m_changed, Qt::ElideRight, columns.changed.width()));
    painter.drawText(columns.size, Qt::AlignVCenter | Qt::AlignRight, sizeText());
}

FolderList::FolderList(const QList<WorkspacePage::Card> &cards, quint32 colour, const QDateTime &now,
                       std::function<void(const WorkspacePage::Card &)> open,
                       std::function<void(const WorkspacePage::Card &)> locate,
                       std::function<void(QMenu &, const WorkspacePage::Card &)> menu, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("folderList"));
    auto *column = new QVBoxLayout(this);
    // The pixel left free on each side keeps the header and rows off the outermost edge of the
    // card that the list paints beneath them.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(makeDocumentListHeader(this));
    for (const WorkspacePage::Card &card : cards) {
        // Stays an empty function when the list was given no menu, so the row isn't handed a
        // wrapper around nothing.
        WorkspaceMenu rowMenu;
        if (menu)
            rowMenu = [menu, card](QMenu &m) { menu(m, card); };
        // The callbacks hold copies of the card as it is now; setFacts later replaces only the
        // row's own copy. `open` and `locate` are wrapped unchecked, so both must be set: calling
        // an empty std::function throws.
        auto *row = new FolderRow(
            card, colour, now, [open, card] { open(card); }, [locate, card] { locate(card); }, rowMenu, this);
        column->addWidget(row);
        // The list refers to the rows without owning them; as child widgets they are deleted with
        // their parent.
        m_rows.append(row);
    }
}

void FolderList::paintEvent(QPaintEvent *)
{
    // Copied element by element, since a QList of FolderRow pointers doesn't convert to a QList of
    // QWidget pointers.
    paintDocumentListLook(this, QList<QWidget *>(m_rows.cbegin(), m_rows.cend()));
}
