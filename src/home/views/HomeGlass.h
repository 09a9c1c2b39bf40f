#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QToolBar;
class QWidget;

// The translucent background of the Home page ("homeTranslucent"). Qt has no blur behind
// windows here, so the glass is a window with an alpha channel over which Home paints a
// semi-transparent background: the desktop shows through where a compositor runs.
namespace HomeGlass {

// The Home page's background opacity while the glass is on.
constexpr double kOpacity = 0.55;

// Why the glass cannot show (an X11 display without a compositing manager); empty when it can.
QString unavailableReason(bool x11, bool compositorRunning);
// The same for the program's own display.
QString unavailableReason();

}

// Gives a browser window what the glass needs. The first time a Home page asks for the
// glass, the window gets an alpha channel: its native window is made anew once, keeping its
// place, size and state. From then on the window paints its own background, opaque except
// while its Home page shows the glass; the toolbar's background is hidden meanwhile too.
class HomeGlassWindow : public QObject {
    Q_OBJECT
public:
    // The helper of `window` (its top-level), made on first use.
    static HomeGlassWindow *of(QWidget *window);

    void setGlass(bool on);
    bool glass() const { return m_glass; }
    // Whether the window was given an alpha channel.
    bool hasAlpha() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HomeGlassWindow(QWidget *window);
    void giveAlpha();

    QPointer<QWidget> m_window;
    QPointer<QToolBar> m_toolbar;
    QString m_toolbarSheet;
    bool m_glass = false;
};
