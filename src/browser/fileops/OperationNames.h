#pragma once

#include <QDir>
#include <QString>

// Small path and name helpers the pane's file operations share for their texts and plans.
namespace OperationNames {

// “name”: how the program's alerts and toasts quote a name.
inline QString quoted(const QString &text)
{
    return QStringLiteral("“") + text + QStringLiteral("”");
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
