#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP (logout) end the program the way Quit does, so that what is
// still waiting to be written (settings changed a moment ago) is written first. The signal
// handler only writes a byte to a socket pair; the main thread reads it and runs the
// reaction, by default QCoreApplication::quit(). Main thread only; once per program.
namespace QuitSignals {

// Installs the handlers. `react` replaces quitting (tests).
void install(std::function<void()> react = {});

}
