// The phone page's lists: the span's items, the chips' counts, the search's matches, the
// days of tiles shown, and the picks among them.
#include "tools/phone/views/IPhoneView.h"

#include "browser/search/ComputerSearch.h"
#include "browser/sidebar/SidebarPhones.h"
#include "tools/phone/views/PhonePageParts.h"
#include "tools/phone/views/PhoneTileGrid.h"

#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QStackedWidget>
#include <QTimeZone>

#include <algorithm>

using PhonePage::text;

std::optional<IPhoneView::Dragged> &IPhoneView::dragged()
{
    static std::optional<Dragged> pending;
    return pending;
}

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
    dragged() = drag;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(SidebarPhones::kItemsMime), order.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

void IPhoneView::sortItems()
{
    m_sorted = PhoneLibrary::recent(m_browser.items(m_phoneID), PhoneLibrary::Span::everything, QDateTime::currentDateTime());
    // Each item's local day, worked out once: the zone's offset is looked up again only when
    // an item lies outside the span of the last offset found.
    m_dayOf.clear();
    m_dayOf.reserve(m_sorted.size());
    const QTimeZone zone = QTimeZone::systemTimeZone();
    qint64 from = 1, to = 0;
    int offset = 0;
    for (const PhoneItem &item : std::as_const(m_sorted)) {
        const qint64 seconds = item.date.toSecsSinceEpoch();
        if (seconds < from || seconds >= to) {
            offset = zone.offsetFromUtc(item.date);
            // The offset holds within the hour around this item (zones change on the hour or
            // half hour, never twice within it); checked again outside it.
            from = seconds - seconds % 1800;
            to = from + 1800;
        }
        m_dayOf << QDateTime::fromSecsSinceEpoch(seconds + offset, Qt::UTC).date().toJulianDay();
    }
    if (m_stack->currentIndex() == 2)
        rebuildList();
}

void IPhoneView::recomputeLists()
{
    m_onMacNow = m_browser.onMac(m_phoneID);
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime cutOff = PhoneLibrary::distantPast();
    if (m_span == PhoneLibrary::Span::month)
        cutOff = now.addSecs(-2'592'000);
    else if (m_span == PhoneLibrary::Span::quarter)
        cutOff = now.addSecs(-7'776'000);
    // The sorted items are newest first: the span's are the first of them.
    m_spanCount = std::partition_point(m_sorted.cbegin(), m_sorted.cend(), [&](const PhoneItem &item) { return item.date >= cutOff; })
                  - m_sorted.cbegin();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    m_shown.clear();
    m_matches = 0;
    const QHash<QString, QString> read = m_words.isEmpty() ? QHash<QString, QString>() : m_browser.screenshotText();
    for (int i = 0; i < m_spanCount; ++i) {
        const PhoneItem &item = m_sorted.at(i);
        const bool notOnMac = !m_onMacNow.contains(item.id);
        const int kind = item.kind == PhoneItem::Kind::photo ? 1 : item.kind == PhoneItem::Kind::video ? 2 : 3;
        m_counts[0] += notOnMac;
        m_counts[kind] += 1;
        m_counts[4] += 1;
        bool keep = true;
        if (!m_words.isEmpty()) {
            // A search shows the screenshots that say every word, whatever the chip; one not
            // read yet says nothing.
            keep = item.kind == PhoneItem::Kind::screenshot
                   && ComputerSearch::matchesAll(ComputerSearch::folded(read.value(item.id)), m_words);
            m_matches += keep;
        } else {
            switch (m_filter) {
            case PhoneLibrary::Filter::notOnMac: keep = notOnMac; break;
            case PhoneLibrary::Filter::photos: keep = kind == 1; break;
            case PhoneLibrary::Filter::videos: keep = kind == 2; break;
            case PhoneLibrary::Filter::screenshots: keep = kind == 3; break;
            case PhoneLibrary::Filter::all: break;
            }
        }
        if (keep)
            m_shown << i;
    }
}

void IPhoneView::rebuildList()
{
    recomputeLists();
    for (int i = 0; i < m_chips.size(); ++i)
        static_cast<PhonePage::Chip *>(m_chips.at(i))->setCount(m_counts[i]);
    m_chipStack->setCurrentIndex(m_words.isEmpty() ? 0 : 1);
    if (!m_words.isEmpty())
        m_searchLine->setText(PhonePage::countText(m_matches, "%1 screenshot with “%2”", "%1 screenshots with “%2”")
                                  .arg(m_browser.query()));
    QList<PhoneTileGrid::DaySpan> days;
    const QDate today = QDate::currentDate();
    const QLocale locale;
    for (int row = 0; row < m_shown.size(); ++row) {
        const qint64 day = m_dayOf.at(m_shown.at(row));
        if (days.isEmpty() || days.constLast().date.toJulianDay() != day) {
            const QDate date = QDate::fromJulianDay(day);
            // Titles are kept for the day they were made on.
            if (m_titlesMadeOn != today) {
                m_titles.clear();
                m_titlesMadeOn = today;
            }
            auto title = m_titles.constFind(day);
            if (title == m_titles.cend()) {
                QString made;
                if (date == today)
                    made = text("Today");
                else if (date == today.addDays(-1))
                    made = text("Yesterday");
                else
                    made = locale.toString(date, date.year() == today.year() ? QStringLiteral("ddd d MMM") : QStringLiteral("ddd d MMM yyyy"));
                title = m_titles.insert(day, made);
            }
            days << PhoneTileGrid::DaySpan{date, *title, row, 0};
        }
        ++days.last().count;
    }
    m_syncing = true;
    m_tiles->setItems(m_sorted, m_shown, m_onMacNow);
    // The picks among the shown items, as runs of rows.
    QItemSelection picks;
    int runStart = -1;
    const int count = m_tiles->size();
    for (int row = 0; !m_selected.isEmpty() && row <= count; ++row) {
        const bool isPicked = row < count && m_selected.contains(m_tiles->item(row).id);
        if (isPicked && runStart < 0)
            runStart = row;
        if (!isPicked && runStart >= 0) {
            picks.select(m_tiles->index(runStart, 0), m_tiles->index(row - 1, 0));
            runStart = -1;
        }
    }
    if (!picks.isEmpty())
        m_grid->selectionModel()->select(picks, QItemSelectionModel::Select);
    m_syncing = false;
    m_grid->setDays(std::move(days));
    const bool none = count == 0;
    m_listStack->setCurrentIndex(none ? 1 : 0);
    if (none) {
        if (!m_words.isEmpty())
            m_empty->setText(text("No screenshot says that"));
        else if (m_spanCount == 0)
            m_empty->setText(text("No photos, videos or screenshots from the last 30 days"));
        else if (m_filter == PhoneLibrary::Filter::notOnMac)
            m_empty->setText(text("Everything here is on this Mac already"));
        else
            m_empty->setText(text("None here"));
    }
    updateCopyBar();
}

void IPhoneView::click(int row, bool shift)
{
    if (row < 0 || row >= m_tiles->size())
        return;
    const QString id = m_tiles->item(row).id;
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
    m_clickedBefore = m_lastClicked;
    m_lastClicked = id;
}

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

void IPhoneView::openLook(const PhoneItem &item)
{
    if (m_look)
        m_look->close();
    auto *look = new PhonePage::Look(m_browser, m_phoneID, item, this);
    look->setAttribute(Qt::WA_DeleteOnClose);
    m_look = look;
    look->open();
}

QList<PhoneItem> IPhoneView::picked() const
{
    QList<PhoneItem> list;
    for (int row = 0; row < m_tiles->size(); ++row)
        if (m_selected.contains(m_tiles->item(row).id))
            list << m_tiles->item(row);
    return list;
}

qsizetype IPhoneView::pickedCount() const
{
    // The picks that are shown: hidden ones count nowhere.
    return m_grid->selectionModel()->selectedIndexes().size();
}

QList<PhoneItem> IPhoneView::toCopy() const
{
    const QList<PhoneItem> picks = picked();
    if (!picks.isEmpty())
        return picks;
    QList<PhoneItem> fresh;
    for (qsizetype i = 0; i < m_spanCount; ++i)
        if (!m_onMacNow.contains(m_sorted.at(i).id))
            fresh << m_sorted.at(i);
    return fresh;
}
