#pragma once

#include "browser/menus/MenuLine.h"
#include "browser/openin/OpenInCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DirectoryModel;

// The Open In commands of a pane: its folder or picked items handed to the user's terminal
// or code editor (the File menu's two commands, their keys, the item menus' Open In
// lines). The app is the one given, else the one chosen in the settings at the moment of
// the call, else the first found of its role; without any the commands do nothing. A
// failed start shows in the pane's alert. Main thread.
namespace OpenInCommands {

using Installed = OpenInCatalogue::Installed;
using Role = OpenInCatalogue::Role;

// The found apps of a role, in catalogue order.
QList<Installed> installed(Role role);
// The chosen app of a role: the preferred one of the settings when found, else the first.
std::optional<Installed> current(Role role);

// "Couldn't open “notes.md” in VS Code: …", or with a count for two items or more.
QString failureText(const QStringList &targets, const QString &appName, const QString &reason);
// Starts the app on the targets; the failure text when it could not.
std::optional<QString> open(const QStringList &targets, const Installed &app);

// The editor command: the items in the pane's order, or the pane's folder when none.
void openSelection(DirectoryModel &pane, const QStringList &ordered, const std::optional<Installed> &app = {});
// The terminal command: the one picked folder, else the pane's folder.
void openFolderInTerminal(DirectoryModel &pane, const QStringList &ordered, const std::optional<Installed> &app = {});

// "Open in " and the app's name.
QString itemTitle(const QString &appName);

// The item menus' Open In lines for the picked paths (none: the pane's folder): the chosen
// terminal (for the folder or one picked folder), the chosen editor, and a submenu
// "Open In" with every found app when it offers one the direct lines do not.
QList<MenuLine> menuItems(DirectoryModel &pane, const QStringList &ordered);
// One line per terminal given, a divider, one line per found editor.
QList<MenuLine> choices(DirectoryModel &pane, const QStringList &ordered, const QList<Installed> &terminals);

}
