/*
 * Keeps one table row per sidebar size, with its stored text, translatable title and scale factor,
 * and answers the lookups of the SidebarSizes namespace from that table.
 */
#include "settings/SidebarSize.h"

#include "settings/RawValue.h"

namespace {

struct SidebarSizeRow {
    SidebarSize value;
    const char *raw;
    const char *title;
    const char *comment;
    double scale;
};

constexpr std::array<SidebarSizeRow, 4> kSidebarSizeRows{{
    {SidebarSize::system, "system", QT_TRANSLATE_NOOP("SidebarSize", "As the computer"),
     "Settings › Appearance › Sidebar size: follow the desktop's own sidebar size", 1.0},
    {SidebarSize::small, "small", QT_TRANSLATE_NOOP("SidebarSize", "Small"), "View › Icon Size: small icons", 0.9},
    {SidebarSize::medium, "medium", QT_TRANSLATE_NOOP("SidebarSize", "Medium"),
     "View › Icon Size: the middle size of icons", 1.0},
    {SidebarSize::large, "large", QT_TRANSLATE_NOOP("SidebarSize", "Large"), "View › Icon Size: the biggest icons",
     1.17},
}};

}

namespace SidebarSizes {

// The context given here has to equal the one in the rows' QT_TRANSLATE_NOOP, or titles would be
// extracted under one context and looked up under another.
RAW_TITLE_LOOKUPS(SidebarSize, kSidebarSizeRows, "SidebarSize")

double scale(SidebarSize size)
{
    return fieldOfTable(kSidebarSizeRows, size, &SidebarSizeRow::scale, 1.0);
}

}
