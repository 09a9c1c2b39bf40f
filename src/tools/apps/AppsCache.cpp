/*
 * Stores measured sizes and last uses as compact JSON under one settings key and reads them back
 * as a hash by app path. save goes through encode and load through decode, so the two must agree
 * on member names and units. An empty result from load only means that no figures are known yet.
 */
#include "tools/apps/AppsCache.h"

#include "platform/Defaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

const QString kAppsCacheKey = QStringLiteral("appsMeasured");

// A whole number of bytes, or none when the member is absent; false when it is damaged.
bool appsCacheInteger(const QJsonObject &object, const QString &name, std::optional<qint64> &out)
{
    const QJsonValue value = object.value(name);
    // An absent member is no damage: out keeps its earlier value, which is none for a fresh Kept.
    if (value.isUndefined())
        return true;
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The number passes through a double, exact for whole numbers up to 2^53. A fraction such as
    // 12.5 counts as damage.
    if (!std::isfinite(number) || std::floor(number) != number)
        return false;
    out = qint64(number);
    return true;
}

}

QHash<QString, AppsCache::Kept> AppsCache::load() const
{
    if (!m_store)
        return {};
    const std::optional<QByteArray> data = m_store->data(kAppsCacheKey);
    return data ? decode(*data) : QHash<QString, Kept>();
}

void AppsCache::save(const QList<AppEntry> &entries) const
{
    if (m_store)
        m_store->setData(kAppsCacheKey, encode(entries));
}

QByteArray AppsCache::encode(const QList<AppEntry> &entries)
{
    QJsonObject all;
    for (const AppEntry &entry : entries) {
        // An app without a measured size has nothing worth keeping, and of two entries with one
        // path the first wins.
        if (!entry.appBytes || all.contains(entry.facts.path))
            continue;
        QJsonObject kept;
        kept.insert(QStringLiteral("stamp"), entry.stamp);
        kept.insert(QStringLiteral("appBytes"), double(*entry.appBytes));
        if (entry.leftBytes)
            kept.insert(QStringLiteral("leftBytes"), double(*entry.leftBytes));
        // Milliseconds become seconds with a fraction: 1500 is kept as 1.5.
        if (entry.lastOpened)
            kept.insert(QStringLiteral("lastOpened"), double(entry.lastOpened->toMSecsSinceEpoch()) / 1000.0);
        all.insert(entry.facts.path, kept);
    }
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

QHash<QString, AppsCache::Kept> AppsCache::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    QHash<QString, Kept> out;
    const QJsonObject all = document.object();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (!it->isObject())
            return {};
        const QJsonObject object = it->toObject();
        const QJsonValue stamp = object.value(QStringLiteral("stamp"));
        // The stamp is required, since without it nobody could tell whether the figures still fit
        // the app.
        if (!stamp.isDouble())
            return {};
        Kept kept;
        kept.stamp = stamp.toDouble();
        if (!appsCacheInteger(object, QStringLiteral("appBytes"), kept.appBytes)
            || !appsCacheInteger(object, QStringLiteral("leftBytes"), kept.leftBytes))
            return {};
        const QJsonValue lastOpened = object.value(QStringLiteral("lastOpened"));
        if (lastOpened.isDouble())
            kept.lastOpened = lastOpened.toDouble();
        else if (!lastOpened.isUndefined())
            return {};
        out.insert(it.key(), kept);
    }
    return out;
}
