#pragma once

#include <QObject>
#include <QSet>
#include <QUuid>

class Defaults;

// The workspaces the user took out of the tray panel's Quick access, stored under
// "quickAccessHiddenWorkspaces" as UUID texts sorted in plain string order. Main thread.
class QuickAccessWorkspaces : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = "quickAccessHiddenWorkspaces";

    static QuickAccessWorkspaces &shared();
    explicit QuickAccessWorkspaces(Defaults &defaults, QObject *parent = nullptr);

    const QSet<QUuid> &hidden() const { return m_hidden; }
    void setHidden(const QSet<QUuid> &hidden);
    bool isShown(const QUuid &id) const { return !m_hidden.contains(id); }
    // Shows or hides one workspace and writes the stored list (also when nothing changed).
    void setShown(const QUuid &id, bool shown);

Q_SIGNALS:
    void hiddenChanged();

private:
    Defaults &m_defaults;
    QSet<QUuid> m_hidden;
};
