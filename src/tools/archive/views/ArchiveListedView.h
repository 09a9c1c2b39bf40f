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

protected:
    QPointer<DirectoryModel> m_pane;
    FileItem m_item;
    ArchiveState m_state;
    QSet<QString> m_open;
    ArchiveLoader *m_loader;
    ArchiveRowModel *m_rows;
};
