#pragma once

#include "tools/agents/views/AddServerSheet.h"
#include "tools/agents/views/ProjectPage.h"

#include <QFileDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <QList>

class AgentsModel;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The AI Agents page: the projects where agents are set up (the home set-up first), the
// MCP servers of every agent, the projects with nothing set up, and one project's page in
// their place when one is open; the page's notice with Undo and the Add a server sheet.
// Owns no data: everything is the shared agents model's.
class AgentsView : public QWidget {
    Q_OBJECT
public:
    using PathAction = std::function<void(const QString &)>;
    AgentsView(AgentsModel &model, PathAction openFolder, PathAction reveal, QWidget *parent = nullptr);
    ~AgentsView() override;

    ProjectPage *projectPage() const { return m_page; }
    AddServerSheet *sheet() const { return m_sheet; }
    QFileDialog *addPanel() const { return m_addPanel; }
    class StopQuestion *stopQuestion() const { return m_stopQuestion; }
    class ToastView *notice() const { return m_toast; }
    // What the page shows, as a key: a change of it rebuilds the page.
    QString shapeKey() const;
    // The page is still being made: a rebuild asked for, or pieces of it still to be made, a
    // few each turn of the event loop.
    bool isBuilding() const { return m_rebuildQueued || hasPieces(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // `shape`: the page's shape key when the caller has just made it.
    void rebuild(QString shape = {});
    void modelChanged();
    void showToast();
    void syncSheet();
    // The notice back on the page from the sheet it was shown on.
    void takeBackNotice();
    QWidget *listing();
    void openAddPanel();
    void defer(std::function<void()> piece);
    // Runs `step` a turn at a time, within the turns' budget, until it answers false.
    void buildLater(std::function<bool()> step);
    void buildSome();
    void keepFocus(bool samePage);
    void giveFocusBack();
    void applyScroll();

    AgentsModel &m_model;
    PathAction m_openFolder;
    PathAction m_reveal;
    QScrollArea *m_scroll = nullptr;
    QPointer<ProjectPage> m_page;
    bool m_editorWanted = false; // Edit was pressed: the next page's editor takes the keyboard
    QPointer<AddServerSheet> m_sheet;
    QPointer<QFileDialog> m_addPanel;
    class StopQuestion *m_stopQuestion = nullptr;
    class ToastView *m_toast = nullptr;
    QString m_shape;
    // The projects and branches last hashed into the shape key, and their hash.
    mutable QList<AgentProject> m_hashedProjects;
    mutable QHash<QString, QString> m_hashedBranches;
    mutable std::pair<size_t, size_t> m_listsHash;
    mutable bool m_listsHashed = false;
    bool m_rebuildQueued = false;
    bool m_firstSliceWaits = false;
    bool hasPieces() const { return !m_pending.isEmpty() || !m_doomed.isEmpty(); }
    QList<std::function<void()>> m_pending;
    class QTimer *m_buildTimer = nullptr;
    QList<QPointer<QWidget>> m_doomed; // the page before, taken down a few widgets a turn
    // Where the keyboard was on the page before it was made anew: the widget, and the card
    // of a painted grid.
    struct KeptFocus {
        QString widget;
        QString item;
    };
    std::optional<KeptFocus> m_keptFocus;
    int m_wantedScroll = -1;
    QString m_shownPage; // the open project, or empty for the listing
};
