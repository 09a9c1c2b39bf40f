/*
 * Builds the page of one phone and keeps it in step with the browser's signals. A stack holds
 * three pages: a message, a reading spinner, and the ready page with header, chips, tiles and copy
 * bar; refresh picks one from the phone's state and also opens the phone when it comes connected.
 * Changed items, marks or search words lead to rebuildList, which works from the sorted items in
 * m_index, so sortItems has to come first. Timers try again after a failed reading, poll a locked
 * phone and renew the battery. Picks are kept as item ids and follow the grid's selection.
 */
#include "tools/phone/views/IPhoneView.h"

#include "settings/views/ToolbarFocusRing.h"
#include "browser/model/DirectoryModel.h"
#include "platform/ComputerSearch.h"
#include "browser/views/Spinner.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ReaderHidden.h"
#include "tools/phone/views/PhonePageParts.h"
#include "tools/phone/views/PhoneTileGrid.h"
#include "workspaces/Workspaces.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using PhonePage::text;

namespace {

// A chip is matched to its filter by position: m_chips is filled in this order, and the click
// handler and chip() index both lists alike. At index 2, for example, stand the videos in both.
constexpr PhoneLibrary::Filter kChipOrder[] = {PhoneLibrary::Filter::notOnComputer, PhoneLibrary::Filter::photos,
                                               PhoneLibrary::Filter::videos, PhoneLibrary::Filter::screenshots,
                                               PhoneLibrary::Filter::all};
// A reading that failed is tried again after this long; a locked phone every so often; the
// battery every minute.
constexpr double kRetrySeconds = 2;
constexpr double kUnlockPollSeconds = 3;
constexpr double kStatusPollSeconds = 60;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

}

// The order in here matters. The stored span is loaded before buildReadyPage, which selects it in
// the box; the words and the sorted items are set before readText, which uses both. The browser is
// held by reference and called again in the destructor, so it must outlive the page.
IPhoneView::IPhoneView(IPhoneBrowser &browser, const QString &phoneID, std::function<DirectoryModel *()> pane,
                       QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_phoneID(phoneID)
    , m_pane(std::move(pane))
{
    setAccessibleName(QStringLiteral("iPhone"));
    m_span = PhoneLibrary::storedSpan(Defaults::shared());
    m_target = PhoneCopyTarget::stored(Defaults::shared(), Workspaces::shared());
    // A theme without a content colour leaves the palette as it is and the background unfilled.
    if (const std::optional<ThemeColour> content = ThemePalette::current().content) {
        QPalette background = palette();
        background.setColor(QPalette::Window, content->color());
        setPalette(background);
        setAutoFillBackground(true);
    }
    m_retry = new ClockTimer(this);
    m_retry->setInterval(kRetrySeconds);
    // The state is looked up again when the timer fires: in the two seconds since it was started
    // the phone may have gone, been locked or begun another reading, and then nothing is opened.
    connect(m_retry, &ClockTimer::timeout, this, [this] {
        const std::optional<IPhoneBrowser::Phone> phone = m_browser.phone(m_phoneID);
        if (phone && phone->state == IPhoneBrowser::Phone::State::connected)
            m_browser.open(m_phoneID);
    });
    m_unlockPoll = new ClockTimer(this);
    m_unlockPoll->setInterval(kUnlockPollSeconds);
    m_unlockPoll->setRepeating(true);
    // A tick is passed over while an attempt is still reading, so a slow answer from the phone
    // does not pile up further attempts.
    connect(m_unlockPoll, &ClockTimer::timeout, this, [this] {
        const std::optional<IPhoneBrowser::Phone> phone = m_browser.phone(m_phoneID);
        if (phone && phone->state == IPhoneBrowser::Phone::State::restricted && !m_browser.isReading(m_phoneID))
            m_browser.open(m_phoneID, true);
    });
    m_statusPoll = new ClockTimer(this);
    m_statusPoll->setInterval(kStatusPollSeconds);
    m_statusPoll->setRepeating(true);
    connect(m_statusPoll, &ClockTimer::timeout, this, [this] { m_browser.refreshStatus(m_phoneID); });
    // Runs for as long as the page exists, whatever state the phone is in.
    m_statusPoll->start();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The pages are used by number elsewhere: 0 is the message, 1 the reading page, 2 the ready
    // page. They must be added in that order.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // The message page: no phone, a phone that is locked or does not trust this computer,
    // or one the phone service does not reach.
    auto *message = new QWidget(m_stack);
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->setContentsMargins(30, 30, 30, 30);
    messageLayout->setSpacing(10);
    messageLayout->addStretch();
    m_messageSymbol = new QLabel(message);
    ReaderHidden::mark(m_messageSymbol);
    m_messageSymbol->setAlignment(Qt::AlignCenter);
    m_messageTitle = PhonePage::textLabel(message, 17, QFont::DemiBold, false);
    m_messageTitle->setAlignment(Qt::AlignCenter);
    m_messageDetail = PhonePage::textLabel(message, 13, QFont::Normal, true);
    m_messageDetail->setAlignment(Qt::AlignCenter);
    m_messageDetail->setWordWrap(true);
    // The fixed width is what showMessage later works out the wrapped text's height from.
    m_messageDetail->setFixedWidth(420);
    messageLayout->addWidget(m_messageSymbol, 0, Qt::AlignHCenter);
    messageLayout->addWidget(m_messageTitle, 0, Qt::AlignHCenter);
    messageLayout->addWidget(m_messageDetail, 0, Qt::AlignHCenter);
    messageLayout->addStretch();
    m_stack->addWidget(message);

    // The reading page.
    auto *reading = new QWidget(m_stack);
    auto *readingLayout = new QVBoxLayout(reading);
    readingLayout->setSpacing(10);
    readingLayout->addStretch();
    auto *readingSpinner = new Spinner(reading, 22, 2.5);
    readingSpinner->setFixedSize(30, 30);
    readingSpinner->setAccessibleName(text("Reading"));
    m_readingText = PhonePage::textLabel(reading, 13, QFont::Normal, true);
    m_readingText->setAlignment(Qt::AlignCenter);
    readingLayout->addWidget(readingSpinner, 0, Qt::AlignHCenter);
    readingLayout->addWidget(m_readingText, 0, Qt::AlignHCenter);
    readingLayout->addStretch();
    m_stack->addWidget(reading);

    auto *ready = new QWidget(m_stack);
    buildReadyPage(ready);
    m_stack->addWidget(ready);

    connect(&m_browser, &IPhoneBrowser::phonesChanged, this, &IPhoneView::refresh);
    connect(&m_browser, &IPhoneBrowser::serviceChanged, this, &IPhoneView::refresh);
    // The signal comes for any phone, so others are turned away by id. Sorting goes before refresh
    // because refresh may switch to the ready page, where the list and the screenshots to read are
    // taken from the sorted items.
    connect(&m_browser, &IPhoneBrowser::itemsChanged, this, [this](const QString &id) {
        if (id != m_phoneID)
            return;
        sortItems();
        refresh();
    });
    connect(&m_browser, &IPhoneBrowser::onComputerChanged, this, [this](const QString &id) {
        if (id != m_phoneID)
            return;
        // Set before rebuildList, so that the list of items not on this computer is made from the
        // new marks and not taken from the last time.
        m_notOnComputerStale = true;
        rebuildList();
    });
    connect(&m_browser, &IPhoneBrowser::queryChanged, this, &IPhoneView::queryChanged);
    // Newly read words can change the matches of a search; with no search the shown items do not
    // depend on them, so nothing is rebuilt.
    connect(&m_browser, &IPhoneBrowser::screenshotTextChanged, this, [this] {
        if (!m_words.isEmpty())
            rebuildList();
    });
    connect(&m_browser, &IPhoneBrowser::readingTextChanged, this, [this] {
        m_searchSpinner->setVisible(m_browser.isReadingText());
        // Screenshots left by a pass that was ending when the search began are read now.
        if (!m_browser.isReadingText() && !m_words.isEmpty())
            readText();
    });
    // Each notice over the pane (a copy ending, its Undo) may change what is on this
    // computer: the marks are looked at again.
    if (DirectoryModel *paneNow = m_pane ? m_pane() : nullptr)
        connect(&paneNow->actions(), &PaneFileActions::toastChanged, this, [this] { m_browser.refreshOnComputer(m_phoneID); });
    setTarget(m_target);
    // The browser may already hold a query when the page is made. Its words are taken here since
    // no queryChanged will tell of it, and readText would otherwise see no search and stop the
    // reading.
    m_words = searchWords(m_browser.query());
    sortItems();
    refresh();
    m_browser.refreshOnComputer(m_phoneID);
    readText();
    // A ring shows which of the page's controls has the keyboard (most draw none of their own).
    new ToolbarFocusRing(this);
}

IPhoneView::~IPhoneView()
{
    // Leaving the page ends its search: it is gone on return.
    m_browser.stopReadingScreenshots();
    // Done in the destructor's body, where the members and child widgets still exist: should
    // queryChanged be sent from here, the page's own handler can still run.
    m_browser.setQuery(QString());
}

void IPhoneView::buildReadyPage(QWidget *ready)
{
    // The ready page: the phone's header, the chips or the search's count, the days of
    // tiles and the copy bar.
    auto *readyLayout = new QVBoxLayout(ready);
    readyLayout->setContentsMargins(0, 0, 0, 0);
    readyLayout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 20, 12);
    header->setSpacing(14);
    auto *phoneSymbol = new QLabel(ready);
    ReaderHidden::mark(phoneSymbol);
    phoneSymbol->setFixedWidth(40);
    phoneSymbol->setAlignment(Qt::AlignCenter);
    phoneSymbol->setPixmap(Symbols::pixmap(QStringLiteral("iphone"), 40, ThemePalette::current().accent.color(), devicePixelRatioF()));
    header->addWidget(phoneSymbol);
    auto *nameLines = new QVBoxLayout;
    nameLines->setSpacing(3);
    m_name = PhonePage::textLabel(ready, 20, QFont::DemiBold, false);
    m_line = PhonePage::textLabel(ready, 12.5, QFont::Normal, true);
    nameLines->addWidget(m_name);
    nameLines->addWidget(m_line);
    header->addLayout(nameLines);
    header->addStretch();
    m_spanBox = new QComboBox(ready);
    m_spanBox->setAccessibleName(text("Show"));
    m_spanBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (PhoneLibrary::Span span : {PhoneLibrary::Span::month, PhoneLibrary::Span::quarter, PhoneLibrary::Span::everything})
        m_spanBox->addItem(PhoneLibrary::title(span), int(span));
    // Chosen before the signal is connected, so showing the stored span neither writes it back nor
    // rebuilds a list whose grid has not been made yet.
    m_spanBox->setCurrentIndex(m_spanBox->findData(int(m_span)));
    connect(m_spanBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto span = PhoneLibrary::Span(m_spanBox->itemData(index).toInt());
        // Picks are dropped only when the span really changes; choosing the same entry again keeps
        // them.
        if (span == m_span)
            return;
        m_span = span;
        m_selected.clear();
        Defaults::shared().setInteger(QLatin1String(PhoneLibrary::kSpanKey), int(m_span));
        rebuildList();
    });
    header->addWidget(m_spanBox);
    readyLayout->addLayout(header);

    // The chips, or while searching the count of screenshots that say the words.
    m_chipStack = new QStackedWidget(ready);
    auto *chipRow = new QWidget(m_chipStack);
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(20, 0, 20, 10);
    chips->setSpacing(6);
    for (PhoneLibrary::Filter filter : kChipOrder) {
        auto *chip = new PhonePage::Chip(PhoneLibrary::title(filter), chipRow);
        chip->setChecked(filter == m_filter);
        // Each chip is set again from m_filter, not just the clicked one. That leaves exactly one
        // checked, also when the chosen chip is clicked a second time and would otherwise switch
        // itself off.
        connect(chip, &QPushButton::clicked, this, [this, filter] {
            m_filter = filter;
            for (int i = 0; i < m_chips.size(); ++i)
                m_chips.at(i)->setChecked(kChipOrder[i] == m_filter);
            rebuildList();
        });
        m_chips << chip;
        chips->addWidget(chip);
    }
    chips->addStretch();
    m_chipStack->addWidget(chipRow);
    auto *searchRow = new QWidget(m_chipStack);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(20, 0, 20, 10);
    searchLayout->setSpacing(6);
    m_searchLine = PhonePage::textLabel(searchRow, 12.5, QFont::Normal, true);
    auto *searchSpinner = new Spinner(searchRow, 10, 1.5);
    searchSpinner->setFixedSize(14, 14);
    searchSpinner->setAccessibleName(text("Reading the screenshots' words"));
    searchSpinner->setToolTip(searchSpinner->accessibleName());
    m_searchSpinner = searchSpinner;
    // The signal reports changes only, so a reading already under way has to be shown from the
    // start.
    m_searchSpinner->setVisible(m_browser.isReadingText());
    searchLayout->addWidget(m_searchLine);
    searchLayout->addWidget(m_searchSpinner);
    searchLayout->addStretch();
    m_chipStack->addWidget(searchRow);
    // The fixed height leaves the spare room to the list below, which is added with a stretch of
    // 1.
    m_chipStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    readyLayout->addWidget(m_chipStack);
    readyLayout->addWidget(divider(ready));

    m_listStack = new QStackedWidget(ready);
    m_tiles = new PhoneTileModel(this);
    m_tiles->dragData = [this](const QStringList &ids) { return dragData(ids); };
    m_grid = new PhoneTileGrid(m_listStack);
    m_grid->setModel(m_tiles);
    m_grid->setAccessibleName(text("Photos and videos"));
    // Asks for the same size that the pictureReady handler below lets through; if one of the two
    // changes, arriving pictures no longer reach their tiles.
    m_grid->picture = [this](const PhoneItem &item, bool anew) {
        return m_browser.picture(m_phoneID, item, IPhoneBrowser::kTilePixels, anew);
    };
    m_grid->clicked = [this](int row, bool shift) { click(row, shift); };
    m_grid->doubleClicked = [this](int row) {
        if (row < 0 || row >= m_tiles->size())
            return;
        const PhoneItem item = m_tiles->item(row);
        // The double-click's first click toggled the item: put it back as it was.
        if (m_lastToggled == item.id) {
            const QModelIndex index = m_tiles->index(row, 0);
            // Toggling goes through the selection model, so selectionChanged also corrects
            // m_selected, the count and the copy bar. With item B unpicked, the first click picks
            // it and this unpicks it again before the look opens.
            m_grid->selectionModel()->select(index, QItemSelectionModel::Toggle);
            m_lastToggled.reset();
            m_lastClicked = m_clickedBefore;
        }
        openLook(item);
    };
    m_grid->lookAt = [this](int row) {
        if (row >= 0 && row < m_tiles->size())
            openLook(m_tiles->item(row));
    };
    m_grid->dayPicked = [this](int day) { pickDay(day); };
    m_grid->draggedRows = [this](int pressed) {
        // The picked tiles when the pressed one is picked, else the pressed one alone.
        QList<int> rows;
        if (!m_grid->selectionModel()->isSelected(m_tiles->index(pressed, 0)))
            return QList<int>{pressed};
        for (const QModelIndex &index : m_grid->selectionModel()->selectedIndexes())
            rows << index.row();
        // The selection model promises no order. Rows picked as 9, 2, 7 are dragged as 2, 7, 9,
        // the order they have on the page.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Keeps m_selected and m_pickedShown level with the grid, whether a change comes from a click,
    // a double-click's undoing or elsewhere. While m_syncing is set it does nothing, so code that
    // sets the flag must bring both up to date itself.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &picked, const QItemSelection &unpicked) {
                if (m_syncing)
                    return;
                // The model gives only what changed: the count follows it.
                for (const QItemSelectionRange &range : unpicked)
                    for (int row = range.top(); row <= range.bottom(); ++row) {
                        // Picks are stored by id because row numbers shift whenever the list is
                        // rebuilt. The rows given here must still be those of the model's present
                        // items.
                        m_selected.remove(m_tiles->item(row).id);
                        --m_pickedShown;
                    }
                // A range includes both its ends: top 3 and bottom 5 add three to the count.
                for (const QItemSelectionRange &range : picked)
                    for (int row = range.top(); row <= range.bottom(); ++row) {
                        m_selected.insert(m_tiles->item(row).id);
                        ++m_pickedShown;
                    }
                m_grid->updateHeaders();
                updateCopyBar();
            });
    // Pictures of other sizes are ignored, as the tiles did not ask for them. With the grid as the
    // connection's context, it ends when the grid is destroyed.
    connect(&m_browser, &IPhoneBrowser::pictureReady, m_grid, [this](const QString &id, int pixels) {
        if (pixels == IPhoneBrowser::kTilePixels)
            m_grid->pictureArrived(id);
    });
    m_listStack->addWidget(m_grid);
    m_empty = PhonePage::textLabel(m_listStack, 13, QFont::Normal, true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_empty);
    readyLayout->addWidget(m_listStack, 1);
    readyLayout->addWidget(divider(ready));
    buildCopyBar(ready, readyLayout);
}

// Looks the filter up by its position in kChipOrder; nullptr when no chip has it, which is also
// the answer before the chips are built.
QPushButton *IPhoneView::chip(PhoneLibrary::Filter filter) const
{
    for (int i = 0; i < m_chips.size(); ++i)
        if (kChipOrder[i] == filter)
            return m_chips.at(i);
    return nullptr;
}

// The label keeps its last text after the page moves on, so the page in front is checked first:
// with the tiles showing, an old "Unlock" title is not reported.
QString IPhoneView::messageTitle() const
{
    return m_stack->currentIndex() == 0 ? m_messageTitle->text() : QString();
}

QString IPhoneView::messageDetail() const
{
    return m_stack->currentIndex() == 0 ? m_messageDetail->text() : QString();
}

void IPhoneView::showMessage(const QString &symbol, const QString &title, const QString &detail)
{
    m_messageSymbol->setPixmap(Symbols::pixmap(symbol, 40, PhonePage::secondaryColour(this), devicePixelRatioF()));
    m_messageTitle->setText(title);
    m_messageDetail->setText(detail);
    // Has to follow setText, as the height is worked out from the new text at the label's fixed
    // width. It keeps a detail of several wrapped lines from being squeezed into less room than it
    // needs.
    m_messageDetail->setMinimumHeight(m_messageDetail->heightForWidth(m_messageDetail->width()));
    m_stack->setCurrentIndex(0);
}

// Can be called at any time and as often as signals come: actions such as opening the phone hang
// on a change of state, while the texts are simply set again.
void IPhoneView::refresh()
{
    using State = IPhoneBrowser::Phone::State;
    const std::optional<IPhoneBrowser::Phone> phone = m_browser.phone(m_phoneID);
    // Polling ends as soon as the phone is gone or in any state other than restricted; the
    // restricted case below starts it again.
    if (!phone || phone->state != State::restricted)
        m_unlockPoll->stop();
    if (!phone) {
        // Forgetting the state makes a phone that is plugged in again count as newly come, so it
        // is opened at once. The waiting retry is stopped because it belonged to the connection
        // that ended.
        m_lastState.reset();
        m_retry->stop();
        showMessage(QStringLiteral("cable.connector"), text("Connect your iPhone with a cable"),
                    text("It shows under Locations while it's connected. Nothing to install on the phone."));
        return;
    }
    // Stores the new state and gives the old one in one step, before anything is opened. Should
    // opening the phone cause another refresh, that one compares with the present state and does
    // not open it a second time.
    const std::optional<State> before = std::exchange(m_lastState, phone->state);
    m_name->setText(phone->name);
    m_line->setText(PhoneLibrary::phoneLine(phone->kind, phone->battery) + QStringLiteral(" \u00b7 ")
                    + PhoneLibrary::summary(m_browser.items(m_phoneID)));
    switch (phone->state) {
    case State::unreachable:
        // The detail depends on whether the daemon's program is there: if so the user is told how
        // to start it, else which package to install.
        showMessage(QStringLiteral("cable.connector"), text("Quendo can't reach %1").arg(phone->name),
                    m_browser.isDaemonInstalled()
                        ? text("Phones are reached through the usbmuxd service, which is installed but isn't running. "
                               "Unplug the phone and plug it in again, which starts it, or start it in a terminal: "
                               "sudo systemctl start usbmuxd")
                        : text("Phones are reached through the usbmuxd service, which isn't installed on this computer. "
                               "Install the “usbmuxd” package, then unplug the phone and plug it in again."));
        return;
    case State::connected:
        // Opened when the page first shows the phone and whenever it comes back; after a
        // reading that failed (also one whose first items were shown), a moment later, so
        // a phone that fails does not spin.
        if (before != State::connected) {
            // Going from reading to connected means the reading failed, so the next try waits two
            // seconds. Coming from no phone, unreachable or restricted opens it immediately, and
            // connected after connected does neither.
            if (before == State::reading || before == State::ready)
                m_retry->start();
            else
                m_browser.open(m_phoneID);
        }
        // A connected phone shows the reading page too, during the wait for a retry as well as
        // just after opening.
        [[fallthrough]];
    case State::reading:
        m_readingText->setText(text("Reading %1…").arg(phone->name));
        m_stack->setCurrentIndex(1);
        return;
    case State::restricted:
        // Started only when idle: refresh may run often while the phone is locked, and starting
        // anew each time could put off the three-second tick again and again.
        if (!m_unlockPoll->isActive())
            m_unlockPoll->start();
        if (phone->restriction == IPhoneBrowser::Phone::Restriction::untrusted)
            showMessage(QStringLiteral("lock.iphone"), text("Tap Trust on %1").arg(phone->name),
                        text("Unlock the phone. When it asks whether to trust this computer, tap Trust and enter your "
                             "passcode; the photos show here right after. If it doesn't ask, unplug it and plug it in "
                             "again. Quendo can only see its photos and videos, nothing else."));
        else
            showMessage(QStringLiteral("lock.iphone"), text("Unlock %1 to see its photos").arg(phone->name),
                        text("They show here as soon as it's unlocked. If it asks, tap Trust on your iPhone, "
                             "then enter your passcode. Quendo can only see its photos and videos, nothing else."));
        return;
    case State::ready:
        // The list is built on arriving at the ready page. A later refresh, for a new battery
        // level say, changes just the header and leaves the tiles alone; changed items come in
        // through itemsChanged.
        if (m_stack->currentIndex() != 2) {
            m_stack->setCurrentIndex(2);
            rebuildList();
            readText();
        }
        return;
    }
}

QStringList IPhoneView::searchWords(const QString &query)
{
    QStringList words;
    for (const QString &word : ComputerSearch::words(query))
        words << ComputerSearch::folded(word);
    return words;
}

// Which screenshots get read does not depend on the words, so readText runs only when a search
// begins or ends. From "tick" to "ticket" the list alone is rebuilt. The old words are looked at
// before they are replaced.
void IPhoneView::queryChanged()
{
    const QStringList words = searchWords(m_browser.query());
    const bool wasSearching = !m_words.isEmpty();
    m_words = words;
    if (wasSearching != !m_words.isEmpty())
        readText();
    rebuildList();
}

// Starts or stops the reading of screenshots to match the search: no words stops it, otherwise the
// span's screenshots are handed over. Needs m_index, so sortItems must have run before the first
// search.
void IPhoneView::readText()
{
    if (m_words.isEmpty()) {
        m_browser.stopReadingScreenshots();
        return;
    }
    QList<PhoneItem> screenshots;
    const QList<int> &all = m_index->lists[PhoneLibrary::Index::screenshots];
    // The list holds positions among the items sorted newest first, and the span is the first
    // m_spanCount of those, so the loop can end at the first position outside. With a span of 100
    // and positions 4, 60, 130, the first two are read. A span of 0 hands over an empty list.
    for (qsizetype i = 0; i < all.size() && all.at(i) < m_spanCount; ++i)
        screenshots << m_index->sorted.at(all.at(i));
    m_browser.readScreenshots(m_phoneID, screenshots);
}
