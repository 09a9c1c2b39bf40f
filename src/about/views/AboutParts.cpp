/*
 * Connects the About pages to the rest of the program. registerAboutParts() hands factories and
 * command handlers to the registries of the browser window, toolbar, commands and settings.
 * actions() gathers the callbacks through which the pages reach links, mail, settings and other
 * windows. There is one About window at a time, held by a weak pointer: closing deletes it and a
 * later request builds a new one.
 */
#include "about/views/AboutParts.h"

#include "about/views/AboutComputerView.h"
#include "about/views/AboutWindowView.h"
#include "about/views/WhatsNewSheet.h"
#include "app/ContentState.h"
#include "app/Feedback.h"
#include "app/FileCommands.h"
#include "app/WhatsNewState.h"
#include "app/WindowRequests.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainToolbar.h"
#include "app/window/WindowParts.h"
#include "browser/model/ViewChoices.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/AboutComputerModel.h"
#include "platform/LinkOpener.h"
#include "platform/Opener.h"
#include "settings/window/SettingsWindow.h"
#include "shelf/ShelfModel.h"
#include "tools/packages/PackagesModel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Installed developer packages per tool, largest first, in tool order among equals.
AboutComputerModel::Packages packageCounts()
{
    // The report is empty until there is a scan's result; the counts are then empty too, as they
    // are for a report without packages.
    const std::optional<PackageReport> &report = PackagesModel::shared().report();
    if (!report)
        return {};
    static const std::pair<PackageTool, const char *> kTools[] = {
        {PackageTool::homebrew, "brew"}, {PackageTool::npm, "npm"},     {PackageTool::pip, "pip"}, {PackageTool::pipx, "pipx"},
        {PackageTool::cargo, "cargo"},   {PackageTool::gem, "gem"},     {PackageTool::go, "go"}};
    AboutComputerModel::Packages counts;
    for (const auto &[tool, label] : kTools) {
        const qint64 count = std::count_if(report->packages.cbegin(), report->packages.cend(),
                                           [tool](const Package &package) { return package.tool == tool; });
        if (count > 0)
            counts << std::make_pair(QString::fromLatin1(label), count);
    }
    // The sort must be stable to keep the order of kTools among equals: brew 5, npm 12, pip 5
    // becomes npm, brew, pip.
    std::stable_sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return counts;
}

// Handed out by reference so openAboutWindow() can fill it. It turns null by itself when the
// window is destroyed, so callers test it before use.
QPointer<AboutWindowView> &aboutWindow()
{
    static QPointer<AboutWindowView> window;
    return window;
}

}

void AboutParts::performShowMe(ShowMe action)
{
    // The shelf is shown directly, without a request and without bringing up a browser window.
    if (action == ShowMe::dropShelf) {
        // Only when the shelf is on in the settings and not shown already.
        ShelfModel::shared().show(ShelfModel::Opening::shortcut);
        return;
    }
    const QString downloads = ViewChoices::downloadsFolderPath(ViewChoices::customDownloadsFolderPath(), ViewChoices::systemDownloadsPath());
    // An action without a request ends here, before a browser window is brought forward for
    // nothing.
    const std::optional<WindowRequest> request = AboutTexts::request(action, downloads);
    if (!request)
        return;
    // The request is stored before the window is shown, so a window made by that call can already
    // find it.
    WindowRequests::shared().setPending(*request);
    BrowserWindows::showMainWindow();
}

// The callbacks hold no pointer to a window or page, so the returned struct can be copied and kept
// longer than either.
AboutActions AboutParts::actions()
{
    AboutActions actions;
    actions.openUrl = [](const QUrl &url) {
        // What the launch returns is looked at: a failure is said over the window in use.
        LinkOpener::open(url, nullptr, [url] {
            // The box is opened without blocking and deletes itself when closed. The address is
            // cut to 200 characters because a mailto address carries its whole message and would
            // swell the box. With no active window the box has no parent.
            auto *box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("About", "Quendo"),
                                        QCoreApplication::translate("About", "No application could open “%1”.")
                                            .arg(url.toDisplayString().left(200)),
                                        QMessageBox::Ok, QApplication::activeWindow());
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
    };
    actions.canMail = [] { return Opener::shared().defaultApplication(QStringLiteral("x-scheme-handler/mailto")).has_value(); };
    actions.showMe = &AboutParts::performShowMe;
    actions.seeWhatsNew = [] {
        // The window's deletion on close waits for the event loop, so a page button whose click
        // led here outlives its own handler.
        if (AboutWindowView *window = aboutWindow())
            window->close();
        WhatsNewState::shared().showAgain();
    };
    actions.openKeyboardSettings = [] { SettingsWindow::go(SettingsPage::keyboard); };
    actions.openAboutWindow = [](AboutSection section) { AboutParts::openAboutWindow(section); };
    actions.versionLine = [] { return Feedback::versionLine(); };
    return actions;
}

AboutWindowView *AboutParts::openAboutWindow(AboutSection section)
{
    // The section is set on the shared object before the view is looked at, so a view made below
    // starts from it and an open one need not be rebuilt.
    AboutWindow::shared().show(section);
    QPointer<AboutWindowView> &window = aboutWindow();
    if (!window) {
        window = new AboutWindowView(AboutWindow::shared(), actions());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("about"));
        // Centred on the screen it is asked from, whole where the screen has room: left to
        // the window manager, a fixed 700-point window could open past the screen's bottom.
        const QWidget *from = QApplication::activeWindow();
        // With no active window the primary screen is used; with no screen at all the position is
        // left alone.
        if (QScreen *screen = from ? from->screen() : QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            const int title = 32; // the window manager's title bar above the window
            const QSize whole(window->width(), window->height() + title);
            // For a height of 700 on a screen free from 0 to 1079, the centre is 539 and y becomes
            // 539 - 366 + 32 = 205.
            const QPoint centred = room.center() - QPoint(whole.width() / 2, whole.height() / 2) + QPoint(0, title);
            // On a screen free from 0 to 599 the centred y is 299 - 366 + 32 = -35, which is
            // raised to 32: the title bar stays reachable and the overflow goes to the bottom.
            window->move(std::max(room.left(), centred.x()), std::max(room.top() + title, centred.y()));
        }
    }
    window->show();
    // An existing window may lie behind others, and show() alone would not bring it forward.
    window->raise();
    window->activateWindow();
    return window;
}

void registerAboutParts()
{
    // A second call does nothing, so the pages and commands are not registered twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    // The counts are read by the first function; the second starts a scan when no report exists
    // yet, so an existing report is not scanned anew.
    AboutComputerModel::setSharedPackageCounts(&packageCounts, [] {
        if (!PackagesModel::shared().report())
            PackagesModel::shared().scan(false);
    });

    WindowParts::registerPage(DetailRouting::View::aboutComputer, [](ContentState &window, QWidget *parent) -> QWidget * {
        // The page keeps this callback, so the window's state is held weakly and tested when the
        // button is pressed.
        QPointer<ContentState> state(&window);
        return new AboutComputerView(
            AboutComputerModel::shared(),
            [state] {
                if (!state)
                    return;
                state->panes().setPage(std::nullopt);
                state->openSmartClean();
            },
            parent, true);
    });
    MainToolbar::registerPageItem(PanesPage::Kind::aboutComputer, QStringLiteral("aboutMac"),
                                  [](ContentState &, QToolBar *toolbar) -> QAction * {
                                      auto *action = new QWidgetAction(toolbar);
                                      // The action takes ownership of its default widget, which is
                                      // why the toolbar widget gets no parent; the action itself
                                      // belongs to the toolbar.
                                      action->setDefaultWidget(new AboutComputerToolbar(AboutComputerModel::shared()));
                                      action->setText(QObject::tr("About This Computer"));
                                      return action;
                                  });

    // What's New over the browser windows.
    WindowParts::registerWindowPart(WindowParts::WindowPart::whatsNewSheet, [](ContentState &window, QWidget *parent) -> QWidget * {
        return new WhatsNewHost(window, WhatsNewState::shared(), parent);
    });

    // The Help menu's commands.
    const auto always = [](DirectoryModel &) { return true; };
    // These commands do not depend on a folder: the first function answers true for whatever model
    // it is given, and the handlers ignore theirs.
    CommandHandlers::install(QStringLiteral("aboutQuendo"),
                             {always, [](DirectoryModel &) { AboutParts::openAboutWindow(AboutSection::about); }});
    CommandHandlers::install(QStringLiteral("quendoHelp"),
                             {always, [](DirectoryModel &) { AboutParts::openAboutWindow(AboutSection::guide); }});
    CommandHandlers::install(QStringLiteral("whatsNew"), {always, [](DirectoryModel &) { WhatsNewState::shared().showAgain(); }});

    // The Settings window's About page: the same page, with the buttons to the other sections.
    SettingsWindow::registerPage(SettingsPage::about, [](QWidget *parent) -> QWidget * {
        auto *scroll = new QScrollArea(parent);
        scroll->setFrameShape(QFrame::NoFrame);
        // The holder grows with the viewport, which gives the stretches beside the fixed-width
        // page room to centre it.
        scroll->setWidgetResizable(true);
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(26, 8, 26, 24);
        auto *centre = new QHBoxLayout;
        centre->addStretch(1);
        centre->addWidget(new AboutQuendoPage(AboutWindow::shared(), AboutParts::actions(), true, holder));
        centre->addStretch(1);
        column->addLayout(centre);
        column->addStretch(1);
        // The scroll area takes ownership of the holder here. Qt wants the holder's layout in
        // place before this call, so it comes last.
        scroll->setWidget(holder);
        return scroll;
    });
}
