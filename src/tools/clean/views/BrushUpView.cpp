/*
 * Draws one model's state as a page with two faces in a stack: a scrolling overview of storage and
 * suggestion cards, and a review of one kind of suggestion. Control goes one way: clicks set a
 * value or start an action on the model, and the model's signals bring the page up to date.
 * Changes to the overview are gathered into one queued refresh(), while the follow… methods act at
 * once on what is reviewed, asked, reported or peeked at. The constructor must build the widgets
 * before the first refresh(), which uses most of them unchecked. Showing the page starts the first
 * search.
 */
#include "tools/clean/views/BrushUpView.h"

#include "settings/views/ToolbarFocusRing.h"
#include "browser/model/DirectoryModel.h"
#include "browser/preview/views/PeekOverlay.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/Freed.h"
#include "tools/clean/views/CleanCards.h"
#include "tools/clean/views/CleanLook.h"
#include "tools/clean/views/CleanToastOverlay.h"
#include "tools/clean/views/LookingProgress.h"
#include "tools/clean/views/ReviewBar.h"
#include "tools/clean/views/ReviewHeader.h"
#include "tools/clean/views/ReviewListModel.h"
#include "tools/clean/views/ReviewPage.h"
#include "tools/clean/views/StorageCard.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QShortcut>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using BrushUp::Kind;

namespace {

// Looks the text up in the "SmartClean" translation context and returns the English source when no
// translation is found. The comment is part of the lookup as Qt's disambiguation, so changing it
// can detach an existing translation just as changing the text does.
QString cleanPageText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// A one-pixel line that takes the rest of a row.
class brushUpViewGroupRule : public QWidget {
public:
    explicit brushUpViewGroupRule(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(1);
        // Expanding lets the line take spare width, while the fixed height of 1 keeps the row from
        // stretching it downwards.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), CleanLook::primary(this, 0.08));
    }
};

}

// The model is held by reference and must exist here. The QPointer beside it is what tells the
// destructor whether it still does.
BrushUpView::BrushUpView(BrushUpModel &model, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_model(model), m_modelAlive(&model), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("brushUpView"));
    setAccessibleName(cleanPageText("Smart Clean", "Smart Clean: the page's title"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    // A theme without a background of its own leaves the inherited window colour as it is.
    if (const std::optional<ThemeColour> background = ThemePalette::current().background)
        colours.setColor(QPalette::Window, background->color());
    setPalette(colours);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    m_scroll = new QScrollArea(m_stack);

    // Tab goes from control to control inside it, never to the scrolling frame itself.

    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setObjectName(QStringLiteral("brushUpScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // makeOverview() also fills the pointers to the button, cards, labels and blocks that
    // refresh() reads, so it has to run before any refresh. The scroll area becomes the owner of
    // the widget it returns.
    m_scroll->setWidget(makeOverview());
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setAccessibleName(cleanPageText("Scroll Smart Clean", "Smart Clean: spoken name of the page's scroll bar"));
    m_stack->addWidget(m_scroll);

    m_reviewArea = new QWidget(m_stack);
    m_reviewArea->setObjectName(QStringLiteral("reviewArea"));
    m_reviewLayout = new QVBoxLayout(m_reviewArea);
    m_reviewLayout->setContentsMargins(0, 0, 0, 0);
    m_reviewLayout->setSpacing(0);
    m_stack->addWidget(m_reviewArea);
    // Escape leaves a review for the suggestions, wherever the focus is on it.
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), m_reviewArea, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // Only the model is changed here. Its reviewingChanged signal then leads to followReviewing(),
    // which takes the review down.
    connect(leave, &QShortcut::activated, this, [this] { m_model.setReviewing(std::nullopt); });

    // followReviewing() and resizeEvent() call place() on the toast without checking it, so it
    // must exist before either can run.
    m_toast = new CleanToastOverlay(model, this);

    // A burst of changes redraws once; ticks and the floating parts are not the overview's.
    auto later = [this] {
        // The zero timer fires once control is back in the event loop. If three signals come in
        // one go, the first queues a refresh and the other two return here, so the page is redrawn
        // once.
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            // The flag is cleared before the refresh, so a change signalled while refresh() runs
            // queues another one instead of being lost.
            m_refreshQueued = false;
            refresh();
        });
    };
    // The loop works because these signals share one signature; one with other arguments would not
    // fit the list and needs its own connect. What has a follower of its own, such as the alert or
    // Peek, is left out.
    for (auto signal : {&BrushUpModel::diskChanged, &BrushUpModel::partsChanged, &BrushUpModel::measuringChanged,
                        &BrushUpModel::suggestionsChanged, &BrushUpModel::searchingChanged,
                        &BrushUpModel::hasSearchedChanged, &BrushUpModel::checksChanged, &BrushUpModel::searchTookChanged,
                        &BrushUpModel::settlingChanged, &BrushUpModel::trashChanged, &BrushUpModel::keptPathsChanged,
                        &BrushUpModel::movingChanged})
        connect(&model, signal, this, later);
    // The Move button greys while a move runs: the keys it held stay in the review, on its
    // list, instead of leaving the page for the window's toolbar.
    connect(&model, &BrushUpModel::movingChanged, this, [this] {
        // Checked at the signal itself and not in the queued refresh: Qt takes the focus from a
        // widget that is disabled, so this test only holds while the button still has it.
        if (m_model.isMoving() && m_review && m_reviewBar && QApplication::focusWidget() == m_reviewBar->moveButton())
            m_review->list()->setFocus(Qt::OtherFocusReason);
    });
    connect(&model, &BrushUpModel::reviewingChanged, this, &BrushUpView::followReviewing);
    // A change of suggestions can remove the kind under review, so the review is checked again
    // even though the model's reviewing value did not change.
    connect(&model, &BrushUpModel::suggestionsChanged, this, &BrushUpView::followReviewing);
    connect(&model, &BrushUpModel::confirmingEmptyTrashChanged, this, &BrushUpView::followQuestion);
    connect(&model, &BrushUpModel::alertMessageChanged, this, &BrushUpView::followAlert);
    connect(&model, &BrushUpModel::peekURLChanged, this, &BrushUpView::followPeek);
    // Signals tell only of later changes, so what the model already holds is read once here,
    // including a review already chosen. An open question or alert waits for showEvent().
    refresh();
    followReviewing();
    // A ring shows which of the page's controls has the keyboard (most draw none of their own).
    new ToolbarFocusRing(this);
}

// m_model may be a dangling reference by now, so m_modelAlive has to be tested first; the && keeps
// the model from being touched when it is gone. Clearing the flag keeps a later page on the same
// model from reopening a question nobody is looking at.
BrushUpView::~BrushUpView()
{
    // A page that goes takes its questions with it; the model forgets them.
    if (m_modelAlive && m_model.isConfirmingEmptyTrash())
        m_model.setConfirmingEmptyTrash(false);
}

// Builds each part of the overview once and returns it without a parent, for the scroll area to
// adopt. Which parts are visible, and with what text, is left to refresh().
QWidget *BrushUpView::makeOverview()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("brushUpOverview"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 28, 32, 28 + 40);
    column->setSpacing(28);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto *title = new QLabel(cleanPageText("Smart Clean", "Smart Clean: the page's title"), content);
    title->setObjectName(QStringLiteral("brushUpTitle"));
    title->setFont(CleanLook::font(22, QFont::Bold));
    titles->addWidget(title);
    auto *subtitle = new QLabel(cleanPageText("Keep your computer roomy. Nothing goes until you've seen it, everything goes to the "
                                         "Trash, and Undo brings it back.",
                                         "Smart Clean: under the page's title"),
                                content);
    subtitle->setWordWrap(true);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    header->addSpacing(12);
    m_lookAgain = new QPushButton(Symbols::icon(QStringLiteral("arrow.clockwise")),
                                  cleanPageText("Look Again", "Smart Clean: searches for suggestions again"), content);
    m_lookAgain->setObjectName(QStringLiteral("lookAgain"));
    m_lookAgain->setToolTip(cleanPageText("Look for suggestions again"));
    // Nothing is updated here: the search reports through the model's signals, and refresh()
    // disables this button while it runs.
    connect(m_lookAgain, &QPushButton::clicked, this, [this] { m_model.search(); });
    header->addWidget(m_lookAgain, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_storage = new StorageCard(content);
    // The card's button only raises the question. Deleting starts from the confirming button in
    // followQuestion().
    connect(m_storage, &StorageCard::emptyTrashRequested, this, [this] { m_model.setConfirmingEmptyTrash(true); });
    column->addWidget(m_storage);

    auto *section = new QVBoxLayout;
    section->setSpacing(28);
    m_progress = new LookingProgress(m_model, content);
    section->addWidget(m_progress);
    m_emptyState = new QWidget(content);
    m_emptyState->setObjectName(QStringLiteral("nothingToClear"));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(0, 30, 0, 30);
    empty->setSpacing(8);
    auto *sparkles = new QLabel(m_emptyState);
    sparkles->setPixmap(Symbols::pixmap(QStringLiteral("sparkles"), 40, CleanLook::secondary(this), devicePixelRatioF()));
    sparkles->setAlignment(Qt::AlignCenter);
    empty->addWidget(sparkles);
    auto *emptyTitle = new QLabel(cleanPageText("Nothing to clear", "Smart Clean: the page when a search found nothing"), m_emptyState);
    emptyTitle->setFont(CleanLook::font(17, QFont::DemiBold));
    emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyTitle);
    auto *emptyLine = new QLabel(cleanPageText("Your computer looks tidy. Look again any time."), m_emptyState);
    emptyLine->setForegroundRole(QPalette::PlaceholderText);
    emptyLine->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyLine);
    // The two labels are joined so that the block has one spoken name, with the title first and
    // then the line below it.
    m_emptyState->setAccessibleName(emptyTitle->text() + QStringLiteral(". ") + emptyLine->text());
    section->addWidget(m_emptyState);
    // The call sets m_safeGrid and m_safeTotal through its reference parameters; the block itself
    // comes back without a parent and gets one on the next line.
    m_safeBlock = makeGroupBlock(true, m_safeGrid, m_safeTotal);
    m_safeBlock->setParent(content);
    section->addWidget(m_safeBlock);
    m_callBlock = makeGroupBlock(false, m_callGrid, m_callTotal);
    m_callBlock->setParent(content);
    section->addWidget(m_callBlock);
    m_nothingFound = new QLabel(content);
    m_nothingFound->setObjectName(QStringLiteral("nothingFound"));
    m_nothingFound->setFont(CleanLook::font(12));
    m_nothingFound->setForegroundRole(QPalette::PlaceholderText);
    m_nothingFound->setWordWrap(true);
    section->addWidget(m_nothingFound);
    column->addLayout(section);
    // The stretch takes the spare height, so the sections stay together at the top when few of
    // them are visible.
    column->addStretch(1);
    return content;
}

// Makes the heading row and card grid of one group, and hands the grid and total label back
// through the references. Both are children of the block and live as long as it does. The grid
// starts empty; refreshGroup() fills it.
QWidget *BrushUpView::makeGroupBlock(bool safe, CleanCardGrid *&grid, QLabel *&total)
{
    auto *block = new QWidget;
    block->setObjectName(safe ? QStringLiteral("safeGroup") : QStringLiteral("callGroup"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new CleanLook::SafetyLabel(safe, block));
    total = new QLabel(block);
    total->setObjectName(safe ? QStringLiteral("safeTotal") : QStringLiteral("callTotal"));
    total->setFont(CleanLook::monoDigits(13, QFont::DemiBold));
    row->addWidget(total);
    row->addWidget(new brushUpViewGroupRule(block), 1, Qt::AlignVCenter);
    column->addLayout(row);
    grid = new CleanCardGrid(block);
    column->addWidget(grid);
    return block;
}

// Settling counts as busy too, so the page keeps a card for every kind that can be found here, and
// holds back "Nothing to clear", until both searching and settling are over.
bool BrushUpView::isBusy() const
{
    return m_model.isSearching() || m_model.isSettling();
}

// A kind is listed when it can be found here, its check is done and no suggestion exists for it.
// With three such kinds checked and a suggestion for one, the other two are returned.
QList<Kind> BrushUpView::nothingFoundKinds() const
{
    QList<Kind> kinds;
    if (!m_model.searchTook())
        return kinds;
    for (Kind kind : BrushUp::allCases())
        if (BrushUp::canFindHere(kind) && m_model.checks().value(kind) == BrushUpModel::Check::done
            && !m_model.suggestion(kind))
            kinds << kind;
    return kinds;
}

QList<Kind> BrushUpView::shownKinds(bool safeGroup) const
{
    QList<Kind> kinds;
    // While busy, each kind of the group that can be found here has a place, whether or not it has
    // a result yet. Afterwards only kinds with a suggestion remain, in the model's order.
    if (isBusy()) {
        for (Kind kind : BrushUp::allCases())
            if (BrushUp::isSafe(kind) == safeGroup && BrushUp::canFindHere(kind))
                kinds << kind;
        return kinds;
    }
    for (const BrushUp::Suggestion &suggestion : m_model.suggestions())
        if (BrushUp::isSafe(suggestion.kind) == safeGroup)
            kinds << suggestion.kind;
    return kinds;
}

// Copies the model's present state into the overview's widgets. It keeps no record of what
// changed, so it can be called at any time after construction; refreshGroup() alone skips work, by
// comparing signatures.
void BrushUpView::refresh()
{
    m_lookAgain->setEnabled(!m_model.isSearching());
    StorageCard::Inputs inputs;
    inputs.disk = m_model.disk();
    inputs.parts = m_model.parts();
    // An uncounted Trash and one with a count of 0 are both passed on as 0 bytes.
    inputs.trashBytes = m_model.trash() && m_model.trash()->count > 0 ? m_model.trash()->bytes : 0;
    // The amount is left unset during a search and when there are no suggestions. Settling does
    // not hold it back, since the test is isSearching() and not isBusy().
    if (!m_model.isSearching() && !m_model.suggestions().isEmpty())
        inputs.couldFree = m_model.couldFree();
    inputs.isLooking = m_model.isSearching();
    inputs.isMeasuring = m_model.isMeasuring();
    inputs.canEmptyTrash = !m_model.isMoving();
    m_storage->setInputs(inputs);

    // The line stays after a search for as long as the model has a time to report, not just while
    // the search runs.
    m_progress->setVisible(m_model.isSearching() || m_model.searchTook().has_value());
    // Having no suggestions is not enough for the empty state: before the first search the list is
    // empty as well, and hasSearched() keeps the page from claiming that nothing was found.
    const bool nothing = m_model.suggestions().isEmpty() && !isBusy();
    m_emptyState->setVisible(nothing && m_model.hasSearched());
    refreshGroup(true);
    refreshGroup(false);
    const QList<Kind> none = nothingFoundKinds();
    // Shown only beside other suggestions. When there are none at all, the empty state already
    // says so.
    if (!isBusy() && !nothing && !none.isEmpty()) {
        QStringList names;
        for (Kind kind : none)
            names << BrushUp::shortName(kind);
        m_nothingFound->setText(cleanPageText("Nothing to clear in %1.", "Smart Clean: the kinds a search found nothing of")
                                    .arg(QLocale().createSeparatedList(names)));
        m_nothingFound->show();
    } else {
        m_nothingFound->hide();
    }
    // The bar exists only during a review; the QPointer is null otherwise.
    if (m_reviewBar)
        m_reviewBar->refresh();
}

// Brings one group's visibility, total and cards in line with the model. The total is written each
// time, the cards only when their signature differs from the one last shown.
void BrushUpView::refreshGroup(bool safe)
{
    QWidget *block = safe ? m_safeBlock : m_callBlock;
    CleanCardGrid *grid = safe ? m_safeGrid : m_callGrid;
    QLabel *total = safe ? m_safeTotal : m_callTotal;
    const QList<Kind> kinds = (m_model.suggestions().isEmpty() && !isBusy()) ? QList<Kind>() : shownKinds(safe);
    block->setVisible(!kinds.isEmpty());
    QList<BrushUp::Item> items;
    bool any = false;
    // The items of the whole group are pooled and summed in one call instead of adding up the
    // cards' own totals, so items of different kinds are weighed against each other for nesting.
    for (const BrushUp::Suggestion &suggestion : m_model.suggestions()) {
        if (BrushUp::isSafe(suggestion.kind) != safe)
            continue;
        any = true;
        items << suggestion.items;
    }
    // A dash means that the group has no suggestion yet, as at the start of a search, and keeps
    // that apart from a size of zero.
    total->setText(any ? BrushUp::sizeText(BrushUp::totalWithoutNesting(items)) : QStringLiteral("\u2014"));
    total->setAccessibleName(total->text());

    // Cards are made again only when what they show changed.
    QString signature;
    // Each kind adds one piece: 3 items of 2048 bytes in total give its raw value and ":3/2048;",
    // while a kind without a suggestion gives the number of its check state. Anything new that a
    // card draws must be added here, or the card will not be remade when it changes.
    for (Kind kind : kinds) {
        signature += BrushUp::rawValue(kind) + u':';
        if (const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(kind))
            signature += QString::number(suggestion->items.size()) + u'/' + QString::number(suggestion->totalBytes());
        else
            signature += QString::number(int(m_model.checks().value(kind, BrushUpModel::Check::waiting)));
        signature += u';';
    }
    // Slot 0 is the safe group and slot 1 the other. Both start empty, so a group without kinds
    // stops at the comparison and leaves its empty grid alone.
    QString &shown = m_shownCards[safe ? 0 : 1];
    if (signature == shown)
        return;
    shown = signature;
    QList<QWidget *> cards;
    for (Kind kind : kinds) {
        if (const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(kind)) {
            auto *card = new CleanSuggestionCard(*suggestion);
            // The kind is captured by value because the loop variable is gone by the time of the
            // click. The model's signal then opens the review.
            connect(card, &QAbstractButton::clicked, this, [this, kind] { m_model.setReviewing(kind); });
            cards << card;
        } else if (m_model.checks().value(kind) == BrushUpModel::Check::done) {
            cards << new EmptyCleanCard(kind);
        } else {
            cards << new PendingCleanCard(kind, m_model.checks().value(kind) == BrushUpModel::Check::looking);
        }
    }
    grid->setCards(cards);
}

// Makes the stack match the kind the model has under review. It also runs on every change of
// suggestions, so it must leave a review that is still right untouched.
void BrushUpView::followReviewing()
{
    std::optional<Kind> kind = m_model.reviewing();
    if (kind && !m_model.suggestion(*kind))
        kind.reset(); // nothing listed of that kind: the overview shows
    // Nothing to do when the kind is the same and a page exists exactly when there is a kind.
    // Without this, each change of suggestions would rebuild the open review and lose its folds.
    if (kind == m_reviewKind && (kind.has_value() == bool(m_review)))
        return;
    // Kept before m_reviewKind is overwritten, as the way back needs to know whose card to focus.
    const std::optional<Kind> left = m_reviewKind;
    // The keyboard stays on the page: into a review, and back to the card it came from.
    QWidget *focus = QApplication::focusWidget();
    // Read before the deletes below, because deleting the focused widget moves the focus. No focus
    // at all counts as the page's own; focus elsewhere in the window is not taken away.
    const bool hadFocus = !focus || focus == this || isAncestorOf(focus);
    m_reviewKind = kind;
    // Deleting clears the QPointers, which the comparison above and the checks in refresh() rely
    // on.
    delete m_review;
    delete m_reviewBar;
    if (!kind) {
        m_stack->setCurrentWidget(m_scroll);
        m_scroll->verticalScrollBar()->setValue(0);
        m_toast->place();
        if (hadFocus && left) {
            // Back to the card it came from; when a move emptied it, to the first card left,
            // else to Look Again: never out of the page.
            QWidget *card = findChild<QWidget *>(QStringLiteral("cleanCard.") + BrushUp::rawValue(*left));
            if (!card) {
                // Safe cards come first in the joined list, so the first card of the other group
                // is taken only when no safe card is left.
                const QList<QWidget *> cards = m_safeGrid->cards() + m_callGrid->cards();
                card = cards.isEmpty() ? static_cast<QWidget *>(m_lookAgain) : cards.first();
            }
            card->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Each kind reviewed gets a fresh page, its folds starting anew.
    m_review = new ReviewPage(m_model, *kind, m_hooks.reveal, m_reviewArea);
    m_reviewBar = new ReviewBar(m_model, *kind, m_reviewArea);
    m_reviewLayout->addWidget(m_review, 1);
    m_reviewLayout->addWidget(m_reviewBar);
    m_review->setNextInChain(m_reviewBar->moveButton());
    // The review area is made current before its list is given the focus, since a widget on a
    // hidden page cannot take the keyboard right away.
    m_stack->setCurrentWidget(m_reviewArea);
    if (hadFocus)
        m_review->list()->setFocus(Qt::OtherFocusReason);
    m_toast->place();
}

// Opens or closes the question to match the model's flag. It is reached from
// confirmingEmptyTrashChanged and showEvent() only, so a question held back for the count opens at
// the next of these.
void BrushUpView::followQuestion()
{
    if (!m_model.isConfirmingEmptyTrash()) {
        if (m_question)
            m_question->close();
        return;
    }
    if (m_question || !m_model.countedTrash())
        return; // the question waits for the Trash to be counted afresh
    // The figures come from countedTrash(), the count the question waited for, and not from
    // trash(), which feeds the storage card.
    const qint64 count = m_model.countedTrash()->count;
    const qint64 bytes = m_model.countedTrash()->bytes;
    // Both values go into one arg() call, which fills the places in a single pass, so a percent
    // sign in one value cannot be taken for a placeholder. The locale groups the digits: 1234
    // reads 1,234 in US English.
    const QString message = count == 1
        ? cleanPageText("1 item (%1) will be deleted for good. This can't be undone.").arg(BrushUp::sizeText(bytes))
        : cleanPageText("%1 items (%2) will be deleted for good. This can't be undone.")
              .arg(QLocale().toString(count), BrushUp::sizeText(bytes));
    auto *box = new QMessageBox(QMessageBox::Warning, cleanPageText("Empty the Trash?"), cleanPageText("Empty the Trash?"),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("emptyTrashQuestion"));
    box->setInformativeText(message);
    QPushButton *cancel = box->addButton(cleanPageText("Cancel"), QMessageBox::RejectRole);
    QPushButton *empty = box->addButton(cleanPageText("Empty Trash", "Smart Clean: the button that deletes the Trash's items"),
                                        QMessageBox::DestructiveRole);
    empty->setObjectName(QStringLiteral("confirmEmptyTrash"));
    // Enter and Escape both mean Cancel, so deleting takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The box deletes itself once closed, and m_question then becomes null, which lets a later
    // question open.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::finished, this, [this, box, empty] {
        // Only the Empty Trash button empties. Cancel, Escape and a close() from followQuestion()
        // all end in the other branch, which clears the flag.
        if (box->clickedButton() == empty)
            m_model.emptyTrash();
        else
            m_model.setConfirmingEmptyTrash(false);
    });
    m_question = box;
    CleanLook::readableAlert(box);
    // open() returns at once, unlike exec(), so the answer arrives through finished and the page
    // goes on following the model meanwhile.
    box->open();
}

void BrushUpView::followAlert()
{
    const std::optional<QString> &message = m_model.alertMessage();
    if (!message) {
        if (m_alert)
            m_alert->close();
        return;
    }
    // One alert at a time: a second message replaces the text of the open box instead of stacking
    // another on top.
    if (m_alert) {
        m_alert->setInformativeText(*message);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Critical, cleanPageText("Couldn't complete the action"),
                                cleanPageText("Couldn't complete the action", "Smart Clean: the error alert's title"),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("cleanErrorAlert"));
    box->setInformativeText(*message);
    box->addButton(cleanPageText("OK"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::finished, this, [this] {
        // The message is cleared on closing, so that the next showEvent() does not bring back an
        // alert already dismissed.
        m_model.setAlertMessage(std::nullopt);
        // The keys come back to the review (its Move button is greyed after a move).
        if (m_review)
            m_review->list()->setFocus(Qt::OtherFocusReason);
    });
    m_alert = box;
    CleanLook::readableAlert(box);
    box->open();
}

// Keeps Peek in step with the model's peekURL in both directions: a new value opens or moves it,
// none closes it, and closing it from the overlay clears the value.
void BrushUpView::followPeek()
{
    const std::optional<QString> &url = m_model.peekURL();
    if (!url) {
        if (m_peekModel && m_peekModel->opening().peek())
            m_peekModel->opening().closePeek();
        return;
    }
    // Peek shows over the page from a hidden pane of the file's folder, the file picked.
    const QString folder = BrushUp::folderOf(*url);
    // Another file in the same folder reuses the hidden pane and overlay. A new folder replaces
    // both, since the overlay and its connections are tied to that one pane model.
    if (!m_peekModel || m_peekModel->currentFolder() != folder) {
        delete m_peekModel;
        delete m_peek;
        m_peekModel = new DirectoryModel(folder, nullptr, QDir::homePath(), this);
        // Open Item Location leaves the page for the file's folder in the window's pane.
        PeekOverlay::Reveal inFolder;
        if (m_hooks.reveal)
            inFolder.show = [reveal = m_hooks.reveal](const QStringList &paths) {
                if (!paths.isEmpty())
                    reveal(paths.first());
            };
        // The lambda holds a copy of the QPointer, so it yields null and not a stale address once
        // the pane model is deleted.
        m_peek = new PeekOverlay(this, [model = m_peekModel] { return model.data(); }, inFolder);
        m_peek->setGeometry(rect());
        connect(&m_peekModel->opening(), &PaneOpening::peekChanged, m_peek, &PeekOverlay::refresh);
        connect(&m_peekModel->opening(), &PaneOpening::peekChanged, this, [this] {
            // Reports a Peek closed by the user back to the model, which would otherwise still
            // name a file that is no longer shown.
            if (m_peekModel && !m_peekModel->opening().peek())
                m_model.setPeekURL(std::nullopt);
        });
    }
    // The wanted file is named before navigate(), so it is already known when the folder is read.
    m_peekModel->selection().setPending(*url, true);
    m_peekModel->navigate(folder, false);
    // togglePeek() would close a Peek that is already open, so it is called only when none is; the
    // file is selected first.
    if (!m_peekModel->opening().peek()) {
        m_peekModel->selection().set(QSet<QString>{*url});
        m_peekModel->opening().togglePeek();
    }
    m_peek->refresh();
    m_peek->raise();
}

void BrushUpView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The undo stack is asked for at each showing, and only if the window supplied the hook, as an
    // empty std::function must not be called.
    if (m_hooks.undoStack)
        m_model.setUndoStack(m_hooks.undoStack());
    // The first showing starts a search. Coming back later keeps the results, and a search under
    // way is not started again.
    if (!m_model.hasSearched() && !m_model.isSearching())
        m_model.search();
    // A question or an alert left open when the page last went shows again.
    followQuestion();
    followAlert();
}

// Peek and the toast float outside the layout, so nothing else moves them when the page changes
// size. Peek may not exist; the toast does from the constructor on.
void BrushUpView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_peek)
        m_peek->setGeometry(rect());
    m_toast->place();
}
