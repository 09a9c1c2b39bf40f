/*
 * Decides which loaded states reach the screen, which folders start open, and what the summary and
 * Unpack are given. The incoming state is compared with m_state, the last one kept, so shows() and
 * openAtFirst() must run before m_state is replaced.
 */
#include "tools/archive/views/ArchiveListedView.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/SizeText.h"
#include "tools/archive/ArchiveLoader.h"
#include "tools/archive/ArchiveRowModel.h"

#include <QCoreApplication>

ArchiveListedView::ArchiveListedView(DirectoryModel *pane, const FileItem &item, QWidget *parent)
    : ArchiveItemView(parent)
    , m_pane(pane)
    , m_item(item)
    , m_loader(new ArchiveLoader(this))
    , m_rows(new ArchiveRowModel(this))
{
    m_rows->setByteText(&SizeText::byteCount);
}

bool ArchiveListedView::shows(const ArchiveState &state) const
{
    return state.kind != ArchiveState::Kind::reading || !m_state.isRead();
}

void ArchiveListedView::openAtFirst(const ArchiveState &state)
{
    // A failure forgets that the user chose folders, so the next listing may set the open ones
    // afresh; m_open itself stays until then.
    if (state.kind == ArchiveState::Kind::failed)
        m_userOpened = false;
    else if (state.hasListing() && !m_state.isRead() && !m_userOpened)
        m_open = ArchiveRows::initiallyOpen(state.listing->nodes);
}

QString ArchiveListedView::summaryText() const
{
    if (!m_state.isRead())
        return QCoreApplication::translate("ArchiveContents", "Looking inside…");
    const Archive::Listing &listing = *m_state.listing;
    return ArchiveRows::summary(listing.fileCount, listing.folderCount, listing.unpackedSize, &SizeText::byteCount);
}

std::optional<Archive::Listing> ArchiveListedView::unpackListing() const
{
    if (!m_state.isRead() || m_state.listing->isCut)
        return std::nullopt;
    return *m_state.listing;
}
