#include "app/WindowRequests.h"

#include "platform/SharedInstances.h"

WindowRequests &WindowRequests::shared()
{
    static WindowRequests *instance = nullptr;
    if (!instance) {
        instance = new WindowRequests;
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

void WindowRequests::setPending(const std::optional<WindowRequest> &request)
{
    if (request == m_pending)
        return;
    m_pending = request;
    Q_EMIT pendingChanged();
}
