#pragma once

#include <QString>
#include <QStringList>

#include "platform/ItemPlace.h"

#include <atomic>
#include <functional>

// Copies a file, link or folder tree without ever replacing anything: the copy is built
// under a hidden ".quendo-partial-" name beside the destination and given its name at the
// end with a no-replace rename, so a half copy never shows under the real name and a
// taken name fails with EEXIST. Data: FICLONE, then copy_file_range, then sendfile, then
// read/write in chunks; then owner (EPERM ignored), extended attributes (ACLs ride along
// as system.posix_acl_*), mode and times. A folder's files are copied on a few threads
// (TreeCopy). Blocking; any thread.
class Copier {
public:
    // Bytes copied so far (of all files): on the calling thread, at most every 0.1 s
    // while data is copied, and once at the end of a whole copy.
    using Progress = std::function<void(qint64 bytesDone)>;

    struct Options {
        Progress progress;
        const std::atomic_bool *cancelled = nullptr; // checked per chunk and per entry: ECANCELED
    };

    // Returns 0, or the errno of the failure (EEXIST: `to` is taken; ECANCELED).
    // Nothing is left behind on failure.
    static int copy(const QString &from, const QString &to, const Options &options);
    static int copy(const QString &from, const QString &to) { return copy(from, to, Options()); }

    // The same from an item reached through its opened folder to a new name in another
    // (ItemPlace): the copy is built, named and, on failure, removed through the
    // destination folder's descriptor, wherever that folder is by then.
    static int copyAt(const ItemPlace &from, const ItemPlace &to, const Options &options);

    // The steps of copy() for callers that act between them (Replace moves the old item
    // to the Trash only once the new copy is whole): copyAside builds the copy beside
    // `to` under a hidden partial name (`*partial`: the partial in the destination folder,
    // held open), leaving `to` alone; place gives it the name `to`'s last part in that very
    // folder without replacing anything; discard removes it through the folder. Both end
    // the partial's note once the partial is placed or wholly removed, so a partial is
    // cleared at the next start only when its copy never ended (or could not be removed at
    // once). A destination folder renamed meanwhile gets the copy under its new name.
    static int copyAside(const QString &from, const QString &to, const Options &options, ItemPlace *partial);
    static int place(const ItemPlace &partial, const QString &to);
    static void discard(const ItemPlace &partial);

    // Other work built under a partial name (an unpacked archive): noted like a copy, so
    // the next start clears it when the work never ended; forgetPartial ends the note.
    static void notePartial(const QString &partial);
    static void forgetPartial(const QString &partial);

    // A moved item's source, whole at its new place, set aside under a hidden partial name
    // in its own folder while it is removed: noted first, so that the next start after a
    // kill ends the removal, and nothing is left half under its name. The partial's path,
    // or empty when it could not be set aside (the source keeps its name). Its removal at
    // the next start is not told: the move had ended.
    // The rename goes through the source's folder as opened (ItemPlace).
    static QString setAsideMovedSource(const ItemPlace &source, bool isDirectory);
    static void forgetMovedSource(const QString &aside);

    // A claim made before long work, such as a Trash's info file written before its item
    // is copied into that Trash: noted like a partial, so the next start after a kill
    // removes the claim when its item never arrived. Gives the token forgetClaim takes.
    static QString noteClaim(const QString &claim, const QString &item);
    static void forgetClaim(const QString &token);

    // Removes the partial copies left by a copy that never ended (the program was killed
    // or crashed), and the claims whose item never arrived, as noted under the state
    // folder; a partial of a running program is left alone. A note whose item lies in a
    // folder that is not there now (a drive not plugged in) is kept for when it returns
    // (up to a year). Returns how many partials were removed. Blocking: run it off the
    // main thread at start.
    static int clearLeftoverPartials();
    // The same, saying what became of each partial: by the path the copy was to take.
    struct Leftovers {
        QStringList removed; // unfinished copies removed now
        QStringList stayed;  // unfinished copies that could not be removed (still hidden)
        QStringList waiting; // on a drive that is not there now: for a later start
        bool isEmpty() const { return removed.isEmpty() && stayed.isEmpty(); }
    };
    static Leftovers clearLeftovers();
    // The prefix of every partial copy's name.
    static QString partialPrefix() { return QStringLiteral(".quendo-partial-"); }

    // The chunk size of the read/write loop and of progress reports.
    static constexpr qint64 kChunk = 4 * 1024 * 1024;
};
