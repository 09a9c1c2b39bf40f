#pragma once

#include "browser/model/NameIndex.h"
#include "platform/FileItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The selection of one pane: the selected items (by path), the anchor a range selection
// grows from, the cursor the keyboard moves from, and an item to select once its folder's
// listing arrives. Plain state on the main thread; what the items are and in which order
// they are shown is the pane's listing, given to the operations that need it as rows.
//
// A selection of many rows (Select All, a long shift-range) is held as spans of rows of the
// arrangement it was made over, which is shared, not copied, with the paths toggled off and
// on since: so selecting a million rows costs nothing, and contains() and size() stay cheap.
// paths() and the iterators make the set of paths on first use after a change.
//
// Signals: changed() after every real change of the set; cursorChanged() after a real
// change of the cursor (the anchor is untracked); settled() after every operation that
// sets the set, also one that left it as it was (the pane then measures a folder selected
// alone first). changed() always comes before settled().
class PaneSelection : public QObject {
    Q_OBJECT
public:
    // Rows a selection spans: an arrangement's rows by name (by path for an item listed
    // from another folder, as a drive's trash in the Trash), shared with the arrangement.
    struct Rows {
        NameIndex positions; // of items
        QList<FileItem> items;
        QString folder;
        qsizetype count = 0;
        qsizetype rowOf(const QString &path) const;
    };

    explicit PaneSelection(QObject *parent = nullptr);
    ~PaneSelection() override;

    const QSet<QString> &paths() const;
    bool contains(const QString &path) const;
    bool isEmpty() const { return size() == 0; }
    qsizetype size() const;
    QSet<QString>::const_iterator begin() const { return paths().cbegin(); }
    QSet<QString>::const_iterator end() const { return paths().cend(); }
    // The one selected path; empty unless exactly one is selected.
    QString only() const;
    // True while the selection is held as spans of rows (for tests and benches).
    bool isSpans() const { return m_spans != nullptr; }
    // True once the set of paths was made from the spans (for tests and benches).
    bool hasMadePaths() const { return m_spans != nullptr && m_pathsMade; }

    // The selection as rows of the arrangement `rows` stands for, while it is held as spans
    // of that arrangement: the spans (in order, both ends included), the rows in them that
    // are not selected, and the paths selected beside them. None otherwise.
    struct RowSpans {
        QList<std::pair<qsizetype, qsizetype>> spans;
        QList<qsizetype> offRows; // in order
        QSet<QString> on;
        qsizetype size() const;
    };
    std::optional<RowSpans> rowSpans(const Rows &rows) const;

    // The selection as it stands, kept cheaply to compare a later one with: a shared copy
    // of the spans or of the set, never a path made per row.
    class Snapshot {
    public:
        bool contains(const QString &path) const;
    private:
        friend class PaneSelection;
        QSet<QString> m_paths;
        std::shared_ptr<const void> m_spans; // a Spans
    };
    Snapshot snapshot() const;
    // Hands the list the spans read their rows' names from to `visit` (a patch of the
    // listing in place lends it out and back).
    void visitRowLists(const std::function<void(QList<FileItem> &)> &visit);

    // Replaces the set.
    void set(const QSet<QString> &paths);
    // Replaces the set with `base` (the selection as it stood) and `added` joined: a base held
    // as spans stays spans, so a band over a long selection costs what it touches. Signals
    // nothing when that is the set already.
    void setJoined(const Snapshot &base, const QSet<QString> &added);
    // Replaces the set with the rows `first` to `last` of `rows`, without a path made for
    // any of them.
    void setRows(const Rows &rows, qsizetype first, qsizetype last);
    void add(const QString &path);
    void remove(const QSet<QString> &paths);
    // A click: `path` alone, or toggled in the set; it becomes the anchor and the cursor.
    void select(const QString &path, bool toggling);
    // A shift-click: the rows from the anchor to `path`, in `rows` order, replace the set
    // (or join it when `adding`); the cursor moves to `path`. A click when the anchor or
    // `path` is not among the rows.
    void selectRange(const QString &path, bool adding, const QList<FileItem> &rows);
    // The same over rows that can find a path's row: a long range is held as a span.
    void selectRange(const QString &path, bool adding, const Rows &rows);
    // Keeps only the selected paths `isVisible` answers true for; an anchor or cursor it
    // answers false for is cleared.
    void keepOnly(const std::function<bool(const QString &path)> &isVisible);

    QString anchor() const { return m_anchor; }
    void setAnchor(const QString &path) { m_anchor = path; }
    QString cursor() const { return m_cursor; }
    void setCursor(const QString &path);

    // An item to select when its folder's listing arrives, the items of the same folder
    // selected with it, and what to do with it then: show it in Peek, or start its rename.
    struct Pending {
        QString path; // empty: none
        QSet<QString> alongside;
        bool peek = false;
        bool rename = false;
    };
    // Untracked: the pane's loading takes it up as listings arrive.
    Pending &pending() { return m_pending; }
    const Pending &pending() const { return m_pending; }
    // `path` is cleaned; nothing goes alongside.
    void setPending(const QString &path, bool peek = false, bool rename = false);

    // Ranges this long are held as spans; shorter ones as paths.
    static constexpr qsizetype kSpansFrom = 2000;

Q_SIGNALS:
    void changed();
    void cursorChanged();
    void settled();

private:
    struct Spans;
    void changeTo(QSet<QString> paths);
    // True when the set is `paths`, whether held as spans or as paths.
    bool isExactly(const QSet<QString> &paths) const;
    // The set as paths (the spans then end).
    QSet<QString> &ownPaths();

    // The paths; while spans are held, made from them on first use.
    mutable QSet<QString> m_paths;
    mutable bool m_pathsMade = true;
    std::unique_ptr<Spans> m_spans;
    QString m_anchor;
    QString m_cursor;
    Pending m_pending;
};
