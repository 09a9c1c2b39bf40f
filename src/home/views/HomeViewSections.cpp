#include "home/views/HomeView.h"

#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/ViewChoices.h"
#include "home/HomeShortcuts.h"
#include "home/HomeStickers.h"
#include "home/views/HomeGlass.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeShortcutsSection.h"
#include "home/views/HomeWidgetsSection.h"
#include "platform/Defaults.h"

#include <QToolButton>

#include <algorithm>
#include <utility>
#include <QCoreApplication>
#include <QMenu>

#include <cmath>

// What the page shows and how it comes in: the items' arrival, the collage's place, the
// sections the user switches on and off, the Customize menu and what the widgets may do.

void HomeView::addArrival(QWidget *item, double delay, bool below)
{
    auto *effect = new HomeMotionEffect(item);
    effect->setReach(10);
    item->setGraphicsEffect(effect);
    Arrival arrival{item, delay, new HomeTween(1, this), effect};
    item->setProperty("homeBelow", below);
    m_arrivals << arrival;
    connect(arrival.progress, &HomeTween::changed, this, [this, arrival] { applyArrival(arrival); });
}

void HomeView::applyArrival(const Arrival &arrival)
{
    // Arriving: from transparent and 10 points lower to in place.
    const double progress = arrival.progress->value();
    const double dim = arrival.item->property("homeBelow").toBool() ? m_dim->value() : 1.0;
    arrival.effect->setOpacity(progress * dim);
    arrival.effect->setOffset(QPointF(0, 10 * (1 - progress)));
}

void HomeView::playArrival()
{
    // Every item fades in and rises with an ease-out of 0.4 s after its own delay, Reduce
    // Motion or not: only the page's own 0.45 s around it is left out then.
    for (const Arrival &arrival : std::as_const(m_arrivals)) {
        arrival.progress->jumpTo(0);
        arrival.progress->animateTo(1, HomeMotion::easeOut(0.4), arrival.delay);
    }
    m_arrived = true;
}

double HomeView::belowOpacity() const
{
    return m_dim->value();
}

int HomeView::columnWidth() const
{
    // The widgets' row, grown by the text scale, may be wider than the cards.
    return std::max(kCardWidth, m_widgets ? HomeWidgetsSection::rowWidth() : 0);
}

bool HomeView::collageFits() const
{
    // The room beside the 760-point column holds the collage from 240 points on.
    return (width() - columnWidth()) / 2 >= 240;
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
        // Smart Clean takes the page's place; the window's rules leave the page, so Back
        // returns to Home.
        actions.showSmartClean = [window] {
            if (window)
                window->setSmartClean(true);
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
            openFile(window->active(), file);
    };
    actions.downloadsFolder = [] { return ViewChoices::downloadsInUse(); };
    return actions;
}

void HomeView::showSections()
{
    const bool shortcuts = shows(QStringLiteral("homeShowsShortcuts"));
    const bool recent = shows(QStringLiteral("homeShowsRecent"));
    // The page re-lays with a 0.2 s ease-out when nothing is left below the widgets, or
    // something comes back there; other switches change it at once.
    const bool nothingBelow = !shortcuts && !recent;
    const bool eased = m_nothingBelow && *m_nothingBelow != nothingBelow;
    m_nothingBelow = nothingBelow;
    m_widgetsBox->setVisible(shows(QStringLiteral("homeShowsWidgets")));
    showBox(m_shortcutsBox, shortcuts, eased);
    showBox(m_recentBox, recent, eased);
}

void HomeView::showBox(QWidget *box, bool shown, bool eased)
{
    auto *fold = box->findChild<HomeTween *>(QStringLiteral("fold"), Qt::FindDirectChildrenOnly);
    if (!fold) {
        fold = new HomeTween(0, box);
        fold->setObjectName(QStringLiteral("fold"));
        // The box's own height bounds it while it folds; its section is cut, not squeezed.
        box->setMinimumSize(0, 0);
        connect(fold, &HomeTween::changed, box, [box, fold] { box->setMaximumHeight(int(std::lround(fold->value()))); });
        connect(fold, &HomeTween::arrived, box, [box, fold] {
            if (fold->target() <= 0)
                box->hide();
            box->setMaximumHeight(QWIDGETSIZE_MAX);
        });
    }
    const bool visible = !box->isHidden() && (fold->target() > 0 || !fold->isRunning());
    if (!eased || visible == shown) {
        fold->jumpTo(shown ? box->sizeHint().height() : 0);
        box->setMaximumHeight(QWIDGETSIZE_MAX);
        box->setVisible(shown);
        return;
    }
    const double from = box->isHidden() ? 0 : box->height();
    fold->jumpTo(from);
    box->setMaximumHeight(int(from));
    box->show();
    fold->animateTo(shown ? box->sizeHint().height() : 0, HomeMotion::easeOut(0.2));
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
    glass->setObjectName(QStringLiteral("homeTranslucent"));
    glass->setCheckable(true);
    glass->setChecked(Defaults::shared().boolean(QStringLiteral("homeTranslucent")).value_or(false));
    const QString why = HomeGlass::unavailableReason();
    glass->setEnabled(why.isEmpty());
    connect(glass, &QAction::toggled, this, [](bool on) { Defaults::shared().setBoolean(QStringLiteral("homeTranslucent"), on); });
    if (!why.isEmpty()) {
        QAction *line = m_customizeMenu->addAction(why);
        line->setObjectName(QStringLiteral("homeTranslucentWhy"));
        line->setEnabled(false);
    }
}

namespace {

// The keyboard stops inside `widget`, in reading order: its children by place (top, then
// left), each stop taken whole, the rest looked into.
void tabStopsIn(QWidget *widget, QList<QWidget *> &stops)
{
    QList<QWidget *> children;
    for (QObject *object : widget->children())
        if (auto *child = qobject_cast<QWidget *>(object); child && !child->isWindow() && child->isVisibleTo(widget))
            children << child;
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (QWidget *child : std::as_const(children)) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled())
            stops << child;
        else
            tabStopsIn(child, stops);
    }
}

}

void HomeView::orderTabs()
{
    QList<QWidget *> stops;
    tabStopsIn(m_column, stops);
    stops << m_customize;
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

bool HomeView::focusNextPrevChild(bool next)
{
    // Tiles and cards come and go with their stores: the order is set again before each step.
    orderTabs();
    return QWidget::focusNextPrevChild(next);
}

