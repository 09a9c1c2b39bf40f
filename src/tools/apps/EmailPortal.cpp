/*
 * Sends files as email attachments through the desktop portal on D-Bus. Construction probes the
 * bus without waiting, and until that probe is answered `send` reports failure at once. After it,
 * `send` opens the files on a worker pool, returns to the object's own thread and passes the open
 * descriptors to `compose`, which makes the portal call. `done` gets no text on success and a
 * translated sentence on failure.
 */
#include "tools/apps/EmailPortal.h"

#include "platform/PathText.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Email");

// Gives the free functions here the `EmailPortal` translation context. `n` fills `%n` and picks
// the plural form; -1 means the text has no count.
QString tr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("EmailPortal", text, comment, n);
}

// One path is named in the text, several are only counted. `send` passes just the failing file
// when an open fails, so one bad file among three is still named.
QString failureText(const QStringList &paths, const QString &reason)
{
    if (paths.size() == 1)
        return tr("Couldn't send “%1” by email: %2").arg(PathText::shown(QFileInfo(paths.first()).fileName()), reason);
    return tr("Couldn't send %n items by email: %1", nullptr, int(paths.size())).arg(reason);
}

// One thread: an open that hangs on a dead mount holds no thread another feature needs.
QThreadPool *openPool()
{
    return WorkerPools::pool(WorkerPools::Pool::EmailPortal);
}

// Holds either a descriptor for each path or a failure, not both. Whoever receives it must close
// the descriptors.
struct Opened {
    QList<int> descriptors;
    QString failedName; // the first file that could not be opened
    QString reason;
};

// All or nothing: given a file, a folder and a file, it opens the first, rejects the second,
// closes both and returns without trying the third.
Opened openAll(const QStringList &paths)
{
    Opened opened;
    for (const QString &path : paths) {
        // Without blocking on a FIFO; only a regular file goes.
        const int fd = ::open(PathText::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat info {};
        // The type is checked on the open descriptor, so the file checked is the very one that is
        // sent.
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            // `errno` has to be read before the `close` calls below, which may overwrite it.
            opened.reason = fd < 0 ? QString::fromLocal8Bit(strerror(errno)) : tr("It isn't a file.");
            if (fd >= 0)
                ::close(fd);
            opened.failedName = path;
            for (int kept : std::as_const(opened.descriptors))
                ::close(kept);
            opened.descriptors.clear();
            return opened;
        }
        opened.descriptors << fd;
    }
    return opened;
}

}

namespace {
EmailPortal *sharedPortal = nullptr;
}

EmailPortal &EmailPortal::shared()
{
    return SharedInstances::held(sharedPortal, [] { return new EmailPortal(QDBusConnection::sessionBus()); });
}

EmailPortal *EmailPortal::made()
{
    return sharedPortal;
}

EmailPortal::EmailPortal(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent), m_bus(bus), m_service(service)
{
    // QtDBus can only marshal the attachment list in `compose` once its type is registered.
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
    if (!m_bus.isConnected())
        return;
    QDBusMessage probe = QDBusMessage::createMethodCall(m_service, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
    // Reading the `version` property shows whether the service offers the email interface; an
    // error leaves `m_available` untouched.
    probe << kInterface << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(probe), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        if (call->isError())
            return;
        m_available = true;
        Q_EMIT availableChanged();
    });
}

// One folder is enough to refuse the whole selection. Whether the portal is available plays no
// part here.
bool EmailPortal::canSend(const QStringList &paths, const std::function<bool(const QString &)> &isFolder)
{
    if (paths.isEmpty())
        return false;
    for (const QString &path : paths)
        if (isFolder(path))
            return false;
    return true;
}

void EmailPortal::send(const QStringList &paths, std::function<void(const std::optional<QString> &)> done)
{
    if (paths.isEmpty())
        return;
    if (!m_available) {
        done(failureText(paths, tr("No mail service answers.")));
        return;
    }
    QPointer<EmailPortal> self(this);
    QtConcurrent::run(openPool(), [paths] { return openAll(paths); }).then(this, [self, paths, done](const Opened &opened) {
        if (!self) {
            for (int fd : opened.descriptors)
                ::close(fd);
            return;
        }
        if (!opened.failedName.isEmpty()) {
            done(failureText({opened.failedName}, opened.reason));
            return;
        }
        // From here `compose` owns the descriptors and closes them.
        self->compose(opened.descriptors, paths, done);
    });
}

void EmailPortal::compose(const QList<int> &descriptors, const QStringList &paths,
                          std::function<void(const std::optional<QString> &)> done)
{
    QList<QDBusUnixFileDescriptor> attachments;
    for (int fd : descriptors) {
        attachments << QDBusUnixFileDescriptor(fd); // keeps its own copy
        ::close(fd);
    }
    QVariantMap options;
    options.insert(QStringLiteral("attachment_fds"), QVariant::fromValue(attachments));
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("ComposeEmail"));
    call << QString() << options;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The watcher is a child of this object, so `done` isn't called if the portal object goes
    // first.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [paths, done](QDBusPendingCallWatcher *reply) {
        reply->deleteLater();
        if (reply->isError())
            done(failureText(paths, reply->error().message()));
        else
            done(std::nullopt);
    });
}
