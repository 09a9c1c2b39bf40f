#pragma once

#include <QStringList>
#include <QToolButton>

#include <functional>

class DirectoryModel;
class QMenu;

// The Share button of the toolbar and of Peek: it opens the menu of the sharing services
// that can take the items (the item menu's Share submenu, from the program's features),
// built as it opens. Greyed, saying why, when nothing is picked or no service can take
// the items. Main thread.
class ShareButton : public QToolButton {
    Q_OBJECT
public:
    struct Source {
        std::function<DirectoryModel *()> pane;  // where the items lie; failures show there
        std::function<QStringList()> items;      // what would be shared, in order
    };
    ShareButton(Source source, QWidget *parent = nullptr);

    // Reads the items and the services again: enabled, or greyed with the reason.
    void refresh();
    QMenu *shareMenu() const { return m_menu; }

private:
    void fill();

    Source m_source;
    QMenu *m_menu;
};
