/*
 * Runs one pane's find from the typed text to the grouped results. A request passes through a
 * typing timer or comes directly, resets the pane's results page on the main thread, then searches
 * and builds items and snippets on a worker. The worker posts its result back to the main thread,
 * where it is taken over only if its generation, the page and the words still match. Each find has
 * its own cancel flag to stop the work early, while the generation number decides whose result
 * counts.
 */
#include "browser/search/PaneFind.h"

#include "browser/model/DirectoryModel.h"
#include "platform/ComputerSearch.h"
#include "browser/search/FileSearch.h"
#include "browser/search/SearchIndex.h"
#include "platform/Clock.h"
#include "platform/WorkerPools.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Shared by the finds of all panes. It turns null by itself when the index is destroyed, and finds
// then run without one.
QPointer<SearchIndex> g_index;

// A name search that walks the folders itself stops after this long (seconds) and depth.
constexpr double kWalkBudget = 1.5;
constexpr int kWalkDepth = 8;

QString paneFindTrimmedQuery(const QString &text)
{
    return text.trimmed();
}

QString paneFindParentOf(const QString &path)
{
    // Standardized so that files of one folder give the same text, which serves as the grouping
    // key.
    return ComputerSearch::standardized(QFileInfo(path).path());
}

struct Built {
    QList<FileItem> items;
    QHash<QString, QString> lines;
};

// Off the main thread: the found files as items, ordered by folder, with their lines.
Built build(const QList<ComputerSearch::Hit> &hits, const QString &words)
{
    Built built;
    QList<FileItem> items;
    for (const ComputerSearch::Hit &hit : hits)
        items.append(FileItem::fromPath(hit.path));
    built.items = PaneFind::groupedByFolder(items);
    // Reads file contents, which is why this runs on the worker. Folders are skipped, and a file
    // without a snippet gets no entry in lines.
    for (const FileItem &item : std::as_const(built.items))
        if (!item.isDirectoryOnDisk)
            if (const std::optional<QString> line = ComputerSearch::contentSnippet(item.path(), words))
                built.lines.insert(item.path(), *line);
    return built;
}

} // namespace

PaneFind::PaneFind(DirectoryModel *pane)
    : QObject(pane)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("PaneFind"));
    m_soon = new ClockTimer(this);
    m_soon->setInterval(kTypingPause);
    // Searches the folder remembered at the last keystroke, even if the pane has moved to another
    // one by the time the timer fires.
    connect(m_soon, &ClockTimer::timeout, this, [this] { findInContents(m_soonText, m_soonFolder); });
    // The window's search field writes the pane's text; with "Contents" on, that is a find.
    connect(pane, &DirectoryModel::searchTextChanged, this, [this] {
        if (m_pane && m_pane->searchesContents())
            findSoon(m_pane->searchText());
    });
    // Whatever closes the results page (Back, another folder, the model's own cancel) ends
    // the running find; its result would be dropped anyway.
    connect(pane, &DirectoryModel::openedChanged, this, [this] {
        // A search page passes this test, so opening one in findInContents does not stop the find
        // being started.
        if (m_pane && !(m_pane->opened() && m_pane->opened()->kind == OpenedPlace::Kind::search)) {
            if (m_cancelled)
                m_cancelled->store(true);
            m_soon->stop();
        }
    });
}

PaneFind *PaneFind::of(DirectoryModel *pane)
{
    if (!pane)
        return nullptr;
    // Found by the object name that the constructor sets, so the two strings have to stay equal;
    // otherwise each call would make another PaneFind with its own timer and connections.
    if (auto *existing = pane->findChild<PaneFind *>(QStringLiteral("PaneFind"), Qt::FindDirectChildrenOnly))
        return existing;
    return new PaneFind(pane);
}

void PaneFind::setIndex(SearchIndex *index)
{
    g_index = index;
}

SearchIndex *PaneFind::index()
{
    return g_index;
}

void PaneFind::findSoon(const QString &text)
{
    if (!m_pane)
        return;
    m_soonText = text;
    m_soonFolder = m_pane->currentFolder();
    m_soon->start();
}

void PaneFind::cancelFind()
{
    m_soon->stop();
    if (m_cancelled)
        m_cancelled->store(true);
    m_cancelled.reset();
    // The flag cannot recall a result already posted to the main thread; the new number makes
    // finished drop it.
    ++m_generation;
    if (m_pane)
        m_pane->setFinding(false);
}

void PaneFind::setSearchesContents(bool on)
{
    if (!m_pane)
        return;
    m_pane->setSearchesContents(on);
    if (on) {
        if (!m_pane->searchText().trimmed().isEmpty())
            findInContents(m_pane->searchText(), m_pane->currentFolder());
    } else if (m_pane->opened() && m_pane->opened()->kind == OpenedPlace::Kind::search) {
        cancelFind();
        m_pane->closeOpened();
    }
}

void PaneFind::findInContents(const QString &query, const std::optional<QString> &scope)
{
    if (!m_pane)
        return;
    const QString words = paneFindTrimmedQuery(query);
    // Clearing the search field closes a results page, but leaves any other opened place alone.
    if (words.isEmpty()) {
        if (m_pane->opened() && m_pane->opened()->kind == OpenedPlace::Kind::search) {
            cancelFind();
            m_pane->closeOpened();
        }
        return;
    }
    // Comes first, since it also stops a pending typing timer that would start a second find, and
    // clears the finding state that is set again below.
    cancelFind();
    m_findScope = scope ? std::optional<QString>(ComputerSearch::standardized(*scope)) : std::nullopt;
    m_pane->setFound({});
    m_foundLines.clear();
    m_pane->setFinding(true);
    m_pane->selection().set({});
    m_pane->setOpened(OpenedPlace::search(words, !scope));
    Q_EMIT changed();

    // Raised a second time after cancelFind, so this find holds a number no earlier one had.
    const quint64 generation = ++m_generation;
    // Names from the index where it holds the folder, else from a walk (an index not started
    // yet, or stopped, holds none); then the files' text.
    FileSearch::Request request;
    request.text = words;
    if (m_findScope)
        request.folders = {*m_findScope};
    request.home = QDir::homePath();
    request.limit = kLimit;
    request.walkDepth = kWalkDepth;
    request.walkSeconds = kWalkBudget;
    // Asked here on the main thread, so the worker gets only the answer and never touches g_index.
    const FileSearch::IndexAnswer indexed = FileSearch::indexFor(g_index, request.folders, request.home);
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelled = cancelled;
    QPointer<PaneFind> self = this;
    WorkerPools::start(WorkerPools::Pool::Search, [self, generation, words, request, indexed, cancelled]() mutable {
        // A plain pointer is enough, because the lambda's own shared_ptr keeps the flag alive
        // after m_cancelled is reset.
        request.cancelled = cancelled.get();
        const QList<ComputerSearch::Hit> hits = FileSearch::byNameAndText(request, indexed);
        if (cancelled->load())
            return;
        const Built built = build(hits, words);
        // Posted to qApp, which outlives a closed pane; whether this object still exists is tested
        // on the main thread, where it is also destroyed.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, words, built] {
                if (self)
                    self->finished(generation, words, built.items, built.lines);
            },
            Qt::QueuedConnection);
    });
}

void PaneFind::finished(quint64 generation, const QString &words, const QList<FileItem> &items,
                        const QHash<QString, QString> &lines)
{
    // A find that was cancelled or overtaken, or whose page is no longer shown, changes nothing.
    if (!m_pane || generation != m_generation || !m_pane->opened()
        || m_pane->opened()->kind != OpenedPlace::Kind::search || m_pane->opened()->text != words)
        return;
    m_cancelled.reset();
    m_foundLines = lines;
    m_pane->setFound(items);
    m_pane->setFinding(false);
    Q_EMIT changed();
}

QList<FileItem> PaneFind::groupedByFolder(const QList<FileItem> &items)
{
    // The hash has no useful order, so the order of first appearance is kept apart. Files /a/1,
    // /b/2, /a/3 come out as /a/1, /a/3, /b/2.
    QList<QString> order;
    QHash<QString, QList<FileItem>> byFolder;
    for (const FileItem &item : items) {
        const QString folder = paneFindParentOf(item.path());
        if (!byFolder.contains(folder))
            order.append(folder);
        byFolder[folder].append(item);
    }
    QList<FileItem> out;
    for (const QString &folder : order)
        out.append(byFolder.value(folder));
    return out;
}

QList<PaneFind::FolderGroup> PaneFind::foundByFolder() const
{
    QList<FolderGroup> groups;
    if (!m_pane)
        return groups;
    // Maps a folder to its position in groups. Positions stay valid while the list grows, which
    // pointers to its elements would not.
    QHash<QString, qsizetype> at;
    const QList<FileItem> shown = m_pane->shownItems();
    for (const FileItem &item : shown) {
        const QString folder = paneFindParentOf(item.path());
        const auto it = at.constFind(folder);
        if (it == at.cend()) {
            at.insert(folder, groups.size());
            groups.append({folder, {item}});
        } else {
            groups[*it].items.append(item);
        }
    }
    return groups;
}
