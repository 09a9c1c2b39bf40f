#pragma once

#include "settings/Toast.h"
#include "tools/apps/AppsModel.h"

#include <QAbstractButton>
#include <QHash>
#include <QUndoStack>
#include <QWidget>

#include <functional>
#include <memory>

struct PaneUndoEntry;

class AppCard;
class AppsModel;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class ToastMotion;
class UninstallSheet;
class EaseWhenMoving;
class EasedChange;

// A filter chip: its title and how many apps it holds, on a capsule that shows the current one.
class AppsChip : public QAbstractButton {
    Q_OBJECT
public:
    AppsChip(AppsList::Filter filter, QWidget *parent = nullptr);
    AppsList::Filter filter() const { return m_filter; }
    // A new count comes in from faint and the current chip's capsule eases in, as moving values.
    void setState(int count, bool current);
    int count() const { return m_count; }
    bool isCurrent() const { return m_current; }
    int countMoves() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppsList::Filter m_filter;
    int m_count = 0;
    bool m_current = false;
    bool m_shown = false; // a first state is shown as it is
    EaseWhenMoving *m_countEase;
    EaseWhenMoving *m_currentEase;
};

// The cards in as many columns as fit, each 220 to 320 points wide, 14 points apart.
class AppsGrid : public QWidget {
public:
    explicit AppsGrid(QWidget *parent = nullptr) : QWidget(parent) {}
    void setCards(const QList<AppCard *> &cards);
    const QList<AppCard *> &cards() const { return m_cards; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    static int columnsFor(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool apply) const;
    QList<AppCard *> m_cards;
};

// The Applications page: every app the applications model read, as cards, with filter
// chips, a sort and the window's search; a link to Smart Clean's Free Up Space. Reads the
// model when it comes on screen unless a reading began under a minute ago.
class AppsView : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> openFreeUpSpace;
        std::function<void(const QString &path)> reveal; // an app's file in a pane
        std::function<QUndoStack *()> undoStack;           // the window's: Edit › Undo Uninstall
    };
    AppsView(AppsModel &model, Hooks hooks, QWidget *parent = nullptr);
    ~AppsView() override;

    void pickFilter(AppsList::Filter filter);

    QLabel *subtitle() const { return m_subtitle; }
    const EasedChange *subtitleMotion() const { return m_subtitleMotion; }
    const EasedChange *addingUpMotion() const { return m_addingUpMotion; }
    QWidget *addingUpRow() const { return m_addingUp; }
    QPushButton *freeUpSpaceLink() const { return m_freeUpSpace; }
    QList<AppsChip *> shownChips() const;
    AppsChip *chip(AppsList::Filter filter) const;
    QList<QPushButton *> sortButtons() const;
    QWidget *lookingRow() const { return m_looking; }
    QWidget *noMatch() const { return m_noMatch; }
    QList<AppCard *> shownCards() const;
    UninstallSheet *sheet() const { return m_sheet; }
    const std::optional<Toast> &toast() const { return m_toast; }
    ToastMotion *toastMotion() const { return m_toastMotion; }

    // After an uninstall: its toast, with Undo, and the same step on the window's undo stack.
    void afterUninstall(const AppsModel::Done &done, const AppEntry &app);
    // The toast's Undo: the step once, whichever road takes it first.
    void undoUninstall(const AppsModel::Done &done);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void refreshCards();
    void followAsking();
    void showToast(const Toast &toast, const std::optional<AppsModel::Done> &undo);

    AppsModel &m_model;
    Hooks m_hooks;
    QScrollArea *m_scroll;
    QLabel *m_subtitle;
    EasedChange *m_subtitleMotion;
    EasedChange *m_addingUpMotion;
    QWidget *m_addingUp;
    QPushButton *m_freeUpSpace;
    QList<AppsChip *> m_chips;
    QButtonGroup *m_sort;
    QWidget *m_looking;
    QWidget *m_noMatch;
    AppsGrid *m_grid;
    QHash<QString, AppCard *> m_cards;
    UninstallSheet *m_sheet = nullptr;
    std::optional<Toast> m_toast;
    std::optional<AppsModel::Done> m_toastUndo;
    std::shared_ptr<PaneUndoEntry> m_toastStep; // the toast's uninstall on the undo stack
    ToastMotion *m_toastMotion;
    QTimer *m_toastTimer;
};
