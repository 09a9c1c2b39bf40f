/*
 * Holds a fixed table of terminals and editors, finds which of them have an executable on the
 * search path, and starts one. Store runs findInstalled() on a worker and keeps the list on its
 * own thread; choose() picks an entry from such a list, launchFor() turns it into a program with
 * arguments and folder, and start() runs that detached. Table order matters throughout: it is the
 * order of the found list and so decides the fallback in choose().
 */
#include "browser/panes/OpenInCatalogue.h"

#include "platform/SharedInstances.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

namespace OpenInCatalogue {

namespace {

using R = Role;

const QStringList kDir{QStringLiteral("%f")};

// id, name, role, words, programs, terminal arguments
const QList<App> kCatalogue = {
    {"gnome-terminal", "Terminal", R::terminal, {}, {"gnome-terminal", "kgx"}, {"--working-directory=%f"}},
    {"konsole", "Konsole", R::terminal, {"konsole"}, {"konsole"}, {"--workdir", "%f"}},
    {"xfce4-terminal", "Xfce Terminal", R::terminal, {}, {"xfce4-terminal"}, {"--working-directory=%f"}},
    {"ghostty", "Ghostty", R::terminal, {"ghostty"}, {"ghostty"}, {}},
    {"kitty", "kitty", R::terminal, {"kitty"}, {"kitty"}, {"--directory", "%f"}},
    {"alacritty", "Alacritty", R::terminal, {"alacritty"}, {"alacritty"}, {"--working-directory", "%f"}},
    {"wezterm", "WezTerm", R::terminal, {"wezterm"}, {"wezterm"}, {"start", "--cwd", "%f"}},
    {"xterm", "XTerm", R::terminal, {"xterm"}, {"xterm"}, {}},
    {"code", "VS Code", R::editor, {"code", "vscode"}, {"code"}, {}},
    {"code-insiders", "VS Code Insiders", R::editor, {"code-insiders"}, {"code-insiders"}, {}},
    {"codium", "VSCodium", R::editor, {"codium"}, {"codium"}, {}},
    {"windsurf", "Windsurf", R::editor, {"windsurf"}, {"windsurf"}, {}},
    {"cursor", "Cursor", R::editor, {"cursor"}, {"cursor"}, {}},
    {"zed", "Zed", R::editor, {"zed"}, {"zed", "zeditor"}, {}},
    {"sublime", "Sublime Text", R::editor, {"subl", "sublime"}, {"subl"}, {}},
    {"idea", "IntelliJ IDEA", R::editor, {"idea"}, {"idea", "intellij-idea-ultimate"}, {}},
    {"idea-ce", "IntelliJ IDEA CE", R::editor, {"idea"}, {"idea-community", "intellij-idea-community"}, {}},
    {"pycharm", "PyCharm", R::editor, {"pycharm"}, {"pycharm", "pycharm-professional"}, {}},
    {"pycharm-ce", "PyCharm CE", R::editor, {"pycharm"}, {"pycharm-community"}, {}},
    {"webstorm", "WebStorm", R::editor, {"webstorm"}, {"webstorm"}, {}},
    {"goland", "GoLand", R::editor, {"goland"}, {"goland"}, {}},
    {"clion", "CLion", R::editor, {"clion"}, {"clion"}, {}},
    {"rider", "Rider", R::editor, {"rider"}, {"rider"}, {}},
    {"phpstorm", "PhpStorm", R::editor, {"phpstorm"}, {"phpstorm"}, {}},
    {"rubymine", "RubyMine", R::editor, {"rubymine"}, {"rubymine"}, {}},
    {"studio", "Android Studio", R::editor, {"studio"}, {"android-studio", "studio"}, {}},
};

}

const QList<App> &catalogue()
{
    return kCatalogue;
}

// Yields at most one entry per app. The app's program names are the outer loop, so their order
// outranks the search path: "gnome-terminal" in the last folder wins over "kgx" in the first.
QList<Installed> findInstalled(const QStringList &searchPath)
{
    QList<Installed> found;
    for (const App &app : kCatalogue) {
        bool done = false;
        for (const QString &program : app.programs) {
            for (const QString &folder : searchPath) {
                if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/')))
                    continue; // a relative search folder would depend on where the program runs
                const QFileInfo info(folder + QLatin1Char('/') + program);
                if (info.isFile() && info.isExecutable()) {
                    // The path isn't resolved through symbolic links, so the program is started
                    // under the name it was found by.
                    found.append({app, info.absoluteFilePath()});
                    done = true;
                    break;
                }
            }
            if (done)
                break;
        }
    }
    return found;
}

// A preferred id that isn't installed, or belongs to the other role, falls through to the first
// app of the role. With kitty and xterm found and "konsole" preferred, kitty is returned; none
// comes back only if the role has no app at all.
std::optional<Installed> choose(Role role, const QList<Installed> &installed, const std::optional<QString> &preferred)
{
    if (preferred)
        for (const Installed &app : installed)
            if (app.app.role == role && app.app.id == *preferred)
                return app;
    for (const Installed &app : installed)
        if (app.app.role == role)
            return app;
    return std::nullopt;
}

// For the file "/p/a b.txt" Konsole gets "--workdir" and "/p", while an editor gets "/p/a b.txt"
// as one argument, the space needing no quoting. Terminals with no folder arguments in the table,
// such as xterm, depend on the working folder alone.
Launch launchFor(const Installed &app, const QString &target, bool targetIsFolder)
{
    Launch launch;
    launch.program = app.program;
    const QString folder = targetIsFolder ? target : QFileInfo(target).absolutePath();
    launch.workingFolder = folder;
    if (app.app.role == Role::terminal) {
        // The loop takes each argument by value because replace() changes it in place, and the
        // "%f" template must remain for the next launch.
        for (QString argument : app.app.folderArguments)
            launch.arguments << argument.replace(QLatin1String("%f"), folder);
    } else {
        launch.arguments << target;
    }
    return launch;
}

// The started program outlives the local QProcess, and the null devices keep it off this program's
// input and output. `error` may be null and is written only on failure.
bool start(const Launch &launch, QString *error)
{
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setWorkingDirectory(launch.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (process.startDetached(&pid))
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

// The instance is created at the first call and again after a reset, which deletes it and clears
// the pointer. The pointer is tested without a lock, so calls must stay on one thread.
Store &Store::shared()
{
    static Store *instance = nullptr;
    if (!instance) {
        instance = new Store;
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

Store::Store()
{
    // PATH is read here and copied into the worker, which therefore uses nothing of the Store.
    const QStringList searchPath = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QPointer<Store> self(this);
    // Passing `this` to then() runs the continuation on the Store's thread. A list set through
    // setInstalled() in the meantime is kept, as m_ready is then already true.
    QtConcurrent::run([searchPath] { return findInstalled(searchPath); })
        .then(this, [self](const QList<Installed> &found) {
            if (self && !self->m_ready)
                self->setInstalled(found);
        });
}

void Store::setInstalled(const QList<Installed> &installed)
{
    // Set before the signal, so receivers of changed() see isReady() as true. A search that finds
    // nothing makes the store ready without emitting changed(), since the list was already empty.
    m_ready = true;
    if (installed == m_installed)
        return;
    m_installed = installed;
    Q_EMIT changed();
}

}
