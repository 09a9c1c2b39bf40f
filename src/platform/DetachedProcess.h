#pragma once

#include <QString>
#include <QStringList>

// Starts a program that outlives this one, its arguments passed as the exact bytes of
// their text (PathText::encode), so a path whose name is not valid UTF-8 reaches the
// program as the very file, where QProcess would write U+FFFD in its place. Standard
// input is /dev/null. Waits only for the program to be started (the exec), never for it
// to end. Any thread.
namespace DetachedProcess {

// `program` is an absolute path. False with the reason in `error` when it cannot start
// (no such program, no permission, no such working folder).
bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
           QString *error = nullptr);

}
