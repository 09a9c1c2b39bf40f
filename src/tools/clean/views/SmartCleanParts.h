#pragma once

// Registers the Smart Clean page for every browser window: each window's content keeps one
// Smart Clean model for its life, and its page draws it. Called once from app/main.cpp
// before the first window; the sidebar's tool, the Go menu and the requests that open
// Smart Clean turn on with it.
void registerSmartCleanParts();
