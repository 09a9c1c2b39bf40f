#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

// A temporary home for one test: HOME and the XDG folders, the data and config search
// paths included, point inside a fresh temporary folder while it lives, and the shared
// stores start anew. The previous environment comes back when it goes. Also builds
// fixture trees inside it.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_home; }
    // An absolute path for a path relative to the home.
    QString path(const QString &relative) const;

    // The system's data folder ($XDG_DATA_DIRS: applications/, thumbnailers/ ...), holding
    // only the type database and the sound theme until a test adds more, and the system's
    // config folder ($XDG_CONFIG_DIRS), empty.
    QString systemData() const;
    QString systemConfig() const;

    // Writes a file (making its folders), returning its absolute path.
    QString file(const QString &relative, const QByteArray &content = {});
    // Makes a folder (and its parents), returning its absolute path.
    QString folder(const QString &relative);
    // Makes a symbolic link at `relative` pointing to `target` (as given).
    QString link(const QString &relative, const QString &target);
    // Sets the modification (and access) time of an existing path.
    static void setModified(const QString &absolutePath, const QDateTime &time);

private:
    QTemporaryDir m_dir;
    // One folder down, so that a look beside a gone folder's parent (a moved folder found
    // again) searches this fixture and never the machine's temporary folder.
    QString m_home;
    QHash<QByteArray, QByteArray> m_saved;
    QList<QByteArray> m_unset;
};
