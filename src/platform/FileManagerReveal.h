#pragma once

#include <QStringList>

// "Show in File Manager": the desktop's file manager, reached over its standard
// org.freedesktop.FileManager1 interface on the session bus. Main thread.
namespace FileManagerReveal {

// Shows the items in the file manager; nothing happens when none answers.
void showItems(const QStringList &paths);
// Whether a file manager answers (running, or started on demand); false until ask() hears.
bool answers();
// Asks the bus once, without waiting.
void ask();

}
