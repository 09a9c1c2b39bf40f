/*
 * Shows the results of a find in a pane as one of three pages: files grouped by folder, a
 * searching page, or a notice that nothing was found. Signals from the pane, the find and the
 * index lead to refresh(), which picks the page; fillList() rebuilds the rows and stores in their
 * roles what FoundRowDelegate draws. Selection runs both ways: filling takes it from the pane,
 * pushSelection() hands the user's picks back, and m_filling keeps the first from setting off the
 * second. FoundList asks the shared loader for thumbnails while painting and keeps those in view.
 */
#include "browser/search/views/FoundView.h"

#include "platform/PathText.h"

#include "browser/model/DirectoryModel.h"
#include "platform/ComputerSearch.h"
#include "browser/search/PaneFind.h"
#include "browser/search/SearchIndex.h"
#include "browser/views/NotePage.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/ItemDrag.h"
#include "browser/views/ListRows.h"
#include "browser/views/Spinner.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "browser/views/WindowShowing.h"
#include "browser/preview/ThumbnailLoader.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// Points: the file icon, the space between a row's parts, and the rows' heights.
constexpr int kIconSide = 26;
constexpr int kFoundViewGap = 10;
constexpr int kFileRowHeight = 44;
constexpr int kFolderRowHeight = 28;
constexpr int kHeaderRowHeight = 26;

// Writes the home folder as "~": with a home of "/home/user", "/home/user/Docs" becomes "~/Docs".
// The slash is part of the test, so "/home/user2" is left as it is.
QString shortPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}


// The list of found files: a drag of picked rows hands over their files as a pane's does.
// A picture's row shows its thumbnail once made; only the rows on screen keep theirs, and
// none while the list or its window is out of sight.
class FoundList : public QListWidget {
public:
    // `paths` is called when a drag starts rather than stored, so the drag carries the selection
    // of that moment.
    FoundList(std::function<QStringList()> paths, QWidget *parent) : QListWidget(parent), m_paths(std::move(paths))
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        // The loader is shared, so the signal may be about a picture of another view; only a path
        // this list keeps or has just drawn is worth a repaint.
        connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
            if (m_kept.contains(path) || m_drawn.contains(path))
                viewport()->update();
        });
        // Once the window is back in sight, the repaint draws the rows again, and drawing them is
        // what asks for the thumbnails anew.
        WindowShowing::follow(this, [this](bool showing) {
            if (!showing)
                keep({});
            viewport()->update();
        });
    }
    ~FoundList() override { ThumbnailLoader::shared().release(this); }

    // The thumbnail of a found file for an icon of `pixels`, when it is made and may show.
    std::optional<QImage> thumbnail(const QModelIndex &index, const QSize &pixels) const
    {
        // A list that is out of sight must not ask, or it would take up again what keep({}) has
        // let go.
        if (!index.data(FoundView::kThumbnailRole).toBool() || !isVisible() || !WindowShowing::of(this))
            return std::nullopt;
        const QString path = index.data(FoundView::kPathRole).toString();
        // Noted before the loader answers, so a picture that isn't made yet is still known here
        // when ready() names it.
        m_drawn.insert(path);
        return ThumbnailLoader::shared().thumbnail(path, index.data(FoundView::kModifiedRole).toLongLong(), pixels);
    }

protected:
    void startDrag(Qt::DropActions) override
    {
        // Which paths are folders comes from the rows' own data, so the drag needs no look at the
        // disk for it.
        QSet<QString> folders;
        for (const QListWidgetItem *item : selectedItems()) {
            if (item->data(FoundView::kFolderRole).toBool())
                folders.insert(item->data(FoundView::kPathRole).toString());
        }
        ItemDrag::start(this, m_paths(), [&folders](const QString &path) { return folders.contains(path); });
    }
    // While the rows are painted, the delegate calls thumbnail(), which gathers their paths in
    // m_drawn. The set is complete only when the whole viewport was painted. After a repaint of a
    // single row it would hold one path at most, and keep() would drop the thumbnails of the other
    // rows still on screen.
    void paintEvent(QPaintEvent *event) override
    {
        m_drawn.clear();
        QListWidget::paintEvent(event);
        if (event->rect().contains(viewport()->rect()))
            keep(std::exchange(m_drawn, {}));
    }
    void hideEvent(QHideEvent *event) override
    {
        // Put away, the list lets its thumbnails go at once; its window going out of sight
        // keeps them until the window says it is off screen.
        if (!event->spontaneous())
            keep({});
        QListWidget::hideEvent(event);
    }

private:
    void keep(const QSet<QString> &paths)
    {
        m_kept = paths;
        ThumbnailLoader::shared().keepOnly(this, paths);
    }

    std::function<QStringList()> m_paths;
    // The paths last handed to the loader as the ones this list wants kept.
    QSet<QString> m_kept;
    // Filled from thumbnail(), which is const because the delegate reaches the list through a
    // const pointer.
    mutable QSet<QString> m_drawn;
};

// Draws the list's three kinds of rows: the header, a folder's heading and a found file
// with its name, its matching line (the words picked out) and its date.
class FoundRowDelegate : public QStyledItemDelegate {
public:
    // `words` is asked at each paint, so the words picked out follow the search without a new
    // delegate.
    FoundRowDelegate(std::function<QString()> words, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_words(std::move(words))
    {
    }

    // Only the heights differ by kind. The width is a nominal 100, since paint() cuts its texts to
    // the row it is given.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        switch (FoundView::RowKind(index.data(FoundView::kKindRole).toInt())) {
        case FoundView::RowKind::header: return {100, kHeaderRowHeight};
        case FoundView::RowKind::problem: return {100, kHeaderRowHeight};
        case FoundView::RowKind::folder: return {100, kFolderRowHeight};
        case FoundView::RowKind::file: break;
        }
        return {100, kFileRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ViewLook look = ViewLook::current(qobject_cast<QWidget *>(parent()));
        // The view paints its rows with one painter, so a font, pen or brush left set here would
        // carry over into the next row.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(12, 0, -12, 0);
        const auto kind = FoundView::RowKind(index.data(FoundView::kKindRole).toInt());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (kind == FoundView::RowKind::header) {
            painter->setFont(ViewLook::font(12));
            painter->setPen(look.secondary);
            painter->drawText(row, Qt::AlignVCenter | Qt::AlignLeft,
                              painter->fontMetrics().elidedText(text, Qt::ElideRight, row.width()));
        } else if (kind == FoundView::RowKind::problem) {
            // A failure: the error look, as toasts draw it.
            const QColor red(0xFF, 0x3B, 0x30);
            const QRect symbol(row.left(), row.center().y() - 7, 14, 14);
            painter->drawPixmap(symbol, Symbols::pixmap(QStringLiteral("exclamationmark.triangle"), 14, red,
                                                        painter->device()->devicePixelRatioF()));
            painter->setFont(ViewLook::font(12));
            painter->setPen(look.primary);
            // The label starts 20 in: 14 for the symbol and 6 of space.
            const QRect label = row.adjusted(20, 0, 0, 0);
            painter->drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                              painter->fontMetrics().elidedText(text, Qt::ElideRight, label.width()));
        } else if (kind == FoundView::RowKind::folder) {
            const QRect symbol(row.left(), row.center().y() - 7, 14, 14);
            painter->drawPixmap(symbol, Symbols::pixmap(QStringLiteral("folder"), 14, look.secondary,
                                                        painter->device()->devicePixelRatioF()));
            painter->setFont(ViewLook::font(12, QFont::DemiBold));
            painter->setPen(look.primary);
            const QRect label = row.adjusted(20, 0, 0, 0);
            // Cut in the middle, so that both the start of the path and the folder's own name stay
            // readable.
            painter->drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                              painter->fontMetrics().elidedText(text, Qt::ElideMiddle, label.width()));
        } else {
            paintFile(*painter, option, index, row, look, text);
        }
        painter->restore();
    }

private:
    void paintFile(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index, const QRect &row,
                   const ViewLook &look, const QString &name) const
    {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            QColor fill = look.accent;
            fill.setAlphaF(0.2);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 5, 5);
        }
        const QRect icon(row.left(), row.center().y() - kIconSide / 2, kIconSide, kIconSide);
        const qreal ratio = painter.device()->devicePixelRatioF();
        // Holds only because FoundView creates this delegate with its FoundList as the parent;
        // with another kind of parent the cast would be undefined behaviour.
        const auto *list = static_cast<const FoundList *>(parent());
        // Asked for in device pixels: on a screen with a ratio of 2, the icon of 26 needs a
        // picture of 52 by 52.
        if (const auto thumbnail = list->thumbnail(index, QSize(kIconSide, kIconSide) * ratio)) {
            // Scaled to fit the icon's square, as the icon itself stands.
            const QSizeF shown = QSizeF(thumbnail->size()).scaled(QSizeF(icon.size()), Qt::KeepAspectRatio);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Centred in the square: a thumbnail of 52 by 26 is drawn 26 by 13 and starts 6.5
            // below the icon's top.
            painter.drawImage(QRectF(QRectF(icon).center() - QPointF(shown.width(), shown.height()) / 2, shown), *thumbnail);
        } else {
            SystemFolderIcon::fileIconForName(name).paint(&painter, icon);
        }

        const QString date = index.data(FoundView::kDateRole).toString();
        painter.setFont(ViewLook::font(12));
        // The date is measured first and gets its full width at the right; the name and the line
        // share what is left between it and the icon.
        const int dateWidth = painter.fontMetrics().horizontalAdvance(date);
        const QRect dateRect(row.right() - dateWidth, row.top(), dateWidth, row.height());
        painter.setPen(look.secondary);
        painter.drawText(dateRect, Qt::AlignVCenter | Qt::AlignRight, date);

        const int left = icon.right() + kFoundViewGap;
        // Held at 0 for a row too narrow for icon and date, where the difference would be
        // negative.
        const int width = std::max(0, dateRect.left() - 8 - left);
        const QString line = index.data(FoundView::kLineRole).toString();
        const QFont nameFont = ViewLook::font(13, QFont::DemiBold);
        const QFont lineFont = ViewLook::font(12);
        const int nameHeight = QFontMetrics(nameFont).height();
        const int lineHeight = line.isEmpty() ? 0 : QFontMetrics(lineFont).height() + 2;
        // Name and line are centred as one block. Without a line, lineHeight is 0 and the name
        // stands alone in the middle.
        const int top = row.center().y() - (nameHeight + lineHeight) / 2;
        painter.setFont(nameFont);
        painter.setPen(look.primary);
        painter.drawText(QRect(left, top, width, nameHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(name, Qt::ElideMiddle, width));
        if (line.isEmpty())
            return;

        // The line cut at its end, with every occurrence of every word bold in the primary colour.
        const QString shown = QFontMetrics(lineFont).elidedText(line, Qt::ElideRight, width);
        QList<QTextLayout::FormatRange> formats;
        // Looked up in the cut text, not the whole line, so that the ranges fit the text the
        // layout holds.
        for (const auto &[start, length] : ComputerSearch::occurrences(shown, m_words())) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            range.format.setFontWeight(QFont::Bold);
            range.format.setForeground(look.primary);
            formats.append(range);
        }
        QTextLayout layout(shown, lineFont);
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        // The text was cut by the regular font's widths, and the bold words make it wider. Twice
        // the width leaves room for that: only this one line is created, so words wrapped past it
        // would not be drawn.
        textLine.setLineWidth(width * 2);
        layout.endLayout();
        painter.setPen(look.secondary);
        layout.draw(&painter, QPointF(left, top + nameHeight + 2));
    }

    std::function<QString()> m_words;
};

} // namespace

// Builds the list and the searching page once and leaves the notice to refresh(), which makes it
// when it is needed. The connections come before the closing refresh(), which picks the first page
// from the state the find is already in.
FoundView::FoundView(DirectoryModel *pane, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_find(PaneFind::of(pane))
{
    setObjectName(QStringLiteral("foundView"));
    m_stack = new QStackedLayout(this);
    m_list = new FoundList([this] { return dragPaths(); }, this);
    m_list->setObjectName(QStringLiteral("foundList"));
    m_list->setAccessibleName(tr("Found files"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    // The list must be the parent: the delegate takes its look from it and casts it to FoundList
    // to get thumbnails.
    m_list->setItemDelegate(new FoundRowDelegate([this] { return words(); }, m_list));
    // Rows are 26, 28 or 44 high; with uniform sizes the view would measure one row and use its
    // height for the rest.
    m_list->setUniformItemSizes(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    m_stack->addWidget(m_list);

    auto *searching = new QWidget(this);
    auto *column = new QVBoxLayout(searching);
    column->addStretch(1);
    m_spinner = new Spinner(searching, 20, 2.5);
    m_spinner->setFixedSize(28, 28);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    auto *label = new QLabel(tr("Searching inside files…"), searching);
    label->setObjectName(QStringLiteral("title"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    searching->setAccessibleName(label->text());
    m_stack->addWidget(searching);
    // From here on the member stands for the whole searching page, not the wheel in it, because
    // refresh() hands it to the stack, which can only show a widget that was added to it.
    m_spinner = searching;

    connect(m_list, &QListWidget::itemSelectionChanged, this, &FoundView::pushSelection);
    // Activating a row opens everything selected in the pane, so Return on three picked files
    // opens all three. The activated row alone is opened when the pane has no selection; headings
    // and notes do nothing.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (m_pane && item && RowKind(item->data(kKindRole).toInt()) == RowKind::file)
            m_pane->opening().openItems(m_pane->selection().isEmpty() ? QSet<QString>{item->data(kPathRole).toString()}
                                                            : m_pane->selection().paths());
    });
    // The menu is filled by the hook from the pane's selection, not from the row under the
    // pointer. With no hook set, or nothing added by it, no menu appears.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const auto &filler = BrowserHooks::menuFiller();
        if (!filler || !m_pane)
            return;
        QMenu menu(this);
        const QSet<QString> selection = m_pane->selection().paths();
        filler(menu, m_pane, selection);
        if (!menu.isEmpty())
            menu.exec(m_list->viewport()->mapToGlobal(point));
    });
    // Each of these can change which page is right or what it says. refresh() works everything out
    // afresh, so several signals in a row only repeat the work.
    for (auto signal : {&DirectoryModel::foundChanged, &DirectoryModel::isFindingChanged, &DirectoryModel::openedChanged,
                        &DirectoryModel::shownItemsReset})
        connect(pane, signal, this, &FoundView::refresh);
    connect(m_find, &PaneFind::changed, this, &FoundView::refresh);
    if (SearchIndex *index = PaneFind::index())
        connect(index, &SearchIndex::stateChanged, this, &FoundView::refresh);
    refresh();
}

FoundView::~FoundView() = default;

// The text of the search the pane shows now. Empty when the pane is gone or has something other
// than a search open, and then no words are picked out in the rows.
QString FoundView::words() const
{
    if (m_pane && m_pane->opened() && m_pane->opened()->kind == OpenedPlace::Kind::search)
        return m_pane->opened()->text;
    return {};
}

// Empty means there is nothing to report, which also covers having no index at all. The callers
// test for that before they add a row or choose the notice's text.
QString FoundView::indexProblem() const
{
    const SearchIndex *index = PaneFind::index();
    if (!index || index->state() != SearchIndex::State::unavailable)
        return {};
    return tr("The search index can't be used now, so the folders were searched directly.");
}

// The text at the top of the current page: the first row of the list, or on the other pages the
// label with the object name "title".
QString FoundView::headline() const
{
    if (m_stack->currentWidget() == m_list)
        return m_list->count() ? m_list->item(0)->text() : QString();
    if (auto *title = m_stack->currentWidget()->findChild<QLabel *>(QStringLiteral("title")))
        return title->text();
    return {};
}

// Results come before progress: as soon as one file is found the list shows, even while the find
// goes on. The searching page needs a running find with no results yet, and the notice a find that
// ended with none.
void FoundView::refresh()
{
    if (!m_pane || !m_find)
        return;
    QWidget *wanted = nullptr;
    if (!m_pane->found().isEmpty()) {
        fillList();
        wanted = m_list;
    } else if (m_pane->isFinding()) {
        wanted = m_spinner;
    } else {
        if (m_notice)
            m_notice->deleteLater();
        const QString problem = indexProblem();
        // Made anew each time, since its text depends on the words and on the state of the index.
        m_notice = NotePage::make(this, QStringLiteral("doc.text.magnifyingglass"),
                               tr("No file has “%1” in its name or inside").arg(words()),
                               !problem.isEmpty() ? problem
                                                  : tr("Quendo looked with its search index. "
                                                       "Hidden folders, the system's folders, and "
                                                       "words inside pictures, aren't searched."));
        m_stack->addWidget(m_notice);
        wanted = m_notice;
    }
    // Keep the keyboard where it was: a new notice takes it only from the page it replaces.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    // The focus is looked up before this switch because a page that gets hidden loses it, and
    // afterwards nobody could tell that the keyboard was in this view.
    m_stack->setCurrentWidget(wanted);
    if (hadFocus && wanted == m_list)
        m_list->setFocus(Qt::OtherFocusReason);
}

void FoundView::fillList()
{
    // Clearing the list and selecting rows both signal a changed selection. Without this flag,
    // clear() would make pushSelection() empty the pane's selection before it is read below, and
    // the picked files would be lost at each refresh.
    m_filling = true;
    m_list->clear();
    const QList<PaneFind::FolderGroup> groups = m_find->foundByFolder();
    int count = 0;
    for (const PaneFind::FolderGroup &group : groups)
        count += int(group.items.size());
    // A scope is named by its last folder, so "/home/user/Docs" reads "Docs". The root "/" has no
    // last part and is shown as the whole path. No scope means the whole computer.
    const std::optional<QString> scope = m_find->findScope();
    const QString where = scope ? tr("in “%1” and the folders in it").arg(QFileInfo(*scope).fileName().isEmpty()
                                                                            ? *scope
                                                                            : QFileInfo(*scope).fileName())
                                : tr("on this computer");
    auto *header = new QListWidgetItem(tr("Files with “%1” in the name or inside, %2: %3").arg(words(), where).arg(count));
    header->setData(kKindRole, int(RowKind::header));
    // Enabled but not selectable, like the problem, note and folder rows below, so selecting
    // everything picks files only.
    header->setFlags(Qt::ItemIsEnabled);
    // Has to stay the first row, as headline() reads item 0.
    m_list->addItem(header);
    // The system's limit on watches left some folders to be looked at only now and then: say
    // so, rather than let a missing new file look like a file that isn't there.
    if (const QString problem = indexProblem(); !problem.isEmpty()) {
        auto *row = new QListWidgetItem(problem);
        row->setData(kKindRole, int(RowKind::problem));
        row->setFlags(Qt::ItemIsEnabled);
        row->setToolTip(problem);
        m_list->addItem(row);
    }
    if (SearchIndex *index = PaneFind::index(); index && index->unwatchedFolders() > 0) {
        auto *late = new QListWidgetItem(tr("Some folders are looked at again only every minute, so a file "
                                            "changed there just now may be missing."));
        // Given the header's kind to be drawn in the same quiet look; it is a note, not a failure.
        late->setData(kKindRole, int(RowKind::header));
        late->setFlags(Qt::ItemIsEnabled);
        m_list->addItem(late);
    }
    // One copy for the whole fill, against which each file's row is checked.
    const QSet<QString> selection = m_pane->selection().paths();
    for (const PaneFind::FolderGroup &group : groups) {
        auto *folder = new QListWidgetItem(PathText::shown(shortPath(group.folder)));
        folder->setData(kKindRole, int(RowKind::folder));
        folder->setFlags(Qt::ItemIsEnabled);
        m_list->addItem(folder);
        for (const FileItem &item : group.items) {
            const QString name = PathText::shown(item.name);
            auto *row = new QListWidgetItem(name);
            row->setData(kKindRole, int(RowKind::file));
            // The real path, where the row's text is a form made for showing. Opening, dragging
            // and selecting go by this role.
            row->setData(kPathRole, item.path());
            row->setData(kFolderRole, item.isFolder);
            row->setData(kThumbnailRole, TilePainter::showsThumbnail(item));
            // Handed to the loader with the path when the thumbnail is asked for; a file without a
            // known time gets 0.
            row->setData(kModifiedRole, item.modified ? item.modified->toSecsSinceEpoch() : qint64(0));
            const QString line = m_find->foundLines().value(item.path());
            row->setData(kLineRole, line);
            row->setData(kDateRole, ListRows::listDateText(item.modified));
            // A screen reader hears the name and the matching line, such as "notes.txt, buy milk",
            // and the name alone when no line was found.
            row->setData(Qt::AccessibleTextRole, line.isEmpty() ? name : name + QStringLiteral(", ") + line);
            m_list->addItem(row);
            // Only after addItem(): an item that is in no list ignores setSelected().
            row->setSelected(selection.contains(item.path()));
        }
    }
    m_filling = false;
}

// Goes through the rows from top to bottom, so the dragged files come in the order they are shown,
// not the order they were picked in.
QStringList FoundView::dragPaths() const
{
    QStringList paths;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        if (item->isSelected() && RowKind(item->data(kKindRole).toInt()) == RowKind::file)
            paths.append(item->data(kPathRole).toString());
    }
    return paths;
}

// Replaces the pane's selection with the picked file rows; with none picked, the pane's selection
// becomes empty. Changes made by fillList() are passed over, since they came from the pane in the
// first place.
void FoundView::pushSelection()
{
    if (m_filling || !m_pane)
        return;
    QSet<QString> paths;
    for (QListWidgetItem *item : m_list->selectedItems())
        if (RowKind(item->data(kKindRole).toInt()) == RowKind::file)
            paths.insert(item->data(kPathRole).toString());
    m_pane->selection().set(paths);
}

// Sees the list's keys before the list does, which would take Space for its own selecting. Only
// the bare keys are caught, so combinations such as Ctrl+Space still reach the list.
bool FoundView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress && m_pane) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            m_pane->opening().togglePeek();
            return true;
        }
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            leave();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Covers Escape when the keyboard is not in the list, as on the searching page or the notice: a
// key no child accepts ends up here.
void FoundView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_pane) {
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FoundView::leave()
{
    // Escape leaves the results for the folder they stood in for, as Back would.
    if (m_find)
        m_find->cancelFind();
    // Only a search is closed, so a pane that has moved on to another opened place keeps it.
    if (m_pane && m_pane->opened() && m_pane->opened()->kind == OpenedPlace::Kind::search)
        m_pane->closeOpened();
}
