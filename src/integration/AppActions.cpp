/*
 * Turns requests from the session bus and the desktop's search into work for the main window, the
 * Drop Shelf, the browser or the bookmark store. A public request passes the welcome gate first,
 * then its text is checked for form, then the item it names is looked up; the first failure ends
 * it with a refusal. Showing a page takes two steps: a request is left in a shared mailbox, then
 * the showMainWindow hook runs. Folder requests finish later, through a callback. The object's own
 * changing state is the list of recent link times, which limits how fast links are added.
 */
#include "integration/AppActions.h"

#include "platform/WorkerPools.h"
#include "shelf/ShelfModel.h"
#include "app/WindowRequests.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/LinkHandOffs.h"
#include "bookmarks/LinkInbox.h"
#include "platform/AppBus.h"
#include "platform/Clock.h"
#include "workspaces/Workspaces.h"
#include "platform/WebLink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

QString actionText(const char *text)
{
    return QCoreApplication::translate("AppActions", text);
}

ActionRefusal invalid(const QString &message)
{
    return {AppBus::kInvalidArgs, message};
}

ActionRefusal refused(const QString &message)
{
    return {AppBus::kRefused, message};
}

// A UUID in any of its usual text forms, or none.
std::optional<QUuid> uuidOf(const QString &text)
{
    // 38 is the length of the longest usual form: 32 hex digits, 4 hyphens and 2 braces. Longer
    // text from outside does not reach the parser.
    if (text.size() > 38)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // Text that does not parse gives the null id, so the null UUID written out counts as no id as
    // well.
    if (id.isNull())
        return std::nullopt;
    return id;
}

}

AppActions::AppActions(Workspaces &workspaces, Bookmarks &bookmarks, Hooks hooks)
    : m_workspaces(workspaces), m_bookmarks(bookmarks), m_hooks(std::move(hooks))
{
}

QString AppActions::savedAnswer()
{
    return actionText("Saved to Quendo.");
}

QString AppActions::savedForNowAnswer()
{
    return actionText("Added to Quendo, but Quendo can't save its settings now: it keeps the link aside as it quits and saves it "
                      "at the next start.");
}

QString AppActions::alreadySavedAnswer()
{
    return actionText("Already saved in Quendo.");
}

QString AppActions::notWebLinkAnswer()
{
    return actionText("That isn\u2019t a web link. Try one that starts with https://.");
}

ActionOutcome AppActions::gate() const
{
    // With neither the hook nor the intake's gate set, actions run freely.
    const std::function<bool()> &mayRun = m_hooks.mayRun ? m_hooks.mayRun : LinkIntake::welcomeGate();
    if (mayRun && !mayRun())
        return refused(actionText("Quendo is not ready yet: finish its welcome first."));
    return std::nullopt;
}

// Does not ask gate() itself: its callers do so first. The same holds for showCollection and
// showLink.
ActionOutcome AppActions::showWorkspace(const QUuid &id)
{
    if (!m_workspaces.find(id))
        return refused(actionText("There is no such workspace."));
    // The request is left before the hook runs, so it is already waiting when the main window is
    // asked for.
    ShelfModel::shared().setPendingWorkspace(id);
    if (m_hooks.showMainWindow)
        m_hooks.showMainWindow();
    return std::nullopt;
}

ActionOutcome AppActions::showCollection(const QUuid &id)
{
    if (!m_bookmarks.collection(id))
        return refused(actionText("There is no such collection."));
    WindowRequests::shared().setPending(
        WindowRequest::showPage(PanesPage::bookmarks(BookmarkScope::ofCollection(id))));
    if (m_hooks.showMainWindow)
        m_hooks.showMainWindow();
    return std::nullopt;
}

ActionOutcome AppActions::showLink(const QUuid &id)
{
    const std::optional<Bookmark> link = m_bookmarks.link(id);
    if (!link)
        return refused(actionText("There is no such link."));
    // A stored link is checked again: only web links leave for the browser.
    if (!WebLink::is(link->url))
        return refused(actionText("That link is not a web link."));
    if (m_hooks.openLink)
        m_hooks.openLink(link->url);
    return std::nullopt;
}

ActionOutcome AppActions::openWorkspace(const QString &id)
{
    if (ActionOutcome closed = gate())
        return closed;
    const std::optional<QUuid> uuid = uuidOf(id);
    if (!uuid)
        return invalid(actionText("A workspace is named by its id."));
    return showWorkspace(*uuid);
}

ActionOutcome AppActions::openCollection(const QString &id)
{
    if (ActionOutcome closed = gate())
        return closed;
    const std::optional<QUuid> uuid = uuidOf(id);
    if (!uuid)
        return invalid(actionText("A collection is named by its id."));
    return showCollection(*uuid);
}

ActionOutcome AppActions::openLink(const QString &id)
{
    if (ActionOutcome closed = gate())
        return closed;
    const std::optional<QUuid> uuid = uuidOf(id);
    if (!uuid)
        return invalid(actionText("A link is named by its id."));
    return showLink(*uuid);
}

ActionOutcome AppActions::newWorkspace()
{
    if (ActionOutcome closed = gate())
        return closed;
    WindowRequests::shared().setPending(WindowRequest::of(WindowRequest::Kind::newWorkspace));
    if (m_hooks.showMainWindow)
        m_hooks.showMainWindow();
    return std::nullopt;
}

ActionOutcome AppActions::openSmartClean()
{
    if (ActionOutcome closed = gate())
        return closed;
    if (!m_hooks.hasSmartClean || !m_hooks.hasSmartClean())
        return refused(actionText("Smart Clean is not available in this version of Quendo."));
    WindowRequests::shared().setPending(WindowRequest::of(WindowRequest::Kind::smartClean));
    if (m_hooks.showMainWindow)
        m_hooks.showMainWindow();
    return std::nullopt;
}

ActionOutcome AppActions::showShelf()
{
    if (ActionOutcome closed = gate())
        return closed;
    ShelfModel::shared().show(ShelfModel::Opening::shortcut);
    return std::nullopt;
}

// Text that is not a web link gets a sentence as its answer, not a refusal, so over the bus it is
// a normal reply and not an error.
AppActions::Added AppActions::addLink(const QString &url, const QString &collection)
{
    if (ActionOutcome closed = gate())
        return {closed, {}};
    // Measured before trimming: a link of 8190 characters with 3 spaces around it makes 8193 and
    // is refused.
    if (url.size() > kMaxTextLength)
        return {invalid(actionText("The link is too long.")), {}};
    // A place in the limit is taken here, so a call that fails further down, say over an unknown
    // collection, has used one up.
    if (!takesAnotherLink())
        return {refused(actionText("Too many links at once. Try again in a moment.")), {}};
    std::optional<QUuid> into;
    if (!collection.isEmpty()) {
        into = uuidOf(collection);
        if (!into)
            return {invalid(actionText("A collection is named by its id.")), {}};
        if (!m_bookmarks.collection(*into))
            return {refused(actionText("There is no such collection.")), {}};
    }
    // Strict parsing turns a malformed address into an invalid URL, where the tolerant mode would
    // try to repair it.
    const std::optional<Bookmarks::Added> added =
        m_bookmarks.add(QUrl(url.trimmed(), QUrl::StrictMode), into, std::nullopt, QDateTime::currentDateTimeUtc());
    if (!added)
        return {std::nullopt, notWebLinkAnswer()};
    // Asked after the add: the link is already in memory and just the sentence changes. A link
    // that was there before gets its usual answer even while saving is not possible.
    if (added->kind == Bookmarks::Added::Kind::saved && !m_bookmarks.canSave())
        return {std::nullopt, savedForNowAnswer()};
    return {std::nullopt, added->kind == Bookmarks::Added::Kind::saved ? savedAnswer() : alreadySavedAnswer()};
}

bool AppActions::takesAnotherLink()
{
    const double now = Clock::shared().monotonic();
    // Times are appended in rising order, so the oldest is first and the loop can stop at the
    // first one still inside the spell. A link taken at 100.0 stops counting once the clock
    // reaches 100.0 plus kSpacing.
    while (!m_recentLinks.isEmpty() && now - m_recentLinks.first() >= LinkHandOffs::kSpacing)
        m_recentLinks.removeFirst();
    // A refused attempt is not recorded, so steady retries do not prolong the wait.
    if (m_recentLinks.size() >= LinkIntake::kMaxLinks)
        return false;
    m_recentLinks.append(now);
    return true;
}

// `done` runs before this returns when the gate or the path check fails, and from the event loop
// otherwise. `context` must not be null: a null one looks like one already destroyed, and then
// neither the window hook nor `done` is called.
void AppActions::openFolder(const QString &path, QObject *context, std::function<void(const ActionOutcome &)> done)
{
    if (ActionOutcome closed = gate()) {
        done(closed);
        return;
    }
    if (path.isEmpty() || path.size() > kMaxTextLength || !path.startsWith(QLatin1Char('/'))
        || path.contains(QChar(0))) {
        done(invalid(actionText("A folder is named by its full path.")));
        return;
    }
    // "/home/a/../b/" becomes "/home/b", and that same text is both checked and opened.
    const QString clean = QDir::cleanPath(path);
    QPointer<QObject> guard(context);
    // The window hook is copied in, so the lambdas do not touch this object while the worker looks
    // at the disk, which can take long.
    WorkerPools::start(WorkerPools::Pool::FileOpening, clean, [guard, clean, done, showMainWindow = m_hooks.showMainWindow] {
        const bool isFolder = QFileInfo(clean).isDir();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, clean, done, isFolder, showMainWindow] {
                if (!guard)
                    return;
                if (!isFolder) {
                    done(refused(actionText("There is no folder at that path.")));
                    return;
                }
                ShelfModel::shared().setPendingOpen(QUrl::fromLocalFile(clean));
                if (showMainWindow)
                    showMainWindow();
                done(std::nullopt);
            },
            Qt::QueuedConnection);
    });
}

ActionOutcome AppActions::open(const DesktopSearchItem &item)
{
    if (ActionOutcome closed = gate())
        return closed;
    switch (item.kind) {
    case DesktopSearchItem::Kind::workspace: return showWorkspace(item.id);
    case DesktopSearchItem::Kind::collection: return showCollection(item.id);
    case DesktopSearchItem::Kind::link: break;
    }
    return showLink(item.id);
}
