#pragma once

#include <QByteArray>
#include <QString>

class TempHome;

// The applications of a fixture desktop inside a test home: desktop entries in the home's
// system data folder, and the shared Applications model reading that desktop alone (no
// package database, Flatpak, snap or process of the machine). The model goes back to the
// session's desktop when this goes.
class FixtureApps {
public:
    explicit FixtureApps(TempHome &home);
    ~FixtureApps();
    FixtureApps(const FixtureApps &) = delete;
    FixtureApps &operator=(const FixtureApps &) = delete;

    // An application's entry ("<id>.desktop") that starts /bin/true; its path.
    QString add(const QString &id, const QString &name, const QByteArray &extra = {});
    // `count` applications with long names, more than a window shows at once.
    void addMany(int count);

private:
    TempHome &m_home;
};
