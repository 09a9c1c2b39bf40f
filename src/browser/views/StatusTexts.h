#pragma once

#include "settings/IconSize.h"

#include <QList>
#include <QString>

#include <optional>

// The texts of a pane's status bar.
namespace StatusTexts {

// "12 items" ("1 item").
QString itemsText(qint64 count);
// "3 selected".
QString selectedText(qint64 count);
// Parts joined with " · ".
QString joined(const QStringList &parts);

// "12 items · 3 selected · 314.45 GB available": the selection part only when something
// is selected, the free space only when known.
QString statusLine(qint64 shownCount, qint64 selectedCount, std::optional<qint64> availableSpace);
// The same without the free space.
QString statusCounts(qint64 shownCount, qint64 selectedCount);
// The total of the known sizes of the selected items; empty when none is known.
QString selectedSizeText(const QList<std::optional<qint64>> &selectedSizes);
// "314.45 GB available" / "314.45 GB free".
QString availableText(qint64 bytes);
QString freeText(qint64 bytes);
// "· 2 waiting".
QString waitingText(qint64 count);

// "Tiny icons" … "Large icons".
QString pickerTitle(IconSize size);
// "Small list", "Medium list", "Large list" (tiny and extra small count as small).
QString listPickerTitle(IconSize size);

// The icon-size slider: the index of a size (0 … 4), and the size a slider value gives
// (rounded half away from zero, within 0 … 4).
int sliderIndex(IconSize size);
IconSize sizeForSliderValue(double value);

}
