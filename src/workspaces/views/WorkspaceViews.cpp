#include "workspaces/views/WorkspaceViews.h"

#include "app/ContentState.h"
#include "app/window/MainToolbar.h"
#include "app/window/WindowParts.h"
#include "browser/views/PaneSheets.h"
#include "settings/AppSettings.h"
#include "workspaces/WorkspacePage.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/NewWorkspaceCard.h"
#include "workspaces/views/WorkspaceSheet.h"
#include "workspaces/views/WorkspaceView.h"
#include "workspaces/views/WorkspaceViewPickers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QToolBar>
#include <QWidgetAction>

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

// The colour of the workspace the window shows, none when it shows none the store knows.
std::optional<quint32> shownColour(ContentState &window)
{
    const std::optional<QUuid> id = window.workspacePage();
    if (!id)
        return std::nullopt;
    const std::optional<Workspace> w = Workspaces::shared().workspace(*id);
    return w ? std::optional<quint32>(w->colour) : std::nullopt;
}

// One part of the workspace page's look as a toolbar item, tinted with the shown
// workspace's colour and following it as another workspace shows or its colour changes.
MainToolbar::ItemFactory pickerItem(WorkspaceViewPickers::Part part, const char *title, const char *comment)
{
    return [part, title, comment](ContentState &window, QToolBar *toolbar) -> QAction * {
        auto *action = new QWidgetAction(toolbar);
        auto *pickers = new WorkspaceViewPickers(window.settings(), shownColour(window).value_or(0), {part}, toolbar);
        action->setDefaultWidget(pickers);
        action->setText(QCoreApplication::translate("WorkspaceViewPickers", title, comment));
        const auto follow = [state = QPointer<ContentState>(&window), pickers] {
            if (state)
                if (const std::optional<quint32> colour = shownColour(*state))
                    pickers->setColour(*colour);
        };
        QObject::connect(&window, &ContentState::stateChanged, pickers, follow);
        QObject::connect(&Workspaces::shared(), &Workspaces::changed, pickers, follow);
        return action;
    };
}

void registerToolbarItems()
{
    using Part = WorkspaceViewPickers::Part;
    MainToolbar::registerWorkspaceItems(
        [](const QUuid &id) { return Workspaces::shared().workspace(id).has_value(); },
        {
            {QStringLiteral("workspaceFolderSize"),
             pickerItem(Part::sizes, QT_TRANSLATE_NOOP("WorkspaceViewPickers", "Size"), "Toolbar item: folder and card sizes of a workspace page"),
             [](ContentState &window) { return window.settings().workspaceDocumentsAsTiles(); }},
            {QStringLiteral("workspaceTiles"),
             pickerItem(Part::looks, QT_TRANSLATE_NOOP("WorkspaceViewPickers", "Folders, Documents and Links"), "Toolbar item: the look of a workspace page"),
             nullptr},
            {QStringLiteral("changedLately"),
             pickerItem(Part::changedLately, QT_TRANSLATE_NOOP("WorkspaceViewPickers", "Changed Lately"), "Toolbar item: the changed-lately column of a workspace page"),
             nullptr},
        });
}

}

void registerWorkspaceViews()
{
    registerToolbarItems();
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
