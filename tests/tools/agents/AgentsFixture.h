/*
 * Helpers that read back a file's bytes and mode, build server records by hand and put runnable
 * stubs into a temporary home.
 */
#pragma once

#include "support/TempHome.h"
#include "tools/agents/AgentRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace AgentsFixture {

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Follows links and keeps the permission bits with setuid, setgid and sticky; -1 means stat
// failed, a value no real mode can have.
inline int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

inline bool isLink(const QString &path) { return QFileInfo(path).isSymLink(); }

// The shown text is the command and its arguments joined by spaces: "uvx" with {"git"} gives "uvx
// git".
inline MCPServer local(const QString &name, const QString &command, const QStringList &args = {})
{
    return {name, (QStringList{command} + args).join(' '), command, args, std::nullopt};
}
// The URL doubles as the shown text, and there is no command.
inline MCPServer remote(const QString &name, const QString &url) { return {name, url, std::nullopt, {}, url}; }

// An executable stub that prints a marker and its working folder.
inline QString stub(TempHome &home, const QString &relative, const QByteArray &marker = "stub ran")
{
    const QString path = home.file(relative, "#!/bin/sh\nprintf '%s\\n' '" + marker + "'\npwd\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

}
