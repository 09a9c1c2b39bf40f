/*
 * Shows a workspace's files as a table in a rounded card. DocumentColumns::forWidth is the one
 * source of column positions: the header, the row painting and the placing of row buttons each
 * call it with their own width, and so line up. DocumentList binds a copy of each entry into a
 * row's callbacks, DocumentItem turns mouse presses into those callbacks, and DocumentRow paints
 * its cells itself, with only the pill and buttons as child widgets. Those are placed in
 * resizeEvent, and painting then reads the pill's position to know where the name must stop.
 */
#include "workspaces/views/DocumentList.h"

#include "browser/views/SizeText.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspacePill.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr double kColumnGap = 12;
constexpr int kHeaderHeight = 30;
constexpr double kListCorner = 14;

// The header row of the list: column titles that sort nothing.
class DocumentListHeader : public QWidget {
public:
    explicit DocumentListHeader(QWidget *parent) : QWidget(parent) { setFixedHeight(kHeaderHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The list's layout gives header and rows the same width, so the same calculation puts
        // each title over its cells.
        const DocumentColumns columns = DocumentColumns::forWidth(width());
        painter.setFont(WorkspaceLook::font(11, QFont::DemiBold));
        painter.setPen(ViewColours::secondary(this));
        const int v = Qt::AlignVCenter;
        // This class has no Q_OBJECT and so no translation context of its own; its titles are
        // looked up under DocumentList.
        painter.drawText(columns.name, v | Qt::AlignLeft, DocumentList::tr("Name", "Column title of a workspace's lists"));
        painter.drawText(columns.place, v | Qt::AlignLeft,
                         DocumentList::tr("Where it lives", "Column title of a workspace's lists"));
        painter.drawText(columns.changed, v | Qt::AlignLeft, DocumentList::tr("Changed", "Column title of a workspace's lists"));
        painter.drawText(columns.size, v | Qt::AlignRight, DocumentList::tr("Size", "Column title of a workspace's lists"));
    }
};

QToolButton *rowButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, ViewColours::secondary(parent)));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(22, 22);
    button->setAccessibleName(name);
    // Hides the small arrow a tool button draws once it has a menu, which would crowd the icon in
    // 22 points.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    return button;
}

}

// Gives out the file-local header class. Rows put beneath it must use DocumentColumns at the same
// width to line up with its titles.
QWidget *makeDocumentListHeader(QWidget *parent)
{
    return new DocumentListHeader(parent);
}

// Paints behind the child widgets, so the lines show through wherever a row paints nothing. The
// rows must be direct children of the list, given from top to bottom, because their geometry is
// read as list coordinates.
void paintDocumentListLook(QWidget *list, const QList<QWidget *> &rows)
{
    QPainter painter(list);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(list->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(WorkspaceLook::cardFill());
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(list), 0.08), 1));
    painter.drawRoundedRect(card, kListCorner, kListCorner);
    // The line under the header across the full width, and inset lines between rows.
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(list), 0.1), 1));
    // Expects the header to start 1 point down, as DocumentList's margins place it: it then ends
    // at 31, and 31.5 is the middle of the next pixel row.
    painter.drawLine(QPointF(1, kHeaderHeight + 1.5), QPointF(list->width() - 1, kHeaderHeight + 1.5));
    // Stops one short, so the last row gets no line against the card's edge; with no rows or one,
    // nothing is drawn.
    for (int i = 0; i + 1 < rows.size(); ++i) {
        // QRect's bottom() is the last pixel row inside the row, so adding 0.5 centres the line on
        // it.
        const double y = rows.at(i)->geometry().bottom() + 0.5;
        painter.drawLine(QPointF(14, y), QPointF(list->width() - 1, y));
    }
}

// Splits a row's width into six columns with five gaps. At 800 the row ends at 792, the fixed
// parts take 304 and 474 is left to share: the place gets its full 260 and the name 214, which
// puts the name at 56 to 270 and the last column at 740 to 792. Below 606 both minimums hold and
// the columns stop shrinking.
DocumentColumns DocumentColumns::forWidth(double width)
{
    DocumentColumns c;
    const double h = DocumentRow::kHeight;
    double x = 14;
    const double right = width - 8;
    const double fixed = 30 + 96 + 66 + 52 + 5 * kColumnGap;
    const double flexible = std::max(0.0, right - x - fixed);
    // The place column takes 120 to 260 points; the name all the rest, at least 160.
    const double place = std::clamp(flexible - 160, 120.0, 260.0);
    const double name = std::max(160.0, flexible - place);
    c.icon = QRectF(x, 0, 30, h);
    x += 30 + kColumnGap;
    c.name = QRectF(x, 0, name, h);
    x += name + kColumnGap;
    c.place = QRectF(x, 0, place, h);
    x += place + kColumnGap;
    c.changed = QRectF(x, 0, 96, h);
    x += 96 + kColumnGap;
    c.size = QRectF(x, 0, 66, h);
    x += 66 + kColumnGap;
    c.more = QRectF(x, 0, 52, h);
    return c;
}

// A missing item still names its old place, while one on an absent drive names the drive instead,
// as that is what the user has to bring back.
QString placeCellText(const WorkspaceItemState &state, const WorkspacePlace::Place &place)
{
    switch (state.kind) {
    case WorkspaceItemState::Kind::missing:
        return DocumentList::tr("Was in %1", "The place of a missing workspace item; the value is where it was")
            .arg(place.text);
    case WorkspaceItemState::Kind::notConnected:
        return DocumentList::tr("%1 isn’t connected", "The place of a workspace item on an unplugged drive")
            .arg(state.drive);
    case WorkspaceItemState::Kind::found:
        break;
    }
    return place.text;
}

// The base class is initialised before the members, so it takes actions.menu before the move
// empties actions. The body must therefore read m_actions, not the parameter.
DocumentItem::DocumentItem(const WorkspacePage::FileEntry &entry, Actions actions, QWidget *parent)
    : PageItem(actions.menu, parent), m_entry(entry), m_actions(std::move(actions))
{
    setActivate(m_actions.open, Click::none);
    setDragUrl(PathText::fileUrl(entry.file.path()));
}

// Selects on the press rather than the release, then passes the event on so that PageItem still
// sees each press.
void DocumentItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_actions.select)
        m_actions.select();
    PageItem::mousePressEvent(event);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so a double
// click selects once, on its first press, and then opens.
void DocumentItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_actions.open) {
        m_actions.open();
        return;
    }
    // QWidget's version forwards to mousePressEvent, so a double click with another button counts
    // as an ordinary press.
    QWidget::mouseDoubleClickEvent(event);
}

// Builds the row's child widgets to fit the item's state: a pill when it is missing or its drive
// is absent, Locate… only when it is missing and the caller can locate, and a pin only when the
// caller can toggle one. The "changed" text is worked out once from the given time, and stays
// empty when the entry has no modified date.
DocumentRow::DocumentRow(const WorkspacePage::FileEntry &entry, bool selected, bool pinned, const QDateTime &now,
                         Actions actions, QWidget *parent)
    : DocumentItem(entry, std::move(actions), parent), m_selected(selected), m_pinned(pinned),
      m_changed(entry.modified ? WorkspaceTexts::changedAgo(*entry.modified, now) : QString()),
      m_pin(nullptr), m_more(nullptr)
{
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::TabFocus);
    const QString name = QFileInfo(entry.file.path()).fileName();
    setAccessibleName(name + QStringLiteral(", ") + placeText());
    setAccessibleDescription(selected ? tr("Selected", "Accessibility: the chosen document") : QString());
    setToolTip(entry.file.path());
    using Kind = WorkspaceItemState::Kind;
    if (entry.file.state.kind == Kind::missing) {
        m_pill = new WorkspacePill(this);
        m_pill->set(tr("Can’t find it", "Pill on a workspace's folder or file that has gone missing"), std::nullopt,
                    QStringLiteral("exclamationmark.triangle"), WorkspacePill::Style::warning);
        if (m_actions.locate) {
            m_locate = new QPushButton(tr("Locate…", "The button of a missing document's row"), this);
            m_locate->setStyleSheet(QStringLiteral("QPushButton { padding: 0 6px; }"));
            m_locate->setFont(WorkspaceLook::font(11));
            m_locate->setAccessibleName(m_locate->text());
            m_locate->setCursor(Qt::ArrowCursor);
            connect(m_locate, &QPushButton::clicked, this, [this] { m_actions.locate(); });
        }
    } else if (entry.file.state.kind == Kind::notConnected) {
        m_pill = new WorkspacePill(this);
        m_pill->set(tr("Not connected", "Pill on a workspace's folder or file whose drive isn't plugged in"), std::nullopt,
                    QStringLiteral("externaldrive.badge.xmark"), WorkspacePill::Style::warning);
    }
    // Replaces the name set above so that the trouble is read out before the place, as in
    // "Report.pdf, Can’t find it, Was in Documents".
    if (m_pill)
        setAccessibleName(name + QStringLiteral(", ") + m_pill->text() + QStringLiteral(", ") + placeText());
    if (m_actions.togglePin) {
        m_pin = rowButton(QStringLiteral("pin.fill"), QString(), this);
        connect(m_pin, &QToolButton::clicked, this, [this] { m_actions.togglePin(); });
    }
    //: Accessibility: the menu button of a workspace list row; the value is the item's name
    m_more = makeMenuButton(QStringLiteral("ellipsis.circle"), tr("More for %1").arg(name));
    // Comes last, as it sets the visibility, icon and name of the pin made above.
    updatePin();
}

QString DocumentRow::placeText() const
{
    return placeCellText(m_entry.file.state, m_entry.place);
}

QString DocumentRow::sizeText() const
{
    return m_entry.size ? SizeText::byteCount(*m_entry.size) : QString();
}

QFont DocumentRow::nameFont() const
{
    return WorkspaceLook::font(13, QFont::Medium);
}

// A pinned row shows its pin all the time, in the accent colour; an unpinned one offers it in grey
// under the pointer only. An item that can't be reached shows none, even when pinned. The
// accessible name copies the tooltip, so both name what a click will do.
void DocumentRow::updatePin()
{
    if (!m_pin)
        return;
    m_pin->setVisible(m_entry.file.state.isFound() && (m_pinned || m_hovered));
    m_pin->setIcon(Symbols::icon(QStringLiteral("pin.fill"),
                                 m_pinned ? ViewColours::accent() : ViewColours::secondary(this)));
    m_pin->setToolTip(m_pinned ? tr("Unpin", "A workspace row's pin button") : tr("Pin to Top", "A workspace row's pin button"));
    m_pin->setAccessibleName(m_pin->toolTip());
}

// Places the children by hand, since the row has no layout. At a width of 800 the last column ends
// at 792, which puts the menu button at 770 and the pin, 2 points before it, at 746.
void DocumentRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const DocumentColumns columns = DocumentColumns::forWidth(width());
    const int y = (kHeight - 22) / 2;
    m_more->move(int(columns.more.right() - 22), y);
    if (m_pin)
        m_pin->move(int(columns.more.right() - 22 - 2 - 22), y);
    if (m_pill) {
        // The pill and Locate… follow the name, which gives way to them first.
        const QSize pill = m_pill->sizeHint();
        int tail = pill.width();
        if (m_locate) {
            // Nothing else sizes this button, so it must take its own size before its width is
            // counted.
            m_locate->adjustSize();
            tail += 8 + m_locate->width();
        }
        const QString name = QFileInfo(m_entry.file.path()).fileName();
        const double room = std::max(0.0, columns.name.width() - tail - 8);
        // The name gets what the pill and button leave. In a 214-point column with a 90-point pill
        // and a 60-point button, the tail is 158 and the name at most 48. The added 1 makes up for
        // the int() below: a name 100.4 wide would otherwise get a box of 100 and be shortened.
        const double nameWidth = std::min(QFontMetricsF(nameFont()).horizontalAdvance(name) + 1, room);
        const int left = int(columns.name.left() + nameWidth + 8);
        m_pill->setGeometry(left, (kHeight - WorkspacePill::kHeight) / 2, pill.width(), WorkspacePill::kHeight);
        // QRect's right() is one less than the true edge, so 9 leaves a gap of 8.
        if (m_locate)
            m_locate->move(m_pill->geometry().right() + 9, (kHeight - m_locate->height()) / 2);
    }
}

void DocumentRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    if (m_selected)
        painter.fillRect(rect(), ViewColours::withAlpha(ViewColours::accent(), 0.1));
    else if (m_hovered)
        painter.fillRect(rect(), ViewColours::withAlpha(primary, 0.035));
    if (hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 1.5));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const DocumentColumns columns = DocumentColumns::forWidth(width());
    const bool found = m_entry.file.state.isFound();
    // Set after the selection, hover and focus marks, so those stay at full strength while the
    // icon and all the text fade. The pill and buttons paint themselves and aren't dimmed.
    painter.setOpacity(found ? 1 : 0.6);
    const QString name = QFileInfo(m_entry.file.path()).fileName();
    const QIcon icon = SystemFolderIcon::fileIconForName(name);
    const QPixmap pixmap = icon.pixmap(QSize(24, 24), devicePixelRatioF(), found ? QIcon::Normal : QIcon::Disabled);
    painter.drawPixmap(QPointF(columns.icon.center().x() - 12, columns.icon.center().y() - 12), pixmap);
    painter.setFont(nameFont());
    const QFontMetricsF metrics(nameFont());
    QRectF nameBox = columns.name;
    // Ends the name 8 points before the pill, matching the gap left in resizeEvent.
    if (m_pill)
        nameBox.setRight(m_pill->geometry().left() - 8);
    // Shortened in the middle, so that the start of the name and its extension both stay readable.
    const QString shownName = metrics.elidedText(name, Qt::ElideMiddle, std::max(0.0, nameBox.width()));
    if (m_selected) {
        // The accent highlight behind the name itself, 4 points around it.
        const double textWidth = metrics.horizontalAdvance(shownName);
        const QRectF highlight(nameBox.left() - 4, nameBox.center().y() - metrics.height() / 2 - 2, textWidth + 8,
                               metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewColours::accent());
        painter.drawRoundedRect(highlight, 4, 4);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(ThemePalette::current().onAccent.color());
    } else {
        painter.setPen(found ? primary : WorkspaceLook::rgb(WorkspaceLook::kUnreachableGrey));
    }
    painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft, shownName);
    const QColor secondary = ViewColours::secondary(this);
    painter.setPen(secondary);
    const QFont small = WorkspaceLook::font(12);
    painter.setFont(small);
    const QFontMetricsF smallMetrics(small);
    QRectF place = columns.place;
    // Only a reachable item gets the place symbol; its text then starts 16 points further in, 11
    // for the symbol and 5 of gap.
    if (found) {
        const int side = 11;
        painter.drawPixmap(QPointF(place.left(), place.center().y() - side / 2.0),
                           Symbols::pixmap(m_entry.place.symbol, side, secondary, devicePixelRatioF()));
        place.setLeft(place.left() + side + 5);
    }
    // A path is shortened in the middle to keep both ends; the sentence for an unreachable item
    // loses its end instead, so its opening words survive.
    painter.drawText(place, Qt::AlignVCenter | Qt::AlignLeft,
                     smallMetrics.elidedText(placeText(), found ? Qt::ElideMiddle : Qt::ElideRight, place.width()));
    painter.drawText(columns.changed, Qt::AlignVCenter | Qt::AlignLeft,
                     smallMetrics.elidedText(m_changed, Qt::ElideRight, columns.changed.width()));
    painter.drawText(columns.size, Qt::AlignVCenter | Qt::AlignRight, sizeText());
}

void DocumentRow::hoverChanged()
{
    updatePin();
}

// Makes one row per entry, in the order given. select and open are wrapped without a check, so
// both must be set; the other functions may be empty.
DocumentList::DocumentList(const QList<WorkspacePage::FileEntry> &entries, const std::optional<QUuid> &selected,
                           const QDateTime &now, std::function<void(const WorkspacePage::FileEntry &)> select,
                           std::function<void(const WorkspacePage::FileEntry &)> open,
                           std::function<bool(const WorkspacePage::FileEntry &)> isPinned,
                           std::function<void(const WorkspacePage::FileEntry &)> togglePin,
                           std::function<void(const WorkspacePage::FileEntry &)> locate,
                           std::function<void(QMenu &, const WorkspacePage::FileEntry &)> menu, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("documentList"));
    auto *column = new QVBoxLayout(this);
    // The 1-point margin keeps the header and rows off the card's outline, so a selected row's
    // fill doesn't cover it.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(new DocumentListHeader(this));
    for (const WorkspacePage::FileEntry &entry : entries) {
        DocumentRow::Actions actions;
        // Captures the entry by value, because the loop's reference points into the caller's list,
        // which may be gone by the time of a click.
        actions.select = [select, entry] { select(entry); };
        actions.open = [open, entry] { open(entry); };
        // An empty function must stay empty in the row's actions: a wrapper around it would count
        // as set, and the row would show a pin that throws when clicked. The same goes for the
        // menu and locate.
        if (togglePin)
            actions.togglePin = [togglePin, entry] { togglePin(entry); };
        if (menu)
            actions.menu = [menu, entry](QMenu &m) { menu(m, entry); };
        if (locate)
            actions.locate = [locate, entry] { locate(entry); };
        // With nothing selected the comparison is skipped and no row is marked; without isPinned,
        // every row counts as unpinned.
        auto *row = new DocumentRow(entry, selected && *selected == entry.file.id, isPinned && isPinned(entry), now,
                                    std::move(actions), this);
        column->addWidget(row);
        m_rows.append(row);
    }
}

void DocumentList::paintEvent(QPaintEvent *)
{
    // A list of DocumentRow pointers doesn't convert to one of QWidget pointers, so it is copied
    // element by element.
    paintDocumentListLook(this, QList<QWidget *>(m_rows.cbegin(), m_rows.cend()));
}
