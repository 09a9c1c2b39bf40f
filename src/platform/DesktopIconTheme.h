#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop's icon theme and the files of its icons, read in the freedesktop icon theme
// layout every desktop uses: the theme GTK and KDE were told to use (gtk-3.0/gtk-4.0 settings.ini
// gtk-icon-theme-name, kdeglobals [Icons] Theme), and an icon's largest drawing in a theme
// or the themes it inherits. Small files in the user's config and the icon folders; any thread.
namespace DesktopIconTheme {

// The theme the desktop's settings files name under `configHome`, desktop first
// (`kdeFirst` under Plasma), if any names one.
std::optional<QString> configured(const QString &configHome, bool kdeFirst);

// The file of icon `name` in `context` (e.g. "Places") of `theme`, looked for in each of
// `searchPaths`, then in the themes it inherits (hicolor last): a scalable drawing before
// the largest fixed one. Empty when none has it.
QString iconFile(const QString &theme, const QString &name, const QString &context, const QStringList &searchPaths);

// Whether `theme` is installed under one of `searchPaths`.
bool installed(const QString &theme, const QStringList &searchPaths);

}
