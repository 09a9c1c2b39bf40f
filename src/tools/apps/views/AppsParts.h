#pragma once

// Puts the applications features into the program: the Open In commands (the File menu's
// "openInTerminal" and "openInEditor" handlers and the item menus' Open In lines), the
// item menus' Open With submenu with its application chooser, and Share's "Send by email".
// Called by the program's start-up before the first window; calling again installs the
// same again.
void registerAppsParts();
