#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// The pages of the settings window, in sidebar order, and the sections that group them.
enum class SettingsPage {
    about,
    general,
    appearance,
    motionAndSound,
    window,
    filesAndFolders,
    openIn,
    quickActions,
    shelf,
    tray,
    desktopSearch,
    keyboard,
};
enum class SettingsSection { quendo, lookAndFeel, files, aroundYourComputer, keyboard };

// The table of pages: raw value, title, symbol, section and icon colour, one row each.
namespace SettingsPages {

QList<SettingsPage> all();
QString rawValue(SettingsPage page);
std::optional<SettingsPage> fromRawValue(const QString &raw);
QString title(SettingsPage page);
QString symbol(SettingsPage page);
SettingsSection section(SettingsPage page);
// The page icon's colour, 0xRRGGBB.
quint32 colour(SettingsPage page);

QList<SettingsSection> sections();
QString sectionTitle(SettingsSection section);
// The sidebar: each section with its pages among `shown`, in order; sections without
// shown pages are left out.
QList<std::pair<SettingsSection, QList<SettingsPage>>> grouped(const QSet<SettingsPage> &shown);

}

// Which page the settings window shows, what the user typed into its search, and which
// heading of a page is to be brought into view. Everything that takes the user to a
// setting goes through the one shared instance. Not saved between runs. Main thread.
class SettingsNavigation : public QObject {
    Q_OBJECT
public:
    static SettingsNavigation &shared();
    explicit SettingsNavigation(QObject *parent = nullptr);

    SettingsPage page() const { return m_page; }
    void setPage(SettingsPage page);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const std::optional<QString> &focus() const { return m_focus; }
    void setFocus(const std::optional<QString> &focus);
    qint64 goes() const { return m_goes; }
    // True while the query holds more than spaces and tabs (the window shows results).
    bool isSearching() const;

    // Takes the user to `page` (and its heading): the page, an empty query, the focus, and
    // one more request (also when nothing else changed, so a second request scrolls again).
    void go(SettingsPage page, const std::optional<QString> &heading = std::nullopt);

Q_SIGNALS:
    void pageChanged();
    void queryChanged();
    void focusChanged();
    void goesChanged();

private:
    SettingsPage m_page = SettingsPage::filesAndFolders;
    QString m_query;
    std::optional<QString> m_focus;
    qint64 m_goes = 0;
};
