#pragma once

#include "settings/ShortcutAction.h"

#include <QString>

#include <optional>

class AppSettings;
class Shortcuts;

// The user's current shortcut of a command, a key that never changes, or the drop shelf's
// global key: what the guide, the shortcut list and the tour show beside a feature, so they
// all read the one shortcut table.
struct GuideKey {
    enum class Kind { action, fixed, shelf };
    Kind kind = Kind::fixed;
    ShortcutAction action = ShortcutAction::newFolder;
    QString text;
    friend bool operator==(const GuideKey &, const GuideKey &) = default;

    static GuideKey of(ShortcutAction action) { return {Kind::action, action, {}}; }
    static GuideKey fixed(const QString &text) { return {Kind::fixed, ShortcutAction::newFolder, text}; }
    static GuideKey shelf() { return {Kind::shelf, ShortcutAction::newFolder, {}}; }

    // None for a command without a shortcut.
    std::optional<QString> keyText(const Shortcuts &shortcuts, const AppSettings &settings) const;
};
