#pragma once

#include "platform/InstanceSocket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;

// One running program per user. The first launch listens on a local socket in a private
// folder (mode 0700, owned by the user) under $XDG_RUNTIME_DIR, or under
// $XDG_CACHE_HOME/quendo when there is no runtime folder; a later launch hands its
// arguments over that socket and exits. A folder that is not the user's own or is open
// to others is refused, and so is a peer of another user.
//
// Start-up:
//     SingleInstance instance;
//     if (instance.tryHandOff(args)) return 0;          // the running program took them
//     if (!instance.listen() && instance.tryHandOff(args)) return 0; // lost a race
//     if (instance.anotherIsRunning()) return 1;       // it runs but did not answer: never a second one
//     connect(&instance, &SingleInstance::argumentsReceived, …);
//
// Arguments beyond the message limit are left out of the hand-over (and logged); what fits
// is handed over. A program started by a relaunch carries the old program's process id in
// kReplacesVariable: it never hands itself over to that program, but waits for it to stop
// listening.
//
// The socket's place, rules and wire format are InstanceSocket's. The listener is the
// system's own socket calls watched by the event loop (no network library at the start).
// Main thread only for listen(); tryHandOff() blocks up to its time limit and may run
// on any thread that has no listener of its own to serve.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Messages above this size are refused; real argument lists are a few KiB.
    static constexpr qint64 kMaxMessageBytes = InstanceSocket::kMaxMessageBytes;
    // How long a later launch waits for the running program before starting on its own.
    static constexpr int kHandOffTimeoutMs = InstanceSocket::kHandOffTimeoutMs;
    // How long the listener keeps a connection that has not sent a whole message.
    static constexpr double kClientTimeoutSeconds = 5.0;
    // How long the program started by a relaunch waits for the old one to stop listening.
    static constexpr int kReplaceWaitMs = InstanceSocket::kReplaceWaitMs;
    // The environment variable through which a relaunch names the program being replaced.
    static constexpr char kReplacesVariable[] = "QUENDO_REPLACES_PID";

    // `baseFolder` replaces $XDG_RUNTIME_DIR (tests); empty uses the environment.
    explicit SingleInstance(const QString &baseFolder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The private folder and the socket in it.
    QString folderPath() const { return m_folder; }
    QString socketPath() const;
    // Why the last call failed, for the log.
    QString errorString() const { return m_error; }

    // Sends `arguments` to the running program; true once it acknowledged them. Arguments
    // that do not fit in one message are left out: droppedArguments() says which.
    bool tryHandOff(const QStringList &arguments);
    QStringList droppedArguments() const { return m_dropped; }
    // The last listen() found another program answering on the socket.
    bool anotherIsRunning() const { return m_anotherIsRunning; }
    // Starts listening; a socket left by a program that is gone is replaced. False when
    // another program listens already or the folder cannot be used safely.
    bool listen();
    bool isListening() const;

Q_SIGNALS:
    void argumentsReceived(const QStringList &arguments);

private:
    class Connection;
    bool preparedFolder(bool create);
    void accept();
    void stopListening();

    QString m_folder;
    QString m_error;
    QStringList m_dropped;
    qint64 m_replaces = 0; // the process id of the program a relaunch replaces
    bool m_anotherIsRunning = false;
    int m_listener = -1;
    // The socket file this listener made, so that only it is removed at the end.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    QSocketNotifier *m_accepting = nullptr;
};
