#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct DesktopEntry;

// The terminals and code editors that typed path commands ("terminal", "code src") and
// the git details, the Open In menus and the File menu open folders and files in: the
// built-in catalogue with each app's command words and desktop IDs, the ones found
// installed here (the desktop's entry of the app, else an executable on the search path),
// the choice of the preferred one, and how one is started: an argument list and a working
// folder, never a shell string.
namespace OpenInCatalogue {

enum class Role : quint8 { terminal, editor };

struct App {
    QString id;          // stable identifier, the value stored as the preferred app
    QString name;        // shown in titles
    Role role = Role::terminal;
    QStringList words;   // lower-case command words of typed commands
    QStringList programs; // executable names looked for, first found wins
    QStringList folderArguments; // terminal: arguments opening a folder ("%f" = the folder)
    QStringList desktopIds; // the app's desktop entries (distribution, Flathub, Snap), first found wins
    bool operator==(const App &) const = default;
};

struct Installed {
    Installed() = default;
    Installed(App app, QString program, QString entryPath = {}, QString exec = {}, QString icon = {})
        : app(std::move(app)), program(std::move(program)), entryPath(std::move(entryPath)), exec(std::move(exec)),
          icon(std::move(icon))
    {
    }
    App app;
    QString program; // absolute path of the executable; empty when the entry's Exec starts it
    QString entryPath; // the desktop entry it was found by; empty when found on the search path
    QString exec;      // that entry's Exec line
    QString icon;      // that entry's Icon (a theme name or a path)
    bool isAdded = false; // one the user added, not of the catalogue
    bool operator==(const Installed &) const = default;
};

// How a process is started: never through a shell.
struct Launch {
    QString program;
    QStringList arguments;
    QString workingFolder;
    bool operator==(const Launch &) const = default;
};

const QList<App> &catalogue();
// The desktop entry of an ID when it is installed and launchable.
using EntryLookup = std::function<std::optional<DesktopEntry>(const QString &desktopId)>;
// An app the user added to Open In, by its desktop entry's ID ("org.example.Term.desktop").
struct AddedApp {
    QString entryId;
    Role role = Role::terminal;
};
// The catalogue's apps found installed, in catalogue order: by their desktop entries
// (`entries`, when given), else by an executable in `searchPath` (folders); then the apps
// the user added whose entries are launchable, in the order added, except one that is a
// catalogue app found here (it is listed as that app). Reads the file system: call it off
// the main thread.
QList<Installed> findInstalled(const QStringList &searchPath, const EntryLookup &entries = {},
                               const QList<AddedApp> &added = {});
// The catalogue app of `role` that has the desktop entry `entryId`, if any.
std::optional<App> knownApp(const QString &entryId, Role role);
// The installed app of that role with the preferred id, else the first of that role.
std::optional<Installed> choose(Role role, const QList<Installed> &installed, const std::optional<QString> &preferred);
// A terminal opens `folder` (the working folder); an editor is given the item as its one
// argument, with the item's folder as working folder.
Launch launchFor(const Installed &app, const QString &target, bool targetIsFolder);
// The processes that open `targets` (absolute paths) in the app. A terminal gets the one
// folder through its own working-directory option, else as its working folder; an editor
// gets the paths as arguments. An app found by its entry starts that entry's Exec line with
// its field codes expanded into arguments (Flatpak's forwarding kept). Empty when the
// entry's line is malformed or names no program.
QList<Launch> launchesFor(const Installed &app, const QStringList &targets);
// Starts detached, the arguments passed as the exact bytes of the paths; false with the
// system's reason.
bool start(const Launch &launch, QString *error);
// How `terminal` runs `command` (an argument list) in a new window in `folder`, through its
// own option that ends its arguments and starts a command; none when the terminal's
// program is not one whose option is known (or it is a Flatpak).
std::optional<Launch> commandInTerminal(const Installed &terminal, const QStringList &command, const QString &folder);
// Replaces how processes are started (tests); an empty function restores the real one.
using Starter = std::function<bool(const Launch &launch, QString *error)>;
void setStarter(Starter starter);

// The installed apps of this run, looked up on a worker at first use and again each time
// the program becomes the active application (an app installed meanwhile shows up);
// `changed` when the list differs. A lookup's result is applied only while it is the
// latest one asked for; activations during a lookup cause exactly one more.
class Store : public QObject {
    Q_OBJECT
public:
    static Store &shared();
    const QList<Installed> &installed() const { return m_installed; }
    bool isReady() const { return m_ready; }
    // For tests and the first use: sets the list (announces on change).
    void setInstalled(const QList<Installed> &installed);
    // Looks the apps up again in the background.
    void lookUpInBackground();
    int lookups() const { return m_lookups; }

Q_SIGNALS:
    void changed();

private:
    Store();
    void apply(const QList<Installed> &installed);
    QList<Installed> m_installed;
    bool m_ready = false;
    int m_lookups = 0;
    bool m_looking = false;
    bool m_looksAgain = false;
};

}
