#pragma once

#include <Qt>

// What a click on an item does to the pane's selection, sorted out from the click count
// and the modifier keys (Ctrl stands for the other platform's Command).
enum class ClickAction {
    Ignore,      // the item's name is being edited: the click belongs to the rename field
    Select,      // the item alone
    Toggle,      // Ctrl: add the item or take it out
    Range,       // Shift: the rows from the anchor to the item
    RangeAdding, // Shift+Ctrl: that range added to the selection
    Open,        // the second click of a double-click
};

ClickAction classifyClick(bool renamingThisItem, int clickCount, Qt::KeyboardModifiers modifiers);
