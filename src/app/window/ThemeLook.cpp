/*
 * Puts a theme onto widgets through their palette and font. applyWindowColour() handles the
 * window's background and light appearance, and applyThemeLook() handles the font and text colours
 * of the content inside it. Both accept a null widget and then do nothing.
 */
#include "app/window/ThemeLook.h"

#include "settings/ThemeTypeface.h"

#include <QApplication>
#include <QWidget>

namespace ThemeLook {

namespace {
// Name of the dynamic property that holds the recorded palette, which therefore lives exactly as
// long as its window.
const char *const kOriginalPalette = "quendo.originalPalette";
}

void applyWindowColour(QWidget *window, const std::optional<ThemeColour> &colour, bool alwaysLight)
{
    if (!window)
        return;
    // The window's own palette is recorded once, before the first change, and comes back
    // when the theme withdraws its colour.
    if (!window->property(kOriginalPalette).isValid())
        window->setProperty(kOriginalPalette, QVariant::fromValue(window->palette()));
    // Each call starts from the recorded palette, not the current one, so colours of an earlier
    // theme do not linger. With no colour and alwaysLight false, the recorded palette goes back
    // unchanged.
    QPalette palette = window->property(kOriginalPalette).value<QPalette>();
    if (alwaysLight) {
        palette.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Button, QColor(0xF4, 0xF4, 0xF4));
        palette.setColor(QPalette::ButtonText, Qt::black);
    }
    // Set after the light colours, so a theme colour replaces the light grey background.
    if (colour)
        palette.setColor(QPalette::Window, alwaysLight ? colour->color(false) : colour->color());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void applyThemeLook(QWidget *content, const ThemePalette &palette)
{
    if (!content)
        return;
    QFont font = QApplication::font();
    // A typeface wins over the monospaced flag. With neither, the application font keeps its own
    // size and this value goes unused.
    const double body = palette.typeface ? palette.typeface->size(TextStyle::body) : ThemeFonts::systemSize(TextStyle::body);
    if (palette.typeface)
        font = palette.typeface->font(body, QFont::Normal);
    else if (palette.monospaced)
        font = ThemeFonts::systemFont(body, QFont::Normal, FontDesign::monospaced);
    content->setFont(font);
    if (palette.text) {
        // Just the foreground roles change here; the background roles stay as the content has
        // them.
        QPalette colours = content->palette();
        colours.setColor(QPalette::WindowText, palette.text->color());
        colours.setColor(QPalette::Text, palette.text->color());
        colours.setColor(QPalette::ButtonText, palette.text->color());
        content->setPalette(colours);
    }
}

}
