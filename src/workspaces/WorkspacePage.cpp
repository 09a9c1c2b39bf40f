#include "workspaces/WorkspacePage.h"

#include "workspaces/Workspaces.h"

#include <QDir>

WorkspacePage::WorkspacePage(const QUuid &workspace, Workspaces &store, Defaults &tabDefaults,
                             WorkspaceSpotlight spotlight, Loader loader, QObject *parent)
    : QObject(parent)
    , m_workspaceID(workspace)
    , m_store(store)
    , m_tabDefaults(tabDefaults)
    , m_spotlight(std::move(spotlight))
    , m_loader(std::move(loader))
    , m_home(QDir::homePath())
{
}

WorkspacePage::~WorkspacePage() = default;
