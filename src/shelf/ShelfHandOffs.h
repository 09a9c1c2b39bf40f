#pragma once

// Installs the drop shelf's model, the Quick Access pick and the recent folders as the
// browser windows' hand-offs (WindowHandOffs). Called once at start-up, before the first
// window; tests call it after they make a fresh home.
namespace ShelfHandOffs {

void install();

}
