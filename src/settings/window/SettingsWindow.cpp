/*
 * Runs the single settings window: it keeps the table of page factories, builds the sidebar, and
 * swaps the right-hand side between one page and the search results. Clicks, typing and result
 * buttons do not touch the shown page themselves; they change the shared navigation, whose
 * pageChanged and queryChanged signals lead to route(). route() compares the navigation with what
 * is shown (m_page, m_shownPage, m_showsResults, m_resultsQuery) and builds a new widget only when
 * they differ. Pages have to be registered before the window shows them. The list is filled again
 * whenever the window is shown or the text scale changes, and signals are blocked while code
 * alters its selection.
 */
#include "settings/window/SettingsWindow.h"

#include "settings/views/ToolbarFocusRing.h"

#include "platform/Counts.h"
#include "platform/SharedInstances.h"
#include "platform/Symbols.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/SettingsSearch.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/window/SettingsKit.h"
#include "settings/views/ClearButton.h"

#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Built on first use, so registerPage() works however early in start-up it is called. The map is
// keyed by the page's integer value; the order the user sees comes from SettingsPages, not from
// here.
QMap<int, SettingsWindow::PageFactory> &settingsPageFactories()
{
    static QMap<int, SettingsWindow::PageFactory> factories;
    return factories;
}

// A QPointer turns null by itself when the window is deleted, so existing() then returns null and
// open() makes a new window instead of using a dead pointer.
QPointer<SettingsWindow> &theSettingsWindow()
{
    static QPointer<SettingsWindow> window;
    return window;
}

// Items that stand for a page carry its number under this role. Section headings leave it unset,
// and that is how the rest of the file tells the two apart.
constexpr int kSettingsPageRole = Qt::UserRole + 1;

QString settingsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("SettingsWindow", text, comment);
}

// A 1-point line between the sidebar and the page.
class SettingsSideLine : public QWidget {
public:
    explicit SettingsSideLine(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), ViewColours::withAlpha(ViewColours::primary(this), 0.08));
    }
};

}

// Registering a page a second time replaces its factory. An open window does not notice a new
// entry at once: the sidebar picks it up at its next fillList(), for example when the window is
// shown again.
void SettingsWindow::registerPage(SettingsPage page, PageFactory factory)
{
    settingsPageFactories().insert(int(page), std::move(factory));
}

bool SettingsWindow::hasPage(SettingsPage page)
{
    return settingsPageFactories().contains(int(page));
}

QSet<SettingsPage> SettingsWindow::registeredPages()
{
    QSet<SettingsPage> pages;
    for (auto it = settingsPageFactories().cbegin(); it != settingsPageFactories().cend(); ++it)
        pages.insert(SettingsPage(it.key()));
    return pages;
}

SettingsWindow *SettingsWindow::existing()
{
    return theSettingsWindow();
}

// The page is set before the window is made, so the constructor's own route() already builds the
// wanted page. With no page given, the navigation stays as it is and the page last shown comes up.
// The later route() call returns early when nothing changed.
SettingsWindow *SettingsWindow::open(std::optional<SettingsPage> page)
{
    if (page)
        SettingsNavigation::shared().setPage(*page);
    if (!theSettingsWindow()) {
        // The pointer is looked up when the reset runs, not captured now. If the window is gone by
        // then, this deletes null, which does nothing; so registering again for a later window
        // does no harm either.
        theSettingsWindow() = new SettingsWindow;
        // It follows the shared navigation: it goes when that goes.
        SharedInstances::registerReset([] { delete theSettingsWindow().data(); });
    }
    SettingsWindow *window = theSettingsWindow();
    window->route();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// The window is opened first, so its connections to the navigation exist by the time go() changes
// the page.
SettingsWindow *SettingsWindow::go(SettingsPage page, const std::optional<QString> &heading)
{
    SettingsWindow *window = open();
    SettingsNavigation::shared().go(page, heading);
    return window;
}

// m_stack is constructed on m_detail, and members are initialised in the order the class declares
// them, so m_detail has to stay declared ahead of m_stack.
SettingsWindow::SettingsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_navigation(SettingsNavigation::shared()), m_search(new QLineEdit(this)),
      m_list(new QListWidget(this)), m_detail(new QWidget(this)), m_stack(new QStackedLayout(m_detail))
{
    setObjectName(QStringLiteral("settingsWindow"));
    // Closing only hides the window. open() later shows the same object again, with its page and
    // list still there.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(settingsTr("Settings", "The settings window's title"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    sidebar->setAutoFillBackground(true);
    m_sidebar = sidebar;
    auto *column = new QVBoxLayout(sidebar);
    column->setContentsMargins(10, 10, 10, 4);
    column->setSpacing(4);
    m_search->setObjectName(QStringLiteral("settingsSearch"));
    m_search->setPlaceholderText(settingsTr("Search", "The settings search field's placeholder"));
    m_search->setAccessibleName(settingsTr("Search settings"));
    ClearButton::add(m_search);
    m_search->addAction(Symbols::icon(QStringLiteral("magnifyingglass"), ViewColours::secondary(m_search)),
                        QLineEdit::LeadingPosition)
        ->setText(settingsTr("Search"));
    m_search->setMinimumHeight(28);
    // eventFilter() sees the field's keys before the field does, which lets Up and Down move into
    // the results.
    m_search->installEventFilter(this);
    column->addWidget(m_search);
    // Escape (once no search is going) and Ctrl+W close the window, as this desktop's
    // settings windows close.
    auto *closing = new QAction(this);
    QList<QKeySequence> closeKeys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    // The platform's own close keys are added to the two fixed ones, leaving out those already in
    // the list so that no key stands there twice.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(key))
            closeKeys << key;
    closing->setShortcuts(closeKeys);
    closing->setShortcutContext(Qt::WindowShortcut);
    // The keys are not told apart here. While a search is going and its field has the focus, the
    // first press empties the query and the next one closes the window; with the focus elsewhere
    // the window closes at once.
    connect(closing, &QAction::triggered, this, [this] {
        if (m_navigation.isSearching() && m_search->hasFocus())
            m_navigation.setQuery(QString());
        else
            close();
    });
    addAction(closing);
    m_list->setObjectName(QStringLiteral("settingsPages"));
    m_list->setAccessibleName(settingsTr("Settings pages"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(22, 22));
    m_list->setSpacing(1);
    // A transparent base lets the sidebar's shade from applyColours() show through the list.
    QPalette listColours = m_list->palette();
    listColours.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(listColours);
    column->addWidget(m_list, 1);
    row->addWidget(sidebar);
    row->addWidget(new SettingsSideLine(this));
    m_detail->setObjectName(QStringLiteral("settingsDetail"));
    row->addWidget(m_detail, 1);

    fitToTextScale();
    applyColours();
    // Another text scale: the window, its sidebar and its rows grow or shrink with it (queued,
    // once the fonts follow).
    connect(&DesktopSettingsFollower::shared(), &DesktopSettingsFollower::fontChanged, this, [this] {
        fitToTextScale();
        applyColours();
    }, Qt::QueuedConnection);
    // Runs for the user's choices only, as fillList() and syncSelection() block the list's
    // signals. A heading has no page number and is passed over. During a search the page already
    // set counts too: choosing it is a way out of the results, though the page itself does not
    // change.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (!item)
            return;
        const QVariant page = item->data(kSettingsPageRole);
        if (page.isValid() && (m_navigation.isSearching() || SettingsPage(page.toInt()) != m_navigation.page()))
            m_navigation.go(SettingsPage(page.toInt()));
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_navigation.setQuery(text); });
    // Return in the field opens the first result at its heading, and does nothing when there is
    // none.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        const QList<SettingsSearch::Entry> found = SettingsSearch::results(m_navigation.query());
        if (!found.isEmpty())
            m_navigation.go(found.first().page, found.first().group);
    });
    connect(&m_navigation, &SettingsNavigation::pageChanged, this, &SettingsWindow::route);
    // The field and the navigation update each other. The comparison breaks the circle: typed text
    // is already equal and is left alone, cursor included, while a query cleared elsewhere is
    // written back to the field.
    connect(&m_navigation, &SettingsNavigation::queryChanged, this, [this] {
        if (m_search->text() != m_navigation.query())
            m_search->setText(m_navigation.query());
        route();
    });
    route();
}

// Width and height are limited separately. At text scale 1 with a room of 1280 by 680, the result
// is 960 by 680.
QSize SettingsWindow::sizeFor(const QSize &room)
{
    return QSize(ThemeFonts::scaledLength(kWidth), ThemeFonts::scaledLength(kHeight)).boundedTo(room);
}

void SettingsWindow::fitToTextScale()
{
    // The room the screen's free area leaves inside the window's frame (none known before
    // the window manager framed it).
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The frame's share is the frame geometry less the inner size. With a free area of 1366 by 728
    // and a frame adding 2 by 30, the room is 1364 by 698, so the height becomes 698 rather than
    // 700.
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        room = screen->availableGeometry().size() - (frameGeometry().size() - size());
    m_sidebar->setFixedWidth(ThemeFonts::scaledLength(kSidebarWidth));
    {
        // Clearing the list changes its current item. Unblocked, that signal and those of the
        // refill would reach the handler that moves the navigation.
        const QSignalBlocker quiet(m_list);
        fillList();
    }
    // The refill made new items and lost the selection, so it is set again from the navigation.
    syncSelection();
    setFixedSize(sizeFor(room));
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    // The screen it opens on may be another's, or smaller.
    fitToTextScale();
    QWidget::showEvent(event);
}

void SettingsWindow::applyColours()
{
    // The sidebar a shade off the window, in whichever look is in force.
    QPalette sideColours = palette();
    const QColor window = sideColours.color(QPalette::Window);
    // A dark window colour (lightness under 128) gets a sidebar 12 % brighter, a light one a
    // sidebar slightly darker, so the two stay distinct in both looks.
    sideColours.setColor(QPalette::Window, window.lightness() < 128 ? window.lighter(112) : window.darker(104));
    m_sidebar->setPalette(sideColours);
    // A heading holds the colour it was given when the list was filled, so it has to be set again
    // after a change of palette. Page items follow the palette by themselves.
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->data(kSettingsPageRole).isValid())
            m_list->item(i)->setForeground(ViewColours::secondary(m_list));
}

void SettingsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Change events can arrive while the constructor is still at work; m_sidebar is null until the
    // sidebar exists, and applyColours() needs it.
    if (event->type() == QEvent::PaletteChange && m_sidebar) {
        applyColours();
        // The page's pictures and symbols were drawn in the old look: it is built anew, once
        // the new palette has reached the page's parents.
        if (m_page && !m_showsResults)
            QMetaObject::invokeMethod(this, [this] {
                // Forgetting the shown page defeats the early return in route(), which would
                // otherwise keep the old widget because the page is the same.
                m_shownPage.reset();
                route();
            }, Qt::QueuedConnection);
    }
}

void SettingsWindow::fillList()
{
    m_list->clear();
    for (const auto &[section, pages] : SettingsPages::grouped(registeredPages())) {
        auto *heading = new QListWidgetItem(SettingsPages::sectionTitle(section), m_list);
        // Enabled but not selectable: a heading keeps its normal look and can't be chosen as a
        // page.
        heading->setFlags(Qt::ItemIsEnabled);
        QFont font = m_list->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        heading->setFont(font);
        heading->setForeground(ViewColours::secondary(m_list));
        for (SettingsPage page : pages) {
            auto *item = new QListWidgetItem(QIcon(SettingsIcon::pixmap(page, devicePixelRatioF())),
                                             SettingsPages::title(page), m_list);
            item->setData(kSettingsPageRole, int(page));
            item->setData(Qt::AccessibleTextRole, SettingsPages::title(page));
            // The width follows the sidebar's scaled width: 220 less 24 gives 196 at text scale 1.
            item->setSizeHint(QSize(ThemeFonts::scaledLength(kSidebarWidth) - 24, ThemeFonts::scaledLength(30)));
        }
    }
}

void SettingsWindow::syncSelection()
{
    const QSignalBlocker quiet(m_list);
    // No page is current during a search. This also makes a click on the page shown before the
    // search count as a change of the current item, which would not be signalled if it had stayed
    // current.
    if (m_navigation.isSearching()) {
        m_list->setCurrentItem(nullptr);
        m_list->clearSelection();
        return;
    }
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        if (item->data(kSettingsPageRole).isValid() && SettingsPage(item->data(kSettingsPageRole).toInt()) == m_navigation.page()) {
            m_list->setCurrentItem(item);
            return;
        }
    }
}

void SettingsWindow::route()
{
    // A page that nobody registered is never shown: the first page that exists instead.
    if (!hasPage(m_navigation.page())) {
        const QList<SettingsPage> order = SettingsPages::all();
        for (SettingsPage page : order)
            if (hasPage(page)) {
                m_navigation.setPage(page);
                return; // pageChanged routes again
            }
    }
    syncSelection();
    const bool searching = m_navigation.isSearching();
    if (searching) {
        // Results for this very query are already up; building them again would lose the scroll
        // position and the focused result.
        if (m_showsResults && m_resultsQuery == m_navigation.query())
            return;
        QWidget *results = makeResults();
        // The new widget becomes current before the old one goes, so the stack is not left empty
        // in between. The old one is deleted later because this call may have started in one of
        // its own buttons.
        m_stack->addWidget(results);
        m_stack->setCurrentWidget(results);
        if (m_page)
            m_page->deleteLater();
        m_page = results;
        m_showsResults = true;
        m_resultsQuery = m_navigation.query();
        m_shownPage.reset();
        return;
    }
    // m_page is checked as well, since it turns null if the widget was deleted from outside.
    if (!m_showsResults && m_shownPage == m_navigation.page() && m_page)
        return;
    // A page is built afresh each time it is shown: it opens at the top, its own state new.
    const PageFactory factory = settingsPageFactories().value(int(m_navigation.page()));
    QWidget *page = factory ? factory(m_detail) : new QWidget(m_detail);
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    if (m_page)
        m_page->deleteLater();
    m_page = page;
    m_shownPage = m_navigation.page();
    m_showsResults = false;
}

QWidget *SettingsWindow::makeResults()
{
    const QString query = m_navigation.query();
    const QList<SettingsSearch::Entry> found = SettingsSearch::results(query);
    auto *scroll = new QScrollArea(m_detail);
    scroll->setObjectName(QStringLiteral("settingsResults"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(26, 8, 26, 24);
    column->setSpacing(16);
    auto *header = new QVBoxLayout;
    header->setSpacing(3);
    // Only the title uses the trimmed text: "  dock " is shown as “dock”. The search itself got
    // the query as typed.
    QString trimmed = query;
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    auto *title = new QLabel(settingsTr("Results for “%1”", "The settings search results' title; the value is "
                                                           "what the user typed")
                                 .arg(trimmed),
                             page);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title);
    auto *count = new QLabel(Counts::text(found.size(), settingsTr("%1 setting"), settingsTr("%1 settings")), page);
    count->setObjectName(QStringLiteral("resultsCount"));
    QPalette secondary = count->palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(count));
    count->setPalette(secondary);
    header->addWidget(count);
    column->addLayout(header);
    if (found.isEmpty()) {
        auto *none = new QLabel(settingsTr("No setting matches. Try another word, such as “shelf”, “holding” or "
                                           "“folders”."),
                                page);
        none->setWordWrap(true);
        none->setPalette(secondary);
        column->addWidget(none);
    } else {
        auto *card = new SettingsGroup(std::nullopt, page);
        for (const SettingsSearch::Entry &entry : found) {
            auto *button = new QPushButton(page);
            button->setObjectName(QStringLiteral("result"));
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            // The button has no text of its own, only labels laid over it, so its spoken name is
            // put together here from title and place.
            button->setAccessibleName(entry.title + QStringLiteral(", ") + entry.location());
            auto *line = new QHBoxLayout(button);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            line->addWidget(new SettingsIcon(entry.page, button));
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(new QLabel(entry.title, button));
            auto *where = new QLabel(entry.location(), button);
            where->setPalette(secondary);
            texts->addWidget(where);
            line->addLayout(texts, 1);
            auto *chevron = new QLabel(button);
            chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), 11, ViewColours::secondary(button)));
            line->addWidget(chevron);
            // A push button takes its size hint from its text and icon, not from a layout inside
            // it, so the height for the two lines is set outright.
            button->setMinimumHeight(42);
            // Copies for the click handler, which outlives `found` and its entries.
            const SettingsPage target = entry.page;
            const std::optional<QString> group = entry.group;
            connect(button, &QPushButton::clicked, this, [this, target, group] {
                // Going to the page takes down the results, this button among them, so it waits
                // until the click has been handled. With the window as context, the timer is
                // dropped if the window goes first.
                QTimer::singleShot(0, this, [this, target, group] { m_navigation.go(target, group); });
            });
            // Up and Down walk the results from the search field, Return opens the one in focus.
            button->installEventFilter(this);
            card->addRow(settingsRowFrame(button));
        }
        column->addWidget(card);
    }
    column->addStretch(1);
    scroll->setWidget(page);
    // The result the keys are on shows.
    new ToolbarFocusRing(page);
    return scroll;
}

// The search goes through all depths, so it finds the buttons inside their row frames. It relies
// on the object name makeResults() gives them.
QList<QPushButton *> SettingsWindow::resultButtons() const
{
    return m_showsResults && m_page ? m_page->findChildren<QPushButton *>(QStringLiteral("result")) : QList<QPushButton *>();
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QList<QPushButton *> results = resultButtons();
        // This is -1 when the event belongs to the search field or to something that is not a
        // result.
        const qsizetype at = results.indexOf(qobject_cast<QPushButton *>(watched));
        const bool fromSearch = watched == m_search;
        if ((fromSearch || at >= 0) && !results.isEmpty() && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            // With three results, Down in the field gives 0 and focuses the first; Up on the first
            // gives -1 and returns to the field; Down on the last gives 3, where the focus stays.
            // The key is consumed in each case.
            const qsizetype next = fromSearch ? (key == Qt::Key_Down ? 0 : -1) : at + (key == Qt::Key_Down ? 1 : -1);
            if (next < 0)
                m_search->setFocus(Qt::OtherFocusReason);
            else if (next < results.size()) {
                results[next]->setFocus(Qt::TabFocusReason);
                if (auto *scroll = qobject_cast<QScrollArea *>(m_stack->currentWidget()))
                    scroll->ensureWidgetVisible(results[next]);
            }
            return true;
        }
        if (at >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // click() takes the same path as the mouse, including the wait before the page
            // changes.
            results[at]->click();
            return true;
        }
    }
    // Escape in a field with text ends the search and goes no further. An empty field lets the key
    // pass on.
    if (watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
        m_navigation.setQuery(QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
