#pragma once

#include <QObject>
#include <QPointer>

class DirectoryModel;
class QWidget;

// Gives a pane's background the behaviour of the folder itself: a right-click anywhere on
// it opens the folder's menu (the pane's empty-space menu), and files dropped on it go into
// the pane's folder, moved when they come from the other pane of the window (unless the
// keys say otherwise) and by the volume rule otherwise. Either part is switched on alone.
class PaneBackground : public QObject {
    Q_OBJECT
public:
    // Right-clicks on `content` open the empty-space menu of `pane`.
    static PaneBackground *emptySpaceMenu(QWidget *content, DirectoryModel *pane);
    // Drops on `content` go into the folder `pane` shows.
    static PaneBackground *dropIntoCurrentFolder(QWidget *content, DirectoryModel *pane);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Role { menu, drops };
    PaneBackground(QWidget *content, DirectoryModel *pane, Role role);

    QPointer<DirectoryModel> m_pane;
    Role m_role;
    bool m_takesDrag = false; // the drag that came in last offers files
};
