#pragma once

#include "integration/DesktopSearchItem.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class Bookmarks;
class ClockTimer;
class Defaults;
class Workspaces;

// Where the index hands its items: the desktop's search provider in the program, a test's
// recorder in tests. Each operation calls `done` once on the main thread, saying whether it
// reached the desktop; the lists passed are never empty.
class DesktopSearchWriting {
public:
    using Done = std::function<void(bool ok)>;
    virtual ~DesktopSearchWriting() = default;
    virtual void removeAll(Done done) = 0;
    virtual void remove(const QList<DesktopSearchItem> &items, Done done) = 0;
    virtual void index(const QList<DesktopSearchItem> &items, Done done) = 0;
};

// Decides which of the program's workspaces, collections and links the desktop's search
// offers: builds their items from the stores, remembers what it handed on last, and after
// a change hands on only the difference. A burst of store changes is written once, a quiet
// second after the last one (on the shared Clock). What the writer could not write stays
// due and is tried again kRetrySeconds later. Each kind has a switch in the settings
// ("spotlightWorkspaces", "spotlightCollections", "spotlightLinks"; missing or not a Bool
// means on). Keeps nothing on disk but the switches. Main thread.
class DesktopSearchIndex : public QObject {
    Q_OBJECT
public:
    struct Contents {
        QList<Workspace> workspaces;
        QList<BookmarkCollection> collections;
        QList<Bookmark> links;
    };
    using Source = std::function<Contents()>;

    // The index of the running program, over the shared settings and stores.
    static DesktopSearchIndex &shared();
    DesktopSearchIndex(Defaults &defaults, Source source, QObject *parent = nullptr);
    ~DesktopSearchIndex() override;

    // A quiet second after the last noticed change before a refresh.
    static constexpr double kCoalesceSeconds = 1.0;
    // A failed write is tried again after this long: a desktop service that is down is not
    // asked again at once.
    static constexpr double kRetrySeconds = 30.0;

    static QString defaultsKey(DesktopSearchItem::Kind kind);

    const QSet<DesktopSearchItem::Kind> &kinds() const { return m_kinds; }
    // Switches a kind on or off, writes its switch and refreshes at once.
    void setKind(DesktopSearchItem::Kind kind, bool on);

    // Takes the writer for good: clears what the desktop held, hands on every item of the
    // switched-on kinds, then follows the stores. False (nothing done) when started before
    // or with no writer.
    bool start(std::shared_ptr<DesktopSearchWriting> writer);
    bool isStarted() const { return m_writer != nullptr; }
    // Follows these stores' change signals (once per store pair).
    void watch(Workspaces &workspaces, Bookmarks &bookmarks);
    // A store changed: refresh once the changes have been quiet for kCoalesceSeconds.
    void scheduleRefresh();
    // Hands on the difference now (nothing when not started or nothing differs).
    void refresh();

    // What was last handed to the writer, by identifier.
    const QHash<QString, DesktopSearchItem> &indexed() const { return m_indexed; }

Q_SIGNALS:
    void kindsChanged();

private:
    // Items whose write failed count as not handed on (failed indexing) or as still held
    // (failed removal), so the next refresh sends them again; that refresh comes after
    // kRetrySeconds.
    void keepDue(const QList<DesktopSearchItem> &notIndexed, const QList<DesktopSearchItem> &notRemoved);

    Defaults &m_defaults;
    Source m_source;
    QSet<DesktopSearchItem::Kind> m_kinds;
    std::shared_ptr<DesktopSearchWriting> m_writer;
    QHash<QString, DesktopSearchItem> m_indexed;
    ClockTimer *m_waiting = nullptr;
    ClockTimer *m_retry = nullptr;
    bool m_watching = false;
};
