/*
 * Lays out the open shelf: the holding well on the left, the pinned folders' tiles on the right
 * and a one-line footer below. It keeps no copy of the folders, held files or notices, but reads
 * them afresh from the shared objects when their signals arrive. A change of folders replaces the
 * tiles and ends in relayout, which places every child, fixes the widget's size and announces a
 * new one through sizeChanged. Opening takes the keyboard focus and starts a delayed recheck of
 * the folders and held files. Escape, a folder's number or a stray click hides the shelf through
 * the model.
 */
#include "shelf/views/ShelfView.h"
#include "settings/views/ViewColours.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/Clock.h"
#include "platform/PathText.h"
#include "settings/ThemePalette.h"
#include "shelf/HeldFiles.h"
#include "shelf/NotchSpot.h"
#include "shelf/ShelfModel.h"
#include "shelf/views/FolderTile.h"
#include "shelf/views/HoldingWell.h"
#include "shelf/views/ShelfLook.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The context given here is the key under which translations are looked up, so changing it would
// detach the existing ones. Without a translation the source text comes back.
QString viewTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("ShelfView", text, comment);
}

// relayout places the children with these, while the size of the whole comes from ShelfGeometry; a
// change here has to agree with the sums made there.
constexpr int kShelfMargin = 20;
constexpr int kShelfBottom = 14;
constexpr int kShelfGap = 12;
constexpr int kShelfFooter = 26;
constexpr int kShelfHoldingGap = 16;
constexpr int kShelfColumns = 5;
constexpr int kShelfTileGap = 8;
constexpr int kShelfHeadingHeight = 16;
// Three rows of tiles; more scroll inside them.
constexpr int kShelfScrollHeight = 352;
// Counts folders without the pin tile: 14 folders and the pin tile fill three rows of five
// exactly, and the 15th folder starts a fourth row.
constexpr int kShelfScrollsFrom = 15;

void shelfLabelColour(QLabel *label, const QColor &c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

}

// Members are initialised in the order the class declares them, not the order written here:
// m_footer has to be declared before the labels and button it parents, and m_gridHolder before
// m_grid.
ShelfView::ShelfView(ShelfModel &model, SavedFolders &pinned, QWidget *parent)
    : QWidget(parent), m_model(model), m_pinned(pinned), m_well(new HoldingWell(model, this)),
      m_heading(new QLabel(this)), m_hint(new QLabel(this)), m_scroll(new QScrollArea(this)),
      m_gridHolder(new QWidget), m_grid(new QGridLayout(m_gridHolder)), m_footer(new QWidget(this)),
      m_footerLead(new QLabel(m_footer)), m_footerText(new QLabel(m_footer)), m_footerRest(new QLabel(m_footer)),
      m_undo(new QPushButton(m_footer))
{
    setObjectName(QStringLiteral("shelfView"));
    setAccessibleName(viewTr("Drop Shelf"));
    setFocusPolicy(Qt::StrongFocus);
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, ShelfLook::brightText());
    dark.setColor(QPalette::ButtonText, ShelfLook::brightText());
    setPalette(dark);

    m_heading->setObjectName(QStringLiteral("foldersHeading"));
    QFont heading = ShelfLook::font(11, QFont::Bold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    heading.setCapitalization(QFont::AllUppercase);
    m_heading->setFont(heading);
    shelfLabelColour(m_heading, ShelfLook::dimText());
    m_hint->setObjectName(QStringLiteral("foldersHint"));
    m_hint->setFont(ShelfLook::font(11));
    shelfLabelColour(m_hint, ShelfLook::dimText());
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kShelfTileGap);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_gridHolder->setObjectName(QStringLiteral("shelfFolders"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The tray shows through the scroll area: nothing of it paints a background.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_gridHolder);
    // Has to follow setWidget, which turns the held widget's background filling on.
    m_gridHolder->setAutoFillBackground(false);

    // The footer: one line, its content a little below its top edge.
    m_footer->setObjectName(QStringLiteral("shelfFooter"));
    auto *line = new QHBoxLayout(m_footer);
    line->setContentsMargins(0, 6, 0, 0);
    line->setSpacing(12);
    m_footerLead->setFont(ShelfLook::font(11, QFont::DemiBold));
    shelfLabelColour(m_footerLead, ShelfLook::dimText());
    m_footerText->setFont(ShelfLook::font(12));
    // Rich text lets the key hints be bold, so any other text has to be escaped before it is set.
    m_footerText->setTextFormat(Qt::RichText);
    m_footerRest->setFont(ShelfLook::font(12));
    shelfLabelColour(m_footerRest, ShelfLook::dimText());
    m_undo->setObjectName(QStringLiteral("shelfUndo"));
    m_undo->setText(viewTr("Undo", "The Drop Shelf's button that undoes the last drop on a pinned folder"));
    m_undo->setCursor(Qt::PointingHandCursor);
    m_undo->setFont(ShelfLook::font(12, QFont::DemiBold));
    m_undo->setFixedHeight(22);
    const ThemePalette theme = ThemePalette::current();
    m_undo->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 11px; "
                                         "padding: 0 10px; }")
                              .arg(theme.onAccent.color().name(), ViewColours::accentFill().name()));
    connect(m_undo, &QPushButton::clicked, &m_model, &ShelfModel::undoLastDrop);
    line->addWidget(m_footerLead);
    // The stretch gives this label all spare width, which keeps what follows it at the right edge.
    line->addWidget(m_footerText, 1);
    line->addWidget(m_undo);
    line->addWidget(m_footerRest);

    connect(&pinned, &SavedFolders::favoritesChanged, this, &ShelfView::rebuildTiles);
    // Held files alter only heights here, so the tiles stay and just the geometry is worked out
    // again.
    connect(&model.holding(), &HeldFiles::itemsChanged, this, &ShelfView::relayout);
    connect(&model, &ShelfModel::spotChanged, this, &ShelfView::relayout);
    connect(&model, &ShelfModel::fileDragUnderwayChanged, this, [this] {
        refreshHeading();
        refreshFooter();
    });
    connect(&model, &ShelfModel::lastDropChanged, this, &ShelfView::refreshFooter);
    connect(&model, &ShelfModel::noteChanged, this, &ShelfView::refreshFooter);
    connect(&model, &ShelfModel::openChanged, this, &ShelfView::opened);
    // Signals report only later changes, so the first state is filled in by hand. The tiles come
    // first because their relayout gives the footer the width that refreshFooter measures against.
    rebuildTiles();
    refreshHeading();
    refreshFooter();
}

double ShelfView::topInset() const
{
    return m_model.spot() ? ShelfGeometry::topInset(*m_model.spot()) : 12;
}

QSize ShelfView::contentSize() const
{
    return ShelfGeometry::contentSize(int(m_pinned.favorites().size()), int(m_model.holding().items().size()),
                                      topInset())
        .toSize();
}

void ShelfView::rebuildTiles()
{
    // takeAt hands over the layout item, and deleting that does not delete its widget. The old
    // tile is hidden at once so that it never shows beside its replacement, and deleteLater keeps
    // it alive until the event loop runs, in case the change began in one of its own handlers.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<SavedFolders::Favorite> folders = m_pinned.favorites();
    // Tiles fill row by row: index 7 lands in row 1, column 2.
    for (int i = 0; i < folders.size(); ++i)
        m_grid->addWidget(new FolderTile(m_model, m_pinned, folders.at(i), i, m_gridHolder), i / kShelfColumns, i % kShelfColumns);
    // The pin tile takes the cell after the last folder: with 10 folders that is row 2, column 0,
    // and with none it is the first cell.
    m_grid->addWidget(new PinTile(m_pinned, m_gridHolder), int(folders.size()) / kShelfColumns,
                      int(folders.size()) % kShelfColumns);
    relayout();
}

void ShelfView::relayout()
{
    const QSize size = contentSize();
    const int top = int(std::round(topInset()));
    const int pinned = int(m_pinned.favorites().size());
    // The well and the folder area share one row, as tall as the taller of the two, and the footer
    // hangs below it.
    const int mainRow = int(std::max(ShelfGeometry::holdingHeight(int(m_model.holding().items().size())),
                                     ShelfGeometry::folderAreaHeight(pinned)));
    m_well->setGeometry(kShelfMargin, top, HoldingWell::kWidth, mainRow);
    m_well->setRowHeight(mainRow);
    const int x = kShelfMargin + HoldingWell::kWidth + kShelfHoldingGap;
    const int width = size.width() - x - kShelfMargin;
    m_heading->setGeometry(x, top, width / 2, kShelfHeadingHeight);
    // Taking the remainder rather than half again loses no pixel: a width of 401 splits into 200
    // and 201.
    m_hint->setGeometry(x + width / 2, top, width - width / 2, kShelfHeadingHeight);
    // Rounds up, counting the pin tile: 4 folders give 9 / 5 = 1 row, 5 give 10 / 5 = 2.
    const int rows = (pinned + 1 + kShelfColumns - 1) / kShelfColumns;
    const int gridHeight = rows * FolderTile::kSize.height() + (rows - 1) * kShelfTileGap;
    m_gridHolder->setFixedSize(kShelfColumns * FolderTile::kSize.width() + (kShelfColumns - 1) * kShelfTileGap, gridHeight);
    // The grid holder keeps its full height either way; only the window onto it is capped.
    const bool scrolls = pinned >= kShelfScrollsFrom;
    m_scroll->setGeometry(x, top + kShelfHeadingHeight + 8, width, scrolls ? kShelfScrollHeight : gridHeight);
    m_scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_footer->setGeometry(kShelfMargin, top + mainRow + kShelfGap, size.width() - 2 * kShelfMargin, kShelfFooter);
    // Emitted after the new size is set, so a listener reads the current one, and not at all when
    // the size stays the same.
    if (this->size() != size) {
        setFixedSize(size);
        Q_EMIT sizeChanged();
    }
    // paintEvent draws its line at the footer's position, which this may have moved.
    update();
}

void ShelfView::refreshHeading()
{
    const bool dragging = m_model.fileDragUnderway();
    m_heading->setText(HeldFiles::foldersHeading(dragging));
    m_hint->setText(HeldFiles::foldersHint(dragging));
}

// The footer's full text, unshortened and without markup. The order of precedence is the same as
// in refreshFooter and the two must stay in step: last drop, note, file drag, then rest.
QString ShelfView::footerText() const
{
    if (m_model.lastDrop())
        return m_model.lastDrop()->text;
    if (m_model.note())
        return *m_model.note();
    if (m_model.fileDragUnderway())
        return HeldFiles::dragFooter();
    return HeldFiles::restFooter();
}

void ShelfView::refreshFooter()
{
    // The fallback serves while the footer has no width yet.
    const int width = m_footer->width() > 0 ? m_footer->width() : 818;
    const auto elided = [](const QLabel *label, const QString &text, int room, Qt::TextElideMode mode) {
        return label->fontMetrics().elidedText(text, mode, std::max(40, room));
    };
    // Everything optional is hidden first, so each branch shows only what it needs and nothing
    // lingers from the previous state.
    m_footerLead->hide();
    m_undo->hide();
    m_footerRest->hide();
    if (const auto &drop = m_model.lastDrop()) {
        m_footerLead->setText(viewTr("Just now", "The Drop Shelf's footer before the last drop's notice").toUpper());
        m_footerLead->show();
        m_undo->show();
        shelfLabelColour(m_footerText, ShelfLook::brightText());
        // Shortened before escaping: the other way round, the cut could fall inside an entity such
        // as &amp; and the width would count its letters. The 180 pixels leave room for the lead
        // and Undo, so a footer of 818 gives the text 638.
        m_footerText->setText(elided(m_footerText, drop->text, width - 180, Qt::ElideMiddle).toHtmlEscaped());
    } else if (const auto &note = m_model.note()) {
        shelfLabelColour(m_footerText, ShelfLook::dimText());
        m_footerText->setText(elided(m_footerText, *note, width, Qt::ElideMiddle).toHtmlEscaped());
    } else if (m_model.fileDragUnderway()) {
        shelfLabelColour(m_footerText, ShelfLook::dimText());
        m_footerText->setText(elided(m_footerText, HeldFiles::dragFooter(), width, Qt::ElideRight).toHtmlEscaped());
    } else {
        shelfLabelColour(m_footerText, ShelfLook::dimText());
        // Set unescaped because it is markup itself; the keys it names are the ones keyPressEvent
        // handles.
        m_footerText->setText(viewTr("<b>1–9</b> Open&nbsp;&nbsp;&nbsp;<b>Esc</b> Close",
                                     "The Drop Shelf's key hints; the keys are bold"));
        m_footerRest->setText(HeldFiles::restFooter());
        m_footerRest->show();
    }
    // Carries the whole text even where the label shows a shortened one.
    m_footer->setAccessibleName(footerText());
}

void ShelfView::opened()
{
    if (!m_model.isOpen())
        return;
    setFocus(Qt::OtherFocusReason);
    // Reopening within the delay replaces the waiting recheck, so at most one is pending; zero
    // means none.
    if (m_recheck)
        Clock::shared().cancel(m_recheck);
    // Missing folders and files show as such a moment after the shelf opens.
    m_recheck = Clock::shared().after(kRecheckDelay, this, [this] {
        // Cleared first, so that a later opening does not cancel a timer that has already fired.
        m_recheck = 0;
        if (!m_model.isOpen())
            return;
        m_pinned.refresh();
        m_model.holding().refresh();
    });
}

void ShelfView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_model.hide();
        event->accept();
        return;
    }
    bool number = false;
    // Keys that type no number leave the flag false. With three folders, "4" and "0" also fall
    // through to the base class.
    const int n = event->text().toInt(&number);
    if (number && n >= 1 && n <= 9 && n <= m_pinned.favorites().size()) {
        const SavedFolders::Favorite folder = m_pinned.favorites().at(n - 1);
        // The folder, counted from 1 on the keyboard and from 0 in the list, is recorded before
        // hiding, so whatever hide sets off already finds it.
        m_model.setPendingOpen(PathText::fileUrl(folder.resolvedPath()));
        m_model.hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShelfView::mousePressEvent(QMouseEvent *event)
{
    // A click that no tile, row or button took hides the shelf.
    m_model.hide();
    // Accepting stops the click from travelling on to a parent widget.
    event->accept();
}

void ShelfView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The footer's top line.
    painter.fillRect(QRectF(m_footer->x(), m_footer->y(), m_footer->width(), 1), QColor(255, 255, 255, 26));
}
