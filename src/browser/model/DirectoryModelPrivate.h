#pragma once

// Helpers shared by the DirectoryModel*.cpp files; not for other code.

#include "browser/model/FolderStatistics.h"
#include "browser/model/NameIndex.h"
#include "browser/model/PaneServices.h"
#include "platform/Arrivals.h"
#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/FileItem.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace PaneModel {

PaneServices defaultServices();
// Fills in the platform's opener (default applications, launch risk).
void addPlatformServices(PaneServices &services);

QString parentPath(const QString &path);
QString fileName(const QString &path);
QString joinPath(const QString &folder, const QString &name);
// Plain text tests on cleaned paths: strictly below `folder`; at or below it.
bool isInside(const QString &path, const QString &folder);
bool isAtOrInside(const QString &path, const QString &folder);
// "foldersFolded:" + the folder's path.
QString foldedKey(const QString &folder);
// “a”, “b”, “c”
QString quotedNames(const QStringList &names);
// Makes `items` the only holder of its data before it is changed in place; the copy is
// made in parallel, since views usually hold the same list.
void makeUnique(QList<FileItem> &items);
// Drops `value` (lists of `count` items) on a background thread of its own: freeing a long
// list's last copy takes tens of milliseconds the main thread need not wait for.
template <typename T>
void releaseInBackground(T value, qsizetype count)
{
    if (count < 1000)
        return;
    WorkerPools::start(WorkerPools::Pool::PaneRelease, [value = std::move(value)]() mutable { value = T(); });
}
// Each name to its position, the first of a name winning; with a folder, only the items
// that lie in it.
NameIndex positionsByName(const QList<FileItem> &items, const QString &folder = {});
// The search text without Unicode space separators and tabs at either end; line breaks
// stay part of it.
QString trimmedQuery(const QString &text);

}

namespace PaneModel {

// The pane's parts set their tracked values by the program's one rule (assignChanged).
template <typename Object, typename T>
bool assign(Object *object, T &member, const T &value, void (Object::*signal)())
{
    return assignChanged(object, member, value, signal);
}

// Cancels a delay on the shared clock, if one is set, and forgets it.
inline void cancelTimer(Clock::Handle &handle)
{
    if (handle) {
        Clock::shared().cancel(handle);
        handle = 0;
    }
}

// Runs `work` on `pool` (in the share of the mount holding `path`, when given) and hands
// its result to `apply(model, result)` on the main thread with the other workers' results
// (Arrivals), only while `model` still exists.
// Workers never touch the model.
template <typename Result, typename Model, typename Work, typename Apply>
void runOn(WorkerPools::Pool pool, const QString &path, Model *model, Work work, Apply apply)
{
    QPointer<Model> guard(model);
    auto task = [guard, work = std::optional<Work>(std::move(work)), apply = std::move(apply)]() mutable {
        Result result = (*work)();
        // What the work holds (a long listing, a table the window goes on changing) is let
        // go before its result can land: held a moment longer by a worker the machine put
        // aside, the window's next change to it would copy it whole.
        work.reset();
        Arrivals::post([guard, apply = std::move(apply), result = std::move(result)]() mutable {
            if (guard)
                apply(guard.data(), std::move(result));
        });
    };
    if (path.isEmpty())
        WorkerPools::start(pool, std::move(task));
    else
        WorkerPools::start(pool, path, std::move(task));
}

// Work in memory only (sorting, grouping, looking through a listing).
template <typename Result, typename Model, typename Work, typename Apply>
void runInBackground(Model *model, Work work, Apply apply)
{
    runOn<Result>(WorkerPools::Pool::PaneArranging, QString(), model, std::move(work), std::move(apply));
}

// Work that reads or writes at or below `path` (a listing, free space, the Trash): a dead
// mount holds only its own share of the pane's disk threads.
template <typename Result, typename Model, typename Work, typename Apply>
void runOnDisk(const QString &path, Model *model, Work work, Apply apply)
{
    runOn<Result>(WorkerPools::Pool::PaneDisk, path, model, std::move(work), std::move(apply));
}

}
