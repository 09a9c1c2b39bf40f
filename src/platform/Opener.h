#pragma once

#include "platform/DesktopEntry.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Opens files with the user's applications by the freedesktop rules: default and added
// applications for a MIME type from the mimeapps.list files, applications from their
// .desktop files. Tells which files would run code when opened (programs, scripts,
// .desktop files, AppImages) and refuses to start those unless the caller says the user
// agreed. Starts applications detached with an argument list and an absolute program
// path, never through a shell.
//
// The index of applications is read on first use and again when an applications folder
// or a mimeapps.list file changes. Every method may be called from any thread; open()
// starts a process, so the UI calls it on the main thread after asking where needed.
class Opener {
public:
    // The folders searched, in precedence order (first wins).
    struct Locations {
        QString configHome;     // $XDG_CONFIG_HOME
        QStringList configDirs; // $XDG_CONFIG_DIRS
        QString dataHome;       // $XDG_DATA_HOME
        QStringList dataDirs;   // $XDG_DATA_DIRS
        QStringList desktops;   // $XDG_CURRENT_DESKTOP, lower case ("kde", "gnome")
        // The terminal an application marked Terminal=true runs inside: its program and the
        // arguments before the application's command line ("x-terminal-emulator", "-e").
        // Empty: no terminal is installed.
        QStringList terminal;
        static Locations fromEnvironment();
    };

    // Starts `program` (absolute) detached. Returns false with a reason when it cannot.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments,
                                        const QString &workingDirectory, QString *error)>;

    enum class Status {
        Started,
        NeedsConfirmation, // the file runs code: ask the user, then open with Confirmation::Given
        NoApplication,     // nothing handles the type
        Failed,            // the application could not be started
    };
    struct Result {
        Status status = Status::Failed;
        QString message; // for the user; empty when started
        bool ok() const { return status == Status::Started; }
    };
    // NotAsked: a launch risk is refused. Given: the user agreed to run it. AsDocument: the
    // user chose to open it in the application of its type, as a document.
    enum class Confirmation { NotAsked, Given, AsDocument };
    // The terminal a Terminal=true application starts in: the one the desktop names (KDE's
    // TerminalApplication), else x-terminal-emulator, else a well-known terminal found on
    // the PATH; empty when there is none.
    static QStringList findTerminal(const QString &configHome);

    // The opener of the running program, over the environment's XDG folders.
    static Opener &shared();
    // The desktop's terminal with the arguments that start a command in it (findTerminal of
    // its locations); empty when there is none.
    const QStringList &terminal() const { return m_locations.terminal; }

    explicit Opener(Locations locations, Launcher launcher = {});
    ~Opener();
    Opener(const Opener &) = delete;
    Opener &operator=(const Opener &) = delete;

    // The MIME type of a file by its content and name ("inode/directory" for folders).
    static QString mimeTypeOf(const QString &path);
    // True for a program (a regular file with an execute bit), a script (a "#!" line or a
    // script type such as application/x-shellscript or text/x-python), a .desktop file or
    // an AppImage: such a file is never opened without the user's confirmation.
    static bool isLaunchRisk(const QString &path);

    // The default application for `mimeType` (aliases and parent types considered).
    std::optional<DesktopEntry> defaultApplication(const QString &mimeType) const;
    // The applications for Open With: the default first, then the others that take the
    // type or a parent type, without duplicates; entries marked NoDisplay only when the
    // user associated them.
    QList<DesktopEntry> applications(const QString &mimeType) const;
    // An installed, launchable entry by desktop file ID.
    std::optional<DesktopEntry> entry(const QString &desktopId) const;
    // Every application the desktop's menu shows (launchable, not NoDisplay), by ID.
    QList<DesktopEntry> shownApplications() const;

    // Opens `path` with its default application. A launch risk needs Confirmation::Given;
    // then a program or AppImage is run itself (from its folder) and a .desktop file's
    // application is started. A script without an execute bit opens in the default
    // application of its type, like any document.
    Result open(const QString &path, Confirmation confirmation = Confirmation::NotAsked) const;
    // Opens `paths` with the application of `entry`; the files opened join the desktop's
    // recently used files.
    Result openWith(const QStringList &paths, const DesktopEntry &entry) const;
    Result openWith(const QString &path, const DesktopEntry &entry) const { return openWith(QStringList{path}, entry); }

    // Forgets the index; the next query reads the folders again.
    void reload();

private:
    struct Index;
    std::shared_ptr<const Index> index() const;
    static std::optional<DesktopEntry> defaultIn(const Index &index, const QString &mimeType);
    Result start(const QStringList &commandLine, const QString &workingDirectory, const QString &appName) const;
    // Records files opened with an application in the desktop's recent files (on a worker).
    void noteUses(const QStringList &paths, const DesktopEntry &entry) const;

    Locations m_locations;
    Launcher m_launcher;
    mutable QMutex m_mutex;
    mutable std::shared_ptr<const Index> m_index;
};
