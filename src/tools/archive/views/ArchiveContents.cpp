/*
 * Lists an archive's contents in a card that grows with its rows, on one of three pages: reading,
 * failed or read. The loader's states come to apply(), which stores them in m_state, picks the
 * page and has refreshRows() build the rows from the listing and the open folders. A click on a
 * folder goes through toggle() to the same refreshRows(). Nothing is previewed here, so a pick
 * only marks its row.
 */
#include "tools/archive/views/ArchiveContents.h"

#include "browser/model/ArchiveActions.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/views/Shimmer.h"
#include "tools/archive/ArchiveLoader.h"
#include "tools/archive/ArchiveRowModel.h"
#include "tools/archive/views/ArchiveCard.h"
#include "tools/archive/views/ArchiveList.h"
#include "tools/archive/views/ArchiveViewBits.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString archiveContentsTr(const char *text)
{
    return QCoreApplication::translate("ArchiveContents", text);
}

// The colour is a palette role, so it follows palette changes; wrapping lets the narrow pane show
// long text in full.
QLabel *archiveContentsLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

}

ArchiveContents::ArchiveContents(DirectoryModel *pane, const FileItem &item, QWidget *parent)
    : ArchiveListedView(pane, item, parent)
{
    setObjectName(QStringLiteral("archiveContents"));
    const QFont callout = ViewLook::font(12);
    const QFont caption = ViewLook::captionFont();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Pages are numbered in the order they are added: 0 reading, 1 failed, 2 read. apply()
    // switches by number, so a new page belongs at the end.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // Reading: the words and a card of placeholder rows.
    auto *reading = new QWidget(m_stack);
    auto *readingColumn = new QVBoxLayout(reading);
    readingColumn->setContentsMargins(0, 0, 0, 0);
    readingColumn->setSpacing(8);
    readingColumn->addWidget(archiveContentsLabel(archiveContentsTr("Looking inside…"), callout, reading));
    auto *skeletonCard = new ArchiveCard(reading);
    auto *skeletonColumn = new QVBoxLayout(skeletonCard);
    skeletonColumn->setContentsMargins(10, 10, 10, 10);
    auto *shimmer = new Shimmer(skeletonCard);
    shimmer->setAccessibleName(archiveContentsTr("Looking inside…"));
    auto *bars = new QVBoxLayout(shimmer);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(6);
    // Uneven widths make the bars look like file names. Four rows of 22 with three gaps of 6 make
    // the block 106 high.
    for (const int width : {120, 90, 140, 70}) {
        auto *row = new QWidget(shimmer);
        row->setFixedHeight(22);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(7);
        line->addWidget(new SkeletonBlock(16, 13, 3, row));
        line->addWidget(new SkeletonBlock(width, 10, 4, row));
        line->addStretch();
        bars->addWidget(row);
    }
    skeletonColumn->addWidget(shimmer);
    readingColumn->addWidget(skeletonCard);
    readingColumn->addStretch();
    m_stack->addWidget(reading);

    // Failed: the reason in a card.
    auto *failedCard = new ArchiveCard(m_stack);
    auto *failedColumn = new QVBoxLayout(failedCard);
    failedColumn->setContentsMargins(12, 12, 12, 12);
    m_failure = archiveContentsLabel(QString(), callout, failedCard);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failedColumn->addWidget(m_failure);
    // A stack gives its page the full height. The plain widget around the card takes that height
    // and its stretch fills the rest, so the card stays as tall as its text.
    auto *failed = new QWidget(m_stack);
    auto *failedOuter = new QVBoxLayout(failed);
    failedOuter->setContentsMargins(0, 0, 0, 0);
    failedOuter->addWidget(failedCard);
    failedOuter->addStretch();
    m_stack->addWidget(failed);

    // Read: summary, list, notes, hint and Unpack.
    auto *read = new QWidget(m_stack);
    auto *column = new QVBoxLayout(read);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_summary = archiveContentsLabel(QString(), callout, read);
    column->addWidget(m_summary);
    m_listCard = new ArchiveCard(read);
    auto *listColumn = new QVBoxLayout(m_listCard);
    listColumn->setContentsMargins(6, 6, 6, 6);
    m_list = new ArchiveList(m_rows, m_listCard);
    m_list->setArchive(item.path());
    m_list->setAccessibleName(archiveContentsTr("Inside %1").arg(PathText::shown(item.name)));
    listColumn->addWidget(m_list);
    column->addWidget(m_listCard);
    // The text never changes, as there is no search here; apply() only shows or hides it.
    m_cut = archiveContentsLabel(archiveCutNote(ArchiveState::kViewLimit), caption, read);
    column->addWidget(m_cut);
    // Both parts are kept: the row is shown or hidden as a whole, and the note inside it is what
    // lockNote() returns.
    const ArchiveLockRow lock = makeArchiveLockRow(this, caption, read);
    m_lockRow = lock.row;
    m_lock = lock.note;
    column->addWidget(m_lockRow);
    auto *hintRow = new QHBoxLayout;
    hintRow->setSpacing(8);
    auto *hint = archiveContentsLabel(archiveContentsTr("Double-click a file to open a copy · drag one out to copy it"),
                                      caption, read);
    m_unpack = new QPushButton(archiveContentsTr("Unpack"), read);
    m_unpack->setAccessibleName(archiveContentsTr("Unpack"));
    m_unpack->setToolTip(archiveContentsTr("Unpack it beside the archive, in one folder (%1 puts that in the Trash)")
                             .arg(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));
    QFont small = m_unpack->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_unpack->setFont(small);
    hintRow->addWidget(hint, 1);
    hintRow->addSpacing(6);
    hintRow->addWidget(m_unpack, 0, Qt::AlignTop);
    column->addLayout(hintRow);
    m_stack->addWidget(read);

    connect(m_loader, &ArchiveLoader::readSoFar, this, &ArchiveContents::apply);
    connect(m_loader, &ArchiveLoader::loaded, this, &ArchiveContents::apply);
    connect(m_list, &ArchiveList::toggled, this, &ArchiveContents::toggle);
    // The row is marked before toggle() rebuilds the rows. A file is marked and no more.
    connect(m_list, &ArchiveList::picked, this, [this](const QString &id) {
        const std::optional<Archive::Node> node = m_rows->nodeOf(id);
        m_rows->setPicked(id);
        if (node && node->isFolder)
            toggle(id);
    });
    // Pane and path are read at the time of a copy, so a later setItem() is taken into account.
    wireArchiveListCopies(m_list, m_rows, [this] { return m_pane.data(); }, [this] { return m_item.path(); });
    // The pane may be gone and the last state may hold no listing; in both cases the click does
    // nothing. Nothing is closed here, so the members can be used directly.
    connect(m_unpack, &QPushButton::clicked, this, [this] {
        if (!m_pane || !m_state.hasListing())
            return;
        ArchiveActions::of(m_pane)->unpack(m_item.path(), unpackListing(), false);
    });
    m_stack->setCurrentIndex(0);
    // Comes last, when the pages exist and both signals are connected, so that the first state
    // finds everything in place.
    m_loader->follow(item);
}

void ArchiveContents::setItem(const FileItem &item)
{
    m_item = item;
    // The list keeps a path of its own for the archive, so it is told of the new one along with
    // m_item.
    m_list->setArchive(item.path());
    m_loader->follow(item); // the old state stays on screen meanwhile
}

void ArchiveContents::apply(const ArchiveState &state)
{
    // A state refused by shows() must not replace the rows or the page.
    if (!shows(state))
        return;
    openAtFirst(state);
    // Has to come before refreshRows(), which reads m_state. It is stored for a failure too, so
    // Unpack and toggle() then find no listing to work on.
    m_state = state;
    if (!state.hasListing()) {
        m_failure->setText(state.failure);
        m_stack->setCurrentIndex(1);
        return;
    }
    // The first rows show as soon as they are read; the summary and the cut note wait for
    // the whole listing.
    const Archive::Listing &listing = *state.listing;
    m_summary->setText(summaryText());
    m_cut->setVisible(state.isRead() && listing.isCut);
    m_lockRow->setVisible(listing.hasLocked);
    // One locked entry is enough to turn off Unpack for the whole archive.
    m_unpack->setEnabled(!listing.hasLocked);
    refreshRows();
    m_stack->setCurrentIndex(2);
}

void ArchiveContents::refreshRows()
{
    if (!m_state.hasListing())
        return;
    // The empty text means no search, so the rows depend on the open folders alone.
    m_rows->setRows(ArchiveRows::rows(m_state.listing->nodes, m_open, QString()));
    // The height follows the row count, so it must be set again after every change of rows, or an
    // opened folder would not make the card grow.
    m_listCard->setFixedHeight(ArchiveRows::paneListHeight(m_rows->rowCount()));
}

void ArchiveContents::toggle(const QString &id)
{
    // Notes that the open folders are now the user's own choice.
    m_userOpened = true;
    // An id found in the set is removed and its folder closes; one not found is added.
    if (!m_open.remove(id))
        m_open.insert(id);
    refreshRows();
}
