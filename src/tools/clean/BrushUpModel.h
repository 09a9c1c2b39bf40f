#pragma once

#include "browser/fileops/FileOperationRecord.h"
#include "platform/Trash.h"
#include "settings/InterfaceSounds.h"
#include "settings/Toast.h"
#include "tools/clean/BrushUp.h"
#include "tools/clean/Storage.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class QThreadPool;
struct PaneUndoEntry;

// The one model behind a window's Smart Clean page, made with the window's content and
// kept for its life. It runs the search (one walk of the user's folders, eight finders at
// once, old downloads last), keeps the suggestions and their ticks, measures the disk's
// storage and the Trash, moves ticked items to the Trash with their last checks and the
// copy rule, puts a move back, and empties the Trash. Every property lives on the main
// thread and tells its change through its signal only when it really changed (the
// suggestions tell every assignment). Disk work runs on the model's pools; a result comes
// back queued and is applied only while the model lives and the work is still the latest
// of its kind.
class BrushUpModel : public QObject {
    Q_OBJECT
public:
    enum class Check : quint8 { waiting, looking, done };

    // The latest storage measure, kept under "storageMeasured".
    struct Measured {
        std::optional<qint64> yourFiles;
        std::optional<qint64> apps;
        std::optional<qint64> system;
        std::optional<QDateTime> at;
        bool operator==(const Measured &) const = default;
        static Measured load(const Defaults &defaults);
        void save(Defaults &defaults) const;
    };
    struct TrashState {
        qint64 bytes = 0;
        int count = 0;
        bool operator==(const TrashState &) const = default;
    };
    // What a move to the Trash did: the record, and the names that could not go.
    struct TrashMove {
        FileOperationRecord record;
        QStringList failures;
        QStringList partlyLeft;     // items in the Trash of which parts stayed where they were
        QString partlyLeftText;     // what stayed of them, and why
    };
    // Each path reached as `reach` says: the very file the search listed, in the very folder.
    using MoveToTrash = std::function<TrashMove(const QStringList &paths, const Trash::Reach &reach)>;
    // One item a move took out of the suggestions.
    struct Removed {
        BrushUp::Kind kind = BrushUp::Kind::developerCaches;
        BrushUp::Item item;
        bool wasTicked = false;
    };
    // One move Undo can take back.
    struct Move {
        quint64 id = 0;
        FileOperationRecord record;
        QList<Removed> removed;
        QSet<QString> lastCopies;
        std::shared_ptr<PaneUndoEntry> undo;
    };

    // What the model works against; the window passes nothing and gets the live system.
    struct Setup {
        QString root;                                  // the volume measured; default the home's volume
        QString trashURL;                              // default the home Trash
        Defaults *defaults = nullptr;                  // default the program's store
        std::function<BrushUp::Places()> places;       // default the live places of now
        MoveToTrash moveToTrash;                       // default the platform Trash
        std::function<void(SoundEffects::Effect)> sound; // default the interface sounds
        bool isPreview = false;                        // never writes "freeUpSpaceCouldFree"
    };

    explicit BrushUpModel(QObject *parent = nullptr);
    BrushUpModel(Setup setup, QObject *parent = nullptr);
    ~BrushUpModel() override;

    // The model of a window's content, made on first ask and parented to it.
    static BrushUpModel &of(QObject *windowContent);

    // ---- State
    const std::optional<BrushUp::Disk> &disk() const { return m_disk; }
    const std::optional<QList<BrushUp::Part>> &parts() const { return m_parts; }
    bool isMeasuring() const { return m_isMeasuring; }
    const Measured &measured() const { return m_measured; }
    const QList<BrushUp::Suggestion> &suggestions() const { return m_suggestions; }
    std::optional<BrushUp::Suggestion> suggestion(BrushUp::Kind kind) const;
    bool isSearching() const { return m_isSearching; }
    bool hasSearched() const { return m_hasSearched; }
    bool isGoingThroughFolders() const { return m_isGoingThroughFolders; }
    int filesSeen() const { return m_filesSeen; }
    const QHash<BrushUp::Kind, Check> &checks() const { return m_checks; }
    std::optional<double> searchTook() const { return m_searchTook; }
    bool isSettling() const { return m_isSettling; }
    const std::optional<TrashState> &trash() const { return m_trash; }
    std::optional<BrushUp::Kind> reviewing() const { return m_reviewing; }
    void setReviewing(std::optional<BrushUp::Kind> kind);
    const QHash<BrushUp::Kind, QSet<QString>> &ticked() const { return m_ticked; }
    bool isConfirmingEmptyTrash() const { return m_isConfirmingEmptyTrash; }
    // Asking counts the Trash afresh (off the main thread); the question shows that count
    // once it is in, and Empty Trash deletes exactly what it counted.
    void setConfirmingEmptyTrash(bool confirming);
    const std::optional<BrushUp::TrashFacts> &countedTrash() const { return m_countedTrash; }
    const std::optional<QString> &peekURL() const { return m_peekURL; }
    void setPeekURL(const std::optional<QString> &url);
    const std::optional<QString> &alertMessage() const { return m_alertMessage; }
    void setAlertMessage(const std::optional<QString> &message);
    const std::optional<Toast> &toast() const { return m_toast; }
    void setToast(const std::optional<Toast> &toast);
    const QSet<QString> &lastCopies() const { return m_lastCopies; }
    int copiesNotListed() const { return m_copiesNotListed; }
    const QSet<QString> &keptPaths() const { return m_keptPaths; }
    // A move or its Undo is doing its file work: further moves wait for it.
    bool isMoving() const { return m_isMoving; }
    QUndoStack *undoStack() const { return m_undoStack; }
    void setUndoStack(QUndoStack *stack);
    const QList<Move> &moves() const { return m_moves; }
    const QString &trashURL() const { return m_trashURL; }

    // ---- Search
    void search();
    qint64 couldFree() const;
    std::optional<QString> note(const QString &url) const;
    double progressFraction() const;
    QString progressTitle() const;
    QString progressDetail() const;
    int placesDone() const;

    // ---- Ticks
    bool isTicked(const QString &url, BrushUp::Kind kind) const;
    QList<BrushUp::Item> tickedItems(const BrushUp::Suggestion &suggestion) const;
    void setTicked(const QList<BrushUp::Item> &items, bool on, BrushUp::Kind kind);
    void tickAll(const BrushUp::Suggestion &suggestion);
    void tickAside(const BrushUp::Suggestion &suggestion);

    // ---- Storage and the Trash
    void refreshTrash();

    // ---- Moves, Undo, Empty Trash
    void moveTickedToTrash(BrushUp::Kind kind);
    void undoLastMove();
    // The toast's Undo: takes back the move the toast reports, and nothing else.
    void undoFromToast();
    void emptyTrash();
    // Shows a toast over the page for its time; `moveId` names the move it reports.
    void showToast(const Toast &toast, quint64 moveId = 0);

    // The copy rule, as a pure function of what it reads: why an item must stay so that one
    // copy of duplicated contents survives, or none.
    static std::optional<QString> whyCopyStays(const BrushUp::Item &item, BrushUp::Kind kind,
                                               const QList<BrushUp::Item> &going, const QSet<QString> &lastCopies,
                                               const QList<BrushUp::Item> &duplicates, const QSet<QString> &tickedDuplicates);
    // Whether `url` is one of `urls` or lies inside one ("/" covers nothing).
    static std::function<bool(const QString &)> coveredTest(const QStringList &urls);
    static QHash<QString, QList<BrushUp::Item>> itemsByKeptPath(const QList<BrushUp::Item> &items);
    static bool largerFirst(const BrushUp::Suggestion &a, const BrushUp::Suggestion &b);

    // Seconds the page stays settling after a search.
    static constexpr double kSettleSeconds = 1.2;
    // Facts between two progress reports of the walk.
    static constexpr int kReportEvery = 500;
    // The places a search looks in, one per kind.
    static constexpr int kPlaces = 9;

Q_SIGNALS:
    void diskChanged();
    void partsChanged();
    void measuringChanged();
    void suggestionsChanged();
    void searchingChanged();
    void hasSearchedChanged();
    void goingThroughFoldersChanged();
    void filesSeenChanged();
    void checksChanged();
    void searchTookChanged();
    void settlingChanged();
    void trashChanged();
    void reviewingChanged();
    void tickedChanged();
    void confirmingEmptyTrashChanged();
    void peekURLChanged();
    void alertMessageChanged();
    void toastChanged();
    void lastCopiesChanged();
    void copiesNotListedChanged();
    void keptPathsChanged();
    void movingChanged();
    // Any of the above: views that show many of them redraw on this one.
    void changed();

private:
    struct SearchRun;
    struct MeasureRun;

    void setSearching(bool on);
    void setGoingThroughFolders(bool on);
    void setFilesSeen(int count);
    void setChecks(const QHash<BrushUp::Kind, Check> &checks);
    void setCheck(BrushUp::Kind kind, Check check);
    void setSearchTook(std::optional<double> seconds);
    void setSettling(bool on);
    void setHasSearched(bool on);
    void setSuggestions(const QList<BrushUp::Suggestion> &suggestions);
    void setTickedMap(const QHash<BrushUp::Kind, QSet<QString>> &ticked);
    void setLastCopies(const QSet<QString> &paths);
    void setCopiesNotListed(int count);
    void setMoving(bool on);
    void setDisk(const std::optional<BrushUp::Disk> &disk);
    void setParts(const std::optional<QList<BrushUp::Part>> &parts);
    void setMeasuringFlag(bool on);
    void setTrash(const std::optional<TrashState> &trash);

    void noteFilesSeen(int count, quint64 search);
    void walked(const std::shared_ptr<SearchRun> &run, QList<BrushUp::FileFacts> facts, QSet<QString> ids);
    void found(const std::shared_ptr<SearchRun> &run, const BrushUp::Suggestion &suggestion);
    void foundOldDownloads(const std::shared_ptr<SearchRun> &run, const QList<BrushUp::Item> &items);
    void place(const BrushUp::Suggestion &suggestion);
    void refreshKeptPaths();
    void writeCouldFree();
    void startMeasuring();
    // Reads the measured volume's room on a worker; a measure's reading then starts the
    // measure, while that measure is still the latest.
    void readDisk(const std::shared_ptr<MeasureRun> &run);
    void diskRead(quint64 number, const QString &root, const std::optional<BrushUp::DiskReading> &reading,
                  const std::shared_ptr<MeasureRun> &run);
    void measureParts(const std::shared_ptr<MeasureRun> &run);
    void measuredPart(const std::shared_ptr<MeasureRun> &run, int index, std::optional<qint64> bytes);
    void rebuildParts();
    QList<Removed> takeOut(const QStringList &urls);
    struct MovePlan;
    void moved(BrushUp::Kind kind, const std::shared_ptr<MovePlan> &plan);
    void performUndoOf(quint64 id);
    void runWaitingUndo();
    void undone(const Move &move, const QStringList &failed, const QSet<QString> &cameBack);
    void emptied(qint64 bytes, const BrushUp::EmptyingResult &result);

    // Setup
    QString m_root;
    QString m_trashURL;
    Defaults *m_defaults;
    std::function<BrushUp::Places()> m_places;
    MoveToTrash m_moveToTrash;
    std::function<void(SoundEffects::Effect)> m_sound;
    bool m_isPreview = false;
    QThreadPool *m_pool;

    // Observed state
    std::optional<BrushUp::Disk> m_disk;
    quint64 m_device = 0;   // of the volume m_disk shows; its readings come through VolumeReadings
    quint64 m_diskRead = 0; // tells the latest reading of it from older ones
    std::optional<QList<BrushUp::Part>> m_parts;
    bool m_isMeasuring = false;
    Measured m_measured;
    QList<BrushUp::Suggestion> m_suggestions;
    bool m_isSearching = false;
    bool m_hasSearched = false;
    bool m_isGoingThroughFolders = false;
    int m_filesSeen = 0;
    QHash<BrushUp::Kind, Check> m_checks;
    std::optional<double> m_searchTook;
    bool m_isSettling = false;
    std::optional<TrashState> m_trash;
    std::optional<BrushUp::Kind> m_reviewing;
    QHash<BrushUp::Kind, QSet<QString>> m_ticked;
    bool m_isConfirmingEmptyTrash = false;
    std::optional<BrushUp::TrashFacts> m_countedTrash;
    quint64 m_trashCount = 0; // tells the latest count from older ones
    std::optional<QString> m_peekURL;
    std::optional<QString> m_alertMessage;
    std::optional<Toast> m_toast;
    QSet<QString> m_lastCopies;
    int m_copiesNotListed = 0;
    QSet<QString> m_keptPaths;
    bool m_isMoving = false;

    // Work in flight
    quint64 m_searchNumber = 0;
    std::shared_ptr<SearchRun> m_searchRun;
    std::shared_ptr<MeasureRun> m_measureRun;
    quint64 m_settleHandle = 0;
    quint64 m_toastHandle = 0;
    quint64 m_toastMove = 0; // the move the showing toast reports; 0: none
    quint64 m_trashRefresh = 0;
    QList<Move> m_moves;
    QList<quint64> m_waitingUndos; // undos asked for while file work ran
    quint64 m_nextMove = 1;
    QPointer<QUndoStack> m_undoStack;
};
