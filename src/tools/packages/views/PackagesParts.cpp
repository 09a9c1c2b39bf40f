/*
 * Hooks the packages page up to the sidebar and the windows through stored callbacks: the sidebar
 * asks for the count and for word of a new report, a window asks for a page widget. The pages
 * share one model, so a tool or search chosen in one window holds in the others.
 */
#include "tools/packages/views/PackagesParts.h"

#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "browser/sidebar/SidebarInstalled.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/views/PackagesView.h"
#include "tools/packages/views/SaveListSheet.h"

#include <QPointer>

void registerPackagesParts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    SidebarInstalled &sidebar = SidebarInstalled::shared();
    sidebar.count = [] { return PackagesModel::shared().packageCount(); };
    sidebar.watch = [](QObject *context, std::function<void()> changed) {
        QObject::connect(&PackagesModel::shared(), &PackagesModel::reportChanged, context, std::move(changed));
    };

    WindowParts::registerPage(DetailRouting::View::packages, [](ContentState &window, QWidget *parent) -> QWidget * {
        // The page and its callbacks may run after the window's state is gone; the guarded pointer
        // is null by then.
        QPointer<ContentState> state(&window);
        PackagesModel &model = PackagesModel::shared();
        auto *view = new PackagesView(
            model,
            [state](const QString &path) {
                if (state)
                    state->revealFromPage(path);
            },
            parent);
        // The toolbar's search field edits the page's search while the page shows.
        const auto takeSearch = [state] {
            if (!state)
                return;
            // The search is shared, so a window on another page must not push its own field's text
            // into it.
            const std::optional<PanesPage> page = state->panes().page();
            if (page && page->kind == PanesPage::Kind::packages)
                PackagesModel::shared().setQuery(state->searchFieldText());
        };
        QObject::connect(&window, &ContentState::stateChanged, view, takeSearch);
        takeSearch();
        return view;
    });
}
