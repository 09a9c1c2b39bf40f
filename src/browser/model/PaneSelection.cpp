/*
 * Keeps the set of selected items in one of two forms: a plain set of paths, or spans of rows with
 * exceptions, so that a long range needs no path per item. While m_spans is set it is the truth,
 * and m_paths is just a copy of it, valid while m_pathsMade holds; without m_spans, m_paths is the
 * selection itself. Clicks and ranges go through select() and selectRange(), which end in set(),
 * setRows(), add() or remove() or edit the spans directly. changed() tells that the set differs;
 * settled() follows it and can also come alone, when a request left the set as it was.
 */
#include "browser/model/PaneSelection.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/PaneListing.h"

#include <QDir>

#include <algorithm>

qsizetype PaneSelection::Rows::rowOf(const QString &path) const
{
    return PaneListing::positionIn(positions, items, folder, path);
}

// Spans of rows of one arrangement, with the paths toggled off inside them and on outside.
struct PaneSelection::Spans {
    std::shared_ptr<Rows> rows; // shared with snapshots, lent out with the listing
    QList<std::pair<qsizetype, qsizetype>> spans; // in order, apart, both ends included
    QSet<QString> off;                            // rows in the spans that are not selected
    QSet<QString> on;                             // selected paths outside the spans

    bool spanned(qsizetype row) const
    {
        // A negative row stands for a path that has no row in this arrangement.
        if (row < 0)
            return false;
        // Finds the first span that starts after the row; the one before it is the only span that
        // can hold the row. With spans 2-5 and 9-9, row 7 lands on 9-9, and 2-5 ends too early, so
        // the answer is no.
        const auto after = std::upper_bound(spans.cbegin(), spans.cend(), row,
                                            [](qsizetype r, const std::pair<qsizetype, qsizetype> &s) { return r < s.first; });
        return after != spans.cbegin() && row <= std::prev(after)->second;
    }
    bool covers(const QString &path) const { return spanned(rows->rowOf(path)); }
    bool contains(const QString &path) const { return on.contains(path) || (!off.contains(path) && covers(path)); }
    qsizetype size() const
    {
        // Counts without building a path, which is right only while `off` holds nothing but paths
        // inside the spans and `on` nothing but paths outside them. One span 2-5 with one path off
        // and two on gives 4 - 1 + 2 = 5.
        qsizetype count = 0;
        for (const auto &[first, last] : spans)
            count += last - first + 1;
        return count - off.size() + on.size();
    }
    // Joins the new range with each span it overlaps or touches, which keeps the list in order and
    // apart, as the search in spanned() needs. The `+ 1` makes neighbours fuse: adding 3-5 to 0-2
    // and 6-8 leaves the single span 0-8.
    void addSpan(qsizetype first, qsizetype last)
    {
        QList<std::pair<qsizetype, qsizetype>> merged;
        merged.reserve(spans.size() + 1);
        bool placed = false;
        for (const auto &span : std::as_const(spans)) {
            if (span.second + 1 < first) {
                merged.append(span);
            } else if (last + 1 < span.first) {
                if (!placed)
                    merged.append({first, last});
                placed = true;
                merged.append(span);
            } else {
                first = std::min(first, span.first);
                last = std::max(last, span.second);
            }
        }
        // Still unplaced when no span lies behind the range, including when there were no spans at
        // all.
        if (!placed)
            merged.append({first, last});
        spans = std::move(merged);
    }
    QSet<QString> paths() const
    {
        QSet<QString> made;
        made.reserve(size());
        rows->positions.forEach([&](int row, bool byPath) {
            if (row >= rows->count || !spanned(row))
                return;
            // An item listed from another folder is known by its path, the rest by their names.
            const FileItem &item = rows->items.at(row);
            QString path = byPath ? item.path() : PaneModel::joinPath(rows->folder, item.name);
            if (!off.contains(path))
                made.insert(std::move(path));
        });
        made.unite(on);
        return made;
    }
};

PaneSelection::PaneSelection(QObject *parent)
    : QObject(parent)
{
}

PaneSelection::~PaneSelection() = default;

const QSet<QString> &PaneSelection::paths() const
{
    // Made on first use and kept. m_spans can be read unchecked because m_pathsMade is cleared
    // only where spans have just been put in place.
    if (!m_pathsMade) {
        m_paths = m_spans->paths();
        m_pathsMade = true;
    }
    return m_paths;
}

bool PaneSelection::contains(const QString &path) const
{
    return m_spans ? m_spans->contains(path) : m_paths.contains(path);
}

qsizetype PaneSelection::size() const
{
    return m_spans ? m_spans->size() : m_paths.size();
}

QString PaneSelection::only() const
{
    return size() == 1 ? *paths().cbegin() : QString();
}

QSet<QString> &PaneSelection::ownPaths()
{
    // Turns spans into plain paths. They must be written out before the spans go, since they are
    // made from them; no signal is sent here.
    if (m_spans) {
        paths();
        m_spans.reset();
    }
    return m_paths;
}

void PaneSelection::changeTo(QSet<QString> paths)
{
    m_spans.reset();
    m_paths = std::move(paths);
    m_pathsMade = true;
    Q_EMIT changed();
}

bool PaneSelection::isExactly(const QSet<QString> &paths) const
{
    // Equal sizes and every given path selected mean equal sets, so spans are compared without
    // writing out their paths.
    return m_spans ? paths.size() == size()
                         && std::all_of(paths.cbegin(), paths.cend(), [this](const QString &path) { return m_spans->contains(path); })
                   : paths == m_paths;
}

void PaneSelection::set(const QSet<QString> &paths)
{
    if (!isExactly(paths))
        changeTo(paths);
    Q_EMIT settled();
}

// Selects what the snapshot held plus `added`. Each call starts again from `base`, so a path
// joined by an earlier call and absent from `added` now is dropped.
void PaneSelection::setJoined(const Snapshot &base, const QSet<QString> &added)
{
    const auto *spans = static_cast<const Spans *>(base.m_spans.get());
    if (!spans) {
        QSet<QString> joined = base.m_paths;
        joined.unite(added);
        if (!isExactly(joined)) {
            changeTo(std::move(joined));
            Q_EMIT settled();
        }
        return;
    }
    auto joined = std::make_unique<Spans>(*spans);
    // A path toggled off inside a span only loses that exception, and a covered one is selected
    // already. Only the rest go to `on`, or size() would count them twice.
    for (const QString &path : added)
        if (!joined->off.remove(path) && !joined->covers(path))
            joined->on.insert(path);
    if (m_spans && m_spans->rows == joined->rows && m_spans->spans == joined->spans && m_spans->off == joined->off
        && m_spans->on == joined->on)
        return;
    m_spans = std::move(joined);
    m_paths.clear();
    m_pathsMade = false;
    Q_EMIT changed();
    Q_EMIT settled();
}

void PaneSelection::setRows(const Rows &rows, qsizetype first, qsizetype last)
{
    // Clamps the range to the rows there are: -3 to 50 over 10 rows becomes 0 to 9. With no rows
    // `last` is -1, and the selection is emptied.
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, rows.count - 1);
    if (last < first) {
        set({});
        return;
    }
    // Row numbers can be compared only when both sides share one positions table; then a single
    // equal span without exceptions is the same selection, and just settled() is sent.
    const bool same = m_spans && m_spans->rows->positions.isSharedWith(rows.positions) && m_spans->off.isEmpty()
        && m_spans->on.isEmpty() && m_spans->spans == QList<std::pair<qsizetype, qsizetype>>{{first, last}};
    if (!same) {
        auto spans = std::make_unique<Spans>();
        spans->rows = std::make_shared<Rows>(rows);
        spans->spans = {{first, last}};
        m_spans = std::move(spans);
        m_paths.clear();
        m_pathsMade = false;
        Q_EMIT changed();
    }
    Q_EMIT settled();
}

void PaneSelection::add(const QString &path)
{
    if (!contains(path)) {
        if (m_spans) {
            if (!m_spans->off.remove(path))
                m_spans->on.insert(path);
            // A path set already written out is kept in step, so it need not be made again.
            if (m_pathsMade)
                m_paths.insert(path);
        } else {
            m_paths.insert(path);
        }
        Q_EMIT changed();
    }
    Q_EMIT settled();
}

void PaneSelection::remove(const QSet<QString> &paths)
{
    if (paths.isEmpty())
        return;
    if (m_spans) {
        bool any = false;
        for (const QString &path : paths) {
            if (!m_spans->contains(path))
                continue;
            any = true;
            // A path beside the spans simply leaves `on`; one inside a span stays covered and has
            // to be noted in `off`.
            if (!m_spans->on.remove(path))
                m_spans->off.insert(path);
            if (m_pathsMade)
                m_paths.remove(path);
        }
        if (!any)
            return;
    } else {
        if (!m_paths.intersects(paths))
            return;
        m_paths.subtract(paths);
    }
    Q_EMIT changed();
    Q_EMIT settled();
}

void PaneSelection::select(const QString &path, bool toggling)
{
    if (toggling) {
        if (contains(path)) {
            remove({path});
        } else {
            add(path);
        }
    } else {
        set({path});
    }
    // The anchor moves even when the click toggled the item off, so the next range starts from
    // here.
    m_anchor = path;
    setCursor(path);
}

void PaneSelection::selectRange(const QString &path, bool adding, const QList<FileItem> &rows)
{
    qsizetype anchorAt = -1;
    qsizetype pathAt = -1;
    for (qsizetype i = 0; i < rows.size() && (anchorAt < 0 || pathAt < 0); ++i) {
        const QString rowPath = rows.at(i).path();
        if (anchorAt < 0 && !m_anchor.isEmpty() && rowPath == m_anchor)
            anchorAt = i;
        if (pathAt < 0 && rowPath == path)
            pathAt = i;
    }
    // Without both ends in the listing there is no range: the item is selected alone, or toggled
    // when `adding`. Otherwise the anchor stays, so a further range pivots on the same item.
    if (anchorAt < 0 || pathAt < 0) {
        select(path, adding);
        return;
    }
    QSet<QString> range = adding ? paths() : QSet<QString>();
    for (qsizetype i = std::min(anchorAt, pathAt); i <= std::max(anchorAt, pathAt); ++i)
        range.insert(rows.at(i).path());
    set(range);
    setCursor(path);
}

void PaneSelection::selectRange(const QString &path, bool adding, const Rows &rows)
{
    const qsizetype anchorAt = m_anchor.isEmpty() ? -1 : rows.rowOf(m_anchor);
    const qsizetype pathAt = rows.rowOf(path);
    if (anchorAt < 0 || pathAt < 0) {
        select(path, adding);
        return;
    }
    const qsizetype first = std::min(anchorAt, pathAt);
    const qsizetype last = std::max(anchorAt, pathAt);
    if (!adding) {
        // Long ranges become spans; shorter ones are written out as paths.
        if (last - first + 1 >= kSpansFrom) {
            setRows(rows, first, last);
        } else {
            QSet<QString> range;
            range.reserve(last - first + 1);
            rows.positions.forEach([&](int row, bool byPath) {
                if (row >= first && row <= last) {
                    const FileItem &item = rows.items.at(row);
                    range.insert(byPath ? item.path() : PaneModel::joinPath(rows.folder, item.name));
                }
            });
            set(range);
        }
        setCursor(path);
        return;
    }
    // Joining the set: spans over these rows grow; anything else is kept as paths beside them.
    const QSet<QString> before = m_spans && m_spans->rows->positions.isSharedWith(rows.positions) ? QSet<QString>() : paths();
    // Taken, like `before`, while the old selection is still in place, as the spans may be
    // replaced next.
    const qsizetype sizeBefore = size();
    if (!m_spans || !m_spans->rows->positions.isSharedWith(rows.positions)) {
        auto spans = std::make_unique<Spans>();
        spans->rows = std::make_shared<Rows>(rows);
        m_spans = std::move(spans);
    }
    m_spans->addSpan(first, last);
    // Items toggled off earlier inside the new range are selected again by it.
    for (auto it = m_spans->off.begin(); it != m_spans->off.end();) {
        const qsizetype row = rows.rowOf(*it);
        if (row >= first && row <= last)
            it = m_spans->off.erase(it);
        else
            ++it;
    }
    // Paths the grown spans now cover must leave `on`, or size() would count them twice.
    for (auto it = m_spans->on.begin(); it != m_spans->on.end();) {
        if (m_spans->covers(*it))
            it = m_spans->on.erase(it);
        else
            ++it;
    }
    for (const QString &kept : before)
        if (!m_spans->covers(kept))
            m_spans->on.insert(kept);
    m_paths.clear();
    m_pathsMade = false;
    // Joining only adds items, so an equal size means an equal set.
    if (size() != sizeBefore)
        Q_EMIT changed();
    Q_EMIT settled();
    setCursor(path);
}

void PaneSelection::keepOnly(const std::function<bool(const QString &path)> &isVisible)
{
    QSet<QString> kept;
    QSet<QString> gone;
    for (const QString &path : paths()) {
        if (isVisible(path))
            kept.insert(path);
        else
            gone.insert(path);
    }
    if (gone.isEmpty())
        return;
    // When fewer items go than stay, the spans are kept and the lost ones noted as off; otherwise
    // the survivors become a plain set.
    if (m_spans && gone.size() < kept.size()) {
        remove(gone);
    } else {
        changeTo(std::move(kept));
        Q_EMIT settled();
    }
    if (!isVisible(m_anchor))
        m_anchor.clear();
    if (!isVisible(m_cursor))
        setCursor(QString());
}

qsizetype PaneSelection::RowSpans::size() const
{
    qsizetype count = 0;
    for (const auto &[first, last] : spans)
        count += last - first + 1;
    return count - offRows.size() + on.size();
}

std::optional<PaneSelection::RowSpans> PaneSelection::rowSpans(const Rows &rows) const
{
    // The spans are given out only for the very arrangement they were made over, since their row
    // numbers would mean other items in another.
    if (!m_spans || !m_spans->rows->positions.isSharedWith(rows.positions) || m_spans->rows->count != rows.count
        || m_spans->rows->folder != rows.folder)
        return std::nullopt;
    RowSpans made{m_spans->spans, {}, m_spans->on};
    made.offRows.reserve(m_spans->off.size());
    for (const QString &path : std::as_const(m_spans->off)) {
        const qsizetype row = m_spans->rows->rowOf(path);
        if (m_spans->spanned(row))
            made.offRows.append(row);
    }
    // `off` is a hash set without order, so the rows are sorted afterwards.
    std::sort(made.offRows.begin(), made.offRows.end());
    return made;
}

bool PaneSelection::Snapshot::contains(const QString &path) const
{
    return m_spans ? static_cast<const Spans *>(m_spans.get())->contains(path) : m_paths.contains(path);
}

void PaneSelection::visitRowLists(const std::function<void(QList<FileItem> &)> &visit)
{
    // The list is handed over for writing, and snapshots taken of these spans share it, so a
    // change made by `visit` shows in them too.
    if (m_spans)
        visit(m_spans->rows->items);
}

PaneSelection::Snapshot PaneSelection::snapshot() const
{
    // Copies the spans and their exceptions but shares the rows, so later changes to the selection
    // leave the snapshot's set alone without the listing being copied.
    Snapshot taken;
    if (m_spans)
        taken.m_spans = std::make_shared<const Spans>(*m_spans);
    else
        taken.m_paths = m_paths;
    return taken;
}

void PaneSelection::setCursor(const QString &path)
{
    if (path == m_cursor)
        return;
    m_cursor = path;
    Q_EMIT cursorChanged();
}

void PaneSelection::setPending(const QString &path, bool peek, bool rename)
{
    // The path is normalised, so "/a//b/../c" is kept as "/a/c". Each call replaces the whole
    // earlier request, and no signal is sent.
    m_pending = {path.isEmpty() ? QString() : QDir::cleanPath(path), {}, peek, rename};
}
