/*
 * Registers two callbacks with the motion demo: one copies a demo folder into a temporary FileItem
 * and lets TilePainter draw it, the other words its size caption. Neither captures anything, so
 * they can be called for as long as the demo holds them.
 */
#include "browser/views/DemoFolderCards.h"

#include "platform/FileItem.h"
#include "browser/views/FolderCaptions.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "settings/views/MotionDemoWindow.h"

namespace DemoFolderCards {

TilePainter::Metrics metrics()
{
    // The icon view's small card: 110 points wide, the count on the face, 11-point names.
    TilePainter::Metrics metrics = TilePainter::Metrics::of(IconSize::small);
    metrics.spec.folderWidth = 110;
    metrics.spec.labelSize = 11;
    metrics.spec.showsDetails = false;
    metrics.spec.countUnderName = false;
    metrics.spec.sizeUnderName = false;
    // The font is set apart from labelSize, so both carry the 11 and have to change together.
    metrics.label = ViewLook::font(11);
    return metrics;
}

void install()
{
    MotionDemoWindow::Cards cards;
    cards.paintCard = [](QPainter &painter, const QRectF &tile, const MotionDemoWindow::Folder &folder, bool selected,
                         const QWidget *on) {
        // The qualifier is needed: the local variable of the same name already hides the function
        // inside its own initialiser.
        const TilePainter::Metrics metrics = DemoFolderCards::metrics();
        FileItem item;
        item.name = folder.name;
        item.isFolder = true;
        item.isDirectoryOnDisk = true;
        item.setPickedSymbol(folder.symbol);
        item.size = folder.size;
        item.setItemCount(folder.items);
        TilePainter::paintFolderCard(painter, tile, item, selected, false, false, metrics, ViewLook::current(on));
    };
    cards.sizeCaption = [](const MotionDemoWindow::Folder &folder) {
        return FolderCaptions::sizeCaption(folder.items, folder.size);
    };
    MotionDemoWindow::setCards(std::move(cards));
}

}
