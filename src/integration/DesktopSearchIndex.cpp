/*
 * Turns store changes into small writes for the desktop's search. A store signal restarts a timer,
 * the timer runs refresh(), and refresh() builds the items afresh, compares them with m_indexed,
 * records the new set and passes the difference to the writer, removals first. The writer's
 * answers come back through guarded callbacks, and a failed one undoes its part of m_indexed in
 * keepDue(), so that a later refresh finds the same difference again. Nothing is handed on until
 * start() has set the writer.
 */
#include "integration/DesktopSearchIndex.h"

#include "bookmarks/Bookmarks.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "workspaces/Workspaces.h"

namespace {

DesktopSearchIndex *g_sharedIndex = nullptr;

struct SwitchRow {
    DesktopSearchItem::Kind kind;
    const char *key;
};
// The constructor reads the switches through this table and defaultsKey() names them from it, so a
// kind is read and written under the same key.
constexpr SwitchRow kSwitchRows[] = {
    {DesktopSearchItem::Kind::workspace, "spotlightWorkspaces"},
    {DesktopSearchItem::Kind::collection, "spotlightCollections"},
    {DesktopSearchItem::Kind::link, "spotlightLinks"},
};

}

DesktopSearchIndex &DesktopSearchIndex::shared()
{
    if (!g_sharedIndex) {
        // The source is called anew by each refresh, so it gives the stores as they are then, not
        // as they were when the index was made.
        g_sharedIndex = new DesktopSearchIndex(Defaults::shared(), [] {
            return Contents{Workspaces::shared().all(), Bookmarks::shared().collections(),
                            Bookmarks::shared().links()};
        });
        g_sharedIndex->watch(Workspaces::shared(), Bookmarks::shared());
        SharedInstances::registerReset([] {
            delete g_sharedIndex;
            g_sharedIndex = nullptr;
        });
    }
    return *g_sharedIndex;
}

QString DesktopSearchIndex::defaultsKey(DesktopSearchItem::Kind kind)
{
    for (const SwitchRow &row : kSwitchRows) {
        if (row.kind == kind)
            return QString::fromLatin1(row.key);
    }
    return {};
}

DesktopSearchIndex::DesktopSearchIndex(Defaults &defaults, Source source, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_source(std::move(source)), m_waiting(new ClockTimer(this)),
      m_retry(new ClockTimer(this))
{
    for (const SwitchRow &row : kSwitchRows) {
        // Only a stored false turns a kind off.
        if (m_defaults.boolean(QString::fromLatin1(row.key)).value_or(true))
            m_kinds.insert(row.kind);
    }
    m_waiting->setInterval(kCoalesceSeconds);
    connect(m_waiting, &ClockTimer::timeout, this, &DesktopSearchIndex::refresh);
    m_retry->setInterval(kRetrySeconds);
    connect(m_retry, &ClockTimer::timeout, this, &DesktopSearchIndex::refresh);
}

DesktopSearchIndex::~DesktopSearchIndex() = default;

void DesktopSearchIndex::setKind(DesktopSearchItem::Kind kind, bool on)
{
    QSet<DesktopSearchItem::Kind> kinds = m_kinds;
    if (on)
        kinds.insert(kind);
    else
        kinds.remove(kind);
    // Compared as whole sets, so kindsChanged() stays silent when the kind already was in the
    // wanted state; the switch is still stored and the refresh still runs.
    if (kinds != m_kinds) {
        m_kinds = kinds;
        Q_EMIT kindsChanged();
    }
    m_defaults.setBoolean(defaultsKey(kind), on);
    refresh();
}

bool DesktopSearchIndex::start(std::shared_ptr<DesktopSearchWriting> writer)
{
    if (m_writer || !writer)
        return false;
    m_writer = std::move(writer);
    // The clearing may answer after the index is deleted; the pointer is null by then and the
    // answer is dropped. m_indexed is still empty here, since refresh() does nothing without a
    // writer, so the first refresh finds every item new.
    QPointer<DesktopSearchIndex> guard(this);
    // Whatever the clearing gave, the items of this run are handed on.
    m_writer->removeAll([guard](bool) {
        if (guard)
            guard->refresh();
    });
    return true;
}

void DesktopSearchIndex::watch(Workspaces &workspaces, Bookmarks &bookmarks)
{
    if (m_watching)
        return;
    m_watching = true;
    connect(&workspaces, &Workspaces::changed, this, &DesktopSearchIndex::scheduleRefresh);
    connect(&bookmarks, &Bookmarks::linksChanged, this, &DesktopSearchIndex::scheduleRefresh);
    connect(&bookmarks, &Bookmarks::collectionsChanged, this, &DesktopSearchIndex::scheduleRefresh);
}

void DesktopSearchIndex::scheduleRefresh()
{
    // Every noticed change restarts the quiet second.
    m_waiting->start();
}

void DesktopSearchIndex::keepDue(const QList<DesktopSearchItem> &notIndexed, const QList<DesktopSearchItem> &notRemoved)
{
    for (const DesktopSearchItem &item : notIndexed) {
        // Only while it is still the item last handed on: a newer one is sent anyway.
        const auto held = m_indexed.constFind(item.identifier());
        if (held != m_indexed.constEnd() && *held == item)
            m_indexed.erase(held);
    }
    for (const DesktopSearchItem &item : notRemoved) {
        // The item may have come back to the stores meanwhile, and then the newer record must not
        // be overwritten with the old one. Put back, an item still unwanted shows up as removed in
        // the next comparison.
        if (!m_indexed.contains(item.identifier()))
            m_indexed.insert(item.identifier(), item);
    }
    m_retry->start();
}

void DesktopSearchIndex::refresh()
{
    // This run covers whatever either timer was waiting for, so both stop; keepDue() starts the
    // retry again if a write fails.
    m_waiting->stop();
    m_retry->stop();
    if (!m_writer)
        return;
    const Contents contents = m_source();
    const QList<DesktopSearchItem> fresh =
        DesktopSearchItems::make(contents.workspaces, contents.collections, contents.links, m_kinds);
    // With A and B in m_indexed and A and C now in the stores, C is changed, B is removed, and
    // m_indexed becomes A and C.
    DesktopSearchItems::Changes changes = DesktopSearchItems::changes(m_indexed, fresh);
    if (changes.isEmpty())
        return;
    // Recorded as handed on before the writer runs: a refresh meanwhile compares with it.
    m_indexed = DesktopSearchItems::byIdentifier(fresh);
    // The callbacks share ownership of the writer, so it outlives the index if the index is
    // deleted before the removal answers.
    std::shared_ptr<DesktopSearchWriting> writer = m_writer;
    QPointer<DesktopSearchIndex> guard(this);
    auto index = [guard, writer, changed = std::move(changes.changed)] {
        if (changed.isEmpty())
            return;
        writer->index(changed, [guard, changed](bool ok) {
            if (!ok && guard)
                guard->keepDue(changed, {});
        });
    };
    if (changes.removed.isEmpty()) {
        index();
        return;
    }
    // Indexing waits for the removal's answer but not for its success: a failed removal is kept
    // due by itself and does not hold back the new items.
    writer->remove(changes.removed, [guard, removed = changes.removed, index](bool ok) {
        if (!ok && guard)
            guard->keepDue({}, removed);
        index();
    });
}
