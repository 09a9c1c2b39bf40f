#include "browser/model/PaneUndo.h"

namespace {

// A stack cannot drop a command from its middle, so it is built again from the pane
// changes still to undo. Pushing one again changes no file (its redo does nothing). A
// stack that holds other commands, or changes to redo, is left as it is: the spent command
// is obsolete and leaves at its turn.
void dropSpent(QUndoStack *stack)
{
    if (!stack || stack->index() != stack->count())
        return;
    QList<std::pair<std::shared_ptr<PaneUndoEntry>, QString>> kept;
    for (int i = 0; i < stack->count(); ++i) {
        const auto *command = dynamic_cast<const PaneUndoCommand *>(stack->command(i));
        if (!command)
            return;
        if (!command->entry()->spent)
            kept.append({command->entry(), command->text()});
    }
    if (kept.size() == stack->count())
        return;
    stack->clear();
    for (const auto &[entry, text] : std::as_const(kept))
        stack->push(new PaneUndoCommand(entry, text));
}

}

void PaneUndoEntry::run()
{
    if (spent)
        return;
    if (stack && command && stack->index() > 0 && stack->command(stack->index() - 1) == command) {
        stack->undo();
        return;
    }
    spent = true;
    if (command)
        command->setObsolete(true);
    dropSpent(stack);
    if (undo)
        undo();
}

void PaneUndoEntry::retire()
{
    if (spent)
        return;
    spent = true;
    if (command)
        command->setObsolete(true);
    dropSpent(stack);
}

PaneUndoCommand::PaneUndoCommand(std::shared_ptr<PaneUndoEntry> entry, const QString &text)
    : m_entry(std::move(entry))
{
    setText(text);
    m_entry->command = this;
}

PaneUndoCommand::~PaneUndoCommand()
{
    if (m_entry->command == this)
        m_entry->command = nullptr;
}

void PaneUndoCommand::undo()
{
    setObsolete(true);
    if (m_entry->spent)
        return;
    m_entry->spent = true;
    if (m_entry->undo)
        m_entry->undo();
}
