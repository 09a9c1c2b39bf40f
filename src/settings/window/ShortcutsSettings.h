#pragma once

#include "settings/ShortcutRecording.h"
#include "settings/window/SettingsKit.h"

#include <QHash>
#include <QPointer>

class KeycapButton;
class QLineEdit;
class QPushButton;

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
    static QString allAsTheyCome();
    static QString trashWithDeleteTitle();
    static QString commanderKeysTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The widgets of one command's row that follow its state.
    struct KeyRow {
        QPointer<QLabel> alsoDelete;
        QPointer<QAbstractButton> reset;
        QPointer<KeycapButton> cap;
        QPointer<QWidget> feedback;
    };

    // After a change: the rows are updated in place while the same rows show, so the list
    // keeps its scroll position and focus; otherwise the page is drawn again.
    void refresh();
    void rebuild();
    void updateCounts();
    void updateRow(const ShortcutRecording::Row &row, KeyRow &widgets);
    void fillFeedback(QWidget *feedback);
    QStringList shownIds() const;
    void askRestore();
    QWidget *makeHeader();
    QString trashWithDeleteCaption() const;

    Shortcuts &m_shortcuts;
    AppSettings &m_settings;
    ShortcutRecording *m_recording;
    bool m_hotKeysAvailable;
    QLineEdit *m_search;
    QLabel *m_count;
    QAbstractButton *m_restore;
    bool m_rebuildQueued = false;
    bool m_moreKeysShown = false;
    bool m_drawn = false;
    QStringList m_drawnIds;
    QHash<QString, KeyRow> m_rows;
};

namespace ShortcutsSettingsPage {
void registerPage();
}
