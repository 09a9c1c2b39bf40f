#pragma once

#include "integration/DesktopSearchItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Bookmarks;
class Workspaces;

// Why an action did nothing: a bus error name and a message for the caller.
struct ActionRefusal {
    QString error;
    QString message;
    bool operator==(const ActionRefusal &) const = default;
};
// None: the action was carried out.
using ActionOutcome = std::optional<ActionRefusal>;

// What other programs may ask of Quendo (over the bus, and the desktop's search when a
// result is picked): open a workspace, a collection, a saved link or a folder, save a link,
// start a new workspace, show the Drop Shelf, open Smart Clean. Every input is checked before anything happens:
// ids must name an existing item, links must be http or https with a host, folders must be
// absolute paths of existing folders (looked at on a worker), and nothing runs before the
// welcome is finished. The work goes to the main window through the shared request
// mailboxes. Main thread.
class AppActions {
public:
    struct Hooks {
        // Whether actions may run now; unset: the link intake's welcome gate.
        std::function<bool()> mayRun;
        std::function<void()> showMainWindow;
        // Opens a web link in the user's browser.
        std::function<void(const QUrl &url)> openLink;
        // Whether the program has Smart Clean; unset: it has not.
        std::function<bool()> hasSmartClean;
    };
    AppActions(Workspaces &workspaces, Bookmarks &bookmarks, Hooks hooks);

    // Longest text taken from outside.
    static constexpr int kMaxTextLength = 8192;


    ActionOutcome openWorkspace(const QString &id);
    ActionOutcome openCollection(const QString &id);
    ActionOutcome openLink(const QString &id);
    ActionOutcome newWorkspace();
    // Refused as not available while the program has no Smart Clean.
    ActionOutcome openSmartClean();
    // Shows the Drop Shelf as its shortcut does: only while it is switched on in the settings
    // and not already shown; otherwise nothing happens, and the answer is plain either way.
    ActionOutcome showShelf();
    // Saves a link (into a collection when `collection` is not empty). The answer is the
    // sentence to show: saved, already saved, or not a web link. As hand-offs are delivered,
    // at most LinkIntake::kMaxLinks links are taken in any spell of LinkHandOffs::kSpacing
    // seconds; more are refused, so a local flood grows neither the store nor the page
    // reader's queue without bound.
    struct Added {
        ActionOutcome refusal;
        QString answer;
    };
    Added addLink(const QString &url, const QString &collection);
    // Checks the folder on a worker, then asks the main window to open it; `done` runs on
    // the main thread unless `context` is gone first.
    void openFolder(const QString &path, QObject *context, std::function<void(const ActionOutcome &)> done);
    // A result of the desktop's search was picked.
    ActionOutcome open(const DesktopSearchItem &item);

    // The answers of addLink.
    static QString savedAnswer();
    // Saved in memory while the settings cannot be written.
    static QString savedForNowAnswer();
    static QString alreadySavedAnswer();
    static QString notWebLinkAnswer();

private:
    ActionOutcome gate() const;
    // Whether one more link may be saved now (and counts it).
    bool takesAnotherLink();
    ActionOutcome showWorkspace(const QUuid &id);
    ActionOutcome showCollection(const QUuid &id);
    ActionOutcome showLink(const QUuid &id);

    Workspaces &m_workspaces;
    Bookmarks &m_bookmarks;
    Hooks m_hooks;
    QList<double> m_recentLinks; // monotonic seconds of the links saved in the last spell
};
