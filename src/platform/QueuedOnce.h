#pragma once

#include <functional>

class QObject;

// One call on a later turn of the event loop, however often it is asked for before then: a
// burst of change signals rebuilds a view once. Main thread.
namespace QueuedOnce {

// Queues `run` unless a call is already waiting. `queued`, a member of `owner`, says whether
// one is; a caller that does the work sooner clears it, and the waiting call is then
// skipped. The call is dropped with its owner.
void ask(QObject *owner, bool &queued, std::function<void()> run);

}
