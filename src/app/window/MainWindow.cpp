#include "app/window/MainWindow.h"
#include "app/window/WindowFit.h"

#include "app/QuitGuard.h"
#include "app/window/SettingsNotice.h"

#include "app/ContentState.h"
#include "app/DriveNotices.h"
#include "app/FileCommands.h"
#include "app/WindowCommands.h"
#include "app/window/AppLook.h"
#include "app/window/BrowserWindows.h"
#include "app/window/ContentView.h"
#include "app/window/RetroTop.h"
#include "app/window/MenuRow.h"
#include "app/window/DriveEjectAlerts.h"
#include "app/window/FileOpening.h"
#include "app/window/MainToolbar.h"
#include "app/window/WindowShowingReader.h"
#include "app/window/MenuBar.h"
#include "app/window/OpeningTransition.h"
#include "app/window/PaneParts.h"
#include "app/window/InsightsPart.h"
#include "app/window/PreviewPart.h"
#include "app/window/SidebarPart.h"
#include "app/window/ThemeLook.h"
#include "app/window/WindowParts.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/menus/views/ContextMenuView.h"
#include "browser/menus/views/QuickBarPanel.h"
#include "browser/model/PaneItemActions.h"
#include "browser/model/FileTrashActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/model/PaneUndo.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/panes/views/LayoutPicker.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "browser/model/PaneActions.h"
#include "browser/views/WindowShowing.h"
#include "platform/Defaults.h"
#include "platform/FirstFrame.h"
#include "platform/LinkOpener.h"
#include "platform/Opener.h"
#include "platform/Symbols.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "settings/Shortcuts.h"
#include "settings/window/SettingsWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QUndoStack>
#include <QUuid>
#include <QWindow>

#include <algorithm>

namespace {

// The right-click menus ask the program's command handlers and shortcuts by name, so a
// feature installing its handler enables its menu entries.
MenuFeatures::Services menuFeatures()
{
    MenuFeatures::Services services;
    services.isInstalled = [](const QString &name) { return CommandHandlers::find(name) != nullptr; };
    services.isEnabled = [](const QString &name, DirectoryModel &pane) {
        const CommandHandlers::Handler *handler = CommandHandlers::find(name);
        return handler && (!handler->isEnabled || handler->isEnabled(pane));
    };
    services.run = [](const QString &name, DirectoryModel &pane) {
        if (const CommandHandlers::Handler *handler = CommandHandlers::find(name); handler && handler->perform)
            handler->perform(pane);
    };
    services.shortcut = [](const QString &name) {
        const std::optional<ShortcutAction> action = ShortcutActions::fromName(name);
        return action ? ShortcutActions::shortcut(*action) : QKeySequence();
    };
    return services;
}

// The one folder picked in the pane, as listed there.
std::optional<QString> pickedFolder(DirectoryModel &pane)
{
    if (pane.selection().size() != 1)
        return std::nullopt;
    const QString path = *pane.selection().begin();
    const std::optional<FileItem> item = FileContextMenu::listedItem(pane, path);
    if (!item || !item->isFolder)
        return std::nullopt;
    return path;
}

// The window whose panes hold `pane`.
ContentState *windowOf(DirectoryModel &pane)
{
    for (MainWindow *window : BrowserWindows::all())
        if (window->state().panes().models().contains(&pane))
            return &window->state();
    return nullptr;
}

QWidget *textWidget()
{
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    return nullptr;
}

void sendToText(FileCommands::TextAction action)
{
    QWidget *focus = textWidget();
    if (!focus)
        return;
    const char *slot = nullptr;
    switch (action) {
    case FileCommands::TextAction::cut: slot = "cut"; break;
    case FileCommands::TextAction::copy: slot = "copy"; break;
    case FileCommands::TextAction::paste: slot = "paste"; break;
    case FileCommands::TextAction::selectAll: slot = "selectAll"; break;
    case FileCommands::TextAction::deleteKey: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
        return;
    }
    }
    QMetaObject::invokeMethod(focus, slot);
}

// Features registered as parts of the window count as installed for the commands and
// buttons that show them.
void installRegisteredFeatures()
{
    using F = InstalledFeatures::Feature;
    if (WindowParts::panePart(WindowParts::PanePart::previewPane))
        InstalledFeatures::install(F::previewPane);
    if (WindowParts::panePart(WindowParts::PanePart::insightsPanel))
        InstalledFeatures::install(F::insights);
    if (WindowParts::windowPart(WindowParts::WindowPart::paneGrid))
        InstalledFeatures::install(F::paneGrid);
}

}

MainWindow::MainWindow(AppSettings &settings, const QString &startFolder, QWidget *parent)
    : QMainWindow(parent), m_state(new ContentState(settings, startFolder, this)), m_undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kDefaultWidth, kDefaultHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Opens within the screen's free area, the frame included (WindowFit).
    WindowFit::follow(*this);
    // Drawn at four sizes for the window manager: once the first frame is out.
    FirstFrame::whenDrawn(this, [this] { setWindowIcon(Symbols::programIcon()); });
    setUnifiedTitleAndToolBarOnMac(false);

    PaneParts::registerAll();
    SidebarPart::install();
    PreviewPart::install();
    InsightsPart::install();
    installRegisteredFeatures();
    ContentState::Parts parts;
    parts.homePage = bool(WindowParts::page(DetailRouting::View::home));
    parts.smartCleanPage = bool(WindowParts::page(DetailRouting::View::smartClean));
    parts.quickSwitcher = bool(WindowParts::windowPart(WindowParts::WindowPart::quickSwitcher));
    parts.pathBar = bool(WindowParts::panePart(WindowParts::PanePart::pathBar));
    parts.workspaceSheet = bool(WindowParts::windowPart(WindowParts::WindowPart::workspaceSheet));
    parts.draftCard = bool(WindowParts::windowPart(WindowParts::WindowPart::draftCard));
    parts.hasPage = [](DetailRouting::View view) { return bool(WindowParts::page(view)); };
    m_state->setParts(parts);
    wireServices();

    const ThemePalette palette = ThemePalette::current();
    m_toolbar = new MainToolbar(*m_state, settings.defaults(), this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    FileCommands::Context context;
    context.window = m_state;
    context.textFocused = [] { return textWidget() != nullptr; };
    context.sendToText = &sendToText;
    context.askLayoutName = [this]() -> std::optional<QString> { return LayoutPicker::nameBox(this, {}); };
    context.openUrl = [this](const QUrl &url) {
        LinkOpener::open(url, this, [this, url] {
            m_state->active()->actions().setAlertMessage(tr("No application could open “%1”.").arg(url.toDisplayString().left(200)));
        });
    };
    context.openFile = [this](const QString &path) {
        FileOpening::open(*m_state, path, m_state->panes().openWorkspace(), this);
    };
    context.customizeToolbar = [this] { m_toolbar->runCustomization(); };
    context.showsToolbar = [this] { return !m_toolbar->isHidden(); };
    context.hasMailClient = [] {
        return Opener::shared().defaultApplication(QStringLiteral("x-scheme-handler/mailto")).has_value();
    };
    context.eject = [this](const QString &mountPoint) { DriveEjectAlerts::eject(*m_state, this, mountPoint); };
    // An undo or redo, from Edit, its keys or a toast, is said over what the window shows.
    PaneUndo::setAnnouncer(m_undo, [state = QPointer<ContentState>(m_state)](const std::shared_ptr<PaneUndoEntry> &step,
                                                                            bool undone) {
        if (state)
            state->announceUndo(step, undone);
    });
    m_menus = new MenuBar(*this, context, this);
    m_menus->setWindowActions(makeWindowActions());
    // F10 takes the keyboard to the menus, as in this desktop's other programs.
    auto *menuKey = new QAction(tr("Open the Menus"), this);
    menuKey->setObjectName(QStringLiteral("openFirstMenu"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    connect(menuKey, &QAction::triggered, this, &MainWindow::openFirstMenu);
    addAction(menuKey);

    m_content = new ContentView(*m_state, this);
    setCentralWidget(m_content);
    // The Edit Workspace sheet, the New Workspace card and What's New, when the program has them.
    for (const auto part : {WindowParts::WindowPart::workspaceSheet, WindowParts::WindowPart::draftCard,
                            WindowParts::WindowPart::whatsNewSheet})
        if (const WindowParts::WindowFactory make = WindowParts::windowPart(part))
            make(*m_state, m_content);
    auto *peek = new PeekOverlay(m_content, [state = QPointer<ContentState>(m_state)] { return state ? state->peekModel() : nullptr; });
    connect(m_state, &ContentState::stateChanged, peek, &PeekOverlay::refresh);
    applyThemeColours();
    if (AppLook *look = AppLook::instance())
        connect(look, &AppLook::applied, this, &MainWindow::applyThemeColours);
    if (palette.retroLook) {
        // The retro top carries the menus and the buttons.
        menuBar()->hide();
        m_toolbar->hide();
    }

    m_drives = new DriveNotices(m_state->panes(), Volumes::shared(), [this] { return isActiveWindow(); }, this);
    // A connected drive's toast points to the sidebar only while the sidebar shows.
    m_drives->setSidebarShowsDrives(m_state->sidebarShown());
    connect(m_state, &ContentState::sidebarShownChanged, m_drives,
            [this] { m_drives->setSidebarShowsDrives(m_state->sidebarShown()); });
    // A damaged settings file, or settings that cannot be saved, are told over the content.
    m_settingsNotice = new SettingsNotice(settings, m_content);

    connect(m_state, &ContentState::stateChanged, this, &MainWindow::stateChanged);
    connect(m_state, &ContentState::searchRequestsChanged, this, &MainWindow::stateChanged);
    // A minimised or covered window stops loading pictures once it stayed so for a while.
    auto *showing = new WindowShowingReader(this, WindowShowingReader::kWindowPatience, this);
    connect(showing, &WindowShowingReader::changed, m_state, &ContentState::setWindowShowing);
    // Everything inside that draws pictures hears it: off screen they let their pictures go.
    connect(m_state, &ContentState::windowShowingChanged, this, [this](bool on) { WindowShowing::set(this, on); });
    // A phone's page is titled with its name: learnt after the page shows, "iPhone" once it went.
    if (const auto &watchPhones = StoreLookups::shared().watchPhones)
        watchPhones(this, [this] { stateChanged(); });
    connect(m_state, &ContentState::fullScreenWanted, this, [this](bool on) {
        if (on != isFullScreen())
            on ? showFullScreen() : showNormal();
    });
    // The quick switcher lies over the whole window while it shows.
    if (const WindowParts::WindowFactory switcher = WindowParts::windowPart(WindowParts::WindowPart::quickSwitcher))
        switcher(*m_state, this);
    BrowserWindows::add(this);
    stateChanged();
}

void MainWindow::openFirstMenu()
{
    if (RetroTop *top = m_content ? m_content->retroTop() : nullptr) {
        if (auto *first = top->menuRow() ? top->menuRow()->findChild<MenuTitleButton *>() : nullptr) {
            first->setFocus(Qt::ShortcutFocusReason);
            first->openMenu();
        }
        return;
    }
    for (QAction *action : menuBar()->actions()) {
        if (action->menu() && action->isVisible() && action->isEnabled()) {
            menuBar()->setActiveAction(action);
            // The first item is lit, so the arrows and Return work at once.
            for (QAction *item : action->menu()->actions()) {
                if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                    action->menu()->setActiveAction(item);
                    break;
                }
            }
            return;
        }
    }
}

MainWindow::~MainWindow()
{
    BrowserWindows::remove(this);
}

void MainWindow::wireServices()
{
    // Copies and moves between panes run through the pane's transfer of the browser views.
    Panes::Services panes;
    panes.transfer = [](DirectoryModel &pane, const QStringList &items, const QString &folder, TransferKind kind) {
        PaneTransfers::of(&pane)->transfer(items, folder, kind);
    };
    panes.isBusy = [](DirectoryModel &pane) { return PaneTransfers::of(&pane)->isBusy(); };
    panes.prepareUninstall = WindowParts::uninstallPreparer();
    panes.applicationVersion = WindowParts::applicationVersion();
    m_state->panes().setServices(panes);

    // New Folder asks the pane for a name in the sheet its browser content presents.
    if (WindowParts::panePart(WindowParts::PanePart::browserContent) && !CommandHandlers::find(QStringLiteral("newFolder")))
        CommandHandlers::install(QStringLiteral("newFolder"),
                                 {[](DirectoryModel &pane) { return !FileTrashActions::showsTrash(pane); },
                                  [](DirectoryModel &pane) { PaneActions::of(&pane)->requestNewFolder(); }});

    // Cut, Copy and Paste of files go through the pane's transfers and the file clipboard;
    // Make Alias, New Folder with Selection and Rename of several items through its item actions.
    const auto hasSelection = [](DirectoryModel &pane) { return !pane.selection().isEmpty(); };
    const QList<std::pair<QString, CommandHandlers::Handler>> fileHandlers = {
        {QStringLiteral("cut"),
         {hasSelection, [](DirectoryModel &pane) { PaneTransfers::of(&pane)->cutSelection(pane.selection().paths()); }}},
        {QStringLiteral("copy"),
         {hasSelection, [](DirectoryModel &pane) { PaneTransfers::of(&pane)->copySelection(pane.selection().paths()); }}},
        {QStringLiteral("paste"),
         {[](DirectoryModel &pane) { return PaneTransfers::of(&pane)->canPaste() && !FileTrashActions::showsTrash(pane); },
          [](DirectoryModel &pane) { PaneTransfers::of(&pane)->paste(); }}},
        // Paste into the one folder picked in the pane, or into its folder; greyed out only
        // when there is nothing to paste (the picked rows are set just before it runs).
        {QStringLiteral("pasteInto"),
         {[](DirectoryModel &pane) { return PaneTransfers::of(&pane)->canPaste() && !FileTrashActions::showsTrash(pane); },
          [](DirectoryModel &pane) { PaneTransfers::of(&pane)->paste(pickedFolder(pane).value_or(QString())); }}},
        // A new workspace with the picked items (made the selection just before it runs), in
        // the sheet of the pane's window.
        {QStringLiteral("newWorkspaceWithItems"),
         {[](DirectoryModel &pane) {
              ContentState *window = windowOf(pane);
              return window && window->parts().workspaceSheet;
          },
          [](DirectoryModel &pane) {
              if (ContentState *window = windowOf(pane); window && window->parts().workspaceSheet && !pane.selection().isEmpty())
                  window->setWorkspaceSheet(&pane, WorkspaceSheetRequest{QUuid::createUuid(), std::nullopt,
                                                                        pane.actions().orderedAsShown(pane.selection().paths())});
          }}},
        {QStringLiteral("moveItemHere"),
         {[](DirectoryModel &pane) { return PaneTransfers::of(&pane)->canPaste() && !FileTrashActions::showsTrash(pane); },
          [](DirectoryModel &pane) { PaneTransfers::of(&pane)->paste({}, true); }}},
        {QStringLiteral("makeAlias"),
         {[](DirectoryModel &pane) { return !pane.selection().isEmpty() && !FileTrashActions::showsTrash(pane); },
          [](DirectoryModel &pane) { PaneItemActions::of(&pane)->makeAlias(pane.selection().paths()); }}},
        {QStringLiteral("newFolderWithSelection"),
         {[](DirectoryModel &pane) {
              return PaneItemActions::canMakeFolderWithItems(pane.selection().paths()) && !FileTrashActions::showsTrash(pane);
          },
          [](DirectoryModel &pane) { PaneItemActions::of(&pane)->newFolderWithSelection(pane.selection().paths()); }}},
        {QStringLiteral("batchRename"),
         {hasSelection, [](DirectoryModel &pane) { PaneItemActions::of(&pane)->renameSelection(pane.selection().paths()); }}},
    };
    for (const auto &[name, handler] : fileHandlers)
        if (!CommandHandlers::find(name))
            CommandHandlers::install(name, handler);

    // Peek opens afresh over the pane's selection (File menu, item menus, quick actions).
    if (!CommandHandlers::find(QStringLiteral("peek")))
        CommandHandlers::install(QStringLiteral("peek"), {[](DirectoryModel &pane) { return !pane.selection().isEmpty(); },
                                                          [](DirectoryModel &pane) {
                                                              pane.opening().closePeek();
                                                              pane.opening().togglePeek();
                                                          }});
    ContextMenus::install(menuFeatures());
    if (!CommandHandlers::find(QStringLiteral("quickActions")))
        CommandHandlers::install(QStringLiteral("quickActions"),
                                 {[](DirectoryModel &pane) { return !pane.selection().isEmpty(); },
                                  [](DirectoryModel &pane) { QuickBarPanel::showForSelection(&pane, QApplication::activeWindow()); }});

    ContentState::Services services;
    services.anyBrowserWindow = [] { return !BrowserWindows::all().isEmpty(); };
    services.commitDraft = [](const SidebarDraft &draft) { return SidebarDrafts::commit(draft, DraftStores::shared()); };
    m_state->setServices(services);
}

QHash<QString, QAction *> MainWindow::makeWindowActions()
{
    QHash<QString, QAction *> actions;
    auto make = [&](const QString &name, const QString &title, const QKeySequence &keys, auto slot) {
        auto *action = new QAction(title, this);
        action->setObjectName(name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        actions.insert(name, action);
    };
    make(QStringLiteral("newWindow"), tr("New Window"), FixedShortcut::sequence(FixedShortcut::Key::newWindow), [] { BrowserWindows::open(); });
    make(QStringLiteral("closeWindow"), tr("Close Window"), FixedShortcut::sequence(FixedShortcut::Key::closeWindow), [this] { close(); });
    // Quit ends the program also while its tray icon keeps it running without windows.
    make(QStringLiteral("quit"), tr("Quit"), FixedShortcut::sequence(FixedShortcut::Key::quit), [this] {
        if (!QuitGuard::mayQuit(this))
            return;
        BrowserWindows::closeAll();
        QCoreApplication::quit();
    });
    make(QStringLiteral("settings"), tr("Settings…"), FixedShortcut::sequence(FixedShortcut::Key::settings),
         [] { SettingsWindow::open(); });
    // No settings page exists yet: the command is there but greyed out.
    actions.value(QStringLiteral("settings"))->setEnabled(!SettingsWindow::registeredPages().isEmpty());
    make(QStringLiteral("fullScreen"), tr("Full Screen"), FixedShortcut::sequence(FixedShortcut::Key::fullScreen),
         [this] { isFullScreen() ? showNormal() : showFullScreen(); });
    QAction *undo = m_undo->createUndoAction(this, tr("Undo"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(FixedShortcut::sequence(FixedShortcut::Key::undo));
    addAction(undo);
    actions.insert(QStringLiteral("undo"), undo);
    QAction *redo = m_undo->createRedoAction(this, tr("Redo"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcut(FixedShortcut::sequence(FixedShortcut::Key::redo));
    addAction(redo);
    actions.insert(QStringLiteral("redo"), redo);
    return actions;
}

void MainWindow::applyThemeColours()
{
    // Theme colours are read again in the appearance now in force.
    const ThemePalette palette = ThemePalette::current();
    setPalette(QPalette());
    setProperty("quendo.originalPalette", QVariant());
    m_content->setPalette(QPalette());
    ThemeLook::applyWindowColour(this, palette.background, palette.alwaysLight);
    ThemeLook::applyThemeLook(m_content, palette);
}

void MainWindow::stateChanged()
{
    setWindowTitle(m_state->windowTitle());
    if (m_toolbar)
        m_toolbar->refresh();
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        m_state->setKey(isActiveWindow());
    if (event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if ((change->oldState() & Qt::WindowFullScreen) && !isFullScreen())
            m_state->fullScreenEnded();
    }
    QMainWindow::changeEvent(event);
}

MainWindow::Opening MainWindow::openingSize(const QSize &wanted, const QRect &available, const QMargins &frame)
{
    const WindowFit::Fit fit = WindowFit::fitted(QRect(available.topLeft(), wanted), frame,
                                                 QSize(kMinimumWidth, kMinimumHeight), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                 available);
    return {fit.size, fit.minimum};
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    // The end of the welcome may be turning its window into this one.
    OpeningTransition::shared().adoptMain(this);
    m_state->windowAppeared(m_undo);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The last window's close ends the program when no tray icon keeps it: ask as Quit does.
    if (!QuitGuard::mayCloseWindow(this, windowHandle())) {
        event->ignore();
        return;
    }
    m_state->windowDisappeared();
    QMainWindow::closeEvent(event);
}
