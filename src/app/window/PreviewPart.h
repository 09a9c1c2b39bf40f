#pragma once

// Puts the preview pane beside the folder view of a browser pane (when the pane shows its
// preview and something is picked). Safe to call more than once. Main thread.
namespace PreviewPart {

void install();

}
