/*
 * Holds the pending window request in one shared object and emits pendingChanged when setPending()
 * stores a different value; passing none clears it.
 */
#include "app/WindowRequests.h"

#include "platform/AssignChanged.h"
#include "platform/SharedInstances.h"

WindowRequests &WindowRequests::shared()
{
    static WindowRequests *instance = nullptr;
    return SharedInstances::held(instance, [] { return new WindowRequests; });
}

void WindowRequests::setPending(const std::optional<WindowRequest> &request)
{
    assignChanged(this, m_pending, request, &WindowRequests::pendingChanged);
}
