/*
 * Shows the Home shortcuts as a row of tiles and lets the user open, add, rename, reorder and
 * remove them. The store holds the list: the section hands edits to it and rebuilds the row when
 * it signals a change, so tiles are replaced and not altered in place. A tile draws itself and
 * reports clicks, drops and menu requests, and the section then works from the shortcut's id.
 * Opening branches on the shortcut's type and ends in a pane, a workspace, a page or the search
 * field. Resolving a folder and tidying Downloads may finish later, so both hold guarded pointers
 * and check them before acting.
 */
#include "home/views/HomeShortcutsSection.h"

#include "home/views/HomeCardFrame.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeShadow.h"

#include "app/ContentState.h"
#include "app/DetailRouting.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/ViewChoices.h"
#include "browser/views/ViewLook.h"
#include "home/HomeSearch.h"
#include "home/views/HomeRecentSection.h"
#include "home/views/HomeToolTile.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/FolderSymbols.h"
#include "settings/ThemePalette.h"
#include "workspaces/Workspaces.h"
#include "settings/Shortcuts.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTileWidth = 96;
// The icon area is 60 wide and 56 high; sizeHint and paintEvent both build on these measures, so
// they must change together.
constexpr int kIconBox = 60;
constexpr int kIconHeight = 56;
constexpr int kTileGap = 18;
// Stands in for the colour of a workspace that can no longer be looked up, so its tile still draws
// a folder.
constexpr quint32 kDeletedWorkspaceColour = 0x6B56DC;
// Checks of the Tidy Downloads wait: every 0.1 s, 50 waits at most.
constexpr double kTidyWait = 0.1;
// Fifty waits of 0.1 s let a slow folder load for about five seconds before the tidy is given up.
constexpr int kTidyWaits = 50;

// Shortens a path under the home folder for display: with home /home/u, /home/u/Music becomes
// ~/Music.
QString tildePath(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash is part of the test so that a sibling such as /home/user2 is not taken for
    // something inside /home/u.
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// Tidies the pane once it shows the loaded Downloads folder, checking every 0.1 s, at most
// kTidyWaits times; a pane that went elsewhere is left alone.
void tidyDownloadsCheck(const QPointer<DirectoryModel> &pane, const QString &downloads, int waits)
{
    // The pane may be destroyed between two checks; the guarded pointer is then null and the chain
    // of checks ends.
    if (!pane)
        return;
    // Both conditions matter: right after navigating, the pane may still be showing the folder it
    // came from as loaded. Cleaning both paths makes a trailing or doubled slash irrelevant to the
    // comparison.
    if (pane->state().kind == LoadState::Kind::loaded && QDir::cleanPath(pane->currentFolder()) == QDir::cleanPath(downloads)) {
        pane->actions().tidyFolder();
        return;
    }
    if (waits >= kTidyWaits)
        return;
    // Each check schedules the next with a count one higher. The first runs at once with 0 and the
    // last with 50, so there are at most 51 checks.
    Clock::shared().after(kTidyWait, pane.data(), [pane, downloads, waits] { tidyDownloadsCheck(pane, downloads, waits + 1); });
}

} // namespace

// ---- HomeDockItem ----

HomeDockItem::HomeDockItem(const HomeShortcut &shortcut, const QString &subtitle, bool isMissing, QWidget *parent)
    : QAbstractButton(parent), m_shortcut(shortcut), m_subtitle(subtitle), m_missing(isMissing), m_hover(new HomeTween(0, this))
{
    // QWidget::update has several overloads; this picks the one without arguments, so each step of
    // the hover animation repaints the whole tile.
    connect(m_hover, &HomeTween::changed, this, qOverload<>(&QWidget::update));
    setObjectName(QStringLiteral("homeDockItem"));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The same text serves as tooltip and as the second half of the accessible name, so a missing
    // shortcut is announced as such and not by its path or kind.
    const QString help = isMissing ? tr("Can't be found") : subtitle;
    setToolTip(help);
    setAccessibleName(shortcut.title + QStringLiteral(", ") + help);
}

// Adds up what paintEvent lays out: 8 above the icon, 56 of icon, 10 of gap, one line of text and
// 4 below. A font 16 high gives 8 + 56 + 10 + 16 + 4 = 94.
QSize HomeDockItem::sizeHint() const
{
    return {kTileWidth, 8 + kIconHeight + 10 + fontMetrics().height() + 4};
}

// Empty for folders and workspaces, which paintEvent draws as folder icons without asking for a
// symbol here.
QString HomeDockItem::symbol(const HomeShortcut &shortcut)
{
    switch (shortcut.kind.type) {
    case HomeShortcut::Type::action: return HomeActions::symbol(shortcut.kind.action);
    case HomeShortcut::Type::search: return QStringLiteral("magnifyingglass");
    default: return {};
    }
}

void HomeDockItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the save below, so it outlasts the restore and dims the title as well as the icon
    // of a missing shortcut.
    painter.setOpacity(m_missing ? 0.5 : 1);
    const ViewLook look = ViewLook::current(this);
    const QRectF iconBox((width() - kIconBox) / 2.0, 8, kIconBox, kIconHeight);
    painter.save();
    // Under the pointer the icon grows by 6 %, rises 5 points and casts a shadow.
    const double hover = m_hover->value();
    // At rest the transform and the shadow are skipped altogether.
    if (hover != 0) {
        // Moving to the centre, scaling and moving back makes the icon grow about its own centre,
        // not the tile's corner. At hover 0.5 it is 2.5 points higher and 1.03 times its size.
        painter.translate(iconBox.center() + QPointF(0, -5 * hover));
        painter.scale(1 + 0.06 * hover, 1 + 0.06 * hover);
        painter.translate(-iconBox.center());
        // A spring can swing past its ends. The movement may follow it, but the shadow's alpha
        // must stay in range: it runs from 0 to int(63.75) = 63.
        const double strength = std::clamp(hover, 0.0, 1.0);
        // The shape is inset to 44 by 46 and shifted down 7, so the shadow shows mainly below the
        // icon. As the painter is scaled here, HomeShadow draws its one kept picture smoothly;
        // alpha is not part of that picture's key, so the changing strength reuses it.
        HomeShadow::paintRoundedRect(painter, iconBox.adjusted(8, 10, -8, 0), 10, 10, QColor(0, 0, 0, int(255 * 0.25 * strength)),
                                     QPointF(0, 7));
    }
    if (m_shortcut.kind.type == HomeShortcut::Type::folder || m_shortcut.kind.type == HomeShortcut::Type::workspace) {
        FolderIcon icon;
        icon.width = kIconBox;
        icon.flat = ThemePalette::current().flatFolders;
        icon.devicePixelRatio = devicePixelRatioF();
        if (m_shortcut.kind.type == HomeShortcut::Type::folder) {
            // An ordinary folder has no special symbol; the empty string leaves the folder icon
            // plain.
            icon.symbol = FolderSymbols::specialFolderSymbol(QUrl::fromLocalFile(m_shortcut.kind.path)).value_or(QString());
        } else {
            // Looked up at each paint, so the icon takes the workspace's present colour and not
            // one copied when the tile was made.
            const auto workspace = Workspaces::shared().workspace(m_shortcut.kind.workspace);
            icon.palette = FolderPalette::fromBase(workspace ? workspace->colour : kDeletedWorkspaceColour);
        }
        // The drawn folder's height need not equal the box's, so it is centred vertically by its
        // own height.
        icon.paint(&painter, QPointF(iconBox.left(), iconBox.center().y() - icon.height() / 2));
    } else {
        const qreal size = 54;
        HomeToolTile::paint(painter, QRectF(iconBox.center().x() - size / 2, iconBox.center().y() - size / 2, size, size),
                            symbol(m_shortcut), std::nullopt, look.dark);
    }
    // Drops the hover transform, so the title below stays still while the icon rises.
    painter.restore();
    painter.setFont(ViewLook::font(12.5, QFont::Medium));
    painter.setPen(look.primary);
    const QRectF titleBox(0, iconBox.bottom() + 10, width(), height() - iconBox.bottom() - 10);
    // Eliding in the middle keeps both the start and the end of a long title readable.
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(m_shortcut.title, Qt::ElideMiddle, width()));
}

void HomeDockItem::enterEvent(QEnterEvent *event)
{
    m_hover->animateTo(1, MotionAnimation::spring(0.28, 0.7));
    QAbstractButton::enterEvent(event);
}

void HomeDockItem::leaveEvent(QEvent *event)
{
    m_hover->animateTo(0, MotionAnimation::spring(0.28, 0.7));
    QAbstractButton::leaveEvent(event);
}

void HomeDockItem::mousePressEvent(QMouseEvent *event)
{
    // Remembered so that mouseMoveEvent can tell a drag from the small jitter of a click.
    m_pressAt = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void HomeDockItem::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is measured from the press and not from the last move, so a slow drag also adds
    // up to the platform's threshold.
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Releases the button's pressed look and state, so that ending the drag does not count as
        // a click and open the shortcut.
        setDown(false);
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        // The payload is the shortcut's id as plain text; dropEvent on the receiving tile parses
        // it back, without needing braces or a particular letter case.
        data->setText(m_shortcut.id.toString(QUuid::WithoutBraces).toUpper());
        drag->setMimeData(data);
        drag->setPixmap(grab());
        // Blocks until the drag ends while events keep being handled, and the method then returns
        // without using the tile again.
        drag->exec(Qt::MoveAction);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void HomeDockItem::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(event->globalPos());
}

void HomeDockItem::dragEnterEvent(QDragEnterEvent *event)
{
    // Any text is let in here, as the content is only examined on the drop.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void HomeDockItem::dropEvent(QDropEvent *event)
{
    const QUuid id(event->mimeData()->text().trimmed());
    // Text that does not parse as an id gives a null QUuid, so text dragged in from elsewhere is
    // refused and changes nothing.
    if (id.isNull()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT dropped(id);
}

// ---- HomeRenameBox ----

HomeRenameBox::HomeRenameBox(const QString &name, QWidget *parent) : QDialog(parent), m_field(new QLineEdit(name, this))
{
    setObjectName(QStringLiteral("homeRenameBox"));
    setWindowTitle(tr("Rename Shortcut"));
    setAccessibleName(tr("Rename Shortcut"));
    // Blocks only the window the box belongs to; other windows stay usable.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(340);
    // A card of its own, titled, whether or not a window manager frames it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    auto *title = new QLabel(tr("Rename Shortcut"), this);
    title->setObjectName(QStringLiteral("homeRenameTitle"));
    title->setFont(ViewLook::headlineFont());
    layout->addWidget(title);
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    m_field->setAccessibleName(tr("Name"));
    m_field->setMinimumWidth(200);
    form->addRow(tr("Name"), m_field);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *rename = buttons->addButton(tr("Rename"), QDialogButtonBox::AcceptRole);
    // Return in the name field then confirms the rename.
    rename->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The whole old name starts selected, so typing replaces it at once.
    m_field->selectAll();
}

void HomeRenameBox::paintEvent(QPaintEvent *)
{
    HomeCardFrame::paint(*this);
}

// ---- HomeShortcutsSection ----

HomeShortcutsSection::HomeShortcutsSection(ContentState &window, HomeSearch &search, HomeShortcuts &store,
                                           std::function<void()> focusField, QWidget *parent)
    : QWidget(parent), m_window(&window), m_search(search), m_store(store), m_focusField(std::move(focusField)),
      m_addButton(new QToolButton(this)), m_addTile(new QToolButton(this)), m_menu(new QMenu(this)),
      m_row(new QWidget(this)), m_rowLayout(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("homeShortcuts"));
    setMaximumWidth(760);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    const QString title = QCoreApplication::translate("Shortcuts (Home)", "Shortcuts");
    QWidget *heading = HomeRecentSection::heading(title, this);
    const ViewLook look = ViewLook::current(this);
    m_addButton->setObjectName(QStringLiteral("homeShortcutsAdd"));
    m_addButton->setText(tr("Add"));
    m_addButton->setIcon(Symbols::icon(QStringLiteral("plus"), look.secondary));
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addButton->setFont(ViewLook::font(11.5));
    m_addButton->setAutoRaise(true);
    m_addButton->setFixedHeight(24);
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addButton->setStyleSheet(QStringLiteral("QToolButton { padding: 0 10px; border-radius: 12px; color: %1; }"
                                              " QToolButton::menu-indicator { image: none; }")
                                   .arg(look.secondary.name(QColor::HexArgb)));
    // The heading's button and the dashed tile share this one menu, so both offer the same
    // entries.
    m_addButton->setMenu(m_menu);
    m_addButton->setAccessibleName(tr("Add a shortcut"));
    heading->layout()->addWidget(m_addButton);
    layout->addWidget(heading);

    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(kTileGap);
    layout->addWidget(m_row);

    m_addTile->setObjectName(QStringLiteral("homeShortcutsAddTile"));
    m_addTile->setText(tr("Add"));
    m_addTile->setIcon(Symbols::icon(QStringLiteral("plus"), look.secondary));
    m_addTile->setIconSize(QSize(20, 20));
    m_addTile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_addTile->setFixedSize(kTileWidth, 56 + 10 + 24);
    m_addTile->setPopupMode(QToolButton::InstantPopup);
    m_addTile->setMenu(m_menu);
    m_addTile->setAccessibleName(tr("Add a shortcut"));
    QColor dash = look.primary;
    dash.setAlphaF(0.2);
    m_addTile->setStyleSheet(QStringLiteral("QToolButton { border: 1.5px dashed %1; border-radius: 16px; color: %2; }"
                                            " QToolButton::menu-indicator { image: none; }")
                                 .arg(dash.name(QColor::HexArgb), look.secondary.name(QColor::HexArgb)));

    // Refilled each time it is about to open, since workspaces and shortcuts may have changed
    // since the last time.
    connect(m_menu, &QMenu::aboutToShow, this, &HomeShortcutsSection::fillMenu);
    connect(&store, &HomeShortcuts::allChanged, this, &HomeShortcutsSection::rebuild);
    connect(&store, &HomeShortcuts::missingChanged, this, &HomeShortcutsSection::rebuild);
    // Gives the menu its entries before it is first opened.
    fillMenu();
    rebuild();
}

QList<HomeDockItem *> HomeShortcutsSection::tiles() const
{
    // Reads the tiles back from the layout, in display order. The cast drops the stretches, which
    // have no widget, and the Add tile.
    QList<HomeDockItem *> result;
    for (int i = 0; i < m_rowLayout->count(); ++i) {
        if (auto *tile = qobject_cast<HomeDockItem *>(m_rowLayout->itemAt(i)->widget()))
            result << tile;
    }
    return result;
}

bool HomeShortcutsSection::showsAddButton() const
{
    // isHidden tells whether the button itself was hidden, so the answer holds even while the page
    // around it is not on screen.
    return !m_addButton->isHidden();
}

bool HomeShortcutsSection::showsAddTile() const
{
    return m_rowLayout->indexOf(m_addTile) >= 0 && !m_addTile->isHidden();
}

// Empties the row and fills it anew from the store, in the store's order. An empty list shows the
// Add tile instead.
void HomeShortcutsSection::rebuild()
{
    while (QLayoutItem *child = m_rowLayout->takeAt(0)) {
        // A tile may be in the middle of emitting the signal that led here, so it is deleted later
        // and not at once. The Add tile is a single lasting widget and must survive.
        if (QWidget *widget = child->widget(); widget && widget != m_addTile)
            widget->deleteLater();
        // Frees the layout item only; the widget it held is not deleted with it.
        delete child;
    }
    // This stretch and the equal one at the end share the spare width, which centres the tiles.
    m_rowLayout->addStretch(1);
    const QList<HomeShortcut> all = m_store.all();
    for (const HomeShortcut &shortcut : all) {
        auto *tile = new HomeDockItem(shortcut, subtitle(shortcut), m_store.missing().contains(shortcut.id), m_row);
        const QUuid id = shortcut.id;
        // Captures the id and asks the store on the click, so a shortcut removed meanwhile opens
        // nothing and a changed one opens as it now is.
        connect(tile, &QAbstractButton::clicked, this, [this, id] {
            if (const auto current = m_store.find(id))
                openShortcut(*current);
        });
        connect(tile, &HomeDockItem::dropped, this, [this, id](const QUuid &moved) {
            // Here moved is the dragged shortcut and id the tile it was dropped on.
            m_store.save(HomeShortcuts::moving(moved, id, m_store.all()));
        });
        connect(tile, &HomeDockItem::menuRequested, this, [this, id](const QPoint &at) {
            const auto current = m_store.find(id);
            if (!current)
                return;
            // The menu lives on the stack while exec blocks, and its handlers hold their own copy
            // of the shortcut.
            QMenu menu(this);
            menu.addAction(tr("Open"), this, [this, current] { openShortcut(*current); });
            menu.addAction(tr("Rename…"), this, [this, current] { startRenaming(*current); });
            menu.addSeparator();
            menu.addAction(tr("Remove from Home"), this, [this, id] { m_store.remove(id); });
            menu.exec(at);
        });
        m_rowLayout->addWidget(tile, 0, Qt::AlignTop);
    }
    if (all.isEmpty())
        m_rowLayout->addWidget(m_addTile, 0, Qt::AlignTop);
    // Taken out of the layout, the tile is still a child of the row and would stay painted at its
    // old place unless hidden.
    m_addTile->setVisible(all.isEmpty());
    m_rowLayout->addStretch(1);
    m_addButton->setVisible(all.size() < HomeShortcuts::kLimit);
}

// An action that opens a page depends on that page being registered with WindowParts; tidying
// Downloads works in an ordinary pane and needs none.
bool HomeShortcutsSection::canPerform(HomeAction action)
{
    switch (action) {
    case HomeAction::freeUpSpace: return bool(WindowParts::page(DetailRouting::View::smartClean));
    case HomeAction::tidyDownloads: return true;
    case HomeAction::bookmarks: return bool(WindowParts::page(DetailRouting::View::bookmarks));
    case HomeAction::installed: return bool(WindowParts::page(DetailRouting::View::packages));
    case HomeAction::agents: return bool(WindowParts::page(DetailRouting::View::agents));
    case HomeAction::aboutComputer: return bool(WindowParts::page(DetailRouting::View::aboutComputer));
    }
    return false;
}

void HomeShortcutsSection::fillMenu()
{
    m_menu->clear();
    m_menu->addAction(tr("Folder…"), this, [this] {
        const QString path = QFileDialog::getExistingDirectory(this, QString(), QDir::homePath());
        // Cancelling the dialog gives an empty path, which adds nothing.
        if (!path.isEmpty())
            addFolder(path);
    });
    QList<HomeShortcut> workspaces;
    for (const Workspace &workspace : Workspaces::shared().active()) {
        const HomeShortcut shortcut = HomeShortcut::make(HomeShortcut::Kind::ofWorkspace(workspace.id), workspace.name);
        // Targets already on Home are left out, and a heading below appears only if something
        // remains to list under it.
        if (!m_store.hasSameTarget(shortcut))
            workspaces << shortcut;
    }
    if (!workspaces.isEmpty()) {
        m_menu->addSection(tr("Workspaces"));
        // The lists are local, so each handler captures its shortcut by value to outlast this
        // call.
        for (const HomeShortcut &shortcut : std::as_const(workspaces))
            m_menu->addAction(shortcut.title, this, [this, shortcut] { add(shortcut); });
    }
    QList<HomeShortcut> actions;
    for (HomeAction action : HomeActions::kAll) {
        const HomeShortcut shortcut = HomeShortcut::make(HomeShortcut::Kind::ofAction(action), HomeActions::title(action));
        if (!m_store.hasSameTarget(shortcut))
            actions << shortcut;
    }
    if (!actions.isEmpty()) {
        m_menu->addSection(tr("Actions"));
        const QColor colour = ViewLook::current(this).secondary;
        for (const HomeShortcut &shortcut : std::as_const(actions)) {
            QAction *item = m_menu->addAction(Symbols::icon(HomeActions::symbol(shortcut.kind.action), colour), shortcut.title,
                                              this, [this, shortcut] { add(shortcut); });
            // Pages this program does not have yet are offered greyed.
            item->setEnabled(canPerform(shortcut.kind.action));
        }
    }
}

// Does nothing when adding returns no list; addFolder handles that same case with a toast.
void HomeShortcutsSection::add(const HomeShortcut &shortcut)
{
    if (const auto list = HomeShortcuts::adding(shortcut, m_store.all()))
        m_store.save(*list);
}

bool HomeShortcutsSection::addFolder(const QString &path)
{
    const HomeShortcut shortcut = HomeShortcut::makeFolder(path);
    if (const auto list = HomeShortcuts::adding(shortcut, m_store.all())) {
        m_store.save(*list);
        return true;
    }
    showToast(tr("“%1” is on Home already").arg(QFileInfo(shortcut.kind.path).fileName()));
    return false;
}

// The line behind a tile's tooltip and accessible name: a shortened path for a folder, otherwise
// what kind of thing it opens.
QString HomeShortcutsSection::subtitle(const HomeShortcut &shortcut) const
{
    switch (shortcut.kind.type) {
    case HomeShortcut::Type::folder: return tildePath(shortcut.kind.path);
    case HomeShortcut::Type::workspace: {
        const QList<Workspace> active = Workspaces::shared().active();
        // Only the first nine active workspaces get a key in their text. The index counts from 0,
        // so the third workspace asks for workspaceKey(2).
        for (int i = 0; i < active.size() && i < 9; ++i) {
            if (active.at(i).id == shortcut.kind.workspace)
                return tr("Workspace") + QStringLiteral(" · ")
                     + FixedShortcut::workspaceKey(i).toString(QKeySequence::NativeText);
        }
        // Reached by the tenth workspace onwards and by one that is not among the active ones.
        return tr("Workspace");
    }
    case HomeShortcut::Type::search: return tr("Saved search");
    case HomeShortcut::Type::action:
        switch (shortcut.kind.action) {
        case HomeAction::freeUpSpace: return tr("Smart Clean");
        case HomeAction::tidyDownloads: return tr("After a preview");
        case HomeAction::bookmarks: return tr("Your saved links");
        case HomeAction::installed: return tr("Homebrew, npm and more");
        case HomeAction::agents: return tr("Claude Code, Codex and more");
        case HomeAction::aboutComputer: return tr("This computer's details");
        }
    }
    return {};
}

// Without a window or an active pane there is nowhere to show the message, and it is dropped.
void HomeShortcutsSection::showToast(const QString &message, const std::optional<QString> &detail)
{
    if (m_window && m_window->active())
        m_window->active()->actions().showToast(PaneToast::failure(message, detail));
}

void HomeShortcutsSection::startRenaming(const HomeShortcut &shortcut)
{
    // Closes a box left open from an earlier rename, so at most one is up at a time.
    if (m_renameBox)
        m_renameBox->close();
    auto *box = new HomeRenameBox(shortcut.title, this);
    // The box is on the heap because open returns at once; closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_renameBox = box;
    const QUuid id = shortcut.id;
    // The new name is read while the box still exists, and applied by id, so a rebuild of the row
    // in the meantime does no harm.
    connect(box, &QDialog::accepted, this, [this, box, id] { m_store.rename(id, box->field()->text()); });
    box->open();
}

void HomeShortcutsSection::openShortcut(const HomeShortcut &shortcut)
{
    ContentState *window = m_window.data();
    if (!window)
        return;
    switch (shortcut.kind.type) {
    case HomeShortcut::Type::folder: {
        // The answer may arrive after the section or its window is gone; the handler checks both,
        // and copies the title since the shortcut reference may not last.
        const QPointer<HomeShortcutsSection> self(this);
        const QString title = shortcut.title;
        m_store.resolve(shortcut, [self, title](std::optional<QString> path) {
            if (!self || !self->m_window)
                return;
            if (!path) {
                // Has the store look for missing shortcuts; its missingChanged signal rebuilds the
                // row, where such tiles are dimmed.
                self->m_store.lookForMissing();
                self->showToast(tr("“%1” can't be found").arg(title),
                                tr("It may be in the Trash, or on a drive that isn't connected."));
                return;
            }
            // An open page or workspace is left first, so that the active pane is what shows the
            // folder.
            self->m_window->panes().setPage(std::nullopt);
            self->m_window->panes().setOpenWorkspace(std::nullopt);
            if (DirectoryModel *pane = self->m_window->active())
                pane->navigate(*path);
        });
        return;
    }
    case HomeShortcut::Type::workspace:
        // A shortcut can outlive its workspace, so this is checked before the page is left;
        // otherwise the user would lose Home for nothing.
        if (!Workspaces::shared().workspace(shortcut.kind.workspace)) {
            showToast(tr("“%1” is no longer a workspace").arg(shortcut.title));
            return;
        }
        window->panes().setPage(std::nullopt);
        window->panes().setOpenWorkspace(shortcut.kind.workspace);
        return;
    case HomeShortcut::Type::action: performAction(shortcut.kind.action); return;
    case HomeShortcut::Type::search:
        m_search.setQuery(shortcut.kind.search);
        // The callback is optional; without one the query is set and the focus stays where it is.
        if (m_focusField)
            m_focusField();
        return;
    }
}

void HomeShortcutsSection::performAction(HomeAction action)
{
    ContentState *window = m_window.data();
    if (!window)
        return;
    // The menu greys actions that cannot run, but a tile already on Home stays clickable, so the
    // test is repeated here before anything changes.
    if (!canPerform(action)) {
        showToast(tr("“%1” is not part of this version").arg(HomeActions::title(action)));
        return;
    }
    Panes &panes = window->panes();
    switch (action) {
    case HomeAction::freeUpSpace:
        panes.setPage(std::nullopt);
        panes.setOpenWorkspace(std::nullopt);
        window->openSmartClean();
        return;
    case HomeAction::tidyDownloads: {
        panes.setPage(std::nullopt);
        panes.setOpenWorkspace(std::nullopt);
        const QString downloads = ViewChoices::downloadsInUse();
        if (DirectoryModel *pane = window->active()) {
            pane->navigate(downloads);
            // Navigating only starts the load, so the tidy waits until the pane reports Downloads
            // as loaded.
            tidyWhenLoaded(downloads, 0);
        }
        return;
    }
    case HomeAction::bookmarks:
        panes.setOpenWorkspace(std::nullopt);
        panes.setPage(PanesPage::bookmarks(BookmarkScope::all()));
        return;
    case HomeAction::installed:
        panes.setOpenWorkspace(std::nullopt);
        panes.setPage(PanesPage::of(PanesPage::Kind::packages));
        return;
    case HomeAction::agents:
        panes.setOpenWorkspace(std::nullopt);
        panes.setPage(PanesPage::of(PanesPage::Kind::agents));
        return;
    case HomeAction::aboutComputer:
        panes.setOpenWorkspace(std::nullopt);
        panes.setPage(PanesPage::of(PanesPage::Kind::aboutComputer));
        return;
    }
}

void HomeShortcutsSection::tidyWhenLoaded(const QString &downloads, int)
{
    ContentState *window = m_window.data();
    // The pane is picked once, here: if another becomes active during the wait, the checks still
    // follow this one. A null pane ends them at the first check.
    tidyDownloadsCheck(QPointer<DirectoryModel>(window ? window->active() : nullptr), downloads, 0);
}
