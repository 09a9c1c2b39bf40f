#pragma once

#include "settings/window/SettingsKit.h"

#include <QHash>

class DesktopSearchIndex;
class SettingsSwitch;

// The Desktop Search page: which of the program's items (workspaces, collections, saved
// links) the desktop's search offers while the program runs, and the actions other
// programs may ask for over the session bus. A switch's change is carried out on the next
// turn of the event loop, and the switches follow the index's kinds from anywhere.
class DesktopSearchSettings : public SettingsForm {
    Q_OBJECT
public:
    explicit DesktopSearchSettings(DesktopSearchIndex &index, QWidget *parent = nullptr);

    static QString itemsHeading();
    static QString actionsHeading();
    struct Action {
        QString title;
        QString detail;
        QString symbol;
    };
    // The actions the program answers on the bus, in order.
    static QList<Action> actions();

    static void registerPage();

private:
    void syncSwitches();

    DesktopSearchIndex &m_index;
    QHash<int, SettingsSwitch *> m_switches;
};
