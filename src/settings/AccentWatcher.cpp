/*
 * Merges two sources into one accentChanged() signal: a change of the accent setting passes
 * straight through, while a desktop notice passes only when the desktop accent differs from the
 * stored stamp.
 */
#include "settings/AccentWatcher.h"

#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"

AccentWatcher::AccentWatcher(QObject *parent)
    : QObject(parent)
    , m_stamp(ThemePalette::desktopAccentRGB())
{
    connect(&AppSettings::shared(), &AppSettings::accentColourChanged, this, &AccentWatcher::accentChanged);
    connect(&SystemLook::shared(), &SystemLook::changed, this, &AccentWatcher::desktopChanged);
}

void AccentWatcher::desktopChanged()
{
    const quint32 now = ThemePalette::desktopAccentRGB();
    if (now == m_stamp)
        return;
    m_stamp = now;
    Q_EMIT accentChanged();
}
