/*
 * Turns clicks, keys and rubber-band changes into calls on the pane's selection, opening, rename
 * and trash helpers, and does nothing once the weakly held pane is gone. A view passes a key event
 * to settlesKey first. That runs commandKey, and only a key it leaves unsettled should go on to
 * the view's own moves or typeAhead. Arrow keys, Home, End and typed names all end the same way:
 * either a range is taken from the anchor, or one path becomes selection, anchor and cursor
 * together. List moves and typeAhead also share a remembered row number, which is a hint and is
 * checked before use.
 */
#include "browser/views/PaneController.h"

#include "settings/AppSettings.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/FileTrashActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/model/PaneActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

PaneController::PaneController(DirectoryModel *pane)
    : m_pane(pane)
{
}

// The click is classified before anything changes, and the caller gets the class back. An ignored
// click returns before wantKeys, so a name being edited on this item keeps the keyboard. `rows`
// matters only to the two range cases.
ClickAction PaneController::click(const FileItem &item, int clickCount, Qt::KeyboardModifiers modifiers,
                                  const std::optional<QList<FileItem>> &rows)
{
    if (!m_pane)
        return ClickAction::Ignore;
    const QString path = item.path();
    const ClickAction action = classifyClick(m_pane->actions().renaming() == path, clickCount, modifiers);
    if (action == ClickAction::Ignore)
        return action;
    m_pane->wantKeys();
    switch (action) {
    case ClickAction::Open:
        m_pane->opening().open(item);
        break;
    case ClickAction::Range:
    case ClickAction::RangeAdding:
        m_pane->selectRange(path, action == ClickAction::RangeAdding, rows);
        break;
    case ClickAction::Toggle:
    case ClickAction::Select:
        m_pane->selection().select(path, action == ClickAction::Toggle);
        break;
    case ClickAction::Ignore:
        break;
    }
    return action;
}

void PaneController::emptyClick()
{
    if (!m_pane)
        return;
    m_pane->selection().set({});
    m_pane->wantKeys();
}

// With a and b selected, a right-click on b returns both and changes nothing, while one on c
// selects c and returns just c. An empty path returns an empty set and leaves the selection as it
// was.
QSet<QString> PaneController::menuTargets(const QString &path)
{
    if (!m_pane || path.isEmpty())
        return {};
    if (m_pane->selection().contains(path))
        return m_pane->selection().paths();
    m_pane->selection().select(path, false);
    return {path};
}

void PaneController::moveGridSelection(GridNavigation::ArrowKey key, bool extending, const GridNavigation::Rows &rows,
                                       const GridNavigation::Frames &frames)
{
    if (!m_pane)
        return;
    // This is a reference to the pane's own selection, not a copy, so it must be read before the
    // set call below changes it.
    const PaneSelection &selection = m_pane->selection();
    std::optional<QString> start;
    const QString cursor = selection.cursor();
    // The cursor counts only while it is still selected; otherwise the starting row is worked out
    // from the selection itself.
    if (!cursor.isEmpty() && selection.contains(cursor)) {
        start = cursor;
    } else if (selection.isSpans()) {
        // A long selection: the last row it holds, looked for from the end.
        for (int i = rows.count - 1; i >= 0 && !start; --i)
            if (const QString path = rows.pathAt(i); selection.contains(path))
                start = path;
    } else {
        // The last selected row in display order.
        int last = -1;
        // The selected paths come in no display order, so the highest row number is kept. Paths
        // that are not among the rows give a negative number and drop out; if all do, `start`
        // stays unset and gridNeighbour decides without one.
        for (const QString &path : selection)
            last = std::max(last, rows.indexOf(path));
        if (last >= 0)
            start = rows.pathAt(last);
    }
    const std::optional<QString> target = GridNavigation::gridNeighbour(start, key, rows, frames);
    // A neighbour that is not among the shown rows is refused, so the selection never moves to an
    // item the view cannot show.
    if (!target || rows.indexOf(*target) < 0)
        return;
    // Without both an anchor and a selection there is nothing to extend from, so an extending key
    // falls through to a plain move.
    if (extending && !m_pane->selection().anchor().isEmpty() && !selection.isEmpty()) {
        m_pane->selectRange(*target, false);
        return;
    }
    m_pane->selection().set({*target});
    m_pane->selection().setAnchor(*target);
    m_pane->selection().setCursor(*target);
}

namespace {

// Whether `item` stands at `path`, compared in place: no path is built.
bool isAt(const FileItem &item, const QString &path)
{
    if (!path.endsWith(item.name))
        return false;
    const qsizetype folderEnd = path.size() - item.name.size();
    // The root folder already ends in its slash, so the general sum would be one too many: for
    // "/etc" folderEnd is 1, not 2.
    if (item.folder == QLatin1String("/"))
        return folderEnd == 1 && path.startsWith(QLatin1Char('/'));
    return folderEnd == item.folder.size() + 1 && path.at(folderEnd - 1) == QLatin1Char('/')
        && QStringView(path).left(item.folder.size()) == item.folder;
}

}

int PaneController::rowOfPath(int count, const std::function<const FileItem &(int)> &at, const QString &path, int hint)
{
    if (path.isEmpty())
        return -1;
    // The hint is believed only if that row really holds the path, so a hint left from before the
    // rows changed costs one comparison and then a full scan. The default of -1 skips this test.
    if (hint >= 0 && hint < count && isAt(at(hint), path))
        return hint;
    for (int i = 0; i < count; ++i)
        if (isAt(at(i), path))
            return i;
    return -1;
}

int PaneController::rowOfPath(const QList<FileItem> &rows, const QString &path, int hint)
{
    return rowOfPath(int(rows.size()), [&rows](int i) -> const FileItem & { return rows.at(i); }, path, hint);
}

int PaneController::firstRowAmong(int count, const std::function<const FileItem &(int)> &at, const QSet<QString> &paths)
{
    // Names act as a cheap filter: "/home/a.txt" puts "a.txt" in the set, and a full path is built
    // only for rows with such a name. The path test is still needed, because equal names can occur
    // in different folders.
    QSet<QString> names;
    names.reserve(paths.size());
    for (const QString &path : paths)
        names.insert(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    for (int i = 0; i < count; ++i) {
        const FileItem &item = at(i);
        if (names.contains(item.name) && paths.contains(item.path()))
            return i;
    }
    return -1;
}

int PaneController::firstRowAmong(int count, const std::function<const FileItem &(int)> &at, const PaneSelection &selection)
{
    if (!selection.isSpans())
        return firstRowAmong(count, at, selection.paths());
    // A long selection is asked row by row: no set of its paths is made.
    for (int i = 0; i < count; ++i)
        if (selection.contains(at(i).path()))
            return i;
    return -1;
}

int PaneController::firstRowAmong(const QList<FileItem> &rows, const PaneSelection &selection)
{
    return firstRowAmong(int(rows.size()), [&rows](int i) -> const FileItem & { return rows.at(i); }, selection);
}

int PaneController::firstRowAmong(const QList<FileItem> &rows, const QSet<QString> &paths)
{
    return firstRowAmong(int(rows.size()), [&rows](int i) -> const FileItem & { return rows.at(i); }, paths);
}

void PaneController::moveListSelection(bool down, bool extending, const QList<FileItem> &rows)
{
    if (!m_pane || rows.isEmpty())
        return;
    const PaneSelection &selection = m_pane->selection();
    const QString cursor = selection.cursor();
    int base = -1;
    // The cursor is tried first. If it is not selected or not among these rows, the first selected
    // row serves, and base stays -1 when neither is found.
    if (!selection.isEmpty()) {
        if (selection.contains(cursor))
            base = rowOfPath(rows, cursor, m_listRowHint);
        if (base < 0)
            base = firstRowAmong(rows, selection);
    }
    const int last = int(rows.size()) - 1;
    // With no base both directions land on row 0. Otherwise the step is clamped: with ten rows,
    // Down from row 9 stays on 9 and Up from row 0 stays on 0.
    const int target = base < 0 ? 0 : down ? std::min(base + 1, last) : std::max(base - 1, 0);
    m_listRowHint = target;
    const QString path = rows.at(target).path();
    if (extending && !selection.isEmpty() && !m_pane->selection().anchor().isEmpty()) {
        m_pane->selectRange(path, false, rows);
        return;
    }
    m_pane->selection().set({path});
    m_pane->selection().setAnchor(path);
    m_pane->selection().setCursor(path);
}

// Each letter is added to the name typed so far and the search restarts at row 0, so "d" then "o"
// looks for "do" rather than for the next row after the first match. Matching ignores case. After
// a miss the text is kept, so further letters go on extending it until a pause or another key
// clears it.
std::optional<int> PaneController::typeAhead(const QKeyEvent *event, int count, const std::function<const QString &(int)> &nameAt,
                              const std::function<QString(int)> &pathAt)
{
    const QString text = event->text();
    // Spaces, control characters, Ctrl, Alt or Meta combinations, and anything typed during a
    // rename do not count as letters; they clear the typed name and return nothing, which differs
    // from the -1 of a miss.
    const bool typed = m_pane && m_pane->actions().renaming().isEmpty()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint() && !c.isSpace(); });
    if (!typed) {
        endTypeAhead();
        return std::nullopt;
    }
    // The clock restarts on every letter, so the limit applies to the gap between two letters, not
    // to the whole name.
    if (!m_typedClock.isValid() || m_typedClock.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_typedClock.start();
    m_typed += text;
    for (int i = 0; i < count; ++i) {
        if (nameAt(i).startsWith(m_typed, Qt::CaseInsensitive)) {
            m_listRowHint = i;
            const QString path = pathAt(i);
            if (path.isEmpty())
                return i; // a row that is no item (a group): the caller acts on it
            m_pane->selection().set({path});
            m_pane->selection().setAnchor(path);
            m_pane->selection().setCursor(path);
            m_listRowHint = i;
            return i;
        }
    }
    return -1;
}

void PaneController::selectEdge(const QString &path, bool extending, const std::optional<QList<FileItem>> &rows)
{
    if (!m_pane || path.isEmpty())
        return;
    if (extending && !m_pane->selection().isEmpty() && !m_pane->selection().anchor().isEmpty()) {
        m_pane->selectRange(path, false, rows);
        return;
    }
    m_pane->selection().set({path});
    m_pane->selection().setAnchor(path);
    m_pane->selection().setCursor(path);
}

void PaneController::beginBand(bool keep)
{
    // Without `keep` the base is reset to an empty snapshot, so nothing from an earlier band
    // carries over.
    m_bandBase = keep && m_pane ? m_pane->selection().snapshot() : PaneSelection::Snapshot();
    m_banding = true;
}

// Each update joins the touched items to the snapshot taken at the start, not to the previous
// result. With a as the base, touching b and c and then only b leaves a and b, so items drop out
// again as the band shrinks.
void PaneController::updateBand(const QSet<QString> &touched)
{
    if (!m_pane || !m_banding)
        return;
    m_pane->selection().setJoined(m_bandBase, touched);
}

void PaneController::endBand()
{
    m_banding = false;
}

// The result has three states: true means the key did something, false means it is a shared
// command that had nothing to do, and an empty result leaves the key to the view. Escape, Return
// and a bare Backspace therefore never come back empty.
std::optional<bool> PaneController::commandKey(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        return escape();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return returnKey();
    case Qt::Key_Backspace:
        // Backspace with a modifier leaves the switch and, having no function-key command, ends up
        // with the view.
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
            break;
        // Otherwise the window's Back takes it; a view reached with it goes back all the same.
        return deleteKey(AppSettings::shared().trashWithDeleteKey()) || backKey();
    case Qt::Key_Delete:
        // Only Shift alone counts. Plain Delete and Ctrl+Shift+Delete are not settled here.
        if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)) == Qt::ShiftModifier)
            return deleteForGoodKey();
        break;
    default:
        break;
    }
    if (!AppSettings::shared().commanderKeys())
        return std::nullopt;
    const std::optional<CommanderCommand> command = commanderCommand(key, modifiers);
    if (!command)
        return std::nullopt;
    return commander(*command);
}

std::optional<PaneController::CommanderCommand> PaneController::commanderCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad and other flags do not count; Shift, Ctrl, Alt and Meta must match exactly.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Tested before the modifier check below, since this is the one command that carries a
    // modifier. Shift+F2, for instance, gives no command.
    if (key == Qt::Key_F6 && modifiers == Qt::ShiftModifier)
        return CommanderCommand::rename;
    if (modifiers != Qt::NoModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_F2: return CommanderCommand::rename;
    case Qt::Key_F3: return CommanderCommand::peek;
    case Qt::Key_F4: return CommanderCommand::edit;
    case Qt::Key_F7: return CommanderCommand::newFolder;
    case Qt::Key_F8: return CommanderCommand::trash;
    default: return std::nullopt;
    }
}

// Returns a reference to one function shared by all controllers, so that it can be assigned
// through this call. It starts empty, and commander tests for that before calling it.
std::function<bool(DirectoryModel &)> &PaneController::commanderEdit()
{
    static std::function<bool(DirectoryModel &)> edit;
    return edit;
}

bool PaneController::commander(CommanderCommand command)
{
    if (!m_pane || !m_pane->actions().renaming().isEmpty())
        return false;
    switch (command) {
    case CommanderCommand::rename:
        return renameKey();
    case CommanderCommand::peek:
        if (m_pane->selection().isEmpty() || !InstalledFeatures::has(InstalledFeatures::Feature::peek))
            return false;
        m_pane->opening().togglePeek();
        return true;
    case CommanderCommand::edit:
        return commanderEdit() && commanderEdit()(*m_pane);
    case CommanderCommand::newFolder:
        // A new folder needs a folder that has been read, and none is offered while the pane shows
        // the Trash.
        if (!m_pane->state().isLoaded() || FileTrashActions::showsTrash(*m_pane))
            return false;
        PaneActions::of(m_pane)->requestNewFolder();
        return true;
    case CommanderCommand::trash:
        if (m_pane->selection().isEmpty())
            return false;
        m_pane->actions().moveToTrash(m_pane->selection().paths());
        return true;
    }
    return false;
}

// Must run before the view's own key handling. A true result means stop, not that the key was
// used: a command that did nothing leaves the event unaccepted, so Qt can pass it to the parent
// widget.
bool PaneController::settlesKey(QKeyEvent *event)
{
    if (!m_pane) {
        event->ignore();
        return true;
    }
    if (const std::optional<bool> used = commandKey(event->key(), event->modifiers())) {
        endTypeAhead();
        event->setAccepted(*used);
        return true;
    }
    return false;
}

namespace {

// Lets the view keep the keys it acts on before the window's shortcuts see them.
class ShortcutKeeper : public QObject {
public:
    ShortcutKeeper(QWidget *view, DirectoryModel *pane) : QObject(view), m_pane(pane)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Accepting a ShortcutOverride makes Qt deliver the key to the view as an ordinary key
        // press instead of triggering a shortcut. The event is not filtered out, so the view still
        // receives it.
        if (event->type() == QEvent::ShortcutOverride && PaneController::takesShortcut(m_pane, static_cast<QKeyEvent *>(event)))
            event->accept();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<DirectoryModel> m_pane;
};

}

// Call once per view, since each call adds another event filter and another pair of connections.
// The filter is a child of the view and the view is the context of both connections, so all of
// them end with it.
void PaneController::followKeys(QWidget *view, const std::function<void()> &renamingChanged)
{
    new ShortcutKeeper(view, m_pane);
    if (!m_pane)
        return;
    DirectoryModel *pane = m_pane;
    const auto takeKeys = [view, pane] {
        // Focus is left alone during a rename, as taking it would pull the keyboard away from the
        // name being edited.
        if (pane->actions().renaming().isEmpty())
            view->setFocus(Qt::OtherFocusReason);
    };
    QObject::connect(pane, &DirectoryModel::keysWantedChanged, view, takeKeys);
    QObject::connect(&pane->actions(), &PaneFileActions::renamingChanged, view, [renamingChanged, takeKeys] {
        renamingChanged();
        takeKeys();
    });
}

bool PaneController::space(Qt::KeyboardModifiers modifiers)
{
    // Space opens Peek; until Peek is in the program the key is left to others. Space with a
    // modifier is another command's (the shelf's Ctrl+Alt+Space), never Peek.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!m_pane || !m_pane->actions().renaming().isEmpty() || !InstalledFeatures::has(InstalledFeatures::Feature::peek))
        return false;
    m_pane->opening().togglePeek();
    return true;
}

// False when no Cut was pending, which leaves Escape unaccepted for others to use.
bool PaneController::escape()
{
    return m_pane && PaneTransfers::of(m_pane)->cancelCut();
}

bool PaneController::returnKey()
{
    if (!m_pane || !m_pane->actions().renaming().isEmpty() || m_pane->selection().isEmpty())
        return false;
    m_pane->opening().openItems(m_pane->selection().paths());
    return true;
}

bool PaneController::renameKey()
{
    return m_pane && PaneActions::of(m_pane)->handleReturnKey();
}

bool PaneController::backKey()
{
    if (!m_pane || !m_pane->actions().renaming().isEmpty() || m_pane->history().backStack().isEmpty())
        return false;
    m_pane->goBack();
    return true;
}

// True means the question was put, not that anything was deleted. The paths are first arranged in
// the order the pane shows them.
bool PaneController::deleteForGoodKey()
{
    if (!m_pane || !m_pane->actions().renaming().isEmpty() || m_pane->selection().isEmpty())
        return false;
    FileTrashActions::of(m_pane)->askToDeleteForGood(m_pane->actions().orderedAsShown(m_pane->selection().paths()));
    return true;
}

// Decides from the key and the settings, without running anything. With nothing selected a bare
// Backspace is left to the window, but a function key such as F8 is still claimed, and commander
// then reports it unused.
bool PaneController::takesShortcut(const DirectoryModel *pane, const QKeyEvent *event)
{
    if (!pane || !pane->actions().renaming().isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A bare Backspace moves the selection to the Trash when the user asked for it.
    if (event->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier)
        return AppSettings::shared().trashWithDeleteKey() && !pane->selection().isEmpty();
    // The function-key commands win over the window's keys while they are on.
    return AppSettings::shared().commanderKeys() && commanderCommand(event->key(), event->modifiers()).has_value();
}

// The setting comes in as an argument. A false result lets commandKey go on to backKey, so one
// Backspace either trashes or goes back, never both.
bool PaneController::deleteKey(bool trashWithDeleteKey)
{
    if (!m_pane || !trashWithDeleteKey || !m_pane->actions().renaming().isEmpty() || m_pane->selection().isEmpty())
        return false;
    m_pane->actions().moveToTrash(m_pane->selection().paths());
    return true;
}
