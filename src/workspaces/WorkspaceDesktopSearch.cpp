#include "workspaces/WorkspaceDesktopSearch.h"

#include "browser/search/ContentScan.h"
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
    WorkspaceDesktopSearch spotlight;
    spotlight.search = [](const QString &, const QStringList &, int, QObject *, std::shared_ptr<std::atomic_bool>,
                          Done done) { done({}); };
    return spotlight;
}

WorkspaceDesktopSearch WorkspaceDesktopSearch::standard()
{
    WorkspaceDesktopSearch spotlight;
    spotlight.search = [](const QString &words, const QStringList &folders, int limit, QObject *context,
                          std::shared_ptr<std::atomic_bool> cancelled, Done done) {
        if (folders.isEmpty() || words.trimmed().isEmpty()) {
            done({});
            return;
        }
        // Names from the index, where it covers the folder (a read of its snapshot, quick).
        QList<ComputerSearch::Hit> nameHits;
        SearchIndex &index = SearchIndex::shared();
        for (const QString &folder : folders) {
            if (!index.covers(folder))
                continue;
            IndexQuery query;
            query.text = words;
            query.under = folder;
            query.limit = limit;
            nameHits += index.find(query);
        }
        // The files' text on a worker.
        QPointer<QObject> guard(context);
        WorkspaceReaders::pool()->start([guard, words, folders, limit, cancelled, nameHits, done] {
            QList<ComputerSearch::Hit> hits = nameHits;
            for (const QString &folder : folders) {
                if (cancelled && cancelled->load())
                    break;
                ContentScan::Options options;
                options.root = folder;
                options.words = ComputerSearch::words(words);
                options.home = QDir::homePath();
                options.limit = limit;
                options.maxFiles = kMaxFilesRead;
                options.bytesPerFile = kBytesPerFile;
                options.cancelled = cancelled.get();
                hits += ContentScan::run(options).hits;
            }
            std::stable_sort(hits.begin(), hits.end(), [](const ComputerSearch::Hit &a, const ComputerSearch::Hit &b) {
                return a.changed.value_or(QDateTime()) > b.changed.value_or(QDateTime());
            });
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
    return spotlight;
}
