#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// One application installed here, as the desktop's application index knows it: a .desktop
// entry (a distribution package's, a Flatpak's or a snap's export, or the user's own), an
// installed Flatpak without an entry, or an AppImage the user keeps in ~/Applications.
struct InstalledApplication {
    enum class Source : quint8 {
        package,   // an entry of the system's folders; its package manager owns it
        flatpak,   // a Flatpak (system-wide or the user's own installation)
        snap,      // a snap
        appImage,  // an AppImage: the app is that one file
        userEntry, // an entry of the user's own applications folder that starts no AppImage
    };
    QString id;          // the desktop-file ID without ".desktop"; the Flatpak ID; the snap's entry ID
    QString name;        // the entry's Name ("Firefox ESR"); the ID when there is none
    QString packageName; // the Debian package, Flatpak ID or snap name; empty when unknown
    QString program;     // file name of the program its Exec line starts ("firefox-esr")
    QStringList command; // its Exec line past "env", field codes dropped: the program as written, then its own arguments
    QString entryPath;   // its .desktop file; empty for an app found without one
    QString location;    // the file that is the app, where it is one file (an AppImage); else empty
    QString icon;        // the entry's Icon (a theme name or a path)
    std::optional<QString> version; // from dpkg's status, Flatpak's metainfo, snap.yaml or an AppImage's entry
    Source source = Source::package;
    bool userOwned = false; // the user owns it as files (the owner test below)
    QStringList names; // the localised Name, the untranslated Name, the program's file name: distinct ignoring case
    bool shown = true; // the desktop's menu lists it: not NoDisplay, its TryExec found, shown on this desktop
    bool systemPackage = false; // its Debian package is Essential or of Priority required: the system needs it
    std::optional<qint64> packageBytes; // its Debian package's Installed-Size, in bytes
    bool userInstallation = false; // a Flatpak of the user's own installation
    QStringList sizePaths; // what its size is taken over: a Flatpak's deployed files, a snap's file, the user's entry and AppImage
    bool operator==(const InstalledApplication &) const = default;
};

// Reading the installed applications, which of them run now and when the desktop last saw
// each one used. Everything here reads the disk: call it off the main thread. Untrusted
// files (entries, metainfo, the desktop's records) are read with size caps.
namespace InstalledApplications {

// Where applications are looked for.
struct Sources {
    QString home;
    QString dataHome;            // $XDG_DATA_HOME: the user's entries, the desktop's records
    QStringList dataDirs;        // $XDG_DATA_DIRS, in precedence order
    QStringList flatpakFolders;  // the user's and the system's Flatpak installations
    QString snapFolder;          // "/snap"
    QString dpkgFolder;          // "/var/lib/dpkg": status (versions) and info/*.list (owners)
    QString snapdFolder;         // "/var/lib/snapd": the snaps' files and their entries
    QStringList desktops;        // $XDG_CURRENT_DESKTOP, lower case
    static Sources fromEnvironment();
};

// The folder the machine's system folders (/var/lib, /snap) are read under: "/" unless a
// test gives its fixture's. An empty root is "/".
void useSystemRoot(const QString &root);

// Every application, each ID once (the first entry of the search path wins), in the order
// of the folders and then by ID.
QList<InstalledApplication> read(const Sources &sources);

// An application file, by its name: a desktop entry or an AppImage.
bool isApplicationFile(const QString &path);

// The version of the application file at `path`, as read() gives it to the application it
// belongs to: a desktop entry's package's version (the user's entry over a packaged one
// has the package's), a Flatpak's or a snap's for the entries they export, and for an
// AppImage or an entry that starts one the X-AppImage-Version its entry carries (the
// desktop's integration copies it from the AppImage's own entry). None for an entry that
// no package installed, or when nothing says. The package database is read once and again
// only when it changed.
std::optional<QString> versionOf(const QString &path, const Sources &sources);

// The owner test: the user owns the file at `path` (links not followed) and it lies in
// the home. A package manager's files are never the user's.
bool isOwnedByUser(const QString &path, const QString &home);

// The desktop session this program shows its windows in, by the displays its environment
// names. An app is open here only where its process names one of them: the user's processes
// on another display (a second login, a remote or nested desktop) are another session's.
struct DisplaySession {
    QString wayland; // WAYLAND_DISPLAY
    QString x11;     // DISPLAY, without its screen number (":1.0" is ":1")
    static DisplaySession current();
    // Whether the process whose environment is `environ` (NUL-separated) shows its windows
    // here. A session without a display (a test, a shell) holds every process.
    bool holds(const QByteArray &environ) const;
    static QString x11Display(const QString &display);
};

// The IDs of the applications running now, from /proc: a process's FLATPAK_ID, SNAP_NAME
// or APPIMAGE, else its program file matched to the applications' programs, and its
// arguments holding the entry's own (`nautilus trash:///` is not every Nautilus). An entry
// that starts an interpreter or launcher (python3, bash, java, env) is running only where a
// process of it carries the entry's arguments; one that starts a script is the script's
// process. Only the user's own processes in `session` count.
QSet<QString> runningIDs(const QList<InstalledApplication> &apps, const QString &procFolder = QStringLiteral("/proc"),
                         const DisplaySession &session = DisplaySession::current());
// The same, with the processes found for each ID.
QHash<QString, QSet<qint64>> runningProcesses(const QList<InstalledApplication> &apps,
                                              const QString &procFolder = QStringLiteral("/proc"),
                                              const DisplaySession &session = DisplaySession::current());

// Programs that run what their arguments name (interpreters, shells, launchers: python3,
// sh, env, java, flatpak …), by file name with or without a version ("python3.11").
bool isRunner(const QString &program);
// A runner's name without its version: "python3.11" → "python".
QString runnerStem(const QString &program);

// When the desktop last saw each application used, by ID: GNOME Shell's application_state
// and Plasma's activity statistics under `dataHome`; an application it never recorded is
// missing.
QHash<QString, QDateTime> lastUses(const QString &dataHome);

// Parsers, for tests.
QHash<QString, QString> parseDpkgStatus(const QByteArray &text); // installed package → version
struct DpkgPackage {
    QString version;
    std::optional<qint64> installedBytes; // Installed-Size, given in KiB
    bool system = false;                  // Essential, or Priority required or important
    bool operator==(const DpkgPackage &) const = default;
};
QHash<QString, DpkgPackage> parseDpkgPackages(const QByteArray &text); // installed packages only
QHash<QString, QDateTime> parseGnomeApplicationState(const QByteArray &xml);
std::optional<QString> parseSnapVersion(const QByteArray &snapYaml);
std::optional<QString> parseMetainfoVersion(const QByteArray &xml);

}
