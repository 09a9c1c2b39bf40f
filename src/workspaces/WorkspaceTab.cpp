/*
 * Decides which tabs a workspace page offers and remembers the chosen one per workspace in a
 * single settings dictionary. The kTabs table ties each tab to its stored name and its
 * translatable title, and both directions of the conversion read it. Load, save and forgetOthers
 * share one way of writing an id as a key. The overview is the answer whenever nothing usable is
 * stored, so it needs no entry.
 */
#include "workspaces/WorkspaceTab.h"

#include "platform/Defaults.h"

#include <QCoreApplication>

namespace {

struct TabRow {
    WorkspaceTab tab;
    const char *raw;
    const char *title;
    const char *comment;
};

// The raw names are written to the settings, so changing one makes tabs saved under it load as the
// overview. The overview has to stay first, because rowOf falls back to the first row.
constexpr TabRow kTabs[] = {
    {WorkspaceTab::overview, "overview", QT_TRANSLATE_NOOP("WorkspaceTab", "Overview"), "Workspace tab: everything in the workspace"},
    {WorkspaceTab::folders, "folders", QT_TRANSLATE_NOOP("WorkspaceTab", "Folders"), "Workspace tab: only its folders"},
    {WorkspaceTab::images, "images", QT_TRANSLATE_NOOP("WorkspaceTab", "Images"), "Workspace tab: only the images added to it"},
    {WorkspaceTab::documents, "documents", QT_TRANSLATE_NOOP("WorkspaceTab", "Documents"), "Workspace tab: only the documents added to it"},
    {WorkspaceTab::links, "links", QT_TRANSLATE_NOOP("WorkspaceTab", "Links"), "Workspace tab: only its saved links"},
};

const TabRow &rowOf(WorkspaceTab tab)
{
    for (const TabRow &row : kTabs) {
        if (row.tab == tab)
            return row;
    }
    return kTabs[0];
}

// Upper case without braces is the one form of the dictionary keys. Keys are compared as text, so
// load and save must both go through here.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

}

QString WorkspaceTabs::rawValue(WorkspaceTab tab)
{
    return QString::fromLatin1(rowOf(tab).raw);
}

std::optional<WorkspaceTab> WorkspaceTabs::fromRawValue(const QString &raw)
{
    for (const TabRow &row : kTabs) {
        if (raw == QLatin1String(row.raw))
            return row.tab;
    }
    return std::nullopt;
}

QString WorkspaceTabs::title(WorkspaceTab tab)
{
    const TabRow &row = rowOf(tab);
    // The comment is part of the lookup together with the title, so both must match what the
    // translations were made from.
    return QCoreApplication::translate("WorkspaceTab", row.title, row.comment);
}

// Tabs come in the fixed order below, not the order of the counts. Folders 2 and links 1 give
// overview, folders, links; folders 2 alone gives nothing, as the overview would show the same.
QList<WorkspaceTab> WorkspaceTabs::shown(const QMap<WorkspaceTab, int> &counts)
{
    QList<WorkspaceTab> taken;
    for (const WorkspaceTab tab : {WorkspaceTab::folders, WorkspaceTab::images, WorkspaceTab::documents, WorkspaceTab::links}) {
        if (counts.value(tab, 0) > 0)
            taken.append(tab);
    }
    if (taken.size() < 2)
        return {};
    taken.prepend(WorkspaceTab::overview);
    return taken;
}

// Needed when the remembered tab's last item has gone: the page then shows the overview rather
// than a tab it no longer offers.
WorkspaceTab WorkspaceTabs::resolved(WorkspaceTab tab, const QList<WorkspaceTab> &shown)
{
    return shown.contains(tab) ? tab : WorkspaceTab::overview;
}

WorkspaceTab WorkspaceTabs::load(const QUuid &workspace, const Defaults &defaults)
{
    const QVariantMap tabs = defaults.dictionary(QString::fromLatin1(kKey)).value_or(QVariantMap());
    const QVariant value = tabs.value(idText(workspace));
    // A missing entry and one of another type both end here; a string that names no tab is caught
    // by the fallback below.
    if (value.typeId() != QMetaType::QString)
        return WorkspaceTab::overview;
    return fromRawValue(value.toString()).value_or(WorkspaceTab::overview);
}

// Reads the whole dictionary, changes one entry and writes it back, so the other workspaces' tabs
// are kept.
void WorkspaceTabs::save(WorkspaceTab tab, const QUuid &workspace, Defaults &defaults)
{
    QVariantMap tabs = defaults.dictionary(QString::fromLatin1(kKey)).value_or(QVariantMap());
    // Removing the entry is enough, since load answers the overview without one.
    if (tab == WorkspaceTab::overview)
        tabs.remove(idText(workspace));
    else
        tabs.insert(idText(workspace), rawValue(tab));
    defaults.setDictionary(QString::fromLatin1(kKey), tabs);
}

void WorkspaceTabs::forgetOthers(const QList<QUuid> &kept, Defaults &defaults)
{
    const std::optional<QVariantMap> stored = defaults.dictionary(QString::fromLatin1(kKey));
    if (!stored)
        return;
    QVariantMap tabs = *stored;
    QSet<QString> keep;
    for (const QUuid &id : kept)
        keep.insert(idText(id));
    for (auto it = tabs.begin(); it != tabs.end();) {
        // The key is parsed and written again in the common form, so a lower-case spelling of a
        // kept id is kept too. A key that isn't an id is compared as it stands, matches nothing in
        // the set and is dropped.
        const QUuid id = QUuid::fromString(it.key());
        // Erasing returns the next entry; stepping on from the erased one would be invalid.
        it = keep.contains(id.isNull() ? it.key() : idText(id)) ? std::next(it) : tabs.erase(it);
    }
    // Settings are written only when an entry was dropped, so an ordinary start changes nothing.
    if (tabs != *stored)
        defaults.setDictionary(QString::fromLatin1(kKey), tabs);
}
