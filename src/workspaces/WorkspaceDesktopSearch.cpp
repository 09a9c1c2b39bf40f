#include "workspaces/WorkspaceDesktopSearch.h"

#include "browser/search/FileSearch.h"
#include "browser/search/SearchIndex.h"
#include "workspaces/WorkspaceReaders.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

namespace {

// The text scan reads only so much: a workspace search is a quick look, not an audit.
constexpr int kMaxFilesRead = 5000;
constexpr qint64 kBytesPerFile = 512 * 1024;

}

WorkspaceDesktopSearch WorkspaceDesktopSearch::none()
{
    WorkspaceDesktopSearch desktopSearch;
    desktopSearch.search = [](const QString &, const QStringList &, int, QObject *, std::shared_ptr<std::atomic_bool>,
                          Done done) { done({}); };
    return desktopSearch;
}

WorkspaceDesktopSearch WorkspaceDesktopSearch::standard()
{
    WorkspaceDesktopSearch desktopSearch;
    desktopSearch.search = [](const QString &words, const QStringList &folders, int limit, QObject *context,
                          std::shared_ptr<std::atomic_bool> cancelled, Done done) {
        if (folders.isEmpty() || words.trimmed().isEmpty()) {
            done({});
            return;
        }
        // Names from the index where it holds the folder (the page walks the others itself),
        // and the files' text, both on a worker.
        FileSearch::Request request;
        request.text = words;
        request.folders = folders;
        request.home = QDir::homePath();
        request.kinds = LiveWalk::Kinds::any;
        request.limit = limit;
        request.walksUnindexed = false;
        request.scanFiles = kMaxFilesRead;
        request.scanBytesPerFile = kBytesPerFile;
        const FileSearch::IndexAnswer indexed = FileSearch::indexFor(&SearchIndex::shared(), folders, request.home);
        QPointer<QObject> guard(context);
        WorkspaceReaders::pool()->start([guard, request, indexed, limit, cancelled, done]() mutable {
            request.cancelled = cancelled.get();
            // One list newest first, as one query for names or text gives it.
            QList<ComputerSearch::Hit> hits = FileSearch::byName(request, indexed) + FileSearch::byText(request);
            std::stable_sort(hits.begin(), hits.end(), ComputerSearch::newestFirst);
            QStringList paths;
            QSet<QString> seen;
            for (const ComputerSearch::Hit &hit : std::as_const(hits)) {
                if (paths.size() >= limit)
                    break;
                if (!seen.contains(hit.path)) {
                    seen.insert(hit.path);
                    paths.append(hit.path);
                }
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, paths, done] {
                    if (guard)
                        done(paths);
                },
                Qt::QueuedConnection);
        });
    };
    return desktopSearch;
}
