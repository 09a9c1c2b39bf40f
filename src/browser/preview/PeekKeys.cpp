#include "browser/preview/PeekKeys.h"

#include "browser/model/DirectoryModel.h"

namespace PeekKeys {

bool handle(int key, Qt::KeyboardModifiers modifiers, bool textHasFocus, DirectoryModel &model)
{
    if (!model.peek() || (textHasFocus && key != Qt::Key_Escape))
        return false;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const std::optional<FileItem> item = model.peekedItem();
        if (!item)
            return false;
        model.closePeek();
        model.open(*item);
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Escape:
        model.closePeek();
        return true;
    case Qt::Key_Left:
        model.movePeek(-1);
        return true;
    case Qt::Key_Right:
        model.movePeek(1);
        return true;
    default:
        return false;
    }
}

}
