#pragma once

#include "browser/panes/WindowDrafts.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// What a New Workspace / New Collection draft needs of the stores it is saved into. The
// workspace and bookmark stores fill these in; an unset hook refuses the commit.
struct DraftStores {
    // The problem with a workspace name (taken, blank …), editing no workspace; none when fine.
    std::function<std::optional<QString>(const QString &name)> workspaceNameProblem;
    std::function<std::optional<QString>(const QString &description)> descriptionProblem;
    // Stores a new workspace after the active ones, with the draft's folders; its id.
    std::function<std::optional<QUuid>(const QString &name, const QString &description, quint32 colour,
                                       const QList<QUrl> &folders)>
        insertWorkspace;
    // Makes a collection; its id.
    std::function<std::optional<QUuid>(const QString &name, const QString &symbol)> addCollection;
    // Puts the saved link with that address into a collection.
    std::function<void(const QUrl &link, const QUuid &collection)> putLinkInCollection;

    // The stores of the running program; each feature fills in its hooks when it starts.
    static DraftStores &shared();
};

// The rules of a draft shown in the window's New Workspace / New Collection card.
namespace SidebarDrafts {

// Seconds a follow-up of a new workspace waits, so the card's closing ends before the
// next panel opens.
constexpr double kAfterDraftCloses = 0.25;

// A new workspace draft starting with `folders`, in the given colour.
SidebarDraft newWorkspace(const QList<QUrl> &folders, quint32 colour);
// A new collection draft, with the link that goes into it once it exists.
SidebarDraft newCollection(const std::optional<QUrl> &link = std::nullopt);

// The line that says what a new workspace starts with ("Starts with 2 folders and 1 file.
// Nothing is moved."); empty for a collection. Reads the disk: call off the main thread.
QString summary(const SidebarDraft &draft);
// The text under the name field; none while the name is blank.
std::optional<QString> nameProblem(const SidebarDraft &draft, const DraftStores &stores);
bool canSave(const SidebarDraft &draft, const DraftStores &stores);
// Saves the draft through the stores; the new item's id, or none (nothing changed).
std::optional<QUuid> commit(const SidebarDraft &draft, const DraftStores &stores);

}
