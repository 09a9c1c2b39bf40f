#pragma once

#include "support/TempHome.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// A desktop made inside a temporary home: the applications folders, mimeapps.list and the
// search path all point inside it, so nothing of the machine's own installed apps is read.
class FixtureDesktop {
public:
    explicit FixtureDesktop(TempHome &home) : m_home(home)
    {
        for (const char *name : {"PATH", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"})
            m_saved << qMakePair(QByteArray(name), qgetenv(name));
        bin = home.folder(QStringLiteral("bin"));
        qputenv("PATH", QFile::encodeName(bin));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(home.folder(QStringLiteral("usr/share"))));
        // The system's type database, which names the files' types, stays in reach.
        home.link(QStringLiteral("usr/share/mime"), QStringLiteral("/usr/share/mime"));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.folder(QStringLiteral("etc/xdg"))));
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
    }
    ~FixtureDesktop()
    {
        for (const auto &[name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

    // An entry in the system's applications folder.
    QString entry(const QString &id, const QString &name, const QString &exec, const QString &mimeTypes = {},
                  const QString &extra = {})
    {
        QByteArray text = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + exec.toUtf8()
            + "\nIcon=" + id.toUtf8() + "\n";
        if (!mimeTypes.isEmpty())
            text += "MimeType=" + mimeTypes.toUtf8() + "\n";
        text += extra.toUtf8();
        return m_home.file(QStringLiteral("usr/share/applications/") + id + QStringLiteral(".desktop"), text);
    }
    // An executable on the search path.
    QString program(const QString &name)
    {
        const QString path = m_home.file(QStringLiteral("bin/") + name, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    void mimeapps(const QByteArray &text) { m_home.file(QStringLiteral(".config/mimeapps.list"), text); }

    QString bin;

private:
    TempHome &m_home;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};
