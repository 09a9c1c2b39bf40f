/*
 * Keeps the saved layouts in m_all and mirrors them to one JSON array through m_records. The
 * constructor loads the stored value; saving, renaming and removing each build a changed copy of
 * the list, hand it to setAll() and then call save(), which writes the whole array anew. decode()
 * and encode() are a pair: members of a record that decode() does not use are kept by layout id,
 * and encode() adds them again. Entries that decode() refuses wait in m_unreadable and are
 * appended on each save.
 */
#include "browser/panes/SavedLayouts.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/PaneGeometry.h"
#include "browser/panes/Panes.h"
#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "platform/PathText.h"
#include "platform/SharedInstances.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcLayouts, "quendo.layouts")

namespace {

// The display name of a folder path as the file manager shows it.
QString savedLayoutsDisplayName(const QString &path)
{
    if (path == QLatin1String("/"))
        return path;
    // Cleaning first matters for a trailing slash: "/a/b/" would otherwise have an empty last
    // section instead of "b".
    return PathText::shown(QDir::cleanPath(path).section(QLatin1Char('/'), -1));
}

// Gives none as soon as a required member is missing or has the wrong type. `cut` may already be
// set by then, so it means something only when a layout is returned; `unknown` is touched only
// after every check has passed.
std::optional<SavedLayout> decode(const QJsonValue &value, bool &cut, UnknownMembers &unknown)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QUuid id = QUuid::fromString(object.value(QLatin1String("id")).toString());
    const QJsonValue name = object.value(QLatin1String("name"));
    const auto arrangement = PaneArrangements::fromRawValue(object.value(QLatin1String("arrangement")).toString());
    const QJsonValue folders = object.value(QLatin1String("folders"));
    // QUuid::fromString gives a null id for malformed text, so a missing id and a broken one are
    // refused alike.
    if (id.isNull() || !name.isString() || !arrangement || !folders.isArray())
        return std::nullopt;
    SavedLayout layout{id, DefaultsRecords::shortened(name.toString(), cut), *arrangement, {}, std::nullopt};
    for (const QJsonValue &folder : folders.toArray()) {
        // One bad path refuses the whole layout: leaving it out would move the later paths to
        // other panes, as the position in the list is the pane number.
        if (!folder.isString() || folder.toString().size() > DefaultsRecords::kLongestPath)
            return std::nullopt;
        layout.folders << folder.toString();
    }
    // Absent splits are valid and stay unset, but splits of the wrong type refuse the record. An
    // empty array gives an empty list, which is not the same as unset.
    if (object.contains(QLatin1String("splits"))) {
        const QJsonValue splits = object.value(QLatin1String("splits"));
        if (!splits.isArray())
            return std::nullopt;
        QList<double> fractions;
        for (const QJsonValue &fraction : splits.toArray()) {
            if (!fraction.isDouble())
                return std::nullopt;
            fractions << fraction.toDouble();
        }
        layout.splits = fractions;
    }
    // These names must match the members read above and written by encode(); a new member has to
    // be added in all three places.
    unknown.keep(id, object, {"id", "name", "arrangement", "folders", "splits"});
    return layout;
}

QJsonObject encode(const SavedLayout &layout, const UnknownMembers &unknown)
{
    QJsonObject object;
    object.insert(QLatin1String("id"), layout.id.toString(QUuid::WithoutBraces).toUpper());
    object.insert(QLatin1String("name"), layout.name);
    object.insert(QLatin1String("arrangement"), PaneArrangements::rawValue(layout.arrangement));
    // A name that is not UTF-8 keeps its bytes: JSON writes the text's lone surrogates as
    // \udcXX escapes and reads them back.
    object.insert(QLatin1String("folders"), QJsonArray::fromStringList(layout.folders));
    if (layout.splits) {
        QJsonArray splits;
        // JSON has no form for infinity or NaN. Such a value would be written as null, and
        // decode() would then refuse the whole layout on the next load.
        for (double f : *layout.splits)
            splits.append(std::isfinite(f) ? f : 0.5);
        object.insert(QLatin1String("splits"), splits);
    }
    unknown.addTo(layout.id, object);
    return object;
}

}

QString SavedLayout::folderSummary() const
{
    QStringList names;
    // The list may be shorter or longer than the pane count, so the smaller number bounds the
    // loop.
    const int count = std::min<int>(int(folders.size()), PaneArrangements::paneCount(arrangement));
    for (int i = 0; i < count; ++i)
        names << savedLayoutsDisplayName(folders.at(i));
    return names.join(QStringLiteral(" · "));
}

SavedLayouts &SavedLayouts::shared()
{
    static SavedLayouts *instance = nullptr;
    return SharedInstances::held(instance, [] { return new SavedLayouts(Defaults::shared()); });
}

SavedLayouts::SavedLayouts(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_records(defaults, kKey)
{
    load();
}

// Fills m_all directly, without allChanged and without writing anything. With no stored document
// the list simply stays empty.
void SavedLayouts::load()
{
    const std::optional<QJsonDocument> document = m_records.read();
    if (!document)
        return;
    if (!document->isArray()) {
        m_records.noteLoss(QStringLiteral("the stored value is not a list"));
        return;
    }
    qsizetype bad = 0;
    int cut = 0;
    for (const QJsonValue &value : document->array()) {
        // A fresh flag for each entry: decode() can shorten a name and still refuse the record,
        // which then counts as bad and not as cut.
        bool wasCut = false;
        if (auto layout = decode(value, wasCut, m_records.unknown())) {
            m_all << *layout;
            cut += wasCut ? 1 : 0;
        } else {
            // A damaged entry, or one a newer version wrote: left out of the list, and
            // written back as it was so that no save of this version loses it.
            m_unreadable.append(value);
            ++bad;
        }
    }
    // Unread entries go back at the end: the value as it was is kept aside too.
    if (bad > 0 || cut > 0)
        m_records.noteLoss(QStringLiteral("%1 of %2 layouts could not be read, %3 long names cut")
                               .arg(bad)
                               .arg(document->array().size())
                               .arg(cut));
}

// Changes only the list in memory; a caller that wants it stored must call save() afterwards.
void SavedLayouts::setAll(const QList<SavedLayout> &all)
{
    assignChanged(this, m_all, all, &SavedLayouts::allChanged);
}

SavedLayout SavedLayouts::saveCurrent(const QString &name, PaneArrangement arrangement, const QList<QUrl> &folders,
                                      const std::optional<QList<double>> &fractions)
{
    QStringList paths;
    for (const QUrl &folder : folders)
        paths << folder.toLocalFile();
    return saveFolders(name, arrangement, paths, fractions);
}

SavedLayout SavedLayouts::saveCurrent(const QString &name, const Panes &panes)
{
    QStringList folders;
    for (const DirectoryModel *pane : panes.models())
        folders << pane->currentFolder(); // by its exact bytes
    return saveFolders(name, panes.arrangement(), folders, panes.currentSplits(panes.arrangement()));
}

SavedLayout SavedLayouts::saveFolders(const QString &name, PaneArrangement arrangement, const QStringList &folders,
                                      const std::optional<QList<double>> &fractions)
{
    SavedLayout layout;
    layout.id = QUuid::createUuid();
    bool cut = false;
    layout.name = DefaultsRecords::shortened(name.trimmed(), cut);
    // Also covers a name of nothing but spaces, since trimming comes first. nextName() looks at
    // m_all, which does not yet hold the new layout.
    if (layout.name.isEmpty())
        layout.name = nextName();
    layout.arrangement = arrangement;
    const int count = PaneArrangements::paneCount(arrangement);
    // Folders beyond the arrangement's pane count are dropped; if there are fewer, the list stays
    // short and is not padded.
    for (int i = 0; i < folders.size() && i < count; ++i)
        layout.folders << folders.at(i);
    if (fractions)
        layout.splits = PaneGeometry::clampedSplits(*fractions, arrangement, 0.1, 0.1);
    // The change is made on a copy, so setAll() has both the old and the new list to work with.
    QList<SavedLayout> list = m_all;
    list << layout;
    setAll(list);
    save();
    return layout;
}

// An unknown id changes and writes nothing. Names need not be unique here: layouts are told apart
// by id.
void SavedLayouts::rename(const QUuid &id, const QString &name)
{
    bool cut = false;
    const QString trimmed = DefaultsRecords::shortened(name.trimmed(), cut);
    if (trimmed.isEmpty())
        return;
    QList<SavedLayout> list = m_all;
    for (SavedLayout &layout : list) {
        if (layout.id == id) {
            layout.name = trimmed;
            setAll(list);
            save();
            return;
        }
    }
}

// An unknown id leaves the list as it is, but the array is still written.
void SavedLayouts::remove(const QUuid &id)
{
    QList<SavedLayout> list = m_all;
    list.removeIf([&](const SavedLayout &layout) { return layout.id == id; });
    setAll(list);
    save();
}

QString SavedLayouts::nextName() const
{
    const QString base = QCoreApplication::translate("SavedLayouts", "Layout");
    auto taken = [this](const QString &name) {
        return std::any_of(m_all.cbegin(), m_all.cend(), [&](const SavedLayout &l) { return l.name == name; });
    };
    if (!taken(base))
        return base;
    // Starts at 2 and fills gaps: with "Layout" and "Layout 3" taken the result is "Layout 2". The
    // loop ends because the list is finite.
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

// Readable layouts come first and refused entries last, so a stored A, damaged, B becomes A, B,
// damaged after the first save.
void SavedLayouts::save()
{
    QJsonArray array;
    for (const SavedLayout &layout : m_all)
        array.append(encode(layout, m_records.unknown()));
    for (const QJsonValue &value : std::as_const(m_unreadable))
        array.append(value);
    m_records.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
