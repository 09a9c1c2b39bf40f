#include "settings/AppearanceChoice.h"

#include "settings/RawValue.h"

namespace {

constexpr std::array<RawText<AppearanceChoice>, 3> kRows{{
    {AppearanceChoice::system, "system"},
    {AppearanceChoice::light, "light"},
    {AppearanceChoice::dark, "dark"},
}};

}

namespace AppearanceChoices {

QString rawValue(AppearanceChoice choice)
{
    return rawFromTable(kRows, choice);
}

std::optional<AppearanceChoice> fromRawValue(const QString &raw)
{
    return valueFromTable(kRows, raw);
}

QList<AppearanceChoice> all()
{
    return casesOfTable(kRows);
}

}
