#pragma once

#include "settings/window/SettingsKit.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class AppSettings;
class LocationsStore;
class QVBoxLayout;

// The Window page of the settings: where new windows open, the sidebar's size, which
// Locations and Tools the sidebar shows, the toolbar's buttons, and column fitting.
class WindowSettings : public SettingsForm {
    Q_OBJECT
public:
    WindowSettings(AppSettings &settings, LocationsStore &locations, QWidget *parent = nullptr);

    // One row of the Sidebar Locations group; its id is the place's cleaned path.
    struct LocationEntry {
        QString id;
        QString title;
        QString symbol;
        bool connected = true;
        bool operator==(const LocationEntry &) const = default;
    };
    // The rows: the store's places, then the hidden places that are away, by path.
    static QList<LocationEntry> locationEntries(const LocationsStore &locations, const QSet<QString> &hidden);
    // The rows in display order: with no order, shown first then hidden; else by `order`,
    // rows it does not know after it in row order.
    static QList<LocationEntry> ordered(const QList<LocationEntry> &entries, const QSet<QString> &hidden,
                                        const QStringList &order);

private:
    void fillLocations();
    void fillTools();
    void fillToolbar();

    AppSettings &m_settings;
    LocationsStore &m_locations;
    QStringList m_order;
    bool m_allLocations = false;
    bool m_allButtons = false;
    bool m_toolbarQueued = false;
    QVBoxLayout *m_locationsSlot;
    QVBoxLayout *m_toolsSlot;
    QVBoxLayout *m_toolbarSlot;
};
