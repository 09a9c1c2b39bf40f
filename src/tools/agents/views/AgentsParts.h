#pragma once

// Installs the AI Agents page for every window (the sidebar's AI Agents row opens it).
// Called once by app/main.cpp before the first window.
void registerAgentsParts();
