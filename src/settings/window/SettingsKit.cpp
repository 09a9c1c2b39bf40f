/*
 * Builds the widgets settings pages are made of: a scrolling form, titled cards of rows, switches,
 * segments, footers, folding lists, reorderable rows and page icons. A form stacks groups, and a
 * group stacks rows inside a card that it paints itself through an event filter. Navigation state
 * joins the two: when a go is announced, the form waits, scrolls the group whose title matches the
 * focus into view, then clears the focus, while the group outlines its card for as long as the
 * focus names it. Controls report changes through callbacks given at construction. Reordering
 * works on any row widget, with one state object shared by the rows of a list.
 */
#include "settings/window/SettingsKit.h"

#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/SegmentButton.h"
#include "settings/views/ViewColours.h"

#include <QTimer>
#include <QApplication>
#include <QButtonGroup>
#include <QDrag>
#include <QToolButton>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Sizes are the program's points, used as logical pixels as every view's are: set as font
// points they came out a third larger, a detail line over its title.
QFont kitSizedFont(const QWidget *widget, double points, QFont::Weight weight = QFont::Normal)
{
    // Starts from the widget's own font, so family and style carry over and just size and weight
    // change; without a widget the application's font is the base.
    QFont font = widget ? widget->font() : QApplication::font();
    ThemeFonts::setPoints(font, points);
    font.setWeight(weight);
    return font;
}

// Judges by the window colour itself, not by a named theme: a window of #202020 has a lightness of
// about 0.13 and counts as dark, while exactly 0.5 counts as light.
bool kitIsDark(const QWidget *widget)
{
    const QColor window = widget ? widget->palette().color(QPalette::Window) : QApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5;
}

void kitSetSecondary(QLabel *label)
{
    ViewColours::setSecondary(label);
}

// The hairline between two rows of a card, 14 points in from the leading edge.
class KitDivider : public QWidget {
public:
    explicit KitDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The 14 matches the left margin of the rows, so the line starts under their text and runs
        // to the card's trailing edge: in a 400 wide card it covers 14 to 400.
        painter.fillRect(QRectF(14, 0, width() - 14, 1), ViewColours::withAlpha(ViewColours::primary(this), 0.1));
    }
};

}

QColor settingsCardColour(const QWidget *widget)
{
    // On a dark window the card is a white veil of 13/255, about 5%, so it takes its tone from
    // whatever lies beneath; on a light one it is opaque white.
    return kitIsDark(widget) ? QColor(255, 255, 255, 13) : QColor(Qt::white);
}

// ---- Form

SettingsForm::SettingsForm(const QString &title, const QString &line, QWidget *parent,
                           SettingsNavigation *navigation)
    : QScrollArea(parent), m_navigation(navigation ? navigation : &SettingsNavigation::shared())
{
    setObjectName(QStringLiteral("settingsForm"));
    verticalScrollBar()->setAccessibleName(tr("Scroll the page"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("settingsFormPage"));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(26, 8, 26, 24);
    outer->setSpacing(20);
    // The title block and the optional header share this layout, apart from the groups, so
    // clearing the groups leaves both in place.
    m_top = new QVBoxLayout;
    m_top->setSpacing(16);
    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(3);
    auto *heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("settingsTitle"));
    heading->setFont(kitSizedFont(this, 20, QFont::Bold));
    heading->setAccessibleName(title);
    titleBlock->addWidget(heading);
    if (!line.isEmpty()) {
        auto *summary = new QLabel(line, page);
        summary->setObjectName(QStringLiteral("settingsLine"));
        summary->setWordWrap(true);
        summary->setFont(kitSizedFont(this, 12.5));
        kitSetSecondary(summary);
        titleBlock->addWidget(summary);
    }
    m_top->addLayout(titleBlock);
    outer->addLayout(m_top);
    m_groups = new QVBoxLayout;
    m_groups->setSpacing(20);
    outer->addLayout(m_groups);
    // Takes up the spare height when the groups are shorter than the window; without it they would
    // be spread over the page.
    outer->addStretch(1);
    setWidget(page);
    connect(m_navigation, &SettingsNavigation::goesChanged, this, &SettingsForm::scrollToFocus);
    // A go made before this form existed sent its signal too early to be heard, so a focus already
    // set is picked up here. No group has been added yet at this point; the delay in scrollToFocus
    // lets the page add them first.
    if (m_navigation->focus())
        scrollToFocus();
}

void SettingsForm::setHeader(QWidget *header)
{
    // The previous header is deleted at once, so the new one must be a different widget. Null just
    // removes the header.
    delete m_header;
    m_header = header;
    if (header)
        m_top->addWidget(header);
}

void SettingsForm::addGroup(QWidget *group)
{
    m_groups->addWidget(group);
}

void SettingsForm::clearGroups()
{
    // Taking an item out of a layout hands it to the caller but leaves its widget alive under the
    // page, so both are disposed of separately. The widgets go through deleteLater because the
    // call may come from a signal of one of them; hiding them first keeps the old groups from
    // showing until then.
    while (QLayoutItem *item = m_groups->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// Schedules two steps for the current focus: scroll to the group with that title, then end the
// highlight. Does nothing without a focus, and scrolls nowhere if no group bears the title.
void SettingsForm::scrollToFocus()
{
    const std::optional<QString> focus = m_navigation->focus();
    if (!focus)
        return;
    // Remembered to tell this go from later ones: if another go arrives during the highlight, the
    // count no longer matches and this call's timer leaves the newer focus alone.
    const qint64 goes = m_navigation->goes();
    QPointer<SettingsForm> self(this);
    // The focus is captured by value, but the groups are looked up when the delay ends, so groups
    // added in between are found. The vertical margin centres the group: in a 600 high viewport a
    // 200 high group asks for 200 above and below. A group taller than the viewport gets a margin
    // of 0 instead of a negative one.
    Clock::shared().after(kScrollDelay, this, [this, focus] {
        for (SettingsGroup *group : widget()->findChildren<SettingsGroup *>())
            if (group->title() == focus)
                ensureWidgetVisible(group, 0, std::max(0, (viewport()->height() - group->height()) / 2));
    });
    Clock::shared().after(kScrollDelay + kHighlightSeconds, this, [this, goes] {
        if (m_navigation->goes() == goes)
            m_navigation->setFocus(std::nullopt);
    });
}

// ---- Group

SettingsGroup::SettingsGroup(const std::optional<QString> &title, QWidget *parent, const std::optional<QString> &note)
    : QWidget(parent), m_title(title), m_card(new QWidget(this)), m_cardLayout(new QVBoxLayout(m_card)),
      m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(7);
    // Without a title there is no heading line, and a note is then not shown either, as it sits on
    // that line.
    if (title) {
        auto *headingLine = new QHBoxLayout;
        headingLine->setContentsMargins(4, 0, 4, 0);
        auto *heading = new QLabel(*title, this);
        heading->setObjectName(QStringLiteral("settingsGroupTitle"));
        heading->setFont(kitSizedFont(this, 13, QFont::Bold));
        headingLine->addWidget(heading);
        headingLine->addStretch(1);
        if (note) {
            auto *noteLabel = new QLabel(*note, this);
            noteLabel->setFont(kitSizedFont(this, 11.5));
            kitSetSecondary(noteLabel);
            headingLine->addWidget(noteLabel);
        }
        m_layout->addLayout(headingLine);
        setObjectName(QStringLiteral("settingsGroup:") + *title);
    } else {
        setObjectName(QStringLiteral("settingsGroup"));
    }
    m_card->setObjectName(QStringLiteral("settingsCard"));
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);
    // The card is a plain widget with no painting of its own; the filter draws its background, so
    // eventFilter must keep handling its paint events.
    m_card->installEventFilter(this);
    m_layout->addWidget(m_card);
    // Repaints the card whenever the focus changes, which both brings up the highlight and takes
    // it away again.
    connect(&SettingsNavigation::shared(), &SettingsNavigation::focusChanged, m_card,
            qOverload<>(&QWidget::update));
}

// Hands the row to the card, which then owns it. A divider goes before each row but the first, so
// three rows make five layout items; m_rows counts rows alone, and a row added last never leaves a
// trailing line.
void SettingsGroup::addRow(QWidget *row)
{
    if (m_rows > 0)
        m_cardLayout->addWidget(new KitDivider(m_card));
    row->setParent(m_card);
    m_cardLayout->addWidget(row);
    ++m_rows;
}

void SettingsGroup::setFooter(QWidget *footer)
{
    // What is stored is the holder made below, not the footer passed in, so deleting it removes
    // the old footer along with its margins. The new footer must therefore not be the one already
    // shown; null leaves the group without one.
    delete m_footer;
    m_footer = footer;
    if (!footer)
        return;
    auto *holder = new QWidget(this);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(4, 0, 4, 0);
    footer->setParent(holder);
    line->addWidget(footer);
    m_footer = holder;
    m_layout->addWidget(holder);
}

bool SettingsGroup::isHighlighted() const
{
    // The title is tested first: a group without one would otherwise equal an empty focus and
    // light up whenever nothing is focused.
    return m_title && SettingsNavigation::shared().focus() == m_title;
}

bool SettingsGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && event->type() == QEvent::Paint) {
        QPainter painter(m_card);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen's width so that the one-pixel border falls on whole pixels and is
        // not cut off at the card's edge.
        const QRectF box = QRectF(m_card->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        painter.fillPath(shape, settingsCardColour(this));
        painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
        painter.drawPath(shape);
        if (isHighlighted()) {
            const QColor accent = ViewColours::accent();
            painter.fillPath(shape, ViewColours::withAlpha(accent, 0.08));
            QPainterPath outline;
            // Half of the 2.5 wide pen, 1.25, is the inset here, which keeps the whole accent
            // outline inside the card.
            outline.addRoundedRect(QRectF(m_card->rect()).adjusted(1.25, 1.25, -1.25, -1.25), 10, 10);
            painter.setPen(QPen(accent, 2.5));
            painter.drawPath(outline);
        }
        // Letting the event go on is harmless to the drawing: the card adds nothing of its own,
        // and its rows are painted afterwards, on top of the background.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Toggle

SettingsToggle::SettingsToggle(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize SettingsToggle::sizeHint() const
{
    return {38, 22};
}

void SettingsToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The track's tone comes from the active text colour: a disabled widget's own text is pale already.
    const QColor ink = ThemePalette::current().text ? ViewColours::primary(this)
                                                    : palette().color(QPalette::Active, QPalette::WindowText);
    QColor fill = isChecked() ? ViewColours::accent() : ViewColours::withAlpha(ink, 0.18);
    // A disabled switch fades but keeps its track in sight: an off one is already pale.
    if (!isEnabled())
        fill = ViewColours::withAlpha(fill, fill.alphaF() * (isChecked() ? 0.45 : 0.7));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob is 2 in from the track all round. At the hinted 38 by 22 the track is 36 by 20
    // starting at 1, so the knob is 16 wide and sits at x = 3 when off and x = 19 when on.
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    painter.setPen(QPen(ViewColours::withAlpha(ink, 0.12), 0.5));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(245, 245, 245));
    painter.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ViewColours::withAlpha(ViewColours::accent(), 0.6), 1.5));
        painter.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), track.height() / 2, track.height() / 2);
    }
}

// ---- Rows

QWidget *settingsRowFrame(QWidget *content, QWidget *parent)
{
    // Gives any widget the same margins and minimum height as a SettingsRow, so that it lines up
    // with the ordinary rows of a card.
    auto *frame = new QWidget(parent);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(0);
    content->setParent(frame);
    layout->addWidget(content, 1);
    frame->setMinimumHeight(42);
    return frame;
}

SettingsRow::SettingsRow(const QString &title, const std::optional<QString> &detail, QWidget *control, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_control(control)
{
    setMinimumHeight(42);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    if (detail) {
        m_detail = new QLabel(*detail, this);
        m_detail->setWordWrap(true);
        m_detail->setFont(kitSizedFont(this, 11.5));
        kitSetSecondary(m_detail);
        texts->addWidget(m_detail);
    }
    // The texts take all the spare width and wrap, while the control keeps its own; a long title
    // grows the row downwards instead of squeezing the control.
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    if (control) {
        control->setParent(this);
        layout->addWidget(control, 0, Qt::AlignVCenter);
    }
    setAccessibleName(title);
    if (detail)
        setAccessibleDescription(*detail);
}

SettingsSegments::SettingsSegments(const QString &accessibleName, const QStringList &titles, int current,
                                   std::function<void(int)> chosen, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(accessibleName);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto *group = new QButtonGroup(this);
    // Exclusivity is what makes setCurrent enough with one call: checking a button unchecks the
    // one before.
    group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new SegmentButton(this);
        button->setObjectName(QStringLiteral("segment"));
        button->setText(titles.at(i));
        button->setAccessibleName(titles.at(i));
        button->setCheckable(true);
        // An index outside the titles, such as -1, leaves every segment unchecked, and current()
        // then returns -1.
        button->setChecked(i == current);
        button->setAutoRaise(false);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The button's id is its index, the same as its place in m_buttons, so the number given to
        // the callback can be passed to setCurrent and segment.
        group->addButton(button, i);
        line->addWidget(button);
        m_buttons.append(button);
    }
    // Listens to clicks, not to checked states, so setCurrent does not call back. A click on the
    // segment already chosen does, with the same index.
    connect(group, &QButtonGroup::idClicked, this, [chosen = std::move(chosen)](int id) {
        if (chosen)
            chosen(id);
    });
}

int SettingsSegments::current() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i)->isChecked())
            return i;
    return -1;
}

void SettingsSegments::setCurrent(int index)
{
    // An index out of range is ignored and the choice stays; the selection cannot be cleared this
    // way.
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setChecked(true);
}

QAbstractButton *SettingsSegments::segment(int index) const
{
    // Gives null for an index out of range.
    return m_buttons.value(index);
}

SettingsSwitch::SettingsSwitch(const QString &title, const std::optional<QString> &detail, bool on,
                               std::function<void(bool)> changed, QWidget *parent)
    : SettingsRow(title, detail, new SettingsToggle, parent), m_toggle(static_cast<SettingsToggle *>(control()))
{
    // Set before the signal is connected, so the starting state is not reported as a change. Later
    // changes are reported whether they come from the user or from code, since toggled follows the
    // state and not the click.
    m_toggle->setChecked(on);
    m_toggle->setAccessibleName(title);
    if (detail)
        m_toggle->setAccessibleDescription(*detail);
    connect(m_toggle, &QAbstractButton::toggled, this, [changed](bool value) {
        if (changed)
            changed(value);
    });
}

SettingsFooter::SettingsFooter(const QString &text, Tone tone, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
    setFont(kitSizedFont(this, 11.5));
    setTone(tone);
}

void SettingsFooter::setTone(Tone tone)
{
    QPalette colours = palette();
    // A label draws its text in the WindowText role, so this one colour is enough and the rest of
    // the palette stays as it was.
    colours.setColor(QPalette::WindowText, tone == Tone::error ? QColor(0xD7, 0x26, 0x2C) : ViewColours::secondary(this));
    setPalette(colours);
    setProperty("tone", tone == Tone::error ? QStringLiteral("error") : QStringLiteral("secondary"));
}

void addFoldingRows(SettingsGroup *group, int count, bool showsAll, const std::function<QWidget *(int)> &row,
                    const std::function<void()> &toggled)
{
    // Five rows are shown whole, since hiding one behind a button row would save no space. From
    // six on, four rows and the button remain, so at least two are hidden: six rows give "Show 2
    // More".
    const bool folds = count >= 6;
    const int shown = (!folds || showsAll) ? count : 4;
    for (int i = 0; i < shown; ++i)
        group->addRow(row(i));
    if (!folds)
        return;
    auto *button = new QPushButton(showsAll ? QCoreApplication::translate("SettingsKit", "Show Fewer")
                                            : QCoreApplication::translate("SettingsKit", "Show %1 More")
                                                  .arg(QLocale().toString(count - 4)));
    button->setObjectName(QStringLiteral("foldButton"));
    button->setFlat(true);
    button->setIcon(Symbols::icon(showsAll ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                  ViewColours::accent()));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: %1; border: none; }")
                              .arg(ViewColours::accent().name()));
    // The timer is tied to the application, not to the button, and the callback is held by copy:
    // redrawing the rows may delete the button, and the call must outlive it.
    QObject::connect(button, &QPushButton::clicked, button, [toggled] {
        // The rows are drawn again after the click has finished.
        QTimer::singleShot(0, qApp, toggled);
    });
    group->addRow(settingsRowFrame(button));
}

// ---- Reordering

namespace {

constexpr const char *kKitReorderMime = "application/x-quendo-settings-row";

// Turns a row into both a drag source and a drop target. The list is reordered while the drag
// passes over its rows, not at the drop. The filter is a child of its row and is deleted with it.
class KitReorderFilter : public QObject {
public:
    KitReorderFilter(QWidget *row, const QUuid &id, std::function<QList<QUuid>()> ids,
                  std::shared_ptr<ReorderState> state, std::function<void(int, int)> move)
        : QObject(row), m_row(row), m_id(id), m_ids(std::move(ids)), m_state(std::move(state)), m_move(std::move(move))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() == Qt::LeftButton)
                m_pressAt = press->position();
            // Presses and releases are only noted and passed on, so the row still reacts to
            // ordinary clicks.
            return false;
        }
        case QEvent::MouseMove: {
            auto *move = static_cast<QMouseEvent *>(event);
            if (!m_pressAt || !(move->buttons() & Qt::LeftButton))
                return false;
            // Until the pointer has gone the platform's drag distance, the movement still counts
            // as part of a click.
            if ((move->position() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
                return false;
            // Cleared before the drag begins, because startDrag does not return until it is over,
            // and a leftover press would let a later move start another.
            m_pressAt.reset();
            startDrag();
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_pressAt.reset();
            return false;
        case QEvent::DragEnter: {
            auto *enter = static_cast<QDragEnterEvent *>(event);
            // Both checks are needed: the format tells row drags from other content, and the
            // shared state tells this list's drags from another's, whose rows hold a different
            // state object.
            if (!m_state->dragging || !enter->mimeData()->hasFormat(QLatin1String(kKitReorderMime))) {
                enter->ignore();
                return true;
            }
            enter->acceptProposedAction();
            if (*m_state->dragging != m_id) {
                // Asked for afresh each time, because earlier moves in the same drag have already
                // changed the order.
                const QList<QUuid> ids = m_ids();
                const qsizetype from = ids.indexOf(*m_state->dragging);
                const qsizetype to = ids.indexOf(m_id);
                // The target is an insertion point counted before the row is taken out. In A B C
                // D, dragging A onto C gives move(0, 3), which puts it after C; dragging D onto B
                // gives move(3, 1), which puts it before B. An id no longer in the list moves
                // nothing.
                if (from >= 0 && to >= 0)
                    m_move(int(from), int(to > from ? to + 1 : to));
            }
            return true;
        }
        case QEvent::DragMove:
            static_cast<QDragMoveEvent *>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop:
            m_state->dragging.reset();
            static_cast<QDropEvent *>(event)->acceptProposedAction();
            return true;
        default:
            return false;
        }
    }

private:
    void startDrag()
    {
        m_state->dragging = m_id;
        // The drag belongs to the window: the row itself may be drawn again meanwhile.
        auto *drag = new QDrag(m_row->window());
        auto *mime = new QMimeData;
        mime->setData(QLatin1String(kKitReorderMime), m_id.toByteArray());
        mime->setText(m_id.toString(QUuid::WithoutBraces));
        drag->setMimeData(mime);
        drag->setPixmap(m_row->grab());
        // The drag runs its own event loop, in which a move may delete this row and the filter
        // with it. After exec only this local copy may be touched, not the members.
        const std::shared_ptr<ReorderState> state = m_state;
        drag->exec(Qt::MoveAction);
        // Also covers a drag that was cancelled or dropped elsewhere, where no row receives the
        // drop that would clear the state.
        state->dragging.reset();
    }

    QPointer<QWidget> m_row;
    QUuid m_id;
    std::function<QList<QUuid>()> m_ids;
    std::shared_ptr<ReorderState> m_state;
    std::function<void(int, int)> m_move;
    std::optional<QPointF> m_pressAt;
};

}

// Each row of a list must be given the same state object and its own id, and ids must return the
// current order. The callback has to accept a target counted before removal, up to the length of
// the list.
void makeReorderRow(QWidget *row, const QUuid &id, const std::function<QList<QUuid>()> &ids,
                    const std::shared_ptr<ReorderState> &state, const std::function<void(int from, int to)> &move)
{
    row->setAcceptDrops(true);
    row->installEventFilter(new KitReorderFilter(row, id, ids, state, move));
}

// ---- Page icon

SettingsIcon::SettingsIcon(SettingsPage page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setFixedSize(22, 22);
    setAccessibleName(QString()); // the row that holds it carries the page's name
}

QPixmap SettingsIcon::pixmap(SettingsPage page, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(22, 22) * devicePixelRatio);
    // Set before the painter opens, so everything below is in logical units: at a ratio of 2 the
    // pixmap has 44 by 44 pixels but is still drawn as 22 by 22.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, and the corners outside the rounded square are not
    // painted over.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgb(SettingsPages::colour(page));
    QLinearGradient gradient(0, 0, 0, 22);
    gradient.setColorAt(0, base.lighter(112));
    gradient.setColorAt(1, base);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, 22, 22), 6, 6);
    const QPixmap symbol = Symbols::pixmap(SettingsPages::symbol(page), 14, Qt::white, devicePixelRatio);
    // Centres the 14 wide symbol in the 22 wide square: (22 - 14) / 2 = 4.
    painter.drawPixmap(QPointF(4, 4), symbol);
    return pixmap;
}

void SettingsIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Drawn anew at each paint for the widget's present pixel ratio, so the icon stays sharp when
    // its window moves to a screen with another scale.
    painter.drawPixmap(0, 0, pixmap(m_page, devicePixelRatioF()));
}
