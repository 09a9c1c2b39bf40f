/*
 * Shows a Markdown file's headings or the cheat sheet in one column, under two tabs. After a
 * parse, followParse() patches the heading list and its rows from what the preview reports as
 * changed; markHeadingAt() then finds the row for a place in the text by block number, and
 * present() chooses the side to show. Clicks only go out through the hooks. The heading list is
 * shared by pointer with the delegate and the row keeper, so heading i must stay row i, and the
 * list must stay sorted by block.
 */
#include "tools/markdown/views/MarkdownSideColumn.h"

#include "settings/ThemeTypeface.h"
#include "tools/markdown/views/MarkdownCheatSheetView.h"
#include "tools/markdown/views/MarkdownOutlineRows.h"
#include "tools/markdown/views/MarkdownView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Uses the page's translation context, so the column's texts are looked up among the page's.
QString sideTr(const char *text)
{
    return QCoreApplication::translate("MarkdownPageView", text);
}

constexpr int kOutlineWidth = 220;
constexpr int kCheatSheetWidth = 300;

// Headings indented by level, the first level in semibold.
// Row i is heading i of `headings`, so the rows hold only their titles and a long outline
// goes in as one insertion.
class OutlineDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer, not a copy: edits to the list show at the next measuring or painting, and
    // the list must exist whenever either happens.
    OutlineDelegate(const QList<MarkdownDocument::Heading> *headings, QObject *parent)
        : QStyledItemDelegate(parent), m_headings(headings)
    {
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the option from the index first; called later, it could undo the font and
        // colour set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const int level = levelOf(index);
        option->font = themedFont(12.5, level == 1 ? QFont::DemiBold : QFont::Normal);
        if (level != 1)
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::PlaceholderText));
    }
    // The indent is taken from the row's width both where it is measured and where it is
    // drawn, so a title wraps where it is drawn and the rows never overlap.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the left edge moves, so the right edge stays where the row ends.
        QStyleOptionViewItem indented(option);
        indented.rect.adjust(indentOf(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem narrower(option);
        const int indent = indentOf(index);
        // A level 3 heading in a row 200 wide is measured at 180, then gets its 20 back below. A
        // row no wider than its indent is measured as it is, as the width must not reach zero or
        // less.
        if (narrower.rect.width() > indent)
            narrower.rect.setWidth(narrower.rect.width() - indent);
        QSize size = QStyledItemDelegate::sizeHint(narrower, index);
        size.rwidth() += indent;
        return size;
    }

private:
    int levelOf(const QModelIndex &index) const
    {
        const int row = index.row();
        // followParse() changes the headings before the rows, so for a moment a row may have no
        // heading; it then counts as level 1.
        return row >= 0 && row < m_headings->size() ? m_headings->at(row).level : 1;
    }
    int indentOf(const QModelIndex &index) const
    {
        const int level = levelOf(index);
        // Level 1 gives 0, level 2 gives 10, level 4 gives 30.
        return level >= 2 ? (level - 1) * 10 : 0;
    }

    const QList<MarkdownDocument::Heading> *m_headings;
};

}

MarkdownSideColumn::MarkdownSideColumn(Hooks hooks, QWidget *parent) : QWidget(parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("markdownSideColumn"));
    auto *sideLayout = new QVBoxLayout(this);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    auto *tabs = new QWidget(this);
    auto *tabsLayout = new QHBoxLayout(tabs);
    tabsLayout->setContentsMargins(14, 14, 14, 6);
    tabsLayout->setSpacing(2);
    m_outlineTab = new QPushButton(sideTr("On This Page"), tabs);
    m_cheatTab = new QPushButton(sideTr("Cheat Sheet"), tabs);
    for (QPushButton *tab : {m_outlineTab, m_cheatTab}) {
        tab->setCheckable(true);
        tab->setFlat(true);
        tab->setFont(themedFont(11.5));
        tabsLayout->addWidget(tab, 1);
        const Tab picked = tab == m_outlineTab ? Tab::outline : Tab::cheatSheet;
        // A click only reports the tab; the column changes sides when present() is called.
        connect(tab, &QPushButton::clicked, this, [this, picked] {
            if (m_hooks.tabPicked)
                m_hooks.tabPicked(picked);
        });
    }
    sideLayout->addWidget(tabs);
    m_stack = new QStackedWidget(this);
    m_outline = new QListWidget(m_stack);
    m_outline->setObjectName(QStringLiteral("markdownOutline"));
    m_outline->setAccessibleName(sideTr("On This Page"));
    m_outline->setFrameShape(QFrame::NoFrame);
    m_outline->setWordWrap(true);
    m_outline->setItemDelegate(new OutlineDelegate(&m_headings, m_outline));
    m_outline->setSpacing(2);
    // A long file has thousands of headings, each row measured with its wrapping: the rows
    // are laid out a batch per turn, the first screen at once.
    m_outline->setLayoutMode(QListView::Batched);
    m_outline->setBatchSize(100);
    m_outlineRows = new MarkdownOutlineRows(m_outline, &m_headings);
    m_outline->setContentsMargins(10, 6, 10, 6);
    // Row i is heading i: an edit shifts the headings' blocks without touching the rows.
    connect(m_outline, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The row is looked up at the click, since headings added or removed above would make a
        // stored number wrong.
        const int row = m_outline->row(item);
        if (row >= 0 && row < m_headings.size() && m_hooks.headingPicked)
            m_hooks.headingPicked(m_headings[row]);
    });
    m_stack->addWidget(m_outline);
    sideLayout->addWidget(m_stack, 1);
}

// Returns true only when the outline goes from empty to filled or back: from 0 headings to 2, but
// not from 3 to 5. The change says that old blocks from head up to oldTail became new blocks from
// head up to newTail.
bool MarkdownSideColumn::followParse(const MarkdownView &preview)
{
    const QList<MarkdownBlock> &blocks = preview.blocks();
    const MarkdownParse::Change change = preview.lastChange();
    // When the change spans every new block, all the old headings are replaced and oldTail isn't
    // needed.
    const bool whole = change.head == 0 && change.newTail == blocks.size();
    // Only the headings between the change's ends are new; those after it move along.
    const auto firstAt = [this](qsizetype block) {
        // The first heading at or after the block, by binary search, or the list's size when there
        // is none.
        return std::lower_bound(m_headings.cbegin(), m_headings.cend(), block,
                                [](const MarkdownDocument::Heading &h, qsizetype b) { return h.block < b; })
            - m_headings.cbegin();
    };
    // With headings at blocks 0, 5 and 10 and a change of head 4, oldTail 6 and newTail 9, from is
    // 1 and to is 2: only the heading at 5 is replaced.
    const qsizetype from = whole ? 0 : firstAt(change.head);
    const qsizetype to = whole ? m_headings.size() : firstAt(change.oldTail);
    const QList<MarkdownDocument::Heading> &made = preview.changedHeadings();
    if (whole && made == m_headings)
        return false;
    // Blocks are left out of the comparison, as the rows show only level and title. An edit that
    // merely moves headings then costs no new layout.
    bool same = to - from == made.size();
    for (qsizetype k = 0; same && k < made.size(); ++k)
        same = m_headings[from + k].level == made[k].level && m_headings[from + k].title == made[k].title;
    // In the example above the shift is 3, so the heading at 10 moves to 13. This comes before the
    // list is edited, because `to` is an index into the old list; the new headings already carry
    // new block numbers.
    const int shift = int(change.newTail - change.oldTail);
    if (shift != 0)
        for (qsizetype k = to; k < m_headings.size(); ++k)
            m_headings[k].block += shift;
    if (same) {
        for (qsizetype k = 0; k < made.size(); ++k)
            m_headings[from + k].block = made[k].block;
        return false;
    }
    const bool wereEmpty = m_headings.isEmpty();
    m_headings.remove(from, to - from);
    // Makes room in one step, so the headings after the change move once rather than once per new
    // heading.
    m_headings.insert(from, made.size(), {});
    std::copy(made.cbegin(), made.cend(), m_headings.begin() + from);
    // The rows are told only positions and counts, so the list must already hold the new headings.
    if (whole)
        m_outlineRows->replaceAll();
    else
        m_outlineRows->edit(from, to - from, made.size());
    return wereEmpty != m_headings.isEmpty();
}

void MarkdownSideColumn::markHeadingAt(int topBlock)
{
    // The last heading at or above topBlock: with headings at 0, 5 and 10, block 7 gives row 1. It
    // stays -1 when the text starts before the first heading. The loop can stop early because the
    // list is sorted.
    int row = -1;
    for (int i = 0; i < m_headings.size() && m_headings[i].block <= topBlock; ++i)
        row = i;
    if (row < 0) {
        m_outline->clearSelection();
        return;
    }
    if (row < m_outline->count() && m_outline->currentRow() != row) {
        m_outline->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        m_outline->scrollToItem(m_outline->item(row));
    }
}

void MarkdownSideColumn::dropCheatSheet()
{
    // Its destroyed signal also sends the scroll area away, at a later turn of the event loop. The
    // pointer is cleared so that present() builds a new sheet.
    delete m_cheatSheet;
    m_cheatSheet = nullptr;
}

void MarkdownSideColumn::present(Tab picked, bool headingsAvailable, bool canPut)
{
    // Without headings the cheat sheet is shown even when the outline was picked.
    const bool outline = picked == Tab::outline && headingsAvailable;
    m_outlineTab->setEnabled(headingsAvailable);
    // setChecked() doesn't emit clicked, so this can't call the tab hook again.
    m_outlineTab->setChecked(outline);
    m_cheatTab->setChecked(!outline);
    for (QPushButton *tab : {m_outlineTab, m_cheatTab})
        tab->setFont(themedFont(11.5, tab->isChecked() ? QFont::DemiBold : QFont::Normal));
    setFixedWidth(outline ? kOutlineWidth : kCheatSheetWidth);
    if (outline) {
        m_stack->setCurrentWidget(m_outline);
        return;
    }
    // Built the first time it is shown, then kept until dropCheatSheet().
    if (!m_cheatSheet) {
        auto *scroll = new QScrollArea(m_stack);
        // Tab goes from control to control inside it, never to the scrolling frame itself.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_cheatSheet = new MarkdownCheatSheetView(
            canPut,
            [this](const MarkdownCheatSheet::Entry &entry) {
                if (m_hooks.putIn)
                    m_hooks.putIn(entry);
            },
            scroll);
        m_cheatSheet->setContentsMargins(10, 0, 10, 16);
        scroll->setWidget(m_cheatSheet);
        // The scroll area goes with the sheet.
        connect(m_cheatSheet, &QObject::destroyed, scroll, &QObject::deleteLater);
        m_stack->addWidget(scroll);
    }
    // A kept sheet may have been built with another value.
    m_cheatSheet->setCanPut(canPut);
    // setWidget() put the sheet inside the scroll area's viewport, so the stack's page is two
    // parents up.
    m_stack->setCurrentWidget(m_cheatSheet->parentWidget()->parentWidget());
}
