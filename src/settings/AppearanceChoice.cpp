/*
 * Ties each appearance choice to its stored raw text in one table, which the lookups are built on.
 */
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

RAW_VALUE_LOOKUPS(AppearanceChoice, kAppearanceChoiceRows)

}
