#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

class Opener;

// Whether this program stands in for the desktop's file manager, in the two ways the
// desktop keeps outside it: it answers "show this file" requests (it owns the name
// org.freedesktop.FileManager1 on the session bus) and it is the application for folders
// (inode/directory in the MIME associations). Read once when made, never changed by the
// program; the Files and Folders page makes the shared one. Main thread.
class InsteadOfFinder : public QObject {
    Q_OBJECT
public:
    static InsteadOfFinder &shared();
    // The folder application is read at once; the bus name's owner when the bus answers.
    InsteadOfFinder(const Opener &opener, const QDBusConnection &bus,
                    const QString &desktopId = QStringLiteral("quendo.desktop"), QObject *parent = nullptr);

    bool revealsHere() const { return m_revealsHere; }
    bool opensFolders() const { return m_opensFolders; }
    // Nothing in this program sets it.
    std::optional<QString> note() const { return m_note; }
    // The bus has answered (or there is none).
    bool isRead() const { return m_read; }

    static constexpr const char *kFileManagerName = "org.freedesktop.FileManager1";

Q_SIGNALS:
    void revealsHereChanged();
    void read();

private:
    bool m_revealsHere = false;
    bool m_opensFolders = false;
    bool m_read = false;
    std::optional<QString> m_note;
};
