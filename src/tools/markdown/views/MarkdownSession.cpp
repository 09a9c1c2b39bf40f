#include "tools/markdown/views/MarkdownSession.h"

#include "app/ContentState.h"
#include "app/QuitGuard.h"
#include "app/StartUp.h"
#include "app/window/BrowserWindows.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "platform/BaseDirs.h"
#include "platform/LogoutInhibit.h"
#include "tools/markdown/MarkdownDrafts.h"
#include "tools/markdown/views/MarkdownPageView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>

#include <algorithm>

namespace {

QString sessionTr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("MarkdownSession", text, comment, n);
}

}

namespace MarkdownSession {

bool answerSaveRequest(bool mayAsk, QWidget *parent)
{
    MarkdownDrafts &drafts = MarkdownDrafts::shared();
    drafts.keepNow();
    if (!mayAsk || drafts.isEmpty())
        return true;
    return QuitGuard::mayQuit(parent);
}

QString recoveredText(const QList<QUrl> &urls)
{
    if (urls.size() == 1)
        //: A toast at start; the value is a Markdown file's name
        return sessionTr("Quendo kept your unsaved changes to “%1” from when it last ended.")
            .arg(QFileInfo(urls.first().toLocalFile()).fileName());
    //: A toast at start
    return sessionTr("Quendo kept your unsaved changes to %n Markdown files from when it last ended.", nullptr,
                     int(urls.size()));
}

void tellRecovered(const QList<QUrl> &urls)
{
    MainWindow *window = BrowserWindows::front();
    if (!window || urls.isEmpty())
        return;
    //: The second line of the toast that tells of unsaved Markdown changes kept from the last run
    const QString detail = sessionTr("Open the file to save them or to revert to what is on disk.");
    window->state().active()->actions().showToast(PaneToast::make(recoveredText(urls), detail));
}

QString keepFailedText(const QString &reason)
{
    //: An alert or failure toast; the value is the system's reason, such as "No space left on device"
    return sessionTr("Quendo can’t keep your unsaved Markdown changes in case it ends: %1. Save the file to keep them.")
        .arg(reason);
}

void tellKeepFailed(const QString &reason)
{
    MainWindow *window = BrowserWindows::front();
    if (!window)
        return;
    // A Markdown page in sight tells it itself, over the pane's toasts.
    const QList<MarkdownPageView *> pages = window->findChildren<MarkdownPageView *>();
    if (std::any_of(pages.cbegin(), pages.cend(), [](const MarkdownPageView *page) { return page->isVisible(); }))
        return;
    window->state().active()->actions().showToast(PaneToast::failure(keepFailedText(reason)));
}

void holdLogoutWhileDrafts(LogoutInhibit &inhibit, MarkdownDrafts &drafts)
{
    const auto follow = [&inhibit, &drafts] {
        //: Shown by the desktop in its logout question while Quendo holds the logout
        inhibit.setHeld(!drafts.isEmpty(), sessionTr("Markdown files have unsaved changes"));
    };
    QObject::connect(&drafts, &MarkdownDrafts::changed, &inhibit, follow);
    follow();
}

void start()
{
    MarkdownDrafts &drafts = MarkdownDrafts::shared();
    drafts.keepOnDisk(BaseDirs::stateHome() + QStringLiteral("/quendo/markdown-drafts"));
    QObject::connect(&drafts, &MarkdownDrafts::recovered, &drafts, &tellRecovered);
    QObject::connect(&drafts, &MarkdownDrafts::keepFailed, &drafts, &tellKeepFailed);
    StartUp::afterFirstFrame([] { MarkdownDrafts::shared().restoreKept(); });

    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // An X session manager's save request before a logout: asked as Quit asks, where it
    // lets the program ask; Cancel cancels the logout.
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager &manager) {
        const bool mayAsk = !MarkdownDrafts::shared().isEmpty() && manager.allowsInteraction();
        const bool goOn = answerSaveRequest(mayAsk, BrowserWindows::front());
        if (!goOn)
            manager.cancel();
        else if (mayAsk)
            manager.release();
    });
    holdLogoutWhileDrafts(*new LogoutInhibit(QDBusConnection::sessionBus(), QStringLiteral("org.freedesktop.portal.Desktop"), app),
                          drafts);
}

}
