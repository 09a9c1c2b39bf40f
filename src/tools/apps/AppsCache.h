#pragma once

#include "tools/apps/AppEntry.h"

#include <QHash>

class Defaults;

// The figures last measured for each app, kept under "appsMeasured" between launches so
// the cards of unchanged apps show their sizes at once. A kept figure counts only while the
// app's stamp is the same. With no store (under a test host) nothing is read or written.
class AppsCache {
public:
    struct Kept {
        double stamp = 0;
        std::optional<qint64> appBytes;
        std::optional<qint64> leftBytes;
        std::optional<double> lastOpened; // seconds since 1970
        bool operator==(const Kept &) const = default;
    };

    explicit AppsCache(Defaults *store = nullptr) : m_store(store) {}

    QHash<QString, Kept> load() const;
    void save(const QList<AppEntry> &entries) const;

    // The stored form: a JSON object from app path to its figures; a value that is none is
    // left out. Decoding fails whole (an empty result) on any damage.
    static QByteArray encode(const QList<AppEntry> &entries);
    static QHash<QString, Kept> decode(const QByteArray &json);

private:
    Defaults *m_store;
};
