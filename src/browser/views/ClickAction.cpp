/*
 * Turns a click into one action by order of precedence: renaming beats everything, a second click
 * beats the modifier keys, and Shift beats Ctrl, which then only makes the range additive.
 */
#include "browser/views/ClickAction.h"

ClickAction classifyClick(bool renamingThisItem, int clickCount, Qt::KeyboardModifiers modifiers)
{
    if (renamingThisItem)
        return ClickAction::Ignore;
    // Only the second click opens; a third click selects again.
    if (clickCount == 2)
        return ClickAction::Open;
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    if (modifiers.testFlag(Qt::ShiftModifier))
        return command ? ClickAction::RangeAdding : ClickAction::Range;
    return command ? ClickAction::Toggle : ClickAction::Select;
}
