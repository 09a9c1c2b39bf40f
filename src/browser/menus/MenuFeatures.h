#pragma once

#include "browser/menus/MenuLine.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class DirectoryModel;

// What the menus and the quick bar need from parts of the program built elsewhere, given
// once when the program puts its parts together. A command whose feature is not in the
// program (no handler under its name) is greyed out or left out, never enabled without
// effect; a feature arriving later enables it without a change here.
namespace MenuFeatures {

struct Services {
    // Whether a command another feature provides is in the program, by its stable name
    // ("cut", "paste", "makeAlias", "batchRename", "openInTerminal" …).
    std::function<bool(const QString &name)> isInstalled;
    // Whether it is usable now for the pane (installed and its own check passes).
    std::function<bool(const QString &name, DirectoryModel &pane)> isEnabled;
    // Runs it on the pane's selection.
    std::function<void(const QString &name, DirectoryModel &pane)> run;
    // The user's key for a shortcut action by its stored name ("duplicate"); empty when none.
    std::function<QKeySequence(const QString &action)> shortcut;
    // Copies or moves paths into a folder through the pane's transfers.
    std::function<void(DirectoryModel &pane, const QStringList &paths, const QString &folder, bool move)> transfer;
    // The lines of an item menu entry another feature builds whole (Open In, Open With,
    // Share), for the picked paths in the pane's order; none leaves the entry to the menu.
    std::function<std::optional<QList<MenuLine>>(MenuEntry entry, DirectoryModel &pane, const QStringList &ordered)>
        entryLines;
    // Adds paths to a workspace (with its toast and Undo over the pane); unset while the
    // workspaces are not in the program.
    std::function<void(const QUuid &workspace, DirectoryModel &pane, const QStringList &paths)> addToWorkspace;
};

// Fills in the given hooks, keeping those already set that `services` leaves empty.
void merge(const Services &services);
const Services &current();
// Replaces every hook (tests).
void set(const Services &services);

// Conveniences over current(): false, nothing or empty while a hook is missing.
bool isInstalled(const QString &name);
bool isEnabled(const QString &name, DirectoryModel &pane);
// Makes `paths` the pane's selection (when it is not already) and runs the command.
void runOn(const QString &name, DirectoryModel &pane, const QSet<QString> &paths);
QKeySequence shortcut(const QString &action);
std::optional<QList<MenuLine>> entryLines(MenuEntry entry, DirectoryModel &pane, const QStringList &ordered);
// Adds `paths` to the workspace; false (nothing done) while no workspaces are installed.
bool addToWorkspace(const QUuid &workspace, DirectoryModel &pane, const QStringList &paths);

}
