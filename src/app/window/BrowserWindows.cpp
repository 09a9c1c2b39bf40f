#include "app/window/BrowserWindows.h"

#include "app/LaunchArguments.h"
#include "app/UrlIntake.h"
#include "app/window/MainWindow.h"
#include "browser/model/ViewChoices.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

namespace BrowserWindows {

namespace {
QList<QPointer<MainWindow>> &windows()
{
    static QList<QPointer<MainWindow>> list;
    return list;
}

QString folderOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() ? path : info.absolutePath();
}
}

QList<MainWindow *> all()
{
    QList<MainWindow *> list;
    for (const QPointer<MainWindow> &window : std::as_const(windows()))
        if (window)
            list << window;
    return list;
}

void add(MainWindow *window)
{
    windows() << window;
}

void remove(MainWindow *window)
{
    windows().removeIf([window](const QPointer<MainWindow> &w) { return !w || w == window; });
}

MainWindow *open(const QString &startFolder)
{
    const QString folder = startFolder.isEmpty() ? ViewChoices::downloadsInUse() : startFolder;
    auto *window = new MainWindow(AppSettings::shared(), folder);
    window->show();
    return window;
}

MainWindow *openShowing(const QString &path)
{
    MainWindow *window = open(folderOf(path));
    if (folderOf(path) != path)
        window->reveal(path);
    return window;
}

MainWindow *front()
{
    const QList<MainWindow *> list = all();
    for (MainWindow *window : list)
        if (window->isActiveWindow())
            return window;
    return list.isEmpty() ? nullptr : list.last();
}

MainWindow *showMainWindow()
{
    MainWindow *window = front();
    if (!window)
        return open();
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void closeAll()
{
    for (MainWindow *window : all())
        window->close();
}

void takeArguments(const QStringList &arguments, const QString &workingFolder)
{
    const LaunchArguments::Parsed parsed = LaunchArguments::parse(arguments, workingFolder);
    // A link that saves nothing (any quendo: link but a save link) still asks for the program.
    bool wantsWindow = false;
    for (const QUrl &url : parsed.urls)
        if (!UrlIntake::take(url) && !UrlIntake::isSaveLink(url))
            wantsWindow = true;
    for (int i = 0; i < parsed.paths.size(); ++i) {
        const QString &path = parsed.paths.at(i);
        if (i == 0 && front()) {
            showMainWindow()->reveal(path);
            continue;
        }
        openShowing(path);
    }
    if (parsed.paths.isEmpty() && (parsed.urls.isEmpty() || wantsWindow))
        showMainWindow(); // a plain launch brings a window forward, as reopening does
}

}
