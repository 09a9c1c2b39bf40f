/*
 * Supplies Qt with accessibility objects for two widget classes, through one factory function
 * registered once per process, and derives the spoken name of a folder.
 */
#include "browser/views/ViewAccessibility.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/IconGridAccessible.h"
#include "browser/views/IconGridView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>

namespace {

QAccessibleInterface *viewInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("IconGridView")) {
        if (auto *grid = qobject_cast<IconGridView *>(object))
            return new IconGridAccessible(grid);
    }
    if (className == QLatin1String("StatusBar")) {
        // The pane's status bar lives above these views; its class name is enough.
        if (auto *bar = qobject_cast<QWidget *>(object))
            return new QAccessibleWidget(bar, QAccessible::StatusBar);
    }
    // Null tells Qt that this factory does not handle the class, leaving it to other factories or
    // its defaults.
    return nullptr;
}

}

namespace ViewAccessibility {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(viewInterface);
}

QString folderName(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    // The part after the last slash is empty for "/" and for any path ending in a slash; the path
    // is then returned whole.
    return name.isEmpty() ? folder : name;
}

}
