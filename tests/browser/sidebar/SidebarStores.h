/*
 * Builds the settings, panes, volumes, locations and saved folders that a sidebar model needs,
 * each over one temporary home and one defaults store. A derived fixture calls makeStores() first,
 * then makes the model from the results. TearDown drops the model before the stores.
 */
#pragma once

#include "support/TempHome.h"

#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarModel.h"
#include "platform/Defaults.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <memory>

// The stores a sidebar model reads, over a temporary home whose only mount is the root.
class SidebarStores : public ::testing::Test {
protected:
    void makeStores(const QStringList &favorites = {})
    {
        // The order matters: panes dereferences settings, and locations dereferences volumes.
        settings = std::make_unique<AppSettings>(defaults);
        panes = std::make_unique<Panes>(*settings, home.path());
        volumes = std::make_unique<Volumes>(home.file(QStringLiteral("mountinfo"), "26 1 259:2 / / rw - ext4 /dev/vda rw\n"),
                                            QStringLiteral("alice"));
        locations = std::make_unique<LocationsStore>(*volumes, home.path(), home.folder(QStringLiteral("Trash")));
        saved = std::make_unique<SavedFolders>(defaults, QStringLiteral("sidebarFavorites"), favorites,
                                               home.path(QStringLiteral("Trash")));
    }
    // The model goes first: its hooks may point into the fixture.
    void TearDown() override { model.reset(); }

    // Declared first because defaults takes its path from it; members are destroyed in reverse, so
    // the home goes last.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<Panes> panes;
    std::unique_ptr<Volumes> volumes;
    std::unique_ptr<LocationsStore> locations;
    std::unique_ptr<SavedFolders> saved;
    std::unique_ptr<SidebarModel> model;
};
