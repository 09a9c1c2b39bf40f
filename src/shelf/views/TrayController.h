#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

class AppSettings;
class TrayModel;
class TrayView;
#include <QMenu>
#include <QSystemTrayIcon>
class QWidget;

// The program's icon in the desktop's system tray, shown while "showsMenuBarIcon" is on
// and a tray exists: a left click opens its panel of latest downloads, places and Holding
// (under the icon when the tray tells where it is, else at the pointer on X11, else at the
// end of the screen edge that holds the desktop's panel); a right click offers "Open
// Quendo" and "Quit Quendo". The panel takes the keyboard and closes on Escape, on a
// second click and when it loses the keyboard. While the icon shows, closing the last
// window keeps the program running. Main thread.
class TrayController : public QObject {
    Q_OBJECT
public:
    static TrayController &shared();
    TrayController(TrayModel &model, AppSettings &settings, QObject *parent = nullptr);
    ~TrayController() override;

    // Puts the icon up or takes it down to match the setting, and follows the setting.
    void start();
    void update();
    void showPanel();
    void hidePanel();
    void togglePanel();
    bool isPanelShown() const;

    QSystemTrayIcon *item() const { return m_item; }
    QWidget *panel() const { return m_panel; }
    TrayView *view() const { return m_view; }
    QMenu *itemMenu() const { return m_menu; }

    // The tray mark at `pixels` square, in `ink` (light for a dark panel, dark for a light
    // one), cropped to its ink and centred; null when it cannot be drawn.
    static QImage statusImage(int pixels, const QColor &ink);
    // Where the panel goes for a panel of `size` (Qt's global coordinates).
    QPoint placement(const QSize &size) const;

    // A click on the icon within this long after the panel closed by losing the keyboard
    // to that very click does not open it again.
    static constexpr double kReopenGuard = 0.4;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makePanel();
    void place();
    void cutToShape();
    QIcon trayIcon() const;

    TrayModel &m_model;
    AppSettings &m_settings;
    QPointer<QSystemTrayIcon> m_item;
    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_panel;
    TrayView *m_view = nullptr;
    double m_closedAt = -1;
    bool m_cutsWindow = false;
    bool m_started = false;
};
