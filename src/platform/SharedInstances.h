#pragma once

#include <functional>

// App-wide stores are created on first use through a static shared(). Each registers how
// to destroy itself here, so a test can start from a clean slate with a fresh home.
namespace SharedInstances {
// Called by a shared() right after it creates its instance.
void registerReset(std::function<void()> reset);
// Destroys every shared instance, newest first. Tests only.
void resetAll();

// The instance a shared() hands out: made by `make` on first use, destroyed and forgotten
// again by resetAll.
template <typename T, typename Make>
T &held(T *&instance, Make make)
{
    if (!instance) {
        instance = make();
        registerReset([&instance] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}
}
