/*
 * Turns a key press into a call on the model's open Peek and reports whether the key was used.
 */
#include "browser/preview/PeekKeys.h"

#include "browser/model/DirectoryModel.h"

namespace PeekKeys {

bool handle(int key, Qt::KeyboardModifiers modifiers, bool textHasFocus, DirectoryModel &model)
{
    if (!model.opening().peek() || (textHasFocus && key != Qt::Key_Escape))
        return false;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Fetched before Peek closes. With no item the key is not taken and Peek stays open.
        const std::optional<FileItem> item = model.opening().peekedItem();
        if (!item)
            return false;
        model.opening().closePeek();
        model.opening().open(*item);
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Escape:
        model.opening().closePeek();
        return true;
    // The arrows count as taken whatever movePeek() does at the first or last file.
    case Qt::Key_Left:
        model.opening().movePeek(-1);
        return true;
    case Qt::Key_Right:
        model.opening().movePeek(1);
        return true;
    default:
        return false;
    }
}

}
