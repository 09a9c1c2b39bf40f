#pragma once

#include "browser/search/QuickSwitchItem.h"

#include <QList>
#include <QString>

class Defaults;

// A titled group of the quick switcher's rows, laid out as rows, two-column cards or
// four-column tiles. A plain value rebuilt on every layout.
struct QuickSwitchSection {
    enum class Style : quint8 { rows, cards, tiles };
    QString id;
    QString title;
    Style style = Style::rows;
    QList<QuickSwitchItem> items;

    static int columns(Style style);
    bool operator==(const QuickSwitchSection &) const = default;
};

// The searches typed before, newest first, at most six, stored as a JSON array of
// {"text", "found"} under "quickSwitchRecentSearches". Unreadable data reads as none.
namespace RecentSearches {

struct Entry {
    QString text;
    qint64 found = 0;
    bool operator==(const Entry &) const = default;
};

inline const QString kKey = QStringLiteral("quickSwitchRecentSearches");
inline constexpr int kLimit = 6;

QList<Entry> load(const Defaults &defaults);
void save(Defaults &defaults, const QList<Entry> &entries);
// Records a search (trimmed; a blank one is not recorded): an entry of the same folded
// text is replaced, the new one goes first, the list keeps six.
void add(Defaults &defaults, const QString &text, qint64 found);
void clear(Defaults &defaults);

}

namespace QuickSwitch {

enum class Direction : quint8 { up, down, left, right };

struct SectionInputs {
    QString query;
    Chip chip = Chip::all;
    QList<RecentSearches::Entry> recentSearches;
    QList<Item> workspaces;
    QList<Item> folders;
    QList<Item> places;
    QList<Item> files;
    QList<Item> links;
    QList<Item> layouts;
    QList<Item> pages;
};

// Caps under the chip "All".
inline constexpr int kFolderCards = 8;
inline constexpr int kLinkRows = 5;
inline constexpr int kMediaTiles = 8;
inline constexpr int kDocumentRows = 6;

// The sections for a query: with nothing typed the recent searches, workspaces and folder
// cards; else the sections the chip takes part in, each capped under "All", and a last row
// that shows every file with the words.
QList<QuickSwitchSection> sections(const SectionInputs &inputs);
// The flat position after an arrow key: up and down move a line within a section's grid and
// then into the neighbouring section; left and right step through the flat list. Nothing wraps.
int move(int current, Direction direction, const QList<QuickSwitchSection> &sections);
// The items of all sections, section after section.
QList<Item> flat(const QList<QuickSwitchSection> &sections);

}
