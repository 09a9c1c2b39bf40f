#pragma once

// Gives the motion demo of the settings the icon view's own folder card and size caption,
// so each motion card shows the folders as the icon view draws them. Called once by the
// program's start-up.
namespace DemoFolderCards {

void install();

}
