#pragma once

#include <QtGlobal>

#include <functional>

// Worker results reach the main thread through one queue, taken a slice at a time: a
// slice ends once it has run kSliceNs, and what is left waits for the next pass of the
// event loop, after the input and painting that came meanwhile. However many results
// finish at once, none of them holds a turn long with the others.
namespace Arrivals {

// How long one slice runs results before it lets other events in (the result in hand
// always finishes).
constexpr qint64 kSliceNs = 8'000'000;

// Runs `result` on the main thread after the results posted before it. Any thread; the
// result checks for itself that whoever asked still wants it.
void post(std::function<void()> result);

}
