#pragma once

#include "settings/GuideKey.h"
#include "tools/agents/AgentKind.h"
#include "tools/packages/Package.h"
#include "tools/usage/Usage.h"
#include "tools/packages/PackageTool.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>

// The made-up data the tour's pictures show. Nothing here reads the user's files.
namespace TourSamples {

// Smart Clean.
struct CleanItem {
    QString name;
    qint64 bytes = 0;
};
enum class CleanKind { developerCaches, installers, oldDownloads, duplicates, bigFiles };
struct CleanSuggestion {
    CleanKind kind;
    QString title;
    QList<CleanItem> items;
    qint64 bytes() const;
    bool safe() const; // caches, installers and duplicates come first, in the safe row
};
const QList<CleanSuggestion> &cleanSuggestions();
qint64 cleanCouldFree();
qint64 cleanSectionBytes(bool safe);
inline constexpr qint64 kDiskTotal = 994'660'000'000;
inline constexpr qint64 kDiskAvailable = 212'400'000'000;

// Token usage of the AI Agents page: a week of days, Claude Code and Codex.
struct UsageDay {
    qint64 claude = 0;
    qint64 codex = 0;
    qint64 total() const { return claude + codex; }
};
const std::array<UsageDay, 7> &usageDays();
qint64 usageTotal();
qint64 usageClaude();
qint64 usageCodex();

// The week of usage as the usage card's bars take it: one slot a day ending today, from the
// clock's day at first use, kept for the run.
QDateTime usageNow();
const QList<UsageSlot> &usageSlots();

// The servers on localhost, the projects and the MCP servers of the AI Agents page.
struct LocalServer {
    int port = 0;
    QString label;
    std::optional<QString> project;
    std::optional<QString> detail;
};
const QList<LocalServer> &localServers();
struct AgentProject {
    QString name, line;
    QList<AgentKind> agents;
    QString stats;
    std::optional<int> port;
    bool home = false;
};
const QList<AgentProject> &agentProjects();
struct McpUser {
    AgentKind agent;
    QString place;
};
struct McpCard {
    QString name;
    bool online = false;
    QString how;
    QList<McpUser> users;
};
const QList<McpCard> &mcpCards();

// The Installed page, with the Installed page's own tools, names and colours.
using PackageTool = ::PackageTool;
QString toolName(PackageTool tool);
quint32 toolColour(PackageTool tool);
struct ToolTotal {
    PackageTool tool;
    int count = 0;
    qint64 size = 0;
};
const QList<ToolTotal> &toolTotals();
int packageCount();
qint64 packageBytes();

struct PackageRow {
    QString name, version, summary;
    PackageTool tool;
    Package::Reason reason; // written on its chip by the Installed page's own words
    QString installed;
    qint64 size = 0;
};
const QList<PackageRow> &packageRows();
// Width of a size bar (track 56 points) for a row of `size` among rows whose largest is `largest`.
double sizeBarWidth(qint64 size, qint64 largest);

// Workspace contents, one entry per example workspace.
struct WsFolder {
    QString name, place, placeSymbol;
    int items = 0;
    QString size;
};
struct WsPicture {
    QString name, detail, symbol;
    double width = 0;
    quint32 top = 0, bottom = 0;
};
struct WsDocument {
    QString name, ext, detail, size;
};
struct WsLink {
    QString title, host, saved, letter;
    quint32 colour = 0;
};
struct WsContents {
    QList<WsFolder> folders;
    QList<WsPicture> pictures;
    QList<WsDocument> documents;
    QList<WsLink> links;
};
inline constexpr std::size_t kWorkspaceContentCount = 3;
const std::array<WsContents, kWorkspaceContentCount> &workspaceContents();
// The place and time lines of a document's detail ("Downloads · yesterday").
QStringList detailParts(const QString &detail);

// The feature grid of the last page.
struct Feature {
    QString picture; // dual, git, markdown, …
    QString name;
    QString line;
    std::optional<GuideKey> key; // shown as the guide shows it; none for a tile without one
};
const QList<Feature> &features();

// Bookmarks.
struct TourLink {
    QString title, site, symbol;
    int collection = -1;
    quint32 base = 0;
    bool favourite = false;
};
const QList<TourLink> &bookmarkLinks();
const TourLink &pastedLink();
QString pastedAddress();

}
