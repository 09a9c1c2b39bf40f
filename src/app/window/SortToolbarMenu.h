#pragma once

#include "platform/SortKeys.h"

#include <QToolButton>

#include <functional>

class DirectoryModel;
class QMenu;

// The toolbar's Sort button: a menu of the five sort fields (each in its own first
// direction) with a check at the current one, then "Files First". Works on whatever pane
// the getter gives when the menu opens.
class SortToolbarMenu : public QToolButton {
    Q_OBJECT
public:
    using PaneGetter = std::function<DirectoryModel *()>;

    explicit SortToolbarMenu(PaneGetter pane, QWidget *parent = nullptr);

    // "Sort: " and the current field's title ("Name" when the order is none of the five).
    static QString title(const DirectoryModel *pane);
    static QString menuTitle(SortField field);
    // The direction a field sorts in when picked: ascending for name and kind.
    static bool ascendingWhenPicked(SortField field);
    // Fills a menu with the choices for the pane (also used by the retro toolbar).
    static void fillMenu(QMenu *menu, DirectoryModel *pane);

    void refresh();

private:
    PaneGetter m_pane;
};
