#pragma once

#include <QString>
#include <QUuid>

#include <optional>

class ContentState;
class QWidget;

// Opening one file from outside a folder's view (a workspace page's file, a pinned file of
// the Go menu), by the one rule a double-click in a folder follows: a Markdown file goes to
// the Markdown page while Quendo opens them (with the workspace it belongs to), or to the
// application chosen for them; any other file to its default application, looked up and
// started off the main thread. A file that would run code (a program, a script, a desktop
// entry, an AppImage) starts only after the user agreed in a question over `parent`; a
// failure becomes the active pane's alert. Main thread.
namespace FileOpening {

void open(ContentState &window, const QString &path, const std::optional<QUuid> &workspace, QWidget *parent);

}
