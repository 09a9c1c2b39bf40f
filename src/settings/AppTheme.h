#pragma once

#include <QList>
#include <QString>

#include <optional>

// The program's themes. Stored by raw text ("modern", "gruvbox", "retroBlue"); any other
// text, "Modern" included, is no theme.
enum class AppTheme : quint8 { modern, gruvbox, retroBlue };

namespace AppThemes {

QString rawValue(AppTheme theme);
std::optional<AppTheme> fromRawValue(const QString &raw);
QList<AppTheme> all();
// "Modern", "Gruvbox" (never translated), "Retro Blue".
QString title(AppTheme theme);

}
