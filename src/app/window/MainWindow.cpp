#include "app/window/MainWindow.h"

#include "app/ContentState.h"
#include "app/DriveNotices.h"
#include "app/FileCommands.h"
#include "app/WindowCommands.h"
#include "app/window/BrowserWindows.h"
#include "app/window/ContentView.h"
#include "app/window/MainToolbar.h"
#include "app/window/MenuBar.h"
#include "app/window/OpeningTransition.h"
#include "app/window/ThemeLook.h"
#include "app/window/WindowParts.h"
#include "browser/menus/views/ContextMenuView.h"
#include "browser/menus/views/QuickBarPanel.h"
#include "browser/model/DirectoryModel.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/views/PaneActions.h"
#include "platform/Defaults.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUndoStack>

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

// Shows items in this desktop's file manager over its standard interface; nothing when
// none answers.
void revealInFileManager(const QStringList &paths)
{
    QStringList uris;
    for (const QString &path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << uris << QString();
    QDBusConnection::sessionBus().asyncCall(call);
}

}

MainWindow::MainWindow(AppSettings &settings, const QString &startFolder, QWidget *parent)
    : QMainWindow(parent), m_state(new ContentState(settings, startFolder, this)), m_undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kDefaultWidth, kDefaultHeight);
    setMinimumSize(900, 560);
    setWindowIcon(QIcon(QStringLiteral(":/icons/quendo.svg")));
    setUnifiedTitleAndToolBarOnMac(false);

    ContentState::Parts parts;
    parts.homePage = bool(WindowParts::page(DetailRouting::View::home));
    parts.quickSwitcher = bool(WindowParts::windowPart(WindowParts::WindowPart::quickSwitcher));
    parts.pathBar = bool(WindowParts::panePart(WindowParts::PanePart::pathBar));
    m_state->setParts(parts);
    wireServices();

    const ThemePalette palette = ThemePalette::current();
    m_toolbar = new MainToolbar(*m_state, settings.defaults(), this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    FileCommands::Context context;
    context.window = m_state;
    context.textFocused = [] { return textWidget() != nullptr; };
    context.sendToText = &sendToText;
    context.askLayoutName = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, tr("Save Current Layout"), tr("Name:"), QLineEdit::Normal, {}, &ok);
        return ok ? std::optional<QString>(name) : std::nullopt;
    };
    context.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    context.customizeToolbar = [this] { m_toolbar->runCustomization(); };
    context.revealInFileManager = &revealInFileManager;
    context.eject = [this](const QString &mountPoint) {
        DriveNotices::announceLeaving(mountPoint);
        QPointer<MainWindow> self(this);
        Volumes::shared().eject(mountPoint, this, [self, mountPoint](const QString &error) {
            if (self && !error.isEmpty())
                self->m_state->active()->setAlertMessage(
                    tr("Couldn't eject “%1”: %2").arg(QDir(mountPoint).dirName(), error));
        });
    };
    m_menus = new MenuBar(*this, context, this);
    m_menus->setWindowActions(makeWindowActions());

    m_content = new ContentView(*m_state, this);
    setCentralWidget(m_content);
    auto *peek = new PeekOverlay(m_content, [state = QPointer<ContentState>(m_state)] { return state ? state->peekModel() : nullptr; });
    connect(m_state, &ContentState::stateChanged, peek, &PeekOverlay::refresh);
    ThemeLook::applyWindowColour(this, palette.background, palette.alwaysLight);
    ThemeLook::applyThemeLook(m_content, palette);
    if (palette.explorer) {
        // The retro top carries the menus and the buttons.
        menuBar()->hide();
        m_toolbar->hide();
    }

    m_drives = new DriveNotices(m_state->panes(), Volumes::shared(), [this] { return isActiveWindow(); }, this);

    connect(m_state, &ContentState::stateChanged, this, &MainWindow::stateChanged);
    connect(m_state, &ContentState::searchRequestsChanged, this, &MainWindow::stateChanged);
    connect(m_state, &ContentState::fullScreenWanted, this, [this](bool on) {
        if (on != isFullScreen())
            on ? showFullScreen() : showNormal();
    });
    BrowserWindows::add(this);
    stateChanged();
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
        PaneActions::of(&pane)->dropItems(items, folder, kind == TransferKind::move,
                                          kind == TransferKind::copy ? Qt::ControlModifier : Qt::ShiftModifier);
    };
    panes.isBusy = [](DirectoryModel &pane) {
        PaneActions *actions = PaneActions::of(&pane);
        return actions->transfer().has_value() || actions->waitingCount() > 0;
    };
    m_state->panes().setServices(panes);

    // New Folder asks the pane for a name in the sheet its browser content presents.
    if (WindowParts::panePart(WindowParts::PanePart::browserContent) && !CommandHandlers::find(QStringLiteral("newFolder")))
        CommandHandlers::install(QStringLiteral("newFolder"),
                                 {{}, [](DirectoryModel &pane) { PaneActions::of(&pane)->requestNewFolder(); }});

    // Peek opens afresh over the pane's selection (File menu, item menus, quick actions).
    if (!CommandHandlers::find(QStringLiteral("peek")))
        CommandHandlers::install(QStringLiteral("peek"), {[](DirectoryModel &pane) { return !pane.selection().isEmpty(); },
                                                          [](DirectoryModel &pane) {
                                                              pane.closePeek();
                                                              pane.togglePeek();
                                                          }});
    ContextMenus::install(menuFeatures());
    if (!CommandHandlers::find(QStringLiteral("quickActions")))
        CommandHandlers::install(QStringLiteral("quickActions"),
                                 {[](DirectoryModel &pane) { return !pane.selection().isEmpty(); },
                                  [](DirectoryModel &pane) { QuickBarPanel::showForSelection(&pane, QApplication::activeWindow()); }});

    ContentState::Services services;
    services.anyBrowserWindow = [] { return !BrowserWindows::all().isEmpty(); };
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
    make(QStringLiteral("newWindow"), tr("New Window"), QKeySequence::New, [] { BrowserWindows::open(); });
    make(QStringLiteral("closeWindow"), tr("Close Window"), QKeySequence::Close, [this] { close(); });
    make(QStringLiteral("quit"), tr("Quit"), QKeySequence::Quit, [] { BrowserWindows::closeAll(); });
    make(QStringLiteral("fullScreen"), tr("Full Screen"), QKeySequence::FullScreen,
         [this] { isFullScreen() ? showNormal() : showFullScreen(); });
    QAction *undo = m_undo->createUndoAction(this, tr("Undo"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    addAction(undo);
    actions.insert(QStringLiteral("undo"), undo);
    QAction *redo = m_undo->createRedoAction(this, tr("Redo"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcut(QKeySequence::Redo);
    addAction(redo);
    actions.insert(QStringLiteral("redo"), redo);
    return actions;
}

void MainWindow::stateChanged()
{
    setWindowTitle(m_state->windowTitle());
    if (m_toolbar)
        m_toolbar->refresh();
}

void MainWindow::reveal(const QString &path)
{
    m_state->setSmartClean(false);
    m_state->panes().setPage(std::nullopt);
    m_state->panes().setOpenWorkspace(std::nullopt);
    m_state->active()->goTo(path);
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
    m_state->windowDisappeared();
    QMainWindow::closeEvent(event);
}
