/*
 * Keeps the set of hidden workspaces in memory and in Defaults. The constructor loads it once,
 * without a signal. setShown() changes one entry and writes the whole list back, while setHidden()
 * replaces the set in memory alone.
 */
#include "shelf/QuickAccessWorkspaces.h"

#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/SharedInstances.h"

#include <QStringList>

QuickAccessWorkspaces &QuickAccessWorkspaces::shared()
{
    static QuickAccessWorkspaces *instance = nullptr;
    return SharedInstances::held(instance, [] { return new QuickAccessWorkspaces(Defaults::shared()); });
}

QuickAccessWorkspaces::QuickAccessWorkspaces(Defaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    const std::optional<QVariantList> stored = m_defaults.array(QString::fromLatin1(kKey));
    if (!stored)
        return;
    // Entries that are not strings or hold no valid UUID are passed over one by one; the rest
    // still load.
    for (const QVariant &value : *stored) {
        const QUuid id = QUuid::fromString(value.toString());
        if (value.typeId() == QMetaType::QString && !id.isNull())
            m_hidden.insert(id);
    }
}

void QuickAccessWorkspaces::setHidden(const QSet<QUuid> &hidden)
{
    assignChanged(this, m_hidden, hidden, &QuickAccessWorkspaces::hiddenChanged);
}

void QuickAccessWorkspaces::setShown(const QUuid &id, bool shown)
{
    if (shown)
        m_hidden.remove(id);
    else
        m_hidden.insert(id);
    // Listeners hear of the change before it is stored, so they should read hidden() and not
    // Defaults.
    Q_EMIT hiddenChanged();
    QStringList texts;
    for (const QUuid &hidden : std::as_const(m_hidden))
        texts.append(hidden.toString(QUuid::WithoutBraces).toUpper());
    // A QSet has no fixed order, so sorting makes equal sets store equal lists.
    texts.sort();
    m_defaults.setArray(QString::fromLatin1(kKey), QVariantList(texts.cbegin(), texts.cend()));
}
