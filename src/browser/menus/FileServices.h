#pragma once

#include "browser/menus/MenuLine.h"
#include "platform/DesktopActions.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class DirectoryModel;

// A file action of the desktop offered in the item menu's Services submenu: `title` may
// hold one "/" that puts it in a submenu ("Compress/Zip It"); `fileTypes` are the MIME
// types it takes (empty: any item).
struct FileService {
    QString name;  // unique key of the action
    QString title;
    QStringList fileTypes;
    DesktopAction action;
    friend bool operator==(const FileService &, const FileService &) = default;
};

// The desktop's file actions, read off the main thread at start and again each time the
// program becomes active; which apply to picked items; running one on them. Main thread.
class FileServicesList : public QObject {
    Q_OBJECT
public:
    static FileServicesList &shared();
    explicit FileServicesList(QObject *parent = nullptr);

    const QList<FileService> &services() const { return m_services; }
    void setServices(const QList<FileService> &services);

    // Once per run: reads the list, and again whenever the program becomes active.
    void start();
    // Starts a read unless one runs.
    void refresh();
    bool isReading() const { return m_reading; }

    // One item: a path and whether it is a folder.
    struct Item {
        QString path;
        bool isFolder = false;
        QString mimeType; // empty: by the name
    };
    // The services that take every item, in list order.
    static QList<FileService> applicable(const QList<FileService> &services, const QList<Item> &items);
    // The services that apply to the pane's picked items.
    QList<FileService> applicable(DirectoryModel &pane, const QSet<QString> &paths) const;

    // The services from the desktop's actions: named by submenu and name, the first of
    // two with the same title kept.
    static QList<FileService> fromActions(const QList<DesktopAction> &actions);

    // Runs the service's command lines for the paths, each as a program with an argument
    // list; false (with the reason) when it could not start.
    static bool perform(const FileService &service, const QStringList &paths, QString *problem = nullptr);

    // The Services submenu's line for these services and paths; a failure to start is
    // shown on the pane.
    static MenuLine submenu(const QList<FileService> &services, const QStringList &paths, DirectoryModel *pane);

    // The grouping of the submenu: a run of services without a group, or a named group.
    struct Group {
        QString name; // empty: shown directly
        QList<FileService> services;
        friend bool operator==(const Group &, const Group &) = default;
    };
    static QList<Group> groups(const QList<FileService> &services);
    static QString label(const QString &title);

    // For tests: where actions are read from (default: DesktopActions::folders()).
    void setFoldersForTesting(const QStringList &folders) { m_folders = folders; }

Q_SIGNALS:
    void servicesChanged();

private:
    QList<FileService> m_services;
    bool m_reading = false;
    bool m_started = false;
    bool m_refreshAgain = false;
    std::optional<QStringList> m_folders;
};
