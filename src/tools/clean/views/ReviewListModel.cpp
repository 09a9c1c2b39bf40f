/*
 * Turns a ReviewLayout into a flat list model, working out each line's text, flags and tick state
 * when asked. No tick is stored here: tickOf() reads the page model item by item, toggle() and
 * setData() write to it, and ticksChanged() tells the views to read again. Whether a card is open
 * is asked through the isOpen callback. A changed layout comes in whole through setLayout(), and
 * lines refer to their cards within that same layout.
 */
#include "tools/clean/views/ReviewListModel.h"

#include "platform/PathText.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"

using BrushUp::ReviewLine;

ReviewListModel::ReviewListModel(BrushUpModel &model, BrushUp::Kind kind, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_kind(kind)
{
}

void ReviewListModel::setLayout(BrushUp::ReviewLayout layout)
{
    // A reset, as lines may appear, vanish or change kind; indexes taken before it are no longer
    // valid and must be made again from a row.
    beginResetModel();
    m_layout = std::move(layout);
    endResetModel();
}

int ReviewListModel::rowCount(const QModelIndex &parent) const
{
    // Lines have no children, so any valid parent must report zero.
    return parent.isValid() ? 0 : int(m_layout.lines.size());
}

ReviewListModel::Tick ReviewListModel::tickOf(int row) const
{
    const ReviewLine &l = m_layout.lines.at(row);
    if (l.type == ReviewLine::Type::row) {
        const BrushUp::ReviewRow &r = m_layout.cardOf(l).rows.at(l.row);
        return m_model.isTicked(r.item.url, m_kind) ? Tick::on : Tick::off;
    }
    if (l.type == ReviewLine::Type::head) {
        if (m_kind == BrushUp::Kind::duplicates)
            return Tick::none; // copies are ticked one by one
        const BrushUp::ReviewCard &card = m_layout.cardOf(l);
        // Counted afresh on each call, so asking a head for its flags or tick state costs one
        // lookup per row of its card.
        qsizetype ticked = 0;
        for (const BrushUp::ReviewRow &r : card.rows)
            if (m_model.isTicked(r.item.url, m_kind))
                ++ticked;
        // Zero is tested first, so a card without rows reads as off and not as on. Of three rows,
        // none ticked is off, one or two is some, and three is on.
        return ticked == 0 ? Tick::off : ticked == card.rows.size() ? Tick::on : Tick::some;
    }
    return Tick::none;
}

void ReviewListModel::toggle(int row)
{
    const ReviewLine &l = m_layout.lines.at(row);
    const Tick tick = tickOf(row);
    if (tick == Tick::none)
        return;
    if (l.type == ReviewLine::Type::row) {
        const BrushUp::ReviewRow &r = m_layout.cardOf(l).rows.at(l.row);
        m_model.setTicked({r.item}, tick == Tick::off, m_kind);
        return;
    }
    // A copy, because onCardTicked can lead to setLayout(), which replaces the cards while the id
    // is still being passed by reference.
    const BrushUp::ReviewCard card = m_layout.cardOf(l);
    QList<BrushUp::Item> items;
    for (const BrushUp::ReviewRow &r : card.rows)
        items.append(r.item);
    // A part-ticked card counts as not yet on: with 2 of 5 rows ticked, this ticks all 5, and the
    // next toggle unticks them. Only ticking calls onCardTicked, so unticking leaves the card's
    // fold alone.
    const bool on = tick != Tick::on;
    m_model.setTicked(items, on, m_kind);
    if (on && onCardTicked)
        onCardTicked(card.id, l.aside);
}

void ReviewListModel::ticksChanged()
{
    // Every line is announced, since a row's tick also alters its card's head. An empty layout has
    // no first or last index to announce.
    if (!m_layout.lines.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_layout.lines.size()) - 1), {Qt::CheckStateRole, TickRole, Qt::DisplayRole});
}

Qt::ItemFlags ReviewListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Lines without a tick state stay selectable, so the keyboard can still reach them, but offer
    // no tick box.
    if (tickOf(index.row()) != Tick::none)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ReviewListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_layout.lines.size())
        return {};
    const ReviewLine &l = m_layout.lines.at(index.row());
    if (role == Qt::CheckStateRole) {
        switch (tickOf(index.row())) {
        case Tick::on: return Qt::Checked;
        case Tick::some: return Qt::PartiallyChecked;
        case Tick::off: return Qt::Unchecked;
        case Tick::none: return {};
        }
    }
    if (role == TickRole)
        return int(tickOf(index.row()));
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (l.type) {
        case ReviewLine::Type::head: {
            const BrushUp::ReviewCard &card = m_layout.cardOf(l);
            qint64 total = 0;
            for (const BrushUp::ReviewRow &r : card.rows)
                total += r.item.bytes;
            return QStringList{card.group->title, card.group->line, BrushUp::countText(card.rows.size(), m_kind),
                               BrushUp::sizeText(total)}
                .join(QStringLiteral(", "));
        }
        case ReviewLine::Type::row: {
            const BrushUp::ReviewRow &r = m_layout.cardOf(l).rows.at(l.row);
            QStringList parts{PathText::shown(r.title), PathText::shown(r.detail)};
            // The item's own note wins; the page model's is the fallback, except among duplicates.
            std::optional<QString> note = r.item.note;
            if (!note && m_kind != BrushUp::Kind::duplicates)
                note = m_model.note(r.item.url);
            if (note)
                parts << *note;
            // A row speaks its own size where it has one, whereas the head's total above adds up
            // bytes, so the two needn't agree.
            parts << BrushUp::sizeText(r.item.ownSize.value_or(r.item.bytes));
            return parts.join(QStringLiteral(", "));
        }
        case ReviewLine::Type::asideHeading:
            return QString(BrushUp::asideHeading(m_kind) + QStringLiteral(". ") + BrushUp::asideLine(m_kind));
        case ReviewLine::Type::notListed:
            return BrushUp::notListedLine(m_model.copiesNotListed());
        }
    }
    if (role == Qt::AccessibleDescriptionRole) {
        if (l.type == ReviewLine::Type::head) {
            const BrushUp::ReviewCard &card = m_layout.cardOf(l);
            const bool open = isOpen && isOpen(card.id, l.aside);
            QString hint = open ? BrushUp::cleanText("Return hides its files") : BrushUp::cleanText("Return shows its files");
            // The tick hint goes before the fold hint: a card titled Photos reads "Tick all of
            // Photos: Space; Return hides its files" when open.
            if (m_kind != BrushUp::Kind::duplicates)
                hint = BrushUp::cleanText("Tick all of %1", "Smart Clean: spoken name of a card's tick box").arg(card.group->title)
                    + QStringLiteral(": ") + BrushUp::cleanText("Space") + QStringLiteral("; ") + hint;
            return hint;
        }
        if (l.type == ReviewLine::Type::row)
            return BrushUp::cleanText("Space ticks it; the context menu offers Peek and Open Item Location");
    }
    if (role == OpenRole && l.type == ReviewLine::Type::head) {
        const BrushUp::ReviewCard &card = m_layout.cardOf(l);
        return isOpen ? isOpen(card.id, l.aside) : true;
    }
    return {};
}

bool ReviewListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || tickOf(index.row()) == Tick::none)
        return false;
    const bool wantOn = value.toInt() == Qt::Checked;
    const Tick tick = tickOf(index.row());
    // toggle() flips, so it is called only when the wanted state differs from the present one.
    // Checked on a part-ticked card ticks the rest; Checked on a fully ticked card changes nothing
    // yet still returns true.
    if (wantOn != (tick == Tick::on))
        toggle(index.row());
    return true;
}
