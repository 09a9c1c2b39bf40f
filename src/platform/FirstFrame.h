#pragma once

#include <QObject>

#include <functional>

// Whether the program's first window has been drawn yet, for work that can wait for it (the
// pictures of files, readings the first window does not show): started before, it would
// compete with that window's making for the processor. Only the program's start says a
// first frame is coming (expect()); anywhere else (tests, small programs) it counts as
// drawn. Main thread.
namespace FirstFrame {

// A first window is on its way: work given to whenDrawn() waits until drawn() is called.
void expect();
// The first window has been drawn: the waiting work runs, in the order given.
void drawn();
bool isDrawn();
// Runs `work` once the first window has been drawn (at once if it has), unless `context`
// has gone by then.
void whenDrawn(QObject *context, std::function<void()> work);

}
