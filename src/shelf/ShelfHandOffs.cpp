/*
 * Registers the two shared objects by address, while the recent folders are looked up again on
 * each call.
 */
#include "shelf/ShelfHandOffs.h"

#include "app/WindowHandOffs.h"
#include "shelf/QuickAccessPicker.h"
#include "shelf/RecentFolders.h"
#include "shelf/ShelfModel.h"

namespace ShelfHandOffs {

void install()
{
    WindowHandOffs::install({&ShelfModel::shared(), &QuickAccessPicker::shared(),
                             [](const QString &folder) { RecentFolders::shared().note(folder); }});
}

}
