/*
 * Finds the terminals and code editors present on the machine and turns a choice among them into
 * processes to start. findInstalled matches the catalogue, then the user's added apps, against
 * desktop entries and executables, and its result says which of the two found each app.
 * launchesFor and commandInTerminal read that difference to build a Launch, which start runs
 * through the replaceable starter or as a detached process. Store keeps the current list: it
 * gathers settings on its own thread, runs findInstalled on the lookup pool, and applies the
 * result back on its thread.
 */
#include "browser/openin/OpenInCatalogue.h"

#include "platform/DesktopEntry.h"
#include "platform/DetachedProcess.h"
#include "platform/FirstFrame.h"
#include "platform/Opener.h"
#include "platform/SharedInstances.h"
#include "platform/TerminalRun.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"

#include <QHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace OpenInCatalogue {

namespace {

using R = Role;

// Lookups follow one another, and reading the entries of a slow mount holds no thread
// another feature needs.
QThreadPool *lookupPool()
{
    return WorkerPools::pool(WorkerPools::Pool::OpenIn);
}

// Holds the replacement set by setStarter. It is empty until one is set, and start() then runs the
// real process. Returned by reference, so that setStarter can assign to it.
Starter &starter()
{
    static Starter instance;
    return instance;
}

}

// The order matters: choose() falls back to the first installed app of a role, so moving a row can
// change the default. The id is compared with the stored preference, so renaming one loses the
// user's choice. Desktop IDs stand here without ".desktop", which findInstalled adds and knownApp
// removes.
const QList<App> &catalogue()
{
    // Made on first use, not while the library loads.
    // id, name, role, words, programs, terminal arguments, desktop IDs (distribution, Flathub, Snap)
    static const QList<App> list = {
        // Debian's alternative for the terminal the administrator chose: first, so it is the one
        // used when the user names none. Shown by the program it leads to (see findInstalled).
        {"x-terminal-emulator", "Terminal", R::terminal, {}, {"x-terminal-emulator"}, {}, {}},
        {"gnome-terminal", "Terminal", R::terminal, {}, {"gnome-terminal", "kgx"}, {"--working-directory=%f"},
         {"org.gnome.Terminal", "org.gnome.Console"}},
        {"konsole", "Konsole", R::terminal, {"konsole"}, {"konsole"}, {"--workdir", "%f"}, {"org.kde.konsole"}},
        {"xfce4-terminal", "Xfce Terminal", R::terminal, {}, {"xfce4-terminal"}, {"--working-directory=%f"},
         {"xfce4-terminal", "org.xfce.terminal"}},
        {"ghostty", "Ghostty", R::terminal, {"ghostty"}, {"ghostty"}, {"--working-directory=%f"}, {"com.mitchellh.ghostty"}},
        {"kitty", "kitty", R::terminal, {"kitty"}, {"kitty"}, {"--directory", "%f"}, {"kitty"}},
        {"alacritty", "Alacritty", R::terminal, {"alacritty"}, {"alacritty"}, {"--working-directory", "%f"},
         {"Alacritty", "org.alacritty.Alacritty"}},
        {"wezterm", "WezTerm", R::terminal, {"wezterm"}, {"wezterm"}, {"start", "--cwd", "%f"}, {"org.wezfurlong.wezterm"}},
        {"tilix", "Tilix", R::terminal, {"tilix"}, {"tilix"}, {"--working-directory=%f"}, {"com.gexperts.Tilix"}},
        {"terminator", "Terminator", R::terminal, {"terminator"}, {"terminator"}, {"--working-directory=%f"}, {"terminator"}},
        {"foot", "foot", R::terminal, {"foot"}, {"foot"}, {"--working-directory=%f"}, {"foot", "org.codeberg.dnkl.foot"}},
        {"qterminal", "QTerminal", R::terminal, {"qterminal"}, {"qterminal"}, {"--workdir", "%f"},
         {"qterminal", "org.lxqt.QTerminal"}},
        {"lxterminal", "LXTerminal", R::terminal, {"lxterminal"}, {"lxterminal"}, {"--working-directory=%f"}, {"lxterminal"}},
        {"xterm", "XTerm", R::terminal, {"xterm"}, {"xterm"}, {}, {}},
        {"code", "VS Code", R::editor, {"code", "vscode"}, {"code"}, {}, {"code", "com.visualstudio.code", "code_code"}},
        {"code-insiders", "VS Code Insiders", R::editor, {"code-insiders"}, {"code-insiders"}, {},
         {"code-insiders", "com.visualstudio.code.insiders", "code-insiders_code-insiders"}},
        {"codium", "VSCodium", R::editor, {"codium"}, {"codium"}, {}, {"codium", "com.vscodium.codium", "codium_codium"}},
        {"windsurf", "Windsurf", R::editor, {"windsurf"}, {"windsurf"}, {}, {"windsurf"}},
        {"cursor", "Cursor", R::editor, {"cursor"}, {"cursor"}, {}, {"cursor"}},
        {"zed", "Zed", R::editor, {"zed"}, {"zed", "zeditor"}, {}, {"dev.zed.Zed", "zed"}},
        {"sublime", "Sublime Text", R::editor, {"subl", "sublime"}, {"subl"}, {},
         {"sublime_text", "com.sublimetext.three", "sublime-text_subl"}},
        {"idea", "IntelliJ IDEA", R::editor, {"idea"}, {"idea", "intellij-idea-ultimate"}, {},
         {"jetbrains-idea", "com.jetbrains.IntelliJ-IDEA-Ultimate", "intellij-idea-ultimate_intellij-idea-ultimate"}},
        {"idea-ce", "IntelliJ IDEA CE", R::editor, {"idea"}, {"idea-community", "intellij-idea-community"}, {},
         {"jetbrains-idea-ce", "com.jetbrains.IntelliJ-IDEA-Community", "intellij-idea-community_intellij-idea-community"}},
        {"pycharm", "PyCharm", R::editor, {"pycharm"}, {"pycharm", "pycharm-professional"}, {},
         {"jetbrains-pycharm", "com.jetbrains.PyCharm-Professional", "pycharm-professional_pycharm-professional"}},
        {"pycharm-ce", "PyCharm CE", R::editor, {"pycharm"}, {"pycharm-community"}, {},
         {"jetbrains-pycharm-ce", "com.jetbrains.PyCharm-Community", "pycharm-community_pycharm-community"}},
        {"webstorm", "WebStorm", R::editor, {"webstorm"}, {"webstorm"}, {},
         {"jetbrains-webstorm", "com.jetbrains.WebStorm", "webstorm_webstorm"}},
        {"goland", "GoLand", R::editor, {"goland"}, {"goland"}, {}, {"jetbrains-goland", "com.jetbrains.GoLand", "goland_goland"}},
        {"clion", "CLion", R::editor, {"clion"}, {"clion"}, {}, {"jetbrains-clion", "com.jetbrains.CLion", "clion_clion"}},
        {"rider", "Rider", R::editor, {"rider"}, {"rider"}, {}, {"jetbrains-rider", "com.jetbrains.Rider", "rider_rider"}},
        {"phpstorm", "PhpStorm", R::editor, {"phpstorm"}, {"phpstorm"}, {},
         {"jetbrains-phpstorm", "com.jetbrains.PhpStorm", "phpstorm_phpstorm"}},
        {"rubymine", "RubyMine", R::editor, {"rubymine"}, {"rubymine"}, {}, {"jetbrains-rubymine", "rubymine_rubymine"}},
        {"studio", "Android Studio", R::editor, {"studio"}, {"android-studio", "studio"}, {},
         {"android-studio", "com.google.AndroidStudio", "android-studio_android-studio"}},
    };
    return list;
}

// Both role and ID must match: "org.kde.konsole.desktop" gives Konsole for the terminal role and
// nothing for the editor role.
std::optional<App> knownApp(const QString &entryId, Role role)
{
    QString stem = entryId;
    // The suffix is 8 characters long. An ID given without it is compared as it stands.
    if (stem.endsWith(QLatin1String(".desktop")))
        stem.chop(8);
    for (const App &app : catalogue())
        if (app.role == role && app.desktopIds.contains(stem))
            return app;
    return std::nullopt;
}

// Each catalogue app is listed at most once: `done` ends its search at the first hit, and an entry
// that can be started wins over an executable.
QList<Installed> findInstalled(const QStringList &searchPath, const EntryLookup &entries, const QList<AddedApp> &added)
{
    QList<Installed> found;
    for (const App &app : catalogue()) {
        bool done = false;
        if (entries) {
            for (const QString &id : app.desktopIds) {
                const std::optional<DesktopEntry> entry = entries(id + QStringLiteral(".desktop"));
                // An entry that is hidden from launching or whose Exec line can't be split doesn't
                // end the search: the next ID is tried, then the executables.
                if (entry && entry->isLaunchable() && DesktopEntry::splitExec(entry->exec)) {
                    // The program stays empty here and entryPath is set, which is how launchesFor
                    // knows to use the Exec line.
                    found.append({app, {}, entry->filePath, entry->exec, entry->icon});
                    done = true;
                    break;
                }
            }
        }
        // Names are the outer loop and folders the inner one, so the order of names beats the
        // order of the search path: "gnome-terminal" in the last folder is taken before "kgx" in
        // the first.
        for (const QString &program : app.programs) {
            // Also skips the executables altogether when an entry was found above.
            if (done)
                break;
            for (const QString &folder : searchPath) {
                if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/')))
                    continue; // a relative search folder would depend on where the program runs
                const QFileInfo info(folder + QLatin1Char('/') + program);
                if (info.isFile() && info.isExecutable()) {
                    if (app.id == QLatin1String("x-terminal-emulator")) {
                        // An alternatives link: named by the terminal it leads to, and left out
                        // when that is a terminal of the catalogue, which lists it itself.
                        const QString target = QFileInfo(info.canonicalFilePath()).fileName();
                        // The row's own id is left out because its program list would match a
                        // plain file called x-terminal-emulator. A link to /usr/bin/konsole is
                        // known through Konsole's programs; one to /usr/bin/st is not, and is
                        // listed under the name "st".
                        const bool known = std::any_of(catalogue().cbegin(), catalogue().cend(), [&](const App &other) {
                            return other.id != app.id && other.role == Role::terminal && other.programs.contains(target);
                        });
                        if (known) {
                            // Nothing is appended, yet the search ends, so a second link of that
                            // name in a later folder isn't considered.
                            done = true;
                            break;
                        }
                        // A copy, as the catalogue is constant. Only the name changes: the id
                        // stays x-terminal-emulator, so a stored preference holds when the link is
                        // pointed elsewhere.
                        App named = app;
                        if (!target.isEmpty() && target != program)
                            named.name = target;
                        // The path of the link itself, not of its target, is what gets started.
                        found.append({named, info.absoluteFilePath()});
                    } else {
                        found.append({app, info.absoluteFilePath()});
                    }
                    done = true;
                    break;
                }
            }
            if (done)
                break;
        }
    }
    // Added apps are known only by their entry ID, so without a lookup they can't be resolved.
    if (!entries)
        return found;
    // Entry files already in the list, so that one file isn't shown twice: an ID added twice is
    // dropped the second time, and so is a catalogue app's entry added under the other role, which
    // knownApp doesn't recognise.
    QSet<QString> listed;
    for (const Installed &app : found)
        if (!app.entryPath.isEmpty())
            listed << app.entryPath;
    for (const AddedApp &wanted : added) {
        if (knownApp(wanted.entryId, wanted.role).has_value())
            continue; // shown as the catalogue's app
        const std::optional<DesktopEntry> entry = entries(wanted.entryId);
        if (!entry || !entry->isLaunchable() || !DesktopEntry::splitExec(entry->exec) || listed.contains(entry->filePath))
            continue;
        listed << entry->filePath;
        // An added app's id is its whole entry ID, ".desktop" included. It has no folder
        // arguments, so an added terminal learns its folder from the working folder alone.
        Installed app({wanted.entryId, entry->name, wanted.role, {}, {}, {}, {}}, {}, entry->filePath, entry->exec, entry->icon);
        app.isAdded = true;
        found.append(app);
    }
    return found;
}

// A preferred app that isn't installed, or has the other role, is passed over without notice and
// the first of the role is returned. The list's order therefore decides, with added apps after the
// catalogue's.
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

// Uses app.program, so it suits only apps found by their executable; for one found by its entry
// that field is empty.
Launch launchFor(const Installed &app, const QString &target, bool targetIsFolder)
{
    Launch launch;
    launch.program = app.program;
    const QString folder = targetIsFolder ? target : QFileInfo(target).absolutePath();
    launch.workingFolder = folder;
    if (app.app.role == Role::terminal) {
        // Taken by value because replace() changes the string in place. For /home/me/my src, kitty
        // gets "--directory" and "/home/me/my src" as two arguments, and tilix gets the single
        // argument "--working-directory=/home/me/my src"; spaces need no quoting in a list. XTerm
        // has no such arguments and relies on the working folder.
        for (QString argument : app.app.folderArguments)
            launch.arguments << argument.replace(QLatin1String("%f"), folder);
    } else {
        launch.arguments << target;
    }
    return launch;
}

// An empty result means there is nothing to start, which OpenInCommands::open reports as a failure
// when there were targets.
QList<Launch> launchesFor(const Installed &app, const QStringList &targets)
{
    if (targets.isEmpty())
        return {};
    const bool terminal = app.app.role == Role::terminal;
    const QString first = targets.first();
    // A terminal uses only the first target, which must be a folder. For an editor, the first
    // target's parent serves every launch: with /a/x.txt and /b/y.txt the working folder is /a.
    const QString folder = terminal ? first : QFileInfo(first).absolutePath();
    if (app.entryPath.isEmpty()) {
        if (terminal)
            return {launchFor(app, first, true)};
        // One process gets all the targets, so an editor found by its executable is started once.
        Launch launch{app.program, targets, folder};
        return {launch};
    }
    // Rebuilt from what the lookup stored in Installed, so no second lookup of the entry is needed
    // when the user opens something.
    DesktopEntry entry;
    entry.exec = app.exec;
    entry.icon = app.icon;
    entry.filePath = app.entryPath;
    entry.name = app.app.name;
    // A terminal's folder is kept out of the Exec line's field codes; it goes into the folder
    // arguments and the working folder below.
    const std::optional<QList<QStringList>> lines = entry.commandLines(terminal ? QStringList() : targets);
    if (!lines)
        return {};
    QList<Launch> launches;
    for (const QStringList &line : *lines) {
        // line.first() below needs at least one element.
        if (line.isEmpty())
            continue;
        Launch launch{line.first(), line.mid(1), folder};
        // Added after the arguments of the Exec line itself: the line "kitty" for /home/me becomes
        // kitty --directory /home/me.
        if (terminal)
            for (QString argument : app.app.folderArguments)
                launch.arguments << argument.replace(QLatin1String("%f"), folder);
        launches << launch;
    }
    return launches;
}

// Only the program is taken from an entry: other words of its Exec line and the folder arguments
// are left out, and the folder is passed as the working folder.
std::optional<Launch> commandInTerminal(const Installed &terminal, const QStringList &command, const QString &folder)
{
    QString program = terminal.program;
    if (program.isEmpty()) {
        const std::optional<QStringList> exec = DesktopEntry::splitExec(terminal.exec);
        // The file name is compared, so /usr/bin/flatpak counts too. Its first word is the
        // launcher and not the terminal, so it can't tell which option the terminal takes.
        if (!exec || exec->isEmpty() || QFileInfo(exec->constFirst()).fileName() == QLatin1String("flatpak"))
            return std::nullopt;
        program = exec->constFirst();
    }
    const std::optional<QStringList> start = TerminalRun::commandStart(program);
    if (!start || command.isEmpty())
        return std::nullopt;
    return Launch{program, *start + command, folder};
}

bool start(const Launch &launch, QString *error)
{
    // A replacement gets the launch untouched, before the program is searched for, so it also sees
    // programs that aren't installed.
    if (const Starter &replaced = starter())
        return replaced(launch, error);
    // An absolute path is used as it is, "kitty" is searched for, and a relative path with a slash
    // such as "bin/kitty" becomes empty and is refused, since it would depend on the current
    // folder.
    QString program = launch.program;
    // An entry's Exec names its program as written: found on the search path like a shell would.
    if (!program.startsWith(u'/'))
        program = program.contains(u'/') ? QString() : QStandardPaths::findExecutable(program);
    if (program.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("OpenInCatalogue", "Its program “%1” isn't installed.").arg(launch.program);
        // The message names launch.program because the local copy is empty by now.
        return false;
    }
    return DetachedProcess::start(program, launch.arguments, launch.workingFolder, error);
}

void setStarter(Starter replacement)
{
    starter() = std::move(replacement);
}

Store &Store::shared()
{
    static Store *instance = nullptr;
    // The constructor is private; the lambda may call it because it is written inside a member.
    return SharedInstances::held(instance, [] { return new Store; });
}

// The first lookup is requested at once, but installed() stays empty and isReady() false until a
// result is applied.
Store::Store()
{
    lookUpInBackground();
    // The added apps are an input of findInstalled, so a change to them needs a new lookup.
    connect(&AppSettings::shared(), &AppSettings::openInAddedChanged, this, &Store::lookUpInBackground);
    // An app installed or removed while the program ran shows up when the user comes back.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                lookUpInBackground();
        });
}

// At most one lookup runs at a time. m_looking marks one that is running or waiting for the first
// frame, and m_looksAgain remembers that more were asked for: three calls during a lookup lead to
// one further lookup.
void Store::lookUpInBackground()
{
    if (m_looking) {
        m_looksAgain = true;
        return;
    }
    // The applications are looked for once the first window is drawn, not beside its making.
    if (!FirstFrame::isDrawn()) {
        // Set while waiting too, so that further calls don't each register another callback.
        m_looking = true;
        FirstFrame::whenDrawn(this, [this] {
            // Must be cleared before the call below, which would otherwise return at its first
            // check. Requests made while waiting are dropped as well, since the lookup about to
            // start covers them.
            m_looking = false;
            m_looksAgain = false;
            lookUpInBackground();
        });
        return;
    }
    m_looking = true;
    const int generation = ++m_lookups;
    // The environment and the settings are read here and copied into the task, so the worker
    // doesn't touch AppSettings.
    const QStringList searchPath = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QList<AddedApp> added;
    for (const OpenIn::Added &app : AppSettings::shared().openInAdded())
        added.append({app.bundleID, app.role == OpenIn::Role::editor ? Role::editor : Role::terminal});
    QPointer<Store> self(this);
    // The entries may sit on a slow mount; the index is read on the program's own pool, by
    // an opener of the lookup's own, which nothing on the main thread can take away.
    QtConcurrent::run(lookupPool(), [searchPath, added] {
        const Opener opener(Opener::Locations::fromEnvironment());
        // Capturing the opener by reference works because findInstalled uses the lookup only
        // before it returns.
        return findInstalled(searchPath, [&opener](const QString &id) { return opener.entry(id); }, added);
    }).then(this, [self, generation](const QList<Installed> &found) {
        if (!self)
            return;
        // Cleared even when the result turns out to be outdated; otherwise no later lookup could
        // start.
        self->m_looking = false;
        // If lookup 3 is running and setInstalled raises the counter to 4, the result of lookup 3
        // is discarded.
        if (generation == self->m_lookups)
            self->apply(found);
        if (self->m_looksAgain) {
            self->m_looksAgain = false;
            self->lookUpInBackground();
        }
    });
}

void Store::setInstalled(const QList<Installed> &installed)
{
    // The counter that lookups() returns therefore counts lists set here as well as lookups.
    ++m_lookups; // a list set now wins over a lookup still running
    apply(installed);
}

void Store::apply(const QList<Installed> &installed)
{
    // Set before the comparison: a first lookup that finds no app makes the store ready without
    // emitting changed(), as the list was empty already.
    m_ready = true;
    if (installed == m_installed)
        return;
    // Stored before the signal, so that receivers calling installed() get the new list.
    m_installed = installed;
    Q_EMIT changed();
}

}
