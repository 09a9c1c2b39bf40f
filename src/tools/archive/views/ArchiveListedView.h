#pragma once

#include "browser/preview/views/ArchiveViewMakers.h"
#include "tools/archive/ArchiveState.h"

#include <QPointer>
#include <QSet>

class ArchiveLoader;
class ArchiveRowModel;
class DirectoryModel;

// What both archive views keep: the pane, the archive, its last read state, the open
// folders, the loader that reads it and the rows shown of it.
class ArchiveListedView : public ArchiveItemView {
public:
    ArchiveListedView(DirectoryModel *pane, const FileItem &item, QWidget *parent);

    // For tests.
    const ArchiveState &state() const { return m_state; }
    const QSet<QString> &openFolders() const { return m_open; }
    ArchiveLoader *loader() const { return m_loader; }

protected:
    // Whether a state the loader brings is shown: the rows read so far only while no whole
    // listing is on screen (a re-read keeps the old one until it ends).
    bool shows(const ArchiveState &state) const;
    // The open folders a listing starts with, worked out again for each batch read until
    // the user opens or closes one.
    void openAtFirst(const ArchiveState &state);
    // "Looking inside…" while the rows are those read so far; else the listing's summary.
    QString summaryText() const;
    // The listing Unpack is given: none while reading or when cut, so the whole archive's
    // totals are read.
    std::optional<Archive::Listing> unpackListing() const;

    bool m_userOpened = false; // the user opened or closed a folder of this listing
    QPointer<DirectoryModel> m_pane;
    FileItem m_item;
    ArchiveState m_state;
    QSet<QString> m_open;
    ArchiveLoader *m_loader;
    ArchiveRowModel *m_rows;
};
