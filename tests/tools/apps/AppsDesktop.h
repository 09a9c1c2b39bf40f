/*
 * Builds a whole fake desktop on disk in its constructor and keeps what a test needs to reach it.
 * Every folder in `sources` points below the temporary home, so a reader given those sources finds
 * these files instead of the machine's own. The constructor fills the sources first, then writes
 * the entries, package records, deployments and links that make each app belong to one owner.
 * Sizes are chosen to tell the apps apart when measured, such as 50000, 30000, 20000 and 9000
 * bytes. The remaining fields are paths that tests alter or delete later.
 */
#pragma once

#include "support/TempHome.h"

#include "platform/InstalledApplications.h"

#include <QFile>

// A desktop of every owner inside a temporary home: Debian packages with a fixture dpkg
// status and file lists, a system and a user Flatpak installation, a snap, the user's own
// entry and program, and an AppImage in ~/Applications.
struct AppsDesktop {
    explicit AppsDesktop(TempHome &home)
    {
        sources.home = home.path();
        sources.dataHome = home.path(QStringLiteral(".local/share"));
        // Flatpak and snap export their menu entries into data folders of their own, so both stand
        // beside the ordinary system folder here. Without them the exported entries written below
        // would lie outside the searched folders.
        sources.dataDirs = {home.path(QStringLiteral("system/usr/share")),
                            home.path(QStringLiteral("system/var/lib/flatpak/exports/share")),
                            home.path(QStringLiteral("system/var/lib/snapd/desktop"))};
        sources.flatpakFolders = {home.path(QStringLiteral(".local/share/flatpak")),
                                  home.path(QStringLiteral("system/var/lib/flatpak"))};
        sources.snapFolder = home.path(QStringLiteral("system/snap"));
        sources.snapdFolder = home.path(QStringLiteral("system/var/lib/snapd"));
        sources.dpkgFolder = home.path(QStringLiteral("system/var/lib/dpkg"));
        // Decides which entries with an OnlyShowIn line are shown: the one below that names only
        // KDE is left out under this value.
        sources.desktops = {QStringLiteral("gnome")};

        // Puts the group header and type before each body, so callers give only the keys that
        // differ. It passes on the absolute path of the written file, which the dpkg file lists
        // need.
        auto entry = [&](const QString &relative, const QByteArray &body) {
            return home.file(relative, "[Desktop Entry]\nType=Application\n" + body);
        };
        const QString editor = entry(QStringLiteral("system/usr/share/applications/editor.desktop"),
                                     "Name=Editor\nExec=/usr/bin/editor %F\n");
        const QString settings = entry(QStringLiteral("system/usr/share/applications/settings.desktop"),
                                       "Name=Settings\nExec=settings-bin\n");
        const QString bash = entry(QStringLiteral("system/usr/share/applications/bash-menu.desktop"),
                                   "Name=Bash\nExec=bash\n");
        // Four ways an entry stays out of the menu: NoDisplay, an OnlyShowIn for another desktop,
        // a TryExec program that does not exist, and Hidden. AppsModelTest expects none of them
        // among its cards.
        entry(QStringLiteral("system/usr/share/applications/hidden-tool.desktop"), "Name=Hidden\nExec=hidden-tool\nNoDisplay=true\n");
        entry(QStringLiteral("system/usr/share/applications/kde-only.desktop"), "Name=Kde\nExec=kde-only\nOnlyShowIn=KDE;\n");
        entry(QStringLiteral("system/usr/share/applications/missing-try.desktop"),
              "Name=Missing\nExec=missing-try\nTryExec=/nowhere/missing-try\n");
        entry(QStringLiteral("system/usr/share/applications/gone.desktop"), "Name=Gone\nExec=gone\nHidden=true\n");
        // A file list ties an entry to its package by the exact path, so it has to name the entry
        // where it really lies in the temporary home, not under /usr.
        home.file(QStringLiteral("system/var/lib/dpkg/info/editor.list"), QFile::encodeName(editor) + "\n/usr/bin/editor\n");
        // This list's name carries an architecture while the status record says only
        // gnome-control, so finding the owner means dropping the part after the colon.
        home.file(QStringLiteral("system/var/lib/dpkg/info/gnome-control:amd64.list"), QFile::encodeName(settings) + "\n");
        home.file(QStringLiteral("system/var/lib/dpkg/info/bash.list"), QFile::encodeName(bash) + "\n");
        // Installed-Size counts units of 1024 bytes: 2048 for editor makes 2097152 bytes. The bash
        // record has no size at all, so that app stays unmeasured. The records with required
        // priority, one of them also essential, are the ones the tests expect to count as the
        // system's own.
        home.file(QStringLiteral("system/var/lib/dpkg/status"),
                  "Package: editor\nStatus: install ok installed\nPriority: optional\nInstalled-Size: 2048\nVersion: 1:4.41-2\n\n"
                  "Package: gnome-control\nStatus: install ok installed\nPriority: required\nInstalled-Size: 100\nVersion: 44\n\n"
                  "Package: bash\nEssential: yes\nStatus: install ok installed\nPriority: required\nVersion: 5.2\n");
        // Has the same file name as the packaged entry, so it takes that entry's place in the
        // menu. The app must still appear once and still belong to the editor package.
        editorOverride = entry(QStringLiteral(".local/share/applications/editor.desktop"),
                               "Name=Editor\nExec=/usr/bin/editor --mine %F\n");

        entry(QStringLiteral("system/var/lib/flatpak/exports/share/applications/org.gimp.GIMP.desktop"),
              "Name=GIMP\nExec=/usr/bin/flatpak run --branch=stable --command=gimp org.gimp.GIMP @@u %U @@\n");
        gimpDeployed = home.file(QStringLiteral("system/var/lib/flatpak/app/org.gimp.GIMP/x86_64/stable/abc123/files/bin/gimp"),
                                 QByteArray(50000, 'g'));
        gimpDeployed = home.path(QStringLiteral("system/var/lib/flatpak/app/org.gimp.GIMP/x86_64/stable/abc123"));
        // Relative links lead to the deployment in two steps: current gives x86_64/stable, and
        // active inside it gives abc123, the folder held in gimpDeployed.
        home.link(QStringLiteral("system/var/lib/flatpak/app/org.gimp.GIMP/current"), QStringLiteral("x86_64/stable"));
        home.link(QStringLiteral("system/var/lib/flatpak/app/org.gimp.GIMP/x86_64/stable/active"), QStringLiteral("abc123"));
        // This app has a deployment but no exported menu entry, so it can only be found by looking
        // through the Flatpak folder itself.
        home.file(QStringLiteral(".local/share/flatpak/app/com.spotify.Client/x86_64/stable/def/files/spotify"), QByteArray(9000, 's'));
        spotifyDeployed = home.path(QStringLiteral(".local/share/flatpak/app/com.spotify.Client/x86_64/stable/def"));
        home.link(QStringLiteral(".local/share/flatpak/app/com.spotify.Client/current"), QStringLiteral("x86_64/stable"));
        home.link(QStringLiteral(".local/share/flatpak/app/com.spotify.Client/x86_64/stable/active"), QStringLiteral("def"));

        // The program comes after env and a variable assignment, so the first word of Exec does
        // not name it.
        entry(QStringLiteral("system/var/lib/snapd/desktop/applications/vlc_vlc.desktop"),
              "Name=VLC\nExec=env BAMF_DESKTOP_FILE_HINT=/x /snap/bin/vlc %U\n");
        home.file(QStringLiteral("system/snap/vlc/3777/meta/snap.yaml"), "name: vlc\nversion: 3.0.20\n");
        home.link(QStringLiteral("system/snap/vlc/current"), QStringLiteral("3777"));
        // The revision 3777 joins the three parts of a snap: the mounted folder, the target of its
        // current link, and this package file.
        vlcSnap = home.file(QStringLiteral("system/var/lib/snapd/snaps/vlc_3777.snap"), QByteArray(30000, 'v'));

        myToolProgram = home.file(QStringLiteral("bin/mytool"), "#!/bin/sh\n");
        // The owner's execute bit makes the script count as a program; a freshly written file does
        // not have it.
        QFile::setPermissions(myToolProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        myToolEntry = entry(QStringLiteral(".local/share/applications/mytool.desktop"),
                            "Name=My Tool\nExec=" + QFile::encodeName(myToolProgram) + "\n");
        appImage = home.file(QStringLiteral("Applications/Tool-2.AppImage"), QByteArray(20000, 'a'));
        // A plain file beside the AppImage, which must not turn into an app.
        home.file(QStringLiteral("Applications/notes.txt"), "not an app");
    }

    // Only paths are kept, not the home itself, so the TempHome has to outlive every use of them.
    InstalledApplications::Sources sources;
    QString editorOverride;
    QString gimpDeployed;
    QString spotifyDeployed;
    QString vlcSnap;
    QString myToolEntry;
    QString myToolProgram;
    QString appImage;
};
