#pragma once

// The desktop's font configuration (fontconfig's files and font caches) takes several
// milliseconds to read, and the first text the window lays out waits for it. Started first
// thing, it is read on a worker while the program makes its first window; Qt's own reading
// then finds it done. It is the same configuration Qt would read, so nothing drawn changes.
namespace FontConfigWarmUp {

// Starts the reading and returns at once; the library is the one Qt already loaded.
void start();

}
