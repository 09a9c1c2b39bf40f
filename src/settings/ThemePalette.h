#pragma once

#include "settings/AppTheme.h"
#include "settings/ThemeColour.h"
#include "settings/ThemeTypeface.h"

#include <QList>

#include <optional>

// The colours of the retro look's window chrome of one theme.
struct RetroLook {
    ThemeColour paneTop, paneBottom;    // the task pane's gradient
    ThemeColour headerStart, headerEnd; // the pane header's gradient
    ThemeColour title;                  // header title
    ThemeColour paneBody;
    ThemeColour link;                   // task links
    ThemeColour field;                  // address field
    ThemeColour go;                     // the Go button

    bool operator==(const RetroLook &) const = default;
};

// The palette every view draws with: accent, tint, backgrounds, text and card colours, the
// typeface and the corner roundness. An absent colour means the view draws the desktop's
// own colour for that element.
struct ThemePalette {
    ThemeColour accent;      // controls, selections and highlights
    ThemeColour onAccent;    // text and symbols on the accent
    ThemeColour tint;        // tint of controls, windows and panels
    ThemeColour sidebarIcon; // the sidebar's symbols
    std::optional<quint32> folder; // the theme's folder colour, when the folder-colour setting is none
    std::optional<ThemeColour> background;
    std::optional<ThemeColour> content;
    std::optional<ThemeColour> sidebar;
    std::optional<ThemeColour> panel;
    std::optional<ThemeColour> text; // when set, window content draws its text in it
    std::optional<ThemeColour> secondaryText;
    std::optional<ThemeColour> card;
    std::optional<ThemeColour> cardWell;
    std::optional<ThemeColour> line; // separators and outlines
    bool monospaced = false;         // window content uses the monospaced design
    std::optional<ThemeTypeface> typeface;
    bool alwaysLight = false;        // the colours have no dark variant
    bool flatFolders = false;        // folders drawn in the classic look
    std::optional<RetroLook> retroLook;
    double roundness = 1;            // factor on corner radii
    std::optional<QList<ThemeColour>> powerline;
    std::optional<ThemeColour> powerlineCurrent;
    std::optional<ThemeColour> powerlineMiddle;
    std::optional<ThemeColour> powerlineEnd;
    std::optional<ThemeColour> powerlineText;
    ThemeColour ringStart;
    std::optional<ThemeColour> ringEnd; // none: a ring of one colour
    double glow = 0;                    // strength of glow effects

    bool operator==(const ThemePalette &) const = default;

    // A theme's palette, without any accent applied (the settings show these as previews).
    static ThemePalette of(AppTheme theme);
    // The palette views draw with: the launch theme's, and for `modern` with the current
    // accent colour worked in. Built on every call, so a new accent shows at the next redraw.
    static ThemePalette current();
    // The palette with an accent colour worked in: soft and softer variants for the dark
    // appearance and the sidebar, and white or near-black on it by WCAG contrast (≥ 3 white).
    static ThemePalette withAccent(ThemePalette palette, std::optional<quint32> accent);

    // The theme the palette is built for, read from the "theme" setting at first use and
    // kept for the run.
    static AppTheme launchTheme();
    // The accent colour setting as drawing code sees it: read from "accentColour" at first
    // use; afterwards only the shared settings' setAccentColour replaces it.
    static std::optional<quint32> currentAccentColour();
    static void setCurrentAccentColour(std::optional<quint32> accent);

    // The desktop's accent colour in its light form; a stamp to notice accent changes.
    static quint32 desktopAccentRGB();

    // The program's own purple, with its fixed soft variants.
    static constexpr quint32 kPurple = 0x6B56DC;
};
