#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <functional>

// The desktop's file manager interface, org.freedesktop.FileManager1 at
// /org/freedesktop/FileManager1, which browsers' "Show in folder", file choosers and every
// other program call: ShowFolders opens the folders, ShowItems shows each item selected in
// its folder, ShowItemProperties does that and shows the item's details. Only local files
// (file: URIs) are taken, their bytes kept; anything else answers InvalidArgs and opens
// nothing. Main thread.
class FileManagerBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    struct Hooks {
        std::function<void(const QStringList &folders)> showFolders;
        std::function<void(const QStringList &paths)> showItems;
        std::function<void(const QStringList &paths)> showItemProperties;
    };
    explicit FileManagerBus(Hooks hooks, QObject *parent = nullptr);

    // The most items one call shows; the rest of a longer list is left out.
    static constexpr int kMostItems = 100;

    // The local paths of the URIs, by their bytes; URIs that are not local files are left out.
    static QStringList localPaths(const QStringList &uris);

    // Puts `object` on `bus` and asks for the name: at once when nobody has it, else in the
    // queue (the bus hands it over when its owner goes). With `replace`, it is taken from an
    // owner that allows it (this program is the desktop's file manager). `done` gets whether
    // the name is ours now.
    static void publish(QDBusConnection bus, FileManagerBus *object, bool replace, std::function<void(bool owned)> done = {});

public Q_SLOTS:
    Q_SCRIPTABLE void ShowFolders(const QStringList &uris, const QString &startupId);
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &startupId);
    Q_SCRIPTABLE void ShowItemProperties(const QStringList &uris, const QString &startupId);

private:
    // The paths to hand on; none (after an error reply) when nothing can be shown.
    QStringList take(const QStringList &uris, const QString &startupId);
    Hooks m_hooks;
};
