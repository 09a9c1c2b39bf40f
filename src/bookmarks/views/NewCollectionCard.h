#pragma once

#include "browser/panes/WindowDrafts.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class Bookmarks;
class ContentState;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;

// One symbol of the New Collection card's grid: a rounded square that shows the symbol,
// filled with the accent while it is the chosen one.
class CollectionSymbolCell : public QAbstractButton {
    Q_OBJECT
public:
    CollectionSymbolCell(const QString &symbol, QWidget *parent = nullptr);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

// The card over the window's whole content in which a new bookmark collection gets its
// name and symbol before it is made. Every edit goes into the window's draft; Create
// commits it through the window, Esc or Cancel drops it. The dimmed content behind it
// takes no clicks.
class NewCollectionCard : public QWidget {
    Q_OBJECT
public:
    NewCollectionCard(ContentState &window, const SidebarDraft &draft, QWidget *parent);

    // The line under the name: the saved link that goes in the new collection, else what a
    // collection is.
    static QString subtitle(const SidebarDraft &draft, const Bookmarks &store);

    QUuid draftId() const { return m_draft.id; }
    SidebarDraft draft() const;
    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QList<CollectionSymbolCell *> cells() const { return m_cells; }
    // The symbol the tile above the name shows.
    QString tileSymbol() const { return m_tileSymbol; }

    void create();
    void cancel();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void edit(const std::function<void(SidebarDraft &)> &change);
    void refresh();

    ContentState &m_window;
    SidebarDraft m_draft;
    QWidget *m_body;
    QLabel *m_tile;
    QString m_tileSymbol;
    QLineEdit *m_name;
    QLabel *m_subtitle;
    QList<CollectionSymbolCell *> m_cells;
    QPushButton *m_create;
};

// The strip of a main window above its content (menu bar and toolbar), dimmed and deaf to
// clicks while a card is up. It follows the window's size.
class ToolbarCover : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarCover(QMainWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void place();
};

// Shows the New Collection card over `host` whenever the window holds a collection draft,
// with the toolbar cover over the window's top strip.
class NewCollectionCardHost : public QObject {
    Q_OBJECT
public:
    NewCollectionCardHost(ContentState &window, QWidget *host);
    NewCollectionCard *card() const { return m_card; }
    ToolbarCover *cover() const { return m_cover; }

    // The host of a main window, made on first use.
    static NewCollectionCardHost *ensure(QMainWindow *window, ContentState &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    ContentState &m_window;
    QWidget *m_host;
    QPointer<NewCollectionCard> m_card;
    QPointer<ToolbarCover> m_cover;
};
