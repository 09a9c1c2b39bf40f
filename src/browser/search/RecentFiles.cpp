/*
 * Gathers recently used files on a worker and publishes a short, duplicate-free list on the main
 * thread. load() hands the source to the pool, and its hits come back through a queued call to
 * apply(), which reduces them with latest() and signals only real changes. m_isReading spans that
 * whole trip, so reads never overlap.
 */
#include "browser/search/RecentFiles.h"

#include "platform/Clock.h"
#include "platform/RecentlyUsed.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <QtConcurrent>

#include <sys/stat.h>

RecentFiles &RecentFiles::shared()
{
    static RecentFiles *instance = nullptr;
    return SharedInstances::held(instance, [] { return new RecentFiles; });
}

RecentFiles::RecentFiles(Source source, QObject *parent)
    : QObject(parent), m_source(source ? std::move(source) : Source(&RecentFiles::recentlyUsed))
{
}

void RecentFiles::load()
{
    if (m_isReading)
        return;
    m_isReading = true;
    const QDateTime now = Clock::shared().now();
    // Counts from local midnight, so the first day is whole: at 15:00 on 20 March the limit is 6
    // March, 00:00.
    const QDateTime since(now.toLocalTime().date().addDays(-kDays), QTime(0, 0));
    const QString home = QDir::homePath();
    const QPointer<RecentFiles> self(this);
    const Source source = m_source;
    WorkerPools::start(WorkerPools::Pool::RecentFiles, [self, source, home, since] {
        const QList<ComputerSearch::Hit> hits = source(home, since, kAsked);
        // Posted to the application object because this one may be gone by then; `self` is tested
        // only on the main thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, hits] {
            if (self)
                self->apply(hits);
        }, Qt::QueuedConnection);
    });
}

void RecentFiles::apply(const QList<ComputerSearch::Hit> &hits)
{
    const QList<File> next = latest(hits, kShown);
    if (next != m_files) {
        m_files = next;
        Q_EMIT filesChanged();
    }
    // Set even when nothing was found, which tells an empty result from a read still to come.
    if (!m_hasLooked) {
        m_hasLooked = true;
        Q_EMIT hasLookedChanged();
    }
    // Cleared last: a directly connected slot that calls load() during the signals above starts no
    // second read.
    m_isReading = false;
}

QList<RecentFiles::File> RecentFiles::latest(const QList<ComputerSearch::Hit> &hits, int count)
{
    QList<ComputerSearch::Hit> sorted = hits;
    std::stable_sort(sorted.begin(), sorted.end(), &ComputerSearch::newestFirst);
    QList<File> files;
    QSet<QString> seen;
    for (const ComputerSearch::Hit &hit : sorted) {
        if (files.size() >= count)
            break;
        // The standardized form serves only the comparison; the file keeps the path as the hit
        // gave it.
        const QString path = ComputerSearch::standardized(hit.path);
        if (seen.contains(path))
            continue;
        seen.insert(path);
        files.append({hit.path, hit.lastUsed ? hit.lastUsed : hit.changed});
    }
    return files;
}

QList<ComputerSearch::Hit> RecentFiles::recentlyUsed(const QString &home, const QDateTime &since, int limit)
{
    // The closing slash keeps a sibling out: "/home/ann/" does not match "/home/anna/x".
    const QString homePrefix = ComputerSearch::standardized(home) + u'/';
    QList<ComputerSearch::Hit> hits;
    for (const RecentlyUsed::Entry &entry : RecentlyUsed::readAll()) {
        const std::optional<QDateTime> used = entry.lastUsed();
        if (!used || *used < since || !entry.path.startsWith(homePrefix))
            continue;
        // Applications' own entries are launchers, not documents.
        if (entry.path.endsWith(QLatin1String(".desktop")))
            continue;
        struct stat status {};
        // stat() follows links, so a link to a regular file passes, while vanished files and
        // folders drop out.
        if (::stat(QFile::encodeName(entry.path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        hits.append({entry.path, QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec), used, false});
    }
    std::stable_sort(hits.begin(), hits.end(), &ComputerSearch::newestFirst);
    if (hits.size() > limit)
        hits.resize(limit);
    return hits;
}
