#pragma once

#include "bookmarks/LinkInbox.h"
#include "settings/ShelfShortcut.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class HotKey;
class QMimeData;

// The save-link hot key: keeps the desktop-wide key (id 2) in step with the setting
// "linkShortcut" and, when it is pressed, hands the one web link the clipboard holds to the
// link intake as copied (an empty delivery when it holds none, so the notice says so). No
// browser page can be asked here: the clipboard is the only source. Main thread.
class LinkKey : public QObject {
    Q_OBJECT
public:
    // Taking and giving back the key; the real one is an X11 grab through HotKey.
    struct Grab {
        std::function<bool(const ShelfShortcut &)> take;
        std::function<void()> release;
    };
    using Receive = std::function<void(const QStringList &, const QList<QUrl> &, LinkIntake::Source)>;
    // What the key reads when pressed; the real one is the desktop's clipboard.
    using Clipboard = std::function<const QMimeData *()>;

    static LinkKey &shared();
    LinkKey(AppSettings &settings, std::optional<Grab> grab = std::nullopt, Receive receive = {},
            Clipboard clipboard = {}, QObject *parent = nullptr);
    ~LinkKey() override;

    // Takes the key once and follows the setting from then on.
    void start();
    bool started() const { return m_started; }
    // The desktop refused the keys in force (another program holds them).
    bool refused() const { return m_refused; }
    std::optional<ShelfShortcut> registered() const { return m_registered; }

    void applyShortcut();
    void fire();

    // The one web link copied data holds: none for files, several links, or text and a
    // link that disagree.
    static std::optional<QUrl> copiedLink(const QMimeData *data);

Q_SIGNALS:
    void refusedChanged();

private:
    void setRefused(bool refused);

    AppSettings &m_settings;
    Grab m_grab;
    Receive m_receive;
    Clipboard m_clipboard;
    std::unique_ptr<HotKey> m_hotKey;
    std::optional<ShelfShortcut> m_registered;
    bool m_refused = false;
    bool m_started = false;
};
