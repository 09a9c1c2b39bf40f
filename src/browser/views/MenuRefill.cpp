#include "browser/views/MenuRefill.h"

#include <QActionGroup>
#include <QMenu>

namespace MenuRefill {

void clear(QMenu *menu)
{
    if (!menu)
        return;
    menu->clear(); // deletes the actions the menu owns: look at the children only afterwards
    const QObjectList children = menu->children();
    for (QObject *child : children) {
        if (qobject_cast<QMenu *>(child) || qobject_cast<QActionGroup *>(child))
            delete child;
    }
}

}
