#pragma once

#include "app/window/DraftCard.h"

#include <QAbstractButton>

class Bookmarks;
class ContentState;
class QLabel;
class QMainWindow;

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

// The card in which a new bookmark collection gets its name and symbol before it is made.
class NewCollectionCard : public DraftCard {
    Q_OBJECT
public:
    NewCollectionCard(ContentState &window, const SidebarDraft &draft, QWidget *parent);

    // The line under the name: the saved link that goes in the new collection, else what a
    // collection is.
    static QString subtitle(const SidebarDraft &draft, const Bookmarks &store);

    QLabel *subtitleLabel() const { return m_subtitle; }
    QList<CollectionSymbolCell *> cells() const { return m_cells; }
    // The symbol the tile above the name shows.
    QString tileSymbol() const { return m_tileSymbol; }

private:
    void refresh() override;

    QLabel *m_tile;
    QString m_tileSymbol;
    QLabel *m_subtitle;
    QList<CollectionSymbolCell *> m_cells;
};

// Shows the New Collection card over `host` whenever the window holds a collection draft,
// with the toolbar cover over the window's top strip.
class NewCollectionCardHost : public DraftCardHost {
    Q_OBJECT
public:
    NewCollectionCardHost(ContentState &window, QWidget *host);
    NewCollectionCard *card() const { return static_cast<NewCollectionCard *>(draftCard()); }

    // The host of a main window, made on first use.
    static NewCollectionCardHost *ensure(QMainWindow *window, ContentState &state);
};
