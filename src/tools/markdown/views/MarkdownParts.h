#pragma once

class QWidget;

// Installs the Markdown page into the program: the page every window shows for an open
// Markdown file, the panes' question whether a file has unsaved text, and the question on
// Quit while drafts exist. Called once by app/main.cpp before the first window.
void registerMarkdownParts();

namespace MarkdownQuit {
// Asks what to do with the drafts of the run (Save All, Don't Save, Cancel) when there are
// any; true when quitting may go on. Saving failures keep the program open and say why.
bool mayQuit(QWidget *parent);
}
