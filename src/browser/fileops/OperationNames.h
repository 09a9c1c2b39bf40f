#pragma once

#include "platform/PathText.h"

#include <QDir>
#include <QString>

// Small path and name helpers the pane's file operations share for their texts and plans.
namespace OperationNames {

// “name”: how the program's alerts and toasts quote a name (bytes that are not text as
// a visible replacement mark).
inline QString quoted(const QString &text)
{
    return QStringLiteral("“") + PathText::shown(text) + QStringLiteral("”");
}

// The path of `name` inside `folder`.
inline QString join(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

inline QString nameOf(const QString &path)
{
    return QDir::cleanPath(path).section(QLatin1Char('/'), -1);
}

inline QString parentOf(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

}
