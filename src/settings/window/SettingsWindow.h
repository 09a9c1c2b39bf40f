#pragma once

#include "settings/SettingsNavigation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QListWidget;
class QStackedLayout;

// The program's one settings window: a sidebar with the settings search and the pages
// grouped in sections, and beside it the chosen page or, while the user searches, the
// results. Pages are registered by explicit calls at start-up (registerPage); the sidebar
// lists the registered pages only. The window follows the shared SettingsNavigation:
// closing and opening it again within a run returns to the page last shown. Main thread.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(QWidget *parent)>;
    static void registerPage(SettingsPage page, PageFactory factory);
    static bool hasPage(SettingsPage page);
    static QSet<SettingsPage> registeredPages();

    // The window, made on first use; shows and raises it, on `page` when one is given.
    static SettingsWindow *open(std::optional<SettingsPage> page = std::nullopt);
    // Opens the window and takes the user to `page` at `heading` (SettingsNavigation::go).
    static SettingsWindow *go(SettingsPage page, const std::optional<QString> &heading = std::nullopt);
    // The window when it was made and is still there.
    static SettingsWindow *existing();

    // The window's size and its sidebar's width at text scale 1; they grow with the text
    // scale, the window no larger than its screen's free area.
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 700;
    static constexpr int kSidebarWidth = 220;
    // The window's size at the text scale in force, within `room`.
    static QSize sizeFor(const QSize &room);

    QWidget *currentPage() const { return m_page; }
    // The search results' rows, top to bottom; none while no search shows.
    QList<QPushButton *> resultButtons() const;
    QListWidget *pageList() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    explicit SettingsWindow(QWidget *parent = nullptr);
    void fitToTextScale();
    void fillList();
    void applyColours();
    void route();
    void syncSelection();
    QWidget *makeResults();

    SettingsNavigation &m_navigation;
    QLineEdit *m_search;
    QListWidget *m_list;
    QWidget *m_sidebar = nullptr;
    QWidget *m_detail;
    QStackedLayout *m_stack;
    QPointer<QWidget> m_page;
    std::optional<SettingsPage> m_shownPage;
    bool m_showsResults = false;
    QString m_resultsQuery;
};
