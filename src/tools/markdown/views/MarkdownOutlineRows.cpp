#include "tools/markdown/views/MarkdownOutlineRows.h"

#include <QListWidget>
#include <QTimer>

namespace {

// Rows put in a turn: a few milliseconds of work on a busy machine.
constexpr qsizetype kOutlineSlice = 250;

}

MarkdownOutlineRows::MarkdownOutlineRows(QListWidget *list, const QList<MarkdownDocument::Heading> *headings)
    : QObject(list), m_list(list), m_headings(headings), m_next(new QTimer(this))
{
    m_next->setInterval(0);
    connect(m_next, &QTimer::timeout, this, [this] { putIn(kOutlineSlice); });
}

void MarkdownOutlineRows::replaceAll()
{
    m_list->clear();
    putIn(kOutlineSlice);
}

void MarkdownOutlineRows::finish()
{
    putIn(m_headings->size());
}

void MarkdownOutlineRows::edit(qsizetype from, qsizetype removed, qsizetype added)
{
    // The rows are headings [0, count): an edit keeps them a prefix of the new headings.
    const qsizetype count = m_list->count();
    if (from <= count) {
        if (added > kOutlineSlice) {
            // Rows from the edit on come in again with the rest, a slice per turn.
            if (count > from)
                m_list->model()->removeRows(int(from), int(count - from));
        } else {
            const qsizetype gone = std::min(from + removed, count) - from;
            if (gone > 0)
                m_list->model()->removeRows(int(from), int(gone));
            QStringList titles;
            titles.reserve(added);
            for (qsizetype i = from; i < from + added; ++i)
                titles.append(m_headings->at(i).title);
            m_list->insertItems(int(from), titles);
        }
    }
    putIn(0); // the rest of a fill goes on in later turns
}

bool MarkdownOutlineRows::isFilling() const
{
    return m_list->count() < m_headings->size();
}

void MarkdownOutlineRows::putIn(qsizetype most)
{
    const qsizetype from = m_list->count();
    const qsizetype to = std::min(m_headings->size(), from + most);
    if (from < to) {
        QStringList titles;
        titles.reserve(to - from);
        for (qsizetype i = from; i < to; ++i)
            titles.append(m_headings->at(i).title);
        m_list->insertItems(int(from), titles);
    }
    if (isFilling())
        m_next->start();
    else
        m_next->stop();
}
