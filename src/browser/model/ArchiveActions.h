#pragma once

#include "platform/Archive.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <QUuid>

class DirectoryModel;

// An archive opened with a double-click that this program refused to unpack (its entries
// would land outside its folder, it is damaged, locked, too large for the disk…): the alert
// says why, and hands it to the desktop's own application for archives only when the user
// asks, never behind the user's back, since that application may unpack what was refused.
struct ArchiveRefusal {
    QUuid id;
    QString path;
    Archive::Failure failure;
    QString title() const;
    QString message() const;
    QString handOverTitle() const;
    friend bool operator==(const ArchiveRefusal &, const ArchiveRefusal &) = default;
};

// A pane's actions on archives: Unpack beside the archive (with its toast, Undo, progress
// and Cancel in the pane's strip) and opening one file inside from a read-only copy. The
// archive work runs on a worker; what the user sees comes back on the main thread while
// the pane exists. One per pane, a child of its model, made on first use (`of`).
class ArchiveActions : public QObject {
    Q_OBJECT
public:
    static ArchiveActions *of(DirectoryModel *pane);

    // Unpacks the archive at `path` beside itself. `listing`: what a viewer already read
    // (none, or one cut at its limit: the whole archive's totals are read first).
    // `openWithSystemOnFailure` (a double-click): an archive this program cannot read at all
    // goes to the system's application; one it refused is the refusal() alert, whose button
    // hands it over.
    void unpack(const QString &path, const std::optional<Archive::Listing> &listing, bool openWithSystemOnFailure);

    const std::optional<ArchiveRefusal> &refusal() const { return m_refusal; }
    // The alert's answer: `handOver` opens the archive with the system's application (a
    // failure of that is the pane's alert); either way the refusal goes.
    void answerRefusal(const QUuid &id, bool handOver);

    // Copies the file `id` (named `name`) out of the archive into the folder of copies,
    // read-only, and opens the copy with the system.
    void openEntry(const QString &id, const QString &name, const QString &archive);

Q_SIGNALS:
    void refusalChanged();

private:
    explicit ArchiveActions(DirectoryModel *pane);
    void setRefusal(const std::optional<ArchiveRefusal> &refusal);
    QPointer<DirectoryModel> m_pane;
    std::optional<ArchiveRefusal> m_refusal;
};
