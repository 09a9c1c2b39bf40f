#pragma once

#include <QList>
#include <QString>

#include <optional>

// The four quick chips of the Home page, each a fixed query of the home folder's index.
enum class HomeFilter : quint8 { addedThisWeek, screenshots, largeFiles, pdfs };

namespace HomeFilters {

// In the order the chips are drawn.
const QList<HomeFilter> &all();
QString rawValue(HomeFilter filter);
// None for any text but the four raw values.
std::optional<HomeFilter> fromRawValue(const QString &raw);
QString title(HomeFilter filter);

}
