#include "workspaces/views/WorkspaceViews.h"

#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "browser/views/PaneSheets.h"
#include "settings/AppSettings.h"
#include "workspaces/WorkspacePage.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/NewWorkspaceCard.h"
#include "workspaces/views/WorkspaceSheet.h"
#include "workspaces/views/WorkspaceView.h"

#include <QPointer>

namespace {

// Presents the Edit Workspace sheet for the first pane's request that edits a workspace;
// closing it clears the requests of every pane of the window.
class WorkspaceSheetHost : public QWidget {
public:
    WorkspaceSheetHost(ContentState &window, QWidget *parent) : QWidget(parent), m_window(window)
    {
        hide();
        connect(&window, &ContentState::workspaceSheetsChanged, this, &WorkspaceSheetHost::update);
    }

private:
    void update()
    {
        const auto edit = m_window.editSheet();
        if (!edit) {
            if (m_sheet && m_sheet->isVisible())
                m_sheet->reject();
            return;
        }
        if (m_sheet && m_sheet->request() == edit->second)
            return;
        if (m_sheet) {
            m_sheet->hide();
            m_sheet->deleteLater();
        }
        m_sheet = new WorkspaceSheet(edit->second, Workspaces::shared(), parentWidget()->window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_sheet, &QDialog::finished, this, [this] {
            for (DirectoryModel *pane : m_window.panes().models())
                m_window.closeWorkspaceSheet(pane);
        });
        m_sheet->open();
    }

    ContentState &m_window;
    QPointer<WorkspaceSheet> m_sheet;
};

}

void registerWorkspaceViews()
{
    WindowParts::registerPage(DetailRouting::View::workspace, [](ContentState &window, QWidget *parent) -> QWidget * {
        const auto id = window.workspacePage();
        if (!id)
            return nullptr;
        Workspaces &store = Workspaces::shared();
        auto page = std::make_unique<WorkspacePage>(*id, store, window.settings().defaults());
        // The page shows what the store knows at once; the check's findings refresh it.
        QPointer<WorkspacePage> model(page.get());
        page->refresh();
        store.check(*id, [model] {
            if (model)
                model->refresh();
        });
        auto *view = new WorkspaceView(window, std::move(page), parent);
        // The active pane's questions and alerts (a program about to start, a failed open)
        // show over the page as they do over the folder.
        new PaneSheets(window.active(), view);
        return view;
    });
    WorkspaceView::installPasteCommand();
    WindowParts::registerWindowPart(WindowParts::WindowPart::workspaceSheet,
                                    [](ContentState &window, QWidget *parent) -> QWidget * {
                                        return new WorkspaceSheetHost(window, parent);
                                    });
    WindowParts::registerWindowPart(WindowParts::WindowPart::draftCard, [](ContentState &window, QWidget *parent) -> QWidget * {
        auto *holder = new QWidget(parent);
        holder->hide();
        new NewWorkspaceCardHost(window, parent);
        return holder;
    });
}
