#include "browser/model/PaneUndo.h"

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
    if (undo)
        undo();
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
