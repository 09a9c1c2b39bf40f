/*
 * Shows the copies and moves of a window's panes as cards: a question about a name already taken,
 * a running transfer with its progress, and those still waiting. refresh asks m_source for the
 * state of the panes, compares it with m_shown and, when something changed, makes the cards again
 * from scratch. Because the old widgets are deleted, the keyboard focus is noted before and put
 * back afterwards by placeKeyboard. The buttons answer through the functions in m_source, and a
 * control whose function is not set is left out. An event filter on the answers and on the window
 * handles Tab, Return and Escape.
 */
#include "browser/panes/views/TransferStrip.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/views/PlainLabels.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A rounded card: fill and an optional border drawn inside its edge.
class Card : public QWidget {
public:
    Card(QColor fill, QColor border, QWidget *parent) : QWidget(parent), m_fill(fill), m_border(border) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        NameText::fillRounded(painter, QRectF(rect()), 9, m_fill);
        // A fully transparent border means none; waiting rows ask for that.
        if (m_border.alpha() > 0)
            NameText::strokeRoundedInside(painter, QRectF(rect()), 9, 1, m_border);
    }

private:
    QColor m_fill, m_border;
};

QColor transferStripWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// The 18-point symbol is centred in a fixed 24, so the text of a transfer card and of a clash card
// starts at the same place whatever the symbol's shape.
QLabel *symbol(const QString &name, const QColor &tint, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedWidth(24);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(Symbols::pixmap(name, 18, tint, parent->devicePixelRatioF()));
    return label;
}

// A long text loses its middle, so the start of a name and its extension both stay in view, and
// the tooltip is made from the whole text. The cut to 520 pixels is measured with the font the
// label has at this moment; a font set later does not change it.
QLabel *oneLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // names are shown as typed
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, 520));
    label->setToolTip(PlainLabels::tip(text));
    return label;
}

}

TransferStrip::TransferStrip(Panes &panes, PaneTransferSource source, QWidget *parent)
    : QWidget(parent), m_panes(panes), m_source(std::move(source)), m_rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("transferStrip"));
    m_rows->setContentsMargins(14, 8, 14, 8);
    m_rows->setSpacing(6);
    // The signal reports later changes to the set of panes; the direct call below takes in those
    // already there.
    connect(&panes, &Panes::modelsChanged, this, &TransferStrip::watchModels);
    watchModels();
}

void TransferStrip::watchModels()
{
    // The context object stands for one round of watching. Connections made with it as their
    // context end when it is deleted, so panes that stay are not watched twice after the set of
    // panes changes.
    delete m_watchContext;
    m_watchContext = new QObject(this);
    // A window of one pane has no strip: its pane shows and asks on its own.
    if (m_source.watch && m_panes.models().size() >= 2)
        for (DirectoryModel *model : m_panes.models())
            m_source.watch(*model, m_watchContext, [this] { refresh(); });
    m_shown.clear();
    refresh();
}

void TransferStrip::refresh()
{
    // One state for each pane, in the order of models(), so an index in this list is also the
    // pane's index. Without a state function the entries are empty and yield no cards.
    QList<PaneTransferState> states;
    if (m_panes.models().size() >= 2)
        for (DirectoryModel *model : m_panes.models())
            states << (m_source.state ? m_source.state(*model) : PaneTransferState{});
    // Equal states leave the cards alone, and with them the keyboard focus and the tick. When no
    // card is up the method runs on regardless, so the very first call gets as far as hiding the
    // strip.
    if (states == m_shown && m_rows->count() > 0)
        return;
    // The keyboard on a clash card's answer stays on that answer when the card is made again.
    QString focusedAnswer;
    // The answer is remembered by its object name, since the widget itself is deleted below and
    // the new card has another with the same name.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus) && focus->property("clashAnswer").isValid())
        focusedAnswer = focus->objectName();
    // Has to be worked out before m_shown is overwritten, as it asks about the cards still
    // standing.
    const bool clashWasShown = std::any_of(m_shown.cbegin(), m_shown.cend(), [](const PaneTransferState &s) {
        return s.clash && s.clash->undecided > 0;
    });
    m_shown = states;
    // takeAt hands the item over, and deleting it does not delete its widget, so both go by hand.
    // The widgets go at once, so that the search for a clash card in placeKeyboard cannot find an
    // old one.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_blocks = 0;
    for (int i = 0; i < states.size(); ++i) {
        const PaneTransferState &state = states.at(i);
        if (!state.hasWork())
            continue;
        // Counts panes with work, not cards: a pane with a clash, a running copy and two waiting
        // ones adds four cards but one block.
        ++m_blocks;
        DirectoryModel &pane = *m_panes.models().at(i);
        // Within a pane the question comes first, then the running transfer, then the queue. A
        // clash with nothing left undecided gets no card.
        if (state.clash && state.clash->undecided > 0)
            m_rows->addWidget(clashCard(pane, *state.clash));
        if (state.running)
            m_rows->addWidget(transferCard(pane, *state.running));
        for (const auto &waiting : state.waiting)
            m_rows->addWidget(waitingRow(pane, waiting));
    }
    setVisible(m_blocks > 0);
    placeKeyboard(focusedAnswer, clashWasShown);
}

// Settles the keyboard after the cards were made again. A new clash card takes it on its default
// answer and notes who had it, a card made again gives it back to the answer of the same name, and
// when no clash card is left it returns to the noted widget.
void TransferStrip::placeKeyboard(const QString &focusedAnswer, bool clashWasShown)
{
    auto *card = findChild<QWidget *>(QStringLiteral("clashCard"));
    // The return happens only if no visible widget has the keyboard, so someone who has clicked
    // elsewhere in the meantime is not pulled back. The note is dropped in either case, so it
    // cannot serve a later clash.
    if (!card) {
        // Answered: the keyboard goes back where it was.
        if (clashWasShown && m_keyboardBefore && (!QApplication::focusWidget() || !QApplication::focusWidget()->isVisible()))
            m_keyboardBefore->setFocus(Qt::OtherFocusReason);
        m_keyboardBefore.clear();
        return;
    }
    QWidget *target = nullptr;
    for (QAbstractButton *button : card->findChildren<QAbstractButton *>()) {
        if (!button->property("clashAnswer").isValid())
            continue;
        const auto *push = qobject_cast<QPushButton *>(button);
        // With a remembered name that very answer is wanted; without one it is the default button,
        // which clashCard sets on Keep Both.
        if ((!focusedAnswer.isEmpty() && button->objectName() == focusedAnswer)
            || (focusedAnswer.isEmpty() && push && push->isDefault()))
            target = button;
    }
    // A clash already up whose answer lost the keyboard to a click elsewhere keeps away.
    if (!target || (focusedAnswer.isEmpty() && clashWasShown))
        return;
    // Noted only when the card first appears; on later rebuilds the first note still holds. A
    // widget inside the strip is not noted, because the next rebuild deletes it.
    if (!clashWasShown) {
        QWidget *focus = QApplication::focusWidget();
        m_keyboardBefore = focus && !isAncestorOf(focus) ? focus : nullptr;
    }
    // In a window that is not active the focus is left as it is.
    if (window() && window()->isActiveWindow())
        target->setFocus(Qt::OtherFocusReason);
}

// The window is looked up at each showing, because the strip may have been moved to another one.
// The old window loses the filter first, so one window at a time is watched.
void TransferStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Escape that nothing took reaches the window on its way up.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
}

// Serves two kinds of object: the answers of a clash card, whose keys go to clashKey, and the
// window, where Escape stops a transfer. Returning true ends the event here; false lets it take
// its usual way.
bool TransferStrip::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    // The two event types let through above are both delivered as QKeyEvent, which is what makes
    // this cast valid.
    auto *key = static_cast<QKeyEvent *>(event);
    // Shift and the keypad flag still count as plain, since Shift+Tab carries the one and Enter on
    // the keypad the other. Ctrl+Return does not, and goes its usual way.
    const bool plain = (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    if (auto *button = qobject_cast<QWidget *>(watched); button && button->property("clashAnswer").isValid()) {
        const int k = key->key();
        const bool ours = plain && (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter
                                    || k == Qt::Key_Escape);
        // Keys such as Space are left to the button, which handles them itself.
        if (!ours)
            return false;
        event->accept(); // no shortcut of the window takes these while an answer has the keyboard
        // One press can arrive twice, first as ShortcutOverride and then as KeyPress. The first is
        // merely claimed and the second acts, or a single Tab would move on by two answers.
        return type == QEvent::KeyPress ? clashKey(button, key) : true;
    }
    // Here no modifier is accepted at all, unlike for the answers above, so Shift+Escape passes
    // by. One press stops one transfer at most.
    if (watched == m_watchedWindow && type == QEvent::KeyPress && key->key() == Qt::Key_Escape
        && key->modifiers() == Qt::NoModifier && m_source.cancel && isVisible()) {
        // The first running copy or move, in pane order, stops as its Cancel would.
        for (int i = 0; i < m_shown.size() && i < m_panes.models().size(); ++i)
            if (m_shown.at(i).running) {
                m_source.cancel(*m_panes.models().at(i));
                return true;
            }
    }
    return false;
}

bool TransferStrip::clashKey(QWidget *button, QKeyEvent *key)
{
    // The answers are direct children of the card, which is what lets the card be found this way.
    // A button put inside a nested widget would see only its own neighbours here.
    QWidget *card = button->parentWidget();
    QList<QWidget *> answers;
    // Children come in the order they were made, so Tab goes from the tick, if there is one, to
    // Stop, Skip, Replace and Keep Both.
    for (QAbstractButton *b : card->findChildren<QAbstractButton *>())
        if (b->property("clashAnswer").isValid() && b->isEnabled())
            answers << b;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        const qsizetype at = answers.indexOf(button);
        const qsizetype n = answers.size();
        // Going back adds n - 1 rather than subtracting 1, which keeps the number from turning
        // negative. With four answers, back from index 0 gives 3 % 4 = 3, the last, and forward
        // from index 3 gives 4 % 4 = 0, the first.
        if (n > 0)
            answers.at(((at < 0 ? 0 : at) + (back ? n - 1 : 1)) % n)->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The tick is a QCheckBox, so the cast fails for it and the Keep Both button is looked up
        // instead. The name is put together just as in clashCard; the two places must stay in
        // step.
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->click();
        else if (auto *answer = card->findChild<QPushButton *>(QStringLiteral("clashAnswer") + QString::number(int(PaneTransferState::Choice::keepBoth))))
            answer->click(); // Return on the tick gives the default answer
        return true;
    case Qt::Key_Escape:
        // The key is used up even when the card has no Stop button, so Escape on an answer does
        // not go on to the window and cancel a running transfer.
        if (auto *stop = card->findChild<QPushButton *>(QStringLiteral("clashStop")))
            stop->click();
        return true;
    default:
        return false;
    }
}

QWidget *TransferStrip::transferCard(DirectoryModel &pane, const PaneTransferState::Running &running)
{
    const ViewLook look = ViewLook::current(this);
    auto *card = new Card(transferStripWithAlpha(look.primary, 0.05), transferStripWithAlpha(look.primary, 0.08), this);
    card->setObjectName(QStringLiteral("transferCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    const bool copy = running.kind == TransferKind::copy;
    row->addWidget(symbol(copy ? QStringLiteral("doc.on.doc") : QStringLiteral("arrow.right.doc.on.clipboard"),
                          look.accent, card));
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(oneLine(PaneTransferTexts::currentLine(running), card));
    auto *bar = new QProgressBar(card);
    bar->setAccessibleName(tr("Progress"));
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    // A known share is shown in thousandths, so 0.375 sets the bar to 375. Without one the range 0
    // to 0 turns the bar into a busy indicator that shows no amount.
    if (const auto share = PaneTransferTexts::fraction(running)) {
        bar->setRange(0, 1000);
        bar->setValue(int(*share * 1000));
    } else {
        bar->setRange(0, 0);
    }
    column->addWidget(bar);
    auto *counts = new QLabel(PaneTransferTexts::countsLine(running), card);
    counts->setObjectName(QStringLiteral("transferCounts"));
    counts->setFont(ViewLook::captionFont());
    counts->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(counts);
    // The column takes the spare width, which pushes Cancel to the right edge.
    row->addLayout(column, 1);
    if (m_source.cancel) {
        auto *cancel = new QPushButton(tr("Cancel"), card);
        cancel->setObjectName(QStringLiteral("transferCancel"));
        cancel->setToolTip(tr("Stop here; what's done stays, and Undo removes it (Esc)"));
        // The pane may be closed while the card is still up; the pointer is then null and the
        // click does nothing. The other cards guard their panes in the same way.
        QPointer<DirectoryModel> guarded(&pane);
        connect(cancel, &QPushButton::clicked, this, [this, guarded] {
            if (guarded)
                m_source.cancel(*guarded);
        });
        row->addWidget(cancel);
    }
    return card;
}

// The tick and the buttons carry the clashAnswer property and this strip's event filter. A new
// control needs both: the property lets refresh, placeKeyboard and clashKey recognise it, and
// without the filter its keys would not come here. The order in which they are made is the order
// Tab follows.
QWidget *TransferStrip::clashCard(DirectoryModel &pane, const PaneTransferState::Clash &clash)
{
    const QColor orange(0xF5, 0x9E, 0x0B);
    auto *card = new Card(transferStripWithAlpha(orange, 0.12), transferStripWithAlpha(orange, 0.4), this);
    card->setObjectName(QStringLiteral("clashCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), orange, card));
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    // Both names go in with one arg call, so a file called “%2” is shown as it is and not replaced
    // by the folder's name.
    auto *title = oneLine(tr("“%1” is already in “%2”").arg(clash.existingName, clash.folderName), card);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    column->addWidget(title);
    const bool move = clash.kind == TransferKind::move;
    auto *details = new QLabel((move ? tr("There: %1  ·  Moving: %2") : tr("There: %1  ·  Copying: %2"))
                                   .arg(clash.existingDetail, clash.incomingDetail),
                               card);
    details->setFont(ViewLook::captionFont());
    details->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(details);
    QCheckBox *all = nullptr;
    // With a single clash there is nothing else to apply the answer to, so there is no tick. The
    // pointer then stays null, and the buttons below pass false for it.
    if (clash.undecided >= 2) {
        all = new QCheckBox(tr("Do the same for all %1 with a name already there").arg(clash.undecided), card);
        all->setFont(ViewLook::captionFont());
        all->setObjectName(QStringLiteral("clashAll"));
        all->setProperty("clashAnswer", true);
        all->installEventFilter(this);
        column->addWidget(all);
    }
    row->addLayout(column, 1);
    row->addSpacing(8);
    QPointer<DirectoryModel> guarded(&pane);
    if (m_source.stopClash) {
        auto *stop = new QPushButton(tr("Stop"), card);
        stop->setObjectName(QStringLiteral("clashStop"));
        stop->setProperty("clashAnswer", true);
        stop->installEventFilter(this);
        stop->setToolTip(move ? tr("Move nothing (Esc)") : tr("Copy nothing (Esc)"));
        connect(stop, &QPushButton::clicked, this, [this, guarded] {
            if (guarded)
                m_source.stopClash(*guarded);
        });
        row->addWidget(stop);
    }
    if (m_source.chooseClash) {
        using Choice = PaneTransferState::Choice;
        // The order of this table is the order of the buttons from left to right.
        const struct {
            Choice choice;
            QString title;
            QString tip;
        } buttons[] = {
            {Choice::skip, tr("Skip"), {}},
            {Choice::replace, tr("Replace"), tr("The one already there goes to the Trash; Undo brings it back")},
            {Choice::keepBoth, tr("Keep Both"), tr("The new one gets a number: “%1”").arg(clash.keepBothName)},
        };
        for (const auto &b : buttons) {
            auto *button = new QPushButton(b.title, card);
            // The number of the choice makes the name unique within the card, so refresh can find
            // the same answer again after a rebuild.
            button->setObjectName(QStringLiteral("clashAnswer") + QString::number(int(b.choice)));
            button->setProperty("clashAnswer", true);
            button->installEventFilter(this);
            button->setToolTip(b.tip);
            // Marks the button placeKeyboard picks when a new clash card appears.
            if (b.choice == Choice::keepBoth)
                button->setDefault(true);
            // The table is local and gone by the time of a click, so the handler takes its own
            // copy of the choice. The tick, in contrast, is read at the click, so that its state
            // at that moment counts.
            const Choice choice = b.choice;
            QPointer<QCheckBox> tick(all);
            connect(button, &QPushButton::clicked, this, [this, guarded, choice, tick] {
                if (guarded)
                    m_source.chooseClash(*guarded, choice, tick && tick->isChecked());
            });
            row->addWidget(button);
        }
    }
    return card;
}

QWidget *TransferStrip::waitingRow(DirectoryModel &pane, const PaneTransferState::Waiting &waiting)
{
    const ViewLook look = ViewLook::current(this);
    // A fainter fill than the running card's and no border, so the queue stands back behind the
    // work in progress.
    auto *card = new Card(transferStripWithAlpha(look.primary, 0.03), QColor(Qt::transparent), this);
    card->setObjectName(QStringLiteral("waitingRow"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(symbol(QStringLiteral("clock"), look.secondary, card));
    auto *text = oneLine(tr("Waiting: %1").arg(waiting.statusText), card);
    text->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(text, 1);
    if (m_source.removeWaiting) {
        auto *remove = new QToolButton(card);
        remove->setAutoRaise(true);
        remove->setIcon(Symbols::icon(QStringLiteral("xmark"), look.secondary));
        remove->setToolTip(tr("Take it out of the queue; nothing is copied or moved"));
        remove->setAccessibleName(tr("Remove from the queue"));
        QPointer<DirectoryModel> guarded(&pane);
        // The entry is named by its id and not by its place, so the right one is removed even if
        // the queue has moved on since the row was made. It is copied because the state it comes
        // from is replaced at a later refresh.
        const QUuid id = waiting.id;
        connect(remove, &QToolButton::clicked, this, [this, guarded, id] {
            if (guarded)
                m_source.removeWaiting(*guarded, id);
        });
        row->addWidget(remove);
    }
    return card;
}
