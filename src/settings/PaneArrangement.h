#pragma once

#include <QList>
#include <QString>

#include <optional>

// The six pane layouts of a window, stored by raw text ("one", "sideBySide", "stacked",
// "three", "bigAndTwo", "four"); declaration order is the order of every list of them.
enum class PaneArrangement : quint8 { one, sideBySide, stacked, three, bigAndTwo, four };

namespace PaneArrangements {

QString rawValue(PaneArrangement arrangement);
// Exactly the raw texts; anything else gives none.
std::optional<PaneArrangement> fromRawValue(const QString &raw);

QList<PaneArrangement> all();
// "One Pane", "Side by Side", …, localised.
QString title(PaneArrangement arrangement);
// 1, 2, 2, 3, 3, 4.
int paneCount(PaneArrangement arrangement);

}
