/*
 * Turns the choice of where phone copies go into one setting text and back, and resolves it to a
 * folder. A stored text is checked against the disk and the active workspaces when it is read,
 * with Pictures standing in when the check fails. Questions about a workspace target look the
 * workspace up afresh on each call, so the answers can change while the target stays the same.
 */
#include "tools/phone/PhoneCopyTarget.h"

#include "platform/Defaults.h"
#include "workspaces/Workspaces.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The prefix alone tells the two kinds apart on reading, so a changed prefix would send targets
// stored earlier to Pictures.
const QLatin1String kFolderPrefix("folder:");
const QLatin1String kWorkspacePrefix("workspace:");

// The workspace's first folder found by the last check, in its order.
std::optional<QString> firstFoundFolder(const Workspace &workspace)
{
    for (const WorkspaceFolder &folder : workspace.folders)
        if (folder.state.isFound())
            return folder.path();
    return std::nullopt;
}
} // namespace

QString PhoneCopyTarget::picturesFolder()
{
    return QDir::homePath() + QStringLiteral("/Pictures");
}

PhoneCopyTarget PhoneCopyTarget::stored(const Defaults &defaults, const Workspaces &workspaces)
{
    const QString text = defaults.text(QLatin1String(kKey)).value_or(QString());
    if (text.startsWith(kWorkspacePrefix)) {
        const QUuid id = QUuid::fromString(QStringView(text).mid(kWorkspacePrefix.size()));
        if (!id.isNull())
            for (const Workspace &workspace : workspaces.active())
                if (workspace.id == id)
                    return ofWorkspace(id);
    } else if (text.startsWith(kFolderPrefix)) {
        const QString path = text.mid(kFolderPrefix.size());
        if (!path.isEmpty() && QFileInfo(path).isDir())
            return ofFolder(path);
    }
    // Reached for no text, an unknown prefix, an unreadable id, a workspace not active or a
    // missing folder; the setting itself is left as it was.
    return ofFolder(picturesFolder());
}

QString PhoneCopyTarget::storedText() const
{
    if (kind == Kind::workspace)
        return kWorkspacePrefix + workspace.toString(QUuid::WithoutBraces).toUpper();
    return kFolderPrefix + folder;
}

void PhoneCopyTarget::store(Defaults &defaults) const { defaults.setText(QLatin1String(kKey), storedText()); }

QString PhoneCopyTarget::title(const Workspaces &workspaces) const
{
    if (kind == Kind::workspace) {
        const Workspace *found = workspaces.find(workspace);
        return found ? found->name : QString();
    }
    const QString clean = QDir::cleanPath(folder);
    if (clean == QDir::cleanPath(QDir::homePath()))
        return QDir(clean).dirName();
    return QFileInfo(clean).fileName();
}

std::optional<QString> PhoneCopyTarget::destination(const Workspaces &workspaces) const
{
    if (kind == Kind::folder)
        return folder;
    const Workspace *found = workspaces.find(workspace);
    if (!found)
        return std::nullopt;
    return firstFoundFolder(*found).value_or(picturesFolder());
}

// True in just the case where destination() falls back to Pictures for a workspace, so both must
// keep the same folder test.
bool PhoneCopyTarget::addsFiles(const Workspaces &workspaces) const
{
    if (kind != Kind::workspace)
        return false;
    const Workspace *found = workspaces.find(workspace);
    return found && !firstFoundFolder(*found);
}
