// The phone page's lists: the span's items, the chips' counts, the search's matches, the
// days of tiles shown, and the picks among them.
#include "tools/phone/views/IPhoneView.h"

#include "platform/ComputerSearch.h"
#include "browser/sidebar/SidebarPhones.h"
#include "tools/phone/views/PhonePageParts.h"
#include "tools/phone/views/PhoneTileGrid.h"

#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QStackedWidget>

#include <algorithm>

using PhonePage::text;

// One slot for the whole program, as it is a static inside the function: every page instance
// shares it, and a new drag replaces what the last one left.
std::optional<IPhoneView::Dragged> &IPhoneView::dragged()
{
    static std::optional<Dragged> pending;
    return pending;
}

// Gives the dragged tiles in the order of their rows, not of ids, and leaves out ids that are not
// shown: with rows a, b, c and the ids "c", "gone", "a" the data is "a" and "c" on two lines. If
// none is shown it returns null and leaves the pending drag as it was.
QMimeData *IPhoneView::dragData(const QStringList &ids) const
{
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    Dragged drag{m_phoneID, {}};
    for (int row = 0; row < m_tiles->size(); ++row)
        if (wanted.contains(m_tiles->item(row).id))
            drag.items << m_tiles->item(row);
    if (drag.items.isEmpty())
        return nullptr;
    QStringList order;
    for (const PhoneItem &item : std::as_const(drag.items))
        order << item.id;
    // The MIME data carries just the ids; the full items and the phone they belong to wait here
    // for the drop.
    dragged() = drag;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(SidebarPhones::kItemsMime), order.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

// Takes the phone's current index and marks the list of items not on the computer for rebuilding.
// The tiles are rebuilt right away only while page 2 of m_stack is the one showing.
void IPhoneView::sortItems()
{
    m_index = m_browser.index(m_phoneID);
    m_notOnComputerStale = true;
    if (m_stack->currentIndex() == 2)
        rebuildList();
}

// Works out, in this order, the items not on the computer, how many items the span holds, the
// chips' counts, and the rows to show for the search or the chip. The rows are positions in
// index.sorted, in rising order. m_index must be set, as it is used without a check.
IPhoneView::Shown IPhoneView::recomputeLists()
{
    using Index = PhoneLibrary::Index;
    const Index &index = *m_index;
    if (m_notOnComputerStale) {
        // Once per change of the items or of the marks, never per chip or span.
        m_onComputerNow = m_browser.onComputer(m_phoneID);
        // With nothing marked as on the computer, the index's own list and day starts are the
        // answer, and the walk over the items is spared.
        if (m_onComputerNow.isEmpty()) {
            m_notOnComputer = index.lists[Index::everything];
            m_notOnComputerStarts = index.dayStarts[Index::everything];
        } else {
            m_notOnComputer.clear();
            // Walking the sorted items in order keeps the positions rising, which the binary
            // search in inSpan below depends on.
            for (int i = 0; i < index.sorted.size(); ++i)
                if (!m_onComputerNow.contains(index.sorted.at(i).id))
                    m_notOnComputer << i;
            m_notOnComputerStarts = PhoneLibrary::dayStarts(m_notOnComputer, index.dayOf);
        }
        m_notOnComputerStale = false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime cutOff = PhoneLibrary::distantPast();
    // The spans roll back from this moment and are not calendar months: 2,592,000 seconds are 30
    // days of 86,400, and 7,776,000 are 90. On 10 March at 15:00 the month reaches back to 8
    // February at about 15:00. Other spans keep the distant past as their limit.
    if (m_span == PhoneLibrary::Span::month)
        cutOff = now.addSecs(-2'592'000);
    else if (m_span == PhoneLibrary::Span::quarter)
        cutOff = now.addSecs(-7'776'000);
    // The sorted items are newest first: the span's are the first of them, and of each list.
    m_spanCount = std::partition_point(index.sorted.cbegin(), index.sorted.cend(), [&](const PhoneItem &item) { return item.date >= cutOff; })
                  - index.sorted.cbegin();
    // Counts a list's entries within the span by binary search. With m_spanCount 4 and the list 0,
    // 2, 3, 6, 9 the answer is 3. m_spanCount has to be set first.
    const auto inSpan = [this](const QList<int> &list) {
        return int(std::partition_point(list.cbegin(), list.cend(), [this](int position) { return position < m_spanCount; }) - list.cbegin());
    };
    // This order gives m_counts its meaning: 0 not on the computer, 1 photos, 2 videos, 3
    // screenshots, 4 everything. The chips, the switch below, updateCopyBar and toCopy rely on
    // these places, so a change here has to be made there too.
    const QList<int> *lists[] = {&m_notOnComputer, &index.lists[Index::photos], &index.lists[Index::videos],
                                 &index.lists[Index::screenshots], &index.lists[Index::everything]};
    for (int i = 0; i < 5; ++i)
        m_counts[i] = inSpan(*lists[i]);
    m_matches = 0;
    if (!m_words.isEmpty()) {
        // A search shows the screenshots that say every word, whatever the chip; one not read
        // yet says nothing.
        const QHash<QString, QString> read = m_browser.screenshotText();
        const QSet<QString> tooLarge = m_browser.screenshotsTooLarge();
        Shown shown;
        const QList<int> &screenshots = index.lists[Index::screenshots];
        m_tooLargeToRead = 0;
        // m_counts[3] ends the loop at the span's last screenshot; older ones are neither searched
        // nor counted as too large.
        for (int i = 0; i < m_counts[3]; ++i) {
            const QString &id = index.sorted.at(screenshots.at(i)).id;
            if (tooLarge.contains(id))
                ++m_tooLargeToRead;
            else if (ComputerSearch::matchesAll(ComputerSearch::folded(read.value(id)), m_words))
                shown.rows << screenshots.at(i);
        }
        shown.count = int(shown.rows.size());
        m_matches = shown.count;
        // The index's day starts belong to its full lists, so the matches need their own.
        shown.dayStarts = PhoneLibrary::dayStarts(shown.rows, index.dayOf);
        return shown;
    }
    // The whole list is returned with the span's count beside it, not a shortened copy. Its day
    // starts may therefore run past the count, and rebuildList stops at it.
    switch (m_filter) {
    case PhoneLibrary::Filter::notOnComputer: return {m_notOnComputer, m_counts[0], m_notOnComputerStarts};
    case PhoneLibrary::Filter::photos: return {index.lists[Index::photos], m_counts[1], index.dayStarts[Index::photos]};
    case PhoneLibrary::Filter::videos: return {index.lists[Index::videos], m_counts[2], index.dayStarts[Index::videos]};
    case PhoneLibrary::Filter::screenshots:
        return {index.lists[Index::screenshots], m_counts[3], index.dayStarts[Index::screenshots]};
    case PhoneLibrary::Filter::all: break;
    }
    return {index.lists[Index::everything], m_counts[4], index.dayStarts[Index::everything]};
}

// Redoes everything that depends on the items, span, chip, search or picks. recomputeLists comes
// first, since the counts, the matches and m_onComputerNow used below are its results.
void IPhoneView::rebuildList()
{
    const Shown shown = recomputeLists();
    // Chip i takes count i, so the chips must stand in the order of the list array in
    // recomputeLists, and be of type Chip for the cast to hold.
    for (int i = 0; i < m_chips.size(); ++i)
        static_cast<PhonePage::Chip *>(m_chips.at(i))->setCount(m_counts[i]);
    m_chipStack->setCurrentIndex(m_words.isEmpty() ? 0 : 1);
    if (!m_words.isEmpty() && m_browser.isTextUnavailable())
        // Never "0 screenshots": none could be read.
        m_searchLine->setText(text("Screenshots can't be searched here: their words are read with Tesseract and its "
                                   "English data, the “tesseract-ocr-eng” package, which isn't installed."));
    else if (!m_words.isEmpty()) {
        QString line = PhonePage::countText(m_matches, "%1 screenshot with “%2”", "%1 screenshots with “%2”").arg(m_browser.query());
        // Never a silent "0 screenshots": those that could not be read are counted, with why.
        if (m_tooLargeToRead > 0)
            line += QStringLiteral(" · ")
                + PhonePage::countText(m_tooLargeToRead, "%1 screenshot couldn't be read: too large",
                                       "%1 screenshots couldn't be read: too large");
        m_searchLine->setText(line);
    }
    // The days shown: the list's own day starts up to the span's end.
    QList<PhoneTileGrid::DaySpan> days;
    const QDate today = QDate::currentDate();
    // "Today" and "Yesterday" turn wrong at midnight, even while the page stays open.
    if (m_titlesMadeOn != today) {
        // Titles are kept for the day they were made on.
        m_titles.clear();
        m_titlesMadeOn = today;
    }
    const QLocale locale;
    // Cuts the days at the span's end. With day starts 0, 5, 9 and a count of 7, the days are rows
    // 0 to 4 and rows 5 to 6; the start at 9 ends the loop.
    for (qsizetype d = 0; d < shown.dayStarts.size() && shown.dayStarts.at(d) < shown.count; ++d) {
        const int first = shown.dayStarts.at(d);
        const int end = d + 1 < shown.dayStarts.size() ? std::min(shown.dayStarts.at(d + 1), shown.count) : shown.count;
        // Two steps: first is a row, rows turns it into a position in the sorted items, and dayOf
        // gives that position's day as a Julian day number, which is also the key for the kept
        // title.
        const qint64 day = m_index->dayOf.at(shown.rows.at(first));
        auto title = m_titles.constFind(day);
        if (title == m_titles.cend()) {
            const QDate date = QDate::fromJulianDay(day);
            QString made;
            if (date == today)
                made = text("Today");
            else if (date == today.addDays(-1))
                made = text("Yesterday");
            else
                made = locale.toString(date, date.year() == today.year() ? QStringLiteral("ddd d MMM") : QStringLiteral("ddd d MMM yyyy"));
            title = m_titles.insert(day, made);
        }
        days << PhoneTileGrid::DaySpan{QDate::fromJulianDay(day), *title, first, end - first};
    }
    // Raised while the tiles are replaced and the picks selected again, since those changes come
    // from here and not from the user. m_selected is read after setItems, so it must come through
    // that call unchanged.
    m_syncing = true;
    m_tiles->setItems(m_index, shown.rows, shown.count, m_onComputerNow);
    // The picks among the shown items, as runs of rows: found by their ids, so a few picks
    // cost a few look-ups whatever the number of items.
    QList<int> rows;
    rows.reserve(m_selected.size());
    // A pick that is not shown has no row and is skipped here, but its id stays in m_selected and
    // is selected again once a later list shows it.
    for (const QString &id : std::as_const(m_selected))
        if (const int row = m_tiles->rowOf(id); row >= 0)
            rows << row;
    std::sort(rows.begin(), rows.end());
    QItemSelection picks;
    // Joins neighbouring rows into one range each: rows 2, 3, 4, 8 become 2 to 4 and 8. This needs
    // the rows sorted, and keeps the selection to a few ranges when many items are picked.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        picks.select(m_tiles->index(rows.at(i), 0), m_tiles->index(rows.at(j), 0));
        i = j + 1;
    }
    if (!picks.isEmpty())
        m_grid->selectionModel()->select(picks, QItemSelectionModel::Select);
    m_pickedShown = int(rows.size());
    m_syncing = false;
    m_grid->setDays(std::move(days));
    const int count = m_tiles->size();
    const bool none = count == 0;
    m_listStack->setCurrentIndex(none ? 1 : 0);
    // A search is tested first because it ignores the chip, so the texts about the chip would not
    // fit its empty result.
    if (none) {
        if (!m_words.isEmpty())
            m_empty->setText(text("No screenshot says that"));
        else if (m_spanCount == 0)
            m_empty->setText(text("No photos, videos or screenshots from the last 30 days"));
        else if (m_filter == PhoneLibrary::Filter::notOnComputer)
            m_empty->setText(text("Everything here is on this computer already"));
        else
            m_empty->setText(text("None here"));
    }
    // Last, because it reads the counts and m_pickedShown set above.
    updateCopyBar();
}

// A plain click toggles one item; with Shift it picks the range from the last clicked item. With
// that item in row 7, Shift and a click on row 3 picks rows 3 to 7.
void IPhoneView::click(int row, bool shift)
{
    if (row < 0 || row >= m_tiles->size())
        return;
    const QString id = m_tiles->item(row).id;
    // Stays -1 without Shift, before a first click, or when the last clicked item is no longer
    // shown, and the click then toggles as usual. The item is remembered by id, because its row
    // can change when the list is rebuilt.
    const int anchor = shift && m_lastClicked ? m_tiles->rowOf(*m_lastClicked) : -1;
    QItemSelectionModel *selection = m_grid->selectionModel();
    if (anchor >= 0) {
        // The range from the last clicked item, across days; nothing is unpicked.
        selection->select(QItemSelection(m_tiles->index(std::min(anchor, row), 0), m_tiles->index(std::max(anchor, row), 0)),
                          QItemSelectionModel::Select);
        m_lastToggled.reset();
    } else {
        selection->select(m_tiles->index(row, 0), QItemSelectionModel::Toggle);
        m_lastToggled = id;
    }
    // The earlier click has to be saved before the next line overwrites it.
    m_clickedBefore = m_lastClicked;
    m_lastClicked = id;
}

// Picks a whole day, or unpicks it if all its shown items are picked already. A day with 3 of 5
// picked becomes fully picked, and a second call then clears it. The day is a place in the grid's
// list of days, and one out of range is ignored.
void IPhoneView::pickDay(int day)
{
    const QList<PhoneTileGrid::DaySpan> &days = m_grid->days();
    if (day < 0 || day >= days.size())
        return;
    const PhoneTileGrid::DaySpan &span = days.at(day);
    bool all = true;
    for (int row = span.first; all && row < span.first + span.count; ++row)
        all = m_selected.contains(m_tiles->item(row).id);
    m_grid->selectionModel()->select(QItemSelection(m_tiles->index(span.first, 0), m_tiles->index(span.first + span.count - 1, 0)),
                                     all ? QItemSelectionModel::Deselect : QItemSelectionModel::Select);
}

// Closes the look that is still open, so there is one at a time. A look deletes itself when
// closed, and open() returns at once instead of waiting for that.
void IPhoneView::openLook(const PhoneItem &item)
{
    if (m_look)
        m_look->close();
    auto *look = new PhonePage::Look(m_browser, m_phoneID, item, this);
    look->setAttribute(Qt::WA_DeleteOnClose);
    m_look = look;
    look->open();
}

// Walks the tiles and not m_selected, so the picks come in the order shown and hidden ones are
// left out.
QList<PhoneItem> IPhoneView::picked() const
{
    QList<PhoneItem> list;
    for (int row = 0; row < m_tiles->size(); ++row)
        if (m_selected.contains(m_tiles->item(row).id))
            list << m_tiles->item(row);
    return list;
}

// Reads a kept number where picked() would walk all the tiles, so it is cheap to call on each
// update of the bar.
qsizetype IPhoneView::pickedCount() const
{
    // The picks that are shown: hidden ones count nowhere.
    return m_pickedShown;
}

// Without picks this gives the span's items that are not on the computer, whatever chip or search
// is showing. They are the first m_counts[0] entries of m_notOnComputer, each a position in the
// sorted items.
QList<PhoneItem> IPhoneView::toCopy() const
{
    const QList<PhoneItem> picks = picked();
    if (!picks.isEmpty())
        return picks;
    QList<PhoneItem> fresh;
    for (int i = 0; i < m_counts[0]; ++i)
        fresh << m_index->sorted.at(m_notOnComputer.at(i));
    return fresh;
}
