#include "browser/views/FileListView.h"

#include "settings/views/ThemeListBackground.h"

#include "browser/fileops/FileClipboard.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ColumnFitting.h"
#include "browser/views/ListRowDelegate.h"
#include "browser/views/ViewAccessibility.h"
#include "browser/views/PaneItemModel.h"
#include "browser/views/RenameField.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/ViewLook.h"
#include "browser/views/WindowShowing.h"
#include "platform/Trash.h"
#include "settings/AppSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using Column = ListRows::Column;

SortField fieldOf(Column column)
{
    switch (column) {
    case Column::name: return SortField::name;
    case Column::dateModified: return SortField::dateModified;
    case Column::dateAdded: return SortField::dateAdded;
    case Column::size: return SortField::size;
    case Column::kind: return SortField::kind;
    case Column::trashedFrom: return SortField::trashedFrom;
    }
    return SortField::name;
}

Column columnOf(SortField field)
{
    switch (field) {
    case SortField::name: return Column::name;
    case SortField::dateModified: return Column::dateModified;
    case SortField::dateAdded: return Column::dateAdded;
    case SortField::size: return Column::size;
    case SortField::kind: return Column::kind;
    case SortField::trashedFrom: return Column::trashedFrom;
    }
    return Column::name;
}

}

FileListView::FileListView(DirectoryModel *pane, QWidget *parent)
    : QTreeView(parent)
    , m_pane(pane)
    , m_controller(pane)
{
    setObjectName(QStringLiteral("FileListView"));
    // Items cut and not yet pasted are drawn dimmed; they brighten as the cut goes.
    connect(&FileClipboard::shared(), &FileClipboard::cutPathsChanged, this, [this] { viewport()->update(); });
    m_model = new PaneItemModel(pane, PaneItemModel::Layout::list, this);
    setModel(m_model);
    setItemDelegate(new ListRowDelegate(this));
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
        if (const QRect row = shownRowRect(path); !row.isEmpty())
            viewport()->update(row);
    });
    // Off screen the rows let their thumbnails go; on screen again they ask for them.
    WindowShowing::follow(this, [this](bool showing) {
        if (!showing)
            ThumbnailLoader::shared().keepOnly(this, {});
        viewport()->update();
    });
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(false);
    setAnimated(false);
    setSortingEnabled(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAccessibleName(ViewAccessibility::folderName(pane->currentFolder()));
    connect(&pane->history(), &PaneHistory::currentFolderChanged, this,
            [this] { setAccessibleName(ViewAccessibility::folderName(m_pane->currentFolder())); });
    // Rows show the pane's selection only: no hover or current-row highlight of the style.
    viewport()->setAttribute(Qt::WA_Hover, false);
    // The paint fills its own background, once: the system's fill under it was wasted.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    QHeaderView *head = header();
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    head->setSectionsMovable(false);
    head->setStretchLastSection(true);
    head->setMinimumSectionSize(40);
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    head->viewport()->installEventFilter(this);
    for (int c = 0; c < ListRows::kColumnCount; ++c)
        head->resizeSection(c, int(idealWidth(Column(c))));
    // In the Trash the place an item came from reads next to its name, where a narrow window
    // still shows it.
    head->moveSection(head->visualIndex(int(Column::trashedFrom)), 1);
    connect(head, &QHeaderView::sectionClicked, this, &FileListView::headerClicked);
    connect(head, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        const qreal minimum = minimumWidth(Column(logical));
        if (m_headerPressed && !m_sharingWidths)
            m_widthsByHand = true;
        if (size < minimum && !header()->isSectionHidden(logical))
            header()->resizeSection(logical, int(minimum));
        keepWidths();
        syncRenameField();
    });
    // The widths the user set in this pane's list before it was made again.
    if (pane && pane->listColumnWidths().size() == ListRows::kColumnCount) {
        const QList<int> kept = pane->listColumnWidths();
        for (int c = 0; c < ListRows::kColumnCount; ++c)
            head->resizeSection(c, kept.at(c));
        m_widthsByHand = true;
    }
    connect(head, &QHeaderView::customContextMenuRequested, this, [this](const QPoint &point) {
        const int column = header()->logicalIndexAt(point);
        QMenu menu(this);
        QAction *one = menu.addAction(tr("Size Column to Fit"), this, [this, column] { fitColumn(column); });
        one->setEnabled(column >= 0);
        menu.addAction(tr("Size All Columns to Fit"), this, &FileListView::fitAllColumns);
        menu.exec(header()->viewport()->mapToGlobal(point));
    });

    connect(m_model, &PaneItemModel::rowsRebuilt, this, &FileListView::rebuilt);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (m_syncingExpansion || !m_pane)
            return;
        const bool all = QGuiApplication::keyboardModifiers() & Qt::AltModifier;
        if (const FileGroup *group = m_model->groupAt(index))
            m_pane->inPlace().toggleGroupInPlace(group->id, true);
        else if (const FileItem *item = m_model->itemAt(index))
            m_pane->inPlace().toggleOpenInPlace(item->path(), true, all);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (m_syncingExpansion || !m_pane)
            return;
        const bool all = QGuiApplication::keyboardModifiers() & Qt::AltModifier;
        if (const FileGroup *group = m_model->groupAt(index))
            m_pane->inPlace().toggleGroupInPlace(group->id, false);
        else if (const FileItem *item = m_model->itemAt(index))
            m_pane->inPlace().toggleOpenInPlace(item->path(), false, all);
    });

    AppSettings &settings = AppSettings::shared();
    connect(&settings, &AppSettings::listSizeChanged, this, [this] {
        applySize();
        setFocus(Qt::OtherFocusReason);
    });
    connect(&settings, &AppSettings::fitsNameColumnChanged, this, &FileListView::maybeFitName);
    for (auto signal : {&AppSettings::accentColourChanged, &AppSettings::appearanceChanged,
                        &AppSettings::folderStyleChanged, &AppSettings::folderColourChanged})
        connect(&settings, signal, viewport(), qOverload<>(&QWidget::update));

    connect(&pane->selection(), &PaneSelection::changed, viewport(), qOverload<>(&QWidget::update));
    connect(pane, &DirectoryModel::sortOrderChanged, this, &FileListView::showSortOrder);
    m_controller.followKeys(this, [this] { syncRenameField(); });
    connect(&pane->selection(), &PaneSelection::cursorChanged, this, [this] {
        if (!m_pane || m_pane->selection().cursor().isEmpty())
            return;
        const QModelIndex index = m_model->indexOfPath(m_pane->selection().cursor());
        if (index.isValid())
            scrollTo(index);
    });
    // Group rows picked here never follow the pane to another folder or grouping.
    connect(&pane->history(), &PaneHistory::currentFolderChanged, this, [this] {
        m_pickedGroups.clear();
        verticalScrollBar()->setValue(0);
        applyColumns();
    });
    connect(pane, &DirectoryModel::groupModeChanged, this, [this] { m_pickedGroups.clear(); });
    connect(pane, &DirectoryModel::openedChanged, this, [this] { m_pickedGroups.clear(); });
    connect(pane, &DirectoryModel::stateChanged, this, &FileListView::maybeFitName);

    applySize();
    applyColumns();
    showSortOrder();
    rebuilt();
}

FileListView::~FileListView()
{
    ThumbnailLoader::shared().release(this);
}

// ---- Sizes and columns ----

IconSize FileListView::listSize() const
{
    return m_sizeOverride.value_or(AppSettings::shared().listSize());
}

qreal FileListView::labelSize() const
{
    return IconSizes::labelPointSize(listSize());
}

qreal FileListView::iconWidth() const
{
    switch (listSize()) {
    case IconSize::medium: return 24;
    case IconSize::large: return 32;
    default: return 18;
    }
}

void FileListView::setSizeOverride(std::optional<IconSize> size)
{
    m_sizeOverride = size;
    applySize();
}

void FileListView::setFitsNameOverride(std::optional<bool> fits)
{
    m_fitsOverride = fits;
    maybeFitName();
}

void FileListView::applySize()
{
    setFont(ViewLook::font(labelSize()));
    setIconSize(QSize(int(iconWidth()), int(iconWidth())));
    // Rows take their new height at once.
    scheduleDelayedItemsLayout();
    viewport()->update();
    syncRenameField();
}

qreal FileListView::minimumWidth(Column column) const
{
    switch (column) {
    case Column::name: return m_inFocusPane ? 140 : 220;
    case Column::dateModified: return 120;
    case Column::dateAdded: return m_inFocusPane ? 100 : 120;
    case Column::size: return 70;
    case Column::kind: return 100;
    case Column::trashedFrom: return 120;
    }
    return 40;
}

qreal FileListView::idealWidth(Column column)
{
    switch (column) {
    case Column::name: return 360;
    case Column::dateModified: return 160;
    case Column::dateAdded: return 150;
    case Column::size: return 90;
    case Column::kind: return 160;
    case Column::trashedFrom: return 220;
    }
    return 100;
}

void FileListView::setInFocusPane(bool inFocusPane)
{
    m_inFocusPane = inFocusPane;
    applyColumns();
}

void FileListView::applyColumns()
{
    setColumnHidden(int(Column::dateModified), m_inFocusPane);
    setColumnHidden(int(Column::kind), m_inFocusPane);
    // Where each item was is said in the Trash, which lists every trash of the user.
    setColumnHidden(int(Column::trashedFrom), !m_pane || m_pane->currentFolder() != Trash::homeFilesFolder());
    for (int c = 0; c < ListRows::kColumnCount; ++c) {
        if (header()->sectionSize(c) < minimumWidth(Column(c)))
            header()->resizeSection(c, int(minimumWidth(Column(c))));
    }
    shareWidths();
}

void FileListView::shareWidths()
{
    // Until a column is dragged or fitted, the shown columns share the list's width: each at
    // its ideal width when all fit, else each the same share of the way from its ideal down
    // to its minimum, so Size and Kind stay in sight in a window of the usual width.
    if (m_widthsByHand)
        return;
    qreal ideal = 0;
    qreal minimum = 0;
    for (int c = 0; c < ListRows::kColumnCount; ++c) {
        if (!isColumnHidden(c)) {
            ideal += idealWidth(Column(c));
            minimum += minimumWidth(Column(c));
        }
    }
    const qreal room = viewport()->width();
    const qreal share = room >= ideal || ideal <= minimum ? 1.0 : std::clamp((room - minimum) / (ideal - minimum), 0.0, 1.0);
    m_sharingWidths = true;
    for (int c = 0; c < ListRows::kColumnCount; ++c) {
        if (isColumnHidden(c))
            continue;
        const qreal low = minimumWidth(Column(c));
        header()->resizeSection(c, int(std::floor(low + share * (idealWidth(Column(c)) - low))));
    }
    m_sharingWidths = false;
}

void FileListView::showSortOrder()
{
    if (!m_pane || m_pane->sortOrder().isEmpty()) {
        header()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    const SortComparator first = m_pane->sortOrder().first();
    header()->setSortIndicator(int(columnOf(first.field)),
                               first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void FileListView::headerClicked(int logicalIndex)
{
    if (!m_pane || logicalIndex < 0 || logicalIndex >= ListRows::kColumnCount)
        return;
    const SortField field = fieldOf(Column(logicalIndex));
    SortOrder order = m_pane->sortOrder();
    if (!order.isEmpty() && order.first().field == field) {
        order.first().ascending = !order.first().ascending;
    } else {
        order.removeIf([field](const SortComparator &c) { return c.field == field; });
        order.prepend(SortComparator::of(field, true));
    }
    m_pane->setSortOrder(order);
    showSortOrder();
}

// ---- Fitting ----

qreal FileListView::fittingWidth(Column column) const
{
    if (!m_pane)
        return 0;
    QFont font = ThemeFonts::systemFont(labelSize());
    return ColumnFitting::listColumnWidth(ListRows::fitEntries(*m_pane, column), font, column == Column::name,
                                          iconWidth());
}

void FileListView::fitColumn(int logicalIndex)
{
    if (logicalIndex < 0 || logicalIndex >= ListRows::kColumnCount || header()->isSectionHidden(logicalIndex))
        return;
    const auto column = ListRows::columnForTitle(m_model->headerData(logicalIndex, Qt::Horizontal).toString());
    if (!column)
        return;
    const qreal width = ColumnFitting::withinColumnLimits(fittingWidth(*column), minimumWidth(*column),
                                                          ColumnFitting::kListMaxWidth);
    m_widthsByHand = true;
    header()->resizeSection(logicalIndex, int(std::ceil(width)));
    keepWidths();
}

void FileListView::keepWidths()
{
    if (!m_widthsByHand || !m_pane)
        return;
    QList<int> widths;
    for (int c = 0; c < ListRows::kColumnCount; ++c)
        widths.append(header()->sectionSize(c));
    m_pane->setListColumnWidths(widths);
}

void FileListView::fitAllColumns()
{
    for (int c = 0; c < ListRows::kColumnCount; ++c)
        fitColumn(c);
}

QString FileListView::fitsNamePath() const
{
    const bool fits = m_fitsOverride.value_or(AppSettings::shared().fitsNameColumn());
    if (!fits || !m_pane || !m_pane->state().isLoaded() || m_pane->showsPreviousFolder())
        return {};
    return m_pane->currentFolder();
}

void FileListView::maybeFitName()
{
    const QString key = fitsNamePath();
    if (key == m_fittedFor)
        return;
    m_fittedFor = key;
    if (key.isEmpty())
        return;
    QPointer<FileListView> self(this);
    QTimer::singleShot(0, this, [self, key] {
        if (self && self->m_fittedFor == key)
            self->fitColumn(int(Column::name));
    });
}

bool FileListView::eventFilter(QObject *watched, QEvent *event)
{
    // A divider dragged by the user makes the widths the user's.
    if (watched == header()->viewport() && event->type() == QEvent::MouseButtonPress)
        m_headerPressed = true;
    else if (watched == header()->viewport() && event->type() == QEvent::MouseButtonRelease)
        m_headerPressed = false;
    // A double-click within 4 points of a column's right edge fits that column.
    if (watched == header()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QList<qreal> edges;
        for (int c = 0; c < ListRows::kColumnCount; ++c)
            edges.append(header()->isSectionHidden(c) ? -1000
                                                      : header()->sectionViewportPosition(c) + header()->sectionSize(c));
        const int column = ColumnFitting::columnAtDivider(edges, mouse->position().x());
        if (column >= 0)
            fitColumn(column);
        return true;
    }
    return QTreeView::eventFilter(watched, event);
}

// ---- Rows ----

void FileListView::rebuilt()
{
    m_syncingExpansion = true;
    for (const QModelIndex &index : m_model->expandedIndexes())
        expand(index);
    m_syncingExpansion = false;
    m_pressIndex = QPersistentModelIndex();
    m_lastClickPath.clear();
    // A picked group that is gone leaves the picks. Only group rows are looked at, and only
    // while some are picked: a first frame of a million rows walks none of them.
    QSet<QString> stillThere;
    for (int r = 0, rows = m_pickedGroups.isEmpty() ? 0 : m_model->rowCount(); r < rows; ++r) {
        if (const FileGroup *group = m_model->groupAt(m_model->index(r, 0))) {
            const QString id = ListRows::groupRowPath(group->id);
            if (m_pickedGroups.contains(id))
                stillThere.insert(id);
        }
    }
    m_pickedGroups = stillThere;
    syncRenameField();
    maybeFitName();
}

bool FileListView::isPicked(const QModelIndex &index) const
{
    const FileGroup *group = m_model->groupAt(index.siblingAtColumn(0));
    return group && m_pickedGroups.contains(ListRows::groupRowPath(group->id));
}

QList<FileItem> FileListView::rowsForRanges() const
{
    return m_model->flattenedItems();
}

QRect FileListView::rowRect(const QString &path) const
{
    const QModelIndex index = m_model->indexOfPath(path);
    if (!index.isValid())
        return {};
    const QRect first = visualRect(index);
    return QRect(0, first.top(), viewport()->width(), first.height());
}

// A thumbnail's arrival redraws its row only where it is on screen, so only the rows on
// screen are looked through: a look-up by path would first index every row, which in a
// long folder holds this thread for over a hundred milliseconds after each new set of rows.
QRect FileListView::shownRowRect(const QString &path) const
{
    const int bottom = viewport()->height();
    for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid(); index = indexBelow(index)) {
        const QRect rect = visualRect(index);
        if (rect.top() >= bottom)
            break;
        if (m_model->pathAt(index.siblingAtColumn(0)) == path)
            return QRect(0, rect.top(), viewport()->width(), rect.height());
    }
    return {};
}

void FileListView::paintEvent(QPaintEvent *event)
{
    m_look = ViewLook::current(this);
    // Every view of a pane shares the theme's background: its content colour, else its window colour.
    const std::optional<ThemeColour> &themed = m_look.palette.content ? m_look.palette.content : m_look.palette.background;
    const QColor background = themed ? themed->color(m_look.dark) : QColor();
    if (background != m_themedBackground) {
        m_themedBackground = background;
        if (themed)
            ThemeLook::applyListBackground(this, themed);
        else
            viewport()->setPalette(QPalette());
    }
    {
        // The viewport's own background, and the theme's list background over it when it
        // has one.
        QPainter painter(viewport());
        if (!m_look.content.isValid() || m_look.content.alpha() < 255)
            painter.fillRect(event->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
        if (m_look.content.isValid())
            painter.fillRect(event->rect(), m_look.content);
    }
    auto *delegate = static_cast<ListRowDelegate *>(itemDelegate());
    delegate->beginPaint();
    QTreeView::paintEvent(event);
    // Only the rows on screen keep their thumbnails.
    const QSet<QString> drawn = delegate->takeThumbnailPaths();
    if (event->rect().contains(viewport()->rect()))
        ThumbnailLoader::shared().keepOnly(this, drawn);
}

void FileListView::hideEvent(QHideEvent *event)
{
    // A view put away lets its thumbnails go at once; a window going out of sight keeps them
    // until it says it is off screen (WindowShowing).
    if (!event->spontaneous())
        ThumbnailLoader::shared().keepOnly(this, {});
    QTreeView::hideEvent(event);
}

void FileListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const FileItem *item = m_model->itemAt(index);
    const bool selected = (item && m_pane && m_pane->selection().contains(item->path())) || isPicked(index);
    if (selected) {
        const ViewLook &look = m_look;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(look.selection);
        painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 0.5, -2, -0.5), 5, 5);
        painter->restore();
    }
    QTreeView::drawRow(painter, option, index);
}

void FileListView::syncRenameField()
{
    const QString renaming = m_pane && !m_pane->actions().renamesInPane() ? m_pane->actions().renaming() : QString();
    const QModelIndex index = renaming.isEmpty() ? QModelIndex() : m_model->indexOfPath(renaming);
    const FileItem *item = m_model->itemAt(index);
    if (!item || (m_renameField && m_renameField->path() != renaming)) {
        if (m_renameField) {
            m_renameField->hide();
            m_renameField->deleteLater();
            m_renameField = nullptr;
        }
        if (!item)
            return;
    }
    if (!m_renameField) {
        scrollTo(index);
        m_renameField = new RenameField(m_pane, *item, 13, false, viewport());
        m_renameField->show();
        m_renameField->setFocus(Qt::OtherFocusReason);
    }
    const QRect cell = visualRect(index);
    const int left = cell.left() + 4 + int(iconWidth()) + ListRowDelegate::kIconGap - 4;
    const int right = cell.right() - 4;
    const int height = m_renameField->sizeHint().height();
    m_renameField->setGeometry(left, cell.center().y() - height / 2, std::max(40, right - left), height);
}

void FileListView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    syncRenameField();
}

void FileListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    shareWidths();
    syncRenameField();
}

// Qt finds a row's place in its table by searching outward from the row it found last, and
// that search misses the first row: once it has found another row, looking up the first (as
// every paint does for the row under the pointer) walks the whole table. In a list with no
// row opened a row's place is its number, so moving the cursor looks nothing up.
void FileListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != m_model || index.parent().isValid() || !m_model->isFlat()
        || verticalScrollMode() != ScrollPerPixel || !uniformRowHeights()) {
        QTreeView::scrollTo(index, hint);
        return;
    }
    executeDelayedItemsLayout();
    const QRect area = viewport()->rect();
    const int height = indexRowSizeHint(m_model->index(0, 0));
    const QRect rect(columnViewportPosition(index.column()), index.row() * height - verticalScrollBar()->value(),
                     columnWidth(index.column()), height);
    if (rect.isEmpty()) {
        // nothing to show
    } else if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
    } else {
        const bool above = hint == EnsureVisible && (rect.top() < area.top() || area.height() < rect.height());
        const bool below = hint == EnsureVisible && rect.bottom() > area.bottom() && rect.height() < area.height();
        int value = verticalScrollBar()->value();
        if (hint == PositionAtTop || above)
            value += rect.top();
        else if (hint == PositionAtBottom || below)
            value += rect.bottom() - area.height(); // where Qt's own scroll puts it
        else if (hint == PositionAtCenter)
            value += rect.top() - (area.height() - rect.height()) / 2;
        verticalScrollBar()->setValue(value);
    }
    const int offset = header()->offset();
    const int position = header()->sectionPosition(index.column());
    const int width = header()->sectionSize(index.column());
    const int room = viewport()->width();
    if (hint == PositionAtCenter)
        horizontalScrollBar()->setValue(std::max(0, position - (room - width) / 2));
    else if (width > room || position - offset < 0)
        horizontalScrollBar()->setValue(position);
    else if (position - offset + width > room)
        horizontalScrollBar()->setValue(position - room + width);
}

// A range of rows changing its values (folder sizes arriving) in a list with no row opened
// changes no row's height and no row's opener, and its place is its number. Qt's tree would
// look every row of the range up by the search above, leaving its last row found among them:
// the next paint's look-up of the first row, under the pointer, then walks the whole table.
void FileListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (topLeft == bottomRight || topLeft.model() != m_model || topLeft.parent().isValid() || !m_model->isFlat()
        || !uniformRowHeights() || verticalScrollMode() != ScrollPerPixel) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (isVisible()) {
        // Every cell of a row is as tall (what Qt's uniform rows take from the first row),
        // so one cell is measured, not each column's.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const int height = itemDelegate()->sizeHint(option, m_model->index(0, 0)).height();
        const int offset = verticalScrollBar()->value();
        const qint64 top = qint64(topLeft.row()) * height - offset;
        const qint64 bottom = qint64(bottomRight.row() + 1) * height - offset;
        const QRect area = viewport()->rect();
        if (bottom > area.top() && top < area.bottom() + 1)
            viewport()->update(QRect(0, int(std::max<qint64>(top, area.top())), area.width(),
                                     int(std::min<qint64>(bottom, area.bottom() + 1) - std::max<qint64>(top, area.top()))));
    }
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
}

void FileListView::updateGeometries()
{
    QTreeView::updateGeometries();
    syncRenameField();
}
