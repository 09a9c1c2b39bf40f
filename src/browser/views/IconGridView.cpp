/*
 * Shows a pane's folder as a scrolling grid: it gives the sections their measures, paints the
 * tiles in view and keeps the rename field, the thumbnails and screen readers in step with them.
 * Tile positions come from m_layout in page coordinates, and the scroll offset is taken off for
 * the viewport or added to a pointer position. The layout is rebuilt when rows, icon size or view
 * size change, and whatever depends on tile positions must follow it. The selection lives in the
 * pane, not in Qt's selection model; its signals drive repaints, bounces, announcements and
 * scrolling.
 */
#include "browser/views/IconGridView.h"

#include "browser/views/ItemTile.h"
#include "browser/fileops/FileClipboard.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/DragUrls.h"
#include "browser/views/IconGridAccessible.h"
#include "browser/views/ItemDrag.h"
#include "browser/views/PaneItemModel.h"
#include "browser/views/RenameField.h"
#include "browser/views/WindowShowing.h"
#include "browser/preview/ThumbnailLoader.h"
#include "platform/PathText.h"
#include "settings/AppSettings.h"
#include "settings/MotionStyle.h"
#include "settings/SelectionMotion.h"
#include "settings/views/PlainLabels.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>

namespace {
// Scrolling the cursor into view.
constexpr int kCursorScrollMs = 120;
}

IconGridView::IconGridView(DirectoryModel *pane, QWidget *parent)
    : QAbstractItemView(parent)
    , m_pane(pane)
    , m_controller(pane)
{
    setObjectName(QStringLiteral("IconGridView"));
    // Items cut and not yet pasted are drawn dimmed; they brighten as the cut goes.
    connect(&FileClipboard::shared(), &FileClipboard::cutPathsChanged, this, [this] { viewport()->update(); });
    m_model = new PaneItemModel(pane, PaneItemModel::Layout::icons, this);
    setModel(m_model);
    // Qt's own selection stays off, as the pane's selection is what gets painted and a second one
    // would drift from it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar's value is used as an offset in pixels by verticalOffset(), which scrolling by item
    // would break.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Without tracking, moves arrive only while a button is down and hovering would go unnoticed.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    verticalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setAccessibleName(tr("Scroll the icons"));

    AppSettings &settings = AppSettings::shared();
    m_iconSize = settings.iconSize();
    m_metrics = TilePainter::Metrics::of(m_iconSize);

    // Row numbers kept from before the rebuild may now mean other items, so they are dropped
    // first. The rename field is placed from the new tile rectangles and therefore has to follow
    // the layout.
    connect(m_model, &PaneItemModel::rowsRebuilt, this, [this] {
        m_pressRow = -1;
        m_lastClickRow = -1;
        m_hoverRow = -1;
        relayout();
        syncRenameField();
        IconGridAccessible::rowsRebuilt(this);
    });
    connect(m_model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&settings, &AppSettings::iconSizeChanged, this, [this] {
        m_iconSize = AppSettings::shared().iconSize();
        // The measures must be replaced before the layout runs, since relayout reads the column
        // limits and tile sizes from them.
        m_metrics = TilePainter::Metrics::of(m_iconSize);
        relayout();
        syncRenameField();
    });
    for (auto signal : {&AppSettings::folderStyleChanged, &AppSettings::folderColourChanged,
                        &AppSettings::accentColourChanged, &AppSettings::appearanceChanged})
        connect(&settings, signal, viewport(), qOverload<>(&QWidget::update));
    // Only the tiles on screen are looked through: a look-up by path would first index every
    // row, which in a long folder holds this thread after each new set of rows.
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
        // A picture for a tile that has scrolled away finds no match and repaints nothing;
        // paintEvent asks for it again when the tile comes into view.
        const QRectF shown(0, verticalOffset(), viewport()->width(), viewport()->height());
        for (int row : m_layout.rowsIn(shown))
            if (m_model->pathOfRow(row) == path) {
                // Tile edges can lie between pixels. The aligned rectangle rounds outwards, so the
                // repaint covers the edge pixels as well.
                viewport()->update(m_layout.tileRect(row).translated(0, -verticalOffset()).toAlignedRect());
                return;
            }
    });
    // Off screen the cards let their thumbnails go; on screen again they ask for them.
    WindowShowing::follow(this, [this](bool showing) {
        if (!showing)
            ThumbnailLoader::shared().keepOnly(this, {});
        viewport()->update();
    });
    connect(&pane->selection(), &PaneSelection::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&pane->selection(), &PaneSelection::changed, this, &IconGridView::bounceNewlySelected);
    connect(&pane->selection(), &PaneSelection::changed, this, &IconGridView::announceSelection);
    connect(&pane->selection(), &PaneSelection::cursorChanged, this, &IconGridView::scrollToCursor);
    connect(&pane->selection(), &PaneSelection::cursorChanged, this, [this] { IconGridAccessible::cursorMoved(this); });
    m_controller.followKeys(this, [this] { syncRenameField(); });
    connect(&pane->history(), &PaneHistory::currentFolderChanged, this, [this] {
        m_hoverRow = -1;
        // The table is emptied before its motions are deleted, so a look-up in between can't meet
        // a deleted one.
        qDeleteAll(std::exchange(m_bounces, {}));
        verticalScrollBar()->setValue(0);
    });
    // Run once by hand, because the signals above report only later changes.
    relayout();
    syncRenameField();
}

IconGridView::~IconGridView()
{
    // The loader is shared and knows this view by its pointer, so its claim has to go before the
    // view does.
    ThumbnailLoader::shared().release(this);
}

// ---- Geometry ----

void IconGridView::relayout()
{
    // A copy of the model's sections: the model says which rows each one has, and the loop below
    // adds the measures before the layout keeps the result.
    QList<IconGrid::Section> sections = m_model->sections();
    // The retro look lays folders and files out as tiles: the icon beside its texts.
    m_tiles = ThemePalette::current().retroLook.has_value();
    const QFont tileFont = ViewLook::font(13);
    // The taller of the icon and three lines of text, plus padding above and below. With an icon
    // of 36 and lines of 17, the text's 51 decides.
    const qreal tileHeight = std::max(m_metrics.spec.tilesIcon, 3 * QFontMetricsF(tileFont).lineSpacing())
        + 2 * ItemTile::kPadding;
    for (IconGrid::Section &section : sections) {
        const bool files = section.kind == IconGrid::Section::Kind::files;
        // Groups keep their cards even in the retro look, so they fall through to the last branch,
        // which they share with folders in the normal look.
        if (m_tiles && section.kind != IconGrid::Section::Kind::groups) {
            section.columnMin = IconGrid::kTilesColumnMin;
            section.columnMax = IconGrid::kTilesColumnMax;
            section.columnSpacing = IconGrid::kFileSpacing;
            section.rowSpacing = IconGrid::kTilesRowSpacing;
            // Width 0 makes a tile fill its column. The height is rounded up so that a fraction
            // isn't cut off the text.
            section.tile = QSizeF(0, std::ceil(tileHeight));
        } else if (files) {
            section.columnMin = m_metrics.spec.fileColumnMin;
            section.columnMax = m_metrics.spec.fileColumnMax;
            section.columnSpacing = section.rowSpacing = IconGrid::kFileSpacing;
            section.tile = QSizeF(0, m_metrics.fileTileHeight);
        } else {
            section.columnMin = m_metrics.spec.folderColumnMin;
            section.columnMax = m_metrics.spec.folderColumnMax;
            section.columnSpacing = section.rowSpacing = IconGrid::kFolderSpacing;
            section.tile = QSizeF(m_metrics.folderTileWidth, m_metrics.folderTileHeight);
        }
    }
    // Must come before updateGeometries, which takes the scroll range from the new content height.
    // The viewport's height is the least the page may have, so a short folder gets a range of 0.
    m_layout.layout(sections, viewport()->width(), m_metrics.headerHeight, viewport()->height());
    updateGeometries();
    viewport()->update();
}

void IconGridView::updateGeometries()
{
    const int page = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(page);
    // Rounding up lets the last fraction of a pixel be reached: content of 2000.4 in a viewport of
    // 600 gives a range of 0 to 1401.
    bar->setRange(0, std::max(0, int(std::ceil(m_layout.contentHeight())) - page));
    QAbstractItemView::updateGeometries();
}

void IconGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    // The width decides the number of columns, so any tile may have moved, and an open rename
    // field moves with its own.
    relayout();
    syncRenameField();
}

int IconGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

// The distances go unused: the next paint reads the new offset for itself. The rename field is a
// child widget and doesn't move with a repaint, so it is placed again here.
void IconGridView::scrollContentsBy(int, int)
{
    viewport()->update();
    syncRenameField();
}

// With 600 scrolled away, viewport height 300 is page height 900. Positions must pass through here
// before the layout is asked about them.
QPointF IconGridView::toContent(const QPoint &viewportPoint) const
{
    return QPointF(viewportPoint) + QPointF(0, verticalOffset());
}

int IconGridView::rowAt(const QPoint &viewportPoint) const
{
    return m_layout.rowAt(toContent(viewportPoint));
}

// In viewport coordinates, so it can lie outside the visible part; a path without a row gives an
// empty rectangle.
QRect IconGridView::tileRect(const QString &path) const
{
    const int row = m_model->rowOfPath(path);
    if (row < 0)
        return {};
    return m_layout.tileRect(row).translated(0, -verticalOffset()).toAlignedRect();
}

QRect IconGridView::headerRect(int section) const
{
    return m_layout.headerRect(section).translated(0, -verticalOffset()).toAlignedRect();
}

QRect IconGridView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    return m_layout.tileRect(index.row()).translated(0, -verticalOffset()).toAlignedRect();
}

QModelIndex IconGridView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point);
    return row < 0 ? QModelIndex() : m_model->index(row, 0);
}

// Makes the smallest move that shows the tile and ignores the hint. With 1000 to 1600 on screen, a
// tile from 1550 to 1700 scrolls to 1100, one starting at 900 scrolls to 900, and one fully in
// view doesn't move the page.
void IconGridView::scrollTo(const QModelIndex &index, ScrollHint)
{
    if (!index.isValid())
        return;
    const QRectF tile = m_layout.tileRect(index.row());
    const int top = verticalOffset();
    const int height = viewport()->height();
    int target = top;
    if (tile.top() < top)
        target = int(std::floor(tile.top()));
    else if (tile.bottom() > top + height)
        target = int(std::ceil(tile.bottom())) - height;
    if (target == top)
        return;
    // Made at the first scroll and then reused, so its value signal is connected only once.
    if (!m_scroll) {
        m_scroll = new QVariantAnimation(this);
        m_scroll->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_scroll, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    }
    // A scroll still running is cut short and the new one starts from the offset reached so far,
    // so quick key presses don't make the page jump back.
    m_scroll->stop();
    m_scroll->setDuration(kCursorScrollMs);
    m_scroll->setStartValue(top);
    m_scroll->setEndValue(target);
    m_scroll->start();
}

// An invalid index keeps the base class from moving a cursor of its own; the arrows are handled in
// keyPressEvent through the controller.
QModelIndex IconGridView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return {};
}

void IconGridView::scrollToCursor()
{
    if (!m_pane || m_pane->selection().cursor().isEmpty())
        return;
    // The cursor may name an item that has no row at the moment, for example one in a folded
    // section; the page then stays where it is.
    const int row = m_model->rowOfPath(m_pane->selection().cursor());
    if (row >= 0)
        scrollTo(m_model->index(row, 0));
}

// ---- Painting ----

void IconGridView::bounceNewlySelected()
{
    if (!m_pane)
        return;
    const PaneSelection &now = m_pane->selection();
    // Items that left the selection stop bouncing at once and are drawn at full size. Erasing
    // hands back the next entry, which keeps the loop valid, and deletion is deferred in case the
    // motion is just then sending its signal.
    for (auto it = m_bounces.begin(); it != m_bounces.end();) {
        if (now.contains(it.key())) {
            ++it;
        } else {
            it.value()->deleteLater();
            it = m_bounces.erase(it);
        }
    }
    // A depth of 1 means no shrinking, so no motion is made for the selected items.
    const bool bounces = MotionStyles::selectionBounceDepth(MotionStyles::resolved(std::nullopt),
                                                            MotionStyles::reduceMotion()) < 1;
    if (bounces && isVisible()) {
        // Only tiles on screen get a motion: after selecting a whole folder, thousands of timers
        // would otherwise run for cards out of sight.
        const QRectF visible = QRectF(viewport()->rect()).translated(0, verticalOffset());
        for (int row : m_layout.rowsIn(visible)) {
            const FileItem *item = m_model->itemAt(m_model->index(row, 0));
            if (!item || !now.contains(item->path()) || m_lastSelection.contains(item->path())
                || m_bounces.contains(item->path()))
                continue;
            const QString path = item->path();
            auto *motion = new SelectionMotion(this);
            motion->setSelected(true);
            // Full size straight after being selected means there is nothing to play. No signal is
            // connected yet, so it can be deleted directly.
            if (motion->scale() >= 1) {
                delete motion;
                continue;
            }
            m_bounces.insert(path, motion);
            connect(motion, &SelectionMotion::changed, this, [this, path, motion] {
                viewport()->update();
                // A newer motion may have taken this path's place in the table; the comparison
                // keeps an old one from removing it.
                if (motion->scale() >= 1 && m_bounces.value(path) == motion) {
                    m_bounces.remove(path);
                    motion->deleteLater();
                }
            });
        }
    }
    // Stored even when nothing bounced or the view is hidden, so an old selection isn't taken for
    // a new one at the next change.
    m_lastSelection = now.snapshot();
}

// An item without a motion gets 1.0, which paintEvent takes as full size and draws without
// scaling.
double IconGridView::bounceOf(const QString &path) const
{
    const SelectionMotion *motion = m_bounces.value(path);
    return motion ? motion->scale() : 1.0;
}

void IconGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const ViewLook look = ViewLook::current(this);
    painter.fillRect(event->rect(), look.content.isValid() ? look.content : look.window);
    const int offset = verticalOffset();
    // From here on painting uses page coordinates, so the layout's rectangles and the band can be
    // drawn as they are. The exposed area is moved the same way to pick the rows that need
    // drawing.
    painter.translate(0, -offset);
    const QRectF exposed = QRectF(event->rect()).translated(0, offset);
    const QRectF visible = QRectF(viewport()->rect()).translated(0, offset);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const GroupMode groupMode = m_pane ? m_pane->groupMode() : GroupMode::off;
    for (int s = 0; s < m_layout.sectionCount(); ++s) {
        const QRectF header = m_layout.headerRect(s);
        if (header.intersects(exposed)) {
            const IconGrid::Section &section = m_layout.sections().at(s);
            TilePainter::paintSectionHeader(painter, header, section, TilePainter::sectionTitle(section, groupMode),
                                            m_metrics, look);
        }
    }

    const PaneSelection *selection = m_pane ? &m_pane->selection() : nullptr;
    // When the pane says the rename takes place elsewhere this stays empty, so no card here is
    // drawn as being edited.
    const QString renaming = m_pane && !m_pane->actions().renamesInPane() ? m_pane->actions().renaming() : QString();
    ThumbnailLoader &thumbnails = ThumbnailLoader::shared();
    // Also decides further down which thumbnails are kept, so a view off screen neither asks for
    // pictures nor holds on to them.
    const bool loadsPictures = isVisible() && WindowShowing::of(this);
    struct Pill {
        QRectF label;
        QString name;
        bool selected;
    };
    QList<Pill> pills;
    const QList<int> rows = m_layout.rowsIn(exposed);
    for (int row : rows) {
        const QModelIndex index = m_model->index(row, 0);
        const QRectF tile = m_layout.tileRect(row);
        if (const FileGroup *group = m_model->groupAt(index)) {
            TilePainter::paintGroupCard(painter, tile, *group, m_model->groupFacts(*group).total, m_metrics, look);
            continue;
        }
        const FileItem *item = m_model->itemAt(index);
        if (!item)
            continue;
        const QString path = item->path();
        const bool selected = selection && selection->contains(path);
        const bool editing = renaming == path;
        painter.setOpacity(ViewLook::itemOpacity(*item));
        // Just selected: drawn a little smaller about its centre while it bounces back.
        const double bounce = bounceOf(path);
        // Saved so the page shift survives; resetting the transform would lose it. At a bounce of
        // 0.9 a tile 200 wide is drawn 180 wide, 10 further in on either side, because the scaling
        // is done about its centre.
        const QTransform unscaled = painter.transform();
        if (bounce < 1) {
            painter.translate(tile.center());
            painter.scale(bounce, bounce);
            painter.translate(-tile.center());
        }
        if (m_tiles) {
            ItemTile::paint(painter, tile, *item, selected, m_metrics.spec.tilesIcon, editing, loadsPictures);
        } else if (item->isFolder) {
            const bool hovered = row == m_hoverRow;
            TilePainter::paintFolderCard(painter, tile, *item, selected, hovered, editing, m_metrics, look);
            // The pill is left out while the name is edited, as it would lie over the rename
            // field.
            if (m_metrics.spec.countUnderName && (selected || hovered) && !editing)
                pills.append({m_metrics.folderLabelRect(tile), PathText::shown(item->name), selected});
        } else {
            QImage thumbnail;
            if (loadsPictures && TilePainter::showsThumbnail(*item)) {
                // Asks in device pixels: a request of 150 by 88 becomes 300 by 176 at a ratio of
                // 2, which keeps the picture sharp. If none is ready the image stays null, and the
                // loader's ready signal repaints the tile later.
                const QSizeF want = TilePainter::thumbnailRequest(*item, tile.width()) * look.devicePixelRatio;
                const qint64 mtime = item->modified ? item->modified->toSecsSinceEpoch() : 0;
                if (auto image = thumbnails.thumbnail(path, mtime, want.toSize()))
                    thumbnail = *image;
            }
            TilePainter::paintFileCard(painter, tile, *item, selected, editing, thumbnail, m_metrics, look);
        }
        if (bounce < 1)
            painter.setTransform(unscaled);
    }
    // The last item's opacity would otherwise carry over to the ring, the pills and the band.
    painter.setOpacity(1.0);
    if (m_showsKeyCursor && hasFocus()) {
        if (const int row = keyCursorRow(); row >= 0 && m_layout.tileRect(row).intersects(exposed)) {
            QPen ring(look.accent, 2, Qt::DashLine);
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(m_layout.tileRect(row).adjusted(2, 2, -2, -2), 12 * look.roundness,
                                    12 * look.roundness);
        }
    }
    // Whole names hang over what follows, so they are drawn last.
    for (const Pill &pill : std::as_const(pills))
        TilePainter::paintWholeNamePill(painter, pill.label, pill.name, pill.selected, m_metrics, look);

    if (!m_band.isEmpty()) {
        QColor fill = look.accent;
        fill.setAlphaF(0.12);
        QColor edge = look.accent;
        edge.setAlphaF(0.75);
        // Smoothing goes off so the band's straight edges stay crisp; it is the last thing drawn,
        // so the setting needn't be restored.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(m_band, fill);
        painter.setPen(QPen(edge, 1));
        painter.drawRect(m_band.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    // Only the cards on screen keep their thumbnails.
    if (exposed.contains(visible)) {
        // A partial repaint, such as one tile's when its picture arrives, doesn't come here and so
        // spares this walk.
        QSet<QString> shown;
        // With pictures off the set stays empty and the loader lets go of what it held for this
        // view. Folders are left out because only file cards ask for thumbnails.
        for (int row : loadsPictures ? m_layout.rowsIn(visible) : QList<int>()) {
            if (const FileItem *item = m_model->itemAt(m_model->index(row, 0)); item && !item->isFolder)
                shown.insert(item->path());
        }
        thumbnails.keepOnly(this, shown);
    }
}

void IconGridView::hideEvent(QHideEvent *event)
{
    // A view put away lets its thumbnails go at once; a window going out of sight keeps them
    // until it says it is off screen (WindowShowing).
    if (!event->spontaneous())
        ThumbnailLoader::shared().keepOnly(this, {});
    QAbstractItemView::hideEvent(event);
}

// ---- Rename field ----

void IconGridView::syncRenameField()
{
    // Makes, moves or removes the field to match the rename the pane reports now. Scrolling,
    // layout and row changes call it again, so it has to leave a field that already fits in place,
    // with what was typed.
    const QString renaming = m_pane && !m_pane->actions().renamesInPane() ? m_pane->actions().renaming() : QString();
    const int row = renaming.isEmpty() ? -1 : m_model->rowOfPath(renaming);
    const FileItem *item = row >= 0 ? m_model->itemAt(m_model->index(row, 0)) : nullptr;
    // Either no rename is going on here, or its item has no row to put a field on.
    if (!item) {
        if (m_renameField) {
            // Hidden at once, because deleteLater waits for the event loop and the field would
            // stay visible until then.
            m_renameField->hide();
            m_renameField->deleteLater();
            m_renameField = nullptr;
        }
        return;
    }
    const bool folder = item->isFolder;
    // A field belongs to the path it was made for, so a rename that moved to another item needs a
    // new one.
    if (m_renameField && m_renameField->path() != renaming) {
        m_renameField->hide();
        m_renameField->deleteLater();
        m_renameField = nullptr;
    }
    // Focus is given only on creation; repeating it at each scroll step would pull the focus back
    // from wherever the user had moved it.
    if (!m_renameField) {
        m_renameField = new RenameField(m_pane, *item, m_tiles ? 13 : m_metrics.renameFontSize(!folder),
                                        folder && !m_tiles, viewport());
        m_renameField->show();
        m_renameField->setFocus(Qt::OtherFocusReason);
    }
    const QRectF tile = m_layout.tileRect(row);
    QRectF frame = m_tiles ? ItemTile::nameRect(tile, m_metrics.spec.tilesIcon)
        : folder           ? m_metrics.folderLabelRect(tile)
                           : m_metrics.fileNameRect(tile);
    const int height = m_renameField->sizeHint().height();
    // The field keeps its own height and is centred on the name, except on folder cards, where it
    // starts at the top of the label. A name 40 high and a field 24 high put it 8 down.
    frame = QRectF(frame.left(), frame.top() + (folder && !m_tiles ? 0 : (frame.height() - height) / 2), frame.width(),
                   height);
    // The field is a child of the viewport, hence the offset comes off the page position.
    m_renameField->setGeometry(frame.translated(0, -verticalOffset()).toAlignedRect());
}

// ---- Accessibility ----

void IconGridView::announceSelection()
{
    // The last selection is kept only while a reader listens: holding it otherwise would
    // make the pane copy its whole selection on its next change.
    if (!QAccessible::isActive() || !m_pane) {
        m_announcedSelection = {};
        return;
    }
    // Announced before the stored set is replaced, since the old one is what the change is
    // measured from. The first change after a reader starts is measured from an empty set.
    IconGridAccessible::selectionChanged(this, m_announcedSelection);
    m_announcedSelection = m_pane->selection().paths();
}

// ---- Menus, tooltips ----

void IconGridView::contextMenuEvent(QContextMenuEvent *event)
{
    const auto &filler = BrowserHooks::menuFiller();
    if (!filler || !m_pane)
        return;
    const int row = rowAt(event->pos());
    // Stays empty for a click beside the tiles, and the filler then builds its menu with no items
    // to act on.
    QSet<QString> paths;
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, 0);
        const FileItem *item = m_model->itemAt(index);
        if (!item)
            return; // group cards have no menu
        paths = m_controller.menuTargets(item->path());
        viewport()->update();
    }
    QMenu menu(this);
    filler(menu, m_pane, paths);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

bool IconGridView::viewportEvent(QEvent *event)
{
    // Answered here and reported as handled, so the base class doesn't show a tip of its own as
    // well.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = rowAt(help->pos());
        QString text;
        if (row >= 0) {
            text = m_model->data(m_model->index(row, 0), Qt::ToolTipRole).toString();
        } else if (m_pane) {
            const int header = m_layout.headerAt(toContent(help->pos()));
            if (header >= 0 && m_layout.sections().at(header).kind == IconGrid::Section::Kind::folders)
                text = m_pane->foldersFolded() ? tr("Show the folders") : tr("Fold the folders away");
        }
        // Moving from a tile to a spot without text has to take the earlier tip away.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), PlainLabels::tip(text), viewport()); // names as typed
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

// ---- Drops ----

QString IconGridView::dropFolderAt(const QPoint &viewportPoint) const
{
    // Gives three answers: a folder card's own path, nothing over a file, and the pane's folder
    // for empty space, headings and group cards. Both the move and the drop ask here, so what is
    // offered during a drag matches what the drop does.
    const int row = rowAt(viewportPoint);
    if (row >= 0) {
        const FileItem *item = m_model->itemAt(m_model->index(row, 0));
        if (item && item->isFolder)
            return item->path();
        if (item)
            return {}; // files take no drops
    }
    // Anywhere else the drop goes into the folder the pane shows.
    return m_pane ? m_pane->currentFolder() : QString();
}

void IconGridView::dragEnterEvent(QDragEnterEvent *event)
{
    ItemDrag::enter(event);
}

void IconGridView::dragMoveEvent(QDragMoveEvent *event)
{
    // The target is worked out anew at each move, as the page may have scrolled or the rows
    // changed beneath the pointer.
    ItemDrag::move(m_pane, event, dropFolderAt(event->position().toPoint()));
}

void IconGridView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void IconGridView::dropEvent(QDropEvent *event)
{
    // Asked again at the drop instead of remembered from the last move. An empty answer means a
    // file card, or no pane, and the drop is turned down.
    const QString folder = dropFolderAt(event->position().toPoint());
    if (folder.isEmpty()) {
        event->ignore();
        return;
    }
    ItemDrag::drop(m_pane, event, folder);
}
