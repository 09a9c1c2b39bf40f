#pragma once

#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DirectoryModel;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;
class QWidget;

// Dragging items out of a pane and dropping files into a folder, shared by the views.
// Drags carry text/uri-list; a drop from this program is told apart by the event's source
// and by the paths it recorded when the drag began.
namespace ItemDrag {

// Starts a drag of `paths` from `source`. One icon per item, piled 4 points apart; a folder
// is told by `isFolder`, from what the view lists (the disk is not looked at here). A drag
// holding a folder the desktop keeps in place offers a copy or a link, not a move. The
// devices of the paths are looked up on a worker as the drag begins.
void start(QWidget *source, const QStringList &paths, const std::function<bool(const QString &)> &isFolder);
// The local file paths a drag carries; empty when it carries none.
QStringList droppedPaths(const QMimeData *mime);
// Whether a drop of these paths into `folder` copies or moves. A drag from this program
// (`source` set): Ctrl copies, Shift moves (refused for a folder kept in place), with no
// key a drag holding a folder kept in place copies, a drag from another pane moves, else
// it moves within one file system and copies across; a move the drag does not offer (an
// item dragged out of a workspace, which stays where it is) copies instead. A drag from
// another program (no `source`) does what it proposed: a copy unless it proposed a move.
// This one looks at the devices now; the views use knownAction and dropInto.
Qt::DropAction dropAction(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                          Qt::KeyboardModifiers modifiers, const QObject *source, Qt::DropAction proposed,
                          Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
// The same choice from what is known without the disk: none while a device it needs has not
// been looked up yet (a worker is then asked, and a later call knows).
std::optional<Qt::DropAction> knownAction(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                                          Qt::KeyboardModifiers modifiers, const QObject *source,
                                          Qt::DropAction proposed,
                                          Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
// Hands a drop of `paths` into `folder` to the pane's file operations with that choice; where
// a device is not known yet it is looked up on a worker first and the drop goes on after.
// False when nothing is taken.
bool dropInto(DirectoryModel *pane, const QStringList &paths, const QString &folder, Qt::KeyboardModifiers modifiers,
              const QObject *source, Qt::DropAction proposed,
              Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
// Hands a drop to the pane's file operations; sets the event's action and acceptance.
bool drop(DirectoryModel *pane, QDropEvent *event, const QString &folder);
// Accepts a drag over the view when it carries files.
bool accepts(const QMimeData *mime);
void enter(QDragEnterEvent *event);
// A drag over `folder` (empty where nothing may be dropped) takes the action a drop there would.
// The drag's paths are read once per drag, and the action over a folder is worked out once per
// drag, pane and folder, not on every move of the pointer; until the devices it needs are
// known (a worker looks), the drag shows a copy.
void move(DirectoryModel *pane, QDragMoveEvent *event, const QString &folder);
// How many times a drag's action over a folder was worked out (once per drag, pane, folder,
// keys held, source and proposal).
int choicesMade();

}
