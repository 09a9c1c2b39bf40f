#pragma once

#include <Qt>

class DirectoryModel;

// The keys Peek takes while it shows: Return and Enter open the shown file, Space and
// Escape close, Left and Right move. Never with Ctrl, Alt or Meta held (Shift does not
// matter); while a text field has the keys, only Escape.
namespace PeekKeys {

// A widget inside Peek that has Escape's own use for now (a copy to cancel) sets this
// property to true; Escape then goes to it instead of closing Peek.
inline constexpr char kTakesEscape[] = "quendoTakesEscape";
// A widget inside Peek that has a use for Left or Right just now (a tree with a folder to
// open or close) lists those keys in this property, a QList<int>; they then go to it
// instead of moving Peek.
inline constexpr char kTakesKeys[] = "quendoTakesKeys";

// Does what the key asks of the pane's Peek; whether Peek took it.
bool handle(int key, Qt::KeyboardModifiers modifiers, bool textHasFocus, DirectoryModel &model);

}
