/*
 * Holds callbacks until the first window is drawn: expect() closes the gate, whenDrawn() queues
 * behind it, and drawn() opens it and runs the queue, all on one shared state.
 */
#include "platform/FirstFrame.h"

#include <QPointer>

#include <vector>

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct FirstFrameState {
    bool expected = false;
    bool drawn = false;
    std::vector<Waiting> waiting;
};

FirstFrameState &firstFrame()
{
    static FirstFrameState state;
    return state;
}

}

namespace FirstFrame {

void expect()
{
    FirstFrameState &state = firstFrame();
    state.expected = true;
    state.drawn = false;
}

void drawn()
{
    FirstFrameState &state = firstFrame();
    if (state.drawn)
        return;
    // Set before the queue runs, so work that itself calls whenDrawn() runs at once instead of
    // joining a list already taken.
    state.drawn = true;
    const std::vector<Waiting> waiting = std::move(state.waiting);
    state.waiting.clear();
    for (const Waiting &one : waiting)
        if (one.context)
            one.work();
}

bool isDrawn()
{
    const FirstFrameState &state = firstFrame();
    return state.drawn || !state.expected;
}

void whenDrawn(QObject *context, std::function<void()> work)
{
    if (isDrawn()) {
        work();
        return;
    }
    firstFrame().waiting.push_back({context, std::move(work)});
}

}
