#pragma once

#include "settings/ThemePalette.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ContentState;
class DirectoryModel;
class QVBoxLayout;
class RetroButton;
class MenuRow;
class OpenInToolbarMenu;
class QLineEdit;
class QToolButton;

// The top of a browser window in the retro look: a row of the menus' titles, a row of
// large worded buttons (back, forward, up, search, folders, views, Open In, group, sort, preview,
// insights, dual pane, swap) with a search box on the right, and, when the path bar is
// part of the program, the active pane's address row. Acts on the window's panes and the
// active pane; redraws when they change.
class RetroTop : public QWidget {
    Q_OBJECT
public:
    RetroTop(ContentState &window, const RetroLook &look, QWidget *parent = nullptr);

    // A button of the row by name ("back", "forward", "up", "search", "folders", "views",
    // "group", "sort", "preview", "insights", "dualPane", "swap").
    RetroButton *button(const QString &name) const { return m_buttons.value(name); }
    QLineEdit *searchBox() const { return m_searchBox; }
    MenuRow *menuRow() const { return m_menuRow; }
    OpenInToolbarMenu *openInMenu() const { return m_openIn; }
    // The address row: the single pane's path bar; none while several panes show.
    QWidget *address() const { return m_address; }

    static QString viewSymbol(int viewMode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    RetroButton *addButton(const QString &name);
    void refresh();
    void updateAddress();
    void focusSearch();
    void goBack();

    ContentState &m_window;
    RetroLook m_look;
    MenuRow *m_menuRow = nullptr;
    OpenInToolbarMenu *m_openIn = nullptr;
    QHash<QString, RetroButton *> m_buttons;
    QLineEdit *m_searchBox = nullptr;
    QToolButton *m_clear = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_address;
    QPointer<QWidget> m_addressLine;
    DirectoryModel *m_addressModel = nullptr;
};
