#pragma once

#include <QPointer>
#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <memory>

// One undoable change of a pane, reachable both from the window's undo stack and from the
// pane's toast. Whichever undoes it first wins; the other then finds it spent. Undoing
// registers no redo: the command leaves the stack when undone.
struct PaneUndoEntry {
    std::function<void()> undo;
    bool spent = false;
    QPointer<QUndoStack> stack;
    QUndoCommand *command = nullptr; // on `stack` while it is there

    // Runs the undo once. Through the stack when the command is its next undo, so the
    // stack stays in step; otherwise directly, and the command leaves the stack at once,
    // so Edit › Undo never names a change already undone.
    void run();
    // The change can no longer be undone (what it would put back is gone for good): it is
    // spent without running, and its command leaves the stack when the stack allows.
    void retire();
};

class PaneUndoCommand final : public QUndoCommand {
public:
    PaneUndoCommand(std::shared_ptr<PaneUndoEntry> entry, const QString &text);
    ~PaneUndoCommand() override;
    void undo() override;
    void redo() override {} // pushed after the change was made
    const std::shared_ptr<PaneUndoEntry> &entry() const { return m_entry; }

private:
    std::shared_ptr<PaneUndoEntry> m_entry;
};
