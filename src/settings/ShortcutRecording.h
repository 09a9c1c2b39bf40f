#pragma once

#include "settings/ShelfShortcut.h"
#include "settings/Shortcuts.h"

#include <QObject>

#include <functional>
#include <optional>

class AppSettings;

// The state of the Keyboard settings page: its rows by area with the search over them, the
// row whose new keys are awaited, what a key press records and what it refuses, the check
// against keys in use and the question a clash asks, resetting a row and Restore Defaults.
// The command shortcuts live in Shortcuts, the two hot keys in AppSettings.
// Main thread.
class ShortcutRecording : public QObject {
    Q_OBJECT
public:
    struct Target {
        bool shelf = false; // the drop shelf's hot key
        std::optional<ShortcutAction> action;
        bool link = false; // the link saver's hot key
        bool operator==(const Target &) const = default;
        bool isHotKey() const { return shelf || link; }
        static Target of(ShortcutAction a) { return {false, a, false}; }
        static Target dropShelf() { return {true, std::nullopt, false}; }
        static Target saveLink() { return {false, std::nullopt, true}; }
    };
    struct Row {
        QString id;
        QString title;
        QString keys; // empty: no shortcut
        std::optional<Target> target; // none: a key that cannot change
        bool changed = false;
        bool alsoDelete = false; // Move to Trash also answers Backspace alone
        bool operator==(const Row &) const = default;
    };
    struct Clash {
        Target target;
        KeyCombo combo;
        ShortcutAction owner;
        std::optional<ShelfShortcut> hotKey;
        bool operator==(const Clash &) const = default;
    };
    // Whether the desktop would take a hot key now (an X11 grab that is not refused).
    using HotKeyCheck = std::function<bool(const ShelfShortcut &)>;

    ShortcutRecording(Shortcuts &shortcuts, AppSettings &settings, HotKeyCheck canTake = {}, QObject *parent = nullptr);
    ~ShortcutRecording() override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QList<Row> rows(ShortcutAreas::Area area) const;
    int changedCount() const;

    std::optional<Target> recording() const { return m_recording; }
    // The row recorded last (where its note or question shows).
    std::optional<Target> lastTarget() const { return m_lastTarget; }
    void start(const Target &target);
    void stop();
    // One key press while recording; true when it was taken (no other view sees it).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, const QString &text = QString());

    std::optional<Clash> clash() const { return m_clash; }
    void keepClash();
    void useClash();
    std::optional<QString> note() const { return m_note; }
    bool noteIsGood() const { return m_noteIsGood; }

    void reset(const Target &target);
    // Every command and the drop shelf's key back to their defaults.
    void restoreDefaults();

    // The hot key's combination, for clash checks.
    static KeyCombo comboOf(const ShelfShortcut &hotKey);
    // Whether the desktop refused the link saver's keys when they were last taken; set at
    // start-up by the layer that keeps that key.
    static std::function<bool()> &linkKeyRefused();
    static QString linkTitle();

Q_SIGNALS:
    void changed();

private:
    void checkClash(const KeyCombo &combo, const Target &target, const std::optional<ShelfShortcut> &hotKey);
    bool apply(const KeyCombo &combo, const Target &target, const std::optional<ShelfShortcut> &hotKey);
    void setNote(const std::optional<QString> &note, bool good = false);

    Shortcuts &m_shortcuts;
    AppSettings &m_settings;
    HotKeyCheck m_canTake;
    QString m_query;
    std::optional<Target> m_recording;
    std::optional<Target> m_lastTarget;
    std::optional<Clash> m_clash;
    std::optional<QString> m_note;
    bool m_noteIsGood = false;
};
