#pragma once

#include <Qt>

class DirectoryModel;

// The keys Peek takes while it shows: Return and Enter open the shown file, Space and
// Escape close, Left and Right move. Never with Ctrl, Alt or Meta held (Shift does not
// matter), never while a text field has the keys.
namespace PeekKeys {

// Does what the key asks of the pane's Peek; whether Peek took it.
bool handle(int key, Qt::KeyboardModifiers modifiers, bool textHasFocus, DirectoryModel &model);

}
