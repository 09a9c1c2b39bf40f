#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Opener;
class QDBusServiceWatcher;

// Whether this program is the desktop's file manager, in the two ways the desktop keeps
// outside it: it answers other programs' "show this file" requests (it owns the name
// org.freedesktop.FileManager1 on the session bus) and it is the application for folders
// (inode/directory in the MIME associations that xdg-open and every program follow). Read
// live: again when that bus name changes hands, when a folder holding mimeapps.list changes
// and when asked. makeDefault() makes the program the application for folders and the one
// the bus starts for the file manager interface. The Files and Folders page shows it all.
// Main thread; the disk is read and written on a worker of its own.
class DefaultFileManager : public QObject {
    Q_OBJECT
public:
    // What the desktop's files say, read on a worker.
    struct State {
        bool opensFolders = false; // folders open with this program
        QString folderApp;         // the name of the application that opens folders now; empty: none
        bool installed = false;    // the program's desktop entry is there for the desktop to start it
        bool operator==(const State &) const = default;
    };
    using Reader = std::function<State()>;
    // Writes the program's choice as the file manager; 0 or errno. Runs on a worker.
    using Writer = std::function<int()>;

    static DefaultFileManager &shared();
    // `read` and `write` default to the desktop's own files (readState, writeDefault).
    DefaultFileManager(const QDBusConnection &bus, Reader read = {}, Writer write = {}, QObject *parent = nullptr);
    ~DefaultFileManager() override;

    // The desktop entry of this program.
    static constexpr const char *kDesktopId = "quendo.desktop";
    static constexpr const char *kFileManagerName = "org.freedesktop.FileManager1";
    static State readState(const Opener &opener, const QString &desktopId = QString::fromLatin1(kDesktopId));
    // Makes `desktopId` the application for folders in the user's mimeapps.list and puts a
    // service file in the user's D-Bus services folder that starts `program` for the file
    // manager interface, so the bus starts this program rather than another file manager's.
    static int writeDefault(const QString &program, const QString &desktopId = QString::fromLatin1(kDesktopId));
    // $XDG_DATA_HOME/dbus-1/services/com.quendoapp.Quendo.FileManager1.service
    static QString userServicePath();
    // Removes that service file when it is this program's (another opens folders now).
    static void dropUserService();
    // The service file's text for `program`.
    static QByteArray serviceText(const QString &program);
    // The argument the bus starts the program with: it answers the file manager interface
    // at once and opens no window of its own.
    static constexpr const char *kServiceArgument = "--file-manager-service";

    bool revealsHere() const { return m_revealsHere; }
    bool opensFolders() const { return m_state.opensFolders; }
    QString folderApp() const { return m_state.folderApp; }
    bool isInstalled() const { return m_state.installed; }
    // Why the last makeDefault() did not take; none when it did or was not asked.
    std::optional<QString> note() const { return m_note; }
    // Both answers have come at least once.
    bool isRead() const { return m_read && m_stateRead; }
    bool isWriting() const { return m_writing; }
    bool isReading() const { return m_reading; }

    // Reads the desktop's files again.
    void refresh();
    void makeDefault();

Q_SIGNALS:
    void changed();
    void read();

private:
    void askOwner();
    void setRevealsHere(bool here);
    void apply(const State &state);

    QDBusConnection m_bus;
    Reader m_reader;
    Writer m_writer;
    QDBusServiceWatcher *m_watcher = nullptr;
    quint64 m_folderWatch = 0;
    bool m_revealsHere = false;
    quint64 m_ownerAsks = 0; // questions of the name's owner sent
    quint64 m_ownerNews = 0; // changes of owner the watch told of
    bool m_read = false;
    bool m_stateRead = false;
    bool m_reading = false;
    bool m_readAgain = false;
    bool m_writing = false;
    State m_state;
    std::optional<QString> m_note;
};
