#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSizeF>
#include <QString>

#include <functional>
#include <list>
#include <optional>

// Decoded thumbnails kept in memory, least recently used first out, within a budget of
// counted bytes (twice each picture's bytes, so the pixels held never pass half the
// budget). One per program, safe from any thread: every access takes the one lock.
class PreviewCache {
public:
    static constexpr qint64 kLimit = 32LL * 1024 * 1024;

    static PreviewCache &shared();

    // "<path>#<width>x<height>", then "@<seconds>" when a modification time is given;
    // sizes and seconds are truncated toward zero, so 63.9 and 63.1 share a key.
    static QString key(const QString &path, const QSizeF &size, std::optional<double> modifiedSeconds = {});
    // The path a key was made for.
    static QString pathOf(const QString &key);
    // What a picture counts against the budget: bytes per row × height × 2.
    static qint64 costOf(const QImage &image);

    // The picture under `key`, which becomes the most recently used; none on a miss.
    std::optional<QImage> image(const QString &key);
    // Stores a picture, replacing what the key held and evicting the least recently used
    // until it fits. A cost above the limit stores nothing (and the old entry is gone).
    void insert(const QImage &image, const QString &key, qint64 cost);
    void insert(const QImage &image, const QString &key) { insert(image, key, costOf(image)); }
    // Drops the entries whose key `drop` answers true for.
    void removeIf(const std::function<bool(const QString &key)> &drop);

    qint64 bytes() const;
    int count() const;
    bool contains(const QString &key) const;

private:
    struct Entry {
        QImage image;
        qint64 cost = 0;
        std::list<QString>::iterator place;
    };
    void removeLocked(QHash<QString, Entry>::iterator it);

    mutable QMutex m_lock;
    QHash<QString, Entry> m_images;
    std::list<QString> m_order; // least recently used first
    qint64 m_bytes = 0;
};
