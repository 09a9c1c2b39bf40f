#pragma once

#include "browser/panes/WindowDrafts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ContentState;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QVBoxLayout;

// The card over a window's whole content in which a new sidebar item (a workspace, a
// collection) gets its name and look before it is made. Every edit goes into the window's
// draft; Create commits it through the window, Esc or Cancel drops it. The dimmed content
// behind it takes no clicks. A kind of card adds its own rows between the name and the
// button row, and redraws them in `refresh`.
class DraftCard : public QWidget {
    Q_OBJECT
public:
    // How the kinds of card differ.
    struct Look {
        int width = 0;           // a fixed width; 0: as wide as the window allows, up to `maxWidth`
        int maxWidth = 600;
        int rowsTop = 0;         // space above the rows (none when a band tops the card)
        bool veil = false;       // the backdrop: a veil of the window colour and a light dimming, else a darker dimming
        int shadowDrop = 8;      // how far the card's shadow falls
        bool returnCreates = false; // Return anywhere on the card is its Create
    };
    // The name field's texts and size.
    struct NameField {
        double size = 24;
        QString placeholder;
        QString accessibleName;
    };

    QUuid draftId() const { return m_draft.id; }
    SidebarDraft draft() const;
    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }

    // Commits the draft when it can be saved; else the card stays with what was typed.
    void create();
    void cancel();

protected:
    DraftCard(ContentState &window, const SidebarDraft &draft, const Look &look, QWidget *parent);

    QWidget *body() const { return m_body; }
    // The body's outer column (for a band across the top) and the padded rows inside it.
    QVBoxLayout *column() const { return m_column; }
    QVBoxLayout *rows() const { return m_rows; }
    // Adds the name field to the rows.
    QLineEdit *addNameField(const NameField &field);
    // Adds the rule and the button row: the hint, Cancel and Create with their texts.
    void addButtons(const QString &hint, const QString &cancel, const QString &create);
    // Changes the window's draft, then refreshes.
    void edit(const std::function<void(SidebarDraft &)> &change);
    virtual void refresh() = 0;

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ContentState &m_window;
    SidebarDraft m_draft;

private:
    Look m_look;
    QWidget *m_body;
    QVBoxLayout *m_column;
    QVBoxLayout *m_rows;
    QLineEdit *m_name = nullptr;
    QPushButton *m_create = nullptr;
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

// Shows a draft card over `host` whenever the window holds a draft of one kind, made by
// `make`, with the toolbar cover over the window's top strip when asked.
class DraftCardHost : public QObject {
    Q_OBJECT
public:
    using Make = std::function<DraftCard *(ContentState &, const SidebarDraft &, QWidget *)>;

    DraftCardHost(ContentState &window, QWidget *host, SidebarDraft::Kind kind, Make make, bool coversToolbar);
    DraftCard *draftCard() const { return m_card; }
    ToolbarCover *cover() const { return m_cover; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    ContentState &m_window;
    QWidget *m_host;
    SidebarDraft::Kind m_kind;
    Make m_make;
    bool m_coversToolbar;
    QPointer<DraftCard> m_card;
    QPointer<ToolbarCover> m_cover;
    // Where the keyboard was before the card took it: it goes back there when the card goes.
    QPointer<QWidget> m_focusBefore;
};
