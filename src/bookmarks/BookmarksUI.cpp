/*
 * Keeps what the bookmarks page is showing (layout, sort, filter, search, highlight, toast and
 * requested sheets) and carries out the user's changes on the Bookmarks store. An undoable change
 * is framed by two snapshots: one from before it, and one that finish() takes after it. finish()
 * then makes one undo step, used by both the undo stack and the toast's button. Undo and redo call
 * Bookmarks::putBack with the same two snapshots in opposite order. The toast and the highlight
 * each have one timer, cancelled before a new one starts. Of all this state, only the layout and
 * the sort are written to the settings.
 */
#include "bookmarks/BookmarksUI.h"

#include "bookmarks/Bookmarks.h"
#include "browser/model/PaneUndo.h"
#include "browser/lookups/StoreLookups.h"
#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "platform/WebLink.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>

#include <algorithm>

namespace {

BookmarksUI *g_sharedBookmarksUI = nullptr;

// Looks text up in the "Bookmarks" context, the same one the layout titles are marked with. The
// comment takes part in the lookup, so rewording it can detach existing translations.
QString uiText(const char *text, const char *comment)
{
    return QCoreApplication::translate("Bookmarks", text, comment);
}

const char *const kViewKey = "bookmarksView";
const char *const kSortKey = "bookmarksSort";

struct LayoutRow {
    BookmarksUI::Layout layout;
    const char *raw;
    const char *title;
};
// rawValue() and title() index this table with int(layout), so the rows must stay in the order of
// the enum's values. The raw names are what the settings hold: after a rename, a stored choice is
// no longer recognised and the page falls back to the grid.
const LayoutRow kLayouts[] = {
    {BookmarksUI::Layout::cards, "cards", QT_TRANSLATE_NOOP("Bookmarks", "Grid")},
    {BookmarksUI::Layout::headlines, "headlines", QT_TRANSLATE_NOOP("Bookmarks", "Headlines")},
    {BookmarksUI::Layout::masonry, "masonry", QT_TRANSLATE_NOOP("Bookmarks", "Masonry")},
    {BookmarksUI::Layout::list, "list", QT_TRANSLATE_NOOP("Bookmarks", "List")},
};

QString siteOf(const QUrl &url)
{
    QString host = url.host().isEmpty() ? url.toString() : url.host();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

}

BookmarksUI &BookmarksUI::shared()
{
    return SharedInstances::held(g_sharedBookmarksUI, [] { return new BookmarksUI(Bookmarks::shared(), Defaults::shared()); });
}

BookmarksUI::BookmarksUI(Bookmarks &bookmarks, Defaults &defaults, QObject *parent)
    : QObject(parent), m_bookmarks(bookmarks), m_defaults(defaults)
{
    // A page read again on the user's word answers: a link still out of reach says so.
    connect(&m_bookmarks, &Bookmarks::linksChanged, this, [this] {
        // Each awaited link is still unread and stays in the set, or it has been read or removed
        // and leaves it. Only a link read as unreachable gets a toast; success and removal pass
        // silently. The iterator moves on through erase(), since entries are dropped during the
        // walk.
        for (auto it = m_retrying.begin(); it != m_retrying.end();) {
            const std::optional<Bookmark> link = m_bookmarks.link(*it);
            if (link && !link->read) {
                ++it;
                continue;
            }
            if (link && link->unreachable)
                showToast(uiText("Still couldn’t reach %1", "Bookmarks: toast after Try Again on a page that is still out "
                                                             "of reach; the value is the link's title")
                              .arg(link->title()));
            it = m_retrying.erase(it);
        }
    });
    // A toast whose change was undone or redone by another road loses its button with it.
    connect(&PaneUndo::Steps::shared(), &PaneUndo::Steps::changed, this, [this](const PaneUndoEntry *step) {
        if (!m_toast)
            return;
        // An entry is spent once it has been undone. So an Undo button goes stale when its step
        // becomes spent, and a Redo button when its step stops being spent.
        if ((m_toast->undo.get() == step && step->spent) || (m_toast->redo.get() == step && !step->spent)) {
            Clock::shared().cancel(m_toastTimer);
            m_toastTimer = 0;
            m_toast.reset();
            Q_EMIT toastChanged();
        }
    });
    // A setting that is missing or not recognised gives the grid and newest first. The members are
    // assigned directly, so starting up neither sends a signal nor writes the setting.
    m_layout = layoutFromRawValue(defaults.text(QLatin1String(kViewKey)).value_or(QString())).value_or(Layout::cards);
    m_sort = BookmarkSorts::fromRawValue(defaults.text(QLatin1String(kSortKey)).value_or(QString())).value_or(BookmarkSort::newest);
}

const QList<BookmarksUI::Layout> &BookmarksUI::layouts()
{
    static const QList<Layout> list{Layout::cards, Layout::headlines, Layout::masonry, Layout::list};
    return list;
}

QString BookmarksUI::rawValue(Layout layout)
{
    return QLatin1String(kLayouts[int(layout)].raw);
}

std::optional<BookmarksUI::Layout> BookmarksUI::layoutFromRawValue(const QString &raw)
{
    for (const LayoutRow &row : kLayouts) {
        if (raw == QLatin1String(row.raw))
            return row.layout;
    }
    return std::nullopt;
}

QString BookmarksUI::title(Layout layout)
{
    return QCoreApplication::translate("Bookmarks", kLayouts[int(layout)].title);
}

void BookmarksUI::setLayout(Layout layout)
{
    // Writing before the comparison matters when the current layout is only the fallback: choosing
    // it then stores it for the first time.
    m_defaults.setText(QLatin1String(kViewKey), rawValue(layout)); // written on every set
    if (layout == m_layout)
        return;
    m_layout = layout;
    Q_EMIT layoutChanged();
}

void BookmarksUI::setSort(BookmarkSort sort)
{
    m_defaults.setText(QLatin1String(kSortKey), BookmarkSorts::rawValue(sort));
    if (sort == m_sort)
        return;
    m_sort = sort;
    Q_EMIT sortChanged();
}

void BookmarksUI::setFilter(BookmarkFilter filter)
{
    assignChanged(this, m_filter, filter, &BookmarksUI::filterChanged);
}

void BookmarksUI::setQuery(const QString &query)
{
    assignChanged(this, m_query, query, &BookmarksUI::queryChanged);
}

// Marks one link for kHighlightSeconds. Highlighting the same link again restarts the time without
// another signal.
void BookmarksUI::highlight(const QUuid &id)
{
    // Without this, the timer of an earlier highlight would clear the new one too soon.
    Clock::shared().cancel(m_highlightTimer);
    if (m_highlighted != id) {
        m_highlighted = id;
        Q_EMIT highlightedChanged();
    }
    m_highlightTimer = Clock::shared().after(kHighlightSeconds, this, [this] {
        m_highlightTimer = 0;
        m_highlighted.reset();
        Q_EMIT highlightedChanged();
    });
}

// Replaces any toast already up, with no queue. A toast that offers Undo or Redo stays for
// kToastUndoSeconds instead of kToastSeconds. Holders are not cleared, so something holding the
// old toast holds this one as well.
void BookmarksUI::showToast(const QString &text, const std::shared_ptr<PaneUndoEntry> &undo,
                            const std::shared_ptr<PaneUndoEntry> &redo)
{
    Clock::shared().cancel(m_toastTimer);
    m_toast = Toast{text, undo, redo};
    // A mark left by the previous toast would make this one leave early, at the next release of a
    // hold.
    m_toastDue = false;
    Q_EMIT toastChanged();
    hideToastAfter(undo || redo ? kToastUndoSeconds : kToastSeconds);
}

void BookmarksUI::hideToastAfter(double seconds)
{
    Clock::shared().cancel(m_toastTimer);
    m_toastTimer = Clock::shared().after(seconds, this, [this] {
        m_toastTimer = 0;
        // Time ran out while something holds the toast: it stays up with no timer running, and
        // holdToast() finishes the job when the last holder lets go.
        if (!m_toastHolders.isEmpty()) {
            m_toastDue = true;
            return;
        }
        m_toast.reset();
        Q_EMIT toastChanged();
    });
}

// The pointer serves only as an identity and is never followed. Holding twice with the same holder
// counts once, and every holder must let go again, or a toast whose time is up stays.
void BookmarksUI::holdToast(const QObject *holder, bool held)
{
    if (held) {
        m_toastHolders.insert(holder);
        return;
    }
    // Nothing happens for a holder that wasn't registered, while another still holds, or while the
    // normal timer has yet to run out. With two holders and the time up, the first release returns
    // here and the second starts the short leave time.
    if (!m_toastHolders.remove(holder) || !m_toastHolders.isEmpty() || !m_toastDue)
        return;
    m_toastDue = false;
    // The toast may have gone in the meantime, when its step was undone or redone elsewhere.
    if (m_toast)
        hideToastAfter(kToastAfterLeaveSeconds);
}

void BookmarksUI::tryAgain(QUuid id)
{
    // Only a link the reader took on is awaited. One that is gone or still being read gives false,
    // and no answer is expected for it.
    if (m_bookmarks.readAgain(id))
        m_retrying.insert(id);
}

void BookmarksUI::undoToast()
{
    if (!m_toast)
        return;
    // The local copy keeps the entry alive while it runs, because running it replaces m_toast and
    // the pointer held there.
    if (const std::shared_ptr<PaneUndoEntry> undo = m_toast->undo)
        undo->run();
    else if (const std::shared_ptr<PaneUndoEntry> redo = m_toast->redo)
        redo->runRedo();
}

// Undoes a change and offers Redo in the toast. `change` is shared with the redo step and altered
// here, so makeAgain() later works from the refreshed links.
void BookmarksUI::putBack(Change &change, const std::shared_ptr<PaneUndoEntry> &step)
{
    // Links the undo takes out come back on Redo as they are now, with what was learnt of
    // their pages since (an unreachable page keeps its mark and its Try Again).
    const QHash<QUuid, int> wasThere = [&] {
        QHash<QUuid, int> ids;
        for (int i = 0; i < change.before.links.size(); ++i)
            ids.insert(change.before.links.at(i).id, i);
        return ids;
    }();
    // Has to run before the store's putBack, after which the added links can no longer be looked
    // up. For example, a link saved without a page title that has since gained one returns with
    // that title on Redo. Links already there before the change are left alone, as their recorded
    // values tell putBack which fields the change altered.
    for (Bookmark &link : change.after.links)
        if (!wasThere.contains(link.id))
            if (const std::optional<Bookmark> now = m_bookmarks.link(link.id))
                link = *now;
    m_bookmarks.putBack(change.before, change.after);
    showToast(uiText("Put back", "Bookmarks: toast after a change was undone"), {}, step);
}

// Redoes a change and offers Undo again. Only links the change itself had added, and which are
// still unread, go to the reader; redoing a removal therefore reads nothing. `step` may be null if
// its entry is gone, and then the toast has no action name and no button.
void BookmarksUI::makeAgain(const Change &change, const std::shared_ptr<PaneUndoEntry> &step)
{
    // The change's own put-back, the other way round.
    m_bookmarks.putBack(change.after, change.before);
    // A link taken out before its page was read is read now.
    for (const Bookmark &link : change.after.links)
        if (const std::optional<Bookmark> now = m_bookmarks.link(link.id); now && !now->read
            && std::none_of(change.before.links.cbegin(), change.before.links.cend(),
                            [&link](const Bookmark &was) { return was.id == link.id; })
            && m_bookmarks.readPage)
            m_bookmarks.readPage(*now);
    showToast(uiText("Redid %1", "Bookmarks: toast after an undone change was made again; the value is its action's name")
                  .arg(step ? step->name : QString()),
              step);
}

// The five request setters from here on share requestsChanged, so a listener can't tell from the
// signal which request changed and has to look at them all.
void BookmarksUI::setAdding(const std::optional<AddLinkRequest> &request)
{
    assignChanged(this, m_adding, request, &BookmarksUI::requestsChanged);
}

void BookmarksUI::setCreatingCollection(const std::optional<CollectionNaming> &request)
{
    assignChanged(this, m_creatingCollection, request, &BookmarksUI::requestsChanged);
}

void BookmarksUI::setRenaming(const std::optional<Bookmark> &link)
{
    assignChanged(this, m_renaming, link, &BookmarksUI::requestsChanged);
}

void BookmarksUI::setNaming(const std::optional<CollectionNaming> &request)
{
    assignChanged(this, m_naming, request, &BookmarksUI::requestsChanged);
}

void BookmarksUI::setTagging(const std::optional<Bookmark> &link)
{
    assignChanged(this, m_tagging, link, &BookmarksUI::requestsChanged);
}

// Hands the rename, naming and tagging requests to the key window and clears them, so a request
// opens in one window only. Other windows get nothing and leave the requests in place. The
// requests for adding a link and creating a collection are not taken here.
std::optional<BookmarksUI::Sheets> BookmarksUI::takeSheets(bool windowIsKey)
{
    if (!windowIsKey || !hasSheetRequest())
        return std::nullopt;
    Sheets sheets{m_renaming, m_naming, m_tagging};
    m_renaming.reset();
    m_naming.reset();
    m_tagging.reset();
    // One signal after all three are cleared, so no listener sees them half taken.
    Q_EMIT requestsChanged();
    return sheets;
}

// Addresses offered as URLs come before plain text. Entries that aren't web links, such as copied
// files, are passed over, and the text is tried only when none of the URLs fits.
std::optional<QUrl> BookmarksUI::clipboardWebLink()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return std::nullopt;
    for (const QUrl &url : data->urls()) {
        if (WebLink::is(url))
            return url;
    }
    if (data->hasText())
        return Bookmarks::webLink(data->text());
    return std::nullopt;
}

// True means the clipboard held a web link, not that something new was stored: it may have been
// saved before.
bool BookmarksUI::pasteLink(const std::optional<QUuid> &collection, const std::optional<QUuid> &workspace, QUndoStack *undo)
{
    const auto link = clipboardWebLink();
    if (!link)
        return false;
    saveLink(*link, collection, workspace, undo);
    return true;
}

// Ends an undoable change: call it after the store has changed, with the snapshot from before. The
// second snapshot is taken here, so no other change may come between the two or it would be undone
// along with this one.
void BookmarksUI::finish(const QString &text, const BookmarksSnapshot &before, const QString &action, QUndoStack *undo)
{
    const auto change = std::make_shared<Change>(Change{before, m_bookmarks.snapshot()});
    auto step = std::make_shared<PaneUndoEntry>();
    step->name = action;
    step->report = PaneUndoEntry::Report::bookmarks; // the page's toast says what its undo did
    // The step owns the two functions below; a strong pointer to the step inside them would form a
    // cycle and it would never be freed.
    const std::weak_ptr<PaneUndoEntry> weak = step;
    // The undo stack may outlive this object; the guarded pointer then turns the step into a
    // no-op.
    QPointer<BookmarksUI> self(this);
    step->undo = [self, change, weak] {
        if (self)
            self->putBack(*change, weak.lock());
    };
    step->redo = [self, change, weak] {
        if (self)
            self->makeAgain(*change, weak.lock());
    };
    PaneUndo::push(undo, step);
    showToast(text, step);
    // A change the settings cannot keep is not confirmed as if it were.
    if (!m_bookmarks.canSave() && m_toast) {
        m_toast->text += u'\n'
            + uiText("Quendo can't save its settings now, so this is kept aside as it quits and saved at the next start.",
                     "Bookmarks: second line of a toast while the settings file cannot be written");
        m_toast->isError = true;
        // showToast() has already announced the toast without the second line, so the altered text
        // needs a signal of its own.
        Q_EMIT toastChanged();
    }
}

// Three outcomes: an address the store refuses changes nothing and says nothing, a link already
// saved may join a group, and a new link is stored. The last two end by highlighting the link so
// the user can find it.
void BookmarksUI::saveLink(const QUrl &url, const std::optional<QUuid> &collection, const std::optional<QUuid> &workspace,
                           QUndoStack *undo)
{
    const BookmarksSnapshot before = m_bookmarks.snapshot();
    const auto added = m_bookmarks.add(url, collection, workspace, Clock::shared().now());
    if (!added)
        return;
    if (added->kind == Bookmarks::Added::Kind::alreadySaved) {
        // A saved link dropped on a collection or workspace joins it: say so, with Undo.
        const auto link = m_bookmarks.link(added->id);
        // add() reports alreadySaved whether or not the link joined something, so the snapshots
        // decide. Equal ones mean nothing happened, and the user gets a plain toast with no undo
        // step.
        if (link && m_bookmarks.snapshot() != before) {
            // The workspace is looked up only when no collection was found, so the toast names one
            // place at most; with neither it gives just the link's title.
            const auto into = collection ? m_bookmarks.collection(*collection) : std::nullopt;
            const auto space = !into && workspace ? StoreLookups::shared().findWorkspace(*workspace) : std::nullopt;
            const QString text = into
                ? uiText("Added “%1” to %2", "Bookmarks: toast; the link's title and the collection's name").arg(link->title(), into->name)
                : space ? uiText("Added “%1” to %2", "Bookmarks: toast; the link's title and the workspace's name").arg(link->title(), space->name)
                        : uiText("Added “%1”", "Bookmarks: toast; the link's title").arg(link->title());
            finish(text, before,
                   collection ? uiText("Add to Collection", "Undo action name") : uiText("Add to Workspace", "Undo action name"), undo);
        } else {
            showToast(uiText("Already saved", "Bookmarks: toast when a pasted link was saved before"));
        }
        highlight(added->id);
        return;
    }
    finish(uiText("Saved %1", "Bookmarks: toast after a link was saved; the value is its site").arg(siteOf(url)), before,
           uiText("Save Link", "Undo action name"), undo);
    highlight(added->id);
}

// Takes away the membership only; the link stays in the store, which the toast says. If the
// workspace can't be found, a wording without its name is used.
void BookmarksUI::removeFromWorkspace(const Bookmark &link, const QUuid &workspace, QUndoStack *undo)
{
    const BookmarksSnapshot before = m_bookmarks.snapshot();
    m_bookmarks.setWorkspace(link.id, workspace, false);
    const auto found = StoreLookups::shared().findWorkspace(workspace);
    const QString text = found
        ? uiText("Removed “%1” from %2; it's still in Bookmarks", "Bookmarks: toast; the link's title and the workspace's name").arg(link.title(), found->name)
        : uiText("Removed “%1” from the workspace; it's still in Bookmarks", "Bookmarks: toast; the link's title").arg(link.title());
    finish(text, before, uiText("Remove from Workspace", "Undo action name"), undo);
}

// The collection's counterpart of removeFromWorkspace().
void BookmarksUI::removeFromCollection(const Bookmark &link, const QUuid &collection, QUndoStack *undo)
{
    const BookmarksSnapshot before = m_bookmarks.snapshot();
    m_bookmarks.setCollection(link.id, collection, false);
    const auto found = m_bookmarks.collection(collection);
    const QString text = found
        ? uiText("Removed “%1” from %2; it's still in Bookmarks", "Bookmarks: toast; the link's title and the collection's name").arg(link.title(), found->name)
        : uiText("Removed “%1” from the collection; it's still in Bookmarks", "Bookmarks: toast; the link's title").arg(link.title());
    finish(text, before, uiText("Remove from Collection", "Undo action name"), undo);
}

void BookmarksUI::removeLink(const Bookmark &link, QUndoStack *undo)
{
    // remove() itself returns the lists from before the removal, so no separate snapshot is
    // needed.
    const BookmarksSnapshot before = m_bookmarks.remove({link.id});
    finish(uiText("Removed “%1”", "Bookmarks: toast after a link was removed; its title").arg(link.title()), before,
           uiText("Remove Link", "Undo action name"), undo);
}

void BookmarksUI::deleteCollection(const BookmarkCollection &collection, QUndoStack *undo)
{
    // The returned snapshot has the collection and its links as they were, which is what lets undo
    // bring back both the collection and its memberships.
    const BookmarksSnapshot before = m_bookmarks.deleteCollection(collection.id);
    finish(uiText("Deleted “%1”", "Bookmarks: toast after a collection was deleted; its name").arg(collection.name), before,
           uiText("Delete Collection", "Undo action name"), undo);
}

void BookmarksUI::renameFromSheet(const Bookmark &shown, const QString &text)
{
    // Confirming the sheet unchanged must not turn the title shown into one the user chose: with
    // no custom title and "News" shown, " News " does nothing. Once a custom title exists, the
    // text is passed on whatever it is.
    if (!shown.customTitle && text.trimmed() == shown.title())
        return;
    m_bookmarks.rename(shown.id, text);
}
