#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <optional>

#include "platform/Clock.h"

class DirectoryModel;
class QAbstractItemView;

// The ways into the menus that no single view handles: a press held still for 0.45 s on
// an item of the icon grid or the list opens the quick bar (while the user has that on);
// the menu key and Shift+F10 open the item menu of the selection (or the folder's menu
// when nothing is selected) at the current item. One filter for the whole program, as
// the drag of several items is. Main thread.
class MenuTriggers : public QObject {
    Q_OBJECT
public:
    static void install();
    static MenuTriggers *instance();

    static constexpr double kHoldSeconds = 0.45;
    static constexpr int kDragDistance = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MenuTriggers();
    void cancelHold();
    void holdFired();
    bool openKeyboardMenu(QWidget *focus);

    QPointer<QAbstractItemView> m_view;
    QPointer<DirectoryModel> m_pane;
    QString m_pressed;
    QPoint m_pressPos; // in the viewport
    Clock::Handle m_timer = 0;
    std::optional<double> m_keyMenuAt; // when the menu key last opened (and closed) a menu
};
