// The path bar's parts and the Downloads folder's suggestion cards.
#include "browser/model/DirectoryModel.h"

#include "browser/model/ViewChoices.h"

#include <QDir>

// Works out what the pane's current place means to the user: whether the folder is Downloads or
// Documents, which suggestion cards apply to it, and which parts the path bar shows. The
// suggestions depend on the folder test, while the path bar starts from the folder's trail and
// then adjusts it for an opened search, group or review. All of it is computed on request from the
// model's state and the optional services, and nothing here changes that state.
DirectoryModel::KnownFolder DirectoryModel::specialFolder() const
{
    const QString folder = QDir::cleanPath(currentFolder());
    if (folder == ViewChoices::downloadsInUse())
        return KnownFolder::downloads;
    if (folder == ViewChoices::systemDocumentsPath())
        return KnownFolder::documents;
    return KnownFolder::none;
}

QList<DownloadSuggestion> DirectoryModel::downloadSuggestions() const
{
    // Cards need the Downloads folder, a finished listing and the service; while the folder is
    // loading there are none, so they are not judged from a partial list.
    if (specialFolder() != KnownFolder::downloads || !state().isLoaded() || !m_services.downloadSuggestions)
        return {};
    QList<DownloadSuggestion> offered;
    // Dismissal goes by kind, not by single card: dismissing one hides every suggestion of that
    // kind, whatever files it would name.
    for (const DownloadSuggestion &suggestion : m_services.downloadSuggestions(items(), Clock::shared().now()))
        if (!m_dismissedSuggestions.contains(suggestion.kind))
            offered.append(suggestion);
    return offered;
}

QList<PathComponent> DirectoryModel::pathComponents() const
{
    // Without the service the trail is built from the folder and m_home. An ordinary folder, with
    // no place opened in it, shows this trail as it is.
    QList<PathComponent> parts = m_services.pathTrail ? m_services.pathTrail(currentFolder())
                                                      : PathComponent::defaultTrail(currentFolder(), m_home);
    if (!m_opened)
        return parts;
    switch (m_opened->kind) {
    case OpenedPlace::Kind::search:
        // A search of the whole computer is of no folder: the trail says where it looked.
        if (m_opened->everywhere) {
            parts = {{tr("Inside files on this computer: “%1”",
                         "The path bar's only part while showing the files of the whole computer with some words "
                         "inside them; the value is the words searched")
                          .arg(m_opened->text),
                      currentFolder(), true}};
            break;
        }
        parts.append({tr("Inside files: “%1”",
                         "The path bar's last part while showing the files with some words inside them; the value is "
                         "the words searched")
                          .arg(m_opened->text),
                      currentFolder(), true});
        break;
    case OpenedPlace::Kind::group: {
        // For a group, m_opened->text holds the group's id and not a title, so the title is looked
        // up among the current groups. If the group no longer exists, no part is added and the
        // trail ends at the folder.
        const QList<FileGroup> groupsNow = groups(m_groupMode);
        for (const FileGroup &group : groupsNow) {
            if (group.id == m_opened->text) {
                parts.append({group.title, currentFolder(), true});
                break;
            }
        }
        break;
    }
    case OpenedPlace::Kind::review:
        parts.append({DownloadSuggestion::reviewName(m_opened->review), currentFolder(), true});
        break;
    }
    return parts;
}
