#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the paths of one launch or hand-off are shown: each folder asked for opens in a
// window; files (and folders) asked for inside one folder show together in that folder's
// window, selected. At most kMaxWindows windows come of one launch, so a long list never
// buries the desktop under windows; the folders left out are counted for the user.
namespace LaunchPlan {

// A handful: enough for the folders a person names at once, few enough to stay in view.
constexpr int kMaxWindows = 5;
// Folders named in the notice of what was left out; the rest are counted.
constexpr int kNamedLeftOut = 3;

struct Window {
    QString folder;       // the folder the window shows
    QStringList selected; // items of that folder to select, in the order asked
    bool operator==(const Window &) const = default;
};

struct Plan {
    QList<Window> windows;    // in the order first asked for
    QList<Window> leftOut;    // windows not opened
    int leftOutPaths = 0;     // the paths those would have shown
    bool operator==(const Plan &) const = default;
};

// `paths` absolute and cleaned (LaunchArguments gives them so); `isFolder` tells a folder
// from a file. The same path twice counts once.
Plan make(const QStringList &paths, const std::function<bool(const QString &)> &isFolder,
          int maxWindows = kMaxWindows);

// The notice of what was left unopened (none when nothing was): its line and its detail.
struct Notice {
    QString message;
    QString detail;
    bool operator==(const Notice &) const = default;
};
std::optional<Notice> leftOutNotice(const Plan &plan);

}
