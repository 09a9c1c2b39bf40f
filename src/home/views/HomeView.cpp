#include "home/views/HomeView.h"

#include "platform/LinkOpener.h"
#include "settings/views/ToolbarFocusRing.h"
#include "platform/WorkerPools.h"
#include "settings/views/ViewColours.h"

#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "browser/search/RecentFiles.h"
#include "browser/search/SwitchRouting.h"
#include "browser/views/PaneSheets.h"
#include "browser/views/ToastOverlay.h"
#include "browser/views/ViewLook.h"
#include "home/HomeGreeting.h"
#include "home/HomeSearch.h"
#include "home/views/HomeFieldExample.h"
#include "home/views/HomeGlass.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeRecentSection.h"
#include "home/views/HomeShadow.h"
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
#include "platform/Symbols.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ReaderHidden.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <cmath>

namespace {

constexpr int kHomeColumnWidth = 1000;
constexpr int kHomePadding = 40;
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

} // namespace

// Opens a file the way a double-click in the folder view does: its record is read off the
// main thread, then the pane opens it (asking first for programs and scripts).
void HomeView::openFile(DirectoryModel *pane, const QString &path)
{
    const QPointer<DirectoryModel> target(pane);
    WorkerPools::start(WorkerPools::Pool::FileOpening, path, [target, path] {
        const FileItem item = FileItem::fromPath(path);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [target, item] {
            if (target)
                target->opening().open(item);
        }, Qt::QueuedConnection);
    });
}

// The soft shadow under the results panel: black at 0.2, 22 points soft, 12 points down.
constexpr double kResultsShadowRadius = 22;
constexpr double kResultsShadowDrop = 12;
// The plate's room around the panel for the blur and the drop.
constexpr int kResultsShadowRoom = 36;

class HomeResultsShadow : public QWidget {
public:
    explicit HomeResultsShadow(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("homeResultsShadow")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const double strength = std::clamp(property("strength").toDouble(), 0.0, 1.0);
        const QRectF panel = QRectF(rect()).adjusted(kResultsShadowRoom, kResultsShadowRoom, -kResultsShadowRoom,
                                                     -kResultsShadowRoom - kResultsShadowDrop);
        HomeShadow::paintRoundedRect(painter, panel, 18, kResultsShadowRadius, QColor(0, 0, 0, int(255 * 0.2 * strength)),
                                     QPointF(0, kResultsShadowDrop));
    }
};

// The rounded card around the Home field: its border brightens while the field has the
// focus and glows for a moment after a focus request; a click anywhere on it focuses the field.
class HomeSearchCard : public QWidget {
public:
    explicit HomeSearchCard(QWidget *parent)
        : QWidget(parent), m_focus(new HomeTween(0, this)), m_glow(new HomeTween(0, this))
    {
        setObjectName(QStringLiteral("homeSearchCard"));
        setFixedSize(HomeView::kCardWidth, kHomeCardHeight);
        connect(m_focus, &HomeTween::changed, this, qOverload<>(&QWidget::update));
        connect(m_glow, &HomeTween::changed, this, qOverload<>(&QWidget::update));
    }
    void setLook(bool focused, bool flash)
    {
        // Focus changes ease out over 0.2 s; the flash comes in 0.12 s and goes in 0.4 s.
        if (focused != m_focused)
            m_focus->animateTo(focused ? 1 : 0, HomeMotion::easeOut(0.2));
        if (flash != m_flash)
            m_glow->animateTo(flash ? 1 : 0, HomeMotion::easeOut(flash ? 0.12 : 0.4));
        m_focused = focused;
        m_flash = flash;
    }
    // 0 at rest, 1 at the height of a flash.
    HomeTween *glow() const { return m_glow; }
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
        const double focus = m_focus->value();
        const double glow = m_glow->value();
        if (glow > 0) {
            // The violet glow, kept inside the card's own bounds.
            for (int ring = 3; ring >= 1; --ring) {
                QColor halo = homeViolet(look.dark);
                halo.setAlphaF(0.45 * glow / (ring + 1));
                NameText::strokeRoundedInside(painter, box, kHomeCardRadius, 2.5 + 3 * ring, halo);
            }
        }
        QColor border = homeViolet(look.dark);
        const double rest = 0.22 + (0.55 - 0.22) * focus;
        border.setAlphaF(rest + (0.95 - rest) * glow);
        NameText::strokeRoundedInside(painter, box, kHomeCardRadius, 1 + 1.5 * glow, border);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (clicked)
            clicked();
        event->accept();
    }

private:
    HomeTween *m_focus;
    HomeTween *m_glow;
    bool m_focused = false;
    bool m_flash = false;
};

namespace {

// The lock before the note that nothing leaves the computer, drawn in the look in force.
class HomeNoteLock : public QWidget {
public:
    explicit HomeNoteLock(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(11, 11);
        ReaderHidden::mark(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, Symbols::pixmap(QStringLiteral("lock"), 11, ViewLook::current(this).secondary, devicePixelRatioF()));
    }
};

}

void HomeView::fitColumn()
{
    m_column->setMaximumWidth(std::max(kHomeColumnWidth, columnWidth() + 2 * HomeWidgetsSection::kRim) + 2 * kHomePadding);
}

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
      m_dim(new HomeTween(1, this)),
      m_example(new HomeFieldExample(m_card)),
      m_results(new HomeResults(search, this)),
      m_resultsShown(new HomeTween(0, this)),
      m_resultsLook(new HomeMotionEffect(this)),
      m_resultsShadow(new HomeResultsShadow(this)),
      m_customize(new QToolButton(this)),
      m_customizeMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("homePage"));
    setAccessibleName(tr("Home"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // At the window's narrowest the column is wider than the room beside the sidebar: it
    // scrolls sideways then rather than being cut with no way to reach its right side.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->installEventFilter(this);
    // Not a keyboard stop of its own (nothing would show it); the stop Tab reaches scrolls into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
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
    ReaderHidden::mark(glass);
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
    // The example text behind the field stands in for a placeholder.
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
    // The lock and its words, in the secondary colour of the look in force.
    auto *note = new QWidget(m_card);
    note->setObjectName(QStringLiteral("homeNote"));
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(4);
    noteRow->addWidget(new HomeNoteLock(note), 0, Qt::AlignVCenter);
    auto *noteText = new QLabel(onThisComputerNote(), note);
    noteText->setFont(ViewLook::font(11));
    noteText->setStyleSheet(QStringLiteral("color: %1;").arg(look.secondary.name(QColor::HexArgb)));
    noteRow->addWidget(noteText);
    note->setToolTip(tr("Runs on this computer: nothing is sent"));
    noteText->setToolTip(note->toolTip());
    row->addWidget(note);
    m_card->clicked = [this] { setFieldFocused(true); };
    column->addWidget(m_card, 0, Qt::AlignHCenter);

    // What lies under the card: dimmed and deaf to clicks while results cover it.
    m_below->setObjectName(QStringLiteral("homeBelow"));
    m_below->installEventFilter(this);
    auto *below = new QVBoxLayout(m_below);
    below->setContentsMargins(0, 18, 0, 0);
    below->setSpacing(0);
    auto *chipsRow = new QWidget(m_below);
    chipsRow->setObjectName(QStringLiteral("homeChips"));
    auto *chips = new QHBoxLayout(chipsRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(10);
    chips->addStretch(1);
    for (const HomeFilter filter : HomeFilters::all()) {
        auto *chip = new HomeChipButton(filter, chipsRow);
        chip->setToolTip(tr("Show %1 on this computer", "A quick chip's help tag; the value is its title in lower case")
                             .arg(HomeFilters::title(filter).toLower()));
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { m_search.pick(filter); });
        // Escape on a chip drops the picked one, as it does in the field.
        chip->installEventFilter(this);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    below->addWidget(chipsRow);
    // Each section sits in a box of its own so that its switch hides its spacing too.
    auto boxed = [this, below](QWidget *section, int above = 36) {
        auto *box = new QWidget(m_below);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, above, 0, 0);
        section->setParent(box);
        layout->addWidget(section, 0, Qt::AlignHCenter);
        section->setMinimumWidth(HomeView::kCardWidth);
        below->addWidget(box);
        return box;
    };
    m_shortcuts = new HomeShortcutsSection(window, search, HomeShortcuts::shared(), [this] { setFieldFocused(true); }, m_below);
    m_widgets = new HomeWidgetsSection(HomeWidgets::shared(), widgetActions(), m_below);
    // The section's rim for minus buttons and shadows takes part of the 40 points above it.
    m_widgetsBox = boxed(m_widgets, 40 - HomeWidgetsSection::kRim);
    // A row of cards grown by the text scale widens the column to hold it.
    connect(m_widgets, &HomeWidgetsSection::widthChanged, this, [this] {
        fitColumn();
        placeCollage();
    });
    m_shortcutsBox = boxed(m_shortcuts);
    m_recent = new HomeRecentSection(window, RecentFiles::shared(), m_below);
    m_recentBox = boxed(m_recent);
    showSections();
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString &key) {
        if (key.startsWith(QLatin1String("homeShows"))) {
            showSections();
            placeCollage();
        }
        if (key == QLatin1String("homeTranslucent"))
            applyGlass();
    });
    connect(&HomeStickers::shared(), &HomeStickers::allChanged, this, &HomeView::placeCollage);
    column->addWidget(m_below);
    column->addStretch(1);
    fitColumn();
    m_scroll->setWidget(m_column);
    m_scroll->setAlignment(Qt::AlignHCenter);
    // The control Tab reaches is ringed, as it moves with the page.
    new ToolbarFocusRing(m_column);

    // The Customize button in the bottom trailing corner, over the page.
    m_customize->setObjectName(QStringLiteral("homeCustomize"));
    m_customize->setIcon(Symbols::icon(QStringLiteral("slider.horizontal.3"), ViewLook::current(this).secondary));
    m_customize->setFixedSize(30, 26);
    // The icon theme's glyph fills about two thirds of its square: at 20 its sliders read as
    // wide as a 13-point symbol, inside the 30 × 26 frame.
    m_customize->setIconSize(QSize(20, 20));
    m_customize->setAutoRaise(true);
    m_customize->setPopupMode(QToolButton::InstantPopup);
    m_customize->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"
                                              "QToolButton:focus { border: 2px solid %1; border-radius: 5px; }")
                                   .arg(ViewColours::accent().name()));
    m_customize->setToolTip(tr("Customize Home"));
    m_customize->setAccessibleName(tr("Customize Home"));
    m_customize->setMenu(m_customizeMenu);
    connect(m_customizeMenu, &QMenu::aboutToShow, this, &HomeView::fillCustomizeMenu);
    fillCustomizeMenu();

    m_results->hide();
    m_resultsLook->setReach(8);
    m_results->setGraphicsEffect(m_resultsLook);
    // The panel's shadow lies on a plate under it, so that the panel's own effect stands
    // aside at rest and its new rows can make their entrance.
    m_resultsShadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_resultsShadow->hide();
    m_results->installEventFilter(this);
    connect(m_resultsShown, &HomeTween::changed, this, [this] {
        // The panel fades in from 6 points above its place and leaves the same way.
        const double shown = m_resultsShown->value();
        m_resultsLook->setOpacity(shown);
        m_resultsLook->setOffset(QPointF(0, -6 * (1 - shown)));
        placeResultsShadow();
    });
    connect(m_resultsShown, &HomeTween::arrived, this, [this] {
        if (m_resultsShown->target() <= 0 && !isSearching())
            m_results->hide();
    });

    // Each item arrives on its own delay; the block below also dims while results show.
    addArrival(m_greeting, 0, false);
    addArrival(m_card, 0.06, false);
    m_arrivals.at(1).effect->setShadow(QColor(0, 0, 0, int(0.18 * 255)), 20, QPointF(0, 10), kHomeCardRadius);
    connect(m_card->glow(), &HomeTween::changed, this, [this] {
        // The flashing card grows by 1.2 % about its centre.
        m_arrivals.at(1).effect->setScale(1 + 0.012 * m_card->glow()->value());
    });
    addArrival(chipsRow, 0.1, true);
    addArrival(m_widgetsBox, 0.12, true);
    addArrival(m_shortcutsBox, 0.14, true);
    addArrival(m_recentBox, 0.2, true);
    connect(m_dim, &HomeTween::changed, this, [this] {
        for (const Arrival &arrival : std::as_const(m_arrivals))
            applyArrival(arrival);
    });
    m_example->lower();
    connect(m_results, &HomeResults::openRequested, this, [this](const QuickSwitchItem &item) { openResult(item, false); });
    // Pointing at a result highlights it; the pointer leaving keeps it highlighted.
    connect(m_results, &HomeResults::pointedAt, this, [this](int index) {
        if (index == m_highlighted)
            return;
        m_highlighted = index;
        updateResults();
    });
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

HomeView::~HomeView()
{
    // The window may be going too: only a helper it still has is told.
    if (m_glass && window() != this) {
        if (auto *glass = window()->findChild<HomeGlassWindow *>(QString(), Qt::FindDirectChildrenOnly))
            glass->setGlass(false);
    }
}

void HomeView::applyGlass()
{
    const bool on = isVisible() && window() != this && Defaults::shared().boolean(QStringLiteral("homeTranslucent")).value_or(false)
                 && HomeGlass::unavailableReason().isEmpty();
    if (on == m_glass)
        return;
    m_glass = on;
    HomeGlassWindow::of(this)->setGlass(on);
    // The window paints the glass; the page's own layers let it through.
    m_scroll->viewport()->setAutoFillBackground(!on);
    m_column->setAutoFillBackground(!on);
    update();
}

void HomeView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Away from Home the window is opaque again.
    if (m_glass) {
        m_glass = false;
        HomeGlassWindow::of(this)->setGlass(false);
        m_scroll->viewport()->setAutoFillBackground(true);
        m_column->setAutoFillBackground(true);
    }
}

QString HomeView::greetingText() const
{
    return m_greeting->text();
}

bool HomeView::isSearching() const
{
    return (!m_search.trimmedQuery().isEmpty() && m_fieldFocused) || m_search.filter().has_value();
}

void HomeView::placeExample()
{
    // Behind the field, on its text's leading edge.
    const QRect field = m_field->geometry();
    const QMargins margins = m_field->textMargins();
    m_example->setGeometry(field.adjusted(margins.left() + 2, 0, -margins.right(), 0));
    m_example->lower();
}

void HomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_arrived)
        playArrival();
    applyGlass();
    RecentFiles::shared().load();
    HomeShortcuts::shared().lookForMissing();
    // Typing goes straight into the Home field once the page shows.
    m_field->setFocus(Qt::OtherFocusReason);
    // Tab from outside the page (the sidebar) comes in at the field, as the page reads, once
    // the page is laid out.
    QTimer::singleShot(0, this, [this] { orderTabs(); });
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
    m_example->setVisible(m_search.query().isEmpty() && !m_search.filter());
    placeExample();
}

void HomeView::updateResults()
{
    const bool searching = isSearching();
    // Opening and closing follow the motion style; none changes at once.
    const std::optional<MotionAnimation> motion = MotionStyles::arrivalAnimation();
    const double dim = searching ? 0.35 : 1;
    if (m_dim->target() != dim)
        m_dim->animateTo(dim, motion);
    m_below->setAttribute(Qt::WA_TransparentForMouseEvents, searching);
    if (searching) {
        m_results->refresh(m_highlighted);
        placeResults();
        m_results->show();
        m_results->raise();
        m_results->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        if (m_resultsShown->target() != 1)
            m_resultsShown->animateTo(1, motion);
    } else if (m_results->isVisible()) {
        // Fades out, taking no clicks, then hides.
        m_results->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_results->settleEntrances();
        if (m_resultsShown->target() != 0)
            m_resultsShown->animateTo(0, motion);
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
            openFile(pane, item.path);
        return;
    }
    SwitchRouting::Hooks hooks;
    hooks.leaveSmartClean = [window] { window->setSmartClean(false); };
    hooks.openLink = [](const QUrl &url) { LinkOpener::open(url); };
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

void HomeView::placeResultsShadow()
{
    const bool shown = m_results->isVisible();
    m_resultsShadow->setVisible(shown);
    if (!shown)
        return;
    const QRect panel = m_results->geometry().translated(0, int(std::lround(-6 * (1 - m_resultsShown->value()))));
    m_resultsShadow->setGeometry(panel.adjusted(-kResultsShadowRoom, -kResultsShadowRoom, kResultsShadowRoom,
                                                kResultsShadowRoom + int(kResultsShadowDrop)));
    m_resultsShadow->setProperty("strength", m_resultsShown->value());
    m_resultsShadow->stackUnder(m_results);
    m_resultsShadow->update();
}

bool HomeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_results) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            placeResultsShadow();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            placeExample();
            break;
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
    if (event->type() == QEvent::KeyPress && qobject_cast<HomeChipButton *>(watched)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_search.filter()) {
        m_search.pick(std::nullopt);
        return true;
    }
    if ((watched == m_column || watched == m_below || watched == m_scroll->viewport()) && event->type() == QEvent::MouseButtonPress) {
        // A click on the page's empty parts closes the results and drops a picked chip.
        setFieldFocused(false);
        if (m_search.filter())
            m_search.pick(std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}

QString HomeView::onThisComputerNote()
{
    return tr("On this computer");
}
