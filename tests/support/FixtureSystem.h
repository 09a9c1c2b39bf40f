#pragma once

#include <QByteArray>
#include <QString>

class TempHome;

// The system folders of a test home's machine, for the shared models of the tool pages that
// read the machine beyond the XDG folders: the Applications page reads the home's desktop
// entries alone (no package database, Flatpak, snap or process of the machine), Installed
// reads no folder outside the home. The models go back to the machine when this goes.
class FixtureSystem {
public:
    explicit FixtureSystem(TempHome &home);
    ~FixtureSystem();
    FixtureSystem(const FixtureSystem &) = delete;
    FixtureSystem &operator=(const FixtureSystem &) = delete;

    // An application's entry in the home's system data folder ("<id>.desktop") that starts /bin/true; its path.
    QString addApp(const QString &id, const QString &name, const QByteArray &extra = {});
    // `count` applications with long names, more than a window shows at once.
    void addManyApps(int count);

private:
    TempHome &m_home;
};
