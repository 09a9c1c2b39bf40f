#pragma once

#include "browser/menus/MenuEntry.h"

#include <QPointer>
#include <QScrollArea>

#include <optional>

class QuickActions;
class QVBoxLayout;

// The Quick Actions settings page: what the bar holds and in which order, how it opens,
// and the order of the item menu with the entries hidden from it. Every control calls one
// store operation and the page is drawn again from the store, so it always shows the saved
// arrangement. Main thread.
class QuickActionsSettings : public QScrollArea {
    Q_OBJECT
public:
    explicit QuickActionsSettings(QuickActions &store, QWidget *parent = nullptr);

    // The page's headings, which the settings search scrolls to.
    static QString barHeading();
    static QString opensHeading();
    static QString menuHeading();

    // The drag state of each list (a drag between the lists is refused).
    std::optional<MenuEntry> draggingInBar() const { return m_draggingInBar; }
    std::optional<MenuEntry> draggingInMenu() const { return m_draggingInMenu; }

    // Called by a row when a drag from its own list enters it.
    void enterBarRow(MenuEntry target);
    void enterMenuRow(MenuEntry target);
    void startDrag(bool inBar, MenuEntry entry);
    // Whether a drag of a row is running (the page is not drawn again meanwhile).
    bool isDragRunning() const { return m_draggingInBar || m_draggingInMenu; }
    void dropped(bool inBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    QPointer<QuickActions> m_store;
    QWidget *m_page = nullptr;
    std::optional<MenuEntry> m_draggingInBar;
    std::optional<MenuEntry> m_draggingInMenu;
    bool m_rebuildAfterDrag = false;
};
