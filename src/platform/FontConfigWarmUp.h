#pragma once

// The desktop's font configuration (fontconfig's files and font caches) takes several
// milliseconds to read, and Qt's list of the installed fonts as long again to fill; the first
// text the window lays out waits for both. Started first thing, they are read on a worker while
// the program makes its first window; Qt's own reading then finds them done. It is the same
// configuration and the same list Qt would read, so nothing drawn changes.
namespace FontConfigWarmUp {

// Starts reading the configuration and returns at once; the library is the one Qt already
// loaded. Before the application object is made.
void start();

// Starts filling Qt's font database (the installed families, what every text is matched
// against) on the same worker and returns at once. Once the application object is made, main
// thread; a first text laid out meanwhile waits for the list the worker is filling.
void fillDatabase();

}
