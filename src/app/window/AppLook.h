#pragma once

#include <QObject>
#include <QPalette>

class AccentWatcher;

// Keeps the whole program in the appearance in force: the appearance setting (light, dark,
// or as the desktop), the desktop's dark mode under "as the desktop", and the accent as the
// selection colour, for the widgets' palette as for the views' own drawing. A change of the
// setting, of the desktop's dark mode or of the accent repaints every window. Made once by
// the program's start-up. Main thread.
class AppLook : public QObject {
    Q_OBJECT
public:
    explicit AppLook(QObject *parent = nullptr);
    ~AppLook() override;
    // The one the program made, or nullptr.
    static AppLook *instance();

    // The palette for the widgets: the desktop's when it already has the wanted lightness,
    // else a light or dark one of our own; the accent as the selection colour.
    static QPalette paletteFor(bool dark, const QColor &accent, const QPalette &desktop);
    // Applies the appearance in force now and repaints every window.
    void apply();

Q_SIGNALS:
    // The appearance in force was applied again (windows re-apply their theme colours).
    void applied();

private:
    AccentWatcher *m_accent;
    QPalette m_desktop; // the palette the program started with
};
