#pragma once

#include "bookmarks/BookmarkQueries.h"
#include "browser/panes/WindowDrafts.h"

#include <QObject>
#include <QSet>
#include <QPointer>

#include <memory>
#include <optional>

class Bookmarks;
class Defaults;
class QUndoStack;
struct PaneUndoEntry;

// A request for the collection sheet or card: a new collection (optionally with a saved
// link to put in it) or the name and symbol of an existing one.
struct CollectionNaming {
    QUuid id = QUuid::createUuid();
    std::optional<BookmarkCollection> collection;
    std::optional<QUuid> link;
    bool operator==(const CollectionNaming &) const = default;
};

// The one page state behind every Bookmarks page of every window: look, order, filter and
// search; the link picked out for a moment; the toast with its Undo; and the requests that
// open sheets. It also carries the page's changes to saved links, each one step of the
// window's undo engine, undone from the toast or from Edit › Undo, once. Undo puts back
// exactly what the change took, where it was; links saved or edited since stay; Redo
// makes the change again the same way. Main thread.
class BookmarksUI : public QObject {
    Q_OBJECT
public:
    enum class Layout : quint8 { cards, headlines, masonry, list };

    // What one change did, for its Undo.
    struct Change {
        BookmarksSnapshot before;
        BookmarksSnapshot after;
        bool operator==(const Change &) const = default;
    };
    struct Toast {
        QString text;
        std::shared_ptr<PaneUndoEntry> undo; // the change its Undo takes back
        std::shared_ptr<PaneUndoEntry> redo; // the change its Redo makes again, after an undo
        bool isError = false; // the change is not kept: the settings cannot be saved
        bool operator==(const Toast &) const = default;
    };
    struct Sheets {
        std::optional<Bookmark> renaming;
        std::optional<CollectionNaming> naming;
        std::optional<Bookmark> tagging;
    };

    static BookmarksUI &shared();
    BookmarksUI(Bookmarks &bookmarks, Defaults &defaults, QObject *parent = nullptr);

    static constexpr double kToastSeconds = 2.6;
    static constexpr double kToastUndoSeconds = 5.0;
    static constexpr double kHighlightSeconds = 1.6;
    // A toast whose time ran out under the pointer goes this long after the pointer leaves.
    static constexpr double kToastAfterLeaveSeconds = 2;

    static const QList<Layout> &layouts();
    static QString rawValue(Layout layout);
    static std::optional<Layout> layoutFromRawValue(const QString &raw);
    static QString title(Layout layout);

    Bookmarks &store() { return m_bookmarks; }

    Layout layout() const { return m_layout; }
    void setLayout(Layout layout);
    BookmarkSort sort() const { return m_sort; }
    void setSort(BookmarkSort sort);
    BookmarkFilter filter() const { return m_filter; }
    void setFilter(BookmarkFilter filter);
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    std::optional<QUuid> highlighted() const { return m_highlighted; }
    void highlight(const QUuid &id);
    const std::optional<Toast> &toast() const { return m_toast; }
    void showToast(const QString &text, const std::shared_ptr<PaneUndoEntry> &undo = {},
                   const std::shared_ptr<PaneUndoEntry> &redo = {});
    // The toast's button: Undo, or Redo after an undo.
    void undoToast();
    // While the pointer rests on a toast (any window's) it stays past its time, so its
    // button is never pulled from under a click.
    void holdToast(const QObject *holder, bool held);
    // Reads the page of a link that could not be reached once more; when it still cannot be
    // reached, a toast says so (an offline machine fails at once, with nothing else to see).
    void tryAgain(QUuid id); // by value: the caller's copy may go as the page redraws

    // Requests.
    std::optional<AddLinkRequest> adding() const { return m_adding; }
    void setAdding(const std::optional<AddLinkRequest> &request);
    std::optional<CollectionNaming> creatingCollection() const { return m_creatingCollection; }
    void setCreatingCollection(const std::optional<CollectionNaming> &request);
    void setRenaming(const std::optional<Bookmark> &link);
    void setNaming(const std::optional<CollectionNaming> &request);
    void setTagging(const std::optional<Bookmark> &link);
    bool hasSheetRequest() const { return m_renaming || m_naming || m_tagging; }
    // Only a key window takes the requests; taking clears them.
    std::optional<Sheets> takeSheets(bool windowIsKey);

    // Changes.
    static std::optional<QUrl> clipboardWebLink();
    bool pasteLink(const std::optional<QUuid> &collection, const std::optional<QUuid> &workspace, QUndoStack *undo);
    void saveLink(const QUrl &url, const std::optional<QUuid> &collection, const std::optional<QUuid> &workspace,
                  QUndoStack *undo);
    void removeFromWorkspace(const Bookmark &link, const QUuid &workspace, QUndoStack *undo);
    void removeFromCollection(const Bookmark &link, const QUuid &collection, QUndoStack *undo);
    void removeLink(const Bookmark &link, QUndoStack *undo);
    void deleteCollection(const BookmarkCollection &collection, QUndoStack *undo);
    // Edit Title's Save. The field starts with the shown title, which for a link not read
    // yet is its host: saving that unchanged leaves the link without a title of its own.
    void renameFromSheet(const Bookmark &shown, const QString &text);

Q_SIGNALS:
    void layoutChanged();
    void sortChanged();
    void filterChanged();
    void queryChanged();
    void highlightedChanged();
    void toastChanged();
    void requestsChanged();

private:
    void finish(const QString &text, const BookmarksSnapshot &before, const QString &action, QUndoStack *undo);
    void putBack(Change &change, const std::shared_ptr<PaneUndoEntry> &step);
    void makeAgain(const Change &change, const std::shared_ptr<PaneUndoEntry> &step);
    void hideToastAfter(double seconds);

    Bookmarks &m_bookmarks;
    Defaults &m_defaults;
    Layout m_layout = Layout::cards;
    BookmarkSort m_sort = BookmarkSort::newest;
    BookmarkFilter m_filter = BookmarkFilter::all;
    QString m_query;
    std::optional<QUuid> m_highlighted;
    std::optional<Toast> m_toast;
    std::optional<AddLinkRequest> m_adding;
    std::optional<CollectionNaming> m_creatingCollection;
    std::optional<Bookmark> m_renaming;
    std::optional<CollectionNaming> m_naming;
    std::optional<Bookmark> m_tagging;
    quint64 m_toastTimer = 0;
    QSet<const QObject *> m_toastHolders;
    bool m_toastDue = false; // its time ran out while it was held
    quint64 m_highlightTimer = 0;
    QSet<QUuid> m_retrying;
};
