/*
 * Draws the drop shelf's tiles, one for a pinned folder and one for pinning more, and handles
 * clicks, drags and menus on them. A folder tile takes its target and drop state from the shared
 * ShelfModel and repaints on its signals, while item count and colour are read on the shelf's pool
 * and arrive later. During a drag, enter and move events settle whether the drop copies or moves,
 * and the drop itself is handed to the model. The pin tile and the folder chooser both end in
 * SavedFolders::add().
 */
#include "shelf/views/FolderTile.h"

#include "browser/sidebar/views/SidebarView.h"
#include "browser/views/ItemDrag.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainWindow.h"
#include "platform/Counts.h"
#include "platform/FolderAttributes.h"
#include "platform/PathProbe.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/ThemePalette.h"
#include "shelf/ShelfModel.h"
#include "shelf/ShelfWork.h"
#include "shelf/views/ShelfLook.h"
#include "shelf/views/HeldDragArea.h"

#include <QCoreApplication>
#include <QTimer>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QThreadPool>
#include <QTreeView>
#include <QVariantAnimation>

#include <dirent.h>

namespace {

QString tileTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FolderTile", text, comment);
}

// The visible entries of a folder (hidden ones left out), or none when it cannot be read.
std::optional<int> tileCountItems(const QString &folder)
{
    DIR *dir = ::opendir(PathText::encode(folder).constData());
    if (!dir)
        return std::nullopt;
    int count = 0;
    // The entries "." and ".." drop out with the hidden ones. A subfolder counts as one and is not
    // entered; an empty folder gives 0, not none.
    while (const dirent *entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count;
}

// What one look at a folder brings back. Either value can be absent on its own, as when the
// entries can't be listed.
struct TileLooked {
    std::optional<int> count;
    std::optional<quint32> colour;
};

// The font, made smaller (to 80 % at most) where the text is wider than `room`.
QFont tileFitted(QFont font, const QString &text, double room)
{
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    // With 100 of room, text 110 wide is scaled by about 0.91; text 200 wide would need 0.5 and
    // stops at 0.8, so very long text can still be wider than the room.
    if (wide > room)
        font.setPointSizeF(font.pointSizeF() * std::max(0.8, room / wide));
    return font;
}

// Seconds a look at a pinned folder may take before it counts as not answering (a dead mount).
constexpr std::chrono::milliseconds kTileLookTimeout{3000};

}

// ---- Folder tile

FolderTile::FolderTile(ShelfModel &model, SavedFolders &pinned, const SavedFolders::Favorite &folder, int index,
                       QWidget *parent)
    : QAbstractButton(parent), m_model(model), m_pinned(pinned), m_folder(folder), m_index(index),
      m_bounce(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("folderTile"));
    setFixedSize(kSize);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(folder.name());
    setAccessibleDescription(PathText::shown(folder.resolvedPath()));
    setToolTip(folder.name() + u'\n' + PathText::shown(folder.resolvedPath()));
    connect(this, &QAbstractButton::clicked, this, &FolderTile::open);
    // In 640 ms the icon swells to 1.35 at 160 ms, dips to 0.88 at 320, rises to 1.08 at 480 and
    // settles. It starts and ends at 1, so a finished bounce leaves the icon at its usual size.
    m_bounce->setDuration(640);
    m_bounce->setStartValue(1.0);
    m_bounce->setKeyValueAt(0.25, 1.35);
    m_bounce->setKeyValueAt(0.5, 0.88);
    m_bounce->setKeyValueAt(0.75, 1.08);
    m_bounce->setEndValue(1.0);
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_bounceScale = v.toDouble();
        update();
    });
    // The signal reaches all tiles of the model, so the id picks the one that took the drop. A
    // further drop during a bounce doesn't restart it, as start() does nothing on a running
    // animation.
    connect(&model, &ShelfModel::dropsChanged, this, [this] {
        if (m_model.justDropped() == m_folder.id && !ShelfLook::reduceMotion())
            m_bounce->start();
    });
    // paintEvent() reads these states straight from the model, so a repaint is enough and the tile
    // keeps no copy.
    for (auto signal : {&ShelfModel::targetedChanged, &ShelfModel::justDroppedChanged,
                        &ShelfModel::fileDragUnderwayChanged})
        connect(&model, signal, this, qOverload<>(&QWidget::update));
    // Counted again after every drop onto any pinned folder and after every Undo.
    connect(&model, &ShelfModel::changesChanged, this, &FolderTile::recount);
    // Until the first answer comes there is no count, and the status line stays blank.
    recount();
}

bool FolderTile::isTargeted() const
{
    return m_model.targeted() == m_folder.id;
}

QString FolderTile::statusLine(bool missing, bool targeted, TransferKind dropKind, bool justDropped,
                               std::optional<int> count, bool dragging)
{
    // The order of the tests is the order of importance: a missing folder says so even with a drag
    // over it, and a tile under a drag shows the coming action rather than "Added". The count
    // comes last and gives way to a blank while files are dragged anywhere.
    if (missing)
        return tileTr("Missing", "A pinned folder's line when the folder can't be found");
    if (targeted)
        return dropKind == TransferKind::copy
            ? tileTr("Copy here", "A pinned folder's line while a dragged file is over it and the drop will copy")
            : tileTr("Move here", "A pinned folder's line while a dragged file is over it and the drop will move");
    if (justDropped)
        return tileTr("Added", "A pinned folder's line just after files were dropped on it");
    if (!count || dragging)
        return QStringLiteral(" ");
    return Counts::items(*count);
}

QString FolderTile::statusLine() const
{
    return statusLine(m_folder.missing(), isTargeted(), m_dropKind, m_model.justDropped() == m_folder.id, m_count,
                      m_model.fileDragUnderway());
}

bool FolderTile::wordsFit(const QString &name)
{
    // Must be the font paintEvent() starts the name with, or the choice between wrapping and
    // shrinking would rest on other widths. Words are measured singly: a long name of short words
    // passes, while one overlong word fails the whole name.
    const QFontMetricsF metrics(ShelfLook::font(12, QFont::DemiBold));
    for (const QString &word : name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > 96)
            return false;
    return true;
}

void FolderTile::recount()
{
    // The path is taken here because the worker may not touch the widget, which can be deleted
    // while the job waits or runs.
    const QString path = m_folder.resolvedPath();
    QPointer<FolderTile> self(this);
    ShelfWork::pool()->start([self, path] {
        const std::optional<TileLooked> looked = PathProbe::run<TileLooked>(
            path, [path] { return TileLooked{tileCountItems(path), FolderAttributes::readColour(path)}; }, kTileLookTimeout);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, looked] {
                // No answer from the probe keeps the earlier count and colour. An answer without a
                // count does replace the old one, and the line goes blank.
                if (!self || !looked)
                    return;
                self->m_count = looked->count;
                self->m_colour = looked->colour;
                self->update();
            },
            Qt::QueuedConnection);
    });
}

void FolderTile::open()
{
    // Set before hiding, so that the folder is already in the model when hide() runs. The tile
    // opens nothing itself.
    m_model.setPendingOpen(PathText::fileUrl(m_folder.resolvedPath()));
    m_model.hide();
}

void FolderTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool targeted = isTargeted();
    const bool reduce = ShelfLook::reduceMotion();
    if (m_folder.missing())
        painter.setOpacity(0.45);
    // Moving the origin to the centre, scaling and moving it back keeps the tile's centre in
    // place. This transform stays on for all that follows, so background, icon and text grow
    // together.
    if (targeted && !reduce) {
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(1.08, 1.08);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    ShelfLook::paintTileBackground(&painter, QRectF(rect()).adjusted(1, 1, -1, -1), targeted, 14);

    // The folder's icon, in its own colour.
    FolderIcon icon;
    icon.width = 44;
    // Without a colour the icon keeps its default palette. Purple has a palette of its own instead
    // of one derived from the base colour.
    if (m_colour)
        icon.palette = *m_colour == ThemePalette::kPurple ? FolderPalette::purple() : FolderPalette::fromBase(*m_colour);
    icon.flat = ThemePalette::current().flatFolders;
    icon.live = true;
    icon.opening = targeted && !reduce ? 1 : 0;
    icon.devicePixelRatio = devicePixelRatioF();
    painter.save();
    const QPointF iconAt((width() - 44) / 2.0, 10);
    // The two effects multiply: a targeted tile at the top of its bounce draws the icon at 1.15 ×
    // 1.35, about 1.55, on top of the tile's own scaling.
    double iconScale = (targeted && !reduce ? 1.15 : 1.0) * m_bounceScale;
    // The point that stays still while the icon scales: the middle of its width of 44, and 31.2
    // below its top. Being low in the icon, it makes the growth go mostly upwards, away from the
    // name.
    const QPointF anchor = iconAt + QPointF(22, 39 * 0.8);
    painter.translate(anchor);
    painter.scale(iconScale, iconScale);
    painter.translate(-anchor);
    icon.paint(&painter, iconAt);
    // Ends the icon's scaling, so that a bounce doesn't move the name or the status line.
    painter.restore();

    // The name: two lines when every word fits, else one line shrunk to at most 80 %.
    const QRectF nameBox(6, 10 + 39 + 3 + 3, width() - 12, 30);
    painter.setPen(ShelfLook::brightText());
    QFont nameFont = ShelfLook::font(12, QFont::DemiBold);
    const QString name = m_folder.name();
    if (wordsFit(name)) {
        painter.setFont(nameFont);
        QString shown = name;
        const QFontMetricsF metrics(nameFont);
        // Words that fit singly may still wrap to more lines than the box holds. The name is then
        // cut in the middle to two line widths less 8, so a box 96 wide allows 184, and both its
        // start and its end stay readable.
        if (metrics.boundingRect(nameBox, Qt::TextWordWrap | Qt::AlignHCenter, name).height() > nameBox.height())
            shown = metrics.elidedText(name, Qt::ElideMiddle, nameBox.width() * 2 - 8);
        painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
    } else {
        const double wide = QFontMetricsF(nameFont).horizontalAdvance(name);
        // Shrinking comes first and cutting second: in a box 96 wide, a name of 120 fits at
        // exactly 0.8, while one of 150 is still 120 wide after shrinking and loses its middle.
        if (wide > nameBox.width())
            nameFont.setPointSizeF(nameFont.pointSizeF() * std::max(0.8, nameBox.width() / wide));
        painter.setFont(nameFont);
        painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetricsF(nameFont).elidedText(name, Qt::ElideMiddle, nameBox.width()));
    }

    // The status line.
    const bool justDropped = m_model.justDropped() == m_folder.id;
    painter.setFont(tileFitted(ShelfLook::font(11), statusLine(), width() - 12));
    painter.setPen(targeted || justDropped ? ShelfLook::lit() : ShelfLook::dimText());
    painter.drawText(QRectF(6, nameBox.bottom() + 3, width() - 12, 16), Qt::AlignHCenter | Qt::AlignTop, statusLine());

    // The number key of the first nine, while nothing is dragged.
    if (m_index < 9 && !m_model.fileDragUnderway()) {
        const QRectF badge(width() - 6 - 16, 6, 16, 16);
        painter.setPen(QPen(QColor(255, 255, 255, 46), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps its
        // straight edges sharp.
        painter.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setPen(ShelfLook::dimText());
        painter.setFont(ShelfLook::font(10, QFont::Medium));
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_index + 1));
    }
}

// Ctrl copies, and so does a drag that offers no move (an item dragged out of a workspace
// stays where it is).
bool FolderTile::copies(const QDropEvent &event)
{
    return event.modifiers().testFlag(Qt::ControlModifier) || !event.possibleActions().testFlag(Qt::MoveAction);
}

void FolderTile::decideKind(const QStringList &paths, bool copy)
{
    // Move events keep coming while the pointer is over the tile; the model is asked again only
    // when the files or the copy wish have changed.
    if (paths == m_dragPaths && copy == m_dragCopy)
        return;
    m_dragPaths = paths;
    m_dragCopy = copy;
    // Stands in until the model answers, so the line and the drop action have a value at once.
    m_dropKind = copy ? TransferKind::copy : TransferKind::move;
    QPointer<FolderTile> self(this);
    // The line applies the model's own rule: a drop from another file system copies.
    m_model.decideDropKind(paths, m_folder.resolvedPath(), copy, [self, paths, copy](TransferKind kind) {
        // Drops answers to an outdated question. If Ctrl goes down while the answer for a plain
        // move is on its way, m_dragCopy is already true and that answer is ignored. After a leave
        // or a drop the paths are empty and match no question, as the callers don't ask about an
        // empty list.
        if (self && self->m_dragPaths == paths && self->m_dragCopy == copy) {
            self->m_dropKind = kind;
            self->update();
        }
    });
}

void FolderTile::dragEnterEvent(QDragEnterEvent *event)
{
    const QStringList paths = ItemDrag::droppedPaths(event->mimeData());
    if (paths.isEmpty() || m_folder.missing()) {
        // Clears the target only if it is this tile, so another tile's highlight is left alone.
        if (m_model.targeted() == m_folder.id)
            m_model.setTargeted(std::nullopt);
        event->ignore();
        return;
    }
    m_model.setTargeted(m_folder.id);
    // Must come before the drop action is set, which reads m_dropKind. If the model's answer comes
    // later and differs, the next move event passes it on to the drag's source.
    decideKind(paths, copies(*event));
    event->setDropAction(m_dropKind == TransferKind::copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void FolderTile::dragMoveEvent(QDragMoveEvent *event)
{
    const QStringList paths = ItemDrag::droppedPaths(event->mimeData());
    if (paths.isEmpty() || m_folder.missing()) {
        event->ignore();
        return;
    }
    // Decided again on each move, because Ctrl can be pressed or let go without the pointer
    // leaving the tile.
    decideKind(paths, copies(*event));
    event->setDropAction(m_dropKind == TransferKind::copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void FolderTile::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Another tile may have become the target by now; its mark must stay.
    if (m_model.targeted() == m_folder.id)
        m_model.setTargeted(std::nullopt);
    // Makes the next drag ask the model afresh, even with the same files.
    m_dragPaths.clear();
    event->accept();
}

void FolderTile::dropEvent(QDropEvent *event)
{
    const QStringList paths = ItemDrag::droppedPaths(event->mimeData());
    m_dragPaths.clear();
    if (paths.isEmpty() || m_folder.missing()) {
        event->ignore();
        return;
    }
    // Read from the drop event itself, so Ctrl counts as it is at the moment of release. The model
    // gets this wish and not m_dropKind, which serves the status line and the action shown during
    // the drag.
    const bool copy = copies(*event);
    m_model.drop(paths, m_folder, copy);
    // The shelf's own transfer does the work: the source is told only that the drop was taken.
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

QMenu *FolderTile::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("folderTileMenu"));
    QAction *open = menu->addAction(tileTr("Open in Quendo"));
    open->setObjectName(QStringLiteral("openInQuendo"));
    connect(open, &QAction::triggered, this, &FolderTile::open);
    QAction *show = menu->addAction(tileTr("Open Item Location"));
    show->setObjectName(QStringLiteral("showInBrowser"));
    const QString path = m_folder.resolvedPath();
    // The folder itself, selected in its parent.
    connect(show, &QAction::triggered, menu, [path] { BrowserWindows::revealPaths({path}); });
    menu->addSeparator();
    QAction *unpin = menu->addAction(tileTr("Unpin from Drop Shelf"));
    unpin->setObjectName(QStringLiteral("unpin"));
    // The list and the id are captured instead of the tile, since removing the folder takes the
    // tile away.
    SavedFolders *pinned = &m_pinned;
    const QUuid id = m_folder.id;
    connect(unpin, &QAction::triggered, menu, [pinned, id] {
        // The tile goes with the list's change: after the menu is done.
        QTimer::singleShot(0, pinned, [pinned, id] { pinned->remove(id); });
    });
    return menu;
}

void FolderTile::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the menu can't be a local object; it frees itself when closed.
    QMenu *menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// ---- Pin tile

PinTile::PinTile(SavedFolders &pinned, QWidget *parent) : QAbstractButton(parent), m_pinned(pinned)
{
    setObjectName(QStringLiteral("pinTile"));
    setFixedSize(FolderTile::kSize);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tileTr("Pin a folder"));
    setToolTip(tileTr("Drop a folder here to pin it, or click to choose one"));
    // The chooser gets the window as its parent, not the tile: a child dialog would be destroyed
    // along with the tile.
    connect(this, &QAbstractButton::clicked, this, [this] { choosePinnedFolders(m_pinned, window()); });
}

void PinTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor lit = ShelfLook::lit();
    QPen edge(m_targeted ? lit : QColor(255, 255, 255, 56), m_targeted ? 1.5 : 1);
    // Qt measures dashes in pen widths. Dividing by the width keeps dashes of 5 and gaps of 4 at
    // both line strengths: at 1.5 the pattern is about 3.33 and 2.67.
    edge.setDashPattern({5 / edge.widthF(), 4 / edge.widthF()});
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ShelfLook::rounded(QRectF(rect()).adjusted(1, 1, -1, -1), 14));
    painter.drawPixmap(QPointF((width() - 18) / 2.0, 10 + 10), Symbols::pixmap(QStringLiteral("plus"), 18, lit, devicePixelRatioF()));
    painter.setPen(ShelfLook::brightText());
    const QString title = m_targeted ? tileTr("Pin it") : tileTr("Pin a folder");
    painter.setFont(tileFitted(ShelfLook::font(12, QFont::DemiBold), title, width() - 12));
    // The same place as a folder tile's name; the line below it starts at 88, like a folder tile's
    // status line.
    painter.drawText(QRectF(6, 10 + 39 + 3 + 3, width() - 12, 30), Qt::AlignHCenter | Qt::AlignTop, title);
    painter.setPen(ShelfLook::dimText());
    painter.setFont(tileFitted(ShelfLook::font(11), tileTr("Drop or choose"), width() - 12));
    painter.drawText(QRectF(6, 10 + 39 + 3 + 3 + 30 + 3, width() - 12, 16), Qt::AlignHCenter | Qt::AlignTop,
                     tileTr("Drop or choose"));
}

namespace {

// The folders a drop onto the pin tile offers: dragged items, or the folder a dragged sidebar
// row stands for.
QStringList foldersToPin(const QMimeData *mime)
{
    const QStringList dropped = ItemDrag::droppedPaths(mime);
    // Dragged items win; the sidebar row is looked at only when there are none.
    if (!dropped.isEmpty() || !mime || !mime->hasFormat(SidebarView::kRowFolderMime))
        return dropped;
    const QString row = QString::fromUtf8(mime->data(SidebarView::kRowFolderMime));
    // Only an absolute path counts: "/data/work/" gives "/data/work", and text without a leading
    // slash gives no folder.
    return row.startsWith(u'/') ? QStringList{QDir::cleanPath(row)} : QStringList();
}

}

void PinTile::dragEnterEvent(QDragEnterEvent *event)
{
    // Checks only that the drag offers some path. Whether anything gets pinned is settled in
    // dropEvent(), by what add() reports.
    if (foldersToPin(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    m_targeted = true;
    update();
    // A link tells the drag's source that its items stay where they are.
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void PinTile::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_targeted = false;
    update();
    event->accept();
}

void PinTile::dropEvent(QDropEvent *event)
{
    // Cleared here as well, because Qt sends no leave event after a drop and the tile would stay
    // lit.
    m_targeted = false;
    update();
    const int added = m_pinned.add(foldersToPin(event->mimeData()));
    // With nothing added, the drop is refused, so the source doesn't take it as done.
    if (added == 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void choosePinnedFolders(SavedFolders &pinned, QWidget *parent)
{
    // show() doesn't wait for the user, so the dialog outlives this function and deletes itself on
    // closing.
    auto *dialog = new QFileDialog(parent, tileTr("Choose folders to pin to the Drop Shelf"));
    dialog->setObjectName(QStringLiteral("pinFolders"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // The program's own chooser lets several folders be picked at once.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, tileTr("Pin", "The folder chooser's button that pins the folders"));
    // Has to follow the two settings above: Qt's own dialog is what holds these views, and
    // setFileMode() with Directory puts them on single selection.
    for (auto *view : dialog->findChildren<QAbstractItemView *>())
        if (qobject_cast<QListView *>(view) || qobject_cast<QTreeView *>(view))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dialog->setWindowModality(Qt::NonModal);
    // The dialog blocks nothing, so the list may be destroyed while it is open; the choice is then
    // ignored.
    QPointer<SavedFolders> list(&pinned);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [list](const QStringList &folders) {
        if (list)
            list->add(folders);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
