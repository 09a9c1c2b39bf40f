#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The terminals and code editors that typed path commands ("terminal", "code src") and
// the git details open folders in: the built-in catalogue with each app's command words,
// the ones found installed here (an executable of the app on the search path), the choice
// of the preferred one, and how one is started: an argument list and a working folder,
// never a shell string.
namespace OpenInCatalogue {

enum class Role : quint8 { terminal, editor };

struct App {
    QString id;          // stable identifier, the value stored as the preferred app
    QString name;        // shown in titles
    Role role = Role::terminal;
    QStringList words;   // lower-case command words of typed commands
    QStringList programs; // executable names looked for, first found wins
    QStringList folderArguments; // terminal: arguments opening a folder ("%f" = the folder)
    bool operator==(const App &) const = default;
};

struct Installed {
    App app;
    QString program; // absolute path of the executable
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
// The catalogue's apps whose executable is found in `searchPath` (folders), in catalogue
// order. Reads the file system: call it off the main thread.
QList<Installed> findInstalled(const QStringList &searchPath);
// The installed app of that role with the preferred id, else the first of that role.
std::optional<Installed> choose(Role role, const QList<Installed> &installed, const std::optional<QString> &preferred);
// A terminal opens `folder` (the working folder); an editor is given the item as its one
// argument, with the item's folder as working folder.
Launch launchFor(const Installed &app, const QString &target, bool targetIsFolder);
// Starts detached; false with the system's reason.
bool start(const Launch &launch, QString *error);

// The installed apps of this run, found once on a worker at first use; `changed` when in.
class Store : public QObject {
    Q_OBJECT
public:
    static Store &shared();
    const QList<Installed> &installed() const { return m_installed; }
    bool isReady() const { return m_ready; }
    // For tests and the first use: sets the list (announces on change).
    void setInstalled(const QList<Installed> &installed);

Q_SIGNALS:
    void changed();

private:
    Store();
    QList<Installed> m_installed;
    bool m_ready = false;
};

}
