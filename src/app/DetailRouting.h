#pragma once

#include "browser/panes/PanesPage.h"

#include <QList>
#include <QString>

#include <optional>

// Which one thing the window's detail column shows: a page, Smart Clean, a workspace page,
// the folder column of a single pane, or the grid of several panes; the key by which the
// column's arrival motion notices a change; and the tests that tune that motion.
namespace DetailRouting {

enum class View { packages, bookmarks, markdown, apps, agents, iPhone, home, aboutComputer, smartClean, workspace, folder, panes };

struct PaneFacts {
    bool showsIcons = true;      // viewMode is icons
    bool showsSearch = false;    // opened is a search inside files
    bool showsPreviousFolder = false;
};

struct Inputs {
    std::optional<PanesPage> page;
    bool markdownOpen = false;  // the window holds an open Markdown document
    bool showsSmartClean = false;
    bool workspacePageOpen = false;
    quint64 workspacePageToken = 0; // a new number for every new workspace page object
    QList<PaneFacts> panes;
};

// The first rule that holds: the page (a Markdown page only with its document), then Smart
// Clean, the workspace page, one pane's folder column, else the pane grid.
View route(const Inputs &inputs);
QString detailKey(const Inputs &inputs);
bool detailIsTextOrTable(const Inputs &inputs);
bool showsTable(const Inputs &inputs);
bool anyPaneShowsPreviousFolder(const Inputs &inputs);

// A stable name of the view, for tests and logs.
QString viewName(View view);

}
