/*
 * Shows the results of a HomeSearch as cells in a rounded panel and reports clicks and hovers by
 * signal. refresh() drives it: it takes the filtered results or the sections, has rebuild() remake
 * the cells if their content changed, then sets the header, the state line, the highlight and the
 * height. m_cells numbers the cells in one run across all sections, and both the highlight and
 * pointedAt use that number. What was shown and highlighted last is kept between refreshes and
 * decides what animates; hiding the panel makes the next refresh count as a first appearance.
 */
#include "home/views/HomeResults.h"

#include "browser/search/views/QuickSwitchKindChips.h"
#include "browser/search/views/SwitcherCells.h"
#include "browser/views/ViewLook.h"
#include "home/HomeFilter.h"
#include "home/HomeSearch.h"
#include "home/HomeShortcuts.h"
#include "home/views/HomeMotion.h"

#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// What makes a shown result the same one: its id and what its row says.
QString identity(const QuickSwitchItem &item)
{
    // The text is part of the identity, so a result whose title, detail or snippet changes counts
    // as a new one. The line breaks keep the fields apart: "ab" with "c" differs from "a" with
    // "bc". A missing snippet and an empty one count as the same.
    return item.id() + u'\n' + item.title + u'\n' + item.detail + u'\n' + item.snippet.value_or(QString());
}

constexpr int kHomeResultsWidth = 760;
constexpr qreal kHomeResultsRadius = 18;

} // namespace

// m_list starts without a parent; setWidget() near the end hands it to the scroll area, which owns
// it from then on.
HomeResults::HomeResults(HomeSearch &search, QWidget *parent)
    : QWidget(parent),
      m_search(search),
      m_header(new QLabel(this)),
      m_addSearch(new QPushButton(this)),
      m_chipsRow(new QWidget(this)),
      m_state(new QLabel(this)),
      m_scroll(new QScrollArea(this)),
      m_list(new QWidget),
      m_listLayout(new QVBoxLayout(m_list)),
      m_follow(new HomeTween(0, this))
{
    // The tween runs in fractions while the scroll bar takes whole numbers, hence the rounding.
    connect(m_follow, &HomeTween::changed, this, [this] { m_scroll->verticalScrollBar()->setValue(int(std::lround(m_follow->value()))); });
    setObjectName(QStringLiteral("homeResults"));
    setAccessibleName(tr("Search results"));
    setFixedWidth(kHomeResultsWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    // The header line: what the panel lists, and the link that keeps the search on Home.
    const ViewLook look = ViewLook::current(this);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 6, 0);
    header->setSpacing(8);
    m_header->setObjectName(QStringLiteral("homeResultsHeader"));
    m_header->setFont(ViewLook::font(11.5));
    m_header->setStyleSheet(QStringLiteral("color: %1;").arg(look.secondary.name(QColor::HexArgb)));
    m_header->setTextFormat(Qt::PlainText);
    header->addWidget(m_header, 1);
    m_addSearch->setObjectName(QStringLiteral("homeAddSearch"));
    m_addSearch->setText(tr("Add Search to Home"));
    m_addSearch->setAccessibleName(tr("Add Search to Home"));
    m_addSearch->setFlat(true);
    m_addSearch->setCursor(Qt::PointingHandCursor);
    m_addSearch->setFocusPolicy(Qt::NoFocus); // the field keeps the focus
    m_addSearch->setFont(ViewLook::font(11.5));
    m_addSearch->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; background: transparent; }"
                                              "QPushButton:hover { text-decoration: underline; }")
                                   .arg(look.accent.name(QColor::HexArgb)));
    connect(m_addSearch, &QPushButton::clicked, this, &HomeResults::addSearch);
    header->addWidget(m_addSearch);
    layout->addLayout(header);
    // The saved shortcuts decide whether the link is offered, so it is judged again when they
    // change; -1 leaves the header's text as it is.
    connect(&HomeShortcuts::shared(), &HomeShortcuts::allChanged, this, [this] { updateHeader(-1); });
    // The eight chips wrap onto a second line rather than be cut.
    auto *chipsLayout = new QHBoxLayout(m_chipsRow);
    chipsLayout->setContentsMargins(4, 0, 4, 0);
    m_kindChips = new QuickSwitchKindChips(QuickSwitchKindChips::Flow::wrapping, m_chipsRow);
    chipsLayout->addWidget(m_kindChips);
    // The pick goes only to the search. Nothing is rebuilt here: refresh() reads the chip back
    // from the search.
    connect(m_kindChips, &QuickSwitchKindChips::picked, this, [this](QuickSwitchItem::Chip chip) { m_search.setChip(chip); });
    m_chips = m_kindChips->chips();
    layout->addWidget(m_chipsRow);
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("homeResultsDivider"));
    divider->setFixedHeight(1);
    QColor line = look.primary;
    line.setAlphaF(0.1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(line.name(QColor::HexArgb)));
    layout->addWidget(divider);
    m_state->setObjectName(QStringLiteral("homeResultsState"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setFont(ViewLook::font(13));
    m_state->setContentsMargins(22, 22, 22, 22);
    m_state->setWordWrap(true);
    m_state->setTextFormat(Qt::PlainText);
    m_state->setStyleSheet(QStringLiteral("color: %1;").arg(look.secondary.name(QColor::HexArgb)));
    layout->addWidget(m_state);
    // The list takes the width of the viewport, which is why no horizontal scroll bar is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Without their own fill, the viewport and the list let the panel's painted background show.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(2);
    m_scroll->setWidget(m_list);
    layout->addWidget(m_scroll, 1);
}

// Only stores the limit; the panel's height changes at the next refresh().
void HomeResults::setGreatestHeight(int height)
{
    m_greatestHeight = height;
}

QString HomeResults::stateText() const
{
    return m_state->isVisibleTo(this) ? m_state->text() : QString();
}

// The order matters: rebuild() refills m_cells before the highlight is applied by index, and the
// height comes last because it depends on the chips, the state line and the list.
void HomeResults::refresh(int highlighted)
{
    // A filter's results are wrapped in one section without a title, so that rebuild() and the
    // count below treat both cases alike and no heading is drawn.
    const bool filtering = m_search.filter().has_value();
    const QList<QuickSwitchSection> sections = filtering ? QList<QuickSwitchSection>{QuickSwitchSection{
                                                               QStringLiteral("filtered"), QString(),
                                                               QuickSwitchSection::Style::rows, m_search.filtered()}}
                                                         : m_search.sections();
    m_chipsRow->setVisible(!filtering);
    // The chips' height depends on how they wrap at the width they get, which is the panel's less
    // its two 10 px margins: 760 - 20 = 740.
    m_chipsRow->setFixedHeight(m_chipsRow->layout()->heightForWidth(width() - 20));
    m_kindChips->setChip(m_search.chip(), [this](QuickSwitchItem::Chip chip) { return std::optional(m_search.count(chip)); });
    rebuild(sections);
    int shown = 0;
    for (const QuickSwitchSection &section : sections)
        shown += int(section.items.size());
    const bool loading = filtering ? m_search.isFiltering() : m_search.filesPending();
    updateHeader(shown);
    // Nothing found, once the search for what is asked has finished; while it runs the
    // header says so over an empty list.
    QString state;
    if (shown == 0 && !loading)
        state = filtering ? tr("None found on this computer.")
                          : tr("Nothing matches \u201C%1\u201D. Try other words.").arg(m_search.trimmedQuery());
    m_state->setText(state);
    m_state->setVisible(!state.isEmpty());
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells.at(i)->setHighlighted(i == highlighted);
    // The list follows a highlight that moves (not the panel's first one) with a 0.12 s
    // ease-out, scrolling no more than it takes to show the result.
    if (highlighted != m_highlighted && m_shown && highlighted >= 0 && highlighted < m_cells.size()) {
        // Cells that were just rebuilt have no final positions until the layout has run, so it is
        // run now, before they are measured.
        m_list->layout()->activate();
        QWidget *cell = m_cells.at(highlighted);
        const int top = cell->mapTo(m_list, QPoint(0, 0)).y();
        const int bottom = top + cell->height();
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const int view = m_scroll->viewport()->height();
        // With the view 300 high and the bar at 100, a cell from 380 to 420 ends below 400 and
        // moves the bar to 120; one from 60 to 100 moves it to 60; one already within view leaves
        // it alone.
        int target = bar->value();
        if (top < target)
            target = top;
        else if (bottom > target + view)
            target = bottom - view;
        target = std::clamp(target, bar->minimum(), bar->maximum());
        if (target != bar->value()) {
            // The list may have been scrolled by hand since the last move, so the tween first
            // takes up the bar's real position; otherwise the scroll would start from an old one.
            m_follow->jumpTo(bar->value());
            m_follow->animateTo(target, HomeMotion::easeOut(0.12));
        }
    }
    m_highlighted = highlighted;
    // Set only now, so that rebuild() and the highlight check above can tell a first appearance
    // from a later refresh.
    m_shown = true;
    // As tall as the results need, no taller than the page allows.
    m_listLayout->invalidate();
    // 20 is the top and bottom margin and each 6 a layout gap; hidden rows count for nothing. With
    // a header of 16 and chips of 30 this gives 20 + 16 + 6 + 1 + 6 + 36 = 85, and a list of 200
    // brings the wanted height to 291.
    const int chrome = 20 + m_header->sizeHint().height() + 6 + 1 + 6 + (!filtering ? m_chipsRow->height() + 6 : 0)
        + (!state.isEmpty() ? m_state->sizeHint().height() + 6 : 0);
    const int wanted = chrome + (shown ? m_listLayout->sizeHint().height() + 6 : 0);
    // A limit of 250 would cut that to 250 and leave the rest to scrolling. Limits below 120 count
    // as 120.
    setFixedHeight(std::min(wanted, std::max(m_greatestHeight, 120)));
}

QString HomeResults::headerText() const
{
    return m_header->text();
}

// `shown` is the number of results, or -1 to keep the header's text and only judge the link again.
void HomeResults::updateHeader(int shown)
{
    const std::optional<HomeFilter> filter = m_search.filter();
    if (shown >= 0) {
        if (!filter)
            m_header->setText(m_search.filesPending() ? tr("Searching this computer…")
                                                      : everythingHeader());
        else if (m_search.isFiltering())
            m_header->setText(tr("Looking on this computer…"));
        else
            m_header->setText(tr("%1 on this computer · %2", "A quick chip's results: its title and how many")
                                  .arg(HomeFilters::title(*filter))
                                  .arg(shown));
    }
    const QString text = m_search.trimmedQuery();
    const HomeShortcuts &store = HomeShortcuts::shared();
    // The link is offered only for a typed search without a filter, while there is room for one
    // more shortcut and none with the same target exists.
    m_addSearch->setVisible(!filter && !text.isEmpty() && store.all().size() <= HomeShortcuts::kLimit - 1
                            && !store.hasSameTarget(HomeShortcut::make(HomeShortcut::Kind::ofSearch(text), text)));
}

void HomeResults::addSearch()
{
    const QString text = m_search.trimmedQuery();
    if (text.isEmpty() || m_search.filter())
        return;
    HomeShortcuts &store = HomeShortcuts::shared();
    // A store that refuses it (full, or the same search added meanwhile) changes nothing.
    if (const std::optional<QList<HomeShortcut>> list =
            HomeShortcuts::adding(HomeShortcut::make(HomeShortcut::Kind::ofSearch(text), text), store.all()))
        store.save(*list);
    // Judges the link again at once; after a successful save the search has its shortcut and the
    // link goes.
    updateHeader(-1);
}

// Gives a new cell its arrival: an effect that a tween drives from 0 to 1. Both are children of
// the cell and go with it if the list is rebuilt midway. Without motion the cell simply appears.
void HomeResults::enter(QWidget *cell)
{
    const std::optional<MotionAnimation> motion = MotionStyles::arrivalAnimation();
    const MotionTransition transition = MotionStyles::arrivalTransition();
    if (!motion || transition.identity)
        return;
    auto *look = new HomeMotionEffect(cell);
    // Rounded up so that the shifted picture is not cut: an offset of -7.5 needs a reach of 8.
    look->setReach(int(std::ceil(std::abs(transition.offsetY))));
    cell->setGraphicsEffect(look);
    auto *arrival = new HomeTween(0, cell);
    arrival->setObjectName(QStringLiteral("entrance"));
    // For a transition with scale 0.9 and an offset of 8, progress 0.25 gives opacity 0.25, scale
    // 0.925 and an offset of 6.
    connect(arrival, &HomeTween::changed, cell, [look, arrival, transition] {
        const double progress = arrival->value();
        look->setOpacity(progress);
        look->setScale(transition.scale + (1 - transition.scale) * progress);
        look->setOffset(QPointF(0, transition.offsetY * (1 - progress)));
    });
    // Removing the effect deletes `look`, which the handler above still points to, so this tween
    // must not be given another move after it arrives.
    connect(arrival, &HomeTween::arrived, cell, [cell, arrival] {
        if (arrival->target() >= 1)
            cell->setGraphicsEffect(nullptr);
    });
    // The tween was made at 0 and has announced nothing yet; without this line the cell could be
    // painted whole before the first change.
    look->setOpacity(0);
    arrival->animateTo(1, motion);
}

// Finds the tweens by the object names that enter() and slide() give them and jumps each running
// one to its target, where its arrived handler takes the effect off. The names must stay the same
// in both places.
void HomeResults::settleEntrances()
{
    for (HomeTween *entrance : m_list->findChildren<HomeTween *>(QStringLiteral("entrance")))
        entrance->finish();
    for (HomeTween *move : m_list->findChildren<HomeTween *>(QStringLiteral("slide")))
        move->finish();
}

// The cells and m_shownIds are kept, so a panel that comes back with the same results needs no
// rebuild, and one with other results shows them without arrivals or slides.
void HomeResults::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The next appearance's highlight is its first again.
    m_shown = false;
    m_highlighted = -1;
    m_follow->finish();
}

// Remakes the cells when the sections or their results differ from those shown. Results new to a
// visible panel fade in through enter(), and those that stay but lie elsewhere glide there through
// slide().
void HomeResults::rebuild(const QList<QuickSwitchSection> &sections)
{
    QStringList ids;
    for (const QuickSwitchSection &section : sections) {
        // Section ids are listed too, so a result that passes from one section to another also
        // causes a rebuild.
        ids.append(QStringLiteral("#") + section.id);
        for (const QuickSwitchItem &item : section.items)
            ids.append(identity(item));
    }
    if (ids == m_shownIds)
        return;
    // Results new to a panel already showing enter with the motion style's arrival.
    const QStringList before = m_shownIds;
    const bool entering = m_shown && !before.isEmpty();
    // Where each shown result lies, for those that stay but move.
    QHash<QString, QPoint> placesBefore;
    // Must be read before the old cells are dropped. Places are relative to m_list, so scrolling
    // does not affect them. If an identity occurs twice, the later place is kept.
    if (entering) {
        for (SwitcherCell *cell : std::as_const(m_cells))
            placesBefore.insert(identity(cell->item()), cell->mapTo(m_list, QPoint()));
    }
    m_shownIds = ids;
    // Emptied before the widgets are discarded: old cells live on until deleteLater() takes
    // effect, and eventFilter() must no longer find them.
    m_cells.clear();
    while (QLayoutItem *child = m_listLayout->takeAt(0)) {
        // Deleting a section's body takes its cells along. The stretch at the end has no widget,
        // only the item to delete.
        if (QWidget *widget = child->widget())
            widget->deleteLater();
        delete child;
    }
    const ViewLook look = ViewLook::current(this);
    const QString query = m_search.trimmedQuery();
    for (const QuickSwitchSection &section : sections) {
        if (section.id == QLatin1String("show-all")) {
            // The closing row sits under a divider instead of a heading.
            auto *gap = new QWidget(m_list);
            auto *gapLayout = new QVBoxLayout(gap);
            gapLayout->setContentsMargins(6, 4, 6, 4);
            auto *divider = new QFrame(gap);
            divider->setFixedHeight(1);
            QColor line = look.primary;
            line.setAlphaF(0.1);
            divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(line.name(QColor::HexArgb)));
            gapLayout->addWidget(divider);
            m_listLayout->addWidget(gap);
            gap->show();
        } else if (!section.title.isEmpty()) {
            auto *title = new QLabel(section.title.toUpper(), m_list);
            title->setFont(ViewLook::font(11, QFont::Bold));
            title->setStyleSheet(QStringLiteral("color: %1;").arg(look.tertiary.name(QColor::HexArgb)));
            title->setAccessibleName(section.title);
            title->setContentsMargins(10, 8, 8, 2);
            m_listLayout->addWidget(title);
            title->show();
        }
        auto *body = new QWidget(m_list);
        auto *grid = new QGridLayout(body);
        const int columns = QuickSwitchSection::columns(section.style);
        const bool rows = section.style == QuickSwitchSection::Style::rows;
        const int gap = section.style == QuickSwitchSection::Style::tiles ? 10 : rows ? 0 : 8;
        grid->setContentsMargins(rows ? 0 : 4, 0, rows ? 0 : 4, 0);
        grid->setHorizontalSpacing(gap);
        grid->setVerticalSpacing(gap);
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        for (int i = 0; i < section.items.size(); ++i) {
            // A copy, because the click handler keeps it after `sections` is gone.
            const QuickSwitchItem item = section.items.at(i);
            auto *cell = new SwitcherCell(item, section.style, query, body);
            if (entering && !before.contains(identity(item)))
                enter(cell);
            // The field keeps the focus while a result is clicked.
            cell->setFocusPolicy(Qt::NoFocus);
            connect(cell, &QAbstractButton::clicked, this, [this, item] { Q_EMIT openRequested(item); });
            cell->installEventFilter(this);
            grid->addWidget(cell, i / columns, i % columns);
            // The index runs on across sections: after a section of two results, the first cell of
            // the next one is number 2.
            m_cells.append(cell);
        }
        m_listLayout->addWidget(body);
        // A new child widget starts hidden, and layouts give hidden widgets no room, so without
        // this the height that refresh() measures would leave the section out.
        body->show();
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    m_listLayout->addStretch(1);
    if (placesBefore.isEmpty() || !MotionStyles::arrivalAnimation() || MotionStyles::reduceMotion())
        return;
    // Lay the new list out now (its bodies too) to learn where the staying results went.
    m_list->resize(m_list->width(), std::max(m_list->height(), m_listLayout->totalSizeHint().height()));
    // The outer layout goes first, since it sets the size of each body; only then can the bodies'
    // own layouts place the cells.
    m_listLayout->activate();
    for (QWidget *body : m_list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (body->layout())
            body->layout()->activate();
    }
    // A cell that entered above has no earlier place, so no cell gets both an entrance and a
    // slide. That matters because a widget holds one graphics effect and a second would replace
    // the first.
    for (SwitcherCell *cell : std::as_const(m_cells)) {
        const auto was = placesBefore.constFind(identity(cell->item()));
        if (was != placesBefore.cend() && *was != cell->mapTo(m_list, QPoint()))
            slide(cell, *was);
    }
}

// Starts the cell's picture at its old place and lets it glide to the new one, while the cell
// itself is already there. From y 80 to y 40 the distance is 40: the picture starts 40 lower, is
// 20 lower at half way, and ends at 0.
void HomeResults::slide(QWidget *cell, QPoint from)
{
    const QPoint distance = from - cell->mapTo(m_list, QPoint());
    auto *look = new HomeMotionEffect(cell);
    look->setReach(std::max(std::abs(distance.x()), std::abs(distance.y())));
    // Set by hand, as the tween announces nothing before its first change and the cell would flash
    // at its new place.
    look->setOffset(distance);
    cell->setGraphicsEffect(look);
    auto *move = new HomeTween(1, cell);
    move->setObjectName(QStringLiteral("slide"));
    connect(move, &HomeTween::changed, cell, [look, move, distance] { look->setOffset(QPointF(distance) * move->value()); });
    // As in enter(), this deletes the effect, so the tween is good for one move only.
    connect(move, &HomeTween::arrived, cell, [cell, move] {
        if (move->target() <= 0)
            cell->setGraphicsEffect(nullptr);
    });
    move->animateTo(0, MotionStyles::arrivalAnimation());
}

bool HomeResults::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        // The cast pointer is only compared, never followed, so an object that is not a current
        // cell just gives -1.
        const qsizetype index = m_cells.indexOf(static_cast<SwitcherCell *>(watched));
        if (index >= 0)
            Q_EMIT pointedAt(int(index));
    }
    // The event is passed on, so the cell still gets its own hover handling.
    return QWidget::eventFilter(watched, event);
}

void HomeResults::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    // Half a pixel in on each side, which keeps the antialiased edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = look.window;
    fill.setAlphaF(0.97);
    NameText::fillRounded(painter, box, kHomeResultsRadius, fill);
    QColor border = look.primary;
    border.setAlphaF(0.1);
    NameText::strokeRoundedInside(painter, box, kHomeResultsRadius, 1, border);
}

QString HomeResults::everythingHeader()
{
    return tr("Folders, files and the words inside them, on this computer");
}
