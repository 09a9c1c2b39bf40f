#pragma once

#include "workspaces/WorkspacePage.h"
#include "workspaces/views/WorkspaceFolderCard.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QToolButton;
class WorkspacePill;

// The columns shared by the workspace lists' header and rows, so they line up: icon 30,
// name (at least 160, the rest), place 120 to 260, changed 96, size 66, more 52, 12 apart,
// 14 in from the leading edge and 8 from the trailing one.
struct DocumentColumns {
    QRectF icon, name, place, changed, size, more;
    static DocumentColumns forWidth(double width);
};

// The header of the workspace lists (Name, Where it lives, Changed, Size), and the card
// look both lists wear with lines between their rows.
QWidget *makeDocumentListHeader(QWidget *parent);
void paintDocumentListLook(QWidget *list, const QList<QWidget *> &rows);

// The place cell of a list row: where the item lives, "Was in …" when it is missing, or
// "Backup isn’t connected".
QString placeCellText(const WorkspaceItemState &state, const WorkspacePlace::Place &place);

// What a workspace document's list row and tile share: a press selects, a double click or
// Return opens, dragging hands over the file (a copy or a link, never a move), a right
// click shows its menu, and the pointer's hover.
class DocumentItem : public PageItem {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> select;
        std::function<void()> open;
        std::function<void()> togglePin; // none: no pin button
        WorkspaceMenu menu;
        std::function<void()> locate; // a missing file's Locate… button; none: the pill alone
    };

    const WorkspacePage::FileEntry &entry() const { return m_entry; }

protected:
    DocumentItem(const WorkspacePage::FileEntry &entry, Actions actions, QWidget *parent);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    WorkspacePage::FileEntry m_entry;
    Actions m_actions;
};

// One document of the list: icon, name, place, changed, size, and a pin button (while
// hovered or pinned) beside the row's menu button. A click selects, a double click opens
// (or locates a missing file), dragging hands over the file.
class DocumentRow : public DocumentItem {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    DocumentRow(const WorkspacePage::FileEntry &entry, bool selected, bool pinned, const QDateTime &now, Actions actions,
                QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    QToolButton *pinButton() const { return m_pin; }
    QToolButton *menuButton() const { return m_more; }
    // Beside the name: "Can’t find it" with Locate…, or "Not connected"; none when found.
    WorkspacePill *pill() const { return m_pill; }
    QPushButton *locateButton() const { return m_locate; }
    QString placeText() const;
    QString changedText() const { return m_changed; }
    QString sizeText() const;

    QSize sizeHint() const override { return {600, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hoverChanged() override;

private:
    void updatePin();
    QFont nameFont() const;

    bool m_selected;
    bool m_pinned;
    QString m_changed;
    QToolButton *m_pin;
    QToolButton *m_more;
    WorkspacePill *m_pill = nullptr;
    QPushButton *m_locate = nullptr;
};

// A workspace's documents as a list on a card: a header of column titles and a row per
// document, with inset lines between the rows.
class DocumentList : public QWidget {
    Q_OBJECT
public:
    DocumentList(const QList<WorkspacePage::FileEntry> &entries, const std::optional<QUuid> &selected,
                 const QDateTime &now, std::function<void(const WorkspacePage::FileEntry &)> select,
                 std::function<void(const WorkspacePage::FileEntry &)> open,
                 std::function<bool(const WorkspacePage::FileEntry &)> isPinned,
                 std::function<void(const WorkspacePage::FileEntry &)> togglePin,
                 std::function<void(const WorkspacePage::FileEntry &)> locate,
                 std::function<void(QMenu &, const WorkspacePage::FileEntry &)> menu, QWidget *parent = nullptr);
    QList<DocumentRow *> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<DocumentRow *> m_rows;
};
