/*
 * Shows one page at a time for a pane and swaps it as the pane's model changes. The model's
 * signals lead to refreshPage(), which asks wantedPage() what belongs on screen, lets build()
 * replace the page widget when needed, and gives the arrival motion a new key. The motion answers
 * through placePage(), which moves and fades the current widget. The New Folder sheet runs beside
 * this on a request of its own. The pane is held weakly, so methods that use it first test that it
 * still exists.
 */
#include "browser/content/views/BrowserContent.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/ViewChoices.h"
#include "browser/search/views/FoundView.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/DownloadsMissingView.h"
#include "browser/views/NotePage.h"
#include "browser/views/FileListView.h"
#include "browser/views/IconGridView.h"
#include "browser/views/LockedFolderView.h"
#include "browser/views/NewFolderSheet.h"
#include "browser/fileops/views/FileOpsSheets.h"
#include "browser/menus/views/SymbolPickerSheet.h"
#include "browser/model/PaneActions.h"
#include "browser/views/PaneSheetHost.h"
#include "browser/views/Spinner.h"
#include "browser/content/views/StatusBar.h"
#include "browser/views/ToastOverlay.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/ArrivalMotion.h"
#include "settings/views/WindowCrossFade.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {


}

BrowserContent::BrowserContent(DirectoryModel *pane, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("browserContent"));

    ArrivalMotion::Options options;
    options.vertical = false;
    options.onAppear = false;
    // The functions in these options read the pane when they are called, so they follow its later
    // view mode and search without being set again.
    options.showsTable = [this] {
        if (!m_pane)
            return false;
        const bool searching = m_pane->opened() && m_pane->opened()->kind == OpenedPlace::Kind::search;
        return MotionStyles::paneShowsTable(searching, m_pane->viewMode() == ViewMode::icons);
    };
    options.crossFadesBesideTables = true;
    options.neverBlank = true;
    options.make = [this](std::optional<MotionStyle> style) -> std::optional<MotionArrival> {
        if (!m_pane)
            return std::nullopt;
        return MotionStyles::paneFolderArrival(style, m_pane->history().arrivedForward(),
                                               m_pane->viewMode() == ViewMode::icons);
    };
    m_arrival = new ArrivalMotion(options, this);
    m_arrival->setCrossFade(WindowCrossFade::forView(this));
    connect(m_arrival, &ArrivalMotion::changed, this, &BrowserContent::placePage);

    m_toasts = new ToastOverlay(pane, 12, this);

    // Several of these can fire for a single change. refreshPage() works from the model's present
    // state, not from the signal, so running it more than once does no harm.
    for (auto signal : {&DirectoryModel::stateChanged, &DirectoryModel::viewModeChanged, &DirectoryModel::openedChanged,
                        &DirectoryModel::groupModeChanged, &DirectoryModel::arrivalChanged,
                        &DirectoryModel::searchTextChanged, &DirectoryModel::shownItemsReset})
        connect(pane, signal, this, &BrowserContent::refreshPage);
    connect(PaneActions::of(pane), &PaneActions::newFolderRequestChanged, this, &BrowserContent::presentNewFolderSheet);
    new FileOpsSheets(pane, this);
    SymbolPickerSheet::attach(pane, this);
    // build() raises the toasts and placePage() asks the arrival motion for its offset, so both
    // objects must exist before the first page is built.
    refreshPage();
    m_arrival->appeared();
    // A request made before this widget existed sends no further signal, so it is looked for once
    // here.
    presentNewFolderSheet();
}

BrowserContent::~BrowserContent() = default;

// Joins what tells one arrival from another with spaces. The last part is "none", or the opened
// place's kind number, a colon and its review number or text: kind 2 with the text "tax" gives
// "2:tax". A new arrival number alone changes the key, even for the same folder.
QString BrowserContent::arrivalKey() const
{
    if (!m_pane)
        return {};
    const std::optional<OpenedPlace> opened = m_pane->opened();
    QString openedText = QStringLiteral("none");
    if (opened)
        openedText = QString::number(int(opened->kind)) + QLatin1Char(':')
            + (opened->kind == OpenedPlace::Kind::review ? QString::number(int(opened->review)) : opened->text);
    return QStringList{QString::number(m_pane->arrival()), ViewModes::rawValue(m_pane->viewMode()),
                       GroupModes::rawValue(m_pane->groupMode()), openedText}
        .join(QLatin1Char(' '));
}

// Picks the page from the model's state, and the order of the tests is the rule. Columns win while
// loading or loaded, even over a search or an empty folder, but a waiting, locked or failed folder
// shows its note in every view mode.
BrowserContent::Page BrowserContent::wantedPage() const
{
    if (!m_pane)
        return Page::none;
    const LoadState state = m_pane->state();
    if (m_pane->viewMode() == ViewMode::columns
        && (state.kind == LoadState::Kind::loading || state.kind == LoadState::Kind::loaded))
        return Page::columns;
    switch (state.kind) {
    // With the first rows in and something to show, this leaves the switch and picks a page as if
    // the folder were loaded, so the spinner gives way early.
    case LoadState::Kind::loading:
        // A long folder's first screenful shows while the rest is read.
        if (!m_pane->firstRowsWhole() || m_pane->shownItems().isEmpty())
            return Page::loading;
        break;
    case LoadState::Kind::waiting: return Page::waiting;
    case LoadState::Kind::noPermission: return Page::locked;
    case LoadState::Kind::failed: return Page::failed;
    case LoadState::Kind::loaded: break;
    }
    if (m_pane->opened() && m_pane->opened()->kind == OpenedPlace::Kind::search)
        return Page::found;
    if (m_pane->shownItems().isEmpty())
        return Page::empty;
    return m_pane->viewMode() == ViewMode::list ? Page::list : Page::icons;
}

void BrowserContent::refreshPage()
{
    if (!m_pane)
        return;
    const Page wanted = wantedPage();
    // Grouping on or off gives the list a table of its own.
    const bool grouped = m_pane->groupMode() != GroupMode::off;
    // The last three pages are rebuilt on every refresh because their text is fixed when they are
    // made, for example the search term in the empty page. The list and the icon grid are kept
    // while the page stays the same.
    const bool rebuild = wanted != m_page || (wanted == Page::list && grouped != m_listGrouped)
        || wanted == Page::empty || wanted == Page::failed || wanted == Page::waiting;
    if (rebuild) {
        // The key must change before build() removes the old page. This is left out when either
        // page is the column view.
        if (wanted != Page::columns && m_page != Page::columns)
            m_arrival->setKey(arrivalKey()); // the cross-fade, when there is one, looks at the old page
        build(wanted);
        m_listGrouped = grouped;
    }
    // Reached without a rebuild too, as when one list follows another. When the pane leaves the
    // column view, this is the first place where the new key is set.
    if (wanted != Page::columns)
        m_arrival->setKey(arrivalKey());
    QWidget::update();
}

void BrowserContent::build(Page page)
{
    // The new page takes the keyboard only from the page it replaces (or when nothing has
    // it): typing in the search field keeps its focus whatever the page shows.
    QWidget *focused = QApplication::focusWidget();
    // Worked out before the old page is hidden, since hiding a focused widget moves the focus
    // elsewhere and the answer would be lost.
    const bool takesKeys = !focused || (m_widget && (m_widget == focused || m_widget->isAncestorOf(focused)))
        || focused == this || (m_page == Page::loading && m_keysAfterLoading);
    // The spinner takes no focus itself, so this carries the claim across it: a focused list, then
    // the spinner, then the new list gets the keyboard back.
    m_keysAfterLoading = page == Page::loading && takesKeys;
    if (m_widget) {
        m_widget->hide();
        // Deleted later because the change may come from a click inside the old page, such as its
        // Stop button. The fade effect belongs to that widget and goes with it, so its pointer is
        // cleared as well.
        m_widget->deleteLater();
        m_widget = nullptr;
        m_fade = nullptr;
    }
    m_page = page;
    switch (page) {
    case Page::none:
        return;
    case Page::columns:
        m_widget = new ColumnsView(m_pane, QDir::homePath(), this);
        break;
    case Page::loading:
        m_widget = new Spinner(this, 20, 2.5);
        break;
    case Page::waiting: {
        // Every other pane and window goes on meanwhile; Stop goes back.
        QPointer<DirectoryModel> pane = m_pane;
        m_widget = NotePage::make(this, QStringLiteral("externaldrive"),
                                  tr("Waiting for %1…", "A folder's drive does not answer; the value is its mount point")
                                      .arg(m_pane->state().message),
                                  tr("Its drive isn't answering. It may be disconnected, asleep or busy."), tr("Stop"),
                                  [pane] {
                                      if (pane)
                                          pane->stopWaiting();
                                  });
        break;
    }
    case Page::locked: {
        const QString folder = m_pane->currentFolder();
        // The root folder has no file name, so its whole path is the title: "/" stays "/", while
        // "/home/docs" gives "docs".
        const QString title = QFileInfo(folder).fileName().isEmpty() ? folder : QFileInfo(folder).fileName();
        QPointer<DirectoryModel> pane = m_pane;
        m_widget = new LockedFolderView(title, folder, [pane] {
            if (pane)
                pane->reload(false);
        }, this);
        break;
    }
    case Page::failed:
        // The Downloads folder in use has its own page, with ways to another folder.
        if (m_pane->currentFolder() == ViewChoices::downloadsInUse())
            m_widget = new DownloadsMissingView(m_pane, m_pane->state().message, AppSettings::shared(), this);
        else
            m_widget = NotePage::make(this, QStringLiteral("exclamationmark.triangle"), tr("Couldn't open this folder"),
                                      m_pane->state().message);
        break;
    case Page::found:
        m_widget = new FoundView(m_pane, this);
        break;
    case Page::empty: {
        const QString search = m_pane->searchText();
        if (!search.isEmpty())
            m_widget = NotePage::make(this, QStringLiteral("magnifyingglass"), tr("No Results for “%1”").arg(search),
                                tr("Check the spelling or try a new search."));
        else
            m_widget = NotePage::make(this, QStringLiteral("folder"), tr("This folder is empty"),
                                tr("Files you add here will show up straight away."));
        // A right-click anywhere on the page opens the folder's menu.
        m_widget->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is filled at the time of the click, with an empty third argument in the call.
        // Nothing opens if no filler is set or if it adds no entries.
        connect(m_widget, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
            const auto &filler = BrowserHooks::menuFiller();
            if (!filler || !m_pane || !m_widget)
                return;
            QMenu menu(this);
            filler(menu, m_pane, {});
            if (!menu.isEmpty())
                menu.exec(m_widget->mapToGlobal(point));
        });
        break;
    }
    case Page::list: {
        auto *list = new FileListView(m_pane, this);
        // Each list is a new widget, so the value remembered by setInPaneGrid() is handed to it
        // again here.
        list->setInFocusPane(m_inPaneGrid);
        m_widget = list;
        break;
    }
    case Page::icons:
        m_widget = new IconGridView(m_pane, this);
        break;
    }
    m_widget->setObjectName(m_widget->objectName().isEmpty() ? QStringLiteral("page") : m_widget->objectName());
    m_widget->show();
    placePage();
    // A newly created child lies above its older siblings and would cover the toasts.
    m_toasts->raise();
    // A rename in progress keeps the keyboard. A hidden pane does not take it either, which
    // includes the first build in the constructor.
    if (m_pane->actions().renaming().isEmpty() && page != Page::loading && isVisible() && takesKeys)
        m_widget->setFocus(Qt::OtherFocusReason);
}

// The value is stored even when another page is showing, so that a list built later gets it; a
// list already on screen is told at once.
void BrowserContent::setInPaneGrid(bool inGrid)
{
    m_inPaneGrid = inGrid;
    if (auto *list = qobject_cast<FileListView *>(m_widget))
        list->setInFocusPane(inGrid);
}

// Puts the page where the arrival motion wants it at this moment. It runs on every step of the
// motion, after a build and on a resize, so a resize in mid-motion keeps the current offset.
void BrowserContent::placePage()
{
    if (!m_widget)
        return;
    const QPointF offset = m_arrival->offset();
    m_widget->setGeometry(rect().translated(offset.toPoint()));
    const double opacity = m_arrival->opacity();
    // Values just below 1 count as fully arrived: 0.9995 removes the effect, 0.5 creates it if
    // there is none and sets it. One effect serves the whole motion.
    if (opacity < 0.999) {
        if (!m_fade) {
            m_fade = new QGraphicsOpacityEffect(m_widget);
            m_widget->setGraphicsEffect(m_fade);
        }
        m_fade->setOpacity(opacity);
    } else if (m_fade) {
        // At rest the page draws directly again.
        m_widget->setGraphicsEffect(nullptr);
        m_fade = nullptr;
    }
}

void BrowserContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePage();
    m_toasts->setGeometry(rect());
}

void BrowserContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ViewLook look = ViewLook::current(this);
    // A theme need not give a content colour; the palette's base colour stands in then.
    if (look.content.isValid())
        painter.fillRect(rect(), look.content);
    else
        painter.fillRect(rect(), palette().color(QPalette::Base));
}

// Brings the sheet in line with the pane's current request: no request closes it, the same request
// leaves it alone, and a different one replaces it.
void BrowserContent::presentNewFolderSheet()
{
    if (!m_pane)
        return;
    const auto request = PaneActions::of(m_pane)->newFolderRequest();
    if (!request) {
        if (m_sheet)
            m_sheet->close();
        return;
    }
    if (m_sheet) {
        auto *current = qobject_cast<NewFolderSheet *>(m_sheet.data());
        // The signal can come again for a request whose sheet is already open; replacing that
        // sheet would throw away what it holds.
        if (current && current->request() == *request)
            return;
        m_sheet->close();
    }
    auto *sheet = new NewFolderSheet(m_pane, *request, this);
    // The sheet deletes itself when closed, and the weak m_sheet then turns null, so a sheet
    // closed by the user needs no further bookkeeping.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    PaneSheetHost::of(m_pane)->present(sheet);
}
