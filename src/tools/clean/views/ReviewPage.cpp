/*
 * Joins a header, a list and its model into one page and keeps which cards are open. New
 * suggestions and folds go through rebuild(), which makes a fresh layout, resets the model with
 * it, then restores the current line, the scroll place, the heading's controls and the tab order.
 * Ticks change no line's place, so they just refresh the tick states and the header. Anything that
 * holds a line, card or index across a rebuild holds something out of date, which is why ids and
 * paths are copied first.
 */
#include "tools/clean/views/ReviewPage.h"

#include "settings/ThemeTypeface.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/views/CleanLook.h"
#include "tools/clean/views/ReviewDelegate.h"
#include "tools/clean/views/ReviewHeader.h"
#include "tools/clean/views/ReviewList.h"
#include "tools/clean/views/ReviewListModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using BrushUp::ReviewLine;

ReviewPage::ReviewPage(BrushUpModel &model, BrushUp::Kind kind, Reveal reveal, QWidget *parent)
    : QWidget(parent), m_model(model), m_kind(kind), m_reveal(std::move(reveal))
{
    setObjectName(QStringLiteral("reviewPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 0);
    column->setSpacing(0);
    m_header = new ReviewHeader(model, kind, this);
    column->addWidget(m_header);

    m_lines = new ReviewListModel(model, kind, this);
    m_lines->isOpen = [this](const QString &id, bool aside) { return isOpen(id, aside); };
    // Setting the model below resets the list, which calls this for each row at once, so m_lines
    // has to exist by then.
    m_list = new ReviewList([this](int row) { return ReviewDelegate::lineHeight(m_lines->line(row), row == 0); }, this);
    m_list->setObjectName(QStringLiteral("reviewList"));
    m_list->setAccessibleName(BrushUp::fullTitle(kind));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->verticalScrollBar()->setAccessibleName(BrushUp::cleanText("Scroll the review", "Smart Clean: spoken name of a review page's scroll bar"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setModel(m_lines);
    m_delegate = new ReviewDelegate(this);
    m_delegate->refreshLook(m_list->viewport());
    m_list->setItemDelegate(m_delegate);
    // After a reset the same row may be another line, so texts held by the delegate must go.
    connect(m_lines, &QAbstractItemModel::modelReset, this, [this] { m_delegate->forgetTexts(); });
    // Paint events arrive at the viewport and key presses at the list, hence two filters. Both go
    // in after m_list and m_delegate are set, as eventFilter() uses them.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);
    // This runs inside the model's toggle() and resets that model through rebuild().
    m_lines->onCardTicked = [this](const QString &id, bool aside) { setOpen(id, aside, true); };

    // Space ticks the current line (through the delegate); Return opens or folds a card.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) {
        const ReviewLine &line = m_lines->line(index.row());
        if (line.type != ReviewLine::Type::head)
            return;
        // Copied, not referenced: setOpen() rebuilds and so replaces the layout that line points
        // into.
        const QString id = m_lines->layout().cardOf(line).id;
        setOpen(id, line.aside, !isOpen(id, line.aside));
    });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid())
            return;
        const ReviewLine &line = m_lines->line(index.row());
        if (line.type != ReviewLine::Type::row)
            return;
        const BrushUp::ReviewRow &row = m_lines->layout().cardOf(line).rows.at(line.row);
        QMenu menu(this);
        const bool ticked = m_model.isTicked(row.item.url, m_kind);
        menu.addAction(ticked ? BrushUp::cleanText("Untick") : BrushUp::cleanText("Tick"), this, [this, index] { m_lines->toggle(index.row()); });
        // The path is captured by value because exec() runs an event loop, in which a queued
        // rebuild may replace the layout that row refers to.
        menu.addAction(BrushUp::cleanText("Peek"), this, [this, url = row.item.url] { m_model.setPeekURL(url); });
        // The explicit this-> picks the method; the constructor's parameter of the same name hides
        // it and has already been moved from.
        menu.addAction(BrushUp::cleanText("Open Item Location"), this, [this, url = row.item.url] { this->reveal(url); });
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });

    // A move changes the suggestions several times in one turn: the page is laid out once.
    auto later = [this] {
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before the work, so a change signalled during rebuild() queues another pass
            // instead of being dropped.
            m_rebuildQueued = false;
            rebuild();
        }, Qt::QueuedConnection);
    };
    connect(&model, &BrushUpModel::suggestionsChanged, this, later);
    connect(&model, &BrushUpModel::copiesNotListedChanged, this, later);
    connect(&model, &BrushUpModel::tickedChanged, this, [this] {
        m_lines->ticksChanged();
        m_header->refresh();
    });
    // These changes need a repaint but no new layout. The overload is named because update() has
    // several forms.
    connect(&model, &BrushUpModel::lastCopiesChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(&model, &BrushUpModel::keptPathsChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    // The header has just counted the same suggestion and ticks.
    rebuild(false);
}

bool ReviewPage::eventFilter(QObject *watched, QEvent *event)
{
    // Brought up to date just before the lines are drawn; the event then goes on to the viewport
    // as usual.
    if (event->type() == QEvent::Paint && watched == m_list->viewport())
        m_delegate->refreshLook(m_list->viewport());
    if (event->type() == QEvent::KeyPress && watched == m_list) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is swallowed only if foldByKey() used it; otherwise the list handles it.
        if ((key == Qt::Key_Right || key == Qt::Key_Left) && foldByKey(key == Qt::Key_Right))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ReviewPage::foldByKey(bool open)
{
    // As in a tree: Right opens a card, Left folds it, and Left on a row goes to its card.
    const int at = m_list->currentIndex().row();
    // Without a current line the row is -1, and the key is left to the list.
    if (at < 0 || at >= m_lines->rowCount())
        return false;
    const ReviewLine &line = m_lines->line(at);
    if (line.type == ReviewLine::Type::head) {
        const QString id = m_lines->layout().cardOf(line).id;
        // Counts as handled even when the card is already as asked, so the key never falls through
        // to the list on a head.
        setOpen(id, line.aside, open);
        return true;
    }
    if (line.type != ReviewLine::Type::row || open)
        return false;
    // A card's rows come after its head, so the nearest matching head upwards is the right one.
    // Both card and aside must match, since the cards held apart are in a list of their own.
    for (int up = at - 1; up >= 0; --up) {
        const ReviewLine &above = m_lines->line(up);
        if (above.type == ReviewLine::Type::head && above.card == line.card && above.aside == line.aside) {
            m_list->setCurrentIndex(m_lines->index(up));
            return true;
        }
    }
    return false;
}

bool ReviewPage::isOpen(const QString &cardId, bool aside) const
{
    // The two sets record opposite things: an id in neither is open in the main part but folded
    // when held apart. A card that newly appears therefore needs no entry.
    return aside ? m_openedAside.contains(cardId) : !m_folded.contains(cardId);
}

void ReviewPage::setOpen(const QString &cardId, bool aside, bool open)
{
    // Nothing changed means no rebuild, which would reset the list for no gain.
    if (isOpen(cardId, aside) == open)
        return;
    if (aside) {
        if (open)
            m_openedAside.insert(cardId);
        else
            m_openedAside.remove(cardId);
    } else {
        if (open)
            m_folded.remove(cardId);
        else
            m_folded.insert(cardId);
    }
    rebuild();
}

void ReviewPage::tickTheseToo()
{
    const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind);
    if (!suggestion)
        return;
    m_model.tickAside(*suggestion);
    // Added to the set directly, as setOpen() would rebuild the page once for each card.
    for (const BrushUp::ReviewCard &card : m_lines->layout().asideCards)
        m_openedAside.insert(card.id);
    rebuild();
}

void ReviewPage::setNextInChain(QWidget *next)
{
    m_next = next;
    chainTabs();
}

void ReviewPage::chainTabs()
{
    // Tab: the way back, the tick buttons, the lines, Tick These Too, then the bar.
    QWidget::setTabOrder(m_header->backButton(), m_header->tickButton());
    QWidget::setTabOrder(m_header->tickButton(), m_header->untickButton());
    QWidget::setTabOrder(m_header->untickButton(), m_list);
    QWidget *last = m_list;
    // The button exists only while there is a held-apart heading; without it the list links
    // straight to m_next. Each call places its second widget after its first, so the links are
    // made from front to back.
    if (m_tickTheseToo) {
        QWidget::setTabOrder(m_list, m_tickTheseToo);
        last = m_tickTheseToo;
    }
    if (m_next)
        QWidget::setTabOrder(last, m_next);
}

void ReviewPage::reveal(const QString &path) const
{
    // The callback may be empty, in which case nothing happens.
    if (m_reveal)
        m_reveal(path);
}

void ReviewPage::rebuild(bool refreshHeader)
{
    const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind);
    // Scroll place and current line are read before setLayout(), whose reset clears the current
    // line and may change the scroll range.
    const int scroll = m_list->verticalScrollBar()->value();
    const QModelIndex current = m_list->currentIndex();
    BrushUp::ReviewLayout layout = suggestion ? BrushUp::ReviewLayout::make(*suggestion, m_folded, m_openedAside, m_model.copiesNotListed())
                                              : BrushUp::ReviewLayout();
    m_lines->setLayout(std::move(layout));
    // Restored by row number, not by item. Folding a card alters just the lines after its head, so
    // the head stays current; row 12 of a list that shrinks to 10 lines is left without a current
    // line.
    if (current.isValid() && current.row() < m_lines->rowCount())
        m_list->setCurrentIndex(m_lines->index(current.row()));
    // Comes after setCurrentIndex(), which may scroll to the line itself. The range is already
    // right because the list lays itself out within the reset.
    m_list->verticalScrollBar()->setValue(scroll);
    if (refreshHeader)
        m_header->refresh();
    // The reset dropped the old heading widget, so it is made anew here, and the tab order must
    // follow since it links the new button.
    placeHeadingWidget();
    chainTabs();
}

void ReviewPage::placeHeadingWidget()
{
    int headingRow = -1;
    for (int i = 0; i < m_lines->rowCount(); ++i)
        if (m_lines->line(i).type == ReviewLine::Type::asideHeading)
            headingRow = i;
    if (headingRow < 0) {
        // Cleared so that chainTabs() doesn't link a button that is gone.
        m_heading = nullptr;
        m_tickTheseToo = nullptr;
        return;
    }
    // The one line with real controls: the held-apart heading and its Tick These Too.
    auto *heading = new QWidget;
    heading->setObjectName(QStringLiteral("asideHeading"));
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 12 + ReviewDelegate::kCardGap, 0, 0);
    row->setSpacing(10);
    row->addWidget(new CleanLook::SafetyLabel(false, heading));
    auto *title = new QLabel(BrushUp::asideHeading(m_kind), heading);
    title->setFont(themeWeight(themedFont(TextStyle::body), QFont::DemiBold));
    row->addWidget(title);
    auto *line = new QLabel(BrushUp::asideLine(m_kind), heading);
    line->setForegroundRole(QPalette::PlaceholderText);
    // A plain label asks for the width of its whole text; this lets it shrink on a narrow page so
    // the button after it keeps its room.
    line->setMinimumWidth(40);
    row->addWidget(line, 1);
    m_tickTheseToo = new QPushButton(BrushUp::cleanText("Tick These Too", "Smart Clean: ticks what a review page holds apart"), heading);
    m_tickTheseToo->setObjectName(QStringLiteral("tickTheseToo"));
    m_tickTheseToo->setToolTip(BrushUp::cleanText("Ticks what's held apart and opens it, so you see each one before anything moves"));
    connect(m_tickTheseToo, &QPushButton::clicked, this, &ReviewPage::tickTheseToo);
    row->addWidget(m_tickTheseToo);
    // The view takes ownership of the widget and places it over that line; the index holds only
    // until the next reset.
    m_list->setIndexWidget(m_lines->index(headingRow), heading);
    m_heading = heading;
}
