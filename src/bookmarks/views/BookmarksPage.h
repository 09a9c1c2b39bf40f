#pragma once

#include "bookmarks/BookmarksUI.h"

#include <QPointer>
#include <QWidget>

class ContentState;
class LinkWall;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QUndoStack;

// The page a window shows for a Bookmarks row of its sidebar: the links of one scope with
// a header (symbol, title, count, Add Link), the kind filters, the add-link bar, the links in
// the chosen look or an empty state, and the bookmarks toast. The look picker and the sort
// menu are the window toolbar's (BookmarkToolbarItems).
// Every window shares the page state (BookmarksUI): look, order, filter, search and toast.
class BookmarksPage : public QWidget {
    Q_OBJECT
public:
    BookmarksPage(ContentState &window, QWidget *parent = nullptr);
    ~BookmarksPage() override;

    BookmarkScope scope() const { return m_scope; }
    QList<Bookmark> visibleLinks() const;
    // The page's Paste: a copied web link is saved here; without one the toast says so.
    // Always true, so files are never pasted while this page shows.
    bool pasteFromClipboard();
    // The live page of the window whose active pane is `pane`, if one shows.
    static BookmarksPage *forWindowOf(const QObject *pane);

    QString title() const;
    LinkWall *wall() const { return m_wall; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshHeader(int shown, int inScope);
    void refreshToast();
    void placeOverlays();
    void updatePreview();
    std::optional<QUuid> pageCollection() const;
    QUndoStack *undoStack() const;

    ContentState &m_window;
    BookmarksUI &m_ui;
    mutable BookmarkQueries::VisibleMemo m_visible; // the last answers, for the next keystroke
    BookmarkScope m_scope;
    bool m_scopeKnown = false;
    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_count;
    QLabel *m_hint;
    QPushButton *m_addLink;
    QWidget *m_filters;
    QList<QPushButton *> m_filterChips;
    QLabel *m_noMatch;
    QStackedWidget *m_stack;
    LinkWall *m_wall;
    QWidget *m_empty;
    QLabel *m_emptySymbol;
    QLabel *m_emptyTitle;
    QLabel *m_emptyLine;
    QAbstractButton *m_emptyPaste;
    QWidget *m_toast;
    QLabel *m_toastText;
    QPushButton *m_toastUndo;
    QLabel *m_preview;
};
