/*
 * Compares the current workspaces, collections and links with what was last handed to the writer,
 * and hands on only the difference. Change signals lead to scheduleRefresh(), whose timer calls
 * refresh(), where the comparison with m_indexed is made. Until start() has supplied a writer,
 * refresh() hands on nothing. Failures come back through keepDue(), which alters m_indexed so that
 * a later refresh finds the same work again.
 */
#include "integration/SpotlightIndex.h"

#include "bookmarks/Bookmarks.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "workspaces/Workspaces.h"

namespace {

SpotlightIndex *g_sharedIndex = nullptr;

struct SwitchRow {
    SpotlightItem::Kind kind;
    const char *key;
};
// The constructor reads and setKind() writes under these keys. Renaming one loses the user's
// stored choice, and that kind is then on again.
constexpr SwitchRow kSwitchRows[] = {
    {SpotlightItem::Kind::workspace, "spotlightWorkspaces"},
    {SpotlightItem::Kind::collection, "spotlightCollections"},
    {SpotlightItem::Kind::link, "spotlightLinks"},
};

}

SpotlightIndex &SpotlightIndex::shared()
{
    // The reset below sets the pointer back to null, so the next call builds, connects and
    // registers a new index.
    if (!g_sharedIndex) {
        g_sharedIndex = new SpotlightIndex(Defaults::shared(), [] {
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

QString SpotlightIndex::defaultsKey(SpotlightItem::Kind kind)
{
    for (const SwitchRow &row : kSwitchRows) {
        if (row.kind == kind)
            return QString::fromLatin1(row.key);
    }
    return {};
}

SpotlightIndex::SpotlightIndex(Defaults &defaults, Source source, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_source(std::move(source)), m_waiting(new ClockTimer(this)),
      m_retry(new ClockTimer(this))
{
    for (const SwitchRow &row : kSwitchRows) {
        // Only a stored false turns a kind off.
        if (m_defaults.boolean(QString::fromLatin1(row.key)).value_or(true))
            m_kinds.insert(row.kind);
    }
    m_waiting->setInterval(kCoalesceSeconds);
    connect(m_waiting, &ClockTimer::timeout, this, &SpotlightIndex::refresh);
    m_retry->setInterval(kRetrySeconds);
    connect(m_retry, &ClockTimer::timeout, this, &SpotlightIndex::refresh);
}

SpotlightIndex::~SpotlightIndex() = default;

void SpotlightIndex::setKind(SpotlightItem::Kind kind, bool on)
{
    QSet<SpotlightItem::Kind> kinds = m_kinds;
    if (on)
        kinds.insert(kind);
    else
        kinds.remove(kind);
    if (kinds != m_kinds) {
        m_kinds = kinds;
        Q_EMIT kindsChanged();
    }
    // Stored and refreshed even when the set did not change, so a repeated call also hands on work
    // that is still due.
    m_defaults.setBoolean(defaultsKey(kind), on);
    refresh();
}

bool SpotlightIndex::start(std::shared_ptr<SpotlightWriting> writer)
{
    // The first writer stays for the life of the index; a second one, or a null one, is refused.
    if (m_writer || !writer)
        return false;
    m_writer = std::move(writer);
    QPointer<SpotlightIndex> guard(this);
    // Whatever the clearing gave, the items of this run are handed on.
    m_writer->removeAll([guard](bool) {
        if (guard)
            guard->refresh();
    });
    return true;
}

void SpotlightIndex::watch(Workspaces &workspaces, Bookmarks &bookmarks)
{
    if (m_watching)
        return;
    m_watching = true;
    connect(&workspaces, &Workspaces::changed, this, &SpotlightIndex::scheduleRefresh);
    connect(&bookmarks, &Bookmarks::linksChanged, this, &SpotlightIndex::scheduleRefresh);
    connect(&bookmarks, &Bookmarks::collectionsChanged, this, &SpotlightIndex::scheduleRefresh);
}

void SpotlightIndex::scheduleRefresh()
{
    // Every noticed change restarts the quiet second.
    m_waiting->start();
}

void SpotlightIndex::keepDue(const QList<SpotlightItem> &notIndexed, const QList<SpotlightItem> &notRemoved)
{
    // Forgetting a failed item makes the next comparison see it as not yet handed on.
    for (const SpotlightItem &item : notIndexed) {
        // Only while it is still the item last handed on: a newer one is sent anyway.
        const auto held = m_indexed.constFind(item.identifier());
        if (held != m_indexed.constEnd() && *held == item)
            m_indexed.erase(held);
    }
    // An item whose removal failed is put back as held, so that it counts as gone again next time.
    // If a refresh has meanwhile handed on an item with that identifier, the newer entry stays.
    for (const SpotlightItem &item : notRemoved) {
        if (!m_indexed.contains(item.identifier()))
            m_indexed.insert(item.identifier(), item);
    }
    m_retry->start();
}

void SpotlightIndex::refresh()
{
    // This run covers whatever either timer was waiting for. keepDue() starts the retry again if
    // the writer fails.
    m_waiting->stop();
    m_retry->stop();
    if (!m_writer)
        return;
    const Contents contents = m_source();
    const QList<SpotlightItem> fresh =
        SpotlightItems::make(contents.workspaces, contents.collections, contents.links, m_kinds);
    SpotlightItems::Changes changes = SpotlightItems::changes(m_indexed, fresh);
    if (changes.isEmpty())
        return;
    // Recorded as handed on before the writer runs: a refresh meanwhile compares with it.
    m_indexed = SpotlightItems::byIdentifier(fresh);
    // The callbacks share ownership of the writer but only watch the index, so a removal that
    // answers after the index is destroyed can still go on to the indexing step.
    std::shared_ptr<SpotlightWriting> writer = m_writer;
    QPointer<SpotlightIndex> guard(this);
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
    // Indexing waits for the removal's answer, which keeps the two in order, and it follows a
    // failed removal too.
    writer->remove(changes.removed, [guard, removed = changes.removed, index](bool ok) {
        if (!ok && guard)
            guard->keepDue({}, removed);
        index();
    });
}
