#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

class Defaults;
class SavedFolders;

// Keeps the sidebar's favourites and the desktop's bookmarks (the GTK bookmarks file that
// Nautilus and every GTK file chooser share) one list: a folder bookmarked elsewhere joins the
// favourites, one unbookmarked elsewhere leaves them, and a favourite added, removed or
// followed to its new place here is written to the file, whose other lines stay as they were.
// What the file cannot hold (the order, a colour) stays in the program's own store. The
// folders the file named at the last look are kept under "sidebarDesktopBookmarks", so a
// change made while the program was not running is told from a favourite never shared. The
// file is read and written on a worker; read again when its folder changes and when the
// program becomes active. Main thread.
class SidebarDesktopBookmarks : public QObject {
    Q_OBJECT
public:
    SidebarDesktopBookmarks(SavedFolders &list, Defaults &defaults, QObject *parent = nullptr);
    ~SidebarDesktopBookmarks() override;

    // Reads the file and brings the list in line with it.
    void refresh();
    bool isBusy() const { return m_reading || m_writing > 0; }

    static constexpr const char *kSeenKey = "sidebarDesktopBookmarks";

Q_SIGNALS:
    void settled();

private:
    void favoritesChanged();
    void apply(const QStringList &paths);
    void watchFolder();

    SavedFolders &m_list;
    Defaults &m_defaults;
    QHash<QUuid, QString> m_last; // each favourite's folder as last seen
    quint64 m_watch = 0;
    QString m_watched;
    bool m_reading = false;
    bool m_readAgain = false;
    int m_writing = 0;
};
