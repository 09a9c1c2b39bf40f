#pragma once

#include <QList>
#include <QString>

#include <functional>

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

    static SidebarPhones &shared()
    {
        static SidebarPhones hooks;
        return hooks;
    }
};
