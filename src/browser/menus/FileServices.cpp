/*
 * Offers the desktop's own file actions as a Services submenu, and runs the chosen one. Actions
 * are read on a worker, turned into services and handed back to the main thread, where the list is
 * kept. For a menu the list is narrowed to the services that take all picked items, grouped by the
 * submenu part of their titles, and made into menu lines. One flag covers a read from its request
 * to its result, so reads don't overlap.
 */
#include "browser/menus/FileServices.h"

#include "browser/model/DirectoryModel.h"
#include "platform/AssignChanged.h"
#include "platform/FirstFrame.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPointer>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

FileServicesList *g_sharedFileServices = nullptr;

// A title split at its first "/", empty parts dropped.
QStringList splitTitle(const QString &title)
{
    const qsizetype slash = title.indexOf(u'/');
    QStringList parts;
    if (slash < 0) {
        parts << title;
    } else {
        // Only the first slash splits, so "A/B/C" gives "A" and "B/C", and there are never more
        // than two parts. "/Open" loses its empty first part and counts as a title without a
        // submenu.
        parts << title.left(slash) << title.mid(slash + 1);
    }
    parts.removeAll(QString());
    return parts;
}

// Whether one written type covers one item. `itemType` must be the type worked out for the same
// item, since the folder test reads the item and the other tests read the type.
bool takes(const QString &type, const FileServicesList::Item &item, const QMimeType &itemType)
{
    if (type == QLatin1String("all/all") || type == QLatin1String("*") || type == QLatin1String("*/*"))
        return true;
    if (type == QLatin1String("all/allfiles"))
        return !item.isFolder;
    if (type.endsWith(QLatin1String("/*"))) {
        const QString media = type.left(type.size() - 1);
        if (itemType.name().startsWith(media))
            return true;
        for (const QString &parent : itemType.allAncestors())
            if (parent.startsWith(media))
                return true;
        return false;
    }
    return itemType.inherits(type);
}

// Whether a written type means anything to this system.
bool isKnown(const QString &type, const QMimeDatabase &db)
{
    if (type == QLatin1String("all/all") || type == QLatin1String("all/allfiles") || type == QLatin1String("*")
        || type == QLatin1String("*/*"))
        return true;
    if (type.endsWith(QLatin1String("/*")))
        return type.size() > 2 && !type.startsWith(u'/');
    return db.mimeTypeForName(type).isValid();
}

}

FileServicesList &FileServicesList::shared()
{
    return SharedInstances::held(g_sharedFileServices, [] { return new FileServicesList(); });
}

FileServicesList::FileServicesList(QObject *parent) : QObject(parent) {}

void FileServicesList::setServices(const QList<FileService> &services)
{
    assignChanged(this, m_services, services, &FileServicesList::servicesChanged);
}

// Further calls do nothing, so the handler is connected once. After the first read, each return of
// the application to the foreground reads the actions again, which picks up those installed
// meanwhile. Without a GUI application only the first read takes place.
void FileServicesList::start()
{
    if (m_started)
        return;
    m_started = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refresh();
        });
    refresh();
}

// A call during a running read, or while waiting for the first window, is dropped and not queued.
void FileServicesList::refresh()
{
    if (m_reading)
        return;
    // The desktop's actions are read once the first window is drawn, not beside its making.
    if (!FirstFrame::isDrawn()) {
        m_reading = true;
        // The flag has to be cleared before refresh() is called again, or that call would return
        // at its own guard and nothing would ever be read.
        FirstFrame::whenDrawn(this, [this] {
            m_reading = false;
            refresh();
        });
        return;
    }
    m_reading = true;
    // Worked out here and copied into the task, so the worker doesn't touch the object's members.
    const QStringList folders = m_folders.value_or(DesktopActions::folders());
    QPointer<FileServicesList> self(this);
    WorkerPools::start(WorkerPools::Pool::Services, [self, folders] {
        const QList<FileService> read = fromActions(DesktopActions::readAll(folders));
        // Posted to the application object because this list may be gone by the time the worker
        // ends. The pointer is tested and used only in the posted call, on the main thread, and
        // the flag is cleared there before the new list is set.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, read] {
                if (!self)
                    return;
                self->m_reading = false;
                self->setServices(read);
            },
            Qt::QueuedConnection);
    });
}

QList<FileService> FileServicesList::fromActions(const QList<DesktopAction> &actions)
{
    QList<FileService> services;
    QSet<QString> titles;
    for (const DesktopAction &action : actions) {
        // A "/" of the name itself must not make a submenu.
        QString name = action.name;
        // "Cut/Join" gets the division slash U+2215, which looks alike but is not found by
        // splitTitle(). In a submenu "Media" the title still splits into exactly "Media" and the
        // name.
        name.replace(u'/', u'\u2215');
        const QString title = action.submenu.isEmpty() ? name : action.submenu + u'/' + name;
        // Of several actions with the same full title the first one stays, so the order of
        // `actions` decides which.
        if (titles.contains(title))
            continue;
        titles.insert(title);
        services << FileService{action.key, title, action.mimeTypes, action};
    }
    return services;
}

QList<FileService> FileServicesList::applicable(const QList<FileService> &services, const QList<Item> &items)
{
    QList<FileService> result;
    if (items.isEmpty())
        return result;
    const QMimeDatabase db;
    // Runs parallel to `items`: the loop below reads both with the same index, so each branch must
    // add exactly one type.
    QList<QMimeType> types;
    for (const Item &item : items) {
        if (item.isFolder)
            types << db.mimeTypeForName(QStringLiteral("inode/directory"));
        else if (!item.mimeType.isEmpty() && db.mimeTypeForName(item.mimeType).isValid())
            types << db.mimeTypeForName(item.mimeType);
        else
            types << db.mimeTypeForFile(item.path, QMimeDatabase::MatchExtension);
    }
    for (const FileService &service : services) {
        // No written types means that the service takes everything. That differs from types of
        // which none is known here: such a service is left out further down.
        if (service.fileTypes.isEmpty()) {
            result << service;
            continue;
        }
        QStringList known;
        for (const QString &type : service.fileTypes)
            if (isKnown(type, db))
                known << type;
        if (known.isEmpty())
            continue;
        bool all = true;
        for (qsizetype i = 0; i < items.size() && all; ++i) {
            bool any = false;
            for (const QString &type : std::as_const(known))
                any = any || takes(type, items.at(i), types.at(i));
            all = any;
        }
        if (all)
            result << service;
    }
    return result;
}

QList<FileService> FileServicesList::applicable(DirectoryModel &pane, const QSet<QString> &paths) const
{
    if (m_services.isEmpty() || paths.isEmpty())
        return {};
    // Each picked item is looked up where the pane keeps it (no copy of the listing); one the
    // pane does not hold counts by its name, with no look at the disk from the main thread.
    QList<Item> items;
    for (const QString &path : pane.actions().orderedAsShown(paths)) {
        // An unlisted path gives null here, so it counts as a file without a type, and its type is
        // then guessed from the file name.
        const FileItem *item = pane.findItem(path);
        items << Item{path, item && item->isFolder, item ? item->contentType.text() : QString()};
    }
    return applicable(m_services, items);
}

// True means that every command line was started, not that the programs finished or succeeded,
// since they run detached. On false the reason is written to `problem`, which may be null.
bool FileServicesList::perform(const FileService &service, const QStringList &paths, QString *problem)
{
    const std::optional<QList<QStringList>> lines = DesktopActions::commandLines(service.action, paths);
    if (!lines) {
        if (problem)
            *problem = tr("Its command can't be read.");
        return false;
    }
    // Every program is found before any starts, so a missing one starts nothing.
    QStringList programs;
    for (const QStringList &line : *lines) {
        QString program = line.first();
        // An absolute path is taken as written; any other name is searched in PATH and comes back
        // empty when it isn't found.
        if (!program.startsWith(u'/'))
            program = QStandardPaths::findExecutable(program);
        if (program.isEmpty()) {
            if (problem)
                *problem = tr("“%1” isn't installed.").arg(line.first());
            return false;
        }
        programs << program;
    }
    // One line that fails to start does not keep the others from running; the report says
    // how many did not, never that the whole run failed when part of it ran.
    int failed = 0;
    QString failedProgram;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        QProcess process;
        process.setProgram(programs.at(i));
        // The first word is the program itself, so {"tool", "-x", "a"} passes on "-x" and "a".
        process.setArguments(lines->at(i).mid(1));
        process.setWorkingDirectory(paths.isEmpty() ? QString() : QFileInfo(paths.first()).path());
        // A detached program would otherwise share this program's standard input.
        process.setStandardInputFile(QProcess::nullDevice());
        if (!process.startDetached()) {
            ++failed;
            failedProgram = QFileInfo(programs.at(i)).fileName();
        }
    }
    if (failed == 0)
        return true;
    // If 1 of 3 lines fails, the text says 1 of its 3 runs; if all 3 fail, the shorter text is
    // used. With several failures the name is that of the last one.
    if (problem)
        *problem = failed == lines->size()
            ? tr("“%1” couldn't be started.").arg(failedProgram)
            : tr("“%1” couldn't be started for %2 of its %3 runs; the others started.")
                  .arg(failedProgram, QLocale().toString(failed), QLocale().toString(lines->size()));
    return false;
}

// Services of one submenu gather where its first one stood, while those without a submenu join a
// nameless group only if it is the last. "A", "M/x", "B", "M/y" give a nameless group with A, then
// M with x and y, then a nameless group with B.
QList<FileServicesList::Group> FileServicesList::groups(const QList<FileService> &services)
{
    QList<Group> result;
    for (const FileService &service : services) {
        const QStringList parts = splitTitle(service.title);
        if (parts.size() == 2) {
            auto it = std::find_if(result.begin(), result.end(), [&](const Group &g) { return g.name == parts.first(); });
            if (it != result.end())
                it->services << service;
            else
                result << Group{parts.first(), {service}};
            continue;
        }
        if (!result.isEmpty() && result.last().name.isEmpty())
            result.last().services << service;
        else
            result << Group{{}, {service}};
    }
    return result;
}

// "Media/Convert" gives "Convert". A title with no parts left, such as "/", is returned whole so
// that the line still has a text.
QString FileServicesList::label(const QString &title)
{
    const QStringList parts = splitTitle(title);
    if (parts.size() == 2)
        return parts.at(1);
    return parts.isEmpty() ? title : parts.first();
}

MenuLine FileServicesList::submenu(const QList<FileService> &services, const QStringList &paths, DirectoryModel *pane)
{
    QPointer<DirectoryModel> guarded(pane);
    auto item = [&](const FileService &service) {
        MenuLine line;
        line.kind = MenuLine::Kind::command;
        line.id = QStringLiteral("service:") + service.name;
        line.title = label(service.title);
        // The service and the paths are copied, so a refresh that replaces the list while the menu
        // is open doesn't change what this line runs.
        line.perform = [service, paths, guarded] {
            QString problem;
            // The command runs even when the pane is gone; the pane is needed only to show the
            // message.
            if (!perform(service, paths, &problem) && guarded)
                guarded->actions().setAlertMessage(tr("Couldn't run “%1”: %2").arg(label(service.title), problem));
        };
        return line;
    };
    MenuLine menu;
    menu.kind = MenuLine::Kind::submenu;
    menu.id = QStringLiteral("services");
    menu.title = tr("Services");
    for (const Group &group : groups(services)) {
        // Services without a submenu stand directly in the menu, in their place between the nested
        // ones.
        if (group.name.isEmpty()) {
            for (const FileService &service : group.services)
                menu.children << item(service);
            continue;
        }
        MenuLine nested;
        nested.kind = MenuLine::Kind::submenu;
        nested.id = QStringLiteral("services:") + group.name;
        nested.title = group.name;
        for (const FileService &service : group.services)
            nested.children << item(service);
        menu.children << nested;
    }
    menu.enabled = !menu.children.isEmpty();
    return menu;
}
