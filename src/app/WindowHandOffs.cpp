/*
 * Holds the installed hand-offs in one process-wide slot set, which install() replaces as a whole.
 */
#include "app/WindowHandOffs.h"

#include <QPointer>

namespace WindowHandOffs {

namespace {
struct Slots {
    // Not owned: a QPointer turns null when its object is deleted, so the getters then return
    // null.
    QPointer<FolderHandOff> handOff;
    QPointer<FolderPick> pick;
    std::function<void(const QString &)> noteFolder;
};
Slots &installedSlots()
{
    static Slots s;
    return s;
}
}

void install(const Installed &installed)
{
    installedSlots() = {installed.handOff, installed.pick, installed.noteFolder};
}

FolderHandOff *handOff()
{
    return installedSlots().handOff;
}

FolderPick *pick()
{
    return installedSlots().pick;
}

void noteFolder(const QString &folder)
{
    if (installedSlots().noteFolder && !folder.isEmpty())
        installedSlots().noteFolder(folder);
}

}
