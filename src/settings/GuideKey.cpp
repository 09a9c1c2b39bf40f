/*
 * Finds the key text to show beside a feature, looking it up afresh on each call, so a changed
 * shortcut appears the next time the text is asked for.
 */
#include "settings/GuideKey.h"

#include "settings/AppSettings.h"
#include "settings/HotKey.h"
#include "settings/Shortcuts.h"

std::optional<QString> GuideKey::keyText(const Shortcuts &shortcuts, const AppSettings &settings) const
{
    switch (kind) {
    case Kind::fixed: return text;
    case Kind::shelf: return HotKey::text(settings.shelfShortcut());
    case Kind::action:
        if (const std::optional<KeyCombo> combo = shortcuts.combo(action))
            return KeyCombos::display(*combo);
        return std::nullopt;
    }
    return std::nullopt;
}
