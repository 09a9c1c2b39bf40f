#pragma once

// Features whose views are built by parts of the program that may not be in it yet: Peek,
// the preview pane, Insights, the pane grid (dual pane, layouts, swapping) and the item
// menu. A feature installs itself when the program registers its parts; until then every
// control that would show it (menu items, toolbar and retro buttons, keys, the cards'
// buttons) is greyed out or left out, never enabled without effect. Main thread only.
namespace InstalledFeatures {

enum class Feature { peek, previewPane, insights, paneGrid, itemMenu };

void install(Feature feature);
void remove(Feature feature);
bool has(Feature feature);

}
