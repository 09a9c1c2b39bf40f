#pragma once

#include "browser/model/PaneSelection.h"
#include "browser/views/ClickAction.h"
#include "browser/views/GridNavigation.h"
#include "platform/FileItem.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class DirectoryModel;
class PaneSelection;
class QKeyEvent;
class QWidget;

// Turns a browser view's clicks, keys and rubber band into calls on the pane's model,
// where the selection, its anchor and its cursor live. Knows nothing of pixels: views
// hand it paths, click counts, modifiers and the frames of laid-out items, so it is
// tested without drawing anything. One per view; main thread.
class PaneController {
public:
    explicit PaneController(DirectoryModel *pane);

    DirectoryModel *pane() const { return m_pane; }

    // A click on an item. `rows`: the rows a Shift range is taken over (none: the pane's
    // display rows). Raises keysWanted unless the click belongs to the rename field.
    ClickAction click(const FileItem &item, int clickCount, Qt::KeyboardModifiers modifiers,
                      const std::optional<QList<FileItem>> &rows = std::nullopt);
    // A click on empty space: nothing selected, and the view takes the keys.
    void emptyClick();
    // A right-click on an item: the items its menu acts on. The selection when it holds the
    // item; otherwise the item becomes the one selected, as this desktop's file managers do.
    QSet<QString> menuTargets(const QString &path);

    // Arrow keys of a grid: moves the selection to the neighbour of the current item
    // (the cursor when selected, else the last selected row); with `extending` and an
    // anchor, selects the range from the anchor instead.
    void moveGridSelection(GridNavigation::ArrowKey key, bool extending, const GridNavigation::Rows &rows,
                           const GridNavigation::Frames &frames);

    // Up and Down in a list: one row from the cursor (or the first selected row), or the
    // first row when nothing is selected; Shift extends from the anchor. `rows` are the
    // shown rows in order.
    void moveListSelection(bool down, bool extending, const QList<FileItem> &rows);

    // Letters typed in quick succession (within the desktop's keyboard input interval) pick
    // the first of `count` rows whose name (`nameAt`) starts with them, as this desktop's file
    // managers do. Returns the row picked, -1 when nothing matches (the selection stays), or
    // nothing when the key is not typed letters. `pathAt` is asked only for the row picked;
    // where it gives no path (a group row) the selection is left to the caller.
    std::optional<int> typeAhead(const QKeyEvent *event, int count, const std::function<const QString &(int)> &nameAt,
                  const std::function<QString(int)> &pathAt);
    // Any other key starts the next typed name afresh.
    void endTypeAhead() { m_typed.clear(); }
    // The row of `rows` at `path` (-1: none), without building a path per row; `hint` is
    // tried first.
    static int rowOfPath(const QList<FileItem> &rows, const QString &path, int hint = -1);
    static int rowOfPath(int count, const std::function<const FileItem &(int)> &at, const QString &path, int hint = -1);
    // The first row of `rows` among `paths` (-1: none), building a path only for the rows
    // whose name matches.
    static int firstRowAmong(const QList<FileItem> &rows, const QSet<QString> &paths);
    static int firstRowAmong(int count, const std::function<const FileItem &(int)> &at, const QSet<QString> &paths);
    // The same among the selected items.
    static int firstRowAmong(const QList<FileItem> &rows, const PaneSelection &selection);
    static int firstRowAmong(int count, const std::function<const FileItem &(int)> &at, const PaneSelection &selection);

    // Home and End: the first or the last item (`path`) becomes the one selected; with
    // `extending` and an anchor, the range from the anchor to it is selected instead.
    // `rows`: the rows a range is taken over (none: the pane's display rows).
    void selectEdge(const QString &path, bool extending, const std::optional<QList<FileItem>> &rows = std::nullopt);

    // The rubber band: starts from the current selection when `keep` (Shift or Ctrl
    // held), else from nothing; every change selects the start plus the touched items.
    // Never moves the anchor or the cursor.
    void beginBand(bool keep);
    void updateBand(const QSet<QString> &touched);
    void endBand();
    bool isBanding() const { return m_banding; }

    // Keys shared by the views; each returns whether the key was handled.
    bool space(Qt::KeyboardModifiers modifiers); // a bare Space toggles Peek, unless a name is being edited
    bool escape();     // cancels a pending Cut
    bool returnKey();  // opens the selection, as this desktop's file managers do
    bool renameKey();  // renames the one selected item, or several in a batch
    bool deleteKey(bool trashWithDeleteKey); // Backspace alone moves the selection to the Trash
    bool backKey();    // Backspace otherwise goes back
    bool deleteForGoodKey(); // Shift+Delete: deletes the selection for good after its question
    // Whether the view takes a key before the window's shortcuts: a Backspace that trashes,
    // and the function-key commands while they are on.
    static bool takesShortcut(const DirectoryModel *pane, const QKeyEvent *event);
    // The function-key commands, on while "commanderKeys" is on.
    enum class CommanderCommand { rename, peek, edit, newFolder, trash };
    // F2 or Shift+F6 rename, F3 Peek, F4 edit, F7 new folder, F8 Trash; the modifiers must
    // match exactly.
    static std::optional<CommanderCommand> commanderCommand(int key, Qt::KeyboardModifiers modifiers);
    // Whether the command was carried out; none applies while a name is being edited.
    bool commander(CommanderCommand command);
    // Opens the selection (or the folder) in the code editor; false when there is none.
    // Installed at start-up by the layer that knows the editors.
    static std::function<bool(DirectoryModel &)> &commanderEdit();
    // Escape, Return/Enter, a bare Backspace, Shift+Delete and the function-key commands, alike in every
    // view: whether the key was used, or nothing when the key is not one of them.
    std::optional<bool> commandKey(int key, Qt::KeyboardModifiers modifiers);
    // The start of every view's key handling: with no pane the key is ignored, and a
    // shared command key is settled. Returns whether the event needs nothing more.
    bool settlesKey(QKeyEvent *event);

    // Keeps `view` taking the keys when the pane asks for them and after a rename ends;
    // `renamingChanged` runs first on every change of the name being edited.
    void followKeys(QWidget *view, const std::function<void()> &renamingChanged);

private:
    QPointer<DirectoryModel> m_pane;
    PaneSelection::Snapshot m_bandBase; // shared, never a path made per row
    bool m_banding = false;
    int m_listRowHint = -1; // where the last Up/Down left the cursor, tried first next time
    QString m_typed;
    QElapsedTimer m_typedClock;
};
