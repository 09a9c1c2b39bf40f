#pragma once

#include <QString>

// Texts written for the other desktop platform name its words ("Mac", "Finder",
// "System Settings"). This table gives this platform's word; the rest of a text stands.
namespace PlatformWords {

// The text with each platform word replaced, whole words only, longest phrase first.
QString adapt(const QString &text);
// A text that means the other platform's menu-bar status area ("the menu bar", the "Menu
// Bar" page): adapt(), with that area called the system tray. Never for the menus of a
// window's menu bar.
QString statusArea(const QString &text);
// This system's name from /etc/os-release (PRETTY_NAME, else NAME), else "Linux".
QString systemName();
// The same from another os-release file, and one field of such a file (quotes removed).
QString systemNameFrom(const QString &osReleasePath);
QString osReleaseField(const QString &osReleasePath, const QString &key);
// For tests: the os-release file to read instead of /etc/os-release.
void setOsReleasePathForTesting(const QString &path);

}
