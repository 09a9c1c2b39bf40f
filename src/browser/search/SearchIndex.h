#pragma once

#include "platform/ComputerSearch.h"
#include "browser/search/LiveWalk.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class IndexWorker;
struct sqlite3;

// What one look-up in the index asks for. The words are matched folded; every word must occur
// in the name (or, for `prefix`, the name begins with the first word and holds the others).
struct IndexQuery {
    enum class Match : quint8 { contains, prefix };
    QString text;
    Match match = Match::contains;
    LiveWalk::Kinds kinds = LiveWalk::Kinds::any;
    std::optional<QDateTime> changedSince;
    QString under;   // only entries below this folder; empty: all
    int limit = 200;
};

// A fixed look-up of the index (the Home page's quick chips): files only, newest content
// change first. Every value is bound, never spliced into the statement.
struct IndexFilter {
    enum class Kind : quint8 {
        bornSince,  // born at or after `number` (ms since the epoch)
        largerThan, // more than `number` bytes
        extension,  // the name ends with "." + the first of `texts` (folded)
        screenshot, // a picture named as a capture, or any picture below `under`
    };
    Kind kind = Kind::bornSince;
    qint64 number = 0;
    QStringList texts;
    QString under;
    int limit = 60;
};

// The program's own index of the names below some folders (the home folder): one SQLite
// database in the cache folder, filled by a crawl on a worker thread and kept fresh with
// inotify (one watch per folder; changes are gathered for 100 ms, at most 500 ms, then
// written in one transaction). Names are indexed folded, with an FTS5 trigram table for
// substrings of three characters or more and a B-tree for prefixes and shorter words.
// Folders that skipsWhenScanning leaves out are neither indexed nor entered, and neither are
// other file systems mounted below a root (drives and shares are searched by the bounded
// walk). A root that is a link is followed at the root only. A damaged database (found at
// open, by a write or by a read), one written by a newer program, or one deleted while open
// is moved aside and built anew; one that cannot be opened or written makes the index
// `unavailable` (searches then walk the folders) until a later try succeeds.
//
// Lives on the main thread; find() reads a WAL snapshot there and answers in milliseconds,
// the most fitting hits first (an exact name, then the newest), so a limit keeps the best:
// the entries are kept in the order of the newest, so a look-up reads only what it returns.
// A new database answers nothing until its first crawl has ended.
// `updated` says a batch of changes is committed and visible to find().
class SearchIndex : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString databasePath;     // empty: <cache>/quendo/search-index.sqlite
        QStringList roots;        // empty: the home folder
        QString home;             // empty: the home folder
        int watchBudget = -1;     // inotify watches it may use; -1: what the kernel grants
        int rescanSeconds = 60;   // how often folders without a watch are looked at again
        int retryMs = 0;          // how soon an unavailable index is tried again; 0: a minute
        // The mount points of the machine, read on the main thread (the shared index reads
        // the volumes, kept current from the mount table); folders on them are not covered.
        std::function<QStringList()> mountPoints;
    };
    enum class State : quint8 { off, building, ready, unavailable };
    // Trigram matching needs three characters; shorter words go through the name B-tree.
    static constexpr int kTrigram = 3;
    // How long stop() waits for the crawl to end (milliseconds): a crawl stuck on a dead
    // mount is left to end with the process.
    static constexpr int kStopWaitMs = 2000;

    explicit SearchIndex(const Options &options, QObject *parent = nullptr);
    ~SearchIndex() override;

    // The program's index of the home folder (not started until start() is called).
    static SearchIndex &shared();

    // Opens (or builds) the database and starts the crawl and the watches.
    void start();
    // Ends the crawl and the watches and closes the database (at quit).
    void stop();
    State state() const { return m_state; }
    // Why the index is unavailable (for the log and the notice); empty otherwise.
    QString unavailableReason() const { return m_unavailableReason; }
    // Whether find() can answer for everything below `folder` (ready, inside a root, and
    // on the root's own file system).
    bool covers(const QString &folder) const;
    // Folders the index could not watch (the system's inotify limit); they are looked at
    // again every rescanSeconds, so changes there show late.
    int unwatchedFolders() const { return m_unwatched; }
    // Where a damaged or newer database was moved, when one was.
    QString movedAside() const { return m_movedAside; }
    QString databasePath() const { return m_options.databasePath; }

    QList<ComputerSearch::Hit> find(const IndexQuery &query) const;

    // A look-up of this index for a worker thread: each find() opens its own connection there,
    // so the main thread waits for nothing. Made on the index's thread; a read that fails is
    // told to the index on its thread, when it is still there.
    class Lookup
    {
    public:
        QList<ComputerSearch::Hit> find(const IndexQuery &query) const;

    private:
        friend class SearchIndex;
        QString m_databasePath;
        QPointer<SearchIndex> m_index;
        bool m_answers = false; // the index was ready when the look-up was made
    };
    Lookup lookup() const;

    // Names that begin with a word are walked newest first; a walk that reads this many names
    // (in a larger index, the root of the limit times the entries, where both cost alike)
    // before it meets its limit gives way to reading the few that begin with it and keeping
    // the newest.
    static constexpr int kLeastSorted = 1000;
    QList<ComputerSearch::Hit> find(const IndexFilter &filter) const;
    qint64 entryCount() const;

    // The trigram table's pattern for a folded word anywhere in a name: the word's own
    // "*", "?" and "[" stand for themselves, so no typed character is read as a wildcard.
    static QString globPattern(const QString &foldedWord);
    // The trigram tables' query for names that hold every one of the folded words: each
    // trigram quoted, its own quotes doubled, so no typed text is read as the query's syntax.
    static QString trigramQuery(const QStringList &foldedWords);

Q_SIGNALS:
    void stateChanged();
    void updated();

private:
    void setState(State state);
    // A read met a damaged or vanished database: the worker looks and rebuilds.
    void readFailed(int code) const;
    sqlite3 *reader() const;
    // The look-up itself, over any connection; the failing code or SQLITE_OK (0).
    static int lookUp(sqlite3 *db, const IndexQuery &query, QList<ComputerSearch::Hit> &hits);
    // Runs one bound statement, appending up to `limit` hits (with `inPlaceOnly`, up to `limit`
    // in their place and the misplaced met on the way); false when the read failed. With `cut`,
    // the read stops after about `rows` rows read and says so there (its hits so far stand).
    bool collect(sqlite3 *db, const QByteArray &sql, const QList<QVariant> &values, int limit,
                 QList<ComputerSearch::Hit> &hits, bool inPlaceOnly = false, qint64 rows = 0, bool *cut = nullptr) const;
    void closeReader() const;

    Options m_options;
    State m_state = State::off;
    int m_unwatched = 0;
    QString m_movedAside;
    QString m_unavailableReason;
    QThread *m_thread = nullptr;
    IndexWorker *m_worker = nullptr;
    mutable sqlite3 *m_reader = nullptr;
    // The database can be read (false while a new one is filled by its first crawl).
    bool m_readable = false;
};
