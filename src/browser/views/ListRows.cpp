/*
 * Turns file items and groups into the texts of the list's columns, and into the entries from
 * which column widths are fitted. itemText() and groupText() choose by column and share the same
 * date wording. A group's dates and size come from groupFacts(), which walks its items, so callers
 * may pass facts they already hold. DateTexts caches date texts for painting and depends on
 * beginPaint() to notice a new day. Group rows also get a URL-like identity, which tells them
 * apart from file paths.
 */
#include "browser/views/ListRows.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/FolderCaptions.h"
#include "browser/views/SizeText.h"
#include "platform/Clock.h"
#include "platform/Counts.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QUrl>

#include <utility>

namespace ListRows {

namespace {
const QString kGroupScheme = QStringLiteral("quendo-group");

// "FileList" is the context the translations are looked up under; changing it would lose them.
QString tr(const char *text)
{
    return QCoreApplication::translate("FileList", text);
}
}

QString columnTitle(Column column)
{
    switch (column) {
    case Column::name: return tr("Name");
    case Column::dateModified: return tr("Date Modified");
    case Column::dateAdded: return tr("Date Added");
    case Column::size: return tr("Size");
    case Column::kind: return tr("Kind");
    case Column::trashedFrom: return tr("Original Location");
    }
    return {};
}

// Titles are compared as translated, so only one in the current language matches. The loop needs
// the Column values to run from 0 without gaps.
std::optional<Column> columnForTitle(const QString &title)
{
    for (int i = 0; i < kColumnCount; ++i) {
        if (columnTitle(Column(i)) == title)
            return Column(i);
    }
    return std::nullopt;
}

// The id becomes the URL's path after a slash, which groupRowID() takes off again: "photos" is
// stored as "/photos".
QString groupRowPath(const QString &groupId)
{
    QUrl url;
    url.setScheme(kGroupScheme);
    url.setHost(QString());
    url.setPath(QLatin1Char('/') + groupId);
    if (!url.isValid())
        return QStringLiteral("quendo-group:///group");
    return url.toString();
}

std::optional<QString> groupRowID(const QString &identity)
{
    // Ordinary file paths are turned away here without the cost of parsing a URL.
    if (!identity.startsWith(kGroupScheme + QLatin1Char(':')))
        return std::nullopt;
    const QUrl url(identity);
    if (url.scheme() != kGroupScheme)
        return std::nullopt;
    return url.path().mid(1);
}

bool isGroupRow(const QString &identity)
{
    return groupRowID(identity).has_value();
}

namespace {

// Compares calendar days in local time, not spans of 24 hours: at 00:10, a file from 23:55 is
// already "Yesterday". A date after today gets the full date.
QString dateText(const QDateTime &date, const QDate &today)
{
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    if (local.date() == today)
        return tr("Today, %1").arg(time);
    if (local.date() == today.addDays(-1))
        return tr("Yesterday, %1").arg(time);
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy"));
}

QDate today()
{
    return Clock::shared().now().toLocalTime().date();
}

}

QString listDateText(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("—");
    return dateText(*date, today());
}

void DateTexts::beginPaint()
{
    const QDate now = today();
    // Cached texts may say "Today" or "Yesterday", so both halves are dropped when the day
    // changes.
    if (now != m_today) {
        m_texts.clear();
        m_older.clear();
        m_today = now;
    }
}

QString DateTexts::text(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("—");
    // The texts show minutes at most, so one second has one text.
    const qint64 second = date->toSecsSinceEpoch();
    if (const auto found = m_texts.constFind(second); found != m_texts.cend())
        return *found;
    // A full newer half becomes the older one, and a date found there is copied forward, so dates
    // in use stay while the rest fall away.
    if (m_texts.size() >= kPerGeneration)
        m_older = std::exchange(m_texts, {});
    if (const auto older = m_older.constFind(second); older != m_older.cend())
        return *m_texts.insert(second, *older);
    // Until beginPaint() has run there is no stored day, and the clock is read instead.
    return *m_texts.insert(second, dateText(*date, m_today.isValid() ? m_today : today()));
}

// Falls back to the creation time when no added time is known.
std::optional<QDateTime> itemAdded(const FileItem &item)
{
    return item.added() ? item.added() : item.created();
}

// Takes the newest modified and the newest added date separately, so they may come from different
// items. An empty group leaves both unset, and they show as a dash.
GroupFacts groupFacts(const FileGroup &group)
{
    GroupFacts facts;
    for (const FileItem &item : group.items) {
        if (item.modified && (!facts.modified || *item.modified > *facts.modified))
            facts.modified = item.modified;
        const auto added = itemAdded(item);
        if (added && (!facts.added || *added > *facts.added))
            facts.added = added;
    }
    facts.total = group.totalSize();
    return facts;
}

// A total of zero or less shows a dash, not "0".
QString groupSizeText(qint64 total)
{
    return total >= 1 ? SizeText::byteCount(total) : QStringLiteral("—");
}

QString groupKindText(const FileGroup &group)
{
    // The list grouped by kind or date: a group's Kind column, how many files it holds.
    return Counts::files(group.items.size());
}

QString groupAccessibleText(const FileGroup &group)
{
    // Both values go into one arg() call, so a title that itself contains "%2" is not filled in
    // again.
    return tr("%1, %2, opens like a folder").arg(group.title, Counts::files(group.items.size()));
}

QString trashedFromText(const FileItem &item)
{
    if (item.trashOrigin().isEmpty())
        return {};
    const QString &origin = item.trashOrigin();
    const qsizetype slash = origin.lastIndexOf(u'/');
    // An origin directly under the root, such as "/a.txt", has its slash at 0 and gives "/"; so
    // does one without a slash.
    QString folder = PathText::shown(slash <= 0 ? QStringLiteral("/") : origin.left(slash));
    const QString home = QDir::homePath();
    // The added slash keeps a sibling from matching: with home "/home/me", "/home/me/Docs" becomes
    // "~/Docs" but "/home/meadow" stays whole.
    if (folder == home || folder.startsWith(home + QLatin1Char('/')))
        folder = QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

// Without `dates`, each date text reads the clock anew; painting passes the cache to avoid that.
QString itemText(const FileItem &item, Column column, DateTexts *dates)
{
    switch (column) {
    case Column::name: return PathText::shown(item.name);
    case Column::dateModified: return dates ? dates->text(item.modified) : listDateText(item.modified);
    case Column::dateAdded: return dates ? dates->text(itemAdded(item)) : listDateText(itemAdded(item));
    case Column::size:
        // A folder that could not be read has no size to wait for.
        if (item.isFolder && !item.size && item.contents() && item.contents()->unreadable)
            return FolderCaptions::kUnknown;
        return SizeText::itemSize(item.size, item.isDirectoryOnDisk);
    case Column::kind: return item.kind;
    case Column::trashedFrom: return trashedFromText(item);
    }
    return {};
}

QString groupText(const FileGroup &group, Column column, const GroupFacts &facts)
{
    switch (column) {
    case Column::name: return group.title;
    case Column::dateModified: return listDateText(facts.modified);
    case Column::dateAdded: return listDateText(facts.added);
    case Column::size: return groupSizeText(facts.total);
    case Column::kind: return groupKindText(group);
    case Column::trashedFrom: return {};
    }
    return {};
}

// The name, kind and origin columns need no facts, so empty ones are passed and the walk over the
// group's items is skipped.
QString groupText(const FileGroup &group, Column column)
{
    return column == Column::name || column == Column::kind || column == Column::trashedFrom
        ? groupText(group, column, GroupFacts())
        : groupText(group, column, groupFacts(group));
}

namespace {

void appendItems(const DirectoryModel &model, const QList<FileItem> &items, Column column, int depth,
                 QList<ColumnFitting::Entry> &entries)
{
    for (const FileItem &item : items) {
        entries.append({itemText(item, column), depth});
        // Items at kMaxFitDepth are still added, but folders open there are not entered, which
        // bounds the recursion.
        if (depth < ColumnFitting::kMaxFitDepth && item.isFolder && model.inPlace().canOpenInPlace()
            && model.inPlace().isOpenInPlace(item.path()))
            appendItems(model, model.inPlace().nestedItems(item.path()), column, depth + 1, entries);
    }
}

}

QList<ColumnFitting::Entry> fitEntries(const DirectoryModel &model, Column column)
{
    // The heading is the first entry, so it is there even for an empty folder.
    QList<ColumnFitting::Entry> entries{{columnTitle(column), 0}};
    if (model.showsGroups()) {
        for (const DirectoryModel::GroupedRow &row : model.groupedRows()) {
            if (row.kind == DirectoryModel::GroupedRow::Kind::folder) {
                appendItems(model, {row.folder}, column, 0, entries);
            } else {
                entries.append({groupText(row.group, column), 0});
                // Items of a group count only while it is open, one level in; folders and
                // ungrouped items start at depth 0.
                if (model.inPlace().openGroupsInPlace().contains(row.group.id))
                    appendItems(model, row.group.items, column, 1, entries);
            }
        }
    } else {
        appendItems(model, model.shownItems(), column, 0, entries);
    }
    return entries;
}

}
