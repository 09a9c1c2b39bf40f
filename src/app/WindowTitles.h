#pragma once

#include "browser/panes/PanesPage.h"

#include <QString>
#include <QUrl>

#include <optional>

// The window's title and the toolbar search field's placeholder, worked out from what the
// window shows each time it changes.
namespace WindowTitles {

struct Inputs {
    bool showsSmartClean = false;
    std::optional<PanesPage> page;
    std::optional<QUrl> markdownDocument; // the open document's file
    // The open workspace page's workspace name, when the page is open and its workspace exists.
    std::optional<QString> workspaceName;
    QString activeFolderPath;
    bool activeSearchesContents = false;
};

QString windowTitle(const Inputs &inputs);
QString searchPrompt(const Inputs &inputs);

// The name the file manager shows for a folder path ("/" for the root).
QString displayName(const QString &path);

}
