#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Holds the session's logout while something of the user's is unsaved, through the desktop
// portal's Inhibit (org.freedesktop.portal.Inhibit, the logout flag): a session that honours
// it (GNOME's) names the program and its reason in its logout question instead of ending it
// unasked. The hold lasts until released (the portal's request is closed). Calls never wait:
// a portal that is not there, or answers late, leaves the program as it was. Main thread.
class LogoutInhibit : public QObject {
    Q_OBJECT
public:
    explicit LogoutInhibit(QDBusConnection bus, const QString &service = QStringLiteral("org.freedesktop.portal.Desktop"),
                           QObject *parent = nullptr);
    ~LogoutInhibit() override;

    // Holds the logout with `reason` (for the session's question), or lets it go.
    void setHeld(bool held, const QString &reason = {});
    bool wantsHeld() const { return m_wanted; }
    // The portal's request that holds it now; empty while none does.
    QString holding() const { return m_handle; }
    // An Inhibit call waits for the portal's answer.
    bool isAsking() const { return m_asking; }

Q_SIGNALS:
    void holdingChanged();

private:
    void ask();
    void release();

    QDBusConnection m_bus;
    QString m_service;
    QString m_reason;
    QString m_handle;
    bool m_wanted = false;
    bool m_asking = false;
};
