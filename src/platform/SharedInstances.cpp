#include "platform/SharedInstances.h"

#include <vector>

namespace {
std::vector<std::function<void()>> &resets()
{
    static std::vector<std::function<void()>> list;
    return list;
}
}

void SharedInstances::registerReset(std::function<void()> reset)
{
    resets().push_back(std::move(reset));
}

void SharedInstances::resetAll()
{
    // Newest first: a store made later may hold on to one made before it.
    auto list = std::move(resets());
    resets().clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)();
}
