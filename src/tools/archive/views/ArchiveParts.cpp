/*
 * Registers two makers, ArchiveContents first and ArchiveBrowser second, so that views can be
 * created as ArchiveItemView without knowing either class; the given parent is passed on to each.
 */
#include "tools/archive/views/ArchiveParts.h"

#include "tools/archive/views/ArchiveBrowser.h"
#include "tools/archive/views/ArchiveContents.h"

void registerArchiveViews()
{
    ArchiveViewMakers::setMakers(
        [](DirectoryModel *pane, const FileItem &item, QWidget *parent) -> ArchiveItemView * {
            return new ArchiveContents(pane, item, parent);
        },
        [](DirectoryModel *pane, const FileItem &item, QWidget *parent) -> ArchiveItemView * {
            return new ArchiveBrowser(pane, item, parent);
        });
}
