#pragma once

#include <QtGlobal>

#include <functional>

// Worker results reach the main thread through one queue, taken a slice at a time: once
// the results of one pass of the event loop have run kSliceNs, the rest wait for the next
// pass, after the input and painting that came meanwhile. However many results finish at
// once, none of them holds a turn long with the others; and none runs before an event
// posted ahead of it.
namespace Arrivals {

// How long one slice runs results before it lets other events in (the result in hand
// always finishes).
constexpr qint64 kSliceNs = 8'000'000;

// Runs `result` on the main thread after the results posted before it. Any thread; the
// result checks for itself that whoever asked still wants it.
void post(std::function<void()> result);

}
