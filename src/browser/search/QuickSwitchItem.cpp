/*
 * Builds, filters and orders the rows of the quick switcher. The item builders turn workspaces,
 * pinned folders, links, layouts, pages and search hits into one common Item, and those that take
 * a query pass their rows through ranked, which drops non-matching rows and sorts the rest by how
 * well the title fits. Hits for places and files arrive already searched, so they are only
 * converted, and files are then grouped by category. The chip functions decide which kinds of row
 * a filter lets through and share one table for order, title and colour.
 */
#include "browser/search/QuickSwitchItem.h"

#include "platform/PathText.h"
#include "settings/PaneArrangement.h"
#include "settings/Shortcuts.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QSet>

namespace {

QString switchTr(const char *text)
{
    // Looks the text up at run time only; the literals passed in are marked with QT_TRANSLATE_NOOP
    // so that the translation tools find them.
    return QCoreApplication::translate("QuickSwitcher", text);
}

QString switchUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString switchFolderName(const QString &path)
{
    // The root has nothing after its last slash and would otherwise get an empty name. A path
    // without a slash is returned whole, as -1 + 1 starts at 0.
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString switchParentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // A slash at position 0 means the parent is the root: "/etc" gives "/", while "/etc/ssh" gives
    // "/etc". A path without a slash gives "/" too.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString switchLinkHost(const QUrl &url)
{
    QString host = url.host();
    // Addresses such as mailto links have no host, so the whole encoded address stands in for it.
    if (host.isEmpty())
        host = QString::fromUtf8(url.toEncoded());
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    return host;
}

struct ChipRow {
    QuickSwitchItem::Chip chip;
    const char *title;
    std::optional<QColor> dot;
};

// The row order is fixed by the Chip values: title and dotColour index this table with int(chip),
// and chips, next and previous take their order from it. A new chip needs its row at the position
// of its value.
const ChipRow kChips[] = {
    {QuickSwitchItem::Chip::all, QT_TRANSLATE_NOOP("QuickSwitcher", "All"), std::nullopt},
    {QuickSwitchItem::Chip::workspaces, QT_TRANSLATE_NOOP("QuickSwitcher", "Workspaces"), QColor::fromRgbF(0.33f, 0.66f, 0.40f)},
    {QuickSwitchItem::Chip::folders, QT_TRANSLATE_NOOP("QuickSwitcher", "Folders"), QColor::fromRgbF(0.42f, 0.34f, 0.86f)},
    {QuickSwitchItem::Chip::images, QT_TRANSLATE_NOOP("QuickSwitcher", "Images"), QColor::fromRgbF(0.18f, 0.56f, 0.80f)},
    {QuickSwitchItem::Chip::videos, QT_TRANSLATE_NOOP("QuickSwitcher", "Videos"), QColor::fromRgbF(0.69f, 0.29f, 0.48f)},
    {QuickSwitchItem::Chip::music, QT_TRANSLATE_NOOP("QuickSwitcher", "Music"), QColor::fromRgbF(0.82f, 0.34f, 0.49f)},
    {QuickSwitchItem::Chip::documents, QT_TRANSLATE_NOOP("QuickSwitcher", "Documents"), QColor::fromRgbF(0.90f, 0.64f, 0.24f)},
    {QuickSwitchItem::Chip::bookmarks, QT_TRANSLATE_NOOP("QuickSwitcher", "Bookmarks"), QColor::fromRgbF(0.25f, 0.63f, 0.62f)},
};

} // namespace

// Builds a text that identifies the row, with a prefix for each kind so that a folder and a file
// of the same path stay distinct. A pinned folder also carries its workspace, because several
// workspaces can pin the same path. The rows of searchInside and showAllFiles share one id
// whatever their text.
QString QuickSwitchItem::id() const
{
    switch (kind) {
    case Kind::folder: return QStringLiteral("folder:") + switchUuidText(workspace) + u':' + path;
    case Kind::place: return QStringLiteral("place:") + path;
    case Kind::searchInside: return QStringLiteral("search-inside");
    case Kind::recent: return QStringLiteral("recent:") + text;
    case Kind::file: return QStringLiteral("file:") + path;
    case Kind::link: return QStringLiteral("link:") + QString::fromUtf8(url.toEncoded());
    case Kind::layout: return QStringLiteral("layout:") + switchUuidText(layout);
    case Kind::workspace: return QStringLiteral("workspace:") + switchUuidText(workspace);
    case Kind::page: return QStringLiteral("page:") + text;
    }
    return {};
}

namespace QuickSwitch {

const QList<Chip> &chips()
{
    // Built once from the table on first use, so the returned reference stays valid.
    static const QList<Chip> all = [] {
        QList<Chip> list;
        for (const ChipRow &row : kChips)
            list.append(row.chip);
        return list;
    }();
    return all;
}

QString title(Chip chip)
{
    return switchTr(kChips[int(chip)].title);
}

Chip next(Chip chip)
{
    // Wraps from the last chip to the first: with 8 chips, (7 + 1) % 8 is 0.
    return chips().at((int(chip) + 1) % chips().size());
}

Chip previous(Chip chip)
{
    // Adding the size before subtracting keeps the value from going negative: from chip 0, (0 + 8
    // - 1) % 8 is 7, the last one.
    return chips().at((int(chip) + chips().size() - 1) % chips().size());
}

// Tells whether a row shows under a chip. Recent searches, layouts, pages and the search-inside
// row pass only under "all"; the last four chips but bookmarks divide up the files.
bool admits(Chip chip, const Item &item)
{
    using K = Item::Kind;
    if (chip == Chip::all)
        return true;
    if (chip == Chip::workspaces)
        return item.kind == K::workspace;
    if (chip == Chip::folders)
        return item.kind == K::folder || item.kind == K::place;
    if (chip == Chip::bookmarks)
        return item.kind == K::link;
    if (item.kind != K::file)
        return false;
    const std::optional<FileCategory> category = item.category;
    // Documents is the fallback, so PDFs, archives, installers and files without a category appear
    // there, and every file belongs to exactly one file chip.
    Chip fileChip = Chip::documents;
    if (category == FileCategory::images || category == FileCategory::screenshots)
        fileChip = Chip::images;
    else if (category == FileCategory::videos)
        fileChip = Chip::videos;
    else if (category == FileCategory::audio)
        fileChip = Chip::music;
    return chip == fileChip;
}

std::optional<QColor> dotColour(Chip chip)
{
    return kChips[int(chip)].dot;
}

QString shortPath(const QString &path, const QString &home)
{
    const QString p = ComputerSearch::standardized(path);
    const QString h = ComputerSearch::standardized(home);
    if (p == h)
        return QStringLiteral("~");
    // The character after the prefix has to be a slash, or a sibling would be shortened too: with
    // home /home/ann, /home/ann/pics becomes ~/pics but /home/annex stays whole. A home of "/"
    // shortens no path below it.
    if (p.startsWith(h) && p.size() > h.size() && p.at(h.size()) == u'/' && h != QLatin1String("/"))
        return u'~' + p.mid(h.size());
    return p;
}

QString foldersText(int count)
{
    // Singular and plural are separate source texts, so the wording is right even when no
    // translation is loaded; the count passed as the last argument replaces %n.
    return count == 1 ? QCoreApplication::translate("QuickSwitcher", "%n folder", nullptr, count)
                      : QCoreApplication::translate("QuickSwitcher", "%n folders", nullptr, count);
}

QString resultsText(qint64 count)
{
    return count == 1 ? QCoreApplication::translate("QuickSwitcher", "%n result", nullptr, int(count))
                      : QCoreApplication::translate("QuickSwitcher", "%n results", nullptr, int(count));
}

QString accessibilityLabel(const Item &item)
{
    using K = Item::Kind;
    // Set in each case that reaches the end of the switch; searchInside returns early, because its
    // title is already a full sentence.
    const char *format = nullptr;
    switch (item.kind) {
    case K::folder:
    case K::place: format = QT_TRANSLATE_NOOP("QuickSwitcher", "Folder %1, %2"); break;
    case K::file: format = QT_TRANSLATE_NOOP("QuickSwitcher", "File %1, %2"); break;
    case K::recent: format = QT_TRANSLATE_NOOP("QuickSwitcher", "Recent search %1, %2"); break;
    case K::link: format = QT_TRANSLATE_NOOP("QuickSwitcher", "Bookmark %1, %2"); break;
    case K::layout: format = QT_TRANSLATE_NOOP("QuickSwitcher", "Layout %1, %2"); break;
    case K::workspace: format = QT_TRANSLATE_NOOP("QuickSwitcher", "Workspace %1, %2"); break;
    case K::page: format = QT_TRANSLATE_NOOP("QuickSwitcher", "Page %1, %2"); break;
    case K::searchInside: return item.title;
    }
    // Both values go in with one arg call, so a title that itself contains "%2" is not filled in
    // with the detail.
    return switchTr(format).arg(item.title, item.detail);
}

QStringList titleWords(const QString &foldedTitle)
{
    QStringList words;
    QString word;
    for (const QChar c : foldedTitle) {
        // Only spaces, hyphens and underscores part words, and runs of them give no empty word.
        // "trip_photos - 2.zip" gives "trip", "photos" and "2.zip", as the dot does not split.
        if (c.isSpace() || c == u'-' || c == u'_') {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    // The last word has no separator after it and is added here.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// Keeps the rows that match all the words and orders them by where the match lies, a lower score
// being better. The words have to be folded already, since they are compared with folded titles.
// Extra holds more searchable text for the row at the same position and may be shorter than rows
// or empty.
QList<Item> ranked(const QList<Item> &rows, const QStringList &foldedWords, const QList<QString> &extra)
{
    if (foldedWords.isEmpty())
        return rows;
    const QString joined = foldedWords.join(u' ');
    const QString &first = foldedWords.first();
    QList<std::pair<int, int>> kept; // (score, position)
    for (int p = 0; p < rows.size(); ++p) {
        const Item &row = rows.at(p);
        const QString title = ComputerSearch::folded(row.title);
        // Words may match across title, detail and extra text. The spaces between these parts stop
        // a word from matching over the seam of two of them.
        const QString haystack = title + u' ' + ComputerSearch::folded(row.detail) + u' '
            + (p < extra.size() ? ComputerSearch::folded(extra.at(p)) : QString());
        if (!ComputerSearch::matchesAll(haystack, foldedWords))
            continue;
        // For the query "re", "Report" scores 0, "My report" 1 because a later word starts with
        // it, and "Shared" 2 because it only contains it. A row that matches in its detail or
        // extra text alone keeps 3.
        int score = 3;
        // Compares the whole query, while the two weaker tests look at its first word only.
        if (title.startsWith(joined))
            score = 0;
        else if (const QStringList words = titleWords(title);
                 std::any_of(words.cbegin(), words.cend(), [&](const QString &word) { return word.startsWith(first); }))
            score = 1;
        else if (title.contains(first))
            score = 2;
        kept.append({score, p});
    }
    // Stable, so rows with equal scores keep the order the caller gave them.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Item> out;
    for (const auto &[score, p] : kept)
        out.append(rows.at(p));
    return out;
}

namespace {

QStringList switchQueryWords(const QString &query)
{
    QStringList words;
    for (const QString &word : ComputerSearch::words(query))
        words.append(ComputerSearch::folded(word));
    // An empty string occurs in every text, so a word that folds to nothing must not count as a
    // word. If none remain, callers treat the query as empty.
    words.removeAll(QString());
    return words;
}

} // namespace

Item workspaceItem(int position, const StoreLookups::WorkspaceInfo &workspace, const QString &givenDescription)
{
    Item item;
    item.kind = Item::Kind::workspace;
    item.workspace = workspace.id;
    item.title = workspace.name;
    item.detail = foldersText(int(workspace.folders.size()));
    const QString description = givenDescription.trimmed();
    if (!description.isEmpty())
        item.detail += QStringLiteral(" · ") + description;
    item.colour = workspace.colour;
    // Positions start at 0, so the first nine workspaces get a key and later ones have none.
    if (position <= 8)
        // Written as this platform writes the key, as the Go menu shows it.
        item.key = FixedShortcut::workspaceKey(position).toString(QKeySequence::NativeText);
    return item;
}

// Makes one row for each workspace and one for each usable pinned folder, then narrows them. With
// a query both lists are ranked; without one all workspaces stay and the folders are those of the
// current workspace, or the recent ones if there is no current workspace.
WorkspaceRows workspaceItems(const QString &query, const QList<StoreLookups::WorkspaceInfo> &workspaces,
                             const std::optional<QUuid> &current, const QStringList &recentFolders,
                             const QString &home, const QList<QString> &descriptions)
{
    WorkspaceRows rows;
    // The value call gives an empty description where the list is shorter than the workspaces.
    for (int p = 0; p < workspaces.size(); ++p)
        rows.workspaces.append(workspaceItem(p, workspaces.at(p), descriptions.value(p)));
    for (const StoreLookups::WorkspaceInfo &workspace : workspaces)
        for (const StoreLookups::WorkspacePin &pin : workspace.folders) {
            // A pin whose folder was not found, or that is not a local path, has nothing to open
            // and gets no row.
            if (!pin.found || !pin.url.isLocalFile())
                continue;
            Item item;
            item.kind = Item::Kind::folder;
            item.path = pin.url.toLocalFile();
            item.workspace = workspace.id;
            item.title = switchFolderName(ComputerSearch::standardized(item.path));
            item.detail = workspace.name + QStringLiteral(" · ") + shortPath(item.path, home);
            item.colour = workspace.colour;
            rows.folders.append(item);
        }
    const QStringList words = switchQueryWords(query);
    if (!words.isEmpty()) {
        rows.workspaces = ranked(rows.workspaces, words);
        // Cut after ranking, so that the best matches survive the limit.
        rows.folders = ranked(rows.folders, words).mid(0, kFolderRows);
        return rows;
    }
    QList<Item> folders;
    if (current) {
        for (const Item &item : rows.folders)
            if (item.workspace == *current)
                folders.append(item);
    } else {
        // The outer loop runs over the recent list, so its order decides the order of the rows.
        // Recent folders that no workspace pins are passed over and do not count towards the
        // limit.
        for (const QString &recent : recentFolders) {
            const QString wanted = ComputerSearch::standardized(recent);
            for (const Item &item : rows.folders)
                if (ComputerSearch::standardized(item.path) == wanted) {
                    folders.append(item);
                    // A folder pinned in several workspaces appears once for a recent entry, under
                    // the first workspace that has it.
                    break;
                }
            if (folders.size() >= kRecentFolderRows)
                break;
        }
    }
    rows.folders = folders;
    return rows;
}

Item linkItem(const StoreLookups::LinkInfo &link)
{
    Item item;
    item.kind = Item::Kind::link;
    item.url = link.url;
    item.title = link.title;
    item.detail = switchLinkHost(link.url);
    // The tags become part of the detail, so ranked searches them as well, with their leading "#".
    if (!link.tags.isEmpty()) {
        QStringList tags;
        for (const QString &tag : link.tags)
            tags.append(u'#' + tag);
        item.detail += QStringLiteral(" · ") + tags.join(u' ');
    }
    return item;
}

QList<Item> linkItems(const QString &query, const QList<StoreLookups::LinkInfo> &links)
{
    const QStringList words = switchQueryWords(query);
    // Without a query no links are listed, unlike workspaces, which are shown from the start.
    if (words.isEmpty())
        return {};
    QList<Item> rows;
    // Holds text that is searched but not shown: the full address and the site name, or the host
    // where there is none. Links with the same address share the entry of the first.
    QHash<QString, QString> extraByUrl;
    for (const StoreLookups::LinkInfo &link : links) {
        rows.append(linkItem(link));
        const QString address = QString::fromUtf8(link.url.toEncoded());
        if (!extraByUrl.contains(address))
            extraByUrl.insert(address, address + u' ' + link.siteName.value_or(switchLinkHost(link.url)));
    }
    // Brought into the same order as rows, because ranked pairs the two lists by position.
    QList<QString> extra;
    for (const Item &row : rows)
        extra.append(extraByUrl.value(QString::fromUtf8(row.url.toEncoded())));
    return ranked(rows, words, extra);
}

QList<Item> layoutItems(const QString &query, const QList<SavedLayout> &layouts)
{
    const QStringList words = switchQueryWords(query);
    if (words.isEmpty())
        return {};
    QList<Item> rows;
    for (const SavedLayout &layout : layouts) {
        Item item;
        item.kind = Item::Kind::layout;
        item.layout = layout.id;
        item.title = layout.name;
        // The arrangement's title and the folder summary are searched too, so a layout can be
        // found by them as well as by its name.
        item.detail = PaneArrangements::title(layout.arrangement) + QStringLiteral(" · ") + layout.folderSummary();
        rows.append(item);
    }
    return ranked(rows, words);
}

QList<Item> pageItems(const QString &query, const QList<PageInfo> &pages)
{
    const QStringList words = switchQueryWords(query);
    if (words.isEmpty())
        return {};
    QList<Item> rows;
    for (const PageInfo &page : pages) {
        Item item;
        item.kind = Item::Kind::page;
        // The key rather than the title identifies the page, so its id does not change with the
        // language.
        item.text = page.key;
        item.title = page.title;
        // As the detail is searched, a query for this word as translated keeps every page.
        item.detail = switchTr(QT_TRANSLATE_NOOP("QuickSwitcher", "Tools"));
        item.symbol = page.symbol;
        rows.append(item);
    }
    return ranked(rows, words);
}

QList<Item> placeItems(const QList<ComputerSearch::Hit> &hits, const QString &home)
{
    QList<Item> rows;
    for (const ComputerSearch::Hit &hit : hits) {
        Item item;
        item.kind = Item::Kind::place;
        item.path = hit.path; // the disk's bytes, acted on as they are
        // Only the title and detail go through PathText::shown; the path must keep its exact form
        // to reach the folder on disk.
        item.title = PathText::shown(switchFolderName(ComputerSearch::standardized(hit.path)));
        item.detail = PathText::shown(shortPath(hit.path, home));
        item.colour = kFoundColour;
        rows.append(item);
    }
    return rows;
}

// Turns file hits into rows and groups them by category. Both hashes are looked up with the hit's
// path exactly as it stands, so their keys must have the same form; a file missing from either
// just goes without a snippet or category.
QList<Item> fileItems(const QList<ComputerSearch::Hit> &hits, const QHash<QString, QString> &snippets,
                      const QHash<QString, FileCategory> &categories, const QString &home)
{
    QList<Item> rows;
    for (const ComputerSearch::Hit &hit : hits) {
        Item item;
        item.kind = Item::Kind::file;
        item.path = hit.path; // the disk's bytes, acted on as they are
        item.title = PathText::shown(switchFolderName(hit.path));
        // Shows the folder that holds the file, since the title already gives the name.
        item.detail = PathText::shown(shortPath(switchParentOf(ComputerSearch::standardized(hit.path)), home));
        item.colour = kFoundColour;
        if (const auto snippet = snippets.constFind(hit.path); snippet != snippets.cend())
            item.snippet = *snippet;
        if (const auto category = categories.constFind(hit.path); category != categories.cend())
            item.category = *category;
        item.changed = hit.changed;
        rows.append(item);
    }
    return byCategory(rows);
}

// Gathers rows into category groups in the fixed order of kGroups, keeping the given order inside
// each group. A video, a PDF, an image and a second video come out as image, both videos, PDF.
QList<Item> byCategory(const QList<Item> &rows)
{
    static const FileCategory kGroups[] = {FileCategory::images, FileCategory::screenshots, FileCategory::videos,
                                           FileCategory::audio,  FileCategory::pdfs,        FileCategory::documents,
                                           FileCategory::archives, FileCategory::installers};
    constexpr int kRest = int(std::size(kGroups));
    // One group more than the categories listed: index 8 takes the rows without a category or with
    // one not named above, and so comes last.
    QList<QList<Item>> groups(kRest + 1);
    for (const Item &row : rows) {
        int group = kRest;
        for (int g = 0; g < kRest; ++g)
            if (row.category == kGroups[g]) {
                group = g;
                break;
            }
        groups[group].append(row);
    }
    QList<Item> out;
    for (const QList<Item> &group : groups)
        out.append(group);
    return out;
}

namespace {

Item switchSearchRow(const QString &text, const char *format)
{
    Item item;
    item.kind = Item::Kind::searchInside;
    // The plain query is kept beside the title, so whoever acts on the row need not take it out of
    // the translated sentence.
    item.text = text;
    item.title = switchTr(format).arg(text);
    item.detail = switchTr("On this computer, from the search index");
    item.colour = kFoundColour;
    return item;
}

} // namespace

Item searchInside(const QString &text)
{
    return switchSearchRow(text, QT_TRANSLATE_NOOP("QuickSwitcher", "Search inside files for \u201c%1\u201d"));
}

Item showAllFiles(const QString &text)
{
    return switchSearchRow(text, QT_TRANSLATE_NOOP("QuickSwitcher", "Show all files for \u201c%1\u201d"));
}

}
