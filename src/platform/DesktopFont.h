#pragma once

#include <QFont>
#include <QString>

#include <optional>

// The desktop's interface font and text scale, read as GTK and KDE programs read them: GTK's
// gtk-3.0/gtk-4.0 settings.ini (gtk-font-name, a Pango description such as "Cantarell Bold 11";
// gtk-xft-dpi, in 1024ths of a dot per inch), KDE's kdeglobals ([General] font, Qt's own font
// text; [KScreen] ScaleFactor) and kcmfonts ([General] forceFontDPI). Small files in the user's
// config; any thread.
namespace DesktopFont {

struct Reading {
    // Family, and where the desktop gives them size (points), weight and slant.
    std::optional<QFont> font;
    // The text scale the desktop asks for; none when it asks for none.
    std::optional<double> scale;
    friend bool operator==(const Reading &, const Reading &) = default;
};

// A Pango font description ("Noto Sans, Cantarell Semi-Bold Italic 10.5"); none when it names
// no family.
std::optional<QFont> fromPango(const QString &description);
// Qt's font text as KDE writes it ("Noto Sans,10,-1,5,50,0,0,0,0,0"); none when it names no family.
std::optional<QFont> fromQtText(const QString &text);

// What the settings files under `configHome` say, the desktop's own files first (`kdeFirst`
// under Plasma); each value from the first file that gives it.
Reading configured(const QString &configHome, bool kdeFirst);

// The scale the program still gives its text when the desktop asks for `desktop` and the
// screen already draws at `screen` (its pixel ratio times its logical dots per inch over 96):
// 1 when the screen carries the desktop's scale already (as Xft.dpi or the screen's factor
// pass it on, times a whole screen scale), else what the screen's whole scale leaves out.
double extraScale(double desktop, double screen);

}
