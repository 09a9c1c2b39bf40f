#pragma once

#include "platform/Opener.h"
#include "shelf/HeldFiles.h"
#include "shelf/LatestDownloads.h"
#include "workspaces/Workspace.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class HeldFiles;
class QuickAccessWorkspaces;
class RecentFolders;
class SavedFolders;

// The tray panel's state: the latest downloads, the files just held by a drop on the
// panel (for Undo) with the note about those left out, and the places it offers. The
// scan runs on a worker; the panel shows its last state at once and redraws when a newer
// scan lands. Main thread.
class TrayModel : public QObject {
    Q_OBJECT
public:
    struct Stores {
        HeldFiles *holding = nullptr;
        RecentFolders *recents = nullptr;
        SavedFolders *quickAccess = nullptr;
        QuickAccessWorkspaces *hiddenWorkspaces = nullptr;
        std::function<QList<Workspace>()> allWorkspaces;
        QString downloads; // the folder the scan lists, fixed for the model's life
        // Opens a download (none: the program's Opener).
        std::function<Opener::Result(const QString &, Opener::Confirmation)> open;
    };

    static constexpr int kDownloads = 5;
    static constexpr int kQuickAccessChips = 6;
    static constexpr int kRecentChips = 2;
    static constexpr int kWorkspaceChips = 4;

    static TrayModel &shared();
    explicit TrayModel(Stores stores, QObject *parent = nullptr);

    const LatestDownloads::Found &found() const { return m_found; }
    void setFound(const LatestDownloads::Found &found);
    const QStringList &justHeld() const { return m_justHeld; }
    void setJustHeld(const QStringList &paths);
    const std::optional<QString> &note() const { return m_note; }
    void setNote(const std::optional<QString> &note);

    HeldFiles &holding() const { return *m_stores.holding; }
    RecentFolders &recents() const { return *m_stores.recents; }
    SavedFolders &quickAccess() const { return *m_stores.quickAccess; }
    QuickAccessWorkspaces &hiddenWorkspaces() const { return *m_stores.hiddenWorkspaces; }
    QList<Workspace> allWorkspaces() const { return m_stores.allWorkspaces ? m_stores.allWorkspaces() : QList<Workspace>(); }
    const QString &downloads() const { return m_stores.downloads; }

    // Opens a download off the main thread and hands the outcome to `done` on it: a file
    // that would run code (a program, a script, a .desktop file, an AppImage) is not run
    // but answers NeedsConfirmation, and runs only when opened again with the user's word.
    void open(const QString &path, Opener::Confirmation confirmation, std::function<void(Opener::Result)> done);
    // Each time the panel opens: the Downloads scan, then the re-checks of the held files,
    // the recent folders and the Quick Access folders.
    void refresh();
    // Files dropped on the panel are held once the disk answers, off the main thread; the
    // new ones can be given back with Undo.
    void hold(const QStringList &paths);
    // Drops whose files the disk has not answered for yet.
    int holdsUnderway() const { return m_holdsUnderway; }
    // Gives back the files just held and clears the note.
    void undoHold();
    // "report.pdf in Holding", "3 files in Holding"; none when nothing is held.
    std::optional<QString> holdingLine() const;
    // Up to two folders shown lately that are not among the first six Quick Access chips.
    QStringList recentPlaces() const;
    // The Quick Access folders the chips show: not missing, the first six.
    QStringList quickAccessChips() const;
    // The workspaces the chips show: active, not hidden, the first four.
    QList<Workspace> workspaceChips() const;

Q_SIGNALS:
    void foundChanged();
    void justHeldChanged();
    void noteChanged();

private:
    void held(const QList<SkippedTransfer> &refused, const QList<HeldFiles::Held> &added);
    Stores m_stores;
    LatestDownloads::Found m_found;
    QStringList m_justHeld;
    int m_holdsUnderway = 0;
    std::optional<QString> m_note;
};
