/*
 * Draws the quick switcher as an overlay over the whole window and feeds its keys, typing and
 * clicks to a QuickSwitcherModel made anew for each showing. setShown() makes the model and wires
 * its signals; a change runs refresh(), which reads the model, rebuilds the cells if the rows
 * differ, moves the highlight and lays the panel out again. While shown, a filter on the
 * application sees keys before the focused widget does. startMotion(), stepMotion() and settle()
 * run the fade, during which paintEvent() draws a picture in place of the hidden panel.
 */
#include "browser/search/views/QuickSwitcherView.h"

#include "browser/search/views/QuickSwitchKindChips.h"
#include "browser/search/views/SwitcherCells.h"
#include "browser/views/ViewLook.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Points: the panel's widest, its distance from the window's top and sides, the tallest
// list, and the search row's height.
constexpr int kPanelWidth = 760;
constexpr int kPanelTop = 60;
constexpr int kPanelSide = 24;
constexpr int kListHeight = 520;
constexpr int kSearchRowHeight = 48;
constexpr int kPanelRadius = 14;

QColor alpha(QColor colour, double a)
{
    colour.setAlphaF(float(a));
    return colour;
}

// The surface colour: the theme's sidebar colour, else a dark grey or the light base.
QColor surfaceFill(const ViewLook &look, const QPalette &palette)
{
    if (look.palette.sidebar)
        return look.palette.sidebar->color(look.dark);
    return look.dark ? QColor(0x2C, 0x2C, 0x2E) : palette.color(QPalette::Base);
}

// The panel's surface: the theme's sidebar colour, else a dark grey or the light base,
// with its border and a soft shadow drawn by the overlay around it.
class SwitcherPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewLook look = ViewLook::current(this);
        const QColor fill = surfaceFill(look, palette());
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        NameText::fillRounded(painter, box, kPanelRadius, fill);
        const QColor border = look.palette.line ? look.palette.line->color(look.dark)
                                                : alpha(look.primary, look.dark ? 0.16 : 0.10);
        NameText::strokeRoundedInside(painter, box, kPanelRadius, 1, border);
    }
};

// The switcher's fade in and out, as the overlay plays it.
constexpr double kFadeSeconds = 0.12;
// The panel's arrival: from 96 % of its size, 12 points higher and clear.
constexpr double kArrivalScale = 0.96;
constexpr double kArrivalLift = 12;
// Frames of the motion.
constexpr double kMotionFrame = 1.0 / 60;

QFrame *quickSwitcherViewDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: palette(mid); border: none;"));
    return line;
}

// Folds Qt's key codes into the model's few. Both Enter keys give enter, and Tab and Backtab both
// give tab, because handleKeyEvent() passes the direction on as shift. A key that ends as other is
// left to the window's shortcuts by eventFilter().
QuickSwitcherModel::Key keyOf(int key)
{
    using K = QuickSwitcherModel::Key;
    switch (key) {
    case Qt::Key_Left: return K::left;
    case Qt::Key_Right: return K::right;
    case Qt::Key_Up: return K::up;
    case Qt::Key_Down: return K::down;
    case Qt::Key_Return:
    case Qt::Key_Enter: return K::enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return K::tab;
    case Qt::Key_Space: return K::space;
    case Qt::Key_Escape: return K::escape;
    case Qt::Key_Y: return K::y;
    default: return K::other;
    }
}

} // namespace

QuickSwitcherView::QuickSwitcherView(ModelFactory makeModel, QWidget *window)
    : QWidget(window), m_makeModel(std::move(makeModel))
{
    setObjectName(QStringLiteral("quickSwitcher"));
    setAccessibleName(tr("Go to Workspace or Folder"));
    // Its panel is made when it first shows: a window opens without it.
    hide();
    // This filter stays for the view's whole life and lets the overlay follow the window's size,
    // so `window` must not be null. The one on the application, for keys, is there only between
    // setShown(true) and setShown(false).
    window->installEventFilter(this);
}

QuickSwitcherView::~QuickSwitcherView()
{
    // The view may be destroyed while still shown; removing a filter that is not installed does
    // nothing.
    qApp->removeEventFilter(this);
}

namespace {

// The search row: a click anywhere on it, beside the field too, puts the keyboard in the field.
class SwitcherSearchRow : public QWidget {
public:
    using QWidget::QWidget;
    QLineEdit *field = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (field)
            field->setFocus(Qt::MouseFocusReason);
        // An accepted press stops here and does not travel up to the overlay's own
        // mousePressEvent().
        event->accept();
    }
};

}

// Makes the panel's widgets once, on the first showing; later showings use them again with a new
// model. The handlers connected here therefore look m_model up when they run and test it, instead
// of holding on to one model.
void QuickSwitcherView::build()
{
    m_panel = new SwitcherPanel(this);
    m_panel->setObjectName(QStringLiteral("quickSwitcherPanel"));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *searchRow = new SwitcherSearchRow(m_panel);
    searchRow->setObjectName(QStringLiteral("quickSwitcherSearchRow"));
    searchRow->setFixedHeight(kSearchRowHeight);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(16, 0, 16, 0);
    searchLayout->setSpacing(12);
    m_field = new QLineEdit(searchRow);
    m_field->setObjectName(QStringLiteral("quickSwitcherField"));
    m_field->setFrame(false);
    m_field->setFont(ViewLook::font(15));
    m_field->setPlaceholderText(tr("Search folders, files and workspaces\u2026"));
    m_field->setAccessibleName(tr("Search folders, files and workspaces"));
    m_field->setStyleSheet(QStringLiteral("background: transparent;"));
    m_field->installEventFilter(this);
    searchRow->field = m_field;
    m_clear = new QToolButton(searchRow);
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(tr("Clear"));
    m_clear->setAccessibleName(tr("Clear"));
    // Without a focus policy a click on the button leaves the keyboard in the field.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_glass = new QLabel(searchRow);
    m_glass->setAccessibleName(tr("Search"));
    searchLayout->addWidget(m_field, 1);
    searchLayout->addWidget(m_clear);
    searchLayout->addWidget(m_glass);
    column->addWidget(searchRow);
    column->addWidget(quickSwitcherViewDivider(m_panel));

    m_chipsRow = new QWidget(m_panel);
    auto *rowLayout = new QHBoxLayout(m_chipsRow);
    rowLayout->setContentsMargins(16, 14, 16, 12);
    rowLayout->setSpacing(8);
    // The chips keep their size; where they do not all fit they scroll sideways and the hint goes.
    m_chipsScroll = new QScrollArea(m_chipsRow);
    m_chipsScroll->setFrameShape(QFrame::NoFrame);
    m_chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipsScroll->setWidgetResizable(true);
    m_chipsScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_chipsScroll->viewport()->setAutoFillBackground(false);
    m_kindChips = new QuickSwitchKindChips(QuickSwitchKindChips::Flow::oneLine, m_chipsScroll);
    m_chipsScroll->setWidget(m_kindChips);
    rowLayout->addWidget(m_chipsScroll, 1);
    connect(m_kindChips, &QuickSwitchKindChips::picked, this, [this](QuickSwitchItem::Chip chip) {
        if (m_model)
            m_model->pickChip(chip);
    });
    m_chips = m_kindChips->chips();
    m_tabHint = new QLabel(tr("Tab switches"), m_chipsRow);
    m_tabHint->setFont(ViewLook::font(11.5));
    rowLayout->addWidget(m_tabHint);
    column->addWidget(m_chipsRow);
    m_chipsDivider = quickSwitcherViewDivider(m_panel);
    column->addWidget(m_chipsDivider);

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_list = new QWidget(m_scroll);
    m_list->setObjectName(QStringLiteral("quickSwitcherResults"));
    m_list->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(10, 8, 10, 8);
    m_listLayout->setSpacing(4);
    m_scroll->setWidget(m_list);
    m_list->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    m_empty = new QLabel(m_panel);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setFont(ViewLook::font(13));
    m_empty->setContentsMargins(28, 28, 28, 28);
    column->addWidget(m_empty);
    column->addWidget(quickSwitcherViewDivider(m_panel));

    auto *footer = new QWidget(m_panel);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(16, 9, 16, 9);
    footerLayout->setSpacing(14);
    m_status = new QLabel(footer);
    m_hints = new QLabel(footer);
    for (QLabel *label : {m_status, m_hints})
        label->setFont(ViewLook::font(11.5));
    footerLayout->addWidget(m_status);
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_hints);
    column->addWidget(footer);

    // textEdited comes only from the user's own edits, so the setText() in refresh() and the
    // clear() in setShown() do not come back as a new query.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setQuery(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->clearQuery();
    });
}

void QuickSwitcherView::setShown(bool shown)
{
    if (shown == isShown())
        return;
    if (!shown) {
        qApp->removeEventFilter(this);
        // Hiding may come from inside the model's own key handling: it goes once that returns.
        disconnect(m_model.get(), nullptr, this, nullptr);
        // release() empties m_model at once, so refresh() and the handlers that test it do nothing
        // from here on, while the object itself waits for the event loop.
        m_model.release()->deleteLater();
        if (parentWidget())
            parentWidget()->setFocus();
        startMotion(false);
        return;
    }
    // The panel has to exist before the model is connected, since the field is the receiver of one
    // of the connections.
    if (!m_panel)
        build();
    m_model = m_makeModel(this);
    connect(m_model.get(), &QuickSwitcherModel::changed, this, &QuickSwitcherView::refresh);
    connect(m_model.get(), &QuickSwitcherModel::closeRequested, this, &QuickSwitcherView::closeRequested);
    connect(m_model.get(), &QuickSwitcherModel::openRequested, this, &QuickSwitcherView::openRequested);
    connect(m_model.get(), &QuickSwitcherModel::focusWanted, m_field, [this] { m_field->setFocus(); });
    m_field->clear();
    // Forgetting the old rows and highlight makes the first refresh with sections build its cells
    // afresh, even when the rows equal those of the last showing.
    m_shownIds.clear();
    m_lastShown.reset();
    m_composing = false;
    placePanel();
    show();
    raise();
    qApp->installEventFilter(this);
    // Comes after the connections, so that what the model signals from here reaches refresh(), and
    // before startMotion(), which takes the panel's picture and would otherwise catch it without
    // its rows.
    m_model->appear();
    m_field->setFocus(Qt::OtherFocusReason);
    // Within this turn, before anything is painted: the panel starts from its first look.
    startMotion(true);
}

// Starts the fade in or out, also in the middle of the other one. With no motion style both curves
// stay empty, and the single stepMotion() call below goes straight to settle(), so the switcher
// appears or leaves within this call.
void QuickSwitcherView::startMotion(bool in)
{
    // Ends the tick of a motion still running, or two ticks would step the same state.
    Clock::shared().cancel(m_motionTick);
    m_motionTick = 0;
    m_leaving = !in;
    // A leaving switcher no longer takes clicks: they reach the window beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, m_leaving);
    const std::optional<MotionStyle> style = MotionStyles::effective();
    m_quiet = MotionStyles::reduceMotion();
    m_fadeCurve = style ? std::optional(MotionAnimation::easeOut(kFadeSeconds)) : std::nullopt;
    // Only the arrival has a second curve; a leaving panel just fades at the size it has. With
    // reduced motion that curve still shapes the opacity in paintEvent(), but drawnPanel() leaves
    // the size and place alone.
    m_arrivalCurve.reset();
    if (in && style)
        m_arrivalCurve = m_quiet ? MotionAnimation::easeOut(0.15) : MotionAnimation::spring(0.28, 0.82);
    // Leaving does not reset these values: it goes on from whatever the arrival had reached.
    if (in) {
        m_fade = m_fadeCurve ? 0 : 1;
        m_arrival = m_arrivalCurve ? 0 : 1;
    }
    m_motionStart = Clock::shared().monotonic();
    if (!m_fadeCurve && !m_arrivalCurve) {
        m_fade = 1;
        m_arrival = 1;
        stepMotion();
        return;
    }
    // While it moves the panel is drawn from a picture of itself: a widget tree with scroll
    // areas cannot be faded or scaled as it paints.
    if (!m_moving || m_panel->isVisible()) {
        m_picture = m_panel->grab();
        m_moving = true;
        m_panel->hide();
    }
    stepMotion();
    m_motionTick = Clock::shared().every(kMotionFrame, this, [this] { stepMotion(); });
}

// Works out the motion's state from the time passed, not from the number of ticks, so a late or
// missed tick changes only the smoothness. An empty curve, one without length or one that has run
// out counts as 1.
void QuickSwitcherView::stepMotion()
{
    const double elapsed = Clock::shared().monotonic() - m_motionStart;
    const auto progress = [elapsed](const std::optional<MotionAnimation> &curve) {
        if (!curve || curve->duration <= 0 || elapsed >= curve->duration)
            return 1.0;
        return curve->valueAt(std::max(0.0, elapsed) / curve->duration);
    };
    const double fade = progress(m_fadeCurve);
    // The smaller value wins, so that leaving early does not flash. If the arrival had reached
    // 0.4, the leaving fade starts with 1 - 0 = 1, and min() holds 0.4 until the curve has passed
    // 0.6.
    m_fade = m_leaving ? std::min(m_fade, 1 - fade) : fade;
    if (!m_leaving)
        m_arrival = progress(m_arrivalCurve);
    update();
    // The two curves may differ in length, and an arrival ends with the longer one. With reduced
    // motion the fade is over after 0.12 s but the arrival runs to 0.15 s.
    const bool done = (!m_fadeCurve || elapsed >= m_fadeCurve->duration) &&
                      (m_leaving || !m_arrivalCurve || elapsed >= m_arrivalCurve->duration);
    if (done)
        settle();
}

// Ends a motion at its final state, whether it ran out, was skipped by a key or never had a curve.
// The real panel takes the place of its picture again, and a switcher that was leaving is hidden
// as a whole.
void QuickSwitcherView::settle()
{
    Clock::shared().cancel(m_motionTick);
    m_motionTick = 0;
    // The flag is read before it is cleared, because the end of this method still depends on it.
    const bool leaving = m_leaving;
    m_leaving = false;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (m_moving) {
        m_moving = false;
        m_picture = QPixmap();
        // Also done when leaving: a panel hidden by itself would stay hidden when the overlay is
        // next shown.
        m_panel->show();
    }
    if (leaving) {
        hide();
        return;
    }
    m_fade = 1;
    m_arrival = 1;
    update();
    // Hiding the panel for the motion took the keyboard from the field inside it, so it is given
    // back here.
    if (isShown())
        m_field->setFocus(Qt::OtherFocusReason);
}

// Where the panel is painted at this moment, which is its real geometry once it has arrived. At an
// arrival of 0 a panel of 760 x 400 at top 60 is drawn 729.6 x 384 at top 48; at 0.5 it is 744.8 x
// 392 at top 54. It stays centred sideways. A spring that goes past 1 gives the resting place, so
// the panel is never drawn larger than it is.
QRectF QuickSwitcherView::drawnPanel() const
{
    const QRectF panel(m_panel->geometry());
    if (m_quiet || m_arrival >= 1)
        return panel;
    const double scale = kArrivalScale + (1 - kArrivalScale) * m_arrival;
    const double lift = kArrivalLift * (1 - m_arrival);
    const double width = panel.width() * scale;
    return QRectF(panel.center().x() - width / 2, panel.top() - lift, width, panel.height() * scale);
}

bool QuickSwitcherView::isHintShown() const
{
    // Asks about the hint within its row, so the answer does not change while the row or the whole
    // panel is hidden. Before build() there is no hint, and the answer is false.
    return m_tabHint && m_tabHint->isVisibleTo(m_chipsRow);
}

void QuickSwitcherView::placePanel()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // A window 1000 wide gives the full 760, placed at 120; one 600 wide gives 552, placed at 24.
    // Below 248 the width stays at 200 and the side margin shrinks instead.
    const int width = std::min(kPanelWidth, std::max(200, this->width() - 2 * kPanelSide));
    m_panel->setFixedWidth(width);
    // The setFixedHeight() below overwrites the maximum, so the limit is set again on each call
    // before it is read. A window 900 high allows 520, one 600 high allows 340, and a very low one
    // still gets 120.
    m_scroll->setMaximumHeight(std::min(kListHeight, std::max(120, height() - kPanelTop - 200)));
    m_list->adjustSize();
    const int listHeight = std::min(m_scroll->maximumHeight(), m_list->sizeHint().height());
    // The scroll area counts as invisible while the panel is hidden for the motion or not yet
    // shown; the remembered rows then keep its height from falling to 0.
    m_scroll->setFixedHeight(m_scroll->isVisible() || m_shownIds.size() ? std::max(listHeight, 1) : 0);
    m_panel->adjustSize();
    m_panel->move((this->width() - width) / 2, kPanelTop);
    // The shadow around the panel follows its size.
    update();
}

// Brings all widgets in line with the model. The order matters: rebuildSections() fills m_cells,
// the empty notice and updateHighlight() go by those cells, and placePanel() comes last because it
// measures the result.
void QuickSwitcherView::refresh()
{
    if (!m_model)
        return;
    // Read once and passed on, so that the sections and the chip counts rest on the same workspace
    // rows.
    const QuickSwitch::WorkspaceRows rows = m_model->workspaceRows();
    const QList<QuickSwitchSection> sections = m_model->sections(rows);
    // Text set by the model, such as a cleared query, has to reach the field; while the user types
    // the two are equal, and setting the text again would move the cursor to its end.
    if (m_field->text() != m_model->query())
        m_field->setText(m_model->query());
    const ViewLook look = ViewLook::current(this);
    const bool typed = !m_model->trimmedQuery().isEmpty();
    m_clear->setVisible(!m_model->query().isEmpty());
    m_glass->setVisible(m_model->query().isEmpty());
    m_clear->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), look.tertiary));
    m_glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 14, look.secondary, devicePixelRatioF()));
    // The scrolling parts fill with the surface colour themselves.
    for (QScrollArea *area : {m_scroll, m_chipsScroll}) {
        QPalette colours = area->viewport()->palette();
        colours.setColor(QPalette::Window, surfaceFill(look, palette()));
        area->viewport()->setPalette(colours);
        area->viewport()->setAutoFillBackground(true);
    }
    m_chipsRow->setVisible(typed);
    m_chipsDivider->setVisible(typed);
    m_kindChips->setChip(m_model->chip(), [&](QuickSwitchItem::Chip chip) { return std::optional(m_model->chipCount(chip, rows)); });
    m_tabHint->setStyleSheet(QStringLiteral("color: %1;").arg(look.tertiary.name(QColor::HexArgb)));
    // 32 is the row's left and right margin of 16 each, and the 8 below is its spacing. A panel of
    // 760 leaves 728, so a hint 70 wide shows as long as the chips take up at most 728 - 84 = 644.
    const int room = m_panel->width() - 32;
    m_tabHint->setVisible(m_kindChips->lineWidth() + 6 + 8 + m_tabHint->sizeHint().width() <= room);
    m_chipsScroll->setFixedHeight(m_chips.first()->sizeHint().height());
    // Uses the chip's enum value as an index, so QuickSwitch::chips() has to list the chips in the
    // order of the enum.
    m_chipsScroll->ensureWidgetVisible(m_chips.at(int(m_model->chip())), 8, 0);

    rebuildSections(sections);
    const bool empty = m_cells.isEmpty();
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    m_empty->setText(m_model->emptyText());
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(look.secondary.name(QColor::HexArgb)));
    updateHighlight(sections);

    // The footer: the status, then the hints for what is highlighted.
    const int total = m_model->chipCount(QuickSwitchItem::Chip::all, rows);
    // The total stands here only when filesFor() matches the words typed now; until then, and with
    // nothing typed, the model's own status is shown.
    m_status->setText(typed && m_model->trimmedQuery() == m_model->filesFor() ? QuickSwitch::resultsText(total)
                                                                              : m_model->resultStatus());
    QStringList hints{tr("\u2191\u2193 \u2190\u2192 move"), tr("\u21a9 open")};
    const std::optional<QuickSwitchItem> highlighted = m_model->highlighted();
    if (highlighted && highlighted->kind == QuickSwitchItem::Kind::file)
        hints << tr("Space Peek") << tr("Alt+\u21a9 show in folder");
    else if (highlighted && (highlighted->kind == QuickSwitchItem::Kind::folder || highlighted->kind == QuickSwitchItem::Kind::place))
        hints << tr("Alt+\u21a9 other pane");
    hints << tr("Esc closes");
    m_hints->setText(hints.join(QStringLiteral("    ")));
    for (QLabel *label : {m_status, m_hints})
        label->setStyleSheet(QStringLiteral("color: %1;").arg(look.secondary.name(QColor::HexArgb)));
    placePanel();
}

// Replaces the headers and cells, but only when something in them differs, so a refresh that
// merely moves the highlight keeps its widgets and the scroll position.
void QuickSwitcherView::rebuildSections(const QList<QuickSwitchSection> &sections)
{
    QStringList ids;
    for (const QuickSwitchSection &section : sections) {
        ids.append(QStringLiteral("#") + section.id);
        // An item's texts are part of its key, so a row that keeps its id but gets a new title,
        // detail or snippet is built again.
        for (const QuickSwitchItem &item : section.items)
            ids.append(item.id() + u'\n' + item.title + u'\n' + item.detail + u'\n' + item.snippet.value_or(QString()));
    }
    if (ids == m_shownIds)
        return;
    m_shownIds = ids;
    m_cells.clear();
    // Deleting a layout item does not delete its widget, so both are dealt with. The widget goes
    // later because this may run inside the click of the very cell being replaced. The stretch at
    // the end has no widget.
    while (QLayoutItem *child = m_listLayout->takeAt(0)) {
        if (QWidget *widget = child->widget())
            widget->deleteLater();
        delete child;
    }
    const ViewLook look = ViewLook::current(this);
    const QString query = m_model->trimmedQuery();
    for (const QuickSwitchSection &section : sections) {
        if (section.id == QLatin1String("show-all")) {
            auto *line = quickSwitcherViewDivider(m_list);
            line->setContentsMargins(0, 4, 0, 4);
            m_listLayout->addWidget(line);
            // A new child widget starts hidden, and layouts leave hidden widgets out of their
            // size. Showing it now lets placePanel() measure it within the same refresh; the
            // header and body below are shown for the same reason.
            line->show();
        } else {
            auto *header = new QWidget(m_list);
            auto *headerLayout = new QHBoxLayout(header);
            headerLayout->setContentsMargins(10, 10, 8, 2);
            auto *title = new QLabel(section.title.toUpper(), header);
            title->setFont(ViewLook::font(11, QFont::Bold));
            title->setStyleSheet(QStringLiteral("color: %1;").arg(look.tertiary.name(QColor::HexArgb)));
            title->setAccessibleName(section.title);
            headerLayout->addWidget(title);
            headerLayout->addStretch(1);
            if (section.id == QLatin1String("recent")) {
                auto *clear = new QToolButton(header);
                clear->setText(tr("Clear"));
                clear->setAccessibleName(tr("Clear recent searches"));
                clear->setAutoRaise(true);
                clear->setFocusPolicy(Qt::NoFocus);
                clear->setFont(ViewLook::font(11.5));
                connect(clear, &QToolButton::clicked, this, [this] {
                    if (m_model)
                        m_model->clearRecentSearches();
                });
                headerLayout->addWidget(clear);
            }
            m_listLayout->addWidget(header);
            header->show();
        }
        auto *body = new QWidget(m_list);
        auto *grid = new QGridLayout(body);
        const int columns = QuickSwitchSection::columns(section.style);
        const int gap = section.style == QuickSwitchSection::Style::tiles ? 10 : section.style == QuickSwitchSection::Style::cards ? 8 : 0;
        grid->setContentsMargins(section.style == QuickSwitchSection::Style::rows ? 0 : 4, 0,
                                 section.style == QuickSwitchSection::Style::rows ? 0 : 4, 0);
        grid->setHorizontalSpacing(gap);
        grid->setVerticalSpacing(section.style == QuickSwitchSection::Style::rows ? 0 : gap);
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        for (int i = 0; i < section.items.size(); ++i) {
            const QuickSwitchItem item = section.items.at(i);
            auto *cell = new SwitcherCell(item, section.style, query, body);
            // The handler keeps its own copy of the item, as `sections` is gone by the time of a
            // click.
            connect(cell, &QAbstractButton::clicked, this, [this, item] {
                if (m_model)
                    m_model->choose(item);
            });
            // Fills the grid row by row: with 4 columns, item 5 lands in row 1, column 1.
            grid->addWidget(cell, i / columns, i % columns);
            // m_cells runs on across the sections: after a first section of 3 items, the second
            // one starts at index 3. updateHighlight() compares the model's index with this
            // numbering.
            m_cells.append(cell);
        }
        m_listLayout->addWidget(body);
        body->show();
    }
    m_listLayout->addStretch(1);
    // Makes updateHighlight() scroll to the highlighted cell again, since the new cells may lie
    // elsewhere.
    m_lastShown.reset();
}

void QuickSwitcherView::updateHighlight(const QList<QuickSwitchSection> &sections)
{
    const std::optional<int> shown = m_model->shownIndex(sections);
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells.at(i)->setHighlighted(shown && *shown == i);
    // With the highlight unmoved the list is not scrolled, so a refresh does not undo the user's
    // own scrolling.
    if (shown == m_lastShown)
        return;
    m_lastShown = shown;
    // The first cell scrolls to the very top, so that the section header above it is seen too.
    if (!shown || *shown == 0)
        m_scroll->verticalScrollBar()->setValue(0);
    else if (*shown < m_cells.size())
        m_scroll->ensureWidgetVisible(m_cells.at(*shown), 0, 4);
}

bool QuickSwitcherView::isOwnWindowEvent(QObject *watched) const
{
    // Keys of another window (a dialog, another browser window) are none of the switcher's.
    const auto *widget = qobject_cast<const QWidget *>(watched);
    // The cast also turns away objects that are not widgets, such as the QWindow through which a
    // key passes before it reaches the focused widget.
    return widget && widget->window() == window();
}

// Hears the window, the field and, while shown, the whole application. Returning true keeps an
// event from its receiver, so resizes and input method events to the field are only noted and
// passed on.
bool QuickSwitcherView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isShown()) {
        placePanel();
        return false;
    }
    if (watched == m_field && event->type() == QEvent::InputMethod) {
        // Preedit text means a word is still being composed; the model is told with each key, as
        // Enter or an arrow may then belong to the input method.
        m_composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        return false;
    }
    if (!isShown() || !isOwnWindowEvent(watched))
        return false;
    // A key during the arrival brings the panel to rest at once and goes to its field.
    if (m_moving && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)) {
        settle();
        if (watched != m_field) {
            // The event was on its way to another widget, so it is sent to the field and dropped
            // there. The sent event passes through this filter again, now with the motion over,
            // and is handled as usual.
            QApplication::sendEvent(m_field, event);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keep the window's shortcuts from taking the switcher's own keys.
        const bool ours = keyOf(key->key()) != QuickSwitcherModel::Key::other
            && (keyOf(key->key()) != QuickSwitcherModel::Key::y || key->modifiers() & Qt::ControlModifier);
        if (ours) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return handleKeyEvent(static_cast<QKeyEvent *>(event));
    return false;
}

// Describes the key to the model in plain values and returns whether the model used it; false lets
// it go on to the focused widget, which is how letters reach the field. It needs a model, so it is
// called only after the isShown() test. The model may ask to close during this call.
bool QuickSwitcherView::handleKeyEvent(QKeyEvent *event)
{
    QuickSwitcherModel::KeyPress press;
    press.key = keyOf(event->key());
    press.shift = event->modifiers() & Qt::ShiftModifier || event->key() == Qt::Key_Backtab;
    press.alt = event->modifiers() & Qt::AltModifier;
    press.control = event->modifiers() & Qt::ControlModifier;
    press.meta = event->modifiers() & Qt::MetaModifier;
    press.text = event->text();
    press.fieldHasFocus = m_field->hasFocus();
    press.composing = m_composing;
    return m_model->handleKey(press);
}

// Paints what lies around and, in motion, in place of the panel: the dimmed window, the shadow,
// then the picture. At rest the panel is a child widget and paints itself on top.
void QuickSwitcherView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int((look.dark ? 77 : 31) * m_fade)));
    // A spring may go past 1, which is no valid opacity, hence the clamp.
    const double shown = m_fade * std::clamp(m_arrival, 0.0, 1.0);
    // The panel's shadow, faded and placed as the panel is drawn.
    const QRectF panel = drawnPanel();
    // Ten faint shapes, each 2 larger on every side than the last, overlap into a shadow that is
    // darkest next to the panel. All are moved down by 8, so the largest reaches 20 to the sides,
    // 12 above and 28 below. At full strength one shape has an alpha of 7 of 255 in the dark look
    // and 2 in the light one.
    for (int i = 1; i <= 10; ++i) {
        QPainterPath path;
        path.addRoundedRect(panel.adjusted(-i * 2, -i * 2 + 8, i * 2, i * 2 + 8), kPanelRadius + i * 2, kPanelRadius + i * 2);
        painter.fillPath(path, QColor(0, 0, 0, int((look.dark ? 0.40 : 0.16) * 255 / 14 * shown)));
    }
    if (m_moving && !m_picture.isNull()) {
        painter.setOpacity(shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The source rectangle counts the picture's own pixels, so size() covers all of it on a
        // high-density screen too.
        painter.drawPixmap(panel, m_picture, QRectF(QPointF(0, 0), QSizeF(m_picture.size())));
    }
}

// A press on a bare part of the panel travels up to here as well, so the position is tested. The
// geometry also holds while the panel is hidden for its arrival, so a click on its place does not
// close the switcher.
void QuickSwitcherView::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        Q_EMIT closeRequested();
}
