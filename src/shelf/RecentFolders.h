#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class Defaults;

// The folders shown lately in the browser windows, newest first, no repeats, at most 8,
// stored under "recentFolders" as a string array; and which of them the last check found
// gone (not stored: until the first check every folder counts as present). The tray
// panel offers a couple of them as places. Main thread; the check runs on a worker.
class RecentFolders : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 8;
    static constexpr const char *kKey = "recentFolders";

    static RecentFolders &shared();
    explicit RecentFolders(Defaults &defaults, QObject *parent = nullptr);

    const QStringList &paths() const { return m_paths; }
    const QSet<QString> &gone() const { return m_gone; }
    bool isLooking() const { return m_looking; }

    // A folder was shown; the one already first writes nothing.
    void note(const QString &folder);
    // The remembered folders not known to be gone, newest first, at most `limit`.
    QStringList shown(int limit) const;
    // Starts the existence check unless one runs.
    void checkGone();

Q_SIGNALS:
    void pathsChanged();
    void goneChanged();

private:
    void setPaths(const QStringList &paths);
    void setGone(const QSet<QString> &gone);

    Defaults &m_defaults;
    QStringList m_paths;
    QSet<QString> m_gone;
    bool m_looking = false;
};
