/*
 * Wraps the installed lookups so that callers need not test them: calling an unset std::function
 * throws, so each finder checks first and gives an empty answer instead. The folders of a
 * workspace and the two watch functions have no such wrapper, and whoever calls those fields must
 * test them first.
 */
#include "browser/lookups/StoreLookups.h"

#include "platform/SharedInstances.h"

namespace {
// The first of the preset workspace colours, used until the workspace store answers.
constexpr quint32 kFirstPresetColour = 0x3B82F6;
}

StoreLookups &StoreLookups::shared()
{
    static StoreLookups *instance = nullptr;
    return SharedInstances::held(instance, [] { return new StoreLookups; });
}

std::optional<StoreLookups::WorkspaceInfo> StoreLookups::findWorkspace(const QUuid &id) const
{
    return workspace ? workspace(id) : std::nullopt;
}

QList<StoreLookups::WorkspaceInfo> StoreLookups::active() const
{
    return activeWorkspaces ? activeWorkspaces() : QList<WorkspaceInfo>();
}

// There is no empty answer here: a new workspace needs some colour, so the first preset stands in.
quint32 StoreLookups::newWorkspaceColour() const
{
    return nextWorkspaceColour ? nextWorkspaceColour() : kFirstPresetColour;
}

std::optional<QString> StoreLookups::findCollectionName(const QUuid &id) const
{
    return collectionName ? collectionName(id) : std::nullopt;
}

std::optional<QString> StoreLookups::findPhoneName(const QString &id) const
{
    return phoneName ? phoneName(id) : std::nullopt;
}

QList<StoreLookups::LinkInfo> StoreLookups::links() const
{
    return savedLinks ? savedLinks() : QList<LinkInfo>();
}

QStringList StoreLookups::recentFolderPaths() const
{
    return recentFolders ? recentFolders() : QStringList();
}

QString StoreLookups::descriptionOf(const QUuid &workspace) const
{
    return workspaceDescription ? workspaceDescription(workspace) : QString();
}
