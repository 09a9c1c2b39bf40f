/*
 * Recognises and retires the sample workspace, and supplies its folder path, example links and
 * tips. remove() compares what the workspace holds now with that fixed content: links that match
 * are deleted, and the workspace follows unless a foreign link or item turns up. Saved links are
 * reached through the hooks in Links, which may be unset, so each is tested before it is called.
 */
#include "workspaces/SampleWorkspace.h"

#include "settings/AppSettings.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString tipText(const char *source, const char *comment)
{
    return QCoreApplication::translate("SampleWorkspace", source, comment);
}

}

SampleWorkspace::Links &SampleWorkspace::Links::shared()
{
    // One instance for the whole program, handed out by reference, so hooks assigned here are seen
    // by later callers.
    static Links links;
    return links;
}

QString SampleWorkspace::folder()
{
    static const QString path = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quendo/Sample Workspace"));
    return path;
}

// remove() recognises its links by equality with these, so a link stored under a different address
// counts as the user's.
QList<QUrl> SampleWorkspace::exampleLinks()
{
    // Addresses of the domains kept for documentation, so no real company is named.
    static const QList<QUrl> links = {QUrl(QStringLiteral("https://example.com/acme/brand-guide")),
                                      QUrl(QStringLiteral("https://example.org/sample-workspace"))};
    return links;
}

bool SampleWorkspace::isSample(const QUuid &workspace, const AppSettings &settings)
{
    // With no id stored the optional is empty and equals no id, not even a null one.
    return settings.sampleWorkspaceID() == workspace;
}

void SampleWorkspace::remove(AppSettings &settings, Workspaces &store, const Links &links, const QString &sampleFolder)
{
    const std::optional<QUuid> id = settings.sampleWorkspaceID();
    if (!id)
        return;
    // Forgotten first, so a stored id is acted on once whatever follows.
    settings.setSampleWorkspaceID(std::nullopt);

    const QList<Link> placed = links.inWorkspace ? links.inWorkspace(*id) : QList<Link>();
    QList<QUuid> own;
    for (const Link &link : placed) {
        // An example link that the user also put in a collection or a second workspace is in use,
        // so it is kept and counts as theirs.
        if (exampleLinks().contains(link.url) && link.collections == 0 && link.workspaces == QList<QUuid>{*id})
            own.append(link.id);
    }
    if (links.remove)
        links.remove(own);

    // Equal sizes mean that every placed link was the sample's own. With three placed and two of
    // them own, those two are gone by now but the workspace stays.
    const Workspace *w = store.find(*id);
    if (!w || placed.size() != own.size())
        return;
    // The closing slash keeps a sibling such as "Sample Workspace 2" from matching, and cleaning
    // both sides resolves any ".." before the comparison.
    const QString prefix = QDir::cleanPath(sampleFolder) + QLatin1Char('/');
    for (const WorkspaceItem &item : w->folders + w->files + w->pins) {
        if (!QDir::cleanPath(item.path()).startsWith(prefix))
            return; // the user added something of their own
    }
    store.remove(*id);
}

QList<SampleWorkspace::Tip> SampleWorkspace::tips()
{
    const char *const titleComment = "A tip's title on the sample workspace's tips card";
    return {
        {tipText("Folders from anywhere", titleComment),
         tipText("Acme Brand, Contracts and Acme Shared could be anywhere on your computer. A workspace puts them in one "
                 "place; nothing moves.",
                 "A tip on the sample workspace; Acme Brand, Contracts and Acme Shared are folder names to keep")},
        {tipText("Pin what you open most", titleComment),
         tipText("The brief and the timeline sit at the top: one click away. Right-click any file here › Pin to Top.",
                 "A tip on the sample workspace; Pin to Top is the right-click menu's command")},
        {tipText("Links live here too", titleComment),
         tipText("Copy a link in your browser, then Ctrl+V on this page: it's saved with the project.",
                 "A tip on the sample workspace")},
        {tipText("Search across all of it", titleComment),
         tipText("The search field at the top right looks in every folder of the workspace at once.",
                 "A tip on the sample workspace")},
        {tipText("Done? Archive it", titleComment),
         tipText("⋯ › Archive Workspace takes a finished project out of the sidebar. Nothing is deleted.",
                 "A tip on the sample workspace; Archive Workspace is the command of the ⋯ menu")},
    };
}
