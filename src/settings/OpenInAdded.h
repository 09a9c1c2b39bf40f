#pragma once

#include "settings/OpenInRole.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace OpenIn {

// An application the user added to Open In. Stored as {"bundleID": …, "role": …}; the
// settings keep the list as one JSON array under "openInAdded".
struct Added {
    QString bundleID;
    Role role = Role::terminal;

    bool operator==(const Added &) const = default;

    QJsonObject toJsonObject() const;
    static std::optional<Added> fromJsonObject(const QJsonObject &object);

    static QByteArray listToJson(const QList<Added> &list);
    // Decodes entry by entry: a damaged entry is skipped and counted in `skipped`; data that
    // is not a JSON array gives an empty list with `skipped` 1.
    static QList<Added> listFromJson(const QByteArray &json, int *skipped = nullptr);
};

}
