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
#include "browser/views/ThumbnailLoader.h"
#include "platform/PathText.h"
#include "settings/AppSettings.h"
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
// The pointer must travel this far before a press on empty space starts the band.
constexpr qreal kBandDistance = 4;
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
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    verticalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setAccessibleName(tr("Scroll the icons"));

    AppSettings &settings = AppSettings::shared();
    m_iconSize = settings.iconSize();
    m_metrics = TilePainter::Metrics::of(m_iconSize);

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
        m_metrics = TilePainter::Metrics::of(m_iconSize);
        relayout();
        syncRenameField();
    });
    for (auto signal : {&AppSettings::folderStyleChanged, &AppSettings::folderColourChanged,
                        &AppSettings::accentColourChanged, &AppSettings::appearanceChanged})
        connect(&settings, signal, viewport(), qOverload<>(&QWidget::update));
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
        const QRect rect = tileRect(path);
        if (!rect.isEmpty())
            viewport()->update(rect);
    });
    connect(pane, &DirectoryModel::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(pane, &DirectoryModel::selectionChanged, this, &IconGridView::announceSelection);
    connect(pane, &DirectoryModel::selectionCursorChanged, this, &IconGridView::scrollToCursor);
    connect(pane, &DirectoryModel::selectionCursorChanged, this, [this] { IconGridAccessible::cursorMoved(this); });
    m_controller.followKeys(this, [this] { syncRenameField(); });
    connect(pane, &DirectoryModel::currentFolderChanged, this, [this] {
        m_hoverRow = -1;
        verticalScrollBar()->setValue(0);
    });
    relayout();
    syncRenameField();
}

IconGridView::~IconGridView()
{
    ThumbnailLoader::shared().release(this);
}

// ---- Geometry ----

void IconGridView::relayout()
{
    QList<IconGrid::Section> sections = m_model->sections();
    // The retro look lays folders and files out as tiles: the icon beside its texts.
    m_tiles = ThemePalette::current().explorer.has_value();
    const QFont tileFont = ViewLook::font(13);
    const qreal tileHeight = std::max(m_metrics.spec.tilesIcon, 3 * QFontMetricsF(tileFont).lineSpacing())
        + 2 * ItemTile::kPadding;
    for (IconGrid::Section &section : sections) {
        const bool files = section.kind == IconGrid::Section::Kind::files;
        if (m_tiles && section.kind != IconGrid::Section::Kind::groups) {
            section.columnMin = IconGrid::kTilesColumnMin;
            section.columnMax = IconGrid::kTilesColumnMax;
            section.columnSpacing = IconGrid::kFileSpacing;
            section.rowSpacing = IconGrid::kTilesRowSpacing;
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
    m_layout.layout(sections, viewport()->width(), m_metrics.headerHeight, viewport()->height());
    updateGeometries();
    viewport()->update();
}

void IconGridView::updateGeometries()
{
    const int page = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, int(std::ceil(m_layout.contentHeight())) - page));
    QAbstractItemView::updateGeometries();
}

void IconGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    relayout();
    syncRenameField();
}

int IconGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void IconGridView::scrollContentsBy(int, int)
{
    viewport()->update();
    syncRenameField();
}

QPointF IconGridView::toContent(const QPoint &viewportPoint) const
{
    return QPointF(viewportPoint) + QPointF(0, verticalOffset());
}

int IconGridView::rowAt(const QPoint &viewportPoint) const
{
    return m_layout.rowAt(toContent(viewportPoint));
}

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
    if (!m_scroll) {
        m_scroll = new QVariantAnimation(this);
        m_scroll->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_scroll, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    }
    m_scroll->stop();
    m_scroll->setDuration(kCursorScrollMs);
    m_scroll->setStartValue(top);
    m_scroll->setEndValue(target);
    m_scroll->start();
}

QModelIndex IconGridView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return {};
}

void IconGridView::scrollToCursor()
{
    if (!m_pane || m_pane->selectionCursor().isEmpty())
        return;
    const int row = m_model->rowOfPath(m_pane->selectionCursor());
    if (row >= 0)
        scrollTo(m_model->index(row, 0));
}

// ---- Painting ----

void IconGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const ViewLook look = ViewLook::current(this);
    painter.fillRect(event->rect(), look.content.isValid() ? look.content : look.window);
    const int offset = verticalOffset();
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

    const QSet<QString> &selection = m_pane ? m_pane->selection() : QSet<QString>();
    const QString renaming = m_pane && !m_pane->renamesInPane() ? m_pane->renaming() : QString();
    ThumbnailLoader &thumbnails = ThumbnailLoader::shared();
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
            TilePainter::paintGroupCard(painter, tile, *group, m_metrics, look);
            continue;
        }
        const FileItem *item = m_model->itemAt(index);
        if (!item)
            continue;
        const QString path = item->path();
        const bool selected = selection.contains(path);
        const bool editing = renaming == path;
        // Cut and not yet pasted: dimmed.
        painter.setOpacity(FileClipboard::shared().isCut(path) ? 0.45 : 1.0);
        if (m_tiles) {
            ItemTile::paint(painter, tile, *item, selected, m_metrics.spec.tilesIcon, editing);
        } else if (item->isFolder) {
            const bool hovered = row == m_hoverRow;
            TilePainter::paintFolderCard(painter, tile, *item, selected, hovered, editing, m_metrics, look);
            if (m_metrics.spec.countUnderName && (selected || hovered) && !editing)
                pills.append({m_metrics.folderLabelRect(tile), PathText::shown(item->name), selected});
        } else {
            QImage thumbnail;
            if (TilePainter::showsThumbnail(*item) && isVisible()) {
                const QSizeF want = TilePainter::thumbnailRequest(*item, tile.width()) * look.devicePixelRatio;
                const qint64 mtime = item->modified ? item->modified->toSecsSinceEpoch() : 0;
                if (auto image = thumbnails.thumbnail(path, mtime, want.toSize()))
                    thumbnail = *image;
            }
            TilePainter::paintFileCard(painter, tile, *item, selected, editing, thumbnail, m_metrics, look);
        }
    }
    painter.setOpacity(1.0);
    for (int row : rows) {
        const FileItem *item = m_model->itemAt(m_model->index(row, 0));
        if (item && m_menuTargets.contains(item->path())) {
            painter.setPen(QPen(look.accent, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(m_layout.tileRect(row).adjusted(1, 1, -1, -1), 12 * look.roundness,
                                    12 * look.roundness);
        }
    }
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
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(m_band, fill);
        painter.setPen(QPen(edge, 1));
        painter.drawRect(m_band.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    // Only the cards on screen keep their thumbnails.
    if (exposed.contains(visible)) {
        QSet<QString> shown;
        for (int row : m_layout.rowsIn(visible)) {
            if (const FileItem *item = m_model->itemAt(m_model->index(row, 0)); item && !item->isFolder)
                shown.insert(item->path());
        }
        thumbnails.keepOnly(this, shown);
    }
}

void IconGridView::hideEvent(QHideEvent *event)
{
    // A hidden window lets its thumbnails go; they are asked again when it shows.
    ThumbnailLoader::shared().keepOnly(this, {});
    QAbstractItemView::hideEvent(event);
}

// ---- Rename field ----

void IconGridView::syncRenameField()
{
    const QString renaming = m_pane && !m_pane->renamesInPane() ? m_pane->renaming() : QString();
    const int row = renaming.isEmpty() ? -1 : m_model->rowOfPath(renaming);
    const FileItem *item = row >= 0 ? m_model->itemAt(m_model->index(row, 0)) : nullptr;
    if (!item) {
        if (m_renameField) {
            m_renameField->hide();
            m_renameField->deleteLater();
            m_renameField = nullptr;
        }
        return;
    }
    const bool folder = item->isFolder;
    if (m_renameField && m_renameField->path() != renaming) {
        m_renameField->hide();
        m_renameField->deleteLater();
        m_renameField = nullptr;
    }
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
    frame = QRectF(frame.left(), frame.top() + (folder && !m_tiles ? 0 : (frame.height() - height) / 2), frame.width(),
                   height);
    m_renameField->setGeometry(frame.translated(0, -verticalOffset()).toAlignedRect());
}

// ---- Pointer ----

void IconGridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_pressing = true;
    m_dragging = false;
    m_doubleClick = false;
    if (m_showsKeyCursor) {
        m_showsKeyCursor = false; // the pointer took over
        viewport()->update();
    }
    m_pressPos = event->position().toPoint();
    m_pressModifiers = event->modifiers();
    m_pressRow = rowAt(m_pressPos);
    m_pressHeader = -1;
    m_band = QRectF();
    const QPointF at = toContent(m_pressPos);
    if (m_pressRow < 0) {
        const int header = m_layout.headerAt(at);
        if (header >= 0 && m_layout.sections().at(header).kind == IconGrid::Section::Kind::folders) {
            const IconGrid::Section &section = m_layout.sections().at(header);
            const QRectF hit = TilePainter::foldingHeaderHitRect(
                m_layout.headerRect(header), TilePainter::sectionTitle(section, GroupMode::off), section.count,
                m_metrics);
            if (hit.contains(at))
                m_pressHeader = header;
        }
    }
    event->accept();
}

void IconGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
    // The second click opens only when it lands where the first one did.
    m_doubleClick = m_pressRow >= 0 && m_pressRow == m_lastClickRow;
}

void IconGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || !m_pressing) {
        const int row = rowAt(pos);
        if (row != m_hoverRow) {
            m_hoverRow = row;
            if (m_metrics.spec.countUnderName)
                viewport()->update();
        }
        event->accept();
        return;
    }
    if (m_dragging)
        return;
    const QPointF travel = QPointF(pos - m_pressPos);
    const qreal distance = std::hypot(travel.x(), travel.y());
    if (m_pressRow >= 0) {
        const Qt::KeyboardModifiers modifiers = event->modifiers() | m_pressModifiers;
        // Ctrl held from the press drags to copy; Shift extends the selection instead.
        if (distance < DragUrls::kDragDistance || modifiers & Qt::ShiftModifier)
            return;
        const FileItem *item = m_model->itemAt(m_model->index(m_pressRow, 0));
        if (!item || !m_pane)
            return;
        m_dragging = true;
        m_pressing = false;
        QStringList shown;
        const QSet<QString> &selection = m_pane->selection();
        if (selection.size() > 1 && selection.contains(item->path())) {
            for (const FileItem &s : m_pane->shownItems())
                shown.append(s.path());
        }
        ItemDrag::start(this, DragUrls::forPress(item->path(), selection, shown));
        return;
    }
    if (m_pressHeader >= 0)
        return;
    if (m_band.isEmpty() && distance < kBandDistance)
        return;
    if (m_band.isEmpty())
        m_controller.beginBand((event->modifiers() | m_pressModifiers) & (Qt::ShiftModifier | Qt::ControlModifier));
    const QPointF start = toContent(m_pressPos);
    const QPointF now = toContent(pos);
    m_band = QRectF(QPointF(std::min(start.x(), now.x()), std::min(start.y(), now.y())),
                    QPointF(std::max(start.x(), now.x()), std::max(start.y(), now.y())));
    QSet<QString> touched;
    for (int row : m_layout.rowsIn(m_band)) {
        if (const FileItem *item = m_model->itemAt(m_model->index(row, 0)))
            touched.insert(item->path());
    }
    m_controller.updateBand(touched);
    viewport()->update();
    event->accept();
}

void IconGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressing = m_pressing;
    m_pressing = false;
    if (!m_band.isEmpty()) {
        m_band = QRectF();
        m_controller.endBand();
        viewport()->update();
        return;
    }
    if (m_dragging || !wasPressing) {
        m_dragging = false;
        return;
    }
    handleClickRelease(event);
}

void IconGridView::handleClickRelease(QMouseEvent *event)
{
    if (!m_pane)
        return;
    if (m_pressHeader >= 0) {
        m_pane->setFoldersFolded(!m_pane->foldersFolded());
        return;
    }
    if (m_pressRow < 0) {
        m_lastClickRow = -1;
        m_controller.emptyClick();
        return;
    }
    const QModelIndex index = m_model->index(m_pressRow, 0);
    const QPointF at = toContent(m_pressPos);
    if (const FileGroup *group = m_model->groupAt(index)) {
        m_lastClickRow = -1;
        if (m_pane->groupMode() != GroupMode::off) {
            m_pane->setSelection({});
            m_pane->setOpened(OpenedPlace::group(group->id));
        }
        return;
    }
    const FileItem *found = m_model->itemAt(index);
    if (!found)
        return;
    const FileItem item = *found;
    const QRectF tile = m_layout.tileRect(m_pressRow);
    if (!m_tiles && !item.isFolder && BrowserHooks::menuFiller() && m_metrics.fileMenuRect(tile).contains(at)
        && !m_doubleClick) {
        // The card's "More" button: the item menu, without changing the selection.
        const QSet<QString> paths = m_pane->selection().contains(item.path()) ? m_pane->selection()
                                                                              : QSet<QString>{item.path()};
        if (const auto &filler = BrowserHooks::menuFiller()) {
            QMenu menu(this);
            filler(menu, m_pane, paths);
            if (!menu.isEmpty())
                menu.exec(viewport()->mapToGlobal(m_metrics.fileMenuRect(tile).bottomLeft().toPoint()
                                                  - QPoint(0, verticalOffset())));
        }
        return;
    }
    if (!m_tiles && item.isFolder && InstalledFeatures::has(InstalledFeatures::Feature::previewPane)
        && m_metrics.folderInfoRect(tile, TilePainter::systemLook(ViewLook::current(this))).contains(at)
        && !m_doubleClick) {
        m_pane->setSelection({item.path()});
        m_pane->setShowPreview(true);
        return;
    }
    const int count = m_doubleClick ? 2 : 1;
    m_lastClickRow = count == 1 ? m_pressRow : -1;
    m_controller.click(item, count, event->modifiers());
}

void IconGridView::leaveEvent(QEvent *event)
{
    if (m_hoverRow >= 0) {
        m_hoverRow = -1;
        if (m_metrics.spec.countUnderName)
            viewport()->update();
    }
    QAbstractItemView::leaveEvent(event);
}

// ---- Keys ----

GridNavigation::Rows IconGridView::navigationRows() const
{
    // Group tiles are not rows: only items are.
    GridNavigation::Rows rows;
    int count = 0;
    for (const IconGrid::Section &section : m_model->sections()) {
        if (section.kind != IconGrid::Section::Kind::groups)
            count = std::max(count, section.firstRow + section.rowCount);
    }
    rows.count = count;
    rows.pathAt = [this](int row) { return m_model->pathOfRow(row); };
    rows.indexOf = [this](const QString &path) {
        const int row = m_model->rowOfPath(path);
        return row >= 0 && m_model->itemAt(m_model->index(row, 0)) ? row : -1;
    };
    return rows;
}

GridNavigation::Frames IconGridView::framesNear(const QString &path) const
{
    // The tiles on screen and those within a screen of the current one, as a lazily built
    // grid would have them.
    QRectF area = QRectF(viewport()->rect()).translated(0, verticalOffset());
    const int row = path.isEmpty() ? -1 : m_model->rowOfPath(path);
    if (row >= 0) {
        const QRectF tile = m_layout.tileRect(row);
        area = area.united(QRectF(0, tile.top() - viewport()->height(), viewport()->width(),
                                  tile.height() + 2 * viewport()->height()));
    }
    GridNavigation::Frames frames;
    for (int r : m_layout.rowsIn(area)) {
        if (m_model->itemAt(m_model->index(r, 0)))
            frames.insert(m_model->pathOfRow(r), m_layout.tileRect(r));
    }
    return frames;
}

void IconGridView::keyPressEvent(QKeyEvent *event)
{
    if (m_controller.settlesKey(event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool handled = false;
    switch (event->key()) {
    case Qt::Key_Space:
        handled = m_controller.space();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!m_pane->renaming().isEmpty() || modifiers & Qt::ControlModifier)
            break;
        const auto key = event->key() == Qt::Key_Left    ? GridNavigation::ArrowKey::Left
            : event->key() == Qt::Key_Right              ? GridNavigation::ArrowKey::Right
            : event->key() == Qt::Key_Up                 ? GridNavigation::ArrowKey::Up
                                                         : GridNavigation::ArrowKey::Down;
        QString near = m_pane->selectionCursor();
        if (near.isEmpty() && !m_pane->selection().isEmpty())
            near = *m_pane->selection().cbegin();
        m_controller.moveGridSelection(key, modifiers & Qt::ShiftModifier, navigationRows(), framesNear(near));
        handled = true;
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (handled)
        event->accept();
    else
        event->ignore();
}

void IconGridView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Come to from the keyboard, the grid rings the item the keys will act on.
    const Qt::FocusReason reason = event->reason();
    m_showsKeyCursor = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    viewport()->update();
    IconGridAccessible::cursorMoved(this);
}

void IconGridView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_showsKeyCursor = false;
    viewport()->update();
}

int IconGridView::keyCursorRow() const
{
    if (!m_pane || !m_model)
        return -1;
    if (const int row = m_model->rowOfPath(m_pane->selectionCursor()); row >= 0)
        return row;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->itemAt(m_model->index(row, 0)))
            return row;
    return -1;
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
    IconGridAccessible::selectionChanged(this, m_announcedSelection);
    m_announcedSelection = m_pane->selection();
}

// ---- Menus, tooltips ----

void IconGridView::contextMenuEvent(QContextMenuEvent *event)
{
    const auto &filler = BrowserHooks::menuFiller();
    if (!filler || !m_pane)
        return;
    const int row = rowAt(event->pos());
    QSet<QString> paths;
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, 0);
        const FileItem *item = m_model->itemAt(index);
        if (!item)
            return; // group cards have no menu
        // The menu acts on the selection when the item is in it, else on the item alone;
        // opening it leaves the selection as it is.
        paths = m_pane->selection().contains(item->path()) ? m_pane->selection() : QSet<QString>{item->path()};
    }
    // An item outside the selection is ringed while its menu shows, so the user sees what
    // the menu acts on.
    if (!paths.isEmpty() && paths != m_pane->selection()) {
        m_menuTargets = paths;
        viewport()->update();
    }
    QMenu menu(this);
    filler(menu, m_pane, paths);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
    if (!m_menuTargets.isEmpty()) {
        m_menuTargets.clear();
        viewport()->update();
    }
}

bool IconGridView::viewportEvent(QEvent *event)
{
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
    ItemDrag::move(m_pane, event, dropFolderAt(event->position().toPoint()));
}

void IconGridView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void IconGridView::dropEvent(QDropEvent *event)
{
    const QString folder = dropFolderAt(event->position().toPoint());
    if (folder.isEmpty()) {
        event->ignore();
        return;
    }
    ItemDrag::drop(m_pane, event, folder);
}
