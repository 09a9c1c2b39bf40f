#pragma once

#include "app/ToolbarButtons.h"
#include "browser/panes/PanesPage.h"

#include <QHash>
#include <QPointer>

#include <QToolBar>

#include <functional>

class ContentState;
class Defaults;
class QAction;
class QToolButton;
class SortToolbarMenu;
class ToolbarKeeper;
class ToolbarSearchItem;

// The toolbar of a browser window: Back and Forward lead, then the items of what the
// window shows (the folder's items in the folder view), then the search field. Which items
// show and in what order is the arrangement all browser windows share (ToolbarButtons),
// kept by its ToolbarKeeper; the user changes it in the customization dialog.
class MainToolbar : public QToolBar, public ToolbarHost {
    Q_OBJECT
public:
    MainToolbar(ContentState &window, Defaults &defaults, QWidget *parent = nullptr);
    ~MainToolbar() override;

    // ToolbarHost
    QString identifier() const override;
    QStringList identifiers() const override { return m_shown; }
    void setIdentifiers(const QStringList &identifiers) override;
    QSet<QString> allowedIdentifiers() const override;
    QStringList defaultIdentifiers() const override;
    int displayMode() const override { return m_displayMode; }
    void setDisplayMode(int mode) override;
    bool isCustomizing() const override { return m_customizing; }
    void runCustomization() override;
    void tidySearchItem() override;
    bool isFront() const override;
    bool isShown() const override { return !isHidden(); }

    // Re-reads the window: which items are offered, their states and help texts.
    void refresh();
    // The action of an item ("back", "view" …), for tests and the customization dialog.
    QAction *item(const QString &identifier);
    ToolbarSearchItem *searchItem() const { return m_search; }
    ToolbarKeeper &keeper() { return *m_keeper; }
    // The display name of an item in the customization dialog.
    QString itemTitle(const QString &identifier) const;

    // An item another feature makes (Open In, Share), offered in the folder view; made
    // once per toolbar by `make`. Registered at start-up by an explicit call.
    using ItemFactory = std::function<QAction *(ContentState &window, QToolBar *toolbar)>;
    static void registerItem(const QString &identifier, ItemFactory make);
    // An item a page brings while it shows ("aboutMac"), offered and shown by default then.
    static void registerPageItem(PanesPage::Kind page, const QString &identifier, ItemFactory make);
    // The items of a workspace page, in the order they stand, brought while the window shows
    // a workspace `exists` finds; `shown` says whether an item is there at the moment (a
    // picker that has nothing to choose while the settings are as they are).
    struct WorkspaceItem {
        QString identifier;
        ItemFactory make;
        std::function<bool(ContentState &window)> shown;
    };
    static void registerWorkspaceItems(std::function<bool(const QUuid &id)> exists, QList<WorkspaceItem> items);

private:
    QAction *makeItem(const QString &identifier);
    QWidget *segmented(const QString &identifier, const QList<std::pair<QString, QString>> &segments);
    void rebuild();
    void updateStates();
    void linkKeyboard();
    void updateSegmentStops();
    void goBack();
    // The window shows a workspace page of a workspace the store knows.
    bool showsWorkspace() const;
    // The folder view with no workspace page over it: the folder items are offered.
    bool showsFolderItems() const;

    ContentState &m_window;
    Defaults &m_defaults;
    ToolbarKeeper *m_keeper;
    QStringList m_shown;
    QHash<QString, QPointer<QAction>> m_items;
    QHash<QString, QList<QToolButton *>> m_segments;
    ToolbarSearchItem *m_search = nullptr;
    SortToolbarMenu *m_sort = nullptr;
    int m_displayMode = 0;
    bool m_customizing = false;
    QList<QAction *> m_spacers;
    QSet<QString> m_offered;
};
