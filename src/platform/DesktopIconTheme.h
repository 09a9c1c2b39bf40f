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

// One drawing of an icon, with the sizes its folder is drawn for (index.theme's Type, Size,
// MinSize, MaxSize, Threshold and Scale).
struct Drawing {
    enum class Type { fixed, scalable, threshold };
    QString file;
    Type type = Type::threshold;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    int scale = 1;
};

// Every drawing of icon `name` in `context`, in the first of `theme` and the themes it
// inherits (hicolor last) that has one; a folder's PNG before its SVG, PNGs first, as Qt's
// theme icons take them. Empty when none has it.
QList<Drawing> iconDrawings(const QString &theme, const QString &name, const QString &context, const QStringList &searchPaths);

// Which of `drawings` a theme icon draws at `side` pixels: the first made for that size,
// else the nearest (the freedesktop look-up, as Qt's theme icons do it); -1 for none.
qsizetype drawingFor(const QList<Drawing> &drawings, int side, int scale = 1);

// Whether `theme` is installed under one of `searchPaths`.
bool installed(const QString &theme, const QStringList &searchPaths);

}
