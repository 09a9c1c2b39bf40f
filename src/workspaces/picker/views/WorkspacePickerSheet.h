#pragma once

#include "browser/panes/WindowDrafts.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ContentState;
class QVariantAnimation;
class WorkspacePickerModel;
class WorkspacePickerView;

// The Add to Workspace picker as one window shows it: while the window's picker request is
// set it lays the picker over the window's content with a new model for that request, and
// carries out the picker's five ways out (add with a toast and Undo on the active pane,
// cancel, the file dialog, paste a link, a new link). Every way out clears the request,
// which takes the picker and its model away. Main thread.
class WorkspacePickerSheet : public QWidget {
    Q_OBJECT
public:
    // The colour of a picker whose workspace has gone.
    static constexpr quint32 kGoneColour = 0x6B56DC;
    static constexpr int kFadeMs = 180;

    // Lies over `content` (the window's content view) and follows its size.
    WorkspacePickerSheet(ContentState &window, QWidget *content);
    ~WorkspacePickerSheet() override;

    WorkspacePickerView *view() const;
    WorkspacePickerModel *model() const;
    std::optional<WorkspacePickerRequest> request() const { return m_request; }

    void add();
    void cancel();
    void browse();
    void pasteLink();
    void newLink();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void close();
    void dropView();
    void fade(bool in);
    void newLinkFor(const QUuid &workspace);

    ContentState &m_window;
    std::optional<WorkspacePickerRequest> m_request;
    QPointer<WorkspacePickerView> m_view;
    QVariantAnimation *m_fade;
    bool m_fadingIn = true;
};

// Installs the picker: the window's content gets a picker sheet, and the workspace pages'
// Add controls are enabled. Called once by the program's start-up after the workspace
// views are registered; never from a static initializer.
void registerWorkspacePicker();
