#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

struct PathComponent;
struct ViewLook;
class DirectoryModel;
class QAbstractButton;
class QKeyEvent;
class RetroButton;
class GitChip;
class GitStatus;
class PathField;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedLayout;
struct ReturnAction;

// The strip above a pane's folder view. At rest: the folder as crumbs (each goes to its
// folder), the git chip and, in the full form, a hint. A click beside the crumbs, or the
// Type a Path command, turns it into a field where a path or a short command is typed with
// suggestions under it; Return runs it, Esc or a lost focus (0.25 s) ends typing, and
// every navigation of the pane returns it to crumbs. A file or folder dropped on it is
// gone to at once. Keeps the folder's git status current. The crumbs are one Tab stop, on
// the current folder; Left, Right, Home and End move between them. Main thread.
class PathBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFocusGrace = 0.25;

    PathBar(DirectoryModel &model, bool compact, QWidget *parent = nullptr);
    ~PathBar() override;

    PathField *field() const { return m_field; }
    // The field a path is typed in (made on first use).
    QLineEdit *edit();
    GitStatus *git() const { return m_git; }
    GitChip *chip() const { return m_chip; }
    QWidget *panel() const { return m_panel; }
    // The retro look's Go button; none in the other looks.
    RetroButton *goButton() const { return m_go; }
    // Runs what was typed (Return).
    void go();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void editingChanged();
    void rebuildCrumbs();
    // The crumbs as arrow-shaped tabs, for palettes with powerline colours.
    void addPowerlineCrumbs(const ViewLook &look, const QList<PathComponent> &parts);
    void rebuildPanel();
    void placePanel();
    void act(const ReturnAction &action);
    void endTyping();
    void actOnRow(int index);
    void updateFieldLook();
    // Gives the field the keyboard at the next turn, when the bar is shown.
    void focusField(bool selectAll);
    // The crumbs are one keyboard stop: the one that takes Tab, and the arrows between them.
    void addCrumb(QAbstractButton *crumb);
    void makeCrumbStop(QAbstractButton *crumb);
    bool crumbKey(QAbstractButton *crumb, QKeyEvent *key);

    QPointer<DirectoryModel> m_model;
    bool m_compact;
    QStackedLayout *m_stack;
    QWidget *m_crumbs;
    QHBoxLayout *m_crumbRow;
    QWidget *m_typing = nullptr;
    QLabel *m_fieldSymbol = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_tabHint = nullptr;
    PathField *m_field;
    GitStatus *m_git;
    GitChip *m_chip;
    QWidget *m_panel;
    RetroButton *m_go = nullptr;
    bool m_settingText = false;
    QList<QPointer<QAbstractButton>> m_crumbButtons;
    QPointer<QAbstractButton> m_currentCrumb;
};
