#pragma once

#include "tools/clean/BrushUp.h"

#include "tools/clean/views/ReviewBar.h"
#include "tools/clean/views/ReviewPage.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BrushUpModel;
class CleanCardGrid;
class CleanToastOverlay;
class DirectoryModel;
class LookingProgress;
class PeekOverlay;
class QLabel;
#include <QMessageBox>
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QUndoStack;
class QVBoxLayout;
class ReviewPage;
class StorageCard;

// The Smart Clean page of a window: the header with Look Again, the storage card, the
// suggestion cards in two groups (safe to clear, and the user's call) with the search's
// progress line, and, while a suggestion is reviewed, its review page with the review bar
// pinned at the bottom. Over it float the toast with Undo, the Empty the Trash question,
// the error alert and Peek. It draws the window's BrushUpModel and keeps no state of its
// own.
class BrushUpView : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QUndoStack *()> undoStack;        // the window's undo stack
        std::function<void(const QString &path)> reveal; // shows an item in the window's pane
    };
    BrushUpView(BrushUpModel &model, Hooks hooks, QWidget *parent = nullptr);
    ~BrushUpView() override;

    BrushUpModel &model() const { return m_model; }
    QPushButton *lookAgainButton() const { return m_lookAgain; }
    StorageCard *storageCard() const { return m_storage; }
    LookingProgress *progress() const { return m_progress; }
    CleanCardGrid *safeGrid() const { return m_safeGrid; }
    CleanCardGrid *callGrid() const { return m_callGrid; }
    QWidget *safeBlock() const { return m_safeBlock; }
    QWidget *callBlock() const { return m_callBlock; }
    QLabel *safeTotal() const { return m_safeTotal; }
    QLabel *callTotal() const { return m_callTotal; }
    QLabel *nothingFoundLine() const { return m_nothingFound; }
    QWidget *emptyState() const { return m_emptyState; }
    ReviewPage *reviewPage() const { return m_review; }
    ReviewBar *reviewBar() const { return m_reviewBar; }
    QMessageBox *emptyTrashQuestion() const { return m_question; }
    QMessageBox *errorAlert() const { return m_alert; }
    CleanToastOverlay *toastOverlay() const { return m_toast; }

    // The kinds whose search finished with nothing found, in kind order (empty until a
    // search has finished).
    QList<BrushUp::Kind> nothingFoundKinds() const;
    // The kinds a group block shows now.
    QList<BrushUp::Kind> shownKinds(bool safeGroup) const;
    bool isBusy() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeOverview();
    QWidget *makeGroupBlock(bool safe, CleanCardGrid *&grid, QLabel *&total);
    void refresh();
    void refreshGroup(bool safe);
    void followReviewing();
    void followQuestion();
    void followAlert();
    void followPeek();

    BrushUpModel &m_model;
    // The window's content owns the model and may go first when the window closes.
    QPointer<BrushUpModel> m_modelAlive;
    Hooks m_hooks;
    QStackedWidget *m_stack;
    QScrollArea *m_scroll;
    QPushButton *m_lookAgain = nullptr;
    StorageCard *m_storage = nullptr;
    LookingProgress *m_progress = nullptr;
    QWidget *m_safeBlock = nullptr;
    QWidget *m_callBlock = nullptr;
    CleanCardGrid *m_safeGrid = nullptr;
    CleanCardGrid *m_callGrid = nullptr;
    QLabel *m_safeTotal = nullptr;
    QLabel *m_callTotal = nullptr;
    QLabel *m_nothingFound = nullptr;
    QWidget *m_emptyState = nullptr;
    QWidget *m_reviewArea;
    QVBoxLayout *m_reviewLayout;
    QPointer<ReviewPage> m_review;
    QPointer<ReviewBar> m_reviewBar;
    std::optional<BrushUp::Kind> m_reviewKind;
    QPointer<QMessageBox> m_question;
    QPointer<QMessageBox> m_alert;
    CleanToastOverlay *m_toast;
    QPointer<DirectoryModel> m_peekModel;
    QPointer<PeekOverlay> m_peek;
    QString m_shownCards[2];
    bool m_refreshQueued = false;
};
