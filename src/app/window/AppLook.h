#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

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

    // Colours a view took from the look it was built in, for the look now in force: what was
    // the old palette's text (or background) colour becomes the new one's, its alpha kept.
    // Other colours stay as they are.
    struct Recolouring {
        QHash<QRgb, QRgb> foreground; // by 0xRRGGBB, alpha ignored
        QHash<QRgb, QRgb> background;
        QColor foregroundOf(const QColor &colour) const;
        QColor backgroundOf(const QColor &colour) const;
        // A style sheet's colours ("color:", "background:", "border:") taken across.
        QString sheet(const QString &styleSheet) const;
        bool isEmpty() const { return foreground.isEmpty() && background.isEmpty(); }
    };
    static Recolouring recolouring(const QPalette &from, const QPalette &to);
    // The change from one look to another: the palettes' colours and the views' own.
    static Recolouring lookChange(const QPalette &from, bool fromDark, const QPalette &to, bool toDark);
    // Carries every widget of the program from the palette `from` to the one in force:
    // explicit palette colours and style sheets are recoloured, and style sheets polished
    // again (a widget with one keeps the palette it was polished with).
    static void restyleWidgets(const Recolouring &recolouring);
    // Carries every widget that set its own font from the application's font `before` and
    // text scale `beforeScale` to those in force: its family where it was the application's,
    // its size by the change of scale.
    static void restyleFonts(const QFont &before, double beforeScale);

Q_SIGNALS:
    // The appearance in force was applied again (windows re-apply their theme colours).
    void applied();

private:
    QColor followedTint(const QColor &tint, int madeIn);

    AccentWatcher *m_accent;
    QPalette m_desktop; // the palette the program started with
    QPalette m_applied; // the palette applied last
    bool m_appliedDark = false;
    std::optional<QPalette> m_looks[2];      // the palette last applied in the light and the dark look
    QHash<int, Recolouring> m_followed;      // from a look to the one in force
};
