#include "settings/AppearanceChoice.h"

#include "settings/RawValue.h"

namespace {

constexpr std::array<RawText<AppearanceChoice>, 3> kAppearanceChoiceRows{{
    {AppearanceChoice::system, "system"},
    {AppearanceChoice::light, "light"},
    {AppearanceChoice::dark, "dark"},
}};

}

namespace AppearanceChoices {

QString rawValue(AppearanceChoice choice)
{
    return rawFromTable(kAppearanceChoiceRows, choice);
}

std::optional<AppearanceChoice> fromRawValue(const QString &raw)
{
    return valueFromTable(kAppearanceChoiceRows, raw);
}

QList<AppearanceChoice> all()
{
    return casesOfTable(kAppearanceChoiceRows);
}

}
