/*
 * Shows one entry of the sidebar's list, either a section header or a row, and turns pointer,
 * keyboard and accessibility input into signals. The constructor sets up names, help and the
 * optional "…" and Restore buttons from the entry; setters then change the selection, eject and
 * drop marks and repaint. Painting and hit tests share addRect(), foldRect() and ejectRect(), so
 * what is drawn and what reacts stay in the same place. The row does not fold, open or eject
 * anything itself: it emits a signal and draws the state it was given. SidebarRowAccessible
 * reports the same entry to assistive tools and emits the same signals.
 */
#include "browser/sidebar/views/SidebarRow.h"

#include "browser/sidebar/views/SidebarRowAccessible.h"
#include "browser/sidebar/views/SidebarRowLook.h"
#include "browser/views/TaskPane.h"

#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/views/PlainLabels.h"

#include <QAccessible>
#include <algorithm>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

namespace {

// Both heights are at scale 1; heightFor() multiplies them. kSide below is used as it stands at
// any scale.
constexpr int kRowHeight = 28;
constexpr int kSidebarRowHeaderHeight = 30;
constexpr int kSide = 10; // the highlight's inset from the sidebar's edges
constexpr int kArchivedIndent = 10;
constexpr double kArchivedIconOpacity = 0.55;
constexpr double kDimmedOpacity = 0.45;

// Used for the painted badge and for the accessible name, so both say the same word. The context
// is named by hand because this is a free function without a tr() of its own.
QString sampleBadgeText()
{
    //: The badge after the sample workspace's name in the sidebar
    return QCoreApplication::translate("SidebarRow", "Sample");
}

FolderPalette workspacePalette(quint32 colour)
{
    // The program's own purple has hand-picked tones; any other colour is worked out.
    return colour == 0x6B56DC ? FolderPalette::purple() : FolderPalette::fromBase(colour);
}

}

SidebarRow::SidebarRow(const SidebarEntry &entry, double scale, QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_scale(scale)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The list is one Tab stop (SidebarView picks the line); Up and Down walk every line,
    // headers too, so a section folds without the pointer.
    setFocusPolicy(Qt::NoFocus);
    SidebarRowAccessible::install();
    setFixedHeight(heightFor(entry.type, scale));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A header stays enabled even when its entry is not, so that its section can still be folded.
    // Its "+" therefore tests m_entry.enabled separately wherever it is drawn or clicked.
    setEnabled(entry.enabled || entry.type == SidebarEntry::Type::header);
    setToolTip(entry.help);
    // The archived toggle is not counted here, unless it has a fold key or is foldable: its state
    // is told by the description below as Hidden or Shown.
    const bool folds = entry.type == SidebarEntry::Type::header || !entry.foldKey.isEmpty() || entry.foldable;
    // A spoken text replaces the whole name. Otherwise the name is put together from parts: a
    // folded row "Work" with the count 3 is read as "Work 3, folded". A header's count is left
    // out.
    setAccessibleName(!entry.spoken.isEmpty()
                          ? entry.spoken
                          : entry.title + (entry.count.isEmpty() || entry.type == SidebarEntry::Type::header ? QString() : u' ' + entry.count)
                              + (folds && entry.folded ? tr(", folded") : QString())
                              + (entry.isSample ? u' ' + sampleBadgeText() : QString())
                              + (entry.inAnotherPane ? tr(", In another pane") : QString()));
    setAccessibleDescription(entry.archivedToggle ? (entry.folded ? tr("Hidden") : tr("Shown"))
                             : entry.hasAdd ? entry.addHelp
                                            : entry.help);

    const QColor secondary = ViewColours::secondary(this);
    // m_more and m_restore exist just for entries that need them, so other methods test them for
    // null. Neither takes the keyboard focus, which keeps the list a single Tab stop.
    if (entry.hasMore) {
        m_more = new QToolButton(this);
        m_more->setObjectName(QStringLiteral("sidebarMore"));
        m_more->setAutoRaise(true);
        m_more->setFocusPolicy(Qt::NoFocus);
        m_more->setFixedSize(22, 18);
        m_more->setIcon(Symbols::icon(QStringLiteral("ellipsis"), secondary));
        m_more->setIconSize(QSize(12, 12));
        m_more->setToolTip(tr("Archive, delete and more"));
        m_more->setAccessibleName(tr("More for %1").arg(entry.title));
        // Hidden until showMore() finds the pointer or the keyboard on the row.
        m_more->hide();
        // The menu is asked for at the button's lower left corner, so that it can open beneath it.
        connect(m_more, &QToolButton::clicked, this,
                [this] { Q_EMIT menuRequested(m_more->mapToGlobal(QPoint(0, m_more->height()))); });
    }
    if (entry.archived) {
        m_restore = new QToolButton(this);
        m_restore->setObjectName(QStringLiteral("sidebarRestore"));
        m_restore->setAutoRaise(true);
        m_restore->setFocusPolicy(Qt::NoFocus);
        m_restore->setCursor(Qt::PointingHandCursor);
        m_restore->setText(tr("Restore"));
        m_restore->setFont(themedFont(11.5 * scale));
        m_restore->setToolTip(tr("Back into the sidebar’s list"));
        m_restore->setAccessibleName(tr("Restore %1").arg(entry.title));
        QPalette link = m_restore->palette();
        link.setColor(QPalette::ButtonText, ViewColours::accent());
        m_restore->setPalette(link);
        m_restore->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0 2px; }"));
        connect(m_restore, &QToolButton::clicked, this, &SidebarRow::restoreClicked);
    }
}

// True for a folder inside a workspace as well as for the workspace itself; both are drawn with a
// coloured folder.
bool SidebarRow::isWorkspace() const
{
    return m_entry.selection
        && (m_entry.selection->kind == SidebarSelection::Kind::workspace
            || m_entry.selection->kind == SidebarSelection::Kind::workspaceFolder);
}

// Where the fold chevron stands and is clicked. In a row 240 wide at scale 1 it spans 186 to 202
// beside a "…" button 22 wide, and 208 to 224 without one. Because a hidden button counts too, the
// chevron does not jump when the pointer comes.
QRect SidebarRow::foldRect() const
{
    const int side = qRound(16 * m_scale);
    // Just before the "…" button's place, whether it shows or not.
    const int right = width() - kSide - 4 - (m_more ? m_more->width() + 2 : 2);
    return {right - side, (height() - side) / 2, side, side};
}

void SidebarRow::showMore()
{
    // Under the pointer, or while the keyboard is on the row.
    if (m_more)
        m_more->setVisible(m_hovered || hasFocus());
}

// The two buttons are not in a layout, so they are placed by hand at each change of size. Restore
// is measured first, since its width depends on the translated word and the font.
void SidebarRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int right = width() - kSide - 4;
    if (m_more)
        m_more->move(right - m_more->width(), (height() - m_more->height()) / 2);
    if (m_restore) {
        m_restore->adjustSize();
        m_restore->move(right - m_restore->width(), (height() - m_restore->height()) / 2);
    }
}

// Taking the focus makes this row the one its siblings give up the Tab stop to, so Tab later comes
// back to the line last used. The other rows can still be reached by setFocus(), which does not
// depend on the focus policy.
void SidebarRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The line with the keyboard is the list's Tab stop.
    if (parentWidget())
        for (SidebarRow *row : parentWidget()->findChildren<SidebarRow *>(Qt::FindDirectChildrenOnly))
            row->setFocusPolicy(row == this ? Qt::TabFocus : Qt::NoFocus);
    showMore();
}

void SidebarRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    showMore();
}

// At scale 1.25 a row is 35 high, and a header 38, rounded from 37.5.
int SidebarRow::heightFor(SidebarEntry::Type type, double scale)
{
    return qRound((type == SidebarEntry::Type::header ? kSidebarRowHeaderHeight : kRowHeight) * scale);
}

QSize SidebarRow::sizeHint() const
{
    return {200, heightFor(m_entry.type, m_scale)};
}

void SidebarRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? tr("Current place") : m_entry.help);
    update();
}

// While this is on, the eject symbol becomes an open ring and a click on it no longer asks for
// ejecting.
void SidebarRow::setEjecting(bool ejecting)
{
    if (ejecting == m_ejecting)
        return;
    m_ejecting = ejecting;
    update();
}

// A negative value draws no line, 0 draws it at the top edge of a row and any other at the bottom.
// A header draws it at the bottom for 0 too.
void SidebarRow::setDropLine(int edge)
{
    if (edge == m_dropLine)
        return;
    m_dropLine = edge;
    update();
}

// Drawn with the same highlight as the selected row.
void SidebarRow::setDropTarget(bool on)
{
    if (on == m_dropTarget)
        return;
    m_dropTarget = on;
    update();
}

// Where the "+" is drawn, clicked and explained. In a header 240 wide at scale 1 it starts at 212.
// Under the retro look it starts at 182 and is centred on the title bar, which fills the lowest 24
// of the header.
QRect SidebarRow::addRect() const
{
    const int side = qRound(16 * m_scale);
    // Under the retro look it stands in the title bar, left of the round fold button.
    if (m_entry.type == SidebarEntry::Type::header && ThemePalette::current().retroLook)
        return {width() - kSide - 10 - 16 - 6 - side, height() - 12 - side / 2, side, side};
    return {width() - kSide - side - 2, (height() - side) / 2 + 2, side, side};
}

QRect SidebarRow::ejectRect() const
{
    const int side = 18;
    return {width() - kSide - side - 4, (height() - side) / 2, side, side};
}

// Three ways to draw: the retro header, the plain header, and the row. The two headers return
// early. A row is painted from its background up, and the variable right moves left as each item
// takes its place at the right end; the title comes last and gets what remains.
void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = ThemePalette::current();
    const bool dark = SystemLook::shared().isDark();
    const QColor primary = ViewColours::primary(this);
    const QColor secondary = ViewColours::secondary(this);
    const qreal ratio = devicePixelRatioF();

    if (m_entry.type == SidebarEntry::Type::header && palette.retroLook) {
        // The retro look's task-pane title bar; the whole bar folds the section.
        const QRectF bar = QRectF(rect()).adjusted(kSide, height() - 24, -kSide, 0);
        // Width kept free in the bar for the "+": 16 and a gap of 8 at scale 1.
        const int add = m_entry.hasAdd ? addRect().width() + 8 : 0;
        TaskPanes::paintHeader(painter, bar, m_entry.title, *palette.retroLook, true, !m_entry.folded, add);
        // Here the "+" shows without hover, unlike in the plain header further down.
        if (m_entry.hasAdd && m_entry.enabled)
            painter.drawPixmap(addRect(), Symbols::pixmap(QStringLiteral("plus"), addRect().width(),
                                                          palette.retroLook->title.color(dark), ratio));
        if (hasFocus())
            SidebarRowLook::paintBand(painter, *this, bar.adjusted(0.5, 0.5, -0.5, -0.5), 4, QColor(), false);
        if (m_dropLine >= 0) {
            painter.setPen(QPen(ViewColours::accent(), 2));
            painter.drawLine(kSide + 4, height() - 1, width() - kSide - 4, height() - 1);
        }
        return;
    }
    if (m_entry.type == SidebarEntry::Type::header) {
        QFont font = themedFont(11 * m_scale, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(secondary);
        // The 40 taken off at the right keeps the title clear of the symbols. In a header 240 wide
        // at scale 1 the title ends at 190, the chevron spans 198 to 208 and the "+" 212 to 228.
        const QRect textRect = rect().adjusted(kSide + 8, 6, -kSide - 40, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_entry.title);
        // The fold chevron: always on a folded section, which would otherwise read as an
        // empty one; on an open one, and the "+", only while the pointer is over the header.
        const int chevron = qRound(10 * m_scale);
        const QString symbol = m_entry.folded ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down");
        // An entry with a "+" moves its chevron left by the same amount whether the "+" shows or
        // not, so it stays put on hover.
        const QRect chevronRect(width() - kSide - chevron - 2 - (m_entry.hasAdd ? qRound(20 * m_scale) : 0),
                                (height() - chevron) / 2 + 3, chevron, chevron);
        if (hasFocus())
            SidebarRowLook::paintBand(painter, *this, QRectF(rect()).adjusted(kSide, 2, -kSide, -1),
                                      7 * ThemePalette::current().roundness, QColor(), false);
        if (m_hovered || m_entry.folded || hasFocus())
            painter.drawPixmap(chevronRect, Symbols::pixmap(symbol, chevron, secondary, ratio));
        if (m_entry.hasAdd && m_hovered && m_entry.enabled)
            painter.drawPixmap(addRect(), Symbols::pixmap(QStringLiteral("plus"), addRect().width(), secondary, ratio));
        if (m_dropLine >= 0) {
            painter.setPen(QPen(ViewColours::accent(), 2));
            painter.drawLine(kSide + 4, height() - 1, width() - kSide - 4, height() - 1);
        }
        return;
    }

    // A folder that is away is drawn faint, whole.
    if (m_entry.dimmed)
        painter.setOpacity(kDimmedOpacity);
    // The row's background and highlight are the task panes' (under the retro look the rows
    // stand on their section's pane body); hover and the focus ring go on the same band.
    const bool marked = m_selected || m_dropTarget;
    TaskPanes::paintRowBackground(painter, QRectF(rect()), marked, dark);
    const QRectF band = TaskPanes::rowLane(QRectF(rect())).adjusted(0, 1, 0, -1);
    const double radius = 7 * palette.roundness;
    const QColor mark = marked ? TaskPanes::sidebarHighlightColour(dark) : QColor();
    // No mark colour is passed, because the highlight has been painted just above. Hover is left
    // out on a marked row, so the two do not add up.
    SidebarRowLook::paintBand(painter, *this, band, radius, QColor(), m_hovered && !marked);

    const int icon = qRound(16 * m_scale);
    const bool plain = m_entry.secondary || m_entry.type == SidebarEntry::Type::button;
    // Under the retro look a row's name and symbol are written as the task panes' links.
    const std::optional<QColor> link =
        palette.retroLook ? std::optional<QColor>(palette.retroLook->link.color(dark)) : std::nullopt;
    // The first case that holds wins: disabled, then the retro link colour, then the quieter tone
    // of buttons and secondary rows, then the theme's icon colour.
    QColor tint = !isEnabled() ? ViewColours::withAlpha(secondary, 0.5)
        : link                       ? *link
        : plain                      ? secondary
                                     : palette.sidebarIcon.color(dark);
    // On the selected row's band the symbol keeps 3:1 against it.
    if (mark.isValid() && isEnabled())
        tint = ViewColours::readable(tint, ViewColours::over(mark, this->palette().color(QPalette::Window)), 3.0);
    // The indent step is rounded once and then multiplied, so all levels are equally deep. An
    // archived entry at indent 2 and scale 1 starts at 10 + 8 + 28 + 10 = 56.
    const int left = kSide + 8 + qRound(14 * m_scale) * m_entry.indent + (m_entry.archived ? qRound(kArchivedIndent * m_scale) : 0);
    if (isWorkspace()) {
        // A workspace is a folder in its own colour.
        FolderIcon folder;
        // A workspace in the main list gets a folder 18 wide, the others 16. Both are centred on
        // the 16 wide icon place, so the larger one starts 1 further left and the names still line
        // up.
        const bool large = m_entry.selection->kind == SidebarSelection::Kind::workspace && !m_entry.archived;
        folder.width = (large ? 18 : 16) * m_scale;
        folder.palette = workspacePalette(m_entry.colour);
        folder.flat = palette.flatFolders;
        folder.devicePixelRatio = ratio;
        // Saved and restored so that the archived opacity stays with the folder and the name keeps
        // its own.
        painter.save();
        if (m_entry.archived)
            painter.setOpacity(kArchivedIconOpacity);
        folder.paint(&painter, QPointF(left + (icon - folder.width) / 2, (height() - folder.height()) / 2));
        painter.restore();
    } else if (!m_entry.symbol.isEmpty()) {
        painter.drawPixmap(QRect(left, (height() - icon) / 2, icon, icon), Symbols::pixmap(m_entry.symbol, icon, tint, ratio));
    }

    // The right end of the free space, first narrowed by whichever button shows. An invisible "…"
    // takes nothing, so the title may run longer until the pointer arrives.
    int right = width() - kSide - 8;
    if (m_restore)
        right = m_restore->x() - 4;
    else if (m_more && m_more->isVisible())
        right = m_more->x() - 4;
    if (m_entry.foldable) {
        const QRect fold = foldRect();
        const int chevron = qRound(10 * m_scale);
        const QString symbol = m_entry.folded ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down");
        painter.drawPixmap(QRect(fold.center().x() - chevron / 2, fold.center().y() - chevron / 2, chevron, chevron),
                           Symbols::pixmap(symbol, chevron, secondary, ratio));
        // foldRect() already leaves room for a hidden "…", so its left edge can lie well before
        // the present right; the smaller value counts.
        right = std::min(right, fold.left() - 2);
    }
    if (!m_entry.foldKey.isEmpty() || m_entry.archivedToggle) {
        const int chevron = qRound(10 * m_scale);
        const QString symbol = m_entry.folded ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down");
        painter.drawPixmap(QRect(right - chevron, (height() - chevron) / 2, chevron, chevron),
                           Symbols::pixmap(symbol, chevron, secondary, ratio));
        // The chevron's width and a gap of 6 are used up, 16 in all at scale 1.
        right -= chevron + 6;
    }
    if (m_entry.canEject) {
        const QRect eject = ejectRect();
        if (m_ejecting) {
            painter.setPen(QPen(secondary, 1.5));
            // Qt counts arcs in sixteenths of a degree: from the top, three quarters of the way
            // round against the clock.
            painter.drawArc(QRectF(eject).adjusted(3, 3, -3, -3), 90 * 16, 270 * 16);
        } else {
            painter.drawPixmap(eject.adjusted(4, 4, -4, -4), Symbols::pixmap(QStringLiteral("eject.fill"), 10, secondary, ratio));
        }
        right = eject.left() - 4;
    }
    QFont font = themedFont(13 * m_scale);
    if (!m_entry.count.isEmpty()) {
        QFont countFont = themedFont(11 * m_scale);
        painter.setFont(countFont);
        painter.setPen(secondary);
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(m_entry.count);
        // Measured in the title's font, although the painter holds the count's font at this point.
        const int titleWidth = QFontMetrics(font).horizontalAdvance(m_entry.title);
        // The count shows only while the title fits beside it.
        if (left + icon + 8 + titleWidth + 4 + countWidth <= right) {
            painter.drawText(QRect(right - countWidth, 0, countWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                             m_entry.count);
            // In a row 240 wide at scale 1, right starts at 222. With left at 18, a title 120 wide
            // and a count 20 wide, 18 + 16 + 8 + 120 + 4 + 20 = 186 fits, the count is drawn and
            // right becomes 198.
            right -= countWidth + 4;
        }
    }
    // An entry with neither symbol nor folder starts its title where the icon would have been.
    const int textLeft = m_entry.symbol.isEmpty() && !isWorkspace() ? left : left + icon + 8;
    if (m_entry.isSample) {
        // A capsule after the name, kept whole: the name gives way first.
        QFont badgeFont = themedFont(10 * m_scale);
        badgeFont.setWeight(QFont::DemiBold);
        const QString word = sampleBadgeText();
        const QFontMetrics badgeMetrics(badgeFont);
        const int badgeWidth = badgeMetrics.horizontalAdvance(word) + qRound(12 * m_scale);
        const int badgeHeight = badgeMetrics.height() + 2;
        const int titleWidth = QFontMetrics(font).horizontalAdvance(m_entry.title);
        // The badge follows the name, or stands at the right end if the name is too long. With
        // textLeft 42, right 222 and a badge 50 wide, a name of 90 puts it at 136. A name of 200
        // puts it at 172, and the name is then cut to 126 when there is no dot.
        const int x = std::min(textLeft + titleWidth + qRound(4 * m_scale), right - badgeWidth);
        // When fewer than about 24 would be left for the name, the badge is dropped and the name
        // keeps the space.
        if (x > textLeft + qRound(24 * m_scale)) {
            const QRectF badge(x, (height() - badgeHeight) / 2.0, badgeWidth, badgeHeight);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ViewColours::withAlpha(palette.accent.color(dark), 0.16));
            painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
            painter.setFont(badgeFont);
            painter.setPen(palette.sidebarIcon.color(dark));
            painter.drawText(badge, Qt::AlignCenter, word);
            painter.restore();
            right = x - qRound(4 * m_scale);
        }
    }
    painter.setFont(font);
    painter.setPen(!isEnabled() ? ViewColours::withAlpha(secondary, 0.6) : link ? *link : plain ? secondary : primary);
    // The dot's 5 and the gap of 6 before it are set aside before the title is cut, so the dot
    // still fits after a shortened name.
    const int dot = m_entry.inAnotherPane ? 5 + 6 : 0;
    // In a very narrow row the items on the right can pass textLeft; the width then stops at 0 and
    // does not turn negative.
    QRect textRect(textLeft, 0, std::max(0, right - textLeft - dot), height());
    const bool folderRow = m_entry.selection && m_entry.selection->kind == SidebarSelection::Kind::workspaceFolder;
    // A folder inside a workspace is shortened in the middle, which keeps both the start and the
    // end of its name readable.
    const QString title = QFontMetrics(font).elidedText(m_entry.title, folderRow ? Qt::ElideMiddle : Qt::ElideRight,
                                                        textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (m_entry.inAnotherPane) {
        // A dot after the name: another pane shows this folder.
        const int x = textLeft + QFontMetrics(font).horizontalAdvance(title) + 6;
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent.color(dark));
        painter.drawEllipse(QRectF(x, height() / 2.0 - 2.5, 5, 5));
    }

    if (m_dropLine >= 0) {
        painter.setPen(QPen(ViewColours::accent(), 2));
        const int y = m_dropLine == 0 ? 1 : height() - 1;
        painter.drawLine(kSide + 4, y, width() - kSide - 4, y);
    }
}

void SidebarRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // Before the repaint, because paintEvent() asks whether the "…" button is visible to know
    // where the title must end.
    showMore();
    update();
    QWidget::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    showMore();
    update();
    QWidget::leaveEvent(event);
}

void SidebarRow::mousePressEvent(QMouseEvent *event)
{
    // A press is remembered but does nothing yet: the release makes it a click, or enough movement
    // makes it a drag.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void SidebarRow::mouseMoveEvent(QMouseEvent *event)
{
    // A drag needs the left button still down, the platform's drag distance covered, and an entry
    // of the row type that has a place among favourites, collections or workspaces, or belongs to
    // Locations.
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()
        && m_entry.type == SidebarEntry::Type::row
        && (m_entry.favoriteIndex >= 0 || m_entry.collectionIndex >= 0 || m_entry.workspaceIndex >= 0
            || m_entry.section == QLatin1String("Locations"))) {
        // Forgetting the press keeps further movement from starting a second drag and the release
        // from counting as a click.
        m_pressed = false;
        Q_EMIT dragStarted();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

// Sorts a finished click by where it ended, in a fixed order: a header's "+" or else its fold,
// then a row's chevron, then eject, then the row itself. A release without a remembered press,
// with another button or outside the row does nothing.
void SidebarRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        m_pressed = false;
        return;
    }
    // Cleared before a signal goes out, so nothing a slot sets off finds the press still pending.
    m_pressed = false;
    const QPoint at = event->position().toPoint();
    if (m_entry.type == SidebarEntry::Type::header) {
        // The target reaches 4 beyond the symbol on each side, so 16 becomes 24 at scale 1.
        // helpAt() uses the same area and must change with it.
        if (m_entry.hasAdd && m_entry.enabled && addRect().adjusted(-4, -4, 4, 4).contains(at))
            Q_EMIT addClicked();
        else
            Q_EMIT foldClicked();
        return;
    }
    // Entries that have just a fold key get no separate target: a click on their chevron is a
    // plain clicked().
    if (m_entry.foldable && foldRect().adjusted(-4, -4, 4, 4).contains(at)) {
        Q_EMIT foldClicked();
        return;
    }
    // While ejecting, a click here falls through to clicked() like one on the rest of the row.
    if (m_entry.canEject && !m_ejecting && ejectRect().contains(at)) {
        Q_EMIT ejectClicked();
        return;
    }
    Q_EMIT clicked();
}

QString SidebarRow::helpAt(const QPoint &at) const
{
    if (m_entry.type == SidebarEntry::Type::header && m_entry.hasAdd && m_entry.enabled
        && addRect().adjusted(-4, -4, 4, 4).contains(at))
        return m_entry.addHelp;
    return toolTip();
}

bool SidebarRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = helpAt(help->pos());
        // An empty text takes down a tip still showing from another place on the row.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), PlainLabels::tip(text), this); // paths as typed
        // Handled here, so QWidget does not show its own tip for the whole row over this one.
        return true;
    }
    return QWidget::event(event);
}

void SidebarRow::contextMenuEvent(QContextMenuEvent *event)
{
    // The same signal as from the "…" button, with the place the event gives.
    Q_EMIT menuRequested(event->globalPos());
}

// The next line up or down that takes the keyboard, or none at either end.
SidebarRow *SidebarRow::neighbour(int step) const
{
    QList<SidebarRow *> lines;
    if (parentWidget())
        for (SidebarRow *row : parentWidget()->findChildren<SidebarRow *>(Qt::FindDirectChildrenOnly))
            if (row->isVisible() && row->isEnabled())
                lines << row;
    // Ordered by position on screen, because the order of the children need not follow it.
    std::sort(lines.begin(), lines.end(), [](SidebarRow *a, SidebarRow *b) { return a->y() < b->y(); });
    // A hidden or disabled row is not in the list and gets -1, which the return below turns into
    // no neighbour.
    const qsizetype here = lines.indexOf(const_cast<SidebarRow *>(this));
    const qsizetype at = here + step;
    // On the first line a step of -1 gives -1, and on the last of five a step of 1 gives 5; both
    // return null, so the walk does not wrap round.
    return here >= 0 && at >= 0 && at < lines.size() ? lines.at(at) : nullptr;
}

void SidebarRow::keyPressEvent(QKeyEvent *event)
{
    // Up and Down walk the lines, headers too, without picking any.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier) {
        if (SidebarRow *next = neighbour(event->key() == Qt::Key_Down ? 1 : -1))
            next->setFocus(Qt::OtherFocusReason);
        // The key is used up even at either end of the list, where the focus simply stays.
        return;
    }
    // A header folds its section: Return or Space turns it over, Right opens, Left folds.
    if (m_entry.type == SidebarEntry::Type::header) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space
            || (key == Qt::Key_Right && m_entry.folded) || (key == Qt::Key_Left && !m_entry.folded)) {
            Q_EMIT foldClicked();
            return;
        }
        // Right on an open section and Left on a folded one have nothing to do, and go to the base
        // class with the other keys.
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    // Right unfolds a workspace, Left folds it, as in a tree.
    if (m_entry.foldable && ((event->key() == Qt::Key_Right) == m_entry.folded)
        && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)) {
        // Reached by Right on a folded line or Left on an open one. Testing both keys again is
        // needed because on an open line any other key also makes the first comparison true, false
        // being equal to false.
        Q_EMIT foldClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

// Qt calls this with an object and a class name when it needs an accessible interface. Null means
// that this factory does not serve the class, and Qt looks further. Qt keeps and later deletes the
// interface returned.
QAccessibleInterface *sidebarRowInterface(const QString &className, QObject *object)
{
    if (className != QLatin1String("SidebarRow"))
        return nullptr;
    auto *row = qobject_cast<SidebarRow *>(object);
    return row ? new SidebarRowAccessible(row) : nullptr;
}

}

SidebarRowAccessible::SidebarRowAccessible(SidebarRow *row)
    : QAccessibleWidget(row, QAccessible::Button)
{
}

const SidebarRow *SidebarRowAccessible::row() const
{
    // The cast holds because the constructor accepts nothing but a SidebarRow.
    return static_cast<const SidebarRow *>(widget());
}

// Wider than the test in the row's constructor: the archived toggle counts here, so it too is
// reported as expanded or collapsed.
bool SidebarRowAccessible::folds() const
{
    const SidebarEntry &entry = row()->entry();
    return entry.type == SidebarEntry::Type::header || entry.foldable || !entry.foldKey.isEmpty() || entry.archivedToggle;
}

// Read from the row at each call, so it follows the present selection without being told. Entries
// that lead nowhere, having no selection, are not reported as selectable.
QAccessible::State SidebarRowAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const SidebarEntry &entry = row()->entry();
    if (folds()) {
        s.expandable = true;
        s.expanded = !entry.folded;
        s.collapsed = entry.folded;
    }
    if (entry.selection) {
        s.selectable = true;
        s.selected = row()->isSelected();
    }
    return s;
}

QStringList SidebarRowAccessible::actionNames() const
{
    // Pressing opens the line (or folds a section); the line's menu stays on offer.
    QStringList names = QAccessibleWidget::actionNames();
    // Taken out first and put back at the front, so that press is listed once and first, and not
    // at all on a disabled row.
    names.removeAll(pressAction());
    if (row()->isEnabled())
        names.prepend(pressAction());
    return names;
}

QString SidebarRowAccessible::localizedActionDescription(const QString &name) const
{
    if (name == pressAction() && row()->entry().type == SidebarEntry::Type::header)
        return row()->entry().folded ? QCoreApplication::translate("SidebarRow", "Unfold the section")
                                     : QCoreApplication::translate("SidebarRow", "Fold the section");
    if (name == pressAction())
        return QCoreApplication::translate("SidebarRow", "Open");
    return QAccessibleWidget::localizedActionDescription(name);
}

// Press sends the signal a click on the line would send, so the owner needs no separate path for
// assistive tools. Other actions, and press on a disabled row, go to the base class.
void SidebarRowAccessible::doAction(const QString &name)
{
    auto *line = static_cast<SidebarRow *>(widget());
    if (name == pressAction() && line->isEnabled()) {
        if (line->entry().type == SidebarEntry::Type::header)
            Q_EMIT line->foldClicked();
        else
            Q_EMIT line->clicked();
        return;
    }
    QAccessibleWidget::doAction(name);
}

// Each row's constructor calls this, and the flag lets the first call alone register the factory.
// A plain bool is enough because widgets are made on the GUI thread.
void SidebarRowAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(sidebarRowInterface);
}
