#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The words for keys as this desktop writes them ("Ctrl+Shift+N"): the four modifier keys
// with their names, each key's spoken name, and a keys text cut into keycaps.
namespace KeyNames {

struct Modifier {
    QString cap;    // as the keycap shows it: "Ctrl"
    QString name;   // as the legend names it: "Control"
    QString spoken; // as a screen reader says it
};

// The four modifiers, in the order a keys text writes them: Ctrl, Alt, Meta, Shift.
QList<Modifier> legend();
// A keycap's spoken name ("Ctrl" -> "Control", "PgUp" -> "Page Up", "," -> "Comma"), or none
// when the cap says itself ("N", "F5").
std::optional<QString> spokenName(const QString &cap);
// A keys text's keycaps: each leading modifier alone, then the rest as one cap
// ("Ctrl+Shift+N" -> Ctrl, Shift, N; "Alt+1 … Alt+9" -> Alt, "1 … 9").
QStringList keycapLabels(const QString &keys);
// A keys text as a screen reader says it: its caps by their spoken names ("Control Shift N").
QString spoken(const QString &keys);

}
