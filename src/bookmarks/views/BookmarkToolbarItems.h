#pragma once

#include <QToolButton>
#include <QWidget>

class BookmarksUI;
class QButtonGroup;

// The Bookmarks page's items of the window's toolbar: the look of the links and their order.
// Both show and set the state every window shares (BookmarksUI) and follow its changes.
class BookmarkViewPicker : public QWidget {
    Q_OBJECT
public:
    explicit BookmarkViewPicker(BookmarksUI &ui, QWidget *parent = nullptr);
    QList<QToolButton *> buttons() const;

private:
    void refresh();

    BookmarksUI &m_ui;
    QButtonGroup *m_layouts;
};

class BookmarkSortMenu : public QToolButton {
    Q_OBJECT
public:
    explicit BookmarkSortMenu(BookmarksUI &ui, QWidget *parent = nullptr);
    // Where the menu's arrow is drawn: at the button's right, centred on its text's line.
    QRect arrowRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    BookmarksUI &m_ui;
};
