#pragma once

#include "bookmarks/Bookmark.h"
#include "workspaces/picker/PickerItem.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PickerCard;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class WorkspacePickerModel;

// Everything the user sees of the Add to Workspace picker: a dimmed backdrop over the
// window's content and, centred on it, the panel with the search field and kind chips, the
// side list of places, the path line and counts, the results grid of cards with its
// messages, and the footer with the picked chips, Browse, Cancel and Add. It only draws the
// model and calls the model or the actions it was given. Main thread.
class WorkspacePickerView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> add;
        std::function<void()> cancel;
        std::function<void()> browse;
        std::function<void()> pasteLink;
        std::function<void()> newLink;
        std::function<std::optional<Bookmark>(const QUuid &)> bookmark;
    };

    WorkspacePickerView(WorkspacePickerModel &model, quint32 colour, Actions actions, QWidget *parent = nullptr);
    ~WorkspacePickerView() override;

    // The panel's size in an area: 48 less each way, at most 1100 × 728, at least 560 × 420.
    static QSize panelSize(const QSize &area);

    WorkspacePickerModel &model() const { return m_model; }
    QWidget *panel() const { return m_panel; }
    QLineEdit *searchField() const { return m_search; }
    QList<PickerCard *> cards() const { return m_cards; }
    QPushButton *addButton() const { return m_add; }
    QString statusText() const;
    QString countText() const;
    // The message shown when nothing is: the headline and the detail (empty when none).
    std::pair<QString, QString> message() const;
    QString moreNote() const;
    // Redraws now instead of on the next turn (tests).
    void redrawNow();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeSideList();
    QWidget *makeRight();
    QWidget *makeFooter();
    void schedule();
    void redraw();
    void rebuildChips();
    void rebuildSideList();
    void rebuildCrumbs();
    void rebuildCards();
    // The pictures of the cards shown, none while the window is off screen.
    void keepShownPictures();
    PickerCard *makeCard(const PickerItem &item, const QString &workspaceName);
    void refreshCardStates();
    void rebuildPicked();
    void layoutCards();
    void placePanel();
    QString cardSubtitle(const PickerItem &item) const;

    WorkspacePickerModel &m_model;
    QColor m_colour;
    Actions m_actions;
    bool m_scheduled = false;
    bool m_started = false;

    QWidget *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_searchBox = nullptr;
    QLineEdit *m_search = nullptr;
    QProgressBar *m_searchSpinner = nullptr;
    QToolButton *m_clear = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QList<QPushButton *> m_chips;
    QVBoxLayout *m_sideColumn = nullptr;
    QHBoxLayout *m_crumbRow = nullptr;
    QWidget *m_linkButtons = nullptr;
    QLabel *m_count = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_grid = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_messageBox = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_detail = nullptr;
    QProgressBar *m_spinner = nullptr;
    QList<PickerCard *> m_cards;
    QLabel *m_status = nullptr;
    QHBoxLayout *m_pickedRow = nullptr;
    QPushButton *m_add = nullptr;
    QList<PickerItem> m_cardsFor; // the items the cards were made for
    // What they listed: rows arriving later for the same list join it without a rebuild.
    PickerPlace m_cardsPlace;
    QString m_cardsQuery;
    std::optional<PickerItem::Kind> m_cardsKind;
};
