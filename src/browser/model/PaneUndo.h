#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <memory>

// The program's one undo engine. Every undoable change, whichever pane or page made it, is
// one step on its window's undo stack, in the order the user acted, and the toast that
// reports the change offers the same step: whichever road undoes it first wins and the
// other then finds it undone, so a step acts once and Edit › Undo never names a change
// already undone. A step that can be redone stays on the stack for Redo when undone; one
// that cannot leaves it. After every undo or redo, by any road, the stack's announcer (the
// window) hears of it, so an undo whose effect is off screen is never silent.
struct PaneUndoEntry : std::enable_shared_from_this<PaneUndoEntry> {
    // Where the step reports its own undo, so the window need not say it again: nowhere,
    // on the toast of the pane in `reporter`, or on the Bookmarks page's toast.
    enum class Report : quint8 { none, pane, bookmarks };

    QString name; // the action's name, as Edit › Undo shows it ("Save Link")
    std::function<void()> undo;
    std::function<void()> redo; // empty: the step cannot be redone
    Report report = Report::none;
    QPointer<QObject> reporter;
    bool spent = false; // undone, and not redone since
    // The places the undo puts back from (items in the Trash) that are still there: each one
    // deleted for good is struck off, and the step is retired with the last (retireNeeding).
    QStringList needs;
    QPointer<QUndoStack> stack;
    QUndoCommand *command = nullptr; // on `stack` while it is there

    bool canRedo() const { return bool(redo); }
    // Undoes the step once. Through the stack when it is the stack's next undo, so the stack
    // stays in step; otherwise directly, and the stack is rebuilt without it (or with it
    // as the next redo).
    void run();
    // The change can no longer be undone (what it would put back is gone for good): it is
    // spent without running, and its command leaves the stack when the stack allows.
    void retire();
    // Redoes an undone step once, the same way.
    void runRedo();
};

class PaneUndoCommand final : public QUndoCommand {
public:
    PaneUndoCommand(std::shared_ptr<PaneUndoEntry> entry, const QString &text);
    ~PaneUndoCommand() override;
    void undo() override;
    void redo() override; // the first redo, at the push, does nothing: the change is made
    const std::shared_ptr<PaneUndoEntry> &entry() const { return m_entry; }

private:
    std::shared_ptr<PaneUndoEntry> m_entry;
    bool m_pushed = false;
};

namespace PaneUndo {

// A step for a change just made, put on `stack` (none: only its toast holds it).
std::shared_ptr<PaneUndoEntry> record(QUndoStack *stack, const QString &name, std::function<void()> undo,
                                      std::function<void()> redo = {});
// Puts an entry made elsewhere on `stack`.
void push(QUndoStack *stack, const std::shared_ptr<PaneUndoEntry> &entry);

// Strikes the places in `deleted` (deleted for good) off the steps that need them and retires
// each step left with none, so Edit › Undo no longer offers what cannot be put back.
void retireNeeding(const QStringList &deleted);

// Heard after each undo (`undone` true) or redo of a step of `stack`, whichever road ran it.
using Announcer = std::function<void(const std::shared_ptr<PaneUndoEntry> &step, bool undone)>;
void setAnnouncer(QUndoStack *stack, Announcer announcer);

// Tells the holders of toasts that a step was undone or redone, so a toast whose button no
// longer applies goes.
class Steps : public QObject {
    Q_OBJECT
public:
    static Steps &shared();
Q_SIGNALS:
    void changed(const PaneUndoEntry *step);
};

}
