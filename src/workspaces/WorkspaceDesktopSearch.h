#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// The search of the program's index (names) and of the files' text, inside given folders,
// for a workspace page's search. The words are passed as they were typed; the index binds
// them as parameters and matches every character literally.
struct WorkspaceDesktopSearch {
    using Done = std::function<void(const QStringList &paths)>;
    // Runs the search for `words` in `folders`, at most `limit` paths, newest change first;
    // `done` runs once on the main thread unless `context` is gone. Setting `cancelled`
    // hands back what was found so far.
    std::function<void(const QString &words, const QStringList &folders, int limit, QObject *context,
                       std::shared_ptr<std::atomic_bool> cancelled, Done done)>
        search;

    // The index of the running program and a bounded scan of the folders' text files.
    static WorkspaceDesktopSearch standard();
    // Finds nothing (tests, or a program without the index).
    static WorkspaceDesktopSearch none();
};
