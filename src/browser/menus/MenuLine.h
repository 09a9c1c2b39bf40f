#pragma once

#include "browser/menus/MenuEntry.h"

#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One line of a built right-click menu, before any widget draws it: a command, a switch,
// a submenu with its lines, a divider, or one of the two rows of buttons (the quick
// actions on top, the folder colours). `id` names the line for tests and accessibility
// ("open", "otherPane.copy"). Built and run on the main thread.
struct MenuLine {
    enum class Kind : quint8 { command, toggle, submenu, divider, topRow, colourRow };
    Kind kind = Kind::command;
    QString id;
    QString title;
    bool enabled = true;
    std::optional<bool> checked; // toggles
    QKeySequence keys;
    QString icon; // an application's icon: a theme name or a file path; empty for none
    std::function<void()> perform;
    QList<MenuLine> children; // submenus

    // The rows: the picked paths, the bar's entries (top row), the folders (colour row).
    QSet<QString> paths;
    QList<MenuEntry> entries;
    QStringList folders;

    static MenuLine divider() { return {Kind::divider, {}, {}, false, {}, {}, {}, {}, {}, {}, {}, {}}; }
};

namespace MenuLines {
// The line with this id, looking into submenus; none when absent.
const MenuLine *find(const QList<MenuLine> &lines, const QString &id);
// The ids in order, dividers as "-" (submenus not entered).
QStringList ids(const QList<MenuLine> &lines);
}
