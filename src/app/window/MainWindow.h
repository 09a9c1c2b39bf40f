#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QSize>

class AppSettings;
class ContentState;
class ContentView;
class DriveNotices;
class MainToolbar;
class MenuBar;
class QUndoStack;
class SettingsNotice;

// A browser window: its menus, toolbar and content over its own ContentState (panes,
// pages, requests). Opens at 1200 × 760 points and cannot be made smaller than
// 900 × 560; on a screen with less room it opens as large as the screen leaves, its frame
// included, and its least size gives way too. Its title names what it shows. Main thread
// only.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1200;
    static constexpr int kDefaultHeight = 760;
    static constexpr int kMinimumWidth = 900;
    static constexpr int kMinimumHeight = 560;

    // The size a window asking for `wanted` opens at, and its least size, on a screen whose
    // free area is `available` with `frame` around the window: no larger than the area
    // leaves inside the frame.
    struct Opening {
        QSize size;
        QSize minimum;
        bool operator==(const Opening &) const = default;
    };
    static Opening openingSize(const QSize &wanted, const QRect &available, const QMargins &frame);

    MainWindow(AppSettings &settings, const QString &startFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    ContentState &state() { return *m_state; }
    MainToolbar *toolbar() const { return m_toolbar; }
    MenuBar *menus() const { return m_menus; }
    ContentView *content() const { return m_content; }
    SettingsNotice *settingsNotice() const { return m_settingsNotice; }
    QUndoStack *undoStack() const { return m_undo; }
    // Opens the first menu for the keyboard (F10): the menu bar's, or the retro menu row's.
    void openFirstMenu();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void wireServices();
    QHash<QString, QAction *> makeWindowActions();
    void stateChanged();
    void applyThemeColours();

    ContentState *m_state;
    QUndoStack *m_undo;
    MainToolbar *m_toolbar = nullptr;
    MenuBar *m_menus = nullptr;
    ContentView *m_content = nullptr;
    DriveNotices *m_drives = nullptr;
    SettingsNotice *m_settingsNotice = nullptr;
    bool m_appeared = false;
};
