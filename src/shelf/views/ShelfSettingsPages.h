#pragma once

#include "settings/ShelfShortcut.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class HeldFiles;
class TrayModel;
class SavedFolders;
class SettingsForm;
class ShelfModel;
struct ReorderState;

// The button that records the shelf's shortcut: a click makes it wait for keys (it takes
// the keyboard meanwhile); Escape alone keeps the shortcut; a key with Ctrl, Alt or Meta is
// taken; a key without them is refused. Named keys are Qt keys. Main thread.
class ShortcutRecorder : public QPushButton {
    Q_OBJECT
public:
    explicit ShortcutRecorder(AppSettings &settings, QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    bool isRecording() const { return m_recording; }
    void startRecording();
    void stopRecording();
    // The keys of the last refused combination, as shown ("F", "Shift+F"); none when none.
    const std::optional<QString> &refused() const { return m_refused; }
    // The shown name of a Qt key ("Space", "F5", "K"), or empty when it types nothing.
    static QString keyText(int key, const QString &typed);

Q_SIGNALS:
    void refusedChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshTitle();

    AppSettings &m_settings;
    bool m_recording = false;
    std::optional<QString> m_refused;
};

// The Drop Shelf page of the settings window: the shelf's switch, what opens it (its
// shortcut, a file drag, the pointer resting at the top centre), the pinned folders (to
// reorder, add and unpin), and Holding with its Clear. Drawn again from the shared objects
// whenever they change. Main thread.
class ShelfSettings : public QWidget {
    Q_OBJECT
public:
    ShelfSettings(AppSettings &settings, ShelfModel &model, SavedFolders &pinned, HeldFiles &holding,
                  QWidget *parent = nullptr);
    ShortcutRecorder *recorder() const { return m_recorder; }
    // Why the desktop's pieces are off: none on X11, a sentence elsewhere.
    static std::optional<QString> unavailableLine();

private:
    void scheduleRebuild();
    void rebuild();

    AppSettings &m_settings;
    ShelfModel &m_model;
    SavedFolders &m_pinned;
    HeldFiles &m_holding;
    SettingsForm *m_form;
    QPointer<ShortcutRecorder> m_recorder;
    std::optional<QString> m_refused;
    std::shared_ptr<ReorderState> m_dragging;
    bool m_showsAll = false;
    bool m_rebuildQueued = false;
};

// The Menu Bar page (the system tray here): the tray icon's switch, the Quick Access folders
// (to reorder, add and remove) and which workspaces Quick access offers. Main thread.
class TraySettings : public QWidget {
    Q_OBJECT
public:
    // `panel`: the tray panel's model, whose folders opened lately the page names beside the
    // list (none: the page names none).
    TraySettings(AppSettings &settings, SavedFolders &quickAccess, QWidget *parent = nullptr,
                    const TrayModel *panel = nullptr);

private:
    void scheduleRebuild();
    void rebuild();

    AppSettings &m_settings;
    SavedFolders &m_quickAccess;
    const TrayModel *m_panel;
    SettingsForm *m_form;
    std::shared_ptr<ReorderState> m_dragging;
    bool m_showsAll = false;
    bool m_rebuildQueued = false;
};

namespace ShelfSettingsPages {

// Registers both pages with the settings window and its search.
void registerPages();

}
