#pragma once

// Hands the preview pane and Peek the archive views. Called once at start-up.
void registerArchiveViews();
