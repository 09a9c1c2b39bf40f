#pragma once

#include "app/WindowHandOffs.h"
#include "browser/fileops/FileOperationRecord.h"
#include "browser/fileops/FileTransfer.h"
#include "browser/sidebar/SavedFolders.h"
#include "settings/InterfaceSounds.h"
#include "shelf/HeldFiles.h"
#include "shelf/NotchSpot.h"

#include <QIcon>
#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class AppSettings;
class HeldFiles;

// The state behind the drop shelf: whether it is wanted on screen and why it opened, which
// drop target a dragged file is over, the file icons flying into Holding, the last drop onto
// a pinned folder (for Undo), and the one-line note and notice the shelf shows. It carries
// out the two drops: onto Holding (the files are only remembered) and onto a pinned folder
// (moved within one file system, copied across it or with Ctrl, never asking about a taken
// name: the item goes beside it under a new one). It is also the window's hand-off of a
// folder or workspace to open.
//
// Every setter notifies only on a real change; counters (holdBounces, drops, changes) only
// grow. Main thread; a drop's decision, plan and transfer and an Undo run on the shelf's
// worker pool, and their result comes back only while the model lives. Delays run on the
// shared Clock.
class ShelfModel : public FolderHandOff {
    Q_OBJECT
public:
    enum class Opening { shortcut, drag, hover };
    enum class Feel { generic, alignment, levelChange };

    struct Flight {
        QUuid id;
        QUuid held;     // the held file flying in
        QSizeF offset;  // where its icon starts, relative to where it lands
        QString path;   // the file, for its icon
        double delay = 0;
        friend bool operator==(const Flight &, const Flight &) = default;
    };
    struct Drop {
        QString text;
        FileOperationRecord record;
        QUuid folder;
        friend bool operator==(const Drop &, const Drop &) = default;
    };
    // True when every item lies on the folder's file system; reading that fails counts false.
    using SameFileSystem = std::function<bool(const QStringList &items, const QString &folder)>;

    // Seconds: a flight lands its delay plus this after the drop; the folder that took a
    // drop says so this long; each further flight leaves this much later.
    static constexpr double kLanding = 0.58;
    static constexpr double kJustDropped = 1.6;
    static constexpr double kFlightStep = 0.09;
    static constexpr int kMaxFlights = 3;

    static ShelfModel &shared();
    explicit ShelfModel(AppSettings &settings, HeldFiles *heldFiles = nullptr, QObject *parent = nullptr);
    ~ShelfModel() override;

    HeldFiles &holding() const;

    // ---- Observable state
    bool isShown() const { return m_isShown; }
    bool isOpen() const { return m_isOpen; }
    void setOpen(bool open);
    std::optional<Opening> shownBy() const { return m_shownBy; }
    const std::optional<NotchSpot> &spot() const { return m_spot; }
    void setSpot(const std::optional<NotchSpot> &spot);
    bool fileDragUnderway() const { return m_fileDragUnderway; }
    void setFileDragUnderway(bool underway);
    const std::optional<QUuid> &targeted() const { return m_targeted; }
    void setTargeted(const std::optional<QUuid> &folder);
    bool holdTargeted() const { return m_holdTargeted; }
    void setHoldTargeted(bool over);
    const QList<Flight> &flights() const { return m_flights; }
    int holdBounces() const { return m_holdBounces; }
    bool draggingOut() const { return m_draggingOut; }
    void setDraggingOut(bool out);
    const std::optional<QUrl> &pendingOpen() const override { return m_pendingOpen; }
    void setPendingOpen(const std::optional<QUrl> &url) override;
    const std::optional<QUuid> &pendingWorkspace() const override { return m_pendingWorkspace; }
    void setPendingWorkspace(const std::optional<QUuid> &id) override;
    const std::optional<Drop> &lastDrop() const { return m_lastDrop; }
    const std::optional<QString> &note() const { return m_note; }
    const std::optional<QUuid> &justDropped() const { return m_justDropped; }
    int drops() const { return m_drops; }
    bool shortcutRefused() const { return m_shortcutRefused; }
    void setShortcutRefused(bool refused);
    int changes() const { return m_changes; }
    bool droppedSinceShown() const { return m_droppedSinceShown; }
    // Drops onto folders whose transfer has not come back yet.
    int runningDrops() const { return m_runningDrops; }

    // ---- Opening and closing
    // Opens for `opening` unless shown already; `force` none: only while the shelf is
    // switched on; false: never; true: regardless.
    void show(Opening opening, std::optional<bool> force = std::nullopt);
    void hide();
    // A drag-opened shelf that took a drop closes like a hover opening from now on.
    void keepOpenAsHover();

    // ---- Holding
    // Files dropped on Holding. `startOffset`: the drop point relative to the landing point
    // (none: no landing point, Reduce Motion, or a notch catcher).
    // The disk is asked off the main thread: the files are held once it answers.
    void hold(const QStringList &paths, const std::optional<QSizeF> &startOffset = std::nullopt);
    // Drops on Holding whose files the disk has not answered for yet.
    int holdsUnderway() const { return m_holdsUnderway; }
    int visibleHeldCount() const;
    QSet<QUuid> inFlight() const;
    // A drag of held files out ended with `accepted` when the receiver took them (copy,
    // move or link): those files leave Holding; the files themselves are untouched.
    void dragOutEnded(const QStringList &paths, bool accepted);

    // ---- Pinned folders
    // Files dropped on a pinned folder; `copy` when Ctrl was held.
    void drop(const QStringList &paths, const SavedFolders::Favorite &folder, bool copy);
    void undoLastDrop();
    // What a drop of `paths` onto `folder` would do, by the same rule as drop(): decided off
    // the main thread and handed to `done` on it while the model lives.
    void decideDropKind(const QStringList &paths, const QString &folder, bool copy,
                        std::function<void(TransferKind)> done);
    // The rule itself: a move when not copying and every item lies on the folder's file system.
    static TransferKind dropKind(const QStringList &paths, const QString &folder, bool copy,
                                 const SameFileSystem &sameFileSystem);

    // "Moved “a” to B", "Copied “a” to B as “a 2”", "Moved 3 items to B".
    // `count`: how many landed, when `landed` lists only the first of them.
    static QString dropNotice(TransferKind kind, const QStringList &landed, const QStringList &sources,
                              const QString &folderName, std::optional<qsizetype> count = std::nullopt);

    // ---- Injected services (tests)
    void setSound(std::function<void(SoundEffects::Effect)> sound) { m_sound = std::move(sound); }
    void setFeel(std::function<void(Feel)> feel) { m_feel = std::move(feel); }
    void setSameFileSystem(SameFileSystem test) { m_sameFileSystem = std::move(test); }

Q_SIGNALS:
    void shownChanged();
    void openChanged();
    void spotChanged();
    void fileDragUnderwayChanged();
    void targetedChanged();
    void holdTargetedChanged();
    void flightsChanged();
    void holdBouncesChanged();
    void draggingOutChanged();
    void lastDropChanged();
    void noteChanged();
    void justDroppedChanged();
    void dropsChanged();
    void shortcutRefusedChanged();
    void changesChanged();
    void droppedSinceShownChanged();

private:
    void setShown(bool shown, std::optional<Opening> by);
    void setNote(const std::optional<QString> &note);
    void setLastDrop(const std::optional<Drop> &drop);
    void setJustDropped(const std::optional<QUuid> &folder);
    void setDroppedSinceShown(bool dropped);
    void bumpChanges();
    void land(const QUuid &flight);
    void held(const QList<SkippedTransfer> &refused, const QList<HeldFiles::Held> &added,
              const std::optional<QSizeF> &startOffset);
    void finishDrop(const TransferPlan &plan, const TransferResult &result, const QUuid &folder, const QString &name);

    AppSettings &m_settings;
    HeldFiles *m_heldFiles;
    bool m_isShown = false;
    bool m_isOpen = false;
    std::optional<Opening> m_shownBy;
    std::optional<NotchSpot> m_spot;
    bool m_fileDragUnderway = false;
    std::optional<QUuid> m_targeted;
    bool m_holdTargeted = false;
    QList<Flight> m_flights;
    int m_holdBounces = 0;
    int m_holdsUnderway = 0;
    bool m_draggingOut = false;
    std::optional<QUrl> m_pendingOpen;
    std::optional<QUuid> m_pendingWorkspace;
    std::optional<Drop> m_lastDrop;
    std::optional<QString> m_note;
    std::optional<QUuid> m_justDropped;
    int m_drops = 0;
    bool m_shortcutRefused = false;
    int m_changes = 0;
    bool m_droppedSinceShown = false;
    int m_runningDrops = 0;
    quint64 m_clearTask = 0;
    std::function<void(SoundEffects::Effect)> m_sound;
    std::function<void(Feel)> m_feel;
    SameFileSystem m_sameFileSystem;
};
