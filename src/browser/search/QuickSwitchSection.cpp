/*
 * Turns the quick switcher's lists into titled sections, finds the row an arrow key leads to, and
 * keeps the recent searches in Defaults. For a blank query sections() shows recent searches,
 * workspaces and folders; otherwise the chip decides which lists take part and whether they are
 * cut. Callers address rows by one flat position counted across the sections in order, and move()
 * and flat() share that numbering, so both must be given the same list of sections.
 */
#include "browser/search/QuickSwitchSection.h"

#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int QuickSwitchSection::columns(Style style)
{
    switch (style) {
    case Style::rows: return 1;
    case Style::cards: return 2;
    case Style::tiles: return 4;
    }
    return 1;
}

namespace RecentSearches {

// All or nothing: one malformed entry makes the whole list read as empty, and the next add() then
// stores just its own entry.
QList<Entry> load(const Defaults &defaults)
{
    const std::optional<QByteArray> data = defaults.data(kKey);
    if (!data)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isArray())
        return {};
    QList<Entry> entries;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue text = object.value(QLatin1String("text"));
        const QJsonValue found = object.value(QLatin1String("found"));
        // The number must be whole. For 2.5 toInteger() falls back to 0, the two doubles differ
        // and the list is rejected; 3.0 passes as 3.
        if (!value.isObject() || !text.isString() || !found.isDouble() || found.toDouble() != double(found.toInteger()))
            return {};
        entries.append({text.toString(), found.toInteger()});
    }
    return entries;
}

void save(Defaults &defaults, const QList<Entry> &entries)
{
    QJsonArray array;
    for (const Entry &entry : entries)
        array.append(QJsonObject{{QStringLiteral("text"), entry.text}, {QStringLiteral("found"), entry.found}});
    defaults.setData(kKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void add(Defaults &defaults, const QString &text, qint64 found)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString key = ComputerSearch::folded(trimmed);
    // The new entry leads, and stored ones follow unless their folded text matches. With six
    // stored, a new text makes seven and the cut at kLimit drops the oldest; a repeated text moves
    // to the front with its new count and nothing is dropped.
    QList<Entry> entries{{trimmed, found}};
    for (const Entry &entry : load(defaults))
        if (ComputerSearch::folded(entry.text) != key)
            entries.append(entry);
    save(defaults, entries.mid(0, kLimit));
}

void clear(Defaults &defaults)
{
    defaults.remove(kKey);
}

}

namespace QuickSwitch {

namespace {

// Callers wrap the literal in QT_TRANSLATE_NOOP so the translation tools collect it; the context
// there must stay the same as the one here or the lookup finds no translation.
QString switchHeading(const char *text)
{
    return QCoreApplication::translate("QuickSwitcher", text);
}

// An item without a category equals none of these, so such a file is listed with the documents.
bool switchIsMedia(const Item &item)
{
    return item.category == FileCategory::images || item.category == FileCategory::screenshots
        || item.category == FileCategory::videos;
}

} // namespace

QList<QuickSwitchSection> sections(const SectionInputs &in)
{
    using S = QuickSwitchSection::Style;
    QList<QuickSwitchSection> out;
    // Sections without items are left out, so no heading stands alone.
    const auto append = [&](const QString &id, const QString &title, S style, const QList<Item> &items) {
        if (!items.isEmpty())
            out.append({id, title, style, items});
    };
    const QString t = in.query.trimmed();
    // The chip is not consulted for a blank query.
    if (t.isEmpty()) {
        QList<Item> recents;
        for (const RecentSearches::Entry &entry : in.recentSearches) {
            Item item;
            item.kind = Item::Kind::recent;
            item.text = entry.text;
            item.title = entry.text;
            item.detail = resultsText(entry.found);
            item.colour = kFoundColour;
            recents.append(item);
        }
        append(QStringLiteral("recent"), switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Recent searches")), S::rows, recents);
        append(QStringLiteral("workspaces"), switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Workspaces")), S::rows, in.workspaces);
        append(QStringLiteral("folders"), switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Folders")), S::cards, in.folders);
        return out;
    }
    const Chip chip = in.chip;
    const bool all = chip == Chip::all;
    // Caps apply under "All" alone: of 12 images 8 are shown there, and all 12 under a single
    // chip.
    const auto cut = [all](const QList<Item> &items, int n) { return all ? items.mid(0, n) : items; };
    QList<Item> media;
    QList<Item> documents;
    for (const Item &file : in.files) {
        if (!admits(chip, file) || file.kind != Item::Kind::file)
            continue;
        (switchIsMedia(file) ? media : documents).append(file);
    }
    if (all || chip == Chip::workspaces)
        append(QStringLiteral("workspaces"), switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Workspaces")), S::rows, in.workspaces);
    if (all)
        append(QStringLiteral("layouts"), switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Layouts")), S::rows, in.layouts);
    if (all)
        append(QStringLiteral("pages"), switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Tools")), S::rows, in.pages);
    if (all || chip == Chip::folders)
        append(QStringLiteral("folders"), switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Folders")), S::cards,
               cut(in.folders + in.places, kFolderCards));
    if (all || chip == Chip::bookmarks)
        append(QStringLiteral("bookmarks"), switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Bookmarks")), S::rows,
               cut(in.links, kLinkRows));
    // This section and the next have no chip test of their own; the admits() filter above decides
    // whether they have rows.
    append(QStringLiteral("media"), all ? switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Images and videos")) : title(chip),
           S::tiles, cut(media, kMediaTiles));
    append(QStringLiteral("documents"), all ? switchHeading(QT_TRANSLATE_NOOP("QuickSwitcher", "Documents and music")) : title(chip),
           S::rows, cut(documents, kDocumentRows));
    if (chip != Chip::workspaces && chip != Chip::folders && chip != Chip::bookmarks)
        append(QStringLiteral("show-all"), QString(), S::rows, {showAllFiles(ComputerSearch::trimmedSpacesAndTabs(in.query))});
    return out;
}

int move(int current, Direction direction, const QList<QuickSwitchSection> &sections)
{
    int total = 0;
    for (const QuickSwitchSection &section : sections)
        total += int(section.items.size());
    if (total == 0)
        return 0;
    // std::clamp needs a low bound no greater than the high one, which the return for an empty
    // list above ensures.
    const int c = std::clamp(current, 0, total - 1);
    int s = 0;
    int e = 0;
    int n = 1;
    // Finds the section holding c: s is its first flat position, e the one past its last, n its
    // column count.
    for (const QuickSwitchSection &section : sections) {
        e = s + int(section.items.size());
        if (c < e) {
            n = QuickSwitchSection::columns(section.style);
            break;
        }
        s = e;
    }
    switch (direction) {
    case Direction::up:
        if (c - n >= s)
            return c - n;
        // Leaving a section upwards lands on the last item of the one before, whatever the column
        // was.
        return s > 0 ? s - 1 : c;
    case Direction::down:
        if (c + n < e)
            return c + n;
        // A shorter last line is still reached. With 6 tiles in 4 columns from position 0, down
        // from 3 would give 7, so it stops at 5; down from 5, already on the last line, goes to 6,
        // the next section's first item.
        if ((c - s) / n < (e - 1 - s) / n)
            return e - 1;
        return e < total ? e : c;
    case Direction::left:
        return std::max(c - 1, 0);
    case Direction::right:
        return std::min(c + 1, total - 1);
    }
    return c;
}

QList<Item> flat(const QList<QuickSwitchSection> &sections)
{
    QList<Item> items;
    for (const QuickSwitchSection &section : sections)
        items.append(section.items);
    return items;
}

}
