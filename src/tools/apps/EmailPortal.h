#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Sending files by email: the one sharing service of this desktop, the desktop portal's
// Email interface (org.freedesktop.portal.Email), which opens the user's mail program
// with the files attached. Whether the portal answers is asked once, without waiting, when
// the object is made; until it has answered, and where it is absent, sending is not
// offered. Files are handed over as open read-only descriptors of regular files, opened on
// a worker (a file on a dead mount never stalls the window). Main thread.
class EmailPortal : public QObject {
    Q_OBJECT
public:
    static EmailPortal &shared();
    // The shared portal if it has been made (and so asked), else none.
    static EmailPortal *made();
    explicit EmailPortal(const QDBusConnection &bus, const QString &service = QStringLiteral("org.freedesktop.portal.Desktop"),
                         QObject *parent = nullptr);

    bool isAvailable() const { return m_available; }
    // Whether these items can go: one or more, each a regular file (folders cannot be attached).
    static bool canSend(const QStringList &paths, const std::function<bool(const QString &)> &isFolder);

    // Opens the mail program's new message with the files attached; `done` gets the failure
    // text, or none when the portal took them.
    void send(const QStringList &paths, std::function<void(const std::optional<QString> &failure)> done);

Q_SIGNALS:
    void availableChanged();

private:
    void compose(const QList<int> &descriptors, const QStringList &paths,
                 std::function<void(const std::optional<QString> &)> done);

    QDBusConnection m_bus;
    QString m_service;
    bool m_available = false;
};
