#pragma once

#include <QList>
#include <QString>

#include <optional>

// The appearance setting: follow the desktop, or force light or dark. Stored by raw text
// ("system", "light", "dark").
enum class AppearanceChoice : quint8 { system, light, dark };

namespace AppearanceChoices {

QString rawValue(AppearanceChoice choice);
// Exactly the raw texts; anything else gives none.
std::optional<AppearanceChoice> fromRawValue(const QString &raw);
QList<AppearanceChoice> all();

}
