#pragma once

// Gives the motion demo of the settings the icon view's own folder card and size caption,
// so each motion card shows the folders as the icon view draws them. Called once by the
// program's start-up.
#include "browser/views/TilePainter.h"

namespace DemoFolderCards {

void install();
// The measures the demo's cards are drawn with: the icon view's small card.
TilePainter::Metrics metrics();

}
