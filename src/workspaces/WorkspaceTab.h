#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

class Defaults;

// The tabs of a workspace page, and the tab last chosen per workspace (settings key
// "workspaceTabs": workspace id → tab name; the overview is never stored).
enum class WorkspaceTab : quint8 { overview, folders, images, documents, links };

namespace WorkspaceTabs {

inline constexpr WorkspaceTab kAll[] = {WorkspaceTab::overview, WorkspaceTab::folders, WorkspaceTab::images,
                                        WorkspaceTab::documents, WorkspaceTab::links};
inline constexpr const char *kKey = "workspaceTabs";

QString rawValue(WorkspaceTab tab);
std::optional<WorkspaceTab> fromRawValue(const QString &raw);
QString title(WorkspaceTab tab);
// The tabs a page offers for these counts: none when fewer than two kinds are present,
// else the overview and each kind present.
QList<WorkspaceTab> shown(const QMap<WorkspaceTab, int> &counts);
// `tab` when shown offers it, else the overview.
WorkspaceTab resolved(WorkspaceTab tab, const QList<WorkspaceTab> &shown);
WorkspaceTab load(const QUuid &workspace, const Defaults &defaults);
void save(WorkspaceTab tab, const QUuid &workspace, Defaults &defaults);
// Drops the entries of workspaces not in `kept` (the memory of deleted workspaces).
void forgetOthers(const QList<QUuid> &kept, Defaults &defaults);

}
