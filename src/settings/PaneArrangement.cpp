/*
 * Keeps the texts and pane count of each layout together in one table row, and answers the lookups
 * from that table.
 */
#include "settings/PaneArrangement.h"

#include "settings/RawValue.h"

namespace {

// Rows are filled by position, so the field order here must match the order of values in the
// table.
struct PaneArrangementRow {
    PaneArrangement value;
    const char *raw;
    const char *title;
    const char *comment;
    int panes;
};

// A seventh row does not compile until the size is raised; a size above the number of rows would
// leave blank ones that read as `one` with null texts. QT_TRANSLATE_NOOP only marks a title for
// translation under its context and leaves the literal as it is.
constexpr std::array<PaneArrangementRow, 6> kPaneArrangementRows{{
    {PaneArrangement::one, "one", QT_TRANSLATE_NOOP("PaneArrangement", "One Pane"),
     "View › Layout and the layout picker: a single pane", 1},
    {PaneArrangement::sideBySide, "sideBySide", QT_TRANSLATE_NOOP("PaneArrangement", "Side by Side"),
     "View › Layout and the layout picker: two panes left and right", 2},
    {PaneArrangement::stacked, "stacked", QT_TRANSLATE_NOOP("PaneArrangement", "Stacked"),
     "View › Layout and the layout picker: two panes above each other", 2},
    {PaneArrangement::three, "three", QT_TRANSLATE_NOOP("PaneArrangement", "Three Columns"),
     "View › Layout and the layout picker: three panes side by side", 3},
    {PaneArrangement::bigAndTwo, "bigAndTwo", QT_TRANSLATE_NOOP("PaneArrangement", "One Big, Two Small"),
     "View › Layout and the layout picker: a big pane beside two small ones", 3},
    {PaneArrangement::four, "four", QT_TRANSLATE_NOOP("PaneArrangement", "Four"),
     "View › Layout and the layout picker: four panes in a grid", 4},
}};

}

namespace PaneArrangements {

RAW_TITLE_LOOKUPS(PaneArrangement, kPaneArrangementRows, "PaneArrangement")

int paneCount(PaneArrangement arrangement)
{
    return fieldOfTable(kPaneArrangementRows, arrangement, &PaneArrangementRow::panes, 1);
}

}
