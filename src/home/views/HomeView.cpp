#include "home/views/HomeView.h"

#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "browser/search/RecentFiles.h"
#include "browser/search/SwitchRouting.h"
#include "browser/views/PaneSheets.h"
#include "browser/views/ToastOverlay.h"
#include "browser/views/ViewLook.h"
#include "home/HomeGreeting.h"
#include "home/HomeSearch.h"
#include "home/views/HomeRecentSection.h"
#include "home/views/HomeShortcutsSection.h"
#include "home/HomeShortcuts.h"
#include "home/HomeStickers.h"
#include "home/views/HomeResults.h"
#include "home/views/HomeToolTile.h"
#include "home/views/HomeWidgetsSection.h"
#include "home/HomeWidgets.h"
#include "browser/model/ViewChoices.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FileItem.h"
#include "platform/PlatformWords.h"
#include "platform/Symbols.h"
#include "settings/ThemeTypeface.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int kHomeColumnWidth = 1000;
constexpr int kHomePadding = 40;
constexpr int kHomeCardWidth = 760;
constexpr int kHomeCardHeight = 66;
constexpr qreal kHomeCardRadius = 20;
// The results open 12 points under the 66-point card.
constexpr int kHomeResultsOffset = 78;
// Room kept under the results panel, and its least height.
constexpr int kHomeResultsBottom = 34;
constexpr int kHomeResultsLeast = 220;

QColor homeViolet(bool dark)
{
    return dark ? QColor(0x8A76EA) : QColor(0x6B56DC);
}

// Opens a file the way a double-click in the folder view does: its record is read off the
// main thread, then the pane opens it (asking first for programs and scripts).
void homeOpenFile(DirectoryModel *pane, const QString &path)
{
    const QPointer<DirectoryModel> target(pane);
    (void)QtConcurrent::run([target, path] {
        const FileItem item = FileItem::fromPath(path);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [target, item] {
            if (target)
                target->open(item);
        }, Qt::QueuedConnection);
    });
}

} // namespace

// The rounded card around the Home field: its border brightens while the field has the
// focus and glows for a moment after a focus request; a click anywhere on it focuses the field.
class HomeSearchCard : public QWidget {
public:
    explicit HomeSearchCard(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("homeSearchCard"));
        setFixedSize(kHomeCardWidth, kHomeCardHeight);
    }
    void setLook(bool focused, bool flash)
    {
        if (focused == m_focused && flash == m_flash)
            return;
        m_focused = focused;
        m_flash = flash;
        update();
    }
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewLook look = ViewLook::current(this);
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QColor fill = look.window.lighter(look.dark ? 125 : 103);
        NameText::fillRounded(painter, box, kHomeCardRadius, fill);
        QColor border = homeViolet(look.dark);
        border.setAlphaF(m_flash ? 0.95 : m_focused ? 0.55 : 0.22);
        NameText::strokeRoundedInside(painter, box, kHomeCardRadius, m_flash ? 2.5 : 1, border);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (clicked)
            clicked();
        event->accept();
    }

private:
    bool m_focused = false;
    bool m_flash = false;
};

HomeView::HomeView(ContentState &window, HomeSearch &search, QWidget *parent)
    : QWidget(parent),
      m_window(&window),
      m_search(search),
      m_scroll(new QScrollArea(this)),
      m_column(new QWidget),
      m_greeting(new QLabel(m_column)),
      m_card(new HomeSearchCard(m_column)),
      m_field(new QLineEdit(m_card)),
      m_clear(new QToolButton(m_card)),
      m_picked(new QToolButton(m_card)),
      m_below(new QWidget(m_column)),
      m_belowFade(new QGraphicsOpacityEffect(this)),
      m_results(new HomeResults(search, this)),
      m_customize(new QToolButton(this)),
      m_customizeMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("homePage"));
    setAccessibleName(tr("Home"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_scroll);

    m_column->setObjectName(QStringLiteral("homeColumn"));
    m_column->installEventFilter(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(kHomePadding, kHomePadding, kHomePadding, kHomePadding);
    column->setSpacing(0);
    column->addStretch(1);

    m_greeting->setObjectName(QStringLiteral("homeGreeting"));
    m_greeting->setFont(themedFont(40, QFont::Normal, FontDesign::serif));
    m_greeting->setAlignment(Qt::AlignCenter);
    m_greeting->setText(HomeGreeting::line(Clock::shared().now().toLocalTime()));
    m_greeting->setAccessibleName(m_greeting->text());
    column->addWidget(m_greeting, 0, Qt::AlignHCenter);
    column->addSpacing(32);

    // The field row: glass, field, clear button and the note that nothing leaves the computer.
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(22, 0, 20, 0);
    row->setSpacing(12);
    const ViewLook look = ViewLook::current(this);
    auto *glass = new QLabel(m_card);
    glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 18, homeViolet(look.dark), devicePixelRatioF()));
    glass->setAccessibleName(QString());
    row->addWidget(glass);
    m_picked->setObjectName(QStringLiteral("homePickedChip"));
    m_picked->setFocusPolicy(Qt::NoFocus);
    m_picked->setToolTip(tr("Show everything again"));
    m_picked->setIcon(Symbols::icon(QStringLiteral("xmark"), homeViolet(look.dark)));
    m_picked->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_picked->setLayoutDirection(Qt::RightToLeft);
    m_picked->setFont(ViewLook::font(12.5, QFont::Medium));
    m_picked->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 13px; padding: 0 10px; min-height: 26px;"
                                           " background: %1; }")
                                .arg(QColor(homeViolet(look.dark).red(), homeViolet(look.dark).green(), homeViolet(look.dark).blue(), 56)
                                         .name(QColor::HexArgb)));
    m_picked->hide();
    connect(m_picked, &QToolButton::clicked, this, [this] { m_search.pick(std::nullopt); });
    row->addWidget(m_picked);
    m_field->setObjectName(QStringLiteral("homeField"));
    m_field->setFrame(false);
    m_field->setFont(ViewLook::font(18));
    m_field->setPlaceholderText(tr("Search files and folders"));
    m_field->setAccessibleName(tr("Search files and folders"));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    m_clear->setObjectName(QStringLiteral("homeClear"));
    m_clear->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), look.secondary));
    m_clear->setAutoRaise(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setAccessibleName(tr("Clear"));
    m_clear->setToolTip(tr("Clear"));
    row->addWidget(m_clear);
    auto *note = new QLabel(m_card);
    note->setObjectName(QStringLiteral("homeNote"));
    note->setText(QStringLiteral("<img src=\"%1\" width=11 height=11> %2")
                      .arg(Symbols::filePath(QStringLiteral("lock")), PlatformWords::adapt(tr("On this Mac")).toHtmlEscaped()));
    note->setFont(ViewLook::font(11));
    note->setStyleSheet(QStringLiteral("color: %1;").arg(look.secondary.name(QColor::HexArgb)));
    note->setToolTip(PlatformWords::adapt(tr("Runs on this Mac: nothing is sent")));
    note->setAccessibleName(PlatformWords::adapt(tr("On this Mac")));
    row->addWidget(note);
    m_card->clicked = [this] { setFieldFocused(true); };
    column->addWidget(m_card, 0, Qt::AlignHCenter);

    // What lies under the card: dimmed and deaf to clicks while results cover it.
    m_below->setObjectName(QStringLiteral("homeBelow"));
    m_below->installEventFilter(this);
    auto *below = new QVBoxLayout(m_below);
    below->setContentsMargins(0, 18, 0, 0);
    below->setSpacing(0);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(10);
    chips->addStretch(1);
    for (const HomeFilter filter : HomeFilters::all()) {
        auto *chip = new HomeChipButton(filter, m_below);
        chip->setToolTip(PlatformWords::adapt(tr("Show %1 on this Mac", "A quick chip's help tag; the value is its title in lower case")
                                                  .arg(HomeFilters::title(filter).toLower())));
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { m_search.pick(filter); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    below->addLayout(chips);
    // Each section sits in a box of its own so that its switch hides its spacing too.
    auto boxed = [this, below](QWidget *section, int above = 36) {
        auto *box = new QWidget(m_below);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, above, 0, 0);
        section->setParent(box);
        layout->addWidget(section, 0, Qt::AlignHCenter);
        section->setMinimumWidth(kHomeCardWidth);
        below->addWidget(box);
        return box;
    };
    m_shortcuts = new HomeShortcutsSection(window, search, HomeShortcuts::shared(), [this] { setFieldFocused(true); }, m_below);
    m_widgets = new HomeWidgetsSection(HomeWidgets::shared(), widgetActions(), m_below);
    // The section's rim for minus buttons and shadows takes part of the 40 points above it.
    m_widgetsBox = boxed(m_widgets, 40 - HomeWidgetsSection::kRim);
    m_shortcutsBox = boxed(m_shortcuts);
    m_recent = new HomeRecentSection(window, RecentFiles::shared(), m_below);
    m_recentBox = boxed(m_recent);
    showSections();
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString &key) {
        if (key.startsWith(QLatin1String("homeShows"))) {
            showSections();
            placeCollage();
        }
    });
    connect(&HomeStickers::shared(), &HomeStickers::allChanged, this, &HomeView::placeCollage);
    m_belowFade->setOpacity(1);
    m_below->setGraphicsEffect(m_belowFade);
    column->addWidget(m_below);
    column->addStretch(1);
    m_column->setMaximumWidth(kHomeColumnWidth + 2 * kHomePadding);
    m_scroll->setWidget(m_column);
    m_scroll->setAlignment(Qt::AlignHCenter);

    // The Customize button in the bottom trailing corner, over the page.
    m_customize->setObjectName(QStringLiteral("homeCustomize"));
    m_customize->setIcon(Symbols::icon(QStringLiteral("slider.horizontal.3"), ViewLook::current(this).secondary));
    m_customize->setFixedSize(30, 26);
    m_customize->setAutoRaise(true);
    m_customize->setPopupMode(QToolButton::InstantPopup);
    m_customize->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_customize->setToolTip(tr("Customize Home"));
    m_customize->setAccessibleName(tr("Customize Home"));
    m_customize->setMenu(m_customizeMenu);
    connect(m_customizeMenu, &QMenu::aboutToShow, this, &HomeView::fillCustomizeMenu);
    fillCustomizeMenu();

    m_results->hide();
    connect(m_results, &HomeResults::openRequested, this, [this](const QuickSwitchItem &item) { openResult(item, false); });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_search.setQuery(QString());
        setFieldFocused(true);
    });
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { m_search.setQuery(text); });
    connect(&m_search, &HomeSearch::queryChanged, this, [this] {
        m_highlighted = 0;
        searchChanged();
    });
    connect(&m_search, &HomeSearch::filterChanged, this, [this] {
        m_highlighted = 0;
        searchChanged();
    });
    connect(&m_search, &HomeSearch::resultsChanged, this, &HomeView::updateResults);
    connect(&m_search, &HomeSearch::chipChanged, this, &HomeView::updateResults);
    connect(&window, &ContentState::searchRequestsChanged, this, &HomeView::focusRequested);

    // The active pane's questions (before a program starts) and toasts show over Home.
    if (DirectoryModel *pane = window.active()) {
        new PaneSheets(pane, this);
        new ToastOverlay(pane, 12, this);
    }
    searchChanged();
}

HomeView::~HomeView() = default;

QString HomeView::greetingText() const
{
    return m_greeting->text();
}

bool HomeView::isSearching() const
{
    return (!m_search.trimmedQuery().isEmpty() && m_fieldFocused) || m_search.filter().has_value();
}

void HomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    RecentFiles::shared().load();
    HomeShortcuts::shared().lookForMissing();
    // Typing goes straight into the Home field once the page shows.
    m_field->setFocus(Qt::OtherFocusReason);
    setFieldFocused(true);
}

void HomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeResults();
    m_customize->move(width() - m_customize->width() - 14, height() - m_customize->height() - 14);
    placeCollage();
    m_customize->raise();
}

bool HomeView::collageFits() const
{
    // The room beside the 760-point column holds the collage from 240 points on.
    return (width() - kHomeCardWidth) / 2 >= 240;
}

void HomeView::setStickerPick(const std::optional<StickerPick> &pick)
{
    m_stickerPick = pick;
    placeCollage();
    if (m_collage)
        m_collage->setPick(pick);
}

void HomeView::placeCollage()
{
    const bool present = shows(QStringLiteral("homeShowsStickers")) && collageFits()
                      && (!HomeStickers::shared().all().isEmpty() || m_stickerPick);
    if (!present) {
        if (m_collage) {
            // Placed anew later, with its view state afresh.
            HomeCollageLayer *old = m_collage;
            m_collage = nullptr;
            old->hide();
            old->deleteLater();
        }
        m_stickerPick.reset();
        return;
    }
    if (!m_collage && m_window) {
        m_collage = new HomeCollageLayer(*m_window, HomeStickers::shared(),
                                         [this](std::optional<StickerPick> pick) { setStickerPick(pick); }, this);
        m_collage->show();
        if (m_stickerPick)
            m_collage->setPick(m_stickerPick);
    }
    if (m_collage) {
        m_collage->setGeometry(rect());
        m_collage->raise();
    }
    m_customize->raise();
}

bool HomeView::shows(const QString &key)
{
    // Shortcuts start hidden; everything else starts shown.
    return Defaults::shared().boolean(key).value_or(key != QLatin1String("homeShowsShortcuts"));
}

HomeWidgetContext::Actions HomeView::widgetActions()
{
    HomeWidgetContext::Actions actions;
    const QPointer<ContentState> window = m_window;
    // Any page and workspace are left first, so the folder view shows what was opened.
    auto leavePages = [window] {
        window->panes().setPage(std::nullopt);
        window->panes().setOpenWorkspace(std::nullopt);
    };
    if (HomeShortcutsSection::canPerform(HomeAction::freeUpSpace)) {
        actions.showSmartClean = [window, leavePages] {
            if (!window)
                return;
            leavePages();
            window->openSmartClean();
        };
    }
    actions.tidyDownloads = [this] { m_shortcuts->performAction(HomeAction::tidyDownloads); };
    actions.openFolder = [window, leavePages](const QString &folder) {
        if (!window)
            return;
        leavePages();
        if (DirectoryModel *pane = window->active())
            pane->navigate(folder);
    };
    actions.openFile = [window](const QString &file) {
        if (window && window->active())
            homeOpenFile(window->active(), file);
    };
    actions.downloadsFolder = [] { return ViewChoices::downloadsInUse(); };
    return actions;
}

void HomeView::showSections()
{
    m_widgetsBox->setVisible(shows(QStringLiteral("homeShowsWidgets")));
    m_shortcutsBox->setVisible(shows(QStringLiteral("homeShowsShortcuts")));
    m_recentBox->setVisible(shows(QStringLiteral("homeShowsRecent")));
}

void HomeView::fillCustomizeMenu()
{
    m_customizeMenu->clear();
    m_customizeMenu->addSection(tr("Show on Home"));
    struct Switch {
        QString title;
        const char *key;
        bool built; // the section exists in this version
    };
    const Switch switches[] = {
        {tr("Widgets"), "homeShowsWidgets", true},
        {QCoreApplication::translate("Shortcuts (Home)", "Shortcuts"), "homeShowsShortcuts", true},
        {tr("Recent"), "homeShowsRecent", true},
        {tr("Stickers"), "homeShowsStickers", true},
    };
    for (const Switch &each : switches) {
        QAction *item = m_customizeMenu->addAction(each.title);
        item->setCheckable(true);
        item->setChecked(shows(QLatin1String(each.key)));
        item->setEnabled(each.built);
        const QString key = QLatin1String(each.key);
        connect(item, &QAction::toggled, this, [key](bool on) { Defaults::shared().setBoolean(key, on); });
    }
    m_customizeMenu->addSeparator();
    QAction *editWidgets = m_customizeMenu->addAction(tr("Edit Widgets…"));
    editWidgets->setObjectName(QStringLiteral("homeEditWidgets"));
    connect(editWidgets, &QAction::triggered, this, [this] {
        Defaults::shared().setBoolean(QStringLiteral("homeShowsWidgets"), true);
        m_widgets->setEditing(true);
    });
    QAction *addSticker = m_customizeMenu->addAction(tr("Add Sticker…"));
    addSticker->setObjectName(QStringLiteral("homeAddSticker"));
    addSticker->setEnabled(collageFits() && HomeStickers::shared().all().size() < HomeStickers::kCapacity);
    connect(addSticker, &QAction::triggered, this, [this] {
        Defaults::shared().setBoolean(QStringLiteral("homeShowsStickers"), true);
        setStickerPick(StickerPick::add());
    });
    if (!collageFits()) {
        QAction *wider = m_customizeMenu->addAction(tr("Make the window wider to show stickers"));
        wider->setEnabled(false);
    }
    m_customizeMenu->addSection(tr("Look"));
    QAction *glass = m_customizeMenu->addAction(tr("Translucent Background"));
    glass->setCheckable(true);
    glass->setChecked(Defaults::shared().boolean(QStringLiteral("homeTranslucent")).value_or(false));
    glass->setEnabled(false);
}

void HomeView::setFieldFocused(bool focused)
{
    if (focused && !m_field->hasFocus())
        m_field->setFocus(Qt::OtherFocusReason);
    if (!focused && m_field->hasFocus())
        m_field->clearFocus();
    if (focused == m_fieldFocused)
        return;
    m_fieldFocused = focused;
    m_card->setLook(m_fieldFocused, m_flash);
    updateResults();
}

void HomeView::focusRequested()
{
    if (!isVisible())
        return;
    setFieldFocused(true);
    m_flash = true;
    m_card->setLook(m_fieldFocused, m_flash);
    // Each request's own wait ends the flash; a later request does not cancel an earlier one.
    const QPointer<HomeView> self(this);
    Clock::shared().after(kFlash, this, [self] {
        if (!self)
            return;
        self->m_flash = false;
        self->m_card->setLook(self->m_fieldFocused, false);
    });
}

void HomeView::searchChanged()
{
    if (m_field->text() != m_search.query())
        m_field->setText(m_search.query());
    updateFieldRow();
    updateResults();
}

void HomeView::updateFieldRow()
{
    m_clear->setVisible(!m_search.query().isEmpty());
    m_picked->setVisible(m_search.filter().has_value());
    if (m_search.filter())
        m_picked->setText(HomeFilters::title(*m_search.filter()));
    m_field->setPlaceholderText(m_search.filter() ? QString() : tr("Search files and folders"));
}

void HomeView::updateResults()
{
    const bool searching = isSearching();
    m_belowFade->setOpacity(searching ? 0.35 : 1);
    m_below->setAttribute(Qt::WA_TransparentForMouseEvents, searching);
    if (searching) {
        m_results->refresh(m_highlighted);
        placeResults();
        m_results->show();
        m_results->raise();
    } else {
        m_results->hide();
    }
}

void HomeView::placeResults()
{
    const QPoint cardTop = m_card->mapTo(this, QPoint(0, 0));
    const int top = cardTop.y() + kHomeResultsOffset;
    m_results->setGreatestHeight(std::max(kHomeResultsLeast, height() - (cardTop.y() + kHomeCardHeight) - kHomeResultsBottom));
    if (m_results->isVisible())
        m_results->refresh(m_highlighted);
    m_results->move(cardTop.x(), top);
}

void HomeView::openResult(const QuickSwitchItem &item, bool alternate)
{
    ContentState *window = m_window.data();
    if (!window)
        return;
    const QList<QuickSwitchItem> list = m_search.flatResults();
    if (!m_search.filter())
        m_search.remember(list.size(), Defaults::shared());
    if (item.kind == QuickSwitchItem::Kind::file && !alternate) {
        if (DirectoryModel *pane = window->active())
            homeOpenFile(pane, item.path);
        return;
    }
    SwitchRouting::Hooks hooks;
    hooks.leaveSmartClean = [window] { window->setSmartClean(false); };
    hooks.openLink = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    SwitchRouting::open(window->panes(), item, alternate ? QuickSwitchAction::alternate : QuickSwitchAction::open, hooks);
}

bool HomeView::fieldKeyPress(QKeyEvent *event)
{
    const QList<QuickSwitchItem> list = m_search.flatResults();
    switch (event->key()) {
    case Qt::Key_Down:
        if (list.isEmpty())
            return false;
        m_highlighted = std::min(m_highlighted + 1, int(list.size()) - 1);
        updateResults();
        return true;
    case Qt::Key_Up:
        if (list.isEmpty())
            return false;
        m_highlighted = std::max(m_highlighted - 1, 0);
        updateResults();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_highlighted < 0 || m_highlighted >= list.size())
            return false;
        openResult(list.at(m_highlighted), event->modifiers() & Qt::ControlModifier);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (m_search.trimmedQuery().isEmpty() || m_search.filter())
            return false;
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        m_search.setChip(back ? QuickSwitch::previous(m_search.chip()) : QuickSwitch::next(m_search.chip()));
        m_highlighted = 0;
        updateResults();
        return true;
    }
    case Qt::Key_Escape:
        if (m_search.filter())
            m_search.pick(std::nullopt);
        else if (!m_search.query().isEmpty())
            m_search.setQuery(QString());
        else
            setFieldFocused(false);
        return true;
    default: return false;
    }
}

bool HomeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The field's own keys go before the window's shortcuts.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            return fieldKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            setFieldFocused(true);
            break;
        case QEvent::FocusOut: {
            // Another window or a menu taking the keys does not close the results.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                setFieldFocused(false);
            break;
        }
        default: break;
        }
        return false;
    }
    if ((watched == m_column || watched == m_below || watched == m_scroll->viewport()) && event->type() == QEvent::MouseButtonPress) {
        // A click on the page's empty parts closes the results and drops a picked chip.
        setFieldFocused(false);
        if (m_search.filter())
            m_search.pick(std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}
