#include "tools/apps/OpenWithMenu.h"

#include "browser/model/DirectoryModel.h"
#include "platform/LocaleWords.h"
#include "platform/MimeApps.h"
#include "platform/Opener.h"
#include "settings/MarkdownOpener.h"
#include "platform/SortKeys.h"

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <cstring>
#include <vector>

namespace OpenWithMenu {

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("OpenWith", text, comment);
}

ChooseOther &chooser()
{
    static ChooseOther instance;
    return instance;
}

QString nameOf(const DesktopEntry &app)
{
    return app.name.isEmpty() ? app.id.chopped(app.id.endsWith(QLatin1String(".desktop")) ? 8 : 0) : app.name;
}

}

QList<DesktopEntry> apps(const std::optional<DesktopEntry> &defaultApp, const QList<DesktopEntry> &all)
{
    // Each name's collation key is made once: comparing keys costs little, where the
    // collator would weigh both names again at every step of the sort.
    struct Other {
        const DesktopEntry *app;
        QString name;
        QCollatorSortKey key;
    };
    std::vector<Other> others;
    for (const DesktopEntry &app : all)
        if (!defaultApp || app.id != defaultApp->id) {
            const QString name = nameOf(app);
            others.push_back({&app, name, SortKeys::key(name)});
        }
    std::stable_sort(others.begin(), others.end(), [](const Other &a, const Other &b) {
        const int order = a.key.compare(b.key);
        return (order != 0 ? order : a.name.compare(b.name)) < 0; // only identical names are equal
    });
    std::vector<const DesktopEntry *> ordered;
    if (defaultApp)
        ordered.push_back(&*defaultApp);
    for (const Other &other : others)
        ordered.push_back(other.app);
    QList<DesktopEntry> list;
    QSet<QString> seen;
    for (const DesktopEntry *entry : ordered) {
        const DesktopEntry &app = *entry;
        const QString file = app.filePath.isEmpty() ? QString() : QFileInfo(app.filePath).canonicalFilePath();
        if (seen.contains(app.id) || (!file.isEmpty() && seen.contains(file)))
            continue;
        seen << app.id;
        if (!file.isEmpty())
            seen << file;
        list << app;
        if (list.size() == kMostApps)
            break;
    }
    return list;
}

QString appTitle(const DesktopEntry &app, bool isDefault)
{
    //: Open With menu: the app that opens the item by default; the value is the app's name
    return isDefault ? tr("%1 (default)").arg(nameOf(app)) : nameOf(app);
}

QString typeOf(DirectoryModel &pane, const QString &path)
{
    const QString name = path.section(u'/', -1);
    for (const FileItem &item : pane.allItems())
        if (item.name == name && item.path() == path) {
            if (item.isFolder)
                return QStringLiteral("inode/directory");
            if (!item.contentType.isEmpty())
                return item.contentType;
            break;
        }
    // By the name alone: the menu never reads a file's contents on the main thread.
    static const QMimeDatabase database;
    return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

void openItems(DirectoryModel &pane, const QStringList &paths, const DesktopEntry &app, const Opener &opener)
{
    const Opener::Result result = opener.openWith(paths, app);
    if (!result.ok())
        pane.actions().setAlertMessage(result.message);
}

namespace {

QString typeName(const QString &mimeType)
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(mimeType);
    const QString comment = LocaleWords::typeComment(type);
    return comment.isEmpty() ? mimeType : comment;
}

}

QString alwaysText(const QString &mimeType)
{
    //: A tick box in Open With › Other…: the chosen app becomes the default for the type; the value names the type
    return tr("Always use it for this kind of file (%1)").arg(typeName(mimeType));
}

void openAlways(DirectoryModel &pane, const QStringList &paths, const DesktopEntry &app, const QString &mimeType,
                const Opener &opener)
{
    const Opener::Result opened = opener.openWith(paths, app);
    if (!opened.ok()) {
        // An app that does not start is not made the one for every such file.
        pane.actions().setAlertMessage(opened.message);
        return;
    }
    const QString name = nameOf(app);
    const QString kind = typeName(mimeType);
    const QPointer<DirectoryModel> guarded(&pane);
    MimeApps::setDefaultLater(mimeType, app.id, &pane, [guarded, name, kind](int error) {
        if (!guarded)
            return;
        if (error == 0) {
            //: A toast after Open With › Other… with its tick box on; the values are the app and the type
            guarded->actions().showToast(PaneToast::make(tr("%1 now opens every file of this kind (%2).").arg(name, kind)));
            return;
        }
        //: An alert when the default app could not be written; the values are the app, the type and the reason
        guarded->actions().setAlertMessage(tr("%1 couldn't be made the app for %2: %3")
                                     .arg(name, kind, QString::fromLocal8Bit(std::strerror(error))));
    });
}

void setChooseOther(ChooseOther choose)
{
    chooser() = std::move(choose);
}

MenuLine submenu(DirectoryModel &pane, const QStringList &ordered, const Opener &opener)
{
    QPointer<DirectoryModel> guarded(&pane);
    MenuLine menu;
    menu.kind = MenuLine::Kind::submenu;
    menu.id = QStringLiteral("openWith");
    menu.title = tr("Open With");
    menu.enabled = !ordered.isEmpty();
    if (ordered.isEmpty())
        return menu;
    // One Markdown file may also open in the program's own Markdown page.
    const QString extension = QFileInfo(ordered.first()).suffix().toLower();
    if (ordered.size() == 1 && MarkdownOpener::fileExtensions().contains(extension) && pane.services().opensMarkdown) {
        MenuLine quendo;
        quendo.kind = MenuLine::Kind::command;
        quendo.id = QStringLiteral("openWith.quendo");
        quendo.title = QStringLiteral("Quendo"); // the program's name, as written
        // The running program's own icon: a theme need not hold one named after it.
        quendo.icon = QStringLiteral(":/icons/quendo.svg");
        quendo.perform = [guarded, path = ordered.first()] {
            if (guarded && guarded->services().opensMarkdown)
                guarded->services().opensMarkdown(path);
        };
        menu.children << quendo << MenuLine::divider();
    }
    // Everything is asked about the first item, even when there are more.
    const QString type = typeOf(pane, ordered.first());
    const std::optional<DesktopEntry> defaultApp = opener.defaultApplication(type);
    const QList<DesktopEntry> list = apps(defaultApp, opener.applications(type));
    for (const DesktopEntry &app : list) {
        const bool isDefault = defaultApp && app.id == defaultApp->id;
        MenuLine line;
        line.kind = MenuLine::Kind::command;
        line.id = QStringLiteral("openWith.app.") + app.id;
        line.title = appTitle(app, isDefault);
        line.icon = app.icon;
        line.perform = [guarded, ordered, app, &opener] {
            if (guarded)
                openItems(*guarded, ordered, app, opener);
        };
        menu.children << line;
        if (isDefault && list.size() > 1)
            menu.children << MenuLine::divider();
    }
    if (list.isEmpty()) {
        MenuLine none;
        none.kind = MenuLine::Kind::command;
        none.id = QStringLiteral("openWith.none");
        none.title = tr("No apps found");
        none.enabled = false;
        menu.children << none;
    }
    menu.children << MenuLine::divider();
    MenuLine other;
    other.kind = MenuLine::Kind::command;
    other.id = QStringLiteral("openWith.other");
    other.title = tr("Other…");
    other.enabled = bool(chooser());
    other.perform = [guarded, ordered] {
        if (guarded && chooser())
            chooser()(*guarded, ordered);
    };
    menu.children << other;
    return menu;
}

}
