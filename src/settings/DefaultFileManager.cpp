#include "settings/DefaultFileManager.h"

#include "platform/AssignChanged.h"
#include "platform/BaseDirs.h"
#include "platform/MimeApps.h"
#include "platform/Opener.h"
#include "platform/SharedFileEdit.h"
#include "platform/SharedInstances.h"
#include "platform/Watcher.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

namespace {

DefaultFileManager *g_shared = nullptr;

QString text(const char *source)
{
    return QCoreApplication::translate("DefaultFileManager", source);
}

// One worker: reads and the write follow one another.
QThreadPool *pool()
{
    return WorkerPools::pool(WorkerPools::Pool::DefaultFileManager);
}

template <typename Result, typename Work, typename Done>
void inBackground(QObject *context, Work work, Done done)
{
    const QPointer<QObject> guarded(context);
    (void)QtConcurrent::run(pool(), [guarded, work = std::move(work), done = std::move(done)] {
        Result result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guarded, done, result] {
                if (guarded)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

}

DefaultFileManager &DefaultFileManager::shared()
{
    return SharedInstances::held(g_shared, [] { return new DefaultFileManager(QDBusConnection::sessionBus()); });
}

DefaultFileManager::State DefaultFileManager::readState(const Opener &opener, const QString &desktopId)
{
    State state;
    const std::optional<DesktopEntry> folders = opener.defaultApplication(QStringLiteral("inode/directory"));
    state.opensFolders = folders && folders->id == desktopId;
    if (folders)
        state.folderApp = folders->name.isEmpty() ? folders->id : folders->name;
    state.installed = opener.entry(desktopId).has_value();
    return state;
}

QString DefaultFileManager::userServicePath()
{
    return BaseDirs::dataHome() + QStringLiteral("/dbus-1/services/com.quendoapp.Quendo.FileManager1.service");
}

QByteArray DefaultFileManager::serviceText(const QString &program)
{
    // The bus splits Exec at spaces as a shell would: a path holding one is quoted.
    QByteArray exec = QFile::encodeName(program);
    if (exec.contains(' ') || exec.contains('"') || exec.contains('\\') || exec.contains('\'')) {
        exec.replace('\\', "\\\\").replace('"', "\\\"");
        exec = '"' + exec + '"';
    }
    return "[D-BUS Service]\nName=" + QByteArray(kFileManagerName) + "\nExec=" + exec + ' ' + kServiceArgument + '\n';
}

int DefaultFileManager::writeDefault(const QString &program, const QString &desktopId)
{
    if (const int error = MimeApps::setDefault(QStringLiteral("inode/directory"), desktopId))
        return error;
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return 0; // the folders are ours; the bus keeps the service files it has
    const QByteArray wanted = serviceText(program);
    return SharedFileEdit::edit(userServicePath(), [&](const SharedFileEdit::Read &) { return std::optional(wanted); });
}

void DefaultFileManager::dropUserService()
{
    const QString path = userServicePath();
    const std::optional<SharedFileEdit::Read> now = SharedFileEdit::read(path, 4096);
    if (now && now->exists && now->text.contains(QByteArray(QByteArray("Name=") + kFileManagerName))
        && now->text.contains(QByteArray(kServiceArgument)))
        QFile::remove(path);
}

DefaultFileManager::DefaultFileManager(const QDBusConnection &bus, Reader read, Writer write, QObject *parent)
    : QObject(parent), m_bus(bus), m_reader(std::move(read)), m_writer(std::move(write))
{
    if (!m_reader)
        m_reader = [] {
            // An opener of its own: the worker shares nothing that may go before it ends.
            const Opener opener(Opener::Locations::fromEnvironment());
            const State state = readState(opener);
            // Another program opens folders now: the bus no longer starts this one for the
            // file manager interface either.
            if (!state.opensFolders)
                dropUserService();
            return state;
        };
    if (!m_writer)
        m_writer = [] { return writeDefault(QCoreApplication::applicationFilePath()); };
    if (m_bus.isConnected()) {
        m_watcher = new QDBusServiceWatcher(QString::fromLatin1(kFileManagerName), m_bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &, const QString &owner) {
                    // Newer than any answer asked for before it.
                    ++m_ownerNews;
                    setRevealsHere(!owner.isEmpty() && owner == m_bus.baseService());
                    // The watch is set up on the bus beside the first question, not before it:
                    // a change between the two is told by neither, so ask once more.
                    askOwner();
                });
        // refresh() below asks who owns the name.
    } else {
        m_read = true;
    }
    // A change of the associations by another program shows here too.
    m_folderWatch = Watcher::shared().watch(BaseDirs::configHome(), [this](quint32) { refresh(); });
    refresh();
}

DefaultFileManager::~DefaultFileManager()
{
    if (m_folderWatch)
        Watcher::shared().unwatch(m_folderWatch);
}

void DefaultFileManager::askOwner()
{
    // Asked without waiting: the page never waits on the bus.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetNameOwner"));
    call << QString::fromLatin1(kFileManagerName);
    const quint64 asked = ++m_ownerAsks;
    const quint64 newsAtAsking = m_ownerNews;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, asked, newsAtAsking](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QString> reply = *w;
        w->deleteLater();
        if (asked != m_ownerAsks)
            return; // a later question is out
        const bool wasRead = isRead();
        m_read = true;
        // Only the last question's answer counts, and only while no change of owner came
        // after it was asked: an answer overtaken by the news would undo it.
        if (newsAtAsking == m_ownerNews)
            setRevealsHere(!reply.isError() && reply.value() == m_bus.baseService()); // an error: nobody owns it
        if (!wasRead && isRead())
            Q_EMIT read();
    });
}

void DefaultFileManager::setRevealsHere(bool here)
{
    assignChanged(this, m_revealsHere, here, &DefaultFileManager::changed);
}

void DefaultFileManager::refresh()
{
    if (m_watcher)
        askOwner();
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    inBackground<State>(this, m_reader, [this](const State &state) {
        m_reading = false;
        apply(state);
        if (m_readAgain) {
            m_readAgain = false;
            refresh();
        }
    });
}

void DefaultFileManager::apply(const State &state)
{
    const bool wasRead = isRead();
    m_stateRead = true;
    if (state != m_state) {
        m_state = state;
        Q_EMIT changed();
    }
    if (!wasRead && isRead())
        Q_EMIT read();
}

void DefaultFileManager::makeDefault()
{
    if (m_writing)
        return;
    m_writing = true;
    m_note.reset();
    Q_EMIT changed();
    inBackground<int>(this, m_writer, [this](int error) {
        m_writing = false;
        // The bus reads its service folders again, a folder made just now among them, so it
        // starts this program from now on.
        if (error == 0 && m_bus.isConnected())
            m_bus.asyncCall(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("ReloadConfig")));
        if (error != 0)
            //: Files and Folders settings, when Quendo could not be made the default file manager; the value is the reason
            m_note = text("Quendo couldn't be made your file manager: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
        Q_EMIT changed();
        refresh();
    });
}
