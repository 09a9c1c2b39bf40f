#pragma once

#include "browser/panes/WindowDrafts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BookmarksUI;
class ContentState;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QUndoStack;

// The bar in which a web link is pasted or typed, its site shown, a collection picked and
// the link saved to the bookmarks (through BookmarksUI::saveLink, with its toast and Undo).
// One bar per request: its text, choice and "tried" flag live and die with it. Escape and
// Cancel run `close`, as does a successful Add. Main thread.
class AddLinkBar : public QWidget {
    Q_OBJECT
public:
    AddLinkBar(const AddLinkRequest &request, BookmarksUI &ui, std::function<QUndoStack *()> undo,
               std::function<void()> close, QWidget *parent = nullptr);

    AddLinkRequest request() const { return m_request; }
    QLineEdit *field() const { return m_field; }
    QLabel *siteChip() const { return m_site; }
    // The collection menu; hidden while the store has no collection.
    QComboBox *collectionMenu() const { return m_collections; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *noteLine() const { return m_note; }
    // Saves the link found in the text, then closes; with none, stays and (for a text that
    // is not blank) shows the red line.
    void add();

Q_SIGNALS:
    // A link was saved (or found saved); the bookmarks toast says which.
    void saved();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void fillCollections();

    AddLinkRequest m_request;
    BookmarksUI &m_ui;
    std::function<QUndoStack *()> m_undo;
    std::function<void()> m_close;
    std::optional<QUuid> m_collection;
    bool m_triedAdding = false;
    QWidget *m_row;
    QLabel *m_symbol;
    QLineEdit *m_field;
    QLabel *m_site;
    QComboBox *m_collections;
    QPushButton *m_add;
    QPushButton *m_cancel;
    QLabel *m_note;
};

// Shows the window's add-link bar at the top of the detail column while the window's
// Panes::addingLink holds a request, one fresh bar per request id. Closing clears the
// request and gives the keyboard back to where it was before the bar opened.
class AddLinkBarHost : public QWidget {
    Q_OBJECT
public:
    AddLinkBarHost(ContentState &window, QWidget *parent);
    AddLinkBar *bar() const { return m_bar; }

private:
    void take();
    void noteFocus();
    void follow();
    void closeBar();
    void tellSaved();

    ContentState &m_window;
    QPointer<BookmarksUI> m_ui;
    QPointer<AddLinkBar> m_bar;
    QPointer<QWidget> m_focusBefore;
};
