/*
 * Flattens an archive's tree for a list view: open folders are walked in place, while a query is
 * matched against an index of all names. Both ways give rows whose pointers share ownership of a
 * node list, so rows stay valid after the caller's list is gone. The index keeps the names end to
 * end with their start offsets, which lets a match position be turned back into an entry.
 */
#include "tools/archive/ArchiveRows.h"

#include "platform/ComputerSearch.h"
#include "platform/Counts.h"
#include "platform/PathText.h"

#include <QCoreApplication>

#include <vector>

namespace {

QString archiveRowsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("ArchiveRows", text, comment);
}

const QString &archiveRowsPlaceSeparator()
{
    static const QString separator = QStringLiteral(" \u203A ");
    return separator;
}

QString archiveRowsTrimmed(const QString &query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    // Line breaks are not blank here, so a query of just a line break is searched for and does not
    // bring the tree back.
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) && c != QChar(0x0085) && c != u'\v' && c != u'\f'; };
    while (start < end && blank(query.at(start)))
        ++start;
    while (end > start && blank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

void archiveRowsTree(const std::shared_ptr<const QList<Archive::Node>> &owner, const QList<Archive::Node> &nodes,
                     const QSet<QString> &open, int depth, QList<ArchiveRows::Row> &out)
{
    for (const Archive::Node &node : nodes) {
        const bool isOpen = node.isFolder && open.contains(node.id);
        // Shares ownership with the owner but points at one node, so a single row keeps the whole
        // list alive.
        out.append({std::shared_ptr<const Archive::Node>(owner, &node), depth, isOpen, std::nullopt});
        if (isOpen)
            archiveRowsTree(owner, node.children, open, depth + 1, out);
    }
}

void archiveRowsIndex(const QList<Archive::Node> &nodes, const std::optional<QString> &place, ArchiveRows::Index &out)
{
    for (const Archive::Node &node : nodes) {
        out.entries.append({&node, place});
        // Names folded to "ab" and "c" give "ab", U+0000, "c", U+0000 with starts 0 and 3; index()
        // then adds 5 as the closing end.
        out.starts.append(out.folded.size());
        out.folded += ComputerSearch::folded(node.name);
        out.folded += QChar(0);
        if (node.isFolder && !node.children.isEmpty()) {
            const QString shown = ArchiveRows::shownName(node.name);
            // Children of "src" get the place "src", those of "src/app" get "src › app". The
            // folder itself was added above, before its children.
            archiveRowsIndex(node.children, place ? *place + archiveRowsPlaceSeparator() + shown : shown, out);
        }
    }
}

bool archiveRowsEscaped(char32_t c)
{
    return PathText::isDisguising(c);
}

}

std::shared_ptr<const ArchiveRows::Index> ArchiveRows::index(const QList<Archive::Node> &nodes)
{
    auto made = std::make_shared<Index>();
    // Entries point into this list, not the caller's. It is const, so reading it can't detach it
    // and move the nodes.
    made->nodes = std::make_shared<const QList<Archive::Node>>(nodes);
    archiveRowsIndex(*made->nodes, std::nullopt, *made);
    made->starts.append(made->folded.size()); // the end of the last
    return made;
}

QList<ArchiveRows::Row> ArchiveRows::rows(const QList<Archive::Node> &nodes, const QSet<QString> &open,
                                          const QString &query, const Index *index)
{
    QList<Row> out;
    const QString trimmed = archiveRowsTrimmed(query);
    if (trimmed.isEmpty()) {
        // The rows point into a copy that shares the nodes' data and keeps it alive.
        const auto owner = std::make_shared<const QList<Archive::Node>>(nodes);
        archiveRowsTree(owner, *owner, open, 0, out);
        return out;
    }
    const QString needle = ComputerSearch::folded(trimmed);
    std::shared_ptr<const Index> own;
    if (!index) {
        own = ArchiveRows::index(nodes);
        index = own.get();
    }
    // The hits are found first, in one sweep of the joined names (no name holds U+0000, so a
    // match never spans two), and the rows made once in a list of their own size.
    std::vector<qsizetype> hits;
    const QStringView names(index->folded);
    // A query that folds to nothing matches each entry.
    if (needle.isEmpty()) {
        for (qsizetype entry = 0; entry < index->entries.size(); ++entry)
            hits.push_back(entry);
    } else if (!needle.contains(QChar(0))) {
        // `starts` has one more item than `entries`, so entry + 1 is valid. With starts 0, 3, 5, a
        // match at 3 moves entry from 0 to 1, and the next search begins at 5: a name that matches
        // twice is listed once.
        for (qsizetype at = names.indexOf(needle), entry = 0; at >= 0;) {
            while (index->starts.at(entry + 1) <= at)
                ++entry;
            hits.push_back(entry);
            at = names.indexOf(needle, index->starts.at(entry + 1));
        }
    }
    out.reserve(qsizetype(hits.size()));
    for (const qsizetype entry : hits) {
        const Index::Entry &found = index->entries.at(entry);
        // The row shares the index's node list, so an index made just for this call can go.
        out.emplaceBack(Row{std::shared_ptr<const Archive::Node>(index->nodes, found.node), 0, false, found.place});
    }
    return out;
}

QSet<QString> ArchiveRows::initiallyOpen(const QList<Archive::Node> &nodes)
{
    if (nodes.size() == 1 && nodes.first().isFolder)
        return {nodes.first().id};
    return {};
}

QString ArchiveRows::summary(int fileCount, int folderCount, std::optional<qint64> unpackedSize,
                             const std::function<QString(qint64)> &bytes)
{
    // Counts in the locale's digits and grouping ("20,000 files"), as the status bar writes them.
    QString text = Counts::text(fileCount, archiveRowsTr("1 file"), archiveRowsTr("%1 files"));
    // An archive without folders gets no folder part; the texts bring their own leading space.
    if (folderCount != 0)
        text += Counts::text(folderCount, archiveRowsTr(" in 1 folder"), archiveRowsTr(" in %1 folders"));
    if (unpackedSize)
        text += QStringLiteral(" \u00B7 ") + archiveRowsTr("%1 unpacked").arg(bytes(*unpackedSize));
    return text;
}

QString ArchiveRows::shownName(const QString &name)
{
    const QString shown = PathText::shown(name);
    bool plain = true;
    // Goes by code points, not UTF-16 units, so a character above U+FFFF is tested whole.
    for (const char32_t c : QStringView(shown).toUcs4())
        if (archiveRowsEscaped(c)) {
            plain = false;
            break;
        }
    if (plain)
        return shown;
    QString out;
    for (const char32_t c : shown.toUcs4()) {
        if (archiveRowsEscaped(c))
            out += QStringLiteral("\\u{%1}").arg(QString::number(uint(c), 16).toUpper());
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

std::optional<Archive::Node> ArchiveRows::firstFile(const QList<Archive::Node> &nodes)
{
    const QList<Archive::Node> *level = &nodes;
    // Stops at an empty level, a file on its own, or more than one entry.
    while (level->size() == 1 && level->first().isFolder)
        level = &level->first().children;
    for (const Archive::Node &node : *level)
        if (!node.isFolder)
            return node;
    return std::nullopt;
}

int ArchiveRows::paneListHeight(int count)
{
    // 12 rows give 336; 13 would give 363 and get 340. The 64-bit product keeps a huge count from
    // overflowing.
    return int(std::min<qint64>(340, 27 * qint64(count) + 12));
}

std::optional<Archive::Node> ArchiveRows::find(const QList<Archive::Node> &nodes, const QString &id)
{
    // Names never hold "/": the id's parts lead down the tree.
    const QList<Archive::Node> *level = &nodes;
    const QStringList parts = id.split(QLatin1Char('/'));
    // For "a/b" the first pass finds "a" and steps into its children, the second returns "b".
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto found = std::find_if(level->cbegin(), level->cend(),
                                        [&](const Archive::Node &node) { return node.name == parts.at(i); });
        if (found == level->cend())
            return std::nullopt;
        if (i + 1 == parts.size())
            return *found;
        level = &found->children;
    }
    return std::nullopt;
}
