#pragma once

#include <QObject>

#include <functional>

// The window's commands the menus reach: whether the sidebar shows, and four actions the
// window content fills in (each does nothing until then). One per browser window. Main
// thread only.
class WindowCommands : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit WindowCommands(QObject *parent = nullptr) : QObject(parent) {}

    bool sidebarShown() const { return m_sidebarShown; }
    void setSidebarShown(bool shown)
    {
        if (shown == m_sidebarShown)
            return;
        m_sidebarShown = shown;
        Q_EMIT sidebarShownChanged();
    }

    Action toggleSidebar = [] {};
    Action search = [] {};
    Action showSmartClean = [] {};
    Action quickSwitch = [] {};

Q_SIGNALS:
    void sidebarShownChanged();

private:
    bool m_sidebarShown = true;
};
