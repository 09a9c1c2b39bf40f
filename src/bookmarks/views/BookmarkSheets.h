#pragma once

#include "bookmarks/BookmarksUI.h"

#include <QDialog>
#include <QPointer>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Edit Title: one line of text; Save with the field emptied clears the link's own title.
class NameSheet : public QDialog {
    Q_OBJECT
public:
    NameSheet(const Bookmark &link, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    void save();

private:
    Bookmark m_link;
    QLineEdit *m_field;
};

// A new collection (with a saved link to put in it, perhaps) or the name and symbol of an
// existing one.
class CollectionSheet : public QDialog {
    Q_OBJECT
public:
    CollectionSheet(const CollectionNaming &naming, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QString symbol() const { return m_symbol; }
    void pickSymbol(const QString &symbol);
    void save();

private:
    void refresh();

    CollectionNaming m_naming;
    QString m_symbol;
    QLineEdit *m_field;
    QLabel *m_preview;
    QPushButton *m_save;
    QList<QPushButton *> m_cells;
};

// The tags of one link: typed with commas or "#" between them, or picked from the tags
// already in use (at most 24 suggestions, those typed left out).
class TagsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSuggestions = 24;
    TagsSheet(const Bookmark &link, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QStringList suggestions() const;
    void addSuggestion(const QString &tag);
    void save();

private:
    void refresh();

    Bookmark m_link;
    QLineEdit *m_field;
    QLabel *m_caption;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
};

// Takes the sheet requests of the page state whenever a browser window is the active one
// (a request made while none is waits for the next), and shows them over that window.
class BookmarkSheetHost : public QObject {
    Q_OBJECT
public:
    explicit BookmarkSheetHost(QObject *parent = nullptr);
    void take();
};
