#pragma once

#include <QList>
#include <QString>

#include <optional>

// The click played as a pane opens a folder. Stored by raw text ("off", "soft", "click",
// "wood", "mac").
enum class ClickSound : quint8 { off, soft, click, wood, computer };

namespace ClickSounds {

QString rawValue(ClickSound sound);
std::optional<ClickSound> fromRawValue(const QString &raw);
QList<ClickSound> all();
QString title(ClickSound sound);
// The factor applied to the chosen volume: 0.33 for the system's own sound, else 1.
double volumeFactor(ClickSound sound);

}
