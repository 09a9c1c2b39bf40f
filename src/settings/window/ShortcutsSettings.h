#pragma once

#include "settings/ShortcutRecording.h"
#include "settings/window/SettingsKit.h"

class QLineEdit;

// The Keyboard page: every command with its keys by area, the drop shelf's hot key, the
// keys that cannot change, a search over them, and the recorder: a click on a keycap takes
// the next key press (no menu key fires meanwhile), a clash asks before it moves keys, and
// Restore Defaults asks before it wipes every change.
class ShortcutsSettings : public SettingsForm {
    Q_OBJECT
public:
    explicit ShortcutsSettings(QWidget *parent = nullptr);
    ShortcutsSettings(Shortcuts &shortcuts, AppSettings &settings, ShortcutRecording::HotKeyCheck canTake,
                      bool hotKeysAvailable, QWidget *parent = nullptr);
    ~ShortcutsSettings() override;

    ShortcutRecording &recording() { return *m_recording; }

    static QString moreKeysHeading();
    static QString trashWithDeleteTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();
    void askRestore();

    Shortcuts &m_shortcuts;
    AppSettings &m_settings;
    ShortcutRecording *m_recording;
    bool m_hotKeysAvailable;
    QLineEdit *m_search;
    QLabel *m_count;
    QAbstractButton *m_restore;
    bool m_rebuildQueued = false;
};

namespace ShortcutsSettingsPage {
void registerPage();
}
