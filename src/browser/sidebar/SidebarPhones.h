#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

class DirectoryModel;
class QObject;

// The phones the sidebar lists under Locations. The phone browser fills these in when it
// starts; unset, no phone row shows. Main thread only.
struct SidebarPhones {
    struct Phone {
        QString id;
        QString name;
        bool operator==(const Phone &) const = default;
    };
    std::function<QList<Phone>()> phones;
    // Calls `changed` after every change of the phones, until `context` goes.
    std::function<void(QObject *context, std::function<void()> changed)> watch;
    // Copies the phone items of the pending drag into the folder; false when there is
    // nothing to take. The pane gets the copy's notice and Undo.
    std::function<bool(const QString &folder, DirectoryModel *pane)> dropItems;
    // The same for a workspace's row: copies for that workspace.
    std::function<bool(const QUuid &workspace, DirectoryModel *pane)> dropForWorkspace;

    // The drag type of phone items, taken only from this program's own drags.
    static constexpr char kItemsMime[] = "com.quendoapp.quendo.phone-items";

    static SidebarPhones &shared()
    {
        static SidebarPhones hooks;
        return hooks;
    }
};
