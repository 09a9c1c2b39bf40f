/*
 * Keeps pictures in a hash beside a linked list of their keys. Each hash entry stores its place in
 * the list, so a hit can move to the back, and an entry can be removed, without a search of the
 * list. The hash, the list and the byte total must change together, under the mutex.
 */
#include "browser/preview/PreviewCache.h"

#include "platform/SharedInstances.h"

#include <cmath>

PreviewCache &PreviewCache::shared()
{
    static PreviewCache *instance = nullptr;
    return SharedInstances::held(instance, [] { return new PreviewCache; });
}

QString PreviewCache::key(const QString &path, const QSizeF &size, std::optional<double> modifiedSeconds)
{
    // A size of 63.9 × 64 and a time of 12.7 add "#63x64@12" to the path.
    QString text = path + QLatin1Char('#') + QString::number(qint64(std::trunc(size.width()))) + QLatin1Char('x')
        + QString::number(qint64(std::trunc(size.height())));
    if (modifiedSeconds)
        text += QLatin1Char('@') + QString::number(qint64(std::trunc(*modifiedSeconds)));
    return text;
}

QString PreviewCache::pathOf(const QString &key)
{
    // The size part never holds a "#", so the last one ends the path.
    return key.left(key.lastIndexOf(QLatin1Char('#')));
}

qint64 PreviewCache::costOf(const QImage &image)
{
    return qint64(image.bytesPerLine()) * qint64(image.height()) * 2;
}

std::optional<QImage> PreviewCache::image(const QString &key)
{
    const QMutexLocker lock(&m_lock);
    const auto found = m_images.find(key);
    if (found == m_images.end())
        return std::nullopt;
    // Relinks the node at the back; its iterator stays valid, so the entry needs no update.
    m_order.splice(m_order.end(), m_order, found->place);
    return found->image;
}

// Call with m_lock held. The list node goes first, while the hash entry that knows its place still
// exists.
void PreviewCache::removeLocked(QHash<QString, Entry>::iterator it)
{
    m_bytes -= it->cost;
    m_order.erase(it->place);
    m_images.erase(it);
}

void PreviewCache::insert(const QImage &image, const QString &key, qint64 cost)
{
    const QMutexLocker lock(&m_lock);
    // Removing the old picture first keeps its cost out of the sum below, which could otherwise
    // evict others needlessly.
    if (const auto old = m_images.find(key); old != m_images.end())
        removeLocked(old);
    if (cost > kLimit)
        return;
    // With 30 MiB held and a cost of 4 MiB, entries leave from the front until at most 28 MiB
    // remain.
    while (m_bytes + cost > kLimit && !m_order.empty())
        removeLocked(m_images.find(m_order.front()));
    m_order.push_back(key);
    m_images.insert(key, Entry{image, cost, std::prev(m_order.end())});
    m_bytes += cost;
}

// `drop` runs with the lock held and must not call back into the cache, since the mutex is not
// recursive.
void PreviewCache::removeIf(const std::function<bool(const QString &)> &drop)
{
    const QMutexLocker lock(&m_lock);
    for (auto it = m_images.begin(); it != m_images.end();) {
        if (drop(it.key())) {
            m_bytes -= it->cost;
            m_order.erase(it->place);
            it = m_images.erase(it);
        } else {
            ++it;
        }
    }
}

qint64 PreviewCache::bytes() const
{
    const QMutexLocker lock(&m_lock);
    return m_bytes;
}

int PreviewCache::count() const
{
    const QMutexLocker lock(&m_lock);
    return int(m_images.size());
}

bool PreviewCache::contains(const QString &key) const
{
    const QMutexLocker lock(&m_lock);
    return m_images.contains(key);
}
