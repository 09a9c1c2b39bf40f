#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

class Defaults;

// One new thing of What's New.
struct WhatsNewItem {
    enum class Kind { apps, newFolderWithSelection, sidebarTools };
    Kind kind = Kind::apps;
    QString title;
    QString line;
    QStringList details;
    QString action;
    friend bool operator==(const WhatsNewItem &, const WhatsNewItem &) = default;

    static QList<WhatsNewItem> all();
    static QStringList improvements();
    static QStringList fixes();
    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRawValue(const QString &raw);
};

// Whether What's New is due and which browser window presents it. The launch check records
// the running version and decides; What's New counts as seen once a window presents it, so
// a launch without a browser window does not lose it. Main thread only.
class WhatsNewState : public QObject {
    Q_OBJECT
public:
    enum class Order { older, same, newer };

    static WhatsNewState &shared();
    explicit WhatsNewState(QObject *parent = nullptr);

    // The version whose news the items tell: this release.
    static QString featuredVersion();

    std::optional<QUuid> shownIn() const { return m_shownIn; }
    bool isWanted() const { return m_isWanted; }
    std::optional<QString> updatedFrom() const { return m_updatedFrom; }
    bool isChecked() const { return m_checked; }
    const QList<QUuid> &windows() const { return m_windows; }

    // The launch check, once per run, against the store; nothing under a test host.
    void checkVersion(Defaults &store, const QString &runningVersion, bool welcomeFinished);
    // Records the launch and decides: (due, the older version updated from).
    static std::pair<bool, std::optional<QString>> recordLaunch(const QString &current, bool welcomeFinished,
                                                               const QString &featured, Defaults &store);
    static Order compareVersions(const QString &a, const QString &b);

    // Asks for What's New again (Help menu, About window), unless a window presents it.
    void showAgain();
    void addWindow(const QUuid &window);
    void removeWindow(const QUuid &window);
    // A browser window asks to present the wanted What's New: the front window, or else the
    // first one still open. Presenting marks it seen in the store.
    void claim(const QUuid &window, bool isFront);
    void dismiss();

    // The store the seen mark goes to (the launch check's).
    void setStore(Defaults *store) { m_store = store; }

Q_SIGNALS:
    void shownInChanged();
    void isWantedChanged();
    void updatedFromChanged();

private:
    void setShownIn(const std::optional<QUuid> &window);
    void setWanted(bool wanted);

    std::optional<QUuid> m_shownIn;
    bool m_isWanted = false;
    std::optional<QString> m_updatedFrom;
    bool m_checked = false;
    QList<QUuid> m_windows;
    Defaults *m_store = nullptr;
};
