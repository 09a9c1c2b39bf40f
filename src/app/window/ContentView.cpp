#include "app/window/ContentView.h"

#include "app/ContentState.h"
#include "browser/views/ArrivalFrame.h"
#include "app/window/EmptyPage.h"
#include "app/window/RetroTop.h"
#include "app/window/FolderColumn.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ToastOverlay.h"
#include "settings/ThemePalette.h"
#include "settings/views/WindowCrossFade.h"

#include <QSplitter>
#include <QThread>
#include <QVBoxLayout>

ContentView::ContentView(ContentState &window, QWidget *parent)
    : QWidget(parent),
      m_window(window),
      m_split(new QSplitter(Qt::Horizontal, this)),
      m_sidebar(nullptr),
      m_detailColumn(new QWidget(this)),
      m_detailHost(nullptr)
{
    setObjectName(QStringLiteral("contentView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ThemePalette palette = ThemePalette::current();
    if (palette.retroLook) {
        m_top = new RetroTop(window, *palette.retroLook, this);
        layout->addWidget(m_top);
    }

    // The Quick Access pick bar, shown by its feature while a pick runs.
    if (const WindowParts::WindowFactory bar = WindowParts::windowPart(WindowParts::WindowPart::quickAccessBar))
        if (QWidget *widget = bar(window, this))
            layout->addWidget(widget);

    if (const WindowParts::WindowFactory sidebar = WindowParts::windowPart(WindowParts::WindowPart::sidebar))
        m_sidebar = sidebar(window, m_split);
    if (!m_sidebar) {
        // The sidebar's places come with their own feature; its column keeps its place.
        m_sidebar = new QWidget(m_split);
        m_sidebar->setObjectName(QStringLiteral("sidebar"));
        m_sidebar->setAutoFillBackground(true);
        QPalette colours = m_sidebar->palette();
        if (palette.sidebar)
            colours.setColor(QPalette::Window, palette.sidebar->color());
        else
            colours.setColor(QPalette::Window, colours.color(QPalette::Window).darker(104));
        m_sidebar->setPalette(colours);
    }
    m_sidebar->setMinimumWidth(kSidebarMinimum);
    m_sidebar->setMaximumWidth(kSidebarMaximum);
    m_detailColumn->setObjectName(QStringLiteral("detailColumn"));
    // The detail column stacks the add-link bar (while the window asks for a link) above
    // the routed page.
    auto *detailLayout = new QVBoxLayout(m_detailColumn);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    if (const WindowParts::WindowFactory bar = WindowParts::windowPart(WindowParts::WindowPart::addLinkBar))
        if (QWidget *widget = bar(window, m_detailColumn))
            detailLayout->addWidget(widget);
    // The routed page arrives as the motion style says each time another takes its place.
    ArrivalMotion::Options options;
    options.vertical = false;
    options.onAppear = false;
    options.showsTable = [this] { return DetailRouting::showsTable(m_window.detailInputs()); };
    options.crossFadesBesideTables = true;
    options.neverBlank = true;
    options.make = [this](std::optional<MotionStyle> style) {
        const DetailRouting::Inputs in = m_window.detailInputs();
        // A pane going back to the folder it came from comes back without an arrival.
        return MotionStyles::pageArrival(
            style, [&in](MotionStyle) { return DetailRouting::anyPaneShowsPreviousFolder(in); },
            [&in] { return DetailRouting::detailIsTextOrTable(in); });
    };
    m_detailHost = new ArrivalFrame(options, m_detailColumn);
    m_detailHost->setObjectName(QStringLiteral("detailHost"));
    m_detailHost->arrival()->setCrossFade(WindowCrossFade::forView(this));
    detailLayout->addWidget(m_detailHost, 1);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detailColumn);
    m_split->setCollapsible(0, false);
    m_split->setCollapsible(1, false);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({kSidebarIdeal, 1000});
    m_split->setHandleWidth(1);
    layout->addWidget(m_split, 1);

    connect(&window, &ContentState::stateChanged, this, &ContentView::route);
    connect(&window, &ContentState::sidebarShownChanged, this, &ContentView::updateSidebar);
    route();
    m_detailHost->arrival()->appeared();
    updateSidebar();
}

ArrivalMotion *ContentView::arrival() const
{
    return m_detailHost->arrival();
}

void ContentView::updateSidebar()
{
    if (m_window.sidebarShown()) {
        m_sidebar->show();
        m_split->setSizes({m_lastSidebarWidth, std::max(1, m_split->width() - m_lastSidebarWidth)});
    } else {
        if (m_sidebar->isVisible())
            m_lastSidebarWidth = std::clamp(m_sidebar->width(), kSidebarMinimum, kSidebarMaximum);
        m_sidebar->hide();
    }
}

void ContentView::route()
{
    // One pane's column is made for its model; the pane grid follows its panes itself.
    QString key = m_window.detailKey();
    const bool hasGrid = bool(WindowParts::windowPart(WindowParts::WindowPart::paneGrid));
    if ((key == QLatin1String("panes") && !hasGrid) || key == QLatin1String("folder"))
        key += QLatin1Char(' ') + QString::number(quintptr(m_window.active()));
    if (key == m_key && m_detail) {
        // Whether a table shows now, so the next arrival knows it leaves one.
        m_detailHost->arrival()->appeared();
        return;
    }
    m_key = key;
    // Before the page changes, so a cross-fade starts from the old look.
    m_detailHost->arrival()->setKey(m_window.detailKey());
    QWidget *next = makeDetail();
    QPointer<QWidget> old = m_detail;
    QWidget *focused = window()->focusWidget();
    const bool focusWasOnOld = old && focused && old->isAncestorOf(focused);
    m_detail = next;
    m_detailHost->setChild(next);
    next->show();
    if (focusWasOnOld)
        takeFocus(next, focused);
    // The old page goes once no call of its own is under way (deleteLater). One replaced before
    // the program's loop runs (the first window, opening on Home) would wait for the program's
    // end that way, its hidden folder column answering its pane all along (its path bar ending
    // the typing of the shown one): it goes at the loop's first turn.
    if (old) {
        old->hide();
        if (QThread::currentThread()->loopLevel() > 0)
            old->deleteLater();
        else
            QMetaObject::invokeMethod(this, [old] { delete old.data(); }, Qt::QueuedConnection);
    }
}

// The keyboard that was on the old page goes to the new one: its own focus widget, else its
// first Tab stop, else the page itself.
void ContentView::takeFocus(QWidget *next, QWidget *focused)
{
    if (QWidget *own = next->focusWidget()) {
        own->setFocus();
        return;
    }
    for (QWidget *i = focused->nextInFocusChain(); i && i != focused; i = i->nextInFocusChain()) {
        if ((i->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !i->focusProxy() && i->isVisibleTo(next)
            && i->isEnabled() && next->isAncestorOf(i)) {
            i->setFocus();
            return;
        }
    }
    next->setFocus();
}

QWidget *ContentView::makeDetail()
{
    const DetailRouting::View view = m_window.detailView();
    if (view == DetailRouting::View::panes) {
        if (const auto grid = WindowParts::windowPart(WindowParts::WindowPart::paneGrid))
            if (QWidget *widget = grid(m_window, m_detailHost))
                return widget;
        return new FolderColumn(m_window, *m_window.active(), m_detailHost);
    }
    if (view == DetailRouting::View::folder)
        return new FolderColumn(m_window, *m_window.panes().models().first(), m_detailHost);
    if (const WindowParts::PageFactory factory = WindowParts::page(view))
        if (QWidget *widget = factory(m_window, m_detailHost))
            return widget;
    auto *empty = new EmptyPage(m_detailHost);
    empty->setObjectName(QStringLiteral("emptyPage.") + DetailRouting::viewName(view));
    empty->setTitle(m_window.windowTitle());
    // What the window says (an undo, a drive) shows over every page.
    new ToastOverlay(m_window.active(), 12, empty);
    return empty;
}
