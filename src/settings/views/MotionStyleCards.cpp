/*
 * Builds the cards for choosing a motion style and keeps them in step with the shared setting. A
 * click, key press or screen reader press on a card only emits pickRequested; the grid writes the
 * style to AppSettings, and motionChanged comes back through refreshPicked to mark the right card.
 * Hover takes a separate path: the enter and leave signals set m_pointedAt, and setPointedAt
 * starts that card's demo and stops the rest.
 */
#include "settings/views/MotionStyleCards.h"

#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/MotionDemoWindow.h"
#include "settings/views/ViewColours.h"
#include "settings/views/ReaderHidden.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// Readers meet a card as one of a set of round choices, marked when picked.
class MotionCardAccessible : public QAccessibleWidget {
public:
    explicit MotionCardAccessible(MotionStyleCard *card) : QAccessibleWidget(card, QAccessible::RadioButton)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        // Read from the card at each query, so nothing is stored here that could fall out of step
        // with setPicked.
        state.checked = static_cast<MotionStyleCard *>(widget())->isPicked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // Emits the same signal as a click, so the choice still goes through the setting; other
        // action names do nothing.
        auto *card = static_cast<MotionStyleCard *>(widget());
        if (action == pressAction())
            Q_EMIT card->pickRequested(card->style());
    }
};

// Qt tries the installed factories in turn, so null for a foreign class or object passes the
// request on to the next one.
QAccessibleInterface *motionCardInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("MotionStyleCard"))
        if (auto *card = qobject_cast<MotionStyleCard *>(object))
            return new MotionCardAccessible(card);
    return nullptr;
}

}

MotionStyleCard::MotionStyleCard(MotionStyle style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_demo(new MotionDemoWindow(this))
    , m_mark(new QLabel(this))
    , m_title(new QLabel(MotionStyles::title(style), this))
    , m_summary(new QLabel(MotionStyles::summary(style), this))
{
    // A function-local static is initialised once, so the factory is installed with the first card
    // and not again for later ones.
    static const bool readable = [] {
        QAccessible::installFactory(motionCardInterface);
        return true;
    }();
    Q_UNUSED(readable);
    ReaderHidden::mark(m_mark); // the card itself says whether it is picked
    // The card must be able to take focus, by Tab or click, for keyPressEvent to receive its keys.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Without this the demo would play the current setting instead of the card's own style.
    m_demo->setOverride(style);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(m_demo);
    auto *row = new QHBoxLayout;
    row->setSpacing(7);
    row->addWidget(m_mark);
    row->addWidget(m_title);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(m_summary);
    // A card beside a taller one keeps its window, title and summary at the top, in line
    // with its neighbour's.
    column->addStretch(1);
    m_title->setFont(themedFont(13, QFont::DemiBold));
    m_summary->setFont(themedFont(11.5));
    m_summary->setWordWrap(true);
    setAccessibleName(MotionStyles::title(style));
    setAccessibleDescription(MotionStyles::summary(style));
    // Also draws the first mark: m_picked starts false, so setPicked(false) on a new card returns
    // before it reaches refreshMark.
    refreshColours();
}

// The mark is a pixmap with its colour baked in, so it has to be drawn again when the palette
// changes. The new palette goes to the summary label, not to the card, so this does not set off
// the card's own changeEvent again.
void MotionStyleCard::refreshColours()
{
    QPalette summary = m_summary->palette();
    summary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    m_summary->setPalette(summary);
    refreshMark();
}

void MotionStyleCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshColours();
}

void MotionStyleCard::setPicked(bool picked)
{
    // refreshPicked calls this on every card; only those whose state flips go on to repaint and
    // notify readers.
    if (m_picked == picked)
        return;
    m_picked = picked;
    refreshMark();
    update();
    // The flags name which states changed, not their new values, so checked is set even when the
    // card is being unpicked. Readers fetch the value through state(), which is why m_picked is
    // updated first.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void MotionStyleCard::setPlaying(bool playing)
{
    m_demo->setPlaying(playing);
}

bool MotionStyleCard::isPlaying() const
{
    return m_demo->isPlaying();
}

void MotionStyleCard::refreshMark()
{
    const QColor colour = m_picked ? ViewColours::accent() : ViewColours::secondary(this);
    const QString symbol = m_picked ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
    m_mark->setPixmap(Symbols::pixmap(symbol, 14, colour, devicePixelRatioF()));
}

void MotionStyleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(card, ViewColours::withAlpha(primary, m_picked ? 0.06 : 0.03));
    // The border lies inside the card's edge.
    const double line = m_picked ? 2 : 1;
    painter.setPen(QPen(m_picked ? ViewColours::accent() : ViewColours::withAlpha(primary, 0.1), line));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width would fall outside the card. A picked card's
    // line of 2 gives an inset of 1 and a radius of 11; an unpicked one's line of 1 gives 0.5 and
    // 11.5.
    const double inset = line / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12 - inset, 12 - inset);
}

void MotionStyleCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Q_EMIT pointerEntered(m_style);
}

void MotionStyleCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT pointerLeft(m_style);
}

void MotionStyleCard::mouseReleaseEvent(QMouseEvent *event)
{
    // After a press on the card the release can arrive with the pointer elsewhere, so sliding off
    // before letting go cancels the pick.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT pickRequested(m_style);
    QWidget::mouseReleaseEvent(event);
}

void MotionStyleCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT pickRequested(m_style);
        // Returning here keeps the key from reaching the parent; the base class ignores other
        // keys, which lets them travel on.
        return;
    }
    QWidget::keyPressEvent(event);
}

MotionStyleCards::MotionStyleCards(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    int index = 0;
    for (MotionStyle style : MotionStyles::all()) {
        auto *card = new MotionStyleCard(style, this);
        // An explicit minimum replaces the one the card's content asks for, so a long title cannot
        // hold its column wide.
        card->setMinimumWidth(10);
        // Fills row by row: indexes 0 and 1 go to row 0, 2 and 3 to row 1.
        grid->addWidget(card, index / 2, index % 2);
        m_cards.append(card);
        connect(card, &MotionStyleCard::pickRequested, this,
                [](MotionStyle picked) { AppSettings::shared().setMotion(picked); });
        connect(card, &MotionStyleCard::pointerEntered, this, [this](MotionStyle entered) { setPointedAt(entered); });
        // Leaving clears only the card still named, so moving straight to a neighbour keeps it.
        connect(card, &MotionStyleCard::pointerLeft, this, [this](MotionStyle left) {
            if (m_pointedAt == left)
                setPointedAt(std::nullopt);
        });
        ++index;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    connect(&AppSettings::shared(), &AppSettings::motionChanged, this, &MotionStyleCards::refreshPicked);
    // Marks the starting choice, as every card is created unpicked.
    refreshPicked();
}

MotionStyleCard *MotionStyleCards::card(MotionStyle style) const
{
    // Gives null when no card has the style.
    for (MotionStyleCard *card : m_cards) {
        if (card->style() == style)
            return card;
    }
    return nullptr;
}

void MotionStyleCards::setPointedAt(std::optional<MotionStyle> style)
{
    m_pointedAt = style;
    // An empty optional equals no style, so passing nullopt stops every card.
    for (MotionStyleCard *card : m_cards)
        card->setPlaying(style == card->style());
}

void MotionStyleCards::refreshPicked()
{
    const MotionStyle current = AppSettings::shared().motion();
    for (MotionStyleCard *card : m_cards)
        card->setPicked(card->style() == current);
}
