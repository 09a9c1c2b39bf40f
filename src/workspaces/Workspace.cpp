/*
 * Translates swatch positions into names and colours into positions, both by the order of
 * kColours.
 */
#include "workspaces/Workspace.h"

#include <QCoreApplication>

QString WorkspaceSwatches::name(int index)
{
    // Must keep the order and length of kColours: the range check below uses that array's size, so
    // index 1 is 0xD97706 and "Amber".
    static const char *const names[] = {
        QT_TRANSLATE_NOOP("WorkspaceSwatches", "Purple"), QT_TRANSLATE_NOOP("WorkspaceSwatches", "Amber"),
        QT_TRANSLATE_NOOP("WorkspaceSwatches", "Teal"),   QT_TRANSLATE_NOOP("WorkspaceSwatches", "Pink"),
        QT_TRANSLATE_NOOP("WorkspaceSwatches", "Blue"),   QT_TRANSLATE_NOOP("WorkspaceSwatches", "Green"),
        QT_TRANSLATE_NOOP("WorkspaceSwatches", "Red"),    QT_TRANSLATE_NOOP("WorkspaceSwatches", "Grey"),
    };
    if (index < 0 || index >= int(kColours.size()))
        return {};
    return QCoreApplication::translate("WorkspaceSwatches", names[index],
                                       "A workspace or folder colour swatch's name: its help tag and accessible name");
}

int WorkspaceSwatches::indexOf(quint32 colour)
{
    // The match is exact, so 0xFFD97706, with alpha bits set, gives -1.
    for (int i = 0; i < int(kColours.size()); ++i) {
        if (kColours[i] == colour)
            return i;
    }
    return -1;
}
