#pragma once

#include "settings/ShelfShortcut.h"
#include "shelf/NotchSpot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class AppSettings;
class DesktopPointer;
class HeldFiles;
class HotKey;
class NotchCatcher;
class QScreen;
class SavedFolders;
class ShelfModel;
#include "shelf/views/ShelfPanel.h"
class ShelfView;
class ShelfWatch;
class TrayContainer;

// Puts the drop shelf on screen: turns the shelf model and the shelf settings into the
// panel with its tray (hung from the top centre of a screen) and one notch catcher per
// screen, keeps the shelf's global hot key registered while the shelf is on, closes the
// shelf on a click outside it (a shelf that holds the keyboard also when it loses it),
// brings a browser window forward when the shelf hands over a folder, and drives the
// pointer watch. Started once at launch; lives as long as the program. Main thread.
class ShelfController : public QObject {
    Q_OBJECT
public:
    // The program's controller, over the shared model, settings and lists, with the X11
    // desktop where there is one.
    static ShelfController &shared();
    ShelfController(ShelfModel &model, AppSettings &settings, SavedFolders &pinned, HeldFiles &holding,
                    std::unique_ptr<DesktopPointer> pointer, QObject *parent = nullptr);
    ~ShelfController() override;

    void start();
    bool isStarted() const { return m_started; }
    // The hot key's action: hides a shown shelf, else opens it on the screen under the pointer.
    void toggle();

    ShelfPanel *panel() const { return m_panel; }
    TrayContainer *tray() const { return m_tray; }
    ShelfView *view() const { return m_view; }
    QList<NotchCatcher *> catchers() const;
    ShelfWatch &watch() const { return *m_watch; }
    HotKey &hotKey() const { return *m_hotKey; }
    bool trayOut() const { return m_trayOut; }

    // Seconds: the panel goes this long after its tray closed; a shrinking panel keeps its
    // size this long so the tray's animation plays inside it.
    static constexpr double kOrderOut = 0.35;
    static constexpr double kShrink = 0.45;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleApply();
    void apply();
    void present();
    void dismiss();
    void relayout(bool animated);
    void rebuildCatchers();
    void setCatchersShown(bool shown);
    void makePanel();
    QSizeF traySize() const;
    QScreen *screenUnderPointer() const;
    struct ScreenPlace {
        NotchSpot spot;
        QRectF frame; // bottom-left space
    };
    ScreenPlace placeOf(QScreen *screen) const;
    ShelfGeometry::Flip flip() const;
    void clickOutside(QEvent *event);

    ShelfModel &m_model;
    AppSettings &m_settings;
    SavedFolders &m_pinned;
    HeldFiles &m_holding;
    std::unique_ptr<DesktopPointer> m_pointer;
    std::unique_ptr<HotKey> m_hotKey;
    ShelfWatch *m_watch;
    QPointer<ShelfPanel> m_panel;
    TrayContainer *m_tray = nullptr;
    ShelfView *m_view = nullptr;
    QList<QPointer<NotchCatcher>> m_catchers;
    bool m_started = false;
    bool m_applyQueued = false;
    bool m_trayOut = false;
    bool m_catchersWanted = false;
    std::optional<ShelfShortcut> m_registered;
    bool m_registeredOnce = false;
    bool m_clickWatch = false;
    std::optional<quint64> m_clickDragCount;
    quint64 m_dismissTask = 0;
    quint64 m_shrinkTask = 0;
    std::optional<QUrl> m_lastOpen;
    QPointer<QScreen> m_nextScreen;
};
