#pragma once

#include <QString>
#include <QUuid>

#include <optional>

class Defaults;
class Workspaces;

// Where phone items are copied: a folder, or a workspace (into its first folder that is
// there, else Pictures, the copies then joining it as files). Remembered between launches.
struct PhoneCopyTarget {
    enum class Kind : quint8 { folder, workspace };
    Kind kind = Kind::folder;
    QString folder;   // folder
    QUuid workspace;  // workspace

    static constexpr char kKey[] = "iPhoneCopyTarget";

    static PhoneCopyTarget ofFolder(const QString &path) { return {Kind::folder, path, {}}; }
    static PhoneCopyTarget ofWorkspace(const QUuid &id) { return {Kind::workspace, {}, id}; }
    bool operator==(const PhoneCopyTarget &other) const
    {
        return kind == other.kind && (kind == Kind::folder ? folder == other.folder : workspace == other.workspace);
    }

    // The home folder's Pictures, whether it exists or not.
    static QString picturesFolder();
    // The remembered target: a workspace that is not archived, a folder that is there, else
    // Pictures.
    static PhoneCopyTarget stored(const Defaults &defaults, const Workspaces &workspaces);
    // "folder:" and the path as it stands, or "workspace:" and the id.
    QString storedText() const;
    void store(Defaults &defaults) const;

    // The workspace's name (empty when it is gone), or the folder's name.
    QString title(const Workspaces &workspaces) const;
    // The folder a copy goes into; none for a workspace that is gone.
    std::optional<QString> destination(const Workspaces &workspaces) const;
    // For a workspace target whose copies must join it as files (no folder of it is there).
    bool addsFiles(const Workspaces &workspaces) const;
};
