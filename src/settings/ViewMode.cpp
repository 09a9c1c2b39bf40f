/*
 * Converts view modes to and from their stored text; fromRawValue searches with rawValue, so both
 * directions share one spelling.
 */
#include "settings/ViewMode.h"

namespace ViewModes {

QString rawValue(ViewMode mode)
{
    switch (mode) {
    case ViewMode::list:
        return QStringLiteral("list");
    case ViewMode::icons:
        return QStringLiteral("icons");
    case ViewMode::columns:
        return QStringLiteral("columns");
    }
    return {};
}

std::optional<ViewMode> fromRawValue(const QString &raw)
{
    // A new mode must join this list too, or its stored text reads back as none.
    for (ViewMode mode : {ViewMode::list, ViewMode::icons, ViewMode::columns})
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

}
