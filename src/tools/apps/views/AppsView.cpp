/*
 * Draws the applications page from AppsModel and sends what the user picks back to it. A filter,
 * sort or search goes to the model, whose signals call refresh, which sets the chips and lets
 * refreshCards match the cards to the list. Uninstalling runs through the model too: followAsking
 * opens or closes the sheet to fit the app asked about, and afterUninstall shows a toast whose
 * Undo puts the files back on a worker thread. The same uninstall can also be undone from the Edit
 * menu, so toast and undo stack share one step that tells whether it has been spent.
 */
#include "tools/apps/views/AppsView.h"

#include "settings/views/ToolbarFocusRing.h"
#include "platform/WorkerPools.h"
#include "settings/views/ViewColours.h"
#include "settings/EaseWhenMoving.h"
#include "settings/views/EasedChange.h"
#include "browser/model/PaneUndo.h"
#include "tools/apps/AppsModel.h"
#include "platform/ByteCountText.h"
#include "settings/views/ToastMotion.h"
#include "settings/views/ToastView.h"
#include "settings/SystemFolderIcon.h"
#include "tools/apps/views/AppCard.h"
#include "tools/apps/views/UninstallSheet.h"
#include "tools/clean/views/CleanLook.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QVBoxLayout>

namespace {

QString appsViewText(const char *text)
{
    return QCoreApplication::translate("AppsView", text);
}

// The narrowest cell decides how many columns fit; the widest caps the cells when there is room to
// spare.
constexpr int kAppsCellMin = 220;
constexpr int kAppsCellMax = 320;
constexpr int kAppsGap = 14;
// The chips stand in this order, from left to right.
constexpr AppsList::Filter kAppsFilters[] = {AppsList::Filter::all, AppsList::Filter::notOpened, AppsList::Filter::appStore,
                                            AppsList::Filter::big};

// A spinner named for readers by what it waits for.
QProgressBar *appsSpinner(const QString &name, QWidget *parent)
{
    auto *spinner = new QProgressBar(parent);
    spinner->setAccessibleName(name);
    // An empty range makes QProgressBar show a busy indicator instead of a share done.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 6);
    return spinner;
}

}

// The count starts fully shown (1) and the highlight off (0). Both eases repaint the chip as they
// move, and paintEvent reads their values.
AppsChip::AppsChip(AppsList::Filter filter, QWidget *parent)
    : QAbstractButton(parent)
    , m_filter(filter)
    , m_countEase(new EaseWhenMoving(0.35, 1, this))
    , m_currentEase(new EaseWhenMoving(0.2, 0, this))
{
    for (EaseWhenMoving *ease : {m_countEase, m_currentEase})
        connect(ease, &EaseWhenMoving::changed, this, qOverload<>(&QWidget::update));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(AppsList::filterTitle(filter));
}

// The first call sets the look without motion; later ones ease from the old state to the new.
void AppsChip::setState(int count, bool current)
{
    // refresh calls this after any change in the model, so an unchanged chip stops here and does
    // not start its motion again.
    if (m_shown && count == m_count && current == m_current)
        return;
    if (m_shown && count != m_count) {
        // The new number starts faint and fades in: jumping to 0 first makes the ease run the
        // whole way, even if an earlier fade is unfinished.
        m_countEase->jump(0);
        m_countEase->setTarget(1);
    }
    if (m_shown)
        m_currentEase->setTarget(current ? 1 : 0);
    else
        m_currentEase->jump(current ? 1 : 0);
    m_shown = true;
    m_count = count;
    m_current = current;
    setAccessibleName(QStringLiteral("%1, %2").arg(text(), QLocale().toString(count)));
    setCheckable(true);
    setChecked(current);
    // The width depends on the digits and on the title's weight, so the layout has to ask for the
    // size again.
    updateGeometry();
    update();
}

int AppsChip::countMoves() const
{
    return m_countEase->moves();
}

// Uses the same fonts and distances as paintEvent, and the two must change together. A title 40
// wide with digits 14 wide gives 11 + 40 + 5 + 14 + 11 = 81, and the digits are drawn from 56.
QSize AppsChip::sizeHint() const
{
    const QFontMetrics title(CleanLook::font(12, m_current ? QFont::DemiBold : QFont::Normal));
    const QFontMetrics digits(CleanLook::monoDigits(12));
    return {11 + title.horizontalAdvance(text()) + 5 + digits.horizontalAdvance(QLocale().toString(m_count)) + 11, 26};
}

void AppsChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from the edge, so the one-pixel outline falls on whole pixels and is not cut
    // off.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    // The plain capsule gives way to the current one as the filter moves.
    const double lit = m_currentEase->value();
    // The two capsules are drawn over each other with opposite strengths. Half way, with lit at
    // 0.5, the plain one has alpha 0.025, the accent fill 0.07 and its outline 0.3.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewColours::withAlpha(ViewColours::primary(this), 0.05 * (1 - lit)));
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setPen(lit > 0 ? QPen(ViewColours::withAlpha(ViewColours::accent(), 0.6 * lit), 1) : QPen(Qt::NoPen));
    painter.setBrush(ViewColours::withAlpha(ViewColours::accent(), 0.14 * lit));
    painter.drawRoundedRect(capsule, radius, radius);
    const QFont titleFont = CleanLook::font(12, m_current ? QFont::DemiBold : QFont::Normal);
    painter.setFont(titleFont);
    painter.setPen(ViewColours::primary(this));
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(text());
    painter.drawText(QRect(11, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    painter.setFont(CleanLook::monoDigits(12));
    painter.setPen(ViewColours::secondary(this));
    painter.save();
    // Opacity goes from 0.35 to 1, so the number stays readable during the fade. The save and
    // restore around it keep the focus ring below at full strength.
    painter.setOpacity(0.35 + 0.65 * m_countEase->value());
    painter.drawText(QRect(11 + titleWidth + 5, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QLocale().toString(m_count));
    painter.restore();
    if (hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(capsule.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

// n cells need n × 220 + (n − 1) × 14, hence the gap added on both sides of the division. A width
// of 700 gives 714 / 234 = 3 columns; a width of 100 gives 0, raised to 1 so that place can divide
// by it.
int AppsGrid::columnsFor(int width)
{
    return std::max(1, (width + kAppsGap) / (kAppsCellMin + kAppsGap));
}

// Hides the cards that dropped out but does not delete them: refreshCards does that with
// deleteLater, so the old pointers still hold while this loop reads them.
void AppsGrid::setCards(const QList<AppCard *> &cards)
{
    for (AppCard *card : std::as_const(m_cards))
        if (!cards.contains(card))
            card->hide();
    m_cards = cards;
    for (AppCard *card : cards) {
        // Moving a widget to another parent hides it, so show has to come after.
        card->setParent(this);
        card->show();
    }
    // A new set of cards need not change the grid's width, so no resize event can be relied on to
    // place them.
    place(width(), true);
    updateGeometry();
}

// Measures the rows and, with apply, also places the cards, so the height reported to the layout
// and the real placing cannot differ.
int AppsGrid::place(int width, bool apply) const
{
    const int columns = columnsFor(width);
    // At a width of 700 the three cells are (700 − 28) / 3 = 224 wide. At 453 there is still one
    // column, and the cap holds it to 320.
    const int cell = std::min(kAppsCellMax, (width - kAppsGap * (columns - 1)) / columns);
    int y = 0;
    for (qsizetype start = 0; start < m_cards.size(); start += columns) {
        // Cards in a row share the height of the tallest, so their lower edges line up.
        int rowHeight = 0;
        for (qsizetype i = start; i < std::min(m_cards.size(), start + columns); ++i)
            rowHeight = std::max(rowHeight, m_cards.at(i)->sizeHint().height());
        if (apply)
            for (qsizetype i = start; i < std::min(m_cards.size(), start + columns); ++i)
                m_cards.at(i)->setGeometry(int(i - start) * (cell + kAppsGap), y, cell, rowHeight);
        y += rowHeight + kAppsGap;
    }
    // Takes off the gap after the last row: two rows of 100 leave y at 228 and return 214. Without
    // cards y is 0 and the result stays 0, not −14.
    return std::max(0, y - kAppsGap);
}

int AppsGrid::heightForWidth(int width) const
{
    return place(width, false);
}

QSize AppsGrid::sizeHint() const
{
    // Before the grid has a useful width, the height is worked out for one narrowest cell.
    return {kAppsCellMin, heightForWidth(std::max(width(), kAppsCellMin))};
}

void AppsGrid::resizeEvent(QResizeEvent *event)
{
    place(event->size().width(), true);
}

// The model is held by reference and has to outlive the page. The widgets are built first, then
// the signals connected, and refresh comes after both because it touches nearly all of them.
AppsView::AppsView(AppsModel &model, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_model(model), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("appsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // Tab goes from control to control inside it, never to the scrolling frame itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setAccessibleName(appsViewText("Scroll the page"));
    outer->addWidget(m_scroll);
    auto *content = new QWidget(m_scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 18, 22, 70);
    column->setSpacing(14);

    // Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto *title = new QLabel(appsViewText("Applications"), content);
    title->setFont(CleanLook::font(24, QFont::Bold));
    titles->addWidget(title);
    m_subtitle = new QLabel(content);
    m_subtitle->setFont(CleanLook::font(13));
    m_subtitleMotion = new EasedChange(m_subtitle, 0.35);
    titles->addWidget(m_subtitle);
    m_addingUp = new QWidget(content);
    auto *adding = new QHBoxLayout(m_addingUp);
    adding->setContentsMargins(0, 0, 0, 0);
    adding->setSpacing(6);
    // The label is made before the spinner, which takes its text as accessible name, but is added
    // after it, so the spinner stands first.
    auto *addingText = new QLabel(appsViewText("Adding up sizes…"), m_addingUp);
    adding->addWidget(appsSpinner(addingText->text(), m_addingUp));
    addingText->setFont(CleanLook::font(12));
    adding->addWidget(addingText);
    adding->addStretch(1);
    titles->addWidget(m_addingUp);
    // The header eases as a reading after the first starts and ends: the row comes in.
    m_addingUpMotion = new EasedChange(m_addingUp, 0.25);
    header->addLayout(titles);
    header->addStretch(1);
    m_freeUpSpace = new QPushButton(appsViewText("Leftovers of apps already deleted are in Free Up Space ›"), content);
    m_freeUpSpace->setFlat(true);
    m_freeUpSpace->setCursor(Qt::PointingHandCursor);
    m_freeUpSpace->setFont(CleanLook::font(12));
    // Without the hook the button stays in place but cannot be pressed.
    m_freeUpSpace->setEnabled(bool(m_hooks.openFreeUpSpace));
    connect(m_freeUpSpace, &QPushButton::clicked, this, [this] {
        if (m_hooks.openFreeUpSpace)
            m_hooks.openFreeUpSpace();
    });
    header->addWidget(m_freeUpSpace, 0, Qt::AlignBottom);
    column->addLayout(header);

    // Filters and sort.
    auto *filters = new QHBoxLayout;
    filters->setSpacing(6);
    for (AppsList::Filter filter : kAppsFilters) {
        auto *chip = new AppsChip(filter, content);
        connect(chip, &AppsChip::clicked, this, [this, filter] { pickFilter(filter); });
        m_chips << chip;
        filters->addWidget(chip);
    }
    filters->addStretch(1);
    auto *sortLabel = new QLabel(appsViewText("Sort"), content);
    sortLabel->setFont(CleanLook::font(12));
    filters->addWidget(sortLabel);
    // The button ids are the values of AppsList::Sort, so a click casts the id straight back, and
    // refresh finds the button by the model's sort.
    m_sort = new QButtonGroup(this);
    m_sort->setExclusive(true);
    auto *segments = new QWidget(content);
    segments->setAccessibleName(appsViewText("Sort"));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    // These texts are only marked for translation here; appsViewText looks them up as the buttons
    // are made.
    const std::pair<AppsList::Sort, const char *> sorts[] = {
        {AppsList::Sort::size, QT_TRANSLATE_NOOP("AppsView", "Size")},
        {AppsList::Sort::name, QT_TRANSLATE_NOOP("AppsView", "Name")},
        {AppsList::Sort::lastOpened, QT_TRANSLATE_NOOP("AppsView", "Last opened")},
    };
    for (const auto &[sort, text] : sorts) {
        auto *button = new QPushButton(appsViewText(text), segments);
        button->setCheckable(true);
        button->setFont(CleanLook::font(12));
        m_sort->addButton(button, int(sort));
        segmentRow->addWidget(button);
    }
    connect(m_sort, &QButtonGroup::idClicked, this, [this](int id) { m_model.setSort(AppsList::Sort(id)); });
    filters->addWidget(segments);
    column->addLayout(filters);

    // Content: looking, no match, or the cards.
    m_looking = new QWidget(content);
    auto *looking = new QHBoxLayout(m_looking);
    looking->setContentsMargins(0, 30, 0, 0);
    looking->setSpacing(8);
    looking->addStretch(1);
    auto *lookingText = new QLabel(appsViewText("Looking for apps…"), m_looking);
    looking->addWidget(appsSpinner(lookingText->text(), m_looking));
    lookingText->setFont(CleanLook::font(13));
    looking->addWidget(lookingText);
    looking->addStretch(1);
    column->addWidget(m_looking);
    m_noMatch = new QWidget(content);
    auto *noMatch = new QVBoxLayout(m_noMatch);
    noMatch->setContentsMargins(0, 30, 0, 0);
    noMatch->setSpacing(8);
    auto *symbol = new QLabel(m_noMatch);
    symbol->setPixmap(SystemFolderIcon::themeIcon(QStringLiteral("application-x-executable")).pixmap(48, 48, QIcon::Disabled));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setAccessibleName(appsViewText("No app matches"));
    noMatch->addWidget(symbol);
    auto *noMatchText = new QLabel(appsViewText("No app matches"), m_noMatch);
    noMatchText->setFont(CleanLook::font(17, QFont::Bold));
    noMatchText->setAlignment(Qt::AlignCenter);
    noMatch->addWidget(noMatchText);
    column->addWidget(m_noMatch);
    m_grid = new AppsGrid(content);
    column->addWidget(m_grid);
    column->addStretch(1);
    m_scroll->setWidget(content);

    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    for (QLabel *label : {m_subtitle, addingText, sortLabel, lookingText})
        label->setPalette(secondary);

    m_toastMotion = new ToastMotion(this, [] { return 18; });
    // The timeout is where a toast is cleared together with its undo. Closing it or undoing from
    // the menu restarts the timer with 0, and so takes the same road.
    m_toastTimer = new QTimer(this);
    m_toastTimer->setSingleShot(true);
    connect(m_toastTimer, &QTimer::timeout, this, [this] {
        m_toast.reset();
        m_toastUndo.reset();
        m_toastStep.reset();
        m_toastMotion->follow(std::nullopt);
    });
    connect(m_toastMotion->view(), &ToastView::undoRequested, this, [this] {
        // Emptied before use, so a second press finds nothing to undo.
        if (const std::optional<AppsModel::Done> undo = std::exchange(m_toastUndo, std::nullopt))
            undoUninstall(*undo);
    });
    // Undone from the Edit menu: the toast's Undo no longer applies, so the toast goes.
    connect(&PaneUndo::Steps::shared(), &PaneUndo::Steps::changed, this, [this](const PaneUndoEntry *step) {
        // Passes over other steps, and over an undo begun from the toast itself: that has already
        // emptied m_toastUndo and m_toastStep.
        if (m_toastStep && step == m_toastStep.get() && m_toastStep->spent && m_toastUndo) {
            m_toastUndo.reset();
            m_toastTimer->start(0);
        }
    });
    connect(m_toastMotion->view(), &ToastView::closeRequested, m_toastTimer, [this] { m_toastTimer->start(0); });
    connect(&m_model, &AppsModel::askingChanged, this, &AppsView::followAsking);
    // A page made while an app is asked about (Back to it, or Uninstall… on an app's file,
    // which asks first and then opens the page) asks again, once shown.
    if (m_model.asking())
        QMetaObject::invokeMethod(this, &AppsView::followAsking, Qt::QueuedConnection);
    connect(&m_model, &AppsModel::notAnApp, this, [this](const QString &path) {
        //: Uninstall… was chosen on a file that is neither an app's entry nor an AppImage that can run
        Toast toast(appsViewText("“%1” isn’t an app Quendo can uninstall: it is neither a program’s menu entry nor an AppImage.")
                        .arg(QFileInfo(path).fileName()));
        // Nothing was moved, so there is nothing to undo.
        toast.isError = true;
        showToast(toast, std::nullopt);
    });
    // The sheet may be open before its plan is complete; it gets the newer plan as long as its app
    // is still asked about.
    connect(&m_model, &AppsModel::plansChanged, this, [this] {
        if (m_sheet && m_model.asking())
            m_sheet->setPlan(m_model.plan(m_model.asking()->facts.path));
    });
    // Picks made on the page are shown by way of these signals too, so a change made elsewhere in
    // the shared model looks the same here.
    connect(&m_model, &AppsModel::appsChanged, this, &AppsView::refresh);
    connect(&m_model, &AppsModel::isReadingChanged, this, &AppsView::refresh);
    connect(&m_model, &AppsModel::hasReadChanged, this, &AppsView::refresh);
    connect(&m_model, &AppsModel::filterChanged, this, &AppsView::refresh);
    connect(&m_model, &AppsModel::sortChanged, this, &AppsView::refresh);
    connect(&m_model, &AppsModel::queryChanged, this, &AppsView::refresh);
    refresh();
    // A ring shows which of the page's controls has the keyboard (most draw none of their own).
    new ToolbarFocusRing(this);
}

// Picking the current filter again turns it off: big while big is current goes back to all.
void AppsView::pickFilter(AppsList::Filter filter)
{
    const AppsList::Filter next = filter == m_model.filter() ? AppsList::Filter::all : filter;
    m_model.setFilter(next); // the model tells only a change
}

QList<AppsChip *> AppsView::shownChips() const
{
    QList<AppsChip *> shown;
    // isHidden tells what refresh decided for the chip, even while the page itself is not on
    // screen; isVisible would be false then.
    for (AppsChip *chip : m_chips)
        if (!chip->isHidden())
            shown << chip;
    return shown;
}

AppsChip *AppsView::chip(AppsList::Filter filter) const
{
    for (AppsChip *chip : m_chips)
        if (chip->filter() == filter)
            return chip;
    return nullptr;
}

QList<QPushButton *> AppsView::sortButtons() const
{
    QList<QPushButton *> buttons;
    // The cast holds because the constructor puts nothing but QPushButtons in the group.
    for (QAbstractButton *button : m_sort->buttons())
        buttons << static_cast<QPushButton *>(button);
    return buttons;
}

QList<AppCard *> AppsView::shownCards() const
{
    return m_grid->isHidden() ? QList<AppCard *>() : m_grid->cards();
}

// Reads the apps on the first showing and again once the last reading is 60 seconds old; coming
// back after 59 seconds shows what is there.
void AppsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const std::optional<QDateTime> last = m_model.lastRead();
    if (!last || last->secsTo(QDateTime::currentDateTimeUtc()) >= 60)
        m_model.read();
}

// Brings the whole page in line with the model. It keeps nothing of its own between calls, so it
// can follow any of the model's signals, in any order.
void AppsView::refresh()
{
    const bool hasRead = m_model.hasRead();
    const QList<AppEntry> &apps = m_model.apps();
    if (hasRead)
        m_subtitleMotion->setText(AppsList::countsLine(int(apps.size()), m_model.totalBytes(), m_model.totalLeftBytes()),
                                  double(m_model.totalBytes()));
    else
        m_subtitle->setText(appsViewText("Every app on this computer, with its documents and data"));
    // This row is for a reading while apps are already known; before the first reading ends, the
    // page has its "Looking for apps…" row instead.
    m_addingUp->setVisible(hasRead && m_model.isReading());
    m_addingUpMotion->follow(hasRead && m_model.isReading() ? 1 : 0);

    for (AppsChip *chip : std::as_const(m_chips)) {
        const int count = m_model.count(chip->filter());
        const bool current = chip->filter() == m_model.filter();
        chip->setState(count, current);
        // The current chip stays even at a count of 0, or the user could not see or turn off the
        // filter that empties the page. Once another is picked, it goes.
        chip->setVisible(chip->filter() == AppsList::Filter::all || current || count >= 1);
    }
    // Checking a button from code does not emit idClicked, so this does not go back to the model.
    if (QAbstractButton *sort = m_sort->button(int(m_model.sort())))
        sort->setChecked(true);
    refreshCards();
}

void AppsView::refreshCards()
{
    const QList<AppEntry> &apps = m_model.apps();
    // Apps that are listed before the first reading has ended are shown at once; the waiting row
    // is for an empty list that may still fill.
    const bool looking = apps.isEmpty() && !m_model.hasRead();
    const QList<AppEntry> shown = looking ? QList<AppEntry>() : m_model.shown();
    // One of the three shows at a time: the waiting row, the "No app matches" notice, or the grid.
    m_looking->setVisible(looking);
    m_noMatch->setVisible(!looking && shown.isEmpty());
    m_grid->setVisible(!shown.isEmpty());

    QHash<QString, AppCard *> kept;
    QList<AppCard *> ordered;
    for (const AppEntry &entry : shown) {
        // Cards are kept by path, so an app still listed keeps its widget. Taking them out leaves
        // in m_cards those no longer wanted: with A, B and C there and C, A and D to show, D is
        // made and B is left over.
        AppCard *card = m_cards.take(entry.facts.path);
        if (!card) {
            AppCard::Hooks hooks;
            if (m_hooks.reveal) {
                // The hooks copy the path, as the entry belongs to a list that ends with this
                // call.
                const QString path = entry.facts.path;
                hooks.reveal = [this, path] { m_hooks.reveal(path); };
            }
            const QString path = entry.facts.path;
            hooks.uninstall = [this, path] { m_model.uninstallPlan(path); };
            card = new AppCard(std::move(hooks), m_grid);
        }
        card->setEntry(entry);
        kept.insert(entry.facts.path, card);
        ordered << card;
    }
    // Deleted later, because a click in such a card may have led here and still be running, and
    // because setCards below still reads its old list.
    for (AppCard *card : std::as_const(m_cards))
        card->deleteLater();
    m_cards = kept;
    m_grid->setCards(ordered);
}

AppsView::~AppsView()
{
    // The sheet hangs in the window and answers this page: it goes with it. What it asks
    // about stays in the model, so coming back (Back after showing a leftover) shows it again.
    if (UninstallSheet *sheet = m_sheet) {
        m_sheet = nullptr;
        // Cut off first, so that no finished signal from the sheet can reach the handler that
        // clears what the model asks about.
        sheet->disconnect(this);
        delete sheet;
    }
}

// Makes the sheet fit the model: closes one whose app is no longer asked about, then opens one if
// an app is asked about and none is up. A sheet already open for the same app is left alone.
void AppsView::followAsking()
{
    const std::optional<AppEntry> &asking = m_model.asking();
    if (m_sheet && (!asking || asking->facts.path != m_sheet->property("appPath").toString())) {
        UninstallSheet *sheet = m_sheet;
        // Cleared before close, which emits finished. The handler below then sees that this is no
        // longer the current sheet and leaves the model alone; otherwise going from A to B would
        // clear B.
        m_sheet = nullptr;
        sheet->close();
        sheet->deleteLater();
    }
    if (!asking || m_sheet)
        return;
    // A copy, since the model's value can change or be cleared while the sheet is open, and
    // afterUninstall needs the app's name.
    const AppEntry app = *asking;
    auto done = [this, app](const AppsModel::Done &result) { afterUninstall(result, app); };
    m_sheet = new UninstallSheet(m_model, app, std::move(done), m_hooks.reveal, window());
    // Remembers which app the sheet is for, to be compared when the model next asks.
    m_sheet->setProperty("appPath", app.facts.path);
    // Reached when the sheet ends by itself. m_sheet is cleared before setAsking, whose signal
    // leads back to followAsking, which then finds neither a sheet nor an app and returns.
    connect(m_sheet, &QDialog::finished, this, [this, sheet = QPointer<UninstallSheet>(m_sheet)] {
        if (sheet && sheet == m_sheet) {
            m_sheet = nullptr;
            sheet->deleteLater();
            m_model.setAsking(std::nullopt);
        }
    });
    // open returns at once; the outcome comes through done and finished.
    m_sheet->open();
}

namespace {

// Puts back what an uninstall moved, off the main thread, then reads the apps again;
// `report` hears the names that stayed in the Trash, on the main thread.
void putBackUninstall(const AppsModel::Done &done, std::function<void(const QStringList &failed)> report)
{
    // Held weakly and looked at again on the main thread, since the model may be gone when the
    // work ends.
    QPointer<AppsModel> model(&AppsModel::shared());
    WorkerPools::start(WorkerPools::Pool::Apps, [model, done, report = std::move(report)] {
        const QStringList failed = AppsModel::undo(done);
        // Posted to the application object, which lives in the main thread, so the model and the
        // toast are not touched from the worker. An empty report is allowed; the Edit menu's undo
        // passes one.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [model, failed, report] {
            if (model)
                model->read();
            if (report)
                report(failed);
        }, Qt::QueuedConnection);
    });
}

}

void AppsView::afterUninstall(const AppsModel::Done &done, const AppEntry &app)
{
    const QString name = app.displayName();
    const QString size = ByteCountText::text(done.bytes);
    // done.count leaves out the app itself: 0 names the app alone, 1 takes the singular, more the
    // plural. The arg call with several strings fills the places in one pass, so a "%2" within an
    // app's name is left as it is.
    QString text = done.count < 1
        ? appsViewText("Moved %1 to the Trash: %2").arg(name, size)
        : (done.count == 1 ? appsViewText("Moved %1 and %2 item of its documents and data to the Trash: %3")
                           : appsViewText("Moved %1 and %2 items of its documents and data to the Trash: %3"))
              .arg(name, QLocale().toString(done.count), size);
    if (!done.refused.isEmpty())
        text += u' ' + appsViewText("Couldn’t move: %1").arg(done.refused.join(QStringLiteral(", ")));
    std::shared_ptr<PaneUndoEntry> step;
    // Without a pane there is no undo stack and step stays null; the toast can still undo, by
    // calling putBackUninstall directly.
    if (QUndoStack *stack = m_hooks.undoStack ? m_hooks.undoStack() : nullptr) {
        // Edit › Undo Uninstall: names that stay in the Trash are not told on this road.
        step = PaneUndo::record(stack, appsViewText("Uninstall"), [done] { putBackUninstall(done, {}); });
    }
    showToast(Toast(text, std::nullopt, true), done);
    // Set after showToast, which clears m_toastStep along with the rest of the earlier toast.
    m_toastStep = std::move(step);
}

void AppsView::undoUninstall(const AppsModel::Done &done)
{
    // Let go before the step runs, so the handler for Steps::changed does not take this undo for
    // one from the Edit menu.
    const std::shared_ptr<PaneUndoEntry> step = std::exchange(m_toastStep, nullptr);
    if (step && step->spent)
        return; // already undone from the Edit menu
    // The page may be closed before the files are back. They are put back all the same; just the
    // toast is left out.
    QPointer<AppsView> self(this);
    const auto report = [self](const QStringList &failed) {
        if (!self)
            return;
        Toast toast(failed.isEmpty() ? appsViewText("Put back where it was")
                                     : appsViewText("Couldn’t put back: %1").arg(failed.join(QStringLiteral(", "))));
        toast.isError = !failed.isEmpty();
        self->showToast(toast, std::nullopt);
    };
    if (step) {
        // The step leaves the undo stack as it runs; this road tells how it went.
        step->undo = [done, report] { putBackUninstall(done, report); };
        step->run();
        return;
    }
    putBackUninstall(done, report);
}

// Replaces the toast showing and the undo that went with it; starting the running timer again
// gives the new one its full time.
void AppsView::showToast(const Toast &toast, const std::optional<AppsModel::Done> &undo)
{
    m_toast = toast;
    m_toastUndo = undo;
    m_toastStep.reset();
    m_toastMotion->follow(toast);
    m_toastTimer->start(int(toast.seconds() * 1000));
}
