#include "browser/menus/MenuFeatures.h"

#include "browser/model/DirectoryModel.h"

namespace MenuFeatures {

namespace {
Services &services()
{
    static Services instance;
    return instance;
}

template <typename F>
void take(F &mine, const F &given)
{
    if (given)
        mine = given;
}
}

void merge(const Services &given)
{
    Services &s = services();
    take(s.isInstalled, given.isInstalled);
    take(s.isEnabled, given.isEnabled);
    take(s.run, given.run);
    take(s.shortcut, given.shortcut);
    take(s.transfer, given.transfer);
    take(s.entryLines, given.entryLines);
    take(s.addToWorkspace, given.addToWorkspace);
}

void set(const Services &given)
{
    services() = given;
}

const Services &current()
{
    return services();
}

bool isInstalled(const QString &name)
{
    return services().isInstalled && services().isInstalled(name);
}

bool isEnabled(const QString &name, DirectoryModel &pane)
{
    return isInstalled(name) && services().isEnabled && services().isEnabled(name, pane);
}

void runOn(const QString &name, DirectoryModel &pane, const QSet<QString> &paths)
{
    if (!isInstalled(name) || !services().run)
        return;
    // Commands of other features act on the selection: the picked items become it.
    if (!paths.isEmpty() && pane.selection().paths() != paths)
        pane.selection().set(paths);
    if (isEnabled(name, pane))
        services().run(name, pane);
}

QKeySequence shortcut(const QString &action)
{
    return services().shortcut ? services().shortcut(action) : QKeySequence();
}

std::optional<QList<MenuLine>> entryLines(MenuEntry entry, DirectoryModel &pane, const QStringList &ordered)
{
    if (!services().entryLines)
        return std::nullopt;
    return services().entryLines(entry, pane, ordered);
}

bool addToWorkspace(const QUuid &workspace, DirectoryModel &pane, const QStringList &paths)
{
    const auto &add = services().addToWorkspace;
    if (!add || paths.isEmpty())
        return false;
    add(workspace, pane, paths);
    return true;
}

}
