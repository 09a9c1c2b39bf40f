#pragma once

#include "platform/FileItem.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

// The selection of one pane: the selected items (by path), the anchor a range selection
// grows from, the cursor the keyboard moves from, and an item to select once its folder's
// listing arrives. Plain state on the main thread; what the items are and in which order
// they are shown is the pane's listing, given to the operations that need it as rows.
//
// Signals: changed() after every real change of the set; cursorChanged() after a real
// change of the cursor (the anchor is untracked); settled() after every operation that
// sets the set, also one that left it as it was (the pane then measures a folder selected
// alone first). changed() always comes before settled().
class PaneSelection : public QObject {
    Q_OBJECT
public:
    explicit PaneSelection(QObject *parent = nullptr);

    const QSet<QString> &paths() const { return m_paths; }
    bool contains(const QString &path) const { return m_paths.contains(path); }
    bool isEmpty() const { return m_paths.isEmpty(); }
    qsizetype size() const { return m_paths.size(); }
    QSet<QString>::const_iterator begin() const { return m_paths.cbegin(); }
    QSet<QString>::const_iterator end() const { return m_paths.cend(); }
    // The one selected path; empty unless exactly one is selected.
    QString only() const { return m_paths.size() == 1 ? *m_paths.cbegin() : QString(); }

    // Replaces the set.
    void set(const QSet<QString> &paths);
    void add(const QString &path);
    void remove(const QSet<QString> &paths);
    // A click: `path` alone, or toggled in the set; it becomes the anchor and the cursor.
    void select(const QString &path, bool toggling);
    // A shift-click: the rows from the anchor to `path`, in `rows` order, replace the set
    // (or join it when `adding`); the cursor moves to `path`. A click when the anchor or
    // `path` is not among the rows.
    void selectRange(const QString &path, bool adding, const QList<FileItem> &rows);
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

Q_SIGNALS:
    void changed();
    void cursorChanged();
    void settled();

private:
    QSet<QString> m_paths;
    QString m_anchor;
    QString m_cursor;
    Pending m_pending;
};
