/*
 * Makes the drafts behind the New Workspace and New Collection card, checks them and saves them
 * through hooks that the stores provide. A draft starts in newWorkspace or newCollection, is
 * judged by nameProblem and canSave while it is edited, and ends in commit, which asks canSave
 * once more. These functions keep no state of their own: what they need comes in with the draft
 * and the DraftStores passed to them.
 */
#include "browser/sidebar/SidebarDrafts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr int kCollectionNameLength = 40;

QString draftText(const char *source, const char *comment)
{
    return QCoreApplication::translate("SidebarDraft", source, comment);
}

}

// Built on first use with its hooks unset; until they are filled in, canSave answers false for
// both kinds.
DraftStores &DraftStores::shared()
{
    static DraftStores stores;
    return stores;
}

SidebarDraft SidebarDrafts::newWorkspace(const QList<QUrl> &folders, quint32 colour)
{
    SidebarDraft draft;
    draft.id = QUuid::createUuid();
    draft.kind = SidebarDraft::Kind::workspace;
    draft.colour = colour;
    draft.symbol = QStringLiteral("rectangle.stack");
    draft.start = SidebarDraft::Start::empty;
    draft.folders = folders;
    return draft;
}

SidebarDraft SidebarDrafts::newCollection(const std::optional<QUrl> &link)
{
    SidebarDraft draft;
    draft.id = QUuid::createUuid();
    draft.kind = SidebarDraft::Kind::collection;
    draft.symbol = QStringLiteral("rectangle.stack");
    draft.start = SidebarDraft::Start::empty;
    draft.link = link;
    return draft;
}

// Two folders, a file and a symbolic link give "Starts with 2 folders and 1 file. Nothing is
// moved." A path that no longer exists, or an address that is not a local file, is not counted.
QString SidebarDrafts::summary(const SidebarDraft &draft)
{
    if (draft.kind == SidebarDraft::Kind::collection)
        return {};
    int folders = 0;
    int files = 0;
    for (const QUrl &url : draft.folders) {
        const QFileInfo info(url.toLocalFile());
        // Tested before isDir and isFile, since those follow a link and would count its target.
        if (info.isSymLink())
            continue; // a link is neither
        // A package (a folder the desktop shows as one thing) counts as a folder, as the
        // workspace keeps it.
        if (info.isDir())
            ++folders;
        else if (info.isFile())
            ++files;
    }
    // One has its own text in place of a number put into the plural, so each form can be
    // translated whole.
    const QString folderText = folders == 1
        ? draftText("1 folder", "New Workspace card: it starts with one folder")
        : draftText("%1 folders", "New Workspace card: how many folders it starts with").arg(folders);
    const QString fileText = files == 1 ? draftText("1 file", "New Workspace card: it starts with one file")
                                        : draftText("%1 files", "New Workspace card: how many files it starts with").arg(files);
    if (folders > 0 && files > 0)
        return draftText("Starts with %1 and %2. Nothing is moved.", "New Workspace card; the values are the folder and file texts")
            .arg(folderText, fileText);
    if (folders > 0)
        return draftText("Starts with %1. Nothing is moved.", "New Workspace card; the value is the folder text").arg(folderText);
    if (files > 0)
        return draftText("Starts with %1. Nothing is moved.", "New Workspace card; the value is the file text").arg(fileText);
    return draftText("Nothing is moved.", "New Workspace card for an empty workspace");
}

// A blank name gives no text, so a card just opened shows no complaint; canSave still passes that
// name to the store's check.
std::optional<QString> SidebarDrafts::nameProblem(const SidebarDraft &draft, const DraftStores &stores)
{
    if (draft.kind == SidebarDraft::Kind::collection || draft.name.trimmed().isEmpty())
        return std::nullopt;
    return stores.workspaceNameProblem ? stores.workspaceNameProblem(draft.name) : std::nullopt;
}

bool SidebarDrafts::canSave(const SidebarDraft &draft, const DraftStores &stores)
{
    // A collection needs its hook and a name that is not blank once trimmed; only the first 40
    // characters are looked at.
    if (draft.kind == SidebarDraft::Kind::collection)
        return stores.addCollection && !draft.name.trimmed().left(kCollectionNameLength).trimmed().isEmpty();
    // The name hook is required, as a name that cannot be checked must not be saved. The
    // description hook is optional, and without it any description passes.
    if (!stores.insertWorkspace || !stores.workspaceNameProblem || stores.workspaceNameProblem(draft.name))
        return false;
    return !(stores.descriptionProblem && stores.descriptionProblem(draft.description));
}

std::optional<QUuid> SidebarDrafts::commit(const SidebarDraft &draft, const DraftStores &stores)
{
    // Also guards the calls below: calling an unset std::function throws, and canSave has made
    // sure the needed hook is there.
    if (!canSave(draft, stores))
        return std::nullopt;
    if (draft.kind == SidebarDraft::Kind::collection) {
        const std::optional<QUuid> id = stores.addCollection(draft.name, draft.symbol);
        // The link can go in only once the collection has an id. Without a link or its hook the
        // collection is still made and its id returned.
        if (id && draft.link && stores.putLinkInCollection)
            stores.putLinkInCollection(*draft.link, *id);
        return id;
    }
    // The name loses its outer spaces. In the description each run of white space, line breaks
    // included, becomes one space, so it is stored as a single line.
    return stores.insertWorkspace(draft.name.trimmed(), draft.description.simplified(), draft.colour, draft.folders);
}
