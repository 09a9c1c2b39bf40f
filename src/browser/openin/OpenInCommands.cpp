/*
 * Opens a pane's items in a terminal or an editor and builds the menu lines that do so. Menu lines
 * call openSelection or openFolderInTerminal, which settle the app and the targets; open then gets
 * the launches from OpenInCatalogue and starts them, and a failure comes back as text that report
 * shows as the pane's alert. The installed apps come from the catalogue's Store and the preferred
 * ones from AppSettings, both read anew at each call.
 */
#include "browser/openin/OpenInCommands.h"

#include "browser/model/DirectoryModel.h"
#include "platform/DesktopEntry.h"
#include "platform/PathText.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

namespace OpenInCommands {

namespace {

// Gives these free functions the translation context "OpenIn". A count passed as n fills %n and
// selects the plural form.
QString tr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("OpenIn", text, comment, n);
}

// A path without a last part, such as "/" or one ending in a slash, is shown whole rather than as
// an empty name.
QString lastPart(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return PathText::shown(name.isEmpty() ? path : name);
}

void report(DirectoryModel &pane, const QStringList &targets, const Installed &app)
{
    if (const std::optional<QString> failure = open(targets, app))
        pane.actions().setAlertMessage(*failure);
}

MenuLine line(const QString &id, const QString &title, const Installed &app, std::function<void()> perform)
{
    MenuLine made;
    made.kind = MenuLine::Kind::command;
    made.id = id;
    made.title = title;
    // An app found by its executable has no entry icon, so its catalogue id is used as the icon
    // name.
    made.icon = app.icon.isEmpty() ? app.app.id : app.icon;
    made.perform = std::move(perform);
    return made;
}

// Whether the terminal is offered: for the pane's folder, or for one picked folder of it.
bool offersTerminal(DirectoryModel &pane, const QStringList &ordered)
{
    // folderPaths returns something only if the item is a folder, so one picked file, or two
    // picked folders, gets no terminal line.
    return ordered.isEmpty() || (ordered.size() == 1 && !pane.actions().folderPaths({ordered.first()}).isEmpty());
}

}

QList<Installed> installed(Role role)
{
    QList<Installed> found;
    for (const Installed &app : OpenInCatalogue::Store::shared().installed())
        if (app.app.role == role)
            found << app;
    return found;
}

std::optional<Installed> current(Role role)
{
    const AppSettings &settings = AppSettings::shared();
    // Without a stored preference, or when that app isn't installed, choose gives the first of the
    // role; there is no result only if none is installed.
    return OpenInCatalogue::choose(role, OpenInCatalogue::Store::shared().installed(),
                                   role == Role::terminal ? settings.openInTerminal() : settings.openInEditor());
}

QString failureText(const QStringList &targets, const QString &appName, const QString &reason)
{
    if (targets.size() == 1)
        //: An alert when Open In fails; the item's name, the app's name and the system's reason
        return tr("Couldn't open “%1” in %2: %3").arg(lastPart(targets.first()), appName, reason);
    //: An alert when Open In fails for 2 items or more; the app's name and the system's reason
    return tr("Couldn't open %n items in %1: %2", nullptr, int(targets.size())).arg(appName, reason);
}

// No value means success, and also that there was nothing to open.
std::optional<QString> open(const QStringList &targets, const Installed &app)
{
    if (targets.isEmpty())
        return std::nullopt;
    const QList<OpenInCatalogue::Launch> launches = OpenInCatalogue::launchesFor(app, targets);
    if (launches.isEmpty())
        return failureText(targets, app.app.name, tr("Its desktop entry doesn't say how to start it."));
    // Stops at the first failure: if the second of three launches fails, the first keeps running
    // and the third isn't tried.
    for (const OpenInCatalogue::Launch &launch : launches) {
        QString error;
        if (!OpenInCatalogue::start(launch, &error))
            return failureText(targets, app.app.name, error);
    }
    return std::nullopt;
}

// With nothing picked, the editor is given the pane's folder itself. Without an app passed and no
// editor installed, nothing happens and no alert is shown.
void openSelection(DirectoryModel &pane, const QStringList &ordered, const std::optional<Installed> &app)
{
    const std::optional<Installed> editor = app ? app : current(Role::editor);
    if (!editor)
        return;
    report(pane, ordered.isEmpty() ? QStringList{pane.currentFolder()} : ordered, *editor);
}

// Unlike offersTerminal, which turns down several items or a picked file, this falls back to the
// pane's folder for them.
void openFolderInTerminal(DirectoryModel &pane, const QStringList &ordered, const std::optional<Installed> &app)
{
    const std::optional<Installed> terminal = app ? app : current(Role::terminal);
    if (!terminal)
        return;
    // A terminal always gets one folder: the one picked folder, else the pane's.
    const bool oneFolder = ordered.size() == 1 && !pane.actions().folderPaths({ordered.first()}).isEmpty();
    report(pane, {oneFolder ? ordered.first() : pane.currentFolder()}, *terminal);
}

QString itemTitle(const QString &appName)
{
    return tr("Open in %1").arg(appName);
}

QList<MenuLine> choices(DirectoryModel &pane, const QStringList &ordered, const QList<Installed> &terminals)
{
    // The lines may be picked after the pane is gone, so they hold a guarded pointer and check it
    // first. The selection and the app are copied, so a line opens what it was built for even if
    // the store's list changes meanwhile.
    QPointer<DirectoryModel> guarded(&pane);
    QList<MenuLine> lines;
    for (const Installed &app : terminals)
        lines << line(QStringLiteral("openIn.choice.") + app.app.id, app.app.name, app, [guarded, ordered, app] {
            if (guarded)
                openFolderInTerminal(*guarded, ordered, app);
        });
    const QList<Installed> editors = installed(Role::editor);
    // The divider stands only between two groups, not at the edge of a single one.
    if (!terminals.isEmpty() && !editors.isEmpty())
        lines << MenuLine::divider();
    for (const Installed &app : editors)
        lines << line(QStringLiteral("openIn.choice.") + app.app.id, app.app.name, app, [guarded, ordered, app] {
            if (guarded)
                openSelection(*guarded, ordered, app);
        });
    return lines;
}

QList<MenuLine> menuItems(DirectoryModel &pane, const QStringList &ordered)
{
    QPointer<DirectoryModel> guarded(&pane);
    const bool withTerminal = offersTerminal(pane, ordered);
    QList<MenuLine> lines;
    if (withTerminal)
        if (const std::optional<Installed> terminal = current(Role::terminal))
            // No app is passed: the one chosen when the line is picked is used.
            lines << line(QStringLiteral("openIn.terminal"), itemTitle(terminal->app.name), *terminal, [guarded, ordered] {
                if (guarded)
                    openFolderInTerminal(*guarded, ordered);
            });
    // The editor line doesn't depend on the selection, as an editor takes files and folders in any
    // number.
    if (const std::optional<Installed> editor = current(Role::editor))
        lines << line(QStringLiteral("openIn.editor"), itemTitle(editor->app.name), *editor, [guarded, ordered] {
            if (guarded)
                openSelection(*guarded, ordered);
        });
    // Left empty when no terminal is offered, so that terminals neither count below nor appear in
    // the submenu.
    const QList<Installed> terminals = withTerminal ? installed(Role::terminal) : QList<Installed>();
    // The submenu only when it offers an app the direct lines do not.
    if (lines.size() < terminals.size() + installed(Role::editor).size()) {
        MenuLine submenu;
        submenu.kind = MenuLine::Kind::submenu;
        submenu.id = QStringLiteral("openIn.choices");
        submenu.title = tr("Open In");
        submenu.children = choices(pane, ordered, terminals);
        submenu.enabled = true;
        lines << submenu;
    }
    return lines;
}

}
