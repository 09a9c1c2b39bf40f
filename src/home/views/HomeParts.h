#pragma once

class ContentState;
class HomeSearch;

// Registers the Home page for every browser window: each window keeps one HomeSearch for
// its life (the toolbar's field on Home edits the same text), and new windows open on Home
// while that setting is on. Called once from app/main.cpp before the first window.
void registerHomeParts();

// The window's Home search, made on first use and kept while the window lives.
HomeSearch &homeSearchOf(ContentState &window);
