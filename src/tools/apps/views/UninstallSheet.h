#pragma once

#include "tools/apps/AppsModel.h"

#include <QDialog>
#include <QSet>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The sheet the Applications page shows for the app it asks about: why it can't go, the
// search for what it left, the package manager's command for a packaged app, or the plan
// with a tick box per leftover and Move to Trash. It moves nothing itself: the model does.
class UninstallSheet : public QDialog {
    Q_OBJECT
public:
    UninstallSheet(AppsModel &model, const AppEntry &app, std::function<void(const AppsModel::Done &)> done,
                   std::function<void(const QString &)> reveal, QWidget *parent);

    // A new plan keeps the ticks of leftovers still in it; new ones take their default.
    void setPlan(const std::optional<UninstallPlan> &plan);
    QStringList tickedLeftovers() const;
    QString summaryText() const;
    QString problem() const;
    QPushButton *moveButton() const { return m_move; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *runButton() const { return m_run; } // a packaged app's command in the terminal
    QWidget *workingIndicator() const { return m_workingIndicator; } // shown while Move to Trash runs
    QList<QCheckBox *> tickBoxes() const; // the leftovers' (the app's own items always go)
    // The files of the app itself the sheet says will go.
    QStringList appItemsShown() const;
    enum class Look : quint8 { whyNot, looking, packaged, systemOwned, plan };
    Look look() const { return m_look; }

private:
    void rebuild();
    void moveToTrash();
    void finishedWith(const AppsModel::Outcome &outcome);

    AppsModel &m_model;
    AppEntry m_app;
    std::function<void(const AppsModel::Done &)> m_done;
    std::function<void(const QString &)> m_reveal;
    std::optional<UninstallPlan> m_plan;
    QSet<QString> m_ticked;
    bool m_working = false;
    QString m_problem;
    Look m_look = Look::looking;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout;
    QLabel *m_summary = nullptr;
    QLabel *m_problemLine = nullptr;
    QPushButton *m_move = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_run = nullptr;
    QWidget *m_workingIndicator = nullptr;
};
