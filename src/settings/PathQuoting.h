#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How Copy Path quotes each path; stored by its raw text ("none", "single", "double" for
// `doubleQuotes`, "backticks"), an unknown text reading as `none`.
enum class PathQuoting : quint8 { none, single, doubleQuotes, backticks };

namespace PathQuotings {

QString rawValue(PathQuoting quoting);
// Exactly the raw texts; anything else gives none.
std::optional<PathQuoting> fromRawValue(const QString &raw);

QList<PathQuoting> all();
QString title(PathQuoting quoting);
// One path quoted for a POSIX shell, or wrapped in backticks for Markdown and chats.
QString quoted(const QString &path, PathQuoting quoting);
// Every path quoted, joined by line feeds (none after the last).
QString joined(const QStringList &paths, PathQuoting quoting);

}
