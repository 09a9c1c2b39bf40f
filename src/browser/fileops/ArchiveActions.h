#pragma once

#include "platform/Archive.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class DirectoryModel;

// A pane's actions on archives: Unpack beside the archive (with its toast, Undo, progress
// and Cancel in the pane's strip) and opening one file inside from a read-only copy. The
// archive work runs on a worker; what the user sees comes back on the main thread while
// the pane exists. One per pane, a child of its model, made on first use (`of`).
class ArchiveActions : public QObject {
    Q_OBJECT
public:
    static ArchiveActions *of(DirectoryModel *pane);

    // Unpacks the archive at `path` beside itself. `listing`: what a viewer already read
    // (none, or one cut at its limit: the whole archive's totals are read first). `openWithSystemOnFailure`: a failure hands the archive to
    // the system instead of showing an alert.
    void unpack(const QString &path, const std::optional<Archive::Listing> &listing, bool openWithSystemOnFailure);

    // Copies the file `id` (named `name`) out of the archive into the folder of copies,
    // read-only, and opens the copy with the system.
    void openEntry(const QString &id, const QString &name, const QString &archive);

private:
    explicit ArchiveActions(DirectoryModel *pane);
    QPointer<DirectoryModel> m_pane;
};
