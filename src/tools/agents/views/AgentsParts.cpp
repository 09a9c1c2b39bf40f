/*
 * Registers the function that builds the agents page, so each page made is a new AgentsView over
 * the one shared model; repeated calls do nothing.
 */
#include "tools/agents/views/AgentsParts.h"

#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/AgentsView.h"

#include <QPointer>

void registerAgentsParts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    WindowParts::registerPage(DetailRouting::View::agents, [](ContentState &window, QWidget *parent) -> QWidget * {
        // Guarded, because the callbacks may run after the state is destroyed; they then do
        // nothing.
        QPointer<ContentState> state(&window);
        return new AgentsView(
            AgentsModel::shared(),
            [state](const QString &folder) {
                if (state)
                    state->openFolderFromPage(folder);
            },
            [state](const QString &path) {
                if (state)
                    state->revealFromPage(path);
            },
            parent);
    });
}
