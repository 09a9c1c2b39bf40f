#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Where tests leave the pictures of what they drew, for a person to look at: "looks" beside
// the test programs, or a folder under the temporary folder where the build tree cannot be
// written (a tree built by another user, or read-only).
inline QString looksFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/looks");
    if (QDir().mkpath(beside) && QFileInfo(beside).isWritable())
        return beside;
    const QString temporary = QDir::tempPath() + QStringLiteral("/quendo-test-looks");
    QDir().mkpath(temporary);
    return temporary;
}
