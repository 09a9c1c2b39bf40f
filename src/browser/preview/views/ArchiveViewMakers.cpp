/*
 * Keeps one pair of view makers for the whole process and calls the one asked for, answering
 * nullptr without a maker or a pane.
 */
#include "browser/preview/views/ArchiveViewMakers.h"

namespace {

struct ArchiveViewMakersHeld {
    ArchiveViewMakers::Maker pane;
    ArchiveViewMakers::Maker peek;
};

ArchiveViewMakersHeld &archiveViewMakersHeld()
{
    // Built at first use, so makers can be set however early start-up does it; a later call
    // replaces both.
    static ArchiveViewMakersHeld held;
    return held;
}

}

void ArchiveViewMakers::setMakers(Maker pane, Maker peek)
{
    archiveViewMakersHeld() = {std::move(pane), std::move(peek)};
}

ArchiveItemView *ArchiveViewMakers::makePaneView(DirectoryModel *pane, const FileItem &item, QWidget *parent)
{
    const Maker &make = archiveViewMakersHeld().pane;
    return make && pane ? make(pane, item, parent) : nullptr;
}

ArchiveItemView *ArchiveViewMakers::makePeekView(DirectoryModel *pane, const FileItem &item, QWidget *parent)
{
    const Maker &make = archiveViewMakersHeld().peek;
    return make && pane ? make(pane, item, parent) : nullptr;
}
