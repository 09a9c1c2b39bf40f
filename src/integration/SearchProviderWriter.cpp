/*
 * Keeps the published items in a hash by identifier and answers the desktop's searches from that
 * hash alone. Items enter through index(), which gathers their pictures, on a worker when there
 * are icon files to read, and then stores them through publish() on the main thread. Index calls
 * and removals draw numbers from one counter, so a late result can be told from a newer removal.
 * find() ranks matches and gives identifiers, which describe() and activate() look up again.
 */
#include "integration/SearchProviderWriter.h"

#include "platform/ComputerSearch.h"
#include "integration/AppEntities.h"
#include "integration/DesktopSearchPictures.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

SearchProviderWriter::SearchProviderWriter(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks))
{
}

void SearchProviderWriter::removeAll(Done done)
{
    m_items.clear();
    // The marks of single items can go, because the new m_clearedAt outranks every ticket given so
    // far. If index() took ticket 4 and this call takes 5, then 5 > 4 drops those items when they
    // land.
    m_removedAt.clear();
    m_clearedAt = ++m_ticket;
    done(true);
}

void SearchProviderWriter::remove(const QList<DesktopSearchItem> &items, Done done)
{
    const quint64 ticket = ++m_ticket;
    for (const DesktopSearchItem &item : items) {
        m_items.remove(item.identifier());
        // Marked even when the item is not held, since an index() call for it may still be waiting
        // for its icons.
        m_removedAt.insert(item.identifier(), ticket);
    }
    done(true);
}

void SearchProviderWriter::index(const QList<DesktopSearchItem> &items, Done done)
{
    // Taken at the call and not at landing, so that a removal made in between gets the higher
    // number.
    const quint64 ticket = ++m_ticket;
    // Drawn pictures here (the drawing and its cache are the main thread's), link icons on a
    // worker.
    QList<QByteArray> pictures;
    QList<std::pair<int, QString>> iconFiles;
    pictures.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const DesktopSearchItem &item = items.at(i);
        // An item without a picture still adds an empty entry, because land() pairs pictures with
        // items by position.
        pictures.append(DesktopSearchPictures::picture(item).value_or(QByteArray()));
        if (item.kind == DesktopSearchItem::Kind::link && !m_hooks.iconFolder.isEmpty())
            iconFiles.append({i, QDir(m_hooks.iconFolder).filePath(DesktopSearchItem::idText(item.id) + "-icon.png")});
    }
    QPointer<SearchProviderWriter> guard(this);
    auto land = [guard, ticket, items, done](QList<QByteArray> pictures) {
        if (!guard) {
            done(false);
            return;
        }
        SearchProviderWriter &self = *guard;
        for (int i = 0; i < items.size(); ++i) {
            const QString key = items.at(i).identifier();
            // An identifier never removed gives 0, below any ticket. After a removal with ticket
            // 5, a new index() call gets at least 6 and is published.
            if (self.m_clearedAt > ticket || self.m_removedAt.value(key) > ticket)
                continue;
            self.publish(items.at(i), pictures.at(i));
        }
        done(true);
        Q_EMIT self.indexed();
    };
    // Without icon files everything lands now, so `done` runs before index() returns.
    if (iconFiles.isEmpty()) {
        land(pictures);
        return;
    }
    WorkerPools::start(WorkerPools::Pool::Integration, [pictures, iconFiles, land]() mutable {
        for (const auto &[index, file] : std::as_const(iconFiles)) {
            if (const std::optional<QByteArray> icon = DesktopSearchPictures::linkIcon(file))
                pictures[index] = *icon;
        }
        // Posted to the application object and not to the writer, so that `done` still gets its
        // false when the writer is gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [land, pictures]() mutable { land(pictures); }, Qt::QueuedConnection);
    });
}

void SearchProviderWriter::publish(const DesktopSearchItem &item, const QByteArray &picture)
{
    Published published;
    published.item = item;
    published.picture = picture;
    published.foldedTitle = ComputerSearch::folded(item.title);
    published.folded = ComputerSearch::folded(QStringList{item.title, item.detail, item.keywords.join(QLatin1Char(' '))}
                                             .join(QLatin1Char('\n')));
    m_items.insert(item.identifier(), published);
}

QStringList SearchProviderWriter::find(const QStringList &words)
{
    QStringList folded;
    for (const QString &word : words) {
        const QString f = ComputerSearch::folded(word);
        if (!f.isEmpty())
            folded.append(f);
    }
    // Words that fold to nothing are dropped; with none left, the search finds nothing.
    if (folded.isEmpty())
        return {};
    const QString typed = folded.join(QLatin1Char(' '));
    struct Found {
        int rank;
        const Published *published;
    };
    // The pointers into m_items hold because the hash is not changed before the identifiers are
    // copied out.
    QList<Found> found;
    for (const Published &published : std::as_const(m_items)) {
        if (!ComputerSearch::matchesAll(published.folded, folded))
            continue;
        // The name as typed, then names that begin with it, then the rest.
        const int rank = published.foldedTitle == typed ? 0 : published.foldedTitle.startsWith(folded.first()) ? 1 : 2;
        found.append({rank, &published});
    }
    // Hash order is arbitrary, so ties go on to kind, title and at last the unique identifier,
    // which gives a fixed order.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.published->item.kind != b.published->item.kind)
            return a.published->item.kind < b.published->item.kind;
        const int byTitle = QString::localeAwareCompare(a.published->item.title, b.published->item.title);
        if (byTitle != 0)
            return byTitle < 0;
        return a.published->item.identifier() < b.published->item.identifier();
    });
    QStringList ids;
    for (const Found &f : std::as_const(found))
        ids.append(f.published->item.identifier());
    return ids;
}

QList<DesktopSearchResult> SearchProviderWriter::describe(const QStringList &ids)
{
    QList<DesktopSearchResult> results;
    for (const QString &id : ids) {
        const auto it = m_items.constFind(id);
        // The item may have been removed since the search, so there can be fewer results than
        // identifiers.
        if (it == m_items.constEnd())
            continue;
        DesktopSearchResult result;
        result.id = id;
        result.name = it->item.title;
        result.description = it->item.line();
        result.picture = it->picture;
        result.iconName = AppEntities::iconName(it->item.kind);
        results.append(result);
    }
    return results;
}

void SearchProviderWriter::activate(const QString &id)
{
    const auto it = m_items.constFind(id);
    if (it != m_items.constEnd() && m_hooks.open)
        m_hooks.open(it->item);
}

void SearchProviderWriter::launchSearch(const QStringList &words)
{
    const QString text = words.join(u' ');
    if (m_hooks.launchSearch && !text.isEmpty())
        m_hooks.launchSearch(text);
    else
        showProgram();
}

void SearchProviderWriter::showProgram()
{
    if (m_hooks.showProgram)
        m_hooks.showProgram();
}
